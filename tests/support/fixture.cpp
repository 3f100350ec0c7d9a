/*
 * Runs the converter for tests and compares what comes out. It can be run as a child process
 * through the shell, with its streams redirected to files, or inside the test process on a Run
 * object; either way the results are copied into plain strings before the temporary folder or the
 * Run goes away. Text helpers drop the file and line numbers and the reference warnings from
 * captured messages, so that runs of differently laid out decks can be compared. The text
 * comparison reports the first difference with line ends made visible.
 */
#include "support/fixture.hpp"

#include "driver/driver.hpp"
#include "driver/platform.hpp"
#include "driver/warn.hpp"
#include "support/system.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dekcon::test {

namespace {
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
// Both reference helpers find their warnings by this exact text, so a change in the warning's
// wording has to be made here too.
const char* const dangling_mark = ", which this run did not write: ";
const char* const incomplete_line = "dekcon: converted, but part of the model was not read";

// "FILE:LINE: " taken from the head of a warning, and " (FILE:LINE)".
std::string unplaced_line(std::string line) {
    const std::string head = "dekcon: ";
    // Only a place without blanks is cut: the first blank after the head must be the one inside ":
    // warning: ". "dekcon: deck.k:12: warning: x" becomes "dekcon: warning: x".
    std::size_t w = line.find(": warning: ");
    if (line.rfind(head, 0) == 0 && w != std::string::npos && w > head.size() &&
        line.find(' ', head.size()) > w)
        line = head + line.substr(w + 2);
    for (std::size_t open = line.find(" ("); open != std::string::npos; open = line.find(" (", open + 1)) {
        std::size_t close = line.find(')', open);
        if (close == std::string::npos) break;
        std::string inside = line.substr(open + 2, close - open - 2);
        // The last colon counts, so a path may hold colons of its own. At least one digit and
        // nothing else must follow it: " (deck.k:12)" goes, " (2 of 3)" stays.
        std::size_t colon = inside.rfind(':');
        if (colon == std::string::npos || colon + 1 == inside.size() ||
            inside.find_first_not_of("0123456789", colon + 1) != std::string::npos)
            continue;
        line.erase(open, close - open + 1);
    }
    return line;
}
} // namespace

std::string unplaced(const std::string& err) {
    std::string out;
    // Each line gets a line end back, so a last line without one compares equal to one that has
    // it.
    for (const std::string& line : lines_of(err)) out += unplaced_line(line) + "\n";
    return out;
}

// Both phrases must stand on the same line; a dangling reference for another reason does not
// count.
bool reference_not_converted(const std::string& err) {
    for (const std::string& line : lines_of(err))
        if (line.find(dangling_mark) != std::string::npos && line.find("which was not converted") != std::string::npos)
            return true;
    return false;
}

std::string without_reference_warnings(const std::string& err) {
    std::vector<std::string> kept;
    for (const std::string& line : lines_of(err))
        if (line.find(dangling_mark) == std::string::npos) kept.push_back(line);
    // The closing line of an incomplete run goes with the warnings that made
    // it so (a test of another cause looks for that cause's own warning).
    if (reference_not_converted(err)) std::erase(kept, std::string(incomplete_line));
    std::string out;
    for (const std::string& line : kept) out += line + "\n";
    return out;
}

std::string Fixture::rest() {
    std::string s;
    // The character stays an int until it has been compared with the end mark. Reading uses up the
    // input, so a second call finds nothing left.
    for (int c = r.infile.get(); c != Stream::eof; c = r.infile.get()) s.push_back(static_cast<char>(c));
    return s;
}

namespace {
// Counts lines from 0. The "$" shows trailing blanks and tells an empty line from the end of the
// text.
std::string line_of(const std::string& s, std::size_t n) {
    std::istringstream in(s);
    std::string line;
    for (std::size_t i = 0; i <= n; ++i)
        if (!std::getline(in, line)) return "<end of text>";
    return line + "$";
}
std::string shown(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\n') o += "$\n";
        else o.push_back(c);
    }
    return o;
}
} // namespace

::testing::AssertionResult same_text(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // Stops at the first difference, or at the end of the shorter text when that is a prefix of
    // the longer.
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    std::size_t line = 0, col = 0;
    for (std::size_t k = 0; k < i; ++k) {
        if (expected[k] == '\n') ++line, col = 0;
        else ++col;
    }
    return ::testing::AssertionFailure() << "texts differ at line " << line + 1 << ", column " << col + 1
                                         << "\n expected: " << line_of(expected, line)
                                         << "\n   actual: " << line_of(actual, line)
                                         << "\n~~~ expected ~~~\n" << shown(expected)
                                         << "~~~ actual ~~~\n" << shown(actual) << "~~~";
}

// Binary mode keeps the line ends as written. A file that cannot be opened reads as an empty
// string, just like an empty file.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

TempDir::TempDir() : path_(make_temp_dir("dekcon-test-")) {}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, which would stop its removal. The
    // error_code overloads report failure without throwing, which a destructor must not do.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

Result run_dekcon(const std::string& dir, const std::string& input, const std::string& args) {
    Result res;
    // The redirected streams get a folder of their own, so they do not turn up among the files in
    // the run's folder.
    TempDir io;
    io.write("stdin", input);
    std::string cmd;
    if constexpr (platform::windows) {
        // cmd.exe: names in double quotes, with "\" (its "cd" reads "/" as
        // a switch), the arguments' shell quotes as double quotes, and the
        // whole line quoted once more for cmd /c to take off.
        auto win = [](std::string s) {
            for (char& c : s)
                if (c == '/') c = '\\';
            return "\"" + s + "\"";
        };
        std::string a = args;
        for (char& c : a)
            if (c == '\'') c = '"';
        // No blank stands before the "&&" after the date, since cmd's set would make it part of
        // the value.
        cmd = "\"cd /d " + win(dir) + " && set SOURCE_DATE_EPOCH=1797033600&& " + win(DEKCON_BINARY) + " " + a +
              " <" + win(io.file("stdin")) + " >" + win(io.file("stdout")) + " 2>" + win(io.file("stderr")) + "\"";
    } else {
        // The arguments go in as given, so the caller quotes them for the shell, with single
        // quotes.
        cmd = "cd '" + dir + "' && SOURCE_DATE_EPOCH=1797033600 '" + DEKCON_BINARY + "' " + args + " <'" +
              io.file("stdin") + "' >'" + io.file("stdout") + "' 2>'" + io.file("stderr") + "'";
    }
    res.status = exit_status(std::system(cmd.c_str()));
    // Wine's cmd.exe now and then fails to start a command it ran a moment
    // before ("Can't recognize ..." and its status 9009, which dekcon never
    // gives), or the command interpreter itself is not started (-1), on a
    // loaded machine: such a run is made again.
    auto not_started = [](int status) { return status == 9009 || status == -1; };
    // At most three more tries, and only on Windows. Each one redirects to the same files again,
    // replacing what the failed start left there.
    for (int again = 0; platform::windows && not_started(res.status) && again < 3; ++again)
        res.status = exit_status(std::system(cmd.c_str()));
    res.out = io.read("stdout");
    res.err = io.read("stderr");
    return res;
}

RunFiles run_in_process(const TempDir& dir, const std::function<void(Run&)>& setup,
                        const std::vector<std::string>& names) {
    const std::filesystem::path back = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back below once the run is
    // over.
    std::filesystem::current_path(dir.path());
    RunFiles out;
    {
        // The Run lives only in this inner block, so it is destroyed before the files are read
        // back.
        Run r;
        r.console.open_memory();
        setup(r);
        try {
            out.status = run(r);
        } catch (const std::exception& e) {
            // The exception becomes a test failure that does not end the function, so the console
            // text and warnings so far are still collected.
            out.status = 2;
            ADD_FAILURE() << e.what();
        }
        out.console = r.console.text();
        for (const Warning& w : r.warnings) out.warnings.push_back(warning_line(Place{w.file, w.line}, w.text));
    }
    std::filesystem::current_path(back);
    // "(none)" keeps a file that was not written apart from an empty one.
    for (const std::string& name : names)
        out.files.emplace_back(name, dir.exists(name) ? dir.read(name) : std::string("(none)"));
    return out;
}

void expect_same_run(const RunFiles& want, const RunFiles& got) {
    EXPECT_EQ(want.status, got.status);
    EXPECT_TEXT(want.console, got.console);
    // Files are paired by position, so both runs must have been given the same names in the same
    // order. The counts are checked last, after the common files have been compared.
    for (std::size_t k = 0; k < want.files.size() && k < got.files.size(); ++k) {
        SCOPED_TRACE(want.files[k].first);
        EXPECT_TEXT(want.files[k].second, got.files[k].second);
    }
    EXPECT_EQ(want.files.size(), got.files.size());
}

// The flags are plain integers in the order they are written out, so two swapped arguments still
// compile.
std::string settings(const std::string& source, int cardflag, int setflag, int geomflag, int defflag,
                     int stndflag, int contflag, int icflag, int lcflag, int tranflag, int amrflag, int sphflag,
                     int plotflag, int accelflag) {
    std::ostringstream s;
    s << " sourcefile : " << source << "\n cardflag : " << cardflag << "\n setflag : " << setflag
      << "\n geomflag : " << geomflag << "\n defflag : " << defflag << "\n stndflag : " << stndflag
      << "\n contflag : " << contflag << "\n icflag : " << icflag << "\n lcflag : " << lcflag
      << "\n tranflag : " << tranflag << "\n amrflag : " << amrflag << "\n sphflag : " << sphflag
      << "\n plotflag : " << plotflag << "\n accelflag : " << accelflag << "\n";
    return s.str();
}

std::string shared_folder() {
    const std::filesystem::path src(DEKCON_SOURCE_DIR);
    for (const std::filesystem::path& p : {src / ".." / "shared", src / ".." / ".." / "shared"})
        if (std::filesystem::exists(p)) return p.string();
    // With neither folder present the nearer path is returned anyway, so a result does not mean
    // that the folder exists.
    return (src / ".." / "shared").string();
}

DeckRun convert_all_on(const std::string& deck) {
    TempDir dir;
    dir.write("deck.k", deck);
    // Every flag is on except the fifth, stndflag.
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    DeckRun c;
    c.res = run_dekcon(dir.path());
    // The outputs are read here because the folder is removed when the function returns.
    c.card = dir.read("deck.card");
    c.geom = dir.read("deck.geom");
    c.sets = dir.read("deck.sets");
    c.debug = dir.read("debug.dekcon");
    c.accel = dir.read("accel_def.zeph");
    return c;
}

} // namespace dekcon::test
