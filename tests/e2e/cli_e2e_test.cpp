// The command line through the binary: a named deck, --set against a settings
// file, the two answers, usage errors, the run report against the debug file
// of the same run, and the progress line, with standard error a file and a
// terminal (a pseudo-terminal).
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <set>
#include <sstream>
#ifndef _WIN32
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>

#include "driver/report.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

namespace fs = std::filesystem;


// The folder of the shared real decks, from the main checkout or a worktree
// one level deeper; "" when there is none.
std::string decks_dir() {
    std::string d = shared_folder() + "/decks";
    return fs::is_directory(d) ? d : "";
}

const std::string small_deck = "*KEYWORD\n*TITLE\nplate\n*CONTROL_TERMINATION\n    0.0020         5\n"
                               "*CONTROL_HOURGLASS\n         7       0.1\n*NODE\n"
                               "       1             0.1             0.0            -2.5\n"
                               "       2             1.1             0.0            -2.5\n"
                               "*SET_NODE_LIST\n         1\n         1         2\n*DEFINE_TABLE\n*COMMENT\n*END\n";

const char* const outputs[] = {"model.card", "model.geom", "model.sets", "debug.dekcon", "keywords.k",
                               "accel_def.zeph", "input.dekcon"};

// Every output of two runs is the same: present in both with the same bytes,
// or absent from both.
void expect_same_outputs(const TempDir& a, const TempDir& b, const char* const* names, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(names[k]);
        ASSERT_EQ(a.exists(names[k]), b.exists(names[k]));
        if (a.exists(names[k])) {
            EXPECT_TEXT(a.read(names[k]), b.read(names[k]));
        }
    }
}

std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
    return names;
}

#ifdef _WIN32
// The terminal runs need a pseudo-terminal, which Windows does not have.
#define NEEDS_A_TERMINAL() GTEST_SKIP() << "needs a pseudo-terminal (forkpty), which Windows lacks"
Result run_on_terminal(const std::string&, const std::string&, bool = false) { return Result{}; }
#else
#define NEEDS_A_TERMINAL() (void)0
// A run with standard error on a pseudo-terminal of 100 columns (output
// post-processing off, so the bytes are the program's own) and standard
// output in a file, or on the same terminal when `stdout_too`.
Result run_on_terminal(const std::string& dir, const std::string& args, bool stdout_too = false) {
    TempDir io;
    std::string cmd = "cd '" + dir + "' && SOURCE_DATE_EPOCH=1797033600 exec '" + DEKCON_BINARY + "' " + args +
                      " </dev/null" + (stdout_too ? "" : " >'" + io.file("stdout") + "'");
    struct winsize ws {};
    ws.ws_col = 100;
    ws.ws_row = 24;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        struct termios t {};
        if (tcgetattr(STDERR_FILENO, &t) == 0) {
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(STDERR_FILENO, TCSANOW, &t);
        }
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Result res;
    char buf[65536];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) res.err.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break; // EIO once the program has closed the terminal
    }
    int st = 0;
    waitpid(pid, &st, 0);
    close(master);
    res.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (stdout_too) res.out = res.err;
    else res.out = io.read("stdout");
    return res;
}
#endif

// A deck just over 57 MB: one node block, converted with the geometry and set
// passes off, so only the filtered keyword file reads it.
void write_big_deck(const TempDir& dir) {
    std::string block;
    for (int k = 0; k < 10000; ++k) block += "       1             0.0             0.0             0.0\n";
    std::FILE* f = std::fopen(dir.file("big.k").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("*KEYWORD\n*NODE\n", f);
    for (int k = 0; k < 101; ++k) std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("*END\n", f);
    std::fclose(f);
    ASSERT_GT(fs::file_size(dir.file("big.k")), 50'000'000u);
}
const std::string big_args = "-y --set geomflag=0 --set setflag=0 big.k";

TEST(CommandLineRun, NamedDeckInAnotherFolderConvertsWithTheDefaultsAndWritesNoSettingsFile) {
    // The plain way: the settings file written by a first run, with its
    // default deck name.
    TempDir plain;
    ASSERT_EQ(run_dekcon(plain.path()).status, 1);
    plain.write("tessarin.k", small_deck);
    Result a = run_dekcon(plain.path());
    ASSERT_EQ(a.status, 0);

    // The same deck named on the command line from another folder.
    TempDir named;
    fs::create_directory(named.file("work"));
    fs::create_directory(named.file("decks"));
    named.write("decks/tessarin.k", small_deck);
    Result b = run_dekcon(named.file("work"), "", "../decks/tessarin.k");
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err, "");
    EXPECT_FALSE(named.exists("work/input.dekcon"));
    EXPECT_EQ(listing(named.file("decks")).size(), 1u); // nothing written beside the deck
    for (const char* name : {"tessarin.card", "tessarin.geom", "tessarin.sets", "keywords.k"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(named.exists(std::string("work/") + name));
        EXPECT_TEXT(plain.read(name), named.read(std::string("work/") + name));
    }
    // The debug file names the deck as it was given.
    std::string debug_a = plain.read("debug.dekcon"), debug_b = named.read("work/debug.dekcon");
    EXPECT_EQ(debug_b.substr(0, debug_b.find('\n') + 1), "Opening ../decks/tessarin.k file\n");
    EXPECT_TEXT(debug_a.substr(debug_a.find('\n')), debug_b.substr(debug_b.find('\n')));
    EXPECT_NE(b.out.find("Tessarin main input file : tessarin.card\n"), std::string::npos);
}

TEST(CommandLineRun, SetOverridesTheSettingsFileAsIfItHeldTheValues) {
    TempDir over, plain;
    over.write("input.dekcon", settings("model.k", 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0));
    over.write("model.k", small_deck);
    plain.write("input.dekcon", settings("model.k", 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1));
    plain.write("model.k", small_deck);
    Result a = run_dekcon(over.path(), "", "--set defflag=1 --set LCFLAG=0x1 --set GeomFlag=0 --set accelflag=01");
    Result b = run_dekcon(plain.path());
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0);
    EXPECT_TEXT(b.out, a.out); // the echo shows the switches in force
    expect_same_outputs(plain, over, outputs, std::size(outputs) - 1);
    EXPECT_FALSE(over.exists("model.geom"));
    EXPECT_TRUE(over.exists("accel_def.zeph"));
    EXPECT_EQ(over.read("input.dekcon"), settings("model.k", 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0));
}

TEST(CommandLineRun, NamedDeckTakesTheSwitchesOfTheSettingsFileButNotItsDeck) {
    TempDir dir;
    const std::string s = settings("absent.k", 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0);
    dir.write("input.dekcon", s);
    dir.write("model.k", small_deck);
    Result res = run_dekcon(dir.path(), "", "model.k");
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_TRUE(dir.exists("model.card"));
    EXPECT_FALSE(dir.exists("model.geom"));
    EXPECT_FALSE(dir.exists("model.sets"));
    EXPECT_EQ(dir.read("input.dekcon"), s);

    // A named deck that is not there fails as a missing deck does.
    Result missing = run_dekcon(dir.path(), "", "nowhere/absent.k");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("There is no nowhere/absent.k file\n"), std::string::npos);
    EXPECT_NE(missing.err.find("nowhere/absent.k"), std::string::npos);
}

TEST(CommandLineRun, OverwriteAnsweredFromTheCommandLineOrStandardInput) {
    const std::string question =
        "model.card already exists, but will be overwritten with the current settings (cardflag=1). Do you wish to "
        "continue? (yes/no)\n";
    const struct {
        const char* args;
        const char* input;
        bool asked;
        bool overwritten;
    } cases[] = {
        {"", "yes\n", true, true},     {"", "no\n", true, false},     {"-y", "", false, true},
        {"--yes", "no\n", false, true}, {"-n", "yes\n", false, false}, {"--no", "", false, false},
        {"-q -y model.k", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " / " + c.input);
        TempDir dir;
        dir.write("input.dekcon", settings("model.k", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        dir.write("model.k", small_deck);
        dir.write("model.card", "old\n");
        Result res = run_dekcon(dir.path(), c.input, c.args);
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out.find(question) != std::string::npos, c.asked);
        if (c.overwritten) {
            EXPECT_NE(dir.read("model.card"), "old\n");
            EXPECT_NE(res.out.find("FINISHED"), std::string::npos);
            EXPECT_EQ(res.err, "");
        } else {
            EXPECT_EQ(dir.read("model.card"), "old\n");
            EXPECT_EQ(res.out.substr(res.out.size() - 8), "exiting\n");
            EXPECT_EQ(dir.read("debug.dekcon"), "Opening model.k file\n");
            EXPECT_FALSE(dir.exists("keywords.k"));
            EXPECT_EQ(res.err, c.asked ? "" : "dekcon: model.card already exists and is left as it is (--no)\n");
        }
    }
    // With no main input deck there is nothing to decline.
    TempDir fresh;
    fresh.write("model.k", small_deck);
    EXPECT_EQ(run_dekcon(fresh.path(), "", "-n model.k").status, 0);
    EXPECT_TRUE(fresh.exists("model.card"));
}

TEST(CommandLineRun, EveryOptionCombinedChangesNoOutput) {
    TempDir all, few;
    for (const TempDir* d : {&all, &few}) {
        d->write("model.k", small_deck);
        d->write("model.card", "old\n");
    }
    fs::create_directory(all.file("inc"));
    Result a = run_dekcon(all.path(), "",
                          "-qy -I inc --include-path=/nowhere -Iinc --jobs 2 --set lcflag=1 --set=tranflag=1 -- model.k");
    Result b = run_dekcon(few.path(), "", "--yes --set lcflag=1 --set tranflag=1 model.k");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_TEXT(b.out, a.out);
    EXPECT_EQ(a.err, "");
    expect_same_outputs(few, all, outputs, std::size(outputs));
}

TEST(CommandLineRun, UsageErrorsTouchNoFile) {
    const char* const cases[] = {
        "--frobnicate", "--set cardflag=yes", "--set cardflags=1", "--set sourcefile=model.k", "--set",
        "--jobs 0",     "--jobs",             "a.k b.k",           "-y -n",                   "-I",
        "--quiet=yes",  "-yz model.k",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        TempDir dir;
        dir.write("model.k", small_deck);
        auto before = listing(dir.path());
        Result res = run_dekcon(dir.path(), "yes\n", args);
        EXPECT_EQ(res.status, 2);
        EXPECT_EQ(res.out, "");
        // One line naming the fault, one pointing to --help.
        EXPECT_EQ(res.err.rfind("dekcon: ", 0), 0u) << res.err;
        std::size_t nl = res.err.find('\n');
        ASSERT_NE(nl, std::string::npos);
        EXPECT_EQ(res.err.substr(nl + 1), "Try 'dekcon --help' for more information.\n");
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(dir.read("model.k"), small_deck);
    }
}

TEST(CommandLineRun, HelpListsEveryOptionKeyAndExitStatus) {
    TempDir dir;
    Result res = run_dekcon(dir.path(), "", "--help");
    EXPECT_EQ(res.status, 0);
    for (const char* text :
         {"dekcon [OPTIONS] [DECK]", "--set KEY=VALUE", "-I, --include-path DIR", "-y, --yes", "-n, --no",
          "-q, --quiet", "--jobs N", "-h, --help", "--version", "  cardflag ", "  setflag ", "  geomflag ",
          "  defflag ", "  stndflag ", "  contflag ", "  icflag ", "  lcflag ", "  tranflag ", "  amrflag ",
          "  sphflag ", "  plotflag ", "  accelflag ", "sourcefile", "  0  converted", "  1  settings file created",
          "  2  the run failed", "  3  converted, but part of the model could not be read"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(res.out.find(text), std::string::npos);
    }
    // No line wider than a terminal.
    std::istringstream lines(res.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(CommandLineRun, NamedDeckIsNeverOverwrittenByAnOutput) {
    // The deck itself named keywords.k in the current directory.
    {
        TempDir dir;
        dir.write("keywords.k", small_deck);
        Result res = run_dekcon(dir.path(), "", "./keywords.k");
        EXPECT_EQ(res.status, 2);
        EXPECT_NE(res.err.find("would be overwritten by the output file keywords.k"), std::string::npos);
        EXPECT_EQ(dir.read("keywords.k"), small_deck);
    }
    // A deck in another folder, and a main input deck of its name here that
    // is a link to it.
    {
        TempDir dir;
        fs::create_directory(dir.file("sub"));
        fs::create_directory(dir.file("work"));
        dir.write("sub/model.k", small_deck);
        std::error_code ec;
        fs::create_symlink("../sub/model.k", dir.file("work/model.card"), ec);
        if (ec) {
            std::printf("[  SKIP    ] a link to the deck: no symbolic links here (Wine): %s\n", ec.message().c_str());
        } else {
            Result res = run_dekcon(dir.file("work"), "", "-y ../sub/model.k");
            EXPECT_EQ(res.status, 2);
            EXPECT_NE(res.err.find("output file model.card"), std::string::npos);
            EXPECT_EQ(dir.read("sub/model.k"), small_deck);
        }
    }
    // A deck called keywords.k in another folder is no clash: the outputs go
    // here.
    {
        TempDir dir;
        fs::create_directory(dir.file("sub"));
        dir.write("sub/keywords.k", small_deck);
        Result res = run_dekcon(dir.path(), "", "sub/keywords.k");
        EXPECT_EQ(res.status, 0) << res.err;
        EXPECT_EQ(dir.read("sub/keywords.k"), small_deck);
        EXPECT_TRUE(dir.exists("keywords.card"));
        EXPECT_EQ(dir.read("keywords.k").find("*TITLE"), std::string("*KEYWORD\n").size());
    }
}

TEST(CommandLineRun, NoReportAndNoProgressWhenStandardErrorIsAFile) {
    TempDir dir;
    write_big_deck(dir);
    Result big = run_dekcon(dir.path(), "", big_args);
    EXPECT_EQ(big.status, 0);
    EXPECT_EQ(big.err, "");
    std::string real = decks_dir();
    if (real.empty()) GTEST_SKIP() << "no shared decks";
    TempDir other;
    Result res = run_dekcon(other.path(), "", "'" + real + "/sph_bird_strike_rigid_plate.k'");
    // Only the warnings: its first part names a material that is not
    // converted, the *MAT_PIECEWISE_LINEAR_PLASTICITY ten lines below it.
    const std::string deck = real + "/sph_bird_strike_rigid_plate.k";
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(res.err, "dekcon: " + deck +
                           ":16626: warning: *PART names material 1, which this run did not write: the model defines "
                           "it by *MAT_PIECEWISE_LINEAR_PLASTICITY (" +
                           deck + ":16636), which was not converted\n"
                                  "dekcon: converted, but part of the model was not read\n");
}

// The counts of the debug file, read from its lines. Entries of keywords
// that carry no model data and were handled by being read (*KEYWORD,
// *COMMENT, *END, read include and parameter keywords, applied
// transformations) are left out.
struct DebugCounts {
    int converted = 0, skipped = 0, changed = 0, truncated = 0;
    std::map<std::string, int> names;
};
DebugCounts count_debug(const std::string& text) {
    DebugCounts c;
    auto ends = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    auto begins = [](const std::string& s, const char* head) { return s.rfind(head, 0) == 0; };
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::string name = line.substr(0, line.find_first_of(" \t,"));
        if (ends(line, " . . . recognized keyword") ||
            ends(line, " . . . recognized keyword using accelerometer functionality")) {
            if (!begins(name, "*INCLUDE") && !begins(name, "*PARAMETER") && name != "*DEFINE_TRANSFORMATION")
                ++c.converted;
        }
        if (ends(line, " . . . skipped") && name != "*KEYWORD" && name != "*COMMENT" && name != "*END") {
            ++c.skipped;
            ++c.names[name];
        }
        if (line.find(" . . . Chang") != std::string::npos) ++c.changed;
        if (ends(line, " . . . Not all values printed")) ++c.truncated;
    }
    return c;
}

// The run report's lines, taken apart: the counts of "model data
// read/written" by kind name, "not written" by keyword, "not needed" by
// group.
struct ReportLines {
    int converted = -1, skipped = -1, changed = -1;
    std::map<std::string, std::pair<long long, long long>> model;
    std::map<std::string, std::pair<long long, long long>> not_written; // blocks, entities
    std::map<std::string, long long> not_needed;
};
ReportLines read_report(const std::string& err) {
    ReportLines r;
    // Its first line, after the warnings.
    std::size_t first = err.find(" converted, ");
    first = first == std::string::npos ? 0 : err.rfind("dekcon: ", first);
    std::sscanf(err.c_str() + first, "dekcon: %d keyword", &r.converted);
    const std::size_t rest = err.find(" converted, ", first);
    if (rest != std::string::npos)
        std::sscanf(err.c_str() + rest, " converted, %d skipped, %d value", &r.skipped, &r.changed);
    // Continuation lines join the line they continue.
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("    ", 0) == 0 && !lines.empty())
            lines.back() += " " + line.substr(line.find_first_not_of(' '));
        else lines.push_back(line);
    }
    auto items = [](const std::string& list) {
        std::vector<std::string> out;
        std::size_t p = 0;
        while (p < list.size()) {
            std::size_t comma = list.find(", ", p);
            out.push_back(list.substr(p, comma == std::string::npos ? std::string::npos : comma - p));
            p = comma == std::string::npos ? list.size() : comma + 2;
        }
        return out;
    };
    for (const std::string& line : lines) {
        const std::string model = "  model data read/written: ", lost = "  not written: ", needed = "  not needed: ";
        if (line.rfind(model, 0) == 0) {
            for (const std::string& item : items(line.substr(model.size()))) {
                std::size_t blank = item.rfind(' ');
                long long a = 0, b = 0;
                std::sscanf(item.c_str() + blank + 1, "%lld/%lld", &a, &b);
                r.model[item.substr(0, blank)] = {a, b};
            }
        } else if (line.rfind(lost, 0) == 0) {
            // "*NAME: B block(s), KIND N"
            std::string rest = line.substr(lost.size());
            const std::size_t colon = rest.find(": ");
            const long long blocks = std::atol(rest.c_str() + colon + 2);
            const long long entities = std::atol(rest.c_str() + rest.rfind(' ') + 1);
            r.not_written[rest.substr(0, colon)] = {blocks, entities};
        } else if (line.rfind(needed, 0) == 0) {
            for (const std::string& item : items(line.substr(needed.size()))) {
                std::size_t open = item.rfind(" (");
                r.not_needed[item.substr(0, open)] = std::atol(item.c_str() + open + 2);
            }
        }
    }
    return r;
}

TEST(CommandLineRun, ReportOnATerminalAgreesWithTheDebugFile) {
    NEEDS_A_TERMINAL();
    std::string real = decks_dir();
    if (real.empty()) GTEST_SKIP() << "no shared decks";
    TempDir dir;
    Result res = run_on_terminal(dir.path(), "'" + real + "/sph_bird_strike_rigid_plate.k'");
    // Its first part names a material that is not converted: one warning
    // before the report, which counts it.
    ASSERT_EQ(res.status, 3) << res.err;
    const std::size_t warning_end = res.err.find(", which was not converted\n");
    ASSERT_NE(warning_end, std::string::npos) << res.err;
    res.err.erase(0, warning_end + std::string(", which was not converted\n").size());
    EXPECT_NE(res.err.find("\n  1 reference names an id the run did not write\n  part of the model could not be read\n"),
              std::string::npos)
        << res.err;
    DebugCounts want = count_debug(dir.read("debug.dekcon"));
    ASSERT_GT(want.skipped, 0);

    // The report: nothing but its lines, after the summary.
    EXPECT_NE(res.out.find("FINISHED"), std::string::npos);
    ReportLines got = read_report(res.err);
    EXPECT_EQ(got.converted, want.converted) << res.err;
    EXPECT_EQ(got.skipped, want.skipped) << res.err;
    EXPECT_EQ(got.changed, want.changed) << res.err;
    // Every skipped entry is either a block of model data not written or a
    // keyword not needed, never both.
    long long blocks = 0, needed = 0;
    for (const auto& [name, n] : got.not_written) {
        blocks += n.first;
        EXPECT_EQ(n.first, want.names[name]) << name;
    }
    for (const auto& [group, n] : got.not_needed) needed += n;
    EXPECT_EQ(blocks + needed, want.skipped) << res.err;
    EXPECT_EQ(res.err.find("*KEYWORD"), std::string::npos) << res.err;
    if (want.truncated > 0) {
        EXPECT_NE(res.err.find("  " + std::to_string(want.truncated) + " values not all printed\n"), std::string::npos);
    }
    EXPECT_EQ(res.err.substr(res.err.size() - 19), "  see debug.dekcon\n");
    // A deck of this size gets no progress line.
    EXPECT_EQ(res.err.find('\r'), std::string::npos);
}

// A JSON value, read by a strict reader: valid JSON (strings of well-formed
// UTF-8, no raw control characters) or nothing.
struct Json {
    enum Type { null, boolean, number, string, array, object } type = null;
    double num = 0;
    std::string str;
    std::vector<Json> items;      // of an array, or the values of an object
    std::vector<std::string> keys; // of an object, one per value

    const Json& operator[](const std::string& key) const {
        static const Json none;
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (keys[k] == key) return items[k];
        return none;
    }
    long long n() const { return static_cast<long long>(num); }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}
    bool read(Json& v) {
        if (!value(v)) return false;
        space();
        return p_ == s_.size();
    }

private:
    void space() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\t' || s_[p_] == '\r')) ++p_;
    }
    bool literal(const char* word) {
        const std::size_t n = std::strlen(word);
        if (s_.compare(p_, n, word) != 0) return false;
        p_ += n;
        return true;
    }
    static void utf8(unsigned cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    bool text(std::string& out) {
        if (s_[p_] != '"') return false;
        ++p_;
        while (p_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[p_]);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++p_ >= s_.size()) return false;
                const char e = s_[p_++];
                switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (p_ + 4 > s_.size()) return false;
                    unsigned cp = 0;
                    if (std::sscanf(s_.substr(p_, 4).c_str(), "%4x", &cp) != 1) return false;
                    p_ += 4;
                    utf8(cp, out);
                    break;
                }
                default: return false;
                }
                continue;
            }
            // Raw bytes past ASCII: one well-formed UTF-8 sequence.
            std::size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xc2 && c <= 0xdf ? 2 : 1;
            if (c >= 0x80 && n == 1) return false;
            for (std::size_t k = 1; k < n; ++k)
                if (p_ + k >= s_.size() || (static_cast<unsigned char>(s_[p_ + k]) & 0xc0) != 0x80) return false;
            out.append(s_, p_, n);
            p_ += n;
        }
        return false;
    }
    bool value(Json& v) {
        space();
        if (p_ >= s_.size()) return false;
        const char c = s_[p_];
        if (c == '{') {
            v.type = Json::object;
            ++p_;
            space();
            if (p_ < s_.size() && s_[p_] == '}') return ++p_, true;
            for (;;) {
                space();
                std::string key;
                if (p_ >= s_.size() || !text(key)) return false;
                space();
                if (p_ >= s_.size() || s_[p_++] != ':') return false;
                Json m;
                if (!value(m)) return false;
                v.keys.push_back(std::move(key));
                v.items.push_back(std::move(m));
                space();
                if (p_ < s_.size() && s_[p_] == ',') { ++p_; continue; }
                return p_ < s_.size() && s_[p_++] == '}';
            }
        }
        if (c == '[') {
            v.type = Json::array;
            ++p_;
            space();
            if (p_ < s_.size() && s_[p_] == ']') return ++p_, true;
            for (;;) {
                Json item;
                if (!value(item)) return false;
                v.items.push_back(std::move(item));
                space();
                if (p_ < s_.size() && s_[p_] == ',') { ++p_; continue; }
                return p_ < s_.size() && s_[p_++] == ']';
            }
        }
        if (c == '"') {
            v.type = Json::string;
            return text(v.str);
        }
        if (literal("true")) return v.type = Json::boolean, v.num = 1, true;
        if (literal("false")) return v.type = Json::boolean, true;
        if (literal("null")) return true;
        const char* start = s_.c_str() + p_;
        char* end = nullptr;
        v.num = std::strtod(start, &end);
        if (end == start) return false;
        v.type = Json::number;
        p_ += static_cast<std::size_t>(end - start);
        return true;
    }
    const std::string& s_;
    std::size_t p_ = 0;
};

Json read_json(const std::string& text) {
    Json j;
    EXPECT_TRUE(JsonReader(text).read(j)) << text;
    return j;
}

// The lines of the blocks of a deck that begin with one of `names` (upper
// case, any case in the deck), comment lines aside, block by block.
std::vector<std::vector<std::string>> block_lines(const std::string& deck, const std::vector<std::string>& names) {
    std::vector<std::vector<std::string>> blocks;
    bool in = false;
    std::istringstream s(deck);
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '*') {
            std::string up = line.substr(0, line.find(' '));
            for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            in = std::find(names.begin(), names.end(), up) != names.end();
            if (in) blocks.emplace_back();
            continue;
        }
        if (in && !line.empty() && line[0] != '$') blocks.back().push_back(line);
    }
    return blocks;
}

// The wing of this deck is 2,304 composite shell blocks: the report says
// so, counted as the test counts them in the deck, beside the nodes and SPH
// particles, and the JSON report holds the same account.
TEST(CommandLineRun, ReportAccountsForTheModelOfARealDeck) {
    NEEDS_A_TERMINAL();
    std::string real = decks_dir();
    if (real.empty()) GTEST_SKIP() << "no shared decks";
    const std::string path = real + "/composite_wing_sph_bird_strike.k";
    const std::string deck = read_file(path);
    long long nodes = 0, sph = 0, composite_elements = 0;
    for (const auto& b : block_lines(deck, {"*NODE"})) nodes += static_cast<long long>(b.size());
    for (const auto& b : block_lines(deck, {"*ELEMENT_SPH"})) sph += static_cast<long long>(b.size());
    const auto composite = block_lines(deck, {"*ELEMENT_SHELL_OFFSET_COMPOSITE"});
    // Each block: one element card (ids only), its offset and its ply cards
    // (thicknesses and angles, with a point).
    for (const auto& b : composite) {
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b[0].find('.'), std::string::npos) << b[0];
        for (std::size_t k = 1; k < b.size(); ++k) EXPECT_NE(b[k].find('.'), std::string::npos) << b[k];
        ++composite_elements;
    }
    ASSERT_EQ(composite.size(), 2304u);

    TempDir dir;
    Result res = run_on_terminal(dir.path(), "--report report.json '" + path + "'");
    // Its parts name the composite materials, which are not converted: the
    // run ends with status 3 for those references.
    ASSERT_EQ(res.status, 3) << res.err;
    ReportLines text = read_report(res.err);
    EXPECT_EQ(text.model["nodes"], std::make_pair(nodes, nodes)) << res.err;
    EXPECT_EQ(text.model["SPH elements"], std::make_pair(sph, sph)) << res.err;
    EXPECT_EQ(text.model["shell elements"], std::make_pair(composite_elements, 0LL)) << res.err;
    EXPECT_EQ(text.not_written["*ELEMENT_SHELL_OFFSET_COMPOSITE"], std::make_pair(2304LL, composite_elements))
        << res.err;
    // Output requests and solver controls are not needed, and not among
    // the data not written.
    EXPECT_GT(text.not_needed["output requests"], 0) << res.err;
    EXPECT_GT(text.not_needed["solver controls"], 0) << res.err;
    for (const auto& [name, n] : text.not_written)
        EXPECT_TRUE(name.rfind("*DATABASE", 0) != 0 && name.rfind("*CONTROL", 0) != 0) << name;

    // The JSON report: every count the text gives.
    const Json j = read_json(dir.read("report.json"));
    EXPECT_EQ(j["status"].n(), 3);
    EXPECT_EQ(j["counts"]["converted"].n(), text.converted);
    EXPECT_EQ(j["counts"]["skipped"].n(), text.skipped);
    EXPECT_EQ(j["counts"]["changed"].n(), text.changed);
    std::size_t kinds_shown = 0;
    for (std::size_t k = 0; k < data_kinds; ++k) {
        const DataKind kind = static_cast<DataKind>(k);
        const Json& m = j["model"][kind_key(kind)];
        ASSERT_EQ(m.type, Json::object) << kind_key(kind);
        auto shown = text.model.find(kind_name(kind));
        if (shown == text.model.end()) {
            EXPECT_EQ(m["read"].n(), 0) << kind_key(kind);
            continue;
        }
        ++kinds_shown;
        EXPECT_EQ(m["read"].n(), shown->second.first) << kind_key(kind);
        EXPECT_EQ(m["written"].n(), shown->second.second) << kind_key(kind);
    }
    EXPECT_EQ(kinds_shown, text.model.size());
    ASSERT_EQ(j["not_written"].items.size(), text.not_written.size());
    for (const Json& w : j["not_written"].items) {
        EXPECT_EQ(std::make_pair(w["blocks"].n(), w["entities"].n()), text.not_written[w["keyword"].str])
            << w["keyword"].str;
    }
    const Json& needed = j["not_needed"];
    ASSERT_EQ(needed.keys.size(), text.not_needed.size());
    for (std::size_t k = 0; k < needed.keys.size(); ++k)
        EXPECT_EQ(needed.items[k].n(), text.not_needed[needed.keys[k]]) << needed.keys[k];
    // The skipped keywords: their counts add up, each with the line of its
    // first block in the deck.
    long long skipped = 0;
    for (const Json& k : j["skipped"].items) {
        skipped += k["count"].n();
        EXPECT_EQ(k["file"].str, path);
        std::istringstream lines(deck);
        std::string line;
        for (long long n = 0; n < k["line"].n(); ++n) std::getline(lines, line);
        EXPECT_EQ(line.rfind(k["keyword"].str, 0), 0u) << k["keyword"].str << " at line " << k["line"].n();
    }
    EXPECT_EQ(skipped, text.skipped);
    // The warnings, as on standard error: the composite shells, and the five
    // parts naming a composite material.
    ASSERT_EQ(j["warnings"].items.size(), 6u);
    for (const Json& w : j["warnings"].items)
        EXPECT_NE(res.err.find("dekcon: " + w["file"].str + ":" + std::to_string(w["line"].n()) + ": warning: " +
                               w["text"].str + "\n"),
                  std::string::npos)
            << res.err;
    EXPECT_EQ(j["counts"]["dangling_references"].n(), 5);
}

// Titles, file names and keyword names may hold any byte: the file is
// valid JSON all the same, each byte that is not UTF-8 written as the
// character of its own number, UTF-8 as it stands; warnings with their
// places, and the status of a run that lost part of the model.
TEST(CommandLineRun, JsonReportIsValidWhateverBytesTheDeckHolds) {
    TempDir dir;
    dir.write("model.k", "*KEYWORD\n*TITLE\nPlaque d'acier \xe9paisse \xc3\xa9 \"1\" \\ \x01\n*INCLUDE\nmod\xe8le.k\n"
                         "*CONTROL_TERMINATION\n     &tend\n*DATABASE_\xff\xfe\n*END\n");
    Result res = run_dekcon(dir.path(), "", "-y --report out.json model.k");
    ASSERT_EQ(res.status, 3) << res.err;
    const Json j = read_json(dir.read("out.json"));
    EXPECT_EQ(j["status"].n(), 3);
    EXPECT_EQ(j["title"].str, "Plaque d'acier \xc3\xa9paisse \xc3\xa9 \"1\" \\ \x01");
    ASSERT_EQ(j["warnings"].items.size(), 2u) << res.err;
    const Json& missing = j["warnings"].items[0];
    EXPECT_EQ(missing["file"].str, "model.k");
    EXPECT_EQ(missing["line"].n(), 5);
    EXPECT_EQ(missing["text"].str, "included file \"mod\xc3\xa8le.k\" is not found; folders tried: \".\"");
    const Json& undefined = j["warnings"].items[1];
    EXPECT_EQ(undefined["line"].n(), 7);
    EXPECT_EQ(undefined["text"].str, "the parameter \"tend\" is not defined; the field reads blank");
    // The file not found is an included file not read.
    EXPECT_EQ(j["model"]["included_files"]["read"].n(), 1);
    EXPECT_EQ(j["model"]["included_files"]["written"].n(), 0);
    ASSERT_EQ(j["not_written"].items.size(), 1u);
    EXPECT_EQ(j["not_written"].items[0]["keyword"].str, "*INCLUDE");
    EXPECT_EQ(j["not_written"].items[0]["entities"].n(), 1);
    bool odd_name = false;
    for (const Json& k : j["skipped"].items) odd_name = odd_name || k["keyword"].str == "*DATABASE_\xc3\xbf\xc3\xbe";
    EXPECT_TRUE(odd_name) << dir.read("out.json");
}

// The first block of each skipped keyword is named by the file and line the
// model has it at, whichever pass skipped it (the final pass reads
// keywords.k, the shell pass the model itself), in the main deck or in an
// included file after lines keywords.k leaves out.
TEST(CommandLineRun, JsonReportNamesTheFirstBlockOfEachSkippedKeyword) {
    TempDir dir;
    const std::string node = "       1             0.0             0.0             0.0\n";
    dir.write("model.k", "*KEYWORD\n*NODE\n" + node + node + "*INCLUDE\nsub/mesh.k\n*DATABASE_GLSTAT\n       0.1\n"
                         "*ELEMENT_SHELL_COMPOSITE\n       9       1       1       2       3       3\n*END\n");
    fs::create_directories(dir.file("sub"));
    dir.write("sub/mesh.k", "*NODE\n" + node + node + node + "$\n*DATABASE_GLSTAT\n       0.2\n*NODE\n" + node +
                                "*ELEMENT_SHELL_COMPOSITE\n       1       1       1       2       3       3\n"
                                "         1       0.5      45.0\n*END\n");
    Result res = run_dekcon(dir.path(), "", "-y --report r.json model.k");
    ASSERT_EQ(res.status, 0) << res.err;
    const Json j = read_json(dir.read("r.json"));
    std::map<std::string, std::pair<std::string, long long>> first;
    for (const Json& k : j["skipped"].items) first[k["keyword"].str] = {k["file"].str, k["line"].n()};
    EXPECT_EQ(first["*DATABASE_GLSTAT"], std::make_pair(std::string("sub/mesh.k"), 6LL));
    EXPECT_EQ(first["*ELEMENT_SHELL_COMPOSITE"], std::make_pair(std::string("sub/mesh.k"), 10LL));
    EXPECT_EQ(j["not_written"].items.size(), 1u);
    EXPECT_EQ(j["not_written"].items[0]["blocks"].n(), 2);
    EXPECT_EQ(j["not_written"].items[0]["entities"].n(), 2);
    EXPECT_EQ(j["model"]["included_files"]["written"].n(), 1);
}

// A report that cannot be written fails the run (the outputs are there, the
// account is not), with a message that names it.
TEST(CommandLineRun, AReportThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    dir.write("model.k", small_deck);
    Result res = run_dekcon(dir.path(), "", "-y --report no/such/folder/r.json model.k");
    EXPECT_EQ(res.status, 2);
    EXPECT_NE(res.err.find("dekcon: cannot write the report no/such/folder/r.json: No such file or directory\n"),
              std::string::npos)
        << res.err;
    EXPECT_TRUE(dir.exists("model.card"));
}

TEST(CommandLineRun, ProgressLineOnATerminalIsErasedBeforeTheReport) {
    NEEDS_A_TERMINAL();
    TempDir dir;
    write_big_deck(dir);
    Result res = run_on_terminal(dir.path(), big_args);
    ASSERT_EQ(res.status, 0) << res.err;
    const std::string erase = "\r\033[K";
    std::size_t report = res.err.find("dekcon: 0 keywords converted");
    ASSERT_NE(report, std::string::npos) << res.err;
    ASSERT_GE(report, erase.size());
    EXPECT_EQ(res.err.substr(report - erase.size(), erase.size()), erase);
    // Each drawing: section, file, bytes read and percent, within the
    // terminal's width and without a line end.
    std::string progress = res.err.substr(0, report);
    const char* const line = "dekcon: keyword file (source deck): big.k %d of 57 MB read (%d%%)%n";
    int drawn = 0;
    std::size_t start = 0;
    while (start < progress.size()) {
        std::size_t stop = progress.find(erase, start);
        if (stop == std::string::npos) stop = progress.size();
        std::string one = progress.substr(start, stop - start);
        if (!one.empty()) {
            ++drawn;
            int read = -1, percent = -1, used = 0;
            EXPECT_EQ(std::sscanf(one.c_str(), line, &read, &percent, &used), 2) << one;
            EXPECT_EQ(static_cast<std::size_t>(used), one.size()) << one;
            EXPECT_TRUE(read >= 0 && read <= 57 && percent >= 0 && percent <= 100) << one;
            EXPECT_LT(one.size(), 100u);
        }
        start = stop + erase.size();
    }
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(progress.find('\n'), std::string::npos);

    // Quiet: not one byte on the terminal.
    TempDir quiet;
    write_big_deck(quiet);
    Result q = run_on_terminal(quiet.path(), "-q " + big_args);
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.err, "");
    expect_same_outputs(dir, quiet, outputs, std::size(outputs));
}

TEST(CommandLineRun, StandardOutputOnTheSameTerminalNeverLandsInTheProgressLine) {
    NEEDS_A_TERMINAL();
    TempDir dir;
    write_big_deck(dir);
    Result res = run_on_terminal(dir.path(), big_args, true);
    ASSERT_EQ(res.status, 0);
    // Every drawing starts a line of its own or follows an erased one, and
    // what follows a drawing is always the erasing.
    const std::string head = "dekcon: keyword file";
    std::size_t at = res.out.find(head);
    ASSERT_NE(at, std::string::npos) << res.out;
    for (; at != std::string::npos; at = res.out.find(head, at + 1)) {
        EXPECT_TRUE(res.out[at - 1] == '\n' || res.out.compare(at - 4, 4, "\r\033[K") == 0);
        std::size_t end = res.out.find_first_of("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(res.out.compare(end, 4, "\r\033[K"), 0) << res.out.substr(at, end - at + 4);
    }
    EXPECT_NE(res.out.find("\n **************** FINISHED **************** \n\ndekcon: 0 keywords converted"),
              std::string::npos);
}

} // namespace
} // namespace dekcon::test
