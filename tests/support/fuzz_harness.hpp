// One whole conversion run on a settings file and a deck taken from a single
// input, in a private scratch directory. The fuzz target feeds it libFuzzer's
// inputs; the regression test feeds it the saved cases in fuzz/regressions.
//
// Input layout:
// - "<settings text>\n@@@@\n<deck>" (or "@@@@\n<deck>" for an empty settings
//   file): the settings file is written as given and the deck under the
//   source name it gives. A source name holding "/" is refused (the run
//   would write outside the scratch directory).
// - otherwise the first line holds the switches, one digit each, in the
//   order of the settings file (cardflag ... accelflag; a missing or
//   non-digit character leaves that switch at its default value), and the
//   rest is the deck, read as model.k. "p" and up to four digits after the
//   switches put comment lines of 1 MB less that many bytes before the deck
//   (the deck reader's buffer then ends inside the deck); "y" or "n" there
//   instead puts a model.card of an earlier run in place and answers the
//   overwrite question with "yes" or "no".
// - "@@twin\n<bytes>": a model generated from the bytes (see
//   support/deck_forms.hpp) is converted in fixed columns, as its comma twin
//   and in a mix of forms; every output but keywords.k must be the same.
// - an empty input: no settings file at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dekcon::fuzz {

struct Outcome {
    bool refused = false;  // the input names a file outside the directory
    int status = -1;       // what run() returned (-1 when it raised IoError)
    std::string error;     // the IoError message
    std::string console;   // what the run printed on standard output
};

// A fresh directory below /dev/shm (or TMPDIR), made once per process.
const std::string& scratch_dir();

// Empties `dir`, writes the settings file and the deck there, runs one
// conversion inside it (answering "yes" to the overwrite question unless the
// input says "n"; a switch-line deck without carriage returns runs a second
// time with CRLF line ends, on three threads in small chunks and with the
// passes scanning keywords.k whole instead of going by its index, a third
// time with carriage returns alone as line ends, and a fourth time cut into
// a main deck and included files, which must all give the same outputs) and
// returns to the previous working directory. Aborts when the run reports
// success but an output it names is missing, the debug file lacks its
// closing line or the source deck was changed, when a failed run printed
// the summary, and when a refused overwrite changed model.card.
Outcome convert_input(std::string_view input, const std::string& dir = scratch_dir());

} // namespace dekcon::fuzz
