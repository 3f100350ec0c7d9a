// Test support: a run context on an in-memory deck with every output captured
// in memory, a comparison of texts that names the first differing line, and a
// temporary directory for end-to-end runs of the dekcon binary.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "deck/keywords.hpp"
#include "driver/run.hpp"

namespace dekcon::test {

// A run on an in-memory deck. Every output stream writes into memory.
struct Fixture {
    Run r;

    explicit Fixture(const std::string& deck = "") {
        r.infile.open_memory(deck);
        r.outfile.open_memory();
        r.inpfile.open_memory();
        r.geomfile.open_memory();
        r.setfile.open_memory();
        r.accelfile.open_memory();
        r.console.open_memory();
    }
    // Reads the next keyword line into cbuffer, as a pass does before it
    // calls a converter.
    bool scan() { return keyword(r); }
    std::string inp() { return r.inpfile.text(); }
    std::string debug() { return r.outfile.text(); }
    std::string geom() { return r.geomfile.text(); }
    std::string sets() { return r.setfile.text(); }
    std::string accel() { return r.accelfile.text(); }
    std::string console() { return r.console.text(); }
    // What is left of the deck from the current position on.
    std::string rest();
};

// Compares two texts; on a difference reports the first differing line of
// each, with its number and column, and both texts with visible line ends.
::testing::AssertionResult same_text(const std::string& expected, const std::string& actual);
#define EXPECT_TEXT(expected, actual) EXPECT_TRUE(::dekcon::test::same_text((expected), (actual)))

// Standard error with the places of its warnings taken out (the "FILE:LINE: "
// after "dekcon: ", and the "(FILE:LINE)" of a defining keyword): the same
// warnings about two layouts of one model then compare equal.
std::string unplaced(const std::string& err);
// Standard error without the warnings about ids that a written line names and
// the run did not write (tests of their own check them), and without the
// closing line of an incomplete run when those warnings alone made it so.
std::string without_reference_warnings(const std::string& err);
// Whether such a warning says that the model defines the id by a keyword that
// was not converted (which makes the run end with status 3).
bool reference_not_converted(const std::string& err);

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

// The shared folder (real decks, the acceptance case) beside the checkout,
// or beside the folder of a worktree one level deeper; the first place when
// it is in neither.
std::string shared_folder();
void write_file(const std::string& path, const std::string& text);

// A fresh directory below the system's temporary directory, removed on exit.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const { write_file(file(name), text); }
    std::string read(const std::string& name) const { return read_file(file(name)); }
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

// Runs the dekcon binary in `dir` with the given standard input and
// SOURCE_DATE_EPOCH fixed; returns its exit status and captures standard
// output and standard error.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};
Result run_dekcon(const std::string& dir, const std::string& input = "", const std::string& args = "");

// A whole conversion in this process, run in `dir` with the run context
// `setup` prepares (threads, chunk size, the deck named as on the command
// line ...): its status (2 and a test failure when it raised an error), what
// it printed, the warnings it gave (as standard error carries them), and the
// files `names` it left in `dir` ("(none)" for a file not written).
struct RunFiles {
    int status = -1;
    std::string console;
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> files;
};
RunFiles run_in_process(const TempDir& dir, const std::function<void(Run&)>& setup,
                        const std::vector<std::string>& names);
// The same status, printed text and files (the warnings are compared by the
// tests whose runs read the same deck: their places are its lines).
void expect_same_run(const RunFiles& want, const RunFiles& got);

// A deck converted as deck.k in a fresh folder with every switch on
// (contflag 1, stndflag 0): the run and every file it writes.
struct DeckRun {
    Result res;
    std::string card, geom, sets, debug, accel;
};
DeckRun convert_all_on(const std::string& deck);

// Settings text with the given switches, in the order of the settings file.
std::string settings(const std::string& source, int cardflag, int setflag, int geomflag, int defflag,
                     int stndflag, int contflag, int icflag, int lcflag, int tranflag, int amrflag, int sphflag,
                     int plotflag, int accelflag);

} // namespace dekcon::test
