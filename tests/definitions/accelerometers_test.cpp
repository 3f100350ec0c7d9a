// The accelerometer file: node-defined coordinate systems become accelerometer
// and node history definitions; names from the title card or the system id.
#include "definitions/accelerometers.hpp"
#include "definitions/definitions.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Left-aligns a text in n columns. The comparison guards the subtraction, which is unsigned and
// would wrap to a huge count for a text longer than n; such a text comes back unpadded.
std::string left(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

// Heads the accelerometer file once. accel_section writes it and coordnodes2accel does not, so the
// expected texts of the first test go without it.
const char* const banner =
    "!------------------------------------------------\n"
    "! Accelerometer Definition\n"
    "!------------------------------------------------\n"
    "\n";

// What follows the keyword in the debug file. The tests put a line break and the keyword in front
// of it, once for each accelerometer written.
const char* const entry_tail =
    " . . . recognized keyword using accelerometer functionality\n"
    "printed definitions\n"
    "Accelerometer history:\n"
    "Node history:\n";

// The name column is as wide as the name itself, with "ac_id" right-aligned in it: "front sensor"
// gives 12 columns, "accel12" 7. A name under five characters does not shrink the heading, so for
// "ab" the numbers stand three columns left of their headings. The nid value repeats n1, and the
// node history line ends with the name padded to 80 columns.
TEST(Coordnodes2accel, NamesAndColumns) {
    struct Case {
        const char* name;
        const char* deck;
        std::string accel;
        // Accelerometers expected, which is also the number of debug entries: 1 for a titled
        // keyword even with two cards, otherwise one for each card.
        int entries;
    };
    // In the second deck system 2 is left out of the output altogether, since the title can name
    // only one accelerometer.
    const Case cases[] = {
        {"a 12-character title widens the first column",
         "*DEFINE_COORDINATE_NODES_TITLE\n"
         "front sensor\n"
         "        12       101       102       103         0         X\n",
         "\n Accelerometer history        :\n"
         "!       ac_id        nid         n1         n2         n3\n"
         " front sensor        101        101        102        103\n"
         "\n"
         " Node history                 :        101       102       103     !  " + left("front sensor", 80) + "\n"
         "\n",
         1},
        {"a short title leaves ac_id wider than the name; one accelerometer per titled keyword",
         "*DEFINE_COORDINATE_NODES_TITLE\n"
         "ab\n"
         "$ comment\n"
         "         1         7         8         9\n"
         "         2        17        18        19\n",
         "\n Accelerometer history        :\n"
         "!ac_id        nid         n1         n2         n3\n"
         " ab          7          7          8          9\n"
         "\n"
         " Node history                 :          7         8         9     !  " + left("ab", 80) + "\n"
         "\n",
         1},
        {"without a title every card is an accelerometer named after its system",
         "*DEFINE_COORDINATE_NODES\n"
         "        12       101       102       103\n"
         "$ comment\n"
         "         3       201       202       203\n",
         "\n Accelerometer history        :\n"
         "!  ac_id        nid         n1         n2         n3\n"
         " accel12        101        101        102        103\n"
         "\n"
         " Node history                 :        101       102       103     !  " + left("accel12", 80) + "\n"
         "\n"
         "\n Accelerometer history        :\n"
         "! ac_id        nid         n1         n2         n3\n"
         " accel3        201        201        202        203\n"
         "\n"
         " Node history                 :        201       202       203     !  " + left("accel3", 80) + "\n"
         "\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* end : {"*END\n", ""}) {  // also the end of the deck inside the block
            Fixture f(std::string(c.deck) + end);
            // The converter starts from the keyword line the reader stands on, so the scan has to
            // find it first.
            ASSERT_TRUE(f.scan());
            // Kept as a copy, because the buffer follows the reader and the expected log needs the
            // keyword after the call.
            std::string keyword = f.r.cbuffer;
            coordnodes2accel(f.r);
            EXPECT_TEXT(c.accel, f.accel());
            std::string log;
            for (int k = 0; k < c.entries; ++k) log += "\n" + keyword + entry_tail;
            EXPECT_TEXT(log, f.debug());
            // With *END behind the block the scan must still find it, so the converter may not
            // swallow the keyword line that stops it. Without *END the deck is used up and the
            // scan fails.
            EXPECT_EQ(f.scan(), *end != 0);
        }
    }
}

TEST(AccelSection, BannerAndEveryCoordinateNodesKeyword) {
    // Covers three choices of the section: another coordinate keyword is passed over, a lower-case
    // keyword counts like an upper-case one, and *END stops the pass, so system 3 never appears.
    Fixture f("*KEYWORD\n"
              "*DEFINE_COORDINATE_SYSTEM\n"
              "         5\n"
              "*DEFINE_COORDINATE_NODES_TITLE\n"
              "one\n"
              "         1        11        12        13\n"
              "*define_coordinate_nodes_title\n"
              "two\n"
              "         2        21        22        23\n"
              "*END\n"
              "*DEFINE_COORDINATE_NODES\n"
              "         3        31        32        33\n");
    accel_section(f.r);
    // The banner stands once, ahead of both definitions, and each title names its own block.
    EXPECT_TEXT(std::string(banner) +
                    "\n Accelerometer history        :\n"
                    "!ac_id        nid         n1         n2         n3\n"
                    " one         11         11         12         13\n"
                    "\n"
                    " Node history                 :         11        12        13     !  " + left("one", 80) + "\n"
                    "\n"
                    "\n Accelerometer history        :\n"
                    "!ac_id        nid         n1         n2         n3\n"
                    " two         21         21         22         23\n"
                    "\n"
                    " Node history                 :         21        22        23     !  " + left("two", 80) + "\n"
                    "\n",
                f.accel());
    // Both entries show the keyword in upper case, although the second one is lower case in the
    // deck. The keywords passed over leave no entry here.
    EXPECT_TEXT(std::string("\n*DEFINE_COORDINATE_NODES_TITLE") + entry_tail + "\n*DEFINE_COORDINATE_NODES_TITLE" +
                    entry_tail,
                f.debug());
}

TEST(AccelSection, FileWrittenByAccelflagAlone) {
    TempDir dir;
    dir.write("model.k",
              "*KEYWORD\n"
              "*DEFINE_COORDINATE_NODES_TITLE\n"
              "gauge\n"
              "         1       101       102       103\n"
              "*END\n");
    // The two runs of this test differ only in the last setting, 1 here and 0 below, so that value
    // alone decides about the file.
    dir.write("input.dekcon", settings("model.k", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1));
    Result res = run_dekcon(dir.path());
    // Stops the test on a failed run, whose output would tell nothing, and shows what the program
    // reported.
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_TEXT(std::string(banner) +
                    "\n Accelerometer history        :\n"
                    "!ac_id        nid         n1         n2         n3\n"
                    " gauge        101        101        102        103\n"
                    "\n"
                    " Node history                 :        101       102       103     !  " + left("gauge", 80) + "\n"
                    "\n",
                dir.read("accel_def.zeph"));

    // A directory of its own, so the file written by the first run cannot be mistaken for output
    // of the second.
    TempDir off;
    off.write("model.k", dir.read("model.k"));
    off.write("input.dekcon", settings("model.k", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0));
    res = run_dekcon(off.path());
    // The run has to succeed first; otherwise the missing file could come from a failure and not
    // from the setting.
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_FALSE(off.exists("accel_def.zeph"));
}

}  // namespace
}  // namespace dekcon::test
