// Hostile and broken input, end to end through the dekcon binary: broken and
// binary decks, huge lines, odd field values, bad source deck names, broken
// settings files and outputs that cannot be written. Every case either
// converts (exit 0, every file the settings switch on written, the summary
// printed, nothing on standard error) or fails cleanly (exit 2, a message on
// standard error, no summary). The source deck is never changed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver.hpp"
#include "driver/platform.hpp"
#include "driver/settings.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// check() has a branch for each value; the tests of out_has and of the unchanged deck that follow
// apply to both.
enum class Expect { converted, fails };

// One run described as data. check() turns it into a folder, a run and a set of expectations; a
// text left empty asks for nothing, so a case sets just the fields that matter to it.
struct Case {
    std::string what;
    std::string settings;          // input.dekcon; not written when empty
    std::string source;            // the deck is written under this name ("" none)
    std::string deck;
    Expect expect = Expect::converted;
    std::string err_has;           // fails: standard error holds this
    std::string out_has;           // standard output holds this
    std::string debug_has;         // debug.dekcon holds this
    bool keywords_is_deck = false; // keywords.k is a byte copy of the deck
    std::vector<std::string> kept; // fails: outputs that keep what was written before the failure
    // Called once the settings and the deck are written and before skip_if, so it can change their
    // modes, or put a link or a directory where an output should go.
    std::function<void(const TempDir&)> prepare = nullptr;
    std::function<std::string(const TempDir&)> skip_if = nullptr; // reason to skip, or ""
};

// Printed at the end of a conversion, so check() requires it after success and its absence after a
// failure.
const char* const summary_line = "The following output files were generated:";
// The last text of a complete debug file; a file that was cut short does not end with it.
const char* const closing_line = "\n **************** FINISHED **************** \n";

// Every switch on, with the comprehensive deck, the SPH back-patch and the
// tied-node contact conversion.
std::string all_on(const std::string& source = "model.k") {
    // The sixth switch is fixed at 2 and the fifth is 0; the source name is the one thing a case
    // varies.
    return settings(source, 1, 1, 1, 1, 0, 2, 1, 1, 1, 1, 1, 1, 1);
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

#ifndef _WIN32
// A file that root could read or write in spite of its permission bits makes
// a permission test meaningless.
std::string root_reads(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    std::fclose(f);
    return "running as root: the file is readable in spite of its mode";
}
#endif

// Aligns a value to the right of a ten-column field: "nan" gets seven blanks in front. Longer
// values are returned uncut, so one of twenty digits fills two fields.
std::string right10(const std::string& v) { return v.size() >= 10 ? v : std::string(10 - v.size(), ' ') + v; }

// Runs one case; returns why it was skipped ("" when it ran).
std::string check(const Case& c) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (!c.settings.empty()) dir.write("input.dekcon", c.settings);
    if (!c.source.empty()) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(c.source)).parent_path());
        dir.write(c.source, c.deck);
    }
    if (c.prepare) c.prepare(dir);
    if (c.skip_if) {
        std::string why = c.skip_if(dir);
        if (!why.empty()) {
            std::printf("[  SKIP    ] %s: %s\n", c.what.c_str(), why.c_str());
            return c.what + ": " + why;
        }
    }
    Result res = run_dekcon(dir.path(), "yes\n");

    if (c.expect == Expect::converted) {
        EXPECT_EQ(0, res.status) << res.err;
        // Fragments name ids they do not define: warned of, status unchanged.
        EXPECT_EQ("", without_reference_warnings(res.err));
        EXPECT_NE(res.out.find(summary_line), std::string::npos) << res.out.substr(0, 2000);
        // Each output the settings switch on is written, and no other.
        Settings in = parse_settings(c.settings);
        std::string base = base_name(in.sourcefile);
        struct Output {
            std::string name;
            bool on;
        } outputs[] = {
            {base + "card", in.cardflag == 1},
            {base + "geom", in.geomflag == 1},
            {base + "sets", in.setflag == 1},
            {"accel_def.zeph", in.accelflag == 1},
        };
        for (const Output& o : outputs) EXPECT_EQ(o.on, dir.exists(o.name)) << o.name;
        EXPECT_TRUE(dir.exists("keywords.k"));
        std::string debug = dir.read("debug.dekcon");
        EXPECT_EQ(0u, debug.rfind("Opening " + in.sourcefile + " file\n", 0)) << debug.substr(0, 200);
        EXPECT_TRUE(ends_with(debug, closing_line)) << debug.substr(debug.size() > 200 ? debug.size() - 200 : 0);
        if (!c.debug_has.empty()) {
            EXPECT_NE(debug.find(c.debug_has), std::string::npos);
        }
        if (c.keywords_is_deck) {
            EXPECT_TRUE(dir.read("keywords.k") == c.deck) << "keywords.k differs from the deck";
        }
    } else {
        EXPECT_EQ(2, res.status) << res.out.substr(0, 2000);
        EXPECT_NE(res.err, "");
        EXPECT_NE(res.err.find(c.err_has), std::string::npos) << res.err;
        EXPECT_EQ(res.out.find(summary_line), std::string::npos);
        for (const std::string& name : c.kept) EXPECT_NE(dir.read(name), "") << name << " lost what was written";
    }
    if (!c.out_has.empty()) {
        EXPECT_NE(res.out.find(c.out_has), std::string::npos) << res.out.substr(0, 2000);
    }
    if (!c.source.empty() && std::filesystem::is_regular_file(dir.file(c.source)) &&
        access(dir.file(c.source).c_str(), R_OK) == 0) {
        EXPECT_TRUE(dir.read(c.source) == c.deck) << "the source deck was changed";
    }
    return "";
}

// A repeatable stream of bytes of every value, NUL included.
std::string garbage(std::size_t n, unsigned seed) {
    std::string s;
    s.reserve(n);
    unsigned x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps, so the same seed gives the same bytes on each run and a
        // failure can be repeated. Bits 16 to 23 are taken because the lowest bits of such a
        // generator repeat after a short period. Seed 7 gives x = 3429651764 in the first step and
        // the byte 0x6c.
        x = x * 1103515245u + 12345u;
        s.push_back(static_cast<char>((x >> 16) & 0xff));
    }
    return s;
}

// Keywords that the passes read, each cut off by the end of the file at
// several places in its cards.
const char* const cut_keywords[] = {
    "*TITLE", "*CONTROL_TERMINATION", "*CONTROL_TIMESTEP", "*CONTROL_CONTACT", "*CONTROL_HOURGLASS",
    "*CONTROL_BULK_VISCOSITY", "*CONTROL_SOLUTION", "*CONTROL_SPH", "*DATABASE_NODOUT", "*DATABASE_ELOUT",
    "*DATABASE_BINARY_D3PLOT", "*DATABASE_BINARY_D3DUMP", "*DATABASE_BINARY_RUNRSF", "*DATABASE_HISTORY_NODE",
    "*DATABASE_HISTORY_NODE_SET", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE", "*CONTACT_AUTOMATIC_SINGLE_SURFACE_ID",
    "*CONTACT_TIED_NODES_TO_SURFACE", "*BOUNDARY_SPC_NODE", "*BOUNDARY_SPC_SET", "*BOUNDARY_PRESCRIBED_MOTION_SET",
    "*BOUNDARY_NON_REFLECTING", "*INITIAL_VELOCITY", "*INITIAL_VELOCITY_GENERATION", "*INITIAL_DETONATION",
    "*LOAD_NODE_POINT", "*LOAD_SEGMENT", "*LOAD_BLAST_ENHANCED", "*LOAD_BLAST_SEGMENT_SET", "*DEFINE_BOX",
    "*DEFINE_COORDINATE_NODES", "*DEFINE_COORDINATE_SYSTEM", "*DEFINE_CURVE", "*DEFINE_CURVE_TITLE", "*PART",
    "*SECTION_SHELL", "*SECTION_SOLID", "*SECTION_SPH", "*EOS_GRUNEISEN", "*EOS_JWL", "*EOS_LINEAR_POLYNOMIAL",
    "*MAT_ELASTIC", "*MAT_PLASTIC_KINEMATIC", "*MAT_JOHNSON_COOK", "*MAT_NULL", "*MAT_RIGID",
    "*MAT_HIGH_EXPLOSIVE_BURN", "*MAT_ELASTIC_PLASTIC_HYDRO", "*HOURGLASS", "*NODE", "*ELEMENT_SHELL",
    "*ELEMENT_SHELL_THICKNESS", "*ELEMENT_SOLID", "*ELEMENT_SPH", "*SET_NODE_LIST", "*SET_NODE_LIST_GENERATE",
    "*SET_PART_LIST", "*SET_SEGMENT", "*SET_SHELL_LIST", "*SET_SOLID",
};

TEST(Robustness, KeywordBlocksCutOffByTheEndOfTheFile) {
    // Six fields of ten columns with small ids and zeros, which makes a plausible card for many of
    // the keywords; the cuts then decide where the text ends.
    const std::string card = "         1         1         1         0         1         0";
    // Where the end of the file falls: on the keyword line, at a comment, in
    // the middle of a field of the first card, after a carriage return, and
    // inside the third card.
    const std::string cuts[] = {
        "",
        "\n$ a comment without its line end",
        "\n         1       2.5    ",
        "\n         1\r",
        "\n" + card + "\n" + card + "\n         1    ",
    };
    // Every keyword is combined with every cut. None of the decks has an *END, so the end of the
    // file is what stops the reading.
    for (const char* kw : cut_keywords)
        for (const std::string& cut : cuts) {
            Case c;
            // The cut is shortened to twelve characters, as the last one holds more than two full
            // cards.
            c.what = std::string(kw) + " cut after \"" + cut.substr(0, 12) + "\"";
            c.settings = all_on();
            c.source = "model.k";
            // Nothing is added after the cut: with the empty one the file ends on the last letter
            // of the keyword, without a line end.
            c.deck = "*KEYWORD\n" + std::string(kw) + cut;
            check(c);
        }
}

std::vector<Case> deck_cases() {
    std::vector<Case> cases;
    // All decks run with the same settings and source name and are expected to convert. With copy
    // true, keywords.k must equal the deck byte for byte; false asks nothing of that file's
    // content, for decks where it is not a plain copy.
    auto add = [&](std::string what, std::string deck, bool copy = true, std::string debug_has = "") {
        Case c;
        c.what = std::move(what);
        c.settings = all_on();
        c.source = "model.k";
        c.deck = std::move(deck);
        c.keywords_is_deck = copy;
        c.debug_has = std::move(debug_has);
        cases.push_back(std::move(c));
    };
    // With copy left true this also says that keywords.k exists and is empty.
    add("empty deck", "");
    add("deck without *END", "*KEYWORD\n*TITLE\nno end line\n*CONTROL_TERMINATION\n       1.0\n");
    add("last line without a newline", "*KEYWORD\n*TITLE\nthe last line is open\n*END");
    add("a lone keyword line without a newline", "*KEYWORD");
    add("only blank lines and comments", "\n\n$ comment\n   \n\n");
    // The known and the unknown keyword after *END must cause no error; keywords.k is not expected
    // to repeat them.
    add("lines after *END", "*KEYWORD\n*END\n*FROBNICATE\n*NODE\n       1\n", false);
    add("Windows line ends", "*KEYWORD\r\n*TITLE\r\nwindows title\r\n*CONTROL_TERMINATION\r\n       1.0\r\n*END\r\n");

    add("binary garbage", garbage(64 * 1024, 7), false);
    {
        // Garbage in the form of keyword blocks: every line begins with "*"
        // or is a card of random bytes.
        std::string deck;
        std::string g = garbage(32 * 1024, 11);
        // Pieces of 80 bytes, with "*" in front of every fifth one, at i = 0, 400, 800 and so on.
        // The last piece has 48 bytes, since 32768 is not a multiple of 80. Random bytes can also
        // be line ends, so the deck may have more lines than pieces.
        for (std::size_t i = 0; i < g.size(); i += 80) {
            deck += i % 400 == 0 ? "*" : "";
            deck += g.substr(i, 80);
            deck += "\n";
        }
        add("garbage keyword blocks", deck, false);
    }
    static const char nul_deck[] = "*KEYWORD\n*TI\0TLE\n*TITLE\n\0title\n*CONTROL_TERMINATION\n   \0  1.0\0\0\n"
                                   "*NODE\n\0      1\n*PART\n\0\n         1\0        1\n*END\n";
    // The length is passed because construction from a plain pointer would stop at the first NUL.
    // The 1 taken off is the terminator that the compiler appends to the literal.
    add("NUL bytes in keyword lines, cards and titles", std::string(nul_deck, sizeof nul_deck - 1), false);

    const std::string mega(std::size_t{3} << 19, 'x'); // one and a half megabytes, longer than any buffer
    add("a comment line of 1.5 MB", "*KEYWORD\n$" + mega + "\n*TITLE\nafter the comment\n*END\n");
    add("a title of 1.5 MB", "*KEYWORD\n*TITLE\n" + mega + "\n*END\n");
    // The x characters follow the number without a blank, so a reader that goes by columns finds
    // 1.0 in the first field and one that scans the whole line does not stop there.
    add("a card of 1.5 MB", "*KEYWORD\n*CONTROL_TERMINATION\n       1.0" + mega + "\n*END\n");
    add("a data line of 1.5 MB in an unknown keyword", "*KEYWORD\n*FROBNICATE\n" + mega + "\n*END\n", true,
        "\n*FROBNICATE . . . skipped\n");
    // The second node has an id and no coordinates, so a short line comes directly after the huge
    // one.
    add("a node line of 1.5 MB", "*KEYWORD\n*NODE\n       1       0.0" + mega + "\n       2\n*END\n", false);
    // The whole deck is one line that neither begins with "*" nor ends, so it holds no keyword at
    // all.
    add("a 1.5 MB deck without any newline", mega);

    // With the "*" in front of it the keyword line has exactly 10,000 characters.
    const std::string long_name(9999, 'Q');
    add("a keyword line of 10,000 characters", "*KEYWORD\n*" + long_name + "\n*END\n", true,
        "\n*" + long_name + " . . . skipped\n");
    // The expected entry is in capitals although the deck has small letters: keywords are logged
    // in upper case.
    add("a lower-case keyword line of 10,000 characters", "*KEYWORD\n*" + std::string(9999, 'q') + "\n*END\n", true,
        "\n*" + long_name + " . . . skipped\n");
    // Both keyword lines come to 10,000 characters: *CONTROL_TERMINATION has 20 and gets 9,980
    // blanks, *PART has 5 and gets 9,995 letters without a blank between.
    add("a known keyword with 10,000 characters of trailing text",
        "*KEYWORD\n*CONTROL_TERMINATION" + std::string(9980, ' ') + "\n       1.0\n*PART" + std::string(9995, 'X') +
            "\npart\n         1         1         1\n*END\n");

    // The keyword lines are all in lower case, *end included, and the unknown one must turn up in
    // the debug file in capitals.
    add("lower-case keywords",
        "*keyword\n*title\nlower-case title\n*control_termination\n       1.0\n*frobnicate\n"
        "*part\npart\n         1         1         1\n*node\n       1       0.0       0.0       0.0\n*end\n",
        false, "\n*FROBNICATE . . . skipped\n");

    // Field values that do not convert: overflow, NaN text, letters and
    // integers beyond 64 bits, in real, integer and identifier fields of
    // cards the passes read.
    for (const char* value :
         {"1e400", "-1e400", "1e-400", "nan", "inf", "-inf", "abcdefghij", "99999999999999999999",
          "-99999999999999999999", "1.e+", "-", "."}) {
        // Ten columns for most cards. The values of twenty digits stay uncut, so each spreads over
        // two fields and a row grows to 160 columns.
        std::string v = right10(value);
        // The same value for cards with fields of eight columns, here cut when it is longer:
        // "abcdefghij" becomes "abcdefgh", and twenty nines become eight, which still is an
        // ordinary integer.
        std::string v8 = std::string(value).size() >= 8 ? std::string(value).substr(0, 8)
                                                       : std::string(8 - std::string(value).size(), ' ') + value;
        std::string row10, row8, row16;
        // Eight fields of ten columns make a full card of 80.
        for (int k = 0; k < 8; ++k) row10 += v;
        for (int k = 0; k < 10; ++k) row8 += v8;
        // A node line has coordinates 16 columns wide, and these ten-column values do not line up
        // with them. With "nan" the first coordinate, columns 9 to 24, holds it once, and the
        // second, columns 25 to 40, holds it twice with blanks between.
        row16 = v8 + v + v + v + v + v + v;
        // One deck puts the value into every field of many keywords at the same time, ids and
        // counts as well as reals, so each value takes a single run.
        std::string deck = "*KEYWORD\n*TITLE\n" + row10 + "\n*CONTROL_TERMINATION\n" + row10 +
                           "\n*CONTROL_TIMESTEP\n" + row10 + "\n*CONTROL_CONTACT\n" + row10 + "\n" + row10 +
                           "\n*CONTROL_HOURGLASS\n" + row10 + "\n*CONTROL_BULK_VISCOSITY\n" + row10 +
                           "\n*CONTROL_SPH\n" + row10 + "\n" + row10 + "\n*DATABASE_NODOUT\n" + row10 +
                           "\n*DATABASE_BINARY_D3DUMP\n" + row10 + "\n*DATABASE_HISTORY_NODE\n" + row10 +
                           "\n*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n" + row10 + "\n" + row10 + "\n" + row10 +
                           "\n*BOUNDARY_SPC_NODE\n" + row10 + "\n*INITIAL_VELOCITY_GENERATION\n" + row10 + "\n" +
                           row10 + "\n*LOAD_NODE_POINT\n" + row10 + "\n*DEFINE_BOX\n" + row10 +
                           "\n*DEFINE_COORDINATE_NODES\n" + row10 + "\n*DEFINE_CURVE\n" + row10 + "\n" + row10 +
                           "\n" + row10 + "\n*PART\npart title\n" + row10 + "\n*SECTION_SHELL\n" + row10 + "\n" +
                           row10 + "\n*SECTION_SOLID\n" + row10 + "\n*SECTION_SPH\n" + row10 +
                           "\n*EOS_GRUNEISEN\n" + row10 + "\n" + row10 + "\n*MAT_ELASTIC\n" + row10 +
                           "\n*MAT_JOHNSON_COOK\n" + row10 + "\n" + row10 + "\n" + row10 + "\n" + row10 +
                           "\n*HOURGLASS\n" + row10 + "\n*NODE\n" + row16 + "\n" + row16 + "\n*ELEMENT_SHELL\n" +
                           row8 + "\n*ELEMENT_SOLID\n" + row8 + "\n*ELEMENT_SPH\n" + row8 + "\n*SET_NODE_LIST\n" +
                           row10 + "\n" + row10 + "\n*SET_PART_LIST\n" + row10 + "\n" + row10 + "\n*END\n";
        add(std::string("fields holding \"") + value + "\"", deck, false);
    }
    return cases;
}

TEST(Robustness, BrokenAndHostileDecks) {
    // The value returned by check() is not needed, since no deck case sets skip_if.
    for (const Case& c : deck_cases()) check(c);
}

std::vector<Case> name_cases() {
    std::vector<Case> cases;
    const std::string deck = "*KEYWORD\n*TITLE\nnamed deck\n*END\n";
    {
        Case c;
        c.what = "a source deck name of 300 characters";
        std::string name = std::string(298, 'n') + ".k";
        c.settings = all_on(name);
        c.source = ""; // the name cannot exist: one path component is at most 255 bytes
        c.expect = Expect::fails;
        c.out_has = "There is no " + name + " file\n";
        // The system's own words: Windows says a name past its limit is not there.
        c.err_has = platform::windows ? "No such file or directory" : "File name too long";
        cases.push_back(c);
    }
    {
        Case c;
        c.what = "a source deck path of 300 characters";
        std::string dirs;
        for (int k = 0; k < 5; ++k) dirs += std::string(57, static_cast<char>('a' + k)) + "/";
        std::string name = dirs + std::string(300 - dirs.size() - 2, 'm') + ".k";
        c.settings = all_on(name);
        c.source = name;
        c.deck = deck;
        cases.push_back(c);
    }
    {
        Case c;
        c.what = "a source deck name whose outputs are too long";
        std::string name = std::string(253, 'n') + ".k"; // 255 bytes; the .card name has 257
        c.settings = all_on(name);
        c.source = name;
        c.deck = deck;
        c.expect = Expect::fails;
        c.err_has = "cannot create " + std::string(253, 'n') + ".card: " +
                    (platform::windows ? "No such file or directory" : "File name too long");
        cases.push_back(c);
    }
    {
        Case c;
        c.what = "a source deck name that names a directory";
        c.settings = all_on();
        c.prepare = [](const TempDir& d) { std::filesystem::create_directory(d.file("model.k")); };
        c.expect = Expect::fails;
        c.out_has = "There is no model.k file\n";
        c.err_has = "Is a directory";
        cases.push_back(c);
    }
#ifndef _WIN32 // pipes and devices by name, links: POSIX
    {
        Case c;
        c.what = "a source deck name that names a pipe";
        c.settings = all_on();
        c.prepare = [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("model.k").c_str(), 0600), 0); };
        c.expect = Expect::fails;
        c.out_has = "There is no model.k file\n";
        c.err_has = "Illegal seek";
        cases.push_back(c);
    }
    {
        Case c;
        c.what = "a source deck name that names a device";
        c.settings = all_on("/dev/zero");
        c.expect = Expect::fails;
        c.out_has = "There is no /dev/zero file\n";
        c.err_has = "Illegal seek";
        cases.push_back(c);
    }
#endif
    {
        Case c;
        c.what = "a source deck that does not exist";
        c.settings = all_on("absent.k");
        c.expect = Expect::fails;
        c.out_has = "There is no absent.k file\n";
        c.err_has = "No such file or directory";
        cases.push_back(c);
    }
    // A deck named like one of the outputs of fixed name would be truncated
    // before it is read: the run is refused and the deck left as it is.
    for (const char* name : {"debug.dekcon", "keywords.k", "accel_def.zeph"}) {
        Case c;
        c.what = std::string("a source deck named ") + name;
        c.settings = all_on(name);
        c.source = name;
        c.deck = deck;
        c.expect = Expect::fails;
        c.err_has = "would be overwritten";
        cases.push_back(c);
    }
    // An extension of four characters is kept in the base name, so these
    // decks give model.card.card and so on, not themselves.
    for (const char* name : {"model.card", "model.geom", "model.sets"}) {
        Case c;
        c.what = std::string("a source deck named ") + name;
        c.settings = all_on(name);
        c.source = name;
        c.deck = deck;
        c.out_has = std::string("Tessarin main input file : ") + name + ".card\n";
        cases.push_back(c);
    }
#ifndef _WIN32
    {
        Case c;
        c.what = "an output that is a link to the source deck";
        c.settings = all_on();
        c.source = "model.k";
        c.deck = deck;
        c.prepare = [](const TempDir& d) { symlink("model.k", d.file("model.geom").c_str()); };
        c.expect = Expect::fails;
        c.err_has = "would be overwritten by the output file model.geom";
        cases.push_back(c);
    }
#endif
    return cases;
}

TEST(Robustness, SourceDeckNames) {
    for (const Case& c : name_cases()) check(c);
}

std::vector<Case> settings_cases() {
    std::vector<Case> cases;
    const std::string deck = "*KEYWORD\n*TITLE\nsettings test\n*NODE\n       1       0.0       0.0       0.0\n*END\n";
    // The deck stays the same and the settings text varies. A case passes out_has where the listed
    // outputs show which settings were taken.
    auto add = [&](std::string what, std::string text, Expect expect = Expect::converted, std::string out_has = "",
                   std::string err_has = "") {
        Case c;
        c.what = std::move(what);
        c.settings = std::move(text);
        c.source = "model.k";
        c.deck = deck;
        c.expect = expect;
        c.out_has = std::move(out_has);
        c.err_has = std::move(err_has);
        cases.push_back(std::move(c));
    };
    // The text is a single line end because check() writes no file for an empty one. The two
    // blanks in the message have the empty deck name between them.
    add("an empty settings file", "\n", Expect::fails, "There is no  file\n", "no name in the settings file");
    add("every switch missing", " sourcefile : model.k\n", Expect::converted,
        "Debug file               : debug.dekcon\n");
    add("an empty source name", " sourcefile :\n cardflag : 1\n", Expect::fails, "There is no  file\n",
        "no name in the settings file");
    // other.k is not written, so the run can succeed just by taking the later name. The two zeros
    // at the end follow the ones set by all_on, while the set file, not mentioned again, stays
    // switched on.
    add("every key repeated, the last one counts",
        all_on("other.k") + all_on("model.k") + " cardflag : 0\n geomflag : 0\n", Expect::converted,
        "Tessarin set file        : model.sets\n");
    // One well-formed sourcefile line among them is enough for a conversion. What the damaged
    // switch lines amount to is left to parse_settings in check(), which decides the files to be
    // expected.
    add("garbled lines",
        "cardflag = 1\n"
        " setflag : yes\n"
        " geomflag : 99999999999999999999\n"
        " sourcefile : model.k\n"
        "::::\n"
        ": 1\n"
        "\tcardflag : 1\n"
        " accelflag ! : 1\n"
        " icflag : 0x1\n" +
            std::string(100000, 'z') + ": 1\n" + garbage(4096, 3) + "\n",
        Expect::converted);
    add("binary garbage only", garbage(8192, 5), Expect::fails, "There is no  file\n", "no name in the settings file");
    // The last line counts although nothing ends it; otherwise model.card would not be in the list
    // of outputs.
    add("a settings file without a newline", " sourcefile : model.k\n cardflag : 1", Expect::converted,
        "Tessarin main input file : model.card\n");
    // A carriage return kept as part of the value would make the run look for "model.k\r", which
    // does not exist.
    add("Windows line ends", " sourcefile : model.k\r\n cardflag : 1\r\n setflag : 1\r\n", Expect::converted,
        "Tessarin set file        : model.sets\n");
    // check() expects an output file for a switch of exactly 1, so none of these numbers may
    // produce one.
    add("switch values other than 0, 1 and 2", settings("model.k", 7, -1, 3, 9, 5, -7, 4, 8, 6, 3, 99, -2, 2),
        Expect::converted);
    {
        Case c;
        c.what = "a settings file that is a directory";
        // settings is left empty so that check() does not write a file under this name and the
        // directory can take it.
        c.prepare = [](const TempDir& d) { std::filesystem::create_directory(d.file("input.dekcon")); };
        c.expect = Expect::fails;
        c.err_has = "input.dekcon";
        cases.push_back(c);
    }
    return cases;
}

TEST(Robustness, BrokenSettingsFiles) {
    for (const Case& c : settings_cases()) check(c);
}

std::vector<Case> output_cases() {
    std::vector<Case> cases;
    const std::string deck = "*KEYWORD\n*TITLE\noutput test\n*NODE\n       1       0.0       0.0       0.0\n"
                             "*DEFINE_COORDINATE_NODES\n         1         2         3\n*END\n";
#ifndef _WIN32
    // A full disk: the output is a link to /dev/full, where every write fails.
    for (const char* name : {"model.card", "model.geom", "model.sets", "accel_def.zeph", "debug.dekcon", "keywords.k"}) {
        Case c;
        c.what = std::string("a full disk under ") + name;
        c.settings = all_on();
        c.source = "model.k";
        c.deck = deck;
        std::string n = name;
        c.prepare = [n](const TempDir& d) { symlink("/dev/full", d.file(n).c_str()); };
        std::string settings_text = c.settings;
        c.skip_if = [n, settings_text, deck](const TempDir&) {
            if (access("/dev/full", W_OK) != 0) return std::string("no /dev/full here");
            // An output that stays empty loses nothing on a full disk.
            TempDir ref;
            ref.write("input.dekcon", settings_text);
            ref.write("model.k", deck);
            run_dekcon(ref.path(), "yes\n");
            if (ref.read(n).empty()) return n + " stays empty for this deck";
            return std::string();
        };
        c.expect = Expect::fails;
        // The message names the file; the failing call may be a write or
        // the seek of a back-patch.
        c.err_has = n + ": No space left on device";
        if (n != "debug.dekcon") c.kept.push_back("debug.dekcon");
        if (n == "model.geom" || n == "model.sets" || n == "accel_def.zeph") c.kept.push_back("model.card");
        cases.push_back(c);
    }
#endif
    {
        Case c;
        c.what = "an output name that is a directory";
        c.settings = all_on();
        c.source = "model.k";
        c.deck = deck;
        c.prepare = [](const TempDir& d) { std::filesystem::create_directory(d.file("model.sets")); };
        c.expect = Expect::fails;
        // Windows refuses to open a folder as a file with "Permission denied".
        c.err_has = std::string("cannot create model.sets: ") + (platform::windows ? "Permission denied" : "Is a directory");
        cases.push_back(c);
    }
    return cases;
}

TEST(Robustness, OutputsThatCannotBeWritten) {
    for (const Case& c : output_cases()) check(c);
}

// Standard output on a full disk: the run (or the usage text) cannot be
// reported, so it does not end with success.
TEST(Robustness, StandardOutputOnAFullDisk) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full, which Windows lacks";
#else
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    struct Row {
        const char* what;
        const char* args;
        bool with_settings;
    } rows[] = {
        {"a conversion", "", true},
        {"a missing settings file", "", false},
        {"--help", "--help", true},
        {"--version", "--version", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        if (row.with_settings) dir.write("input.dekcon", all_on());
        dir.write("model.k", "*KEYWORD\n*TITLE\nstdout test\n*END\n");
        std::string cmd = "cd '" + dir.path() + "' && '" + DEKCON_BINARY + "' " + row.args +
                          " </dev/null >/dev/full 2>'" + dir.file("stderr.txt") + "'";
        int st = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(2, WEXITSTATUS(st));
        EXPECT_NE(dir.read("stderr.txt").find("cannot write standard output: No space left on device"),
                  std::string::npos)
            << dir.read("stderr.txt");
    }
#endif
}

// Permission bits do not stop root: each case is skipped when the file or
// directory turns out to be usable anyway.
#ifndef _WIN32
std::vector<Case> permission_cases() {
    std::vector<Case> cases;
    const std::string deck = "*KEYWORD\n*TITLE\npermission test\n*END\n";
    {
        Case c;
        c.what = "a source deck without read permission";
        c.settings = all_on();
        c.source = "model.k";
        c.deck = deck;
        c.prepare = [](const TempDir& d) { chmod(d.file("model.k").c_str(), 0); };
        c.skip_if = [](const TempDir& d) { return root_reads(d.file("model.k")); };
        c.expect = Expect::fails;
        c.out_has = "There is no model.k file\n";
        c.err_has = "Permission denied";
        cases.push_back(c);
    }
    {
        Case c;
        c.what = "a settings file without read permission";
        c.settings = all_on();
        c.source = "model.k";
        c.deck = deck;
        c.prepare = [](const TempDir& d) { chmod(d.file("input.dekcon").c_str(), 0); };
        c.skip_if = [](const TempDir& d) { return root_reads(d.file("input.dekcon")); };
        c.expect = Expect::fails;
        c.err_has = "cannot read input.dekcon: Permission denied";
        cases.push_back(c);
    }
    {
        Case c;
        c.what = "an output directory without write permission";
        c.settings = all_on();
        c.source = "model.k";
        c.deck = deck;
        c.prepare = [](const TempDir& d) { chmod(d.path().c_str(), 0555); };
        c.skip_if = [](const TempDir& d) {
            std::string probe = d.file("probe");
            std::FILE* f = std::fopen(probe.c_str(), "wb");
            if (!f) return std::string();
            std::fclose(f);
            std::remove(probe.c_str());
            return std::string("running as root: the directory is writable in spite of its mode");
        };
        c.expect = Expect::fails;
        c.err_has = "cannot create debug.dekcon: Permission denied";
        cases.push_back(c);
    }
    return cases;
}

#endif

TEST(Robustness, PermissionDenied) {
#ifdef _WIN32
    GTEST_SKIP() << "needs POSIX permission bits, which Windows does not use";
#else
    std::string skipped;
    std::size_t n = 0;
    for (const Case& c : permission_cases()) {
        std::string why = check(c);
        if (!why.empty()) skipped += "\n" + why, ++n;
    }
    if (n == permission_cases().size()) GTEST_SKIP() << skipped;
#endif
}

} // namespace
} // namespace dekcon::test
