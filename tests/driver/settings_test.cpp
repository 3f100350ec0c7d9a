// The settings file: key matching, value conversion, comments, the default
// file written when none exists, and the echo on standard output.
#include "driver/settings.hpp"

#include "driver/out.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// One settings text and the three switches it should produce. These three suffice because cardflag
// shows matching by the beginning of a key, icflag matching of the whole key, and defflag takes
// the varied numbers.
struct LineCase {
    const char* name;
    const char* text;
    int cardflag;
    int icflag;
    int defflag;
};

// Each case is a small file of its own. Where a value must be kept or replaced, the text first
// sets defflag to 3, so a kept 3 can be told from a converted 0: 0xg gives 0, while a lone minus
// sign leaves 3.
TEST(Settings, KeyLinesAsTheyAreMatched) {
    // Numbers follow the C prefixes, so 010 is 8 and 018 stops before the 8 and gives 1. The
    // lowest int is spelled as a subtraction because 2147483648 by itself doesn't fit an int.
    const LineCase cases[] = {
        {"mixed case key", "CardFlag:1\n", 1, 0, 0},
        {"blanks and a comment", " cardflag : 1 ! comment\n", 1, 0, 0},
        {"longer key begins with the name", "CARDFLAGS : 1\n", 1, 0, 0},
        {"icflag must be the whole key", "ICFLAGS : 1\n", 0, 0, 0},
        {"icflag", "ICFLAG : 1\n", 0, 1, 0},
        {"blanks inside the key are removed", "Ic Flag : 1\n", 0, 1, 0},
        {"a tab stays in the key", "\tcardflag : 1\n", 0, 0, 0},
        {"octal", " defflag : 010\n", 0, 0, 8},
        {"hexadecimal", " defflag : 0x1\n", 0, 0, 1},
        {"hexadecimal upper case", " defflag : 0XA\n", 0, 0, 10},
        {"0x without a hex digit is the octal 0", " defflag : 3\n defflag : 0xg\n", 0, 0, 0},
        {"0b is no prefix: the octal 0, then b stops", " defflag : 3\n defflag : 0b1\n", 0, 0, 0},
        {"octal stops at 8", " defflag : 018\n", 0, 0, 1},
        {"leading tab and plus sign", " defflag :\t+7\n", 0, 0, 7},
        {"sign without a digit keeps the value", " defflag : 3\n defflag : -\n", 0, 0, 3},
        {"lowest int", " defflag : -2147483648\n", 0, 0, -2147483647 - 1},
        {"no digit keeps the value", " defflag : 3\n defflag : yes\n", 0, 0, 3},
        {"a later line wins", " defflag : 3\n defflag : 1\n", 0, 0, 1},
        {"colon after the comment mark", " cardflag ! : 1\n", 0, 0, 0},
        {"no colon", " cardflag 1\n", 0, 0, 0},
        {"carriage return line ends", " cardflag : 1\r\n icflag : 1\r\n", 1, 1, 0},
        {"negative value", " defflag : -2\n", 0, 0, -2},
        {"beyond an int keeps the value", " defflag : 99999999999\n", 0, 0, 0},
        {"empty file", "", 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing starts from zeros for every text, so a switch the text doesn't set is expected
        // to be 0 and nothing carries over from the case before.
        Settings s = parse_settings(c.text);
        EXPECT_EQ(s.cardflag, c.cardflag);
        EXPECT_EQ(s.icflag, c.icflag);
        EXPECT_EQ(s.defflag, c.defflag);
    }
}

// Blanks go even from the middle of the name, but a tab is kept. Only the first colon separates
// key from value, so a:b.k survives, while the comment and the carriage return are dropped. A
// value of blanks alone gives an empty name.
TEST(Settings, SourceFileLosesItsBlanksOnly) {
    EXPECT_EQ(parse_settings(" sourcefile : my deck.k\n").sourcefile, "mydeck.k");
    EXPECT_EQ(parse_settings(" sourcefile : a:b.k ! note\n").sourcefile, "a:b.k");
    EXPECT_EQ(parse_settings(" sourcefile :\tx.k\n").sourcefile, "\tx.k");
    EXPECT_EQ(parse_settings(" sourcefile : x.k\r\n").sourcefile, "x.k");
    EXPECT_EQ(parse_settings(" sourcefile :   \n").sourcefile, "");
}

// Switches missing from a file are 0, not the values of default_settings(), where cardflag for one
// is 1. A short settings file therefore turns sections off rather than falling back to the
// defaults.
TEST(Settings, OnlySourceFileLeavesEverySwitchOff) {
    Settings s = parse_settings(" sourcefile : model.k\n");
    EXPECT_EQ(s.sourcefile, "model.k");
    for (int v : {s.cardflag, s.setflag, s.geomflag, s.defflag, s.stndflag, s.contflag, s.icflag, s.lcflag,
                  s.tranflag, s.amrflag, s.sphflag, s.plotflag, s.accelflag})
        EXPECT_EQ(v, 0);
}

// The first half fixes the bytes that writeinputs produces, the second sends the same file through
// readinputs. Changing a default, a remark or the spacing means changing the expected text here
// too.
TEST(Settings, DefaultFileIsWrittenExactlyAndReadsBack) {
    TempDir dir;
    writeinputs(dir.file("input.dekcon"));
    const std::string dash = "!-------------------------------------------------------------------------------\n";
    // Separates each value from its remark. The exclamation mark starts the comment, so digits in
    // remarks such as 1=print can't reach the value when the file is read back.
    const std::string c = "         !--- ";
    std::string expected = dash + "! input.dekcon\n" + dash + "\n" +
                           " sourcefile   :  tessarin.k\n\n"
                           " cardflag     :  1" + c + ".card file switch 0=don't print, 1=print\n\n"
                           " setflag      :  1" + c + ".set file switch 0=don't print, 1=print\n\n"
                           " geomflag     :  1" + c + ".geom file switch 0=don't print, 1=print\n\n"
                           " defflag      :  0" + c +
                           "input deck defaults switch 0=concise output, 1=comprehensive output\n\n"
                           " stndflag     :  0" + c +
                           "0=don't use standards file; 1=use krns standards file; 2=use zul standards file\n\n"
                           " contflag     :  1" + c +
                           "contact section switch 0=don't print, 1=print, 2=print using auto contact to tied "
                           "node conversion funtionality\n\n"
                           " icflag       :  1" + c + "initial conditions section 0=don't print, 1=print\n\n"
                           " lcflag       :  0" + c + "load curve section 0=don't print, 1=print\n\n"
                           " tranflag     :  0" + c + "transformation section 0=don't print, 1=print\n\n"
                           " amrflag      :  0" + c + "amr section 0=don't print, 1=print\n\n"
                           " sphflag      :  1" + c + "sph section 0=don't print, 1=print\n\n"
                           " plotflag     :  1" + c + "plot section 0=don't print, 1=print\n\n"
                           " accelflag    :  0" + c +
                           "0=don't use accelerometer functionality, 1=convert locally defined coordinate systems "
                           "to accelerometer keywords\n\n";
    EXPECT_TEXT(expected, dir.read("input.dekcon"));

    // Reading needs the file just written, so this has to follow writeinputs while the temporary
    // directory still exists.
    Settings back = readinputs(dir.file("input.dekcon"));
    Settings d = default_settings();
    EXPECT_EQ(back.sourcefile, d.sourcefile);
    // The switches are compared with plain numbers, the same ones as in the text above, so a wrong
    // default can't hide by being wrong in default_settings() as well.
    EXPECT_EQ(back.cardflag, 1);
    EXPECT_EQ(back.setflag, 1);
    EXPECT_EQ(back.geomflag, 1);
    EXPECT_EQ(back.defflag, 0);
    EXPECT_EQ(back.stndflag, 0);
    EXPECT_EQ(back.contflag, 1);
    EXPECT_EQ(back.icflag, 1);
    EXPECT_EQ(back.lcflag, 0);
    EXPECT_EQ(back.tranflag, 0);
    EXPECT_EQ(back.amrflag, 0);
    EXPECT_EQ(back.sphflag, 1);
    EXPECT_EQ(back.plotflag, 1);
    EXPECT_EQ(back.accelflag, 0);
}

// The opening sentence depends on defflag: 0 and 1 each have their own, and for 2 it is left out,
// so the output begins with the blank line before the header.
TEST(Settings, EchoNamesTheDeckFormAndTheValues) {
    struct Case {
        int defflag;
        const char* first;
    } cases[] = {{0, "Printing concise input deck\n"}, {1, "Printing comprehensive input deck\n"}, {2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defflag);
        Settings s = default_settings();
        // Thirteen characters, longer than the ten-column field, to show that the name is written
        // whole and pushes the values three columns to the right of their headings.
        s.sourcefile = "a-long-name.k";
        s.defflag = c.defflag;
        Out con;
        // The echo goes to memory instead of standard output, so that text() can return it for the
        // comparison.
        con.open_memory();
        echo_settings(s, con);
        // Only the defflag column varies between the cases; the other numbers are the defaults in
        // header order, each right-aligned in ten columns.
        std::string expected = std::string(c.first) +
                               "\nsourcefile  cardflag   setflag  geomflag   defflag  stndflag  contflag    icflag"
                               "    lcflag  tranflag   amrflag   sphflag  plotflag accelflag\n"
                               "a-long-name.k         1         1         1         " +
                               std::to_string(c.defflag) +
                               "         0         1         1         0         0         0         1         1"
                               "         0\n\n";
        EXPECT_TEXT(expected, con.text());
    }
}

}  // namespace
}  // namespace dekcon::test
