// The run as a user sees it: the dekcon binary run in a fresh directory.
#include <filesystem>

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Expected text is built from this constant, so it must match byte for byte, including the blank
// line that opens the output.
const std::string reading = "\nReading input file\n";

// Builds the echo of a settings file that names only its source deck. Each of the fourteen columns
// is ten characters wide and right-justified, so absent.k prints after two blanks, under a heading
// padded the same way. A setting added to the program's echo needs a heading, a format and a zero
// here.
std::string echo_all_off(const std::string& source) {
    char line[256];
    std::snprintf(line, sizeof line, "%10s%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i%10i\n\n", source.c_str(),
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return "Printing concise input deck\n"
           "\nsourcefile  cardflag   setflag  geomflag   defflag  stndflag  contflag    icflag    lcflag  tranflag"
           "   amrflag   sphflag  plotflag accelflag\n" +
           std::string(line);
}

// Status 1 marks a run that had no settings to work from. The absent debug file shows that the
// stop comes before that file is opened.
TEST(Run, MissingSettingsFileIsCreatedAndTheRunStops) {
    TempDir dir;
    Result res = run_dekcon(dir.path());
    EXPECT_EQ(res.status, 1);
    EXPECT_TEXT(reading +
                    "\nError: input.dekcon file does not exit . . . creating new input.dekcon . . .\n"
                    "Please modify input.dekcon file as needed and rerun dekcon\n",
                res.out);
    EXPECT_TRUE(dir.exists("input.dekcon"));
    EXPECT_FALSE(dir.exists("debug.dekcon"));
}

TEST(Run, MissingSourceDeckFailsAndLeavesAnEmptyDebugFile) {
    TempDir dir;
    // The flags left out of the settings must read as 0, which the expected echo checks.
    dir.write("input.dekcon", " sourcefile : absent.k\n");
    Result res = run_dekcon(dir.path());
    EXPECT_EQ(res.status, 2);
    EXPECT_TEXT(reading + echo_all_off("absent.k") + "There is no absent.k file\n", res.out);
    EXPECT_NE(res.err.find("absent.k"), std::string::npos);
    EXPECT_TRUE(dir.exists("debug.dekcon"));
    // The debug file is opened before the source deck is looked for, but its first line is written
    // only once the deck is found, so here it exists and is empty.
    EXPECT_EQ(dir.read("debug.dekcon"), "");
    EXPECT_FALSE(dir.exists("keywords.k"));
}

// With every flag 0 the run still writes debug.dekcon and keywords.k, though the closing summary
// lists only the first.
TEST(Run, OnlySourceFileWritesTheDebugAndKeywordFiles) {
    TempDir dir;
    dir.write("input.dekcon", " sourcefile : model.k\n");
    dir.write("model.k", "*KEYWORD\n*NODE\n       1             0.0             0.0             0.0\n*END\n");
    Result res = run_dekcon(dir.path());
    EXPECT_EQ(res.status, 0);
    EXPECT_TEXT(reading + echo_all_off("model.k") +
                    "Opening model.k file\n"
                    "\nThe following output files were generated:\n"
                    "Debug file               : debug.dekcon\n"
                    "\n **************** FINISHED **************** \n\n",
                res.out);
    EXPECT_TEXT("Opening model.k file\n\n **************** FINISHED **************** \n", dir.read("debug.dekcon"));
    // The node's data line is dropped and the keyword lines stay.
    EXPECT_TEXT("*KEYWORD\n*NODE\n*END\n", dir.read("keywords.k"));
    EXPECT_FALSE(dir.exists("model.card"));
    EXPECT_FALSE(dir.exists("model.geom"));
    EXPECT_FALSE(dir.exists("model.sets"));
}

TEST(Run, ExistingMainDeckIsOverwrittenOnlyAfterYes) {
    // Only the exact lowercase yes lets the run go on. Input that ends without an answer, the
    // empty string here, counts as a refusal, and so does Yes with a capital.
    const struct {
        const char* answer;
        bool go_on;
    } cases[] = {{"yes\n", true}, {"no\n", false}, {"", false}, {"Yes\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir dir;
        dir.write("input.dekcon", " sourcefile : model.k\n cardflag : 1\n");
        dir.write("model.k", "*KEYWORD\n*END\n");
        dir.write("model.card", "old\n");
        Result res = run_dekcon(dir.path(), c.answer);
        // Declining is a normal end, so both branches expect status 0 and differ only in output
        // and files.
        EXPECT_EQ(res.status, 0);
        const std::string question =
            "model.card already exists, but will be overwritten with the current settings (cardflag=1). Do you "
            "wish to continue? (yes/no)\n";
        EXPECT_NE(res.out.find("Opening model.k file\n" + question), std::string::npos);
        if (c.go_on) {
            EXPECT_NE(dir.read("model.card"), "old\n");
            EXPECT_NE(res.out.find("FINISHED"), std::string::npos);
        } else {
            // The size test comes first because size() - 8 is unsigned and would wrap on shorter
            // output, making substr throw.
            EXPECT_TRUE(res.out.size() >= 8 && res.out.substr(res.out.size() - 8) == "exiting\n");
            EXPECT_EQ(dir.read("model.card"), "old\n");
            // The question is asked after the debug file has its opening line and before
            // keywords.k is created, so a refusal leaves just that one line behind.
            EXPECT_EQ(dir.read("debug.dekcon"), "Opening model.k file\n");
            EXPECT_FALSE(dir.exists("keywords.k"));
        }
    }
}

TEST(Run, IncludedFilesCloseTheMainDeck) {
    // The accelerometer include goes between the sets and the material file, and the standards
    // include comes last: none for stndflag 0, a different file for 1 and for 2. The geometry and
    // sets lines appear in all three cases, although setflag and geomflag are 0 in these settings.
    const struct {
        int stndflag;
        int accelflag;
        const char* includes;
    } cases[] = {
        {0, 0,
         "#Include: \"model.geom\"\n#Include: \"model.sets\"\n"
         "#Include: \"/opt/Software/Tessarin/getting_started/include/tessarin.mat_latest\"\n\n\n"},
        {1, 1,
         "#Include: \"model.geom\"\n#Include: \"model.sets\"\n#Include: \"accel_def.zeph\"\n"
         "#Include: \"/opt/Software/Tessarin/getting_started/include/tessarin.mat_latest\"\n"
         "#Include: \"/opt/Software/Tessarin/getting_started/include/krn_standards.zeph_latest\"\n\n\n"},
        {2, 0,
         "#Include: \"model.geom\"\n#Include: \"model.sets\"\n"
         "#Include: \"/opt/Software/Tessarin/getting_started/include/tessarin.mat_latest\"\n"
         "#Include: \"/opt/Software/Tessarin/includes/zul_general/zul_standards.zeph\"\n\n\n"},
    };
    for (const auto& c : cases) {
        // The stndflag value differs in each case, so it is enough to identify the one that
        // failed.
        SCOPED_TRACE(c.stndflag);
        TempDir dir;
        dir.write("input.dekcon", settings("model.k", 1, 0, 0, 0, c.stndflag, 0, 0, 0, 0, 0, 0, 0, c.accelflag));
        dir.write("model.k", "*KEYWORD\n*END\n");
        Result res = run_dekcon(dir.path());
        ASSERT_EQ(res.status, 0);
        std::string card = dir.read("model.card");
        std::string tail = "!------------------------------------------------\n"
                           "! Included Files\n"
                           "!------------------------------------------------\n\n" +
                           std::string(c.includes);
        // Only the end of the deck is compared, so earlier sections may change freely. A deck
        // shorter than the tail must stop the test here, since the subtraction below would wrap.
        ASSERT_GE(card.size(), tail.size());
        EXPECT_TEXT(tail, card.substr(card.size() - tail.size()));
        std::string summary = "\nThe following output files were generated:\n"
                              "Tessarin main input file : model.card\n" +
                              std::string(c.accelflag ? "Tessarin accelerometer file :  accel_def.zeph\n" : "") +
                              "Debug file               : debug.dekcon\n"
                              "\n **************** FINISHED **************** \n\n";
        ASSERT_GE(res.out.size(), summary.size());
        EXPECT_TEXT(summary, res.out.substr(res.out.size() - summary.size()));
    }
}

// All three runs share one directory, and the last check proves that none of them reached the step
// that creates input.dekcon when it is missing.
TEST(Run, CommandLine) {
    TempDir dir;
    Result help = run_dekcon(dir.path(), "", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("input.dekcon"), std::string::npos);
    Result version = run_dekcon(dir.path(), "", "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "dekcon 2.601\n");
    Result bad = run_dekcon(dir.path(), "", "--frobnicate");
    EXPECT_EQ(bad.status, 2);
    // A usage error reports on standard error alone and shares status 2 with a missing source
    // deck.
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "dekcon: unknown option --frobnicate\nTry 'dekcon --help' for more information.\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Both the settings and the deck get carriage returns in the second directory, so a stray one kept
// by either reader would show up as a difference in the outputs.
TEST(Run, WindowsLineEndsConvertLikeUnixOnes) {
    std::string deck =
        "*KEYWORD\n*TITLE\nplate\n*CONTROL_TERMINATION\n    0.0020         5\n*NODE\n"
        "       1             0.1             0.0            -2.5\n*SET_NODE_LIST\n         1\n"
        "         1         2\n*COMMENT\n*END\n";
    std::string crlf;
    for (char ch : deck) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    TempDir unix_dir, dos_dir;
    // Every flag is on except stndflag and accelflag, to take the deck through as many conversions
    // as possible.
    std::string s = settings("model.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0);
    unix_dir.write("input.dekcon", s);
    unix_dir.write("model.k", deck);
    std::string dos_settings;
    for (char ch : s) {
        if (ch == '\n') dos_settings += '\r';
        dos_settings += ch;
    }
    dos_dir.write("input.dekcon", dos_settings);
    dos_dir.write("model.k", crlf);
    Result a = run_dekcon(unix_dir.path());
    Result b = run_dekcon(dos_dir.path());
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    EXPECT_TEXT(a.out, b.out);
    // keywords.k is left out of this list because it copies lines as written and so keeps the
    // carriage returns.
    for (const char* name : {"model.card", "model.geom", "model.sets", "debug.dekcon"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(unix_dir.read(name), dos_dir.read(name));
    }
    // The title and termination cards are copied along with their keywords, while the node and set
    // cards are dropped, and each copied line still ends in a carriage return and newline.
    EXPECT_EQ(dos_dir.read("keywords.k"), "*KEYWORD\r\n*TITLE\r\nplate\r\n*CONTROL_TERMINATION\r\n    0.0020         5\r\n"
                                          "*NODE\r\n*SET_NODE_LIST\r\n*COMMENT\r\n*END\r\n");
}

}  // namespace
}  // namespace dekcon::test
