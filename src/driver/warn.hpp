// Warnings: every one on standard error in the form compilers use,
//   dekcon: FILE:LINE: warning: TEXT
// where FILE and LINE are the model's own file and line (the source deck or
// an included file, never keywords.k), so that an editor or a script can go
// to them; and every one kept for the run report.
#pragma once

#include <string>

#include "deck/places.hpp"

namespace dekcon {

struct Run;

// A warning as given, for the report.
struct Warning {
    std::string file;
    long long line = 0;
    std::string text;
};

// The place of the line being read in the working deck r.infile: the card
// line whose fields were read last in the current block, or else the
// current keyword line.
Place place_here(const Run& r);
// The position in the working deck place_here names (a place is worked out
// only when a warning needs it: place_at).
long long position_here(const Run& r);
// The place of the current keyword line.
Place keyword_place(const Run& r);
// The place of position `pos` of the working deck.
Place place_at(const Run& r, long long pos);
// The place of byte `offset` of the model file `tag`.
Place place_in_file(const Run& r, int tag, long long offset);

// Gives a warning: written on standard error (held instead while the run's
// context holds its texts for standard error, Run::hold_stderr) and kept in
// r.warnings. With `once`, a warning with the same place and text as one
// given before in the run is not given again.
void warn(Run& r, const Place& at, const std::string& text, bool once = false);

// The line a warning is written as, its line end included.
std::string warning_line(const Place& at, const std::string& text);

} // namespace dekcon
