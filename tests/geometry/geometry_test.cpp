// The geometry file: node, shell, solid and SPH particle blocks, their headers
// across blocks, the data line layouts, the four passes and the log entries.
#include "geometry/geometry.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// geometry_section writes this before its first pass, so it appears even for a deck without
// geometry. Tests that call one converter directly expect their output to start at the kind's
// header instead.
const std::string banner =
    "!------------------------------------------------\n"
    "! Geometry Definitions\n"
    "!------------------------------------------------\n";
// Written at the start of a node block while the node count is still 0, which makes the count the
// only memory of whether the header is already out. A fresh Fixture therefore gets it with its
// first block.
const std::string node_header =
    "\n"
    "Node Definition:\n"
    "!--- nid                    x                    y                    z    tc    rc\n";
// Shared by eshell and eshellt. It has two column lines because each element is written as two
// lines, the ids and then the thicknesses with beta.
const std::string shell_header =
    "\n"
    " Shell Element Definition:\n"
    "!--- eid      pid         n1         n2         n3         n4\n"
    "!------------- t1         t2         t3         t4       beta\n";
const std::string solid_header =
    "\n"
    " Solid Element Definition:\n"
    "!--- eid      pid       n1       n2       n3       n4       n5       n6       n7       n8\n";
const std::string sph_header =
    "\n"
    " SPH Element Definition:\n"
    "!--- nid      pid             mass\n";
// The second line of a shell that has no thicknesses: a blank six-column text, a space, then five
// %10.3e zeros, which adds up to eight blanks before the first digit. Plain shells get it, and so
// does a thickness shell whose second card is missing.
const std::string zero_thickness = "        0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n";

TEST(Node, WritesFloatDigitsOfTheCoordinates) {
    Fixture f("*NODE\n"
              "       1             0.1             0.0            -2.5       0       0\n"
              "       2             1.0             2.0             3.0       7       3\n"
              "*END\n");
    // The scan has to come first: it finds the keyword line and leaves the stream at the data
    // lines, where the converter starts reading.
    ASSERT_TRUE(f.scan());
    node(f.r);
    EXPECT_TEXT(node_header +
                    "       1  1.0000000149012e-01  0.0000000000000e+00 -2.5000000000000e+00     0     0\n"
                    "       2  1.0000000000000e+00  2.0000000000000e+00  3.0000000000000e+00     7     3\n",
                f.geom());
    EXPECT_TEXT("\n"
                "*NODE . . . recognized keyword\n"
                "no unused variables\n",
                f.debug());
    EXPECT_EQ(f.r.nnode, 2);
    // The converter stops in front of the next keyword line and leaves it unread, so the following
    // scan can still find it.
    EXPECT_EQ(f.rest(), "*END\n");
}

// Fields are cut at fixed columns, 8 for the id, three times 16 for the coordinates, then 8 each
// for tc and rc. A value may stand anywhere inside its field, and a line that ends early leaves
// the remaining fields at 0.
TEST(Node, OddDataLines) {
    struct Case {
        const char* name;
        const char* data;  // data lines of one *NODE block
        const char* line;  // the node line written
    };
    // Some of these traced: 1.9 in the ID field is truncated to 1. In the line for node 5 the z
    // field holds 14 of its 16 columns and still reads 3. The ID 1.0e10 needs 11 digits, so it
    // widens the eight-column output field instead of being cut. The junk stands after column 72,
    // where rc ends, and has no effect.
    const Case cases[] = {
        {"real number in the ID field", "     1.9             1.0             0.0             0.0\n",
         "       1  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"},
        {"blank line is a node 0 at the origin", "\n",
         "       0  0.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"},
        {"line ending inside z: z reads what stands before the line end",
         "       5             1.0             2.0             3\n",
         "       5  1.0000000000000e+00  2.0000000000000e+00  3.0000000000000e+00     0     0\n"},
        {"left-justified coordinate reads its value", "       6 1.0                         2.0             3.0\n",
         "       6  1.0000000000000e+00  2.0000000000000e+00  3.0000000000000e+00     0     0\n"},
        {"left-justified and centred ids and coordinates, the last field cut short",
         "9             4.0       5.0                   6.0          3       2\n",
         "       9  4.0000000000000e+00  5.0000000000000e+00  6.0000000000000e+00     3     2\n"},
        {"ID beyond 32 bits", "  1.0e10             1.0             1.0             1.0\n",
         "10000000000  1.0000000000000e+00  1.0000000000000e+00  1.0000000000000e+00     0     0\n"},
        {"columns after rc are not read", "       7             1.0             1.0             1.0       1       2  junk\n",
         "       7  1.0000000000000e+00  1.0000000000000e+00  1.0000000000000e+00     1     2\n"},
        {"crlf line end", "       8             1.0             1.0             1.0       1       2\r\n",
         "       8  1.0000000000000e+00  1.0000000000000e+00  1.0000000000000e+00     1     2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Fixture for each case starts the node count at 0 again, which is why the header is
        // expected in front of every single line.
        Fixture f(std::string("*NODE\n") + c.data + "*END\n");
        ASSERT_TRUE(f.scan());
        node(f.r);
        EXPECT_TEXT(node_header + c.line, f.geom());
        EXPECT_EQ(f.rest(), "*END\n");
    }
}

TEST(Node, ExtremeCoordinatesKeepTheirFloatDigits) {
    // The id fills all eight columns and touches the x field, so only the column position
    // separates them. There is no closing keyword either: the block has to end with the deck.
    Fixture f("*NODE\n"
              "99999999          1.0e10         -1.0e-5             0.3\n");
    ASSERT_TRUE(f.scan());
    node(f.r);
    // 1.0e10 survives exactly because it is 9765625 times 1024 and 9765625 fits in a float's
    // 24-bit mantissa. The other two are rounded to the nearest float, which shows from the eighth
    // digit on.
    EXPECT_TEXT(node_header +
                    "99999999  1.0000000000000e+10 -9.9999997473788e-06  3.0000001192093e-01     0     0\n",
                f.geom());
}

// The geometry file has room for n1 to n4 only; n5 to n8 are read and go to the debug entry
// instead. The comment line between the elements must not count as an element.
TEST(Shell, FourNodesWrittenTheRestLogged) {
    Fixture f("*ELEMENT_SHELL\n"
              "       1       2      11      12      13      14\n"
              "$ comment inside the block\n"
              "       2       2      21      22      23      24      25      26      27      28\n"
              "*END\n");
    ASSERT_TRUE(f.scan());
    eshell(f.r);
    EXPECT_TEXT(shell_header +
                    "       1        2         11         12         13         14\n" + zero_thickness +
                    "       2        2         21         22         23         24\n" + zero_thickness,
                f.geom());
    // One entry stands for the whole block and shows the values of its last element: the first
    // line leaves n5 to n8 blank, the second sets 25 to 28, and those are logged.
    EXPECT_TEXT("\n"
                "*ELEMENT_SHELL . . . recognized keyword\n"
                "unused variables:\n"
                "        n5:        25 . . . Not all values printed\n"
                "        n6:        26 . . . Not all values printed\n"
                "        n7:        27 . . . Not all values printed\n"
                "        n8:        28 . . . Not all values printed\n",
                f.debug());
    EXPECT_EQ(f.r.nshell, 2);
}

// Each element takes two cards, and a comment line between them is skipped and not taken for the
// thickness card. The second thickness card stops after t1, so t2 to t4 and beta read 0.
TEST(Shell, ThicknessCardFollowsAfterComments) {
    Fixture f("*ELEMENT_SHELL_THICKNESS\n"
              "       1       2      11      12      13      14      15      16      17      18\n"
              "$ between the two cards\n"
              "             1.5             1.5            1.25             1.5            30.0\n"
              "       2       2      21      22      23      24\n"
              "             0.1\n"
              "*END\n");
    ASSERT_TRUE(f.scan());
    eshellt(f.r);
    EXPECT_TEXT(shell_header +
                    "       1        2         11         12         13         14\n"
                    "        1.500e+00  1.500e+00  1.250e+00  1.500e+00  3.000e+01\n"
                    "       2        2         21         22         23         24\n"
                    "        1.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n",
                f.geom());
    // The first element has 15 to 18 in n5 to n8, but the second leaves them blank, and the entry
    // keeps the last element's values, so zeros are logged here.
    EXPECT_TEXT("\n"
                "*ELEMENT_SHELL_THICKNESS . . . recognized keyword\n"
                "unused variables:\n"
                "        n5:         0 . . . Not all values printed\n"
                "        n6:         0 . . . Not all values printed\n"
                "        n7:         0 . . . Not all values printed\n"
                "        n8:         0 . . . Not all values printed\n",
                f.debug());
    EXPECT_EQ(f.rest(), "*END\n");
}

// When a keyword line stands where the thickness card should be, it is not consumed as data. The
// element is still written and counted, with zero thicknesses, and the keyword stays unread for
// the next scan.
TEST(Shell, ThicknessCardMissingAtTheNextKeyword) {
    Fixture f("*ELEMENT_SHELL_THICKNESS\n"
              "       1       2      11      12      13      14\n"
              "*END\n");
    ASSERT_TRUE(f.scan());
    eshellt(f.r);
    EXPECT_TEXT(shell_header + "       1        2         11         12         13         14\n" + zero_thickness,
                f.geom());
    EXPECT_EQ(f.r.nshell, 1);
    EXPECT_EQ(f.rest(), "*END\n");
}

// Both lines hold nodes after the PID field, so each is a complete element on one card. The second
// stops after n4, and n5 to n8 are written as 0.
TEST(Solid, TenColumnsOfEight) {
    Fixture f("*ELEMENT_SOLID\n"
              "     101       3       1       2       3       4       5       6       7       8\n"
              "     102       3       1       2       3       4\n");
    ASSERT_TRUE(f.scan());
    esolid(f.r);
    EXPECT_TEXT(solid_header +
                    "     101        3        1        2        3        4        5        6        7        8\n"
                    "     102        3        1        2        3        4        0        0        0        0\n",
                f.geom());
    EXPECT_TEXT("\n"
                "*ELEMENT_SOLID . . . recognized keyword\n"
                "no unused variables\n",
                f.debug());
    EXPECT_EQ(f.r.nsolid, 2);
}

// A solid is two cards when its first line holds nothing after the PID field:
// a comma card reads as its twin in fixed columns, values taken apart as the
// card field reader takes them (a comma inside an expression belongs to it).
TEST(Solid, CommaCardsTellOneCardFromTwoAsTheirFixedTwins) {
    // The blanks before the first value are trimmed in a comma card. As this line contains commas,
    // it is read by values and not by columns, also when it follows a fixed id card.
    const std::string nodes = "     1,2,3,4,5,6,7,8\n";
    // Expected from every case that reads as two cards: EID 7 and PID 1 from the first, nodes 1 to
    // 8 from the second.
    const std::string two = "       7        1        1        2        3        4        5        6        7        8\n";
    const struct {
        const char* name;
        // The comma lines and the fixed lines share one expected text, so a case fails if either
        // form is split into cards differently.
        std::string comma, fixed, want;
    } cases[] = {
        {"EID and PID", "7,1\n" + nodes, "       7       1\n" + nodes, two},
        {"blank values after PID", "7,1,,\t,\n" + nodes, "       7       1                \n" + nodes, two},
        {"a node after blank values", "6,,7\n", "       6               7\n",
         "       6        0        7        0        0        0        0        0        0        0\n"},
        {"only a node", ",,5\n", "                       5\n",
         "       0        0        5        0        0        0        0        0        0        0\n"},
        {"an expression with a comma", "<max(7, 1)>,1\n" + nodes, "       7       1\n" + nodes, two},
    };
    for (const auto& c : cases) {
        // The loop goes over pointers to the two members, so the trace below can tell by address
        // which form is running.
        for (const std::string* lines : {&c.comma, &c.fixed}) {
            SCOPED_TRACE(std::string(c.name) + (lines == &c.comma ? ", comma card" : ", fixed columns"));
            Fixture f("*ELEMENT_SOLID\n" + *lines + "*END\n");
            ASSERT_TRUE(f.scan());
            esolid(f.r);
            EXPECT_TEXT(solid_header + c.want, f.geom());
            // Two cards still count as one element. Had the id card been taken for a whole solid,
            // the node line would have become a second one.
            EXPECT_EQ(f.r.nsolid, 1);
            EXPECT_EQ(f.rest(), "*END\n");
        }
    }
}

TEST(Sph, ParticleLines) {
    Fixture f("*ELEMENT_SPH\n"
              "       1       2            0.25\n"
              "       2       2         1.0e-03\n");
    ASSERT_TRUE(f.scan());
    esph(f.r);
    // The mass is held as a float too: 0.25 is exact, while 1.0e-03 shows its rounding in the last
    // of the eight decimals.
    EXPECT_TEXT(sph_header +
                    "       1        2   2.50000000e-01\n"
                    "       2        2   1.00000005e-03\n",
                f.geom());
    EXPECT_EQ(f.r.nsph, 2);
}

// The whole section: four passes, all nodes first, then shells, solids and
// particles, each header once per kind.
struct SectionCase {
    const char* name;
    const char* deck;
    // A std::string and not a literal, because the expected text is joined from the header
    // constants above.
    std::string geom;
    // The counts expected after the section; a kind with a count of 0 and no block in the deck has
    // no header in the text either.
    int nnode, nshell, nsolid, nsph;
};

TEST(GeometrySection, CountsAndHeadersAcrossBlocks) {
    // The header rule decides the first two cases. A second node block finds the count at 1 and
    // adds no header, but after an empty block the count is still 0, so the header is written
    // again. Inside the shell pass, elements keep the deck's order: shell 3 with thickness comes
    // before the plain shell 4. The two newlines at the end close the section in every case.
    const SectionCase cases[] = {
        {"two node blocks share one header",
         "*KEYWORD\n"
         "*NODE\n"
         "       1             1.0             0.0             0.0\n"
         "*PART\n"
         "title\n"
         "         1\n"
         "*NODE\n"
         "       2             2.0             0.0             0.0\n"
         "*END\n",
         banner + node_header +
             "       1  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "       2  2.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "\n\n",
         2, 0, 0, 0},
        {"an empty first block and the next both write the header",
         "*NODE\n"
         "*NODE\n"
         "       2             2.0             0.0             0.0\n"
         "*END\n",
         banner + node_header + node_header +
             "       2  2.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "\n\n",
         1, 0, 0, 0},
        {"kinds come out in pass order, shells of both kinds under one header",
         "*ELEMENT_SPH\n"
         "       9       1             1.0\n"
         "*ELEMENT_SOLID\n"
         "       5       1       1       2       3       4       5       6       7       8\n"
         "*ELEMENT_SHELL_THICKNESS\n"
         "       3       1       1       2       3       4\n"
         "             2.0\n"
         "*ELEMENT_SHELL\n"
         "       4       1       1       2       3       4\n"
         "*NODE\n"
         "       1             1.0             0.0             0.0\n"
         "*END\n",
         banner + node_header +
             "       1  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n" +
             shell_header +
             "       3        1          1          2          3          4\n"
             "        2.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
             "       4        1          1          2          3          4\n" +
             zero_thickness + solid_header +
             "       5        1        1        2        3        4        5        6        7        8\n" +
             sph_header + "       9        1   1.00000000e+00\n" + "\n\n",
         1, 2, 1, 1},
        {"block ending at the end of the deck without *END",
         "*NODE\n"
         "       1             1.0             0.0             0.0\n"
         "$ a comment and no closing keyword\n"
         "       2             2.0             0.0             0.0",
         banner + node_header +
             "       1  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "       2  2.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "\n\n",
         2, 0, 0, 0},
        {"blocks after *END are not read",
         "*NODE\n"
         "       1             1.0             0.0             0.0\n"
         "*END\n"
         "*NODE\n"
         "       2             2.0             0.0             0.0\n"
         "*ELEMENT_SPH\n"
         "       9       1             1.0\n",
         banner + node_header +
             "       1  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "\n\n",
         1, 0, 0, 0},
        {"lower-case keyword lines are read too",
         "*node\n"
         "       1             1.0             0.0             0.0\n",
         banner + node_header +
             "       1  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
             "\n\n",
         1, 0, 0, 0},
        {"no geometry at all", "*KEYWORD\n*END\n", banner + "\n\n", 0, 0, 0, 0},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        // No scan beforehand: the section looks for its keyword lines itself, once per pass, from
        // the start of the deck.
        geometry_section(f.r);
        EXPECT_TEXT(c.geom, f.geom());
        EXPECT_EQ(f.r.nnode, c.nnode);
        EXPECT_EQ(f.r.nshell, c.nshell);
        EXPECT_EQ(f.r.nsolid, c.nsolid);
        EXPECT_EQ(f.r.nsph, c.nsph);
    }
}

// The same two data lines go under each keyword, so the element counts reveal which converter read
// them, or that the block was skipped.
TEST(GeometrySection, KeywordVariantsGoWhereTheirPrefixSays) {
    struct Case {
        const char* keyword;
        const char* entry;  // first line of its debug entry
        // A count of 1 shell means the lines were taken as an id card with its thickness card; a
        // plain shell block would count 2. For *ELEMENT_SOLID_H8TOH20 the first line is a whole
        // solid. The second has its 1.0 in columns 9 to 16, the PID field, with nothing after it,
        // so it opens a two-card solid whose node card is missing at *END, which makes 2.
        int nshell, nsolid; // a plain shell or solid block reads both lines as elements
    };
    const Case cases[] = {
        {"*ELEMENT_SHELL_BETA", "*ELEMENT_SHELL_BETA . . . recognized keyword", 1, 0},
        {"*ELEMENT_SHELL_BETA_OFFSET", "*ELEMENT_SHELL_BETA_OFFSET . . . recognized keyword", 1, 0},
        {"*ELEMENT_SHELL_OFFSET", "*ELEMENT_SHELL_OFFSET . . . skipped", 0, 0},
        {"*ELEMENT_SHELL_DOF", "*ELEMENT_SHELL_DOF . . . skipped", 0, 0},
        {"*ELEMENT_SHELL_MCID", "*ELEMENT_SHELL_MCID . . . skipped", 0, 0},
        {"*ELEMENT_SHELL_THICKNESS_OFFSET", "*ELEMENT_SHELL_THICKNESS_OFFSET . . . recognized keyword", 1, 0},
        {"*ELEMENT_SHELL_COMPOSITE", "*ELEMENT_SHELL_COMPOSITE . . . skipped", 0, 0},
        {"*ELEMENT_SOLID_ORTHO", "*ELEMENT_SOLID_ORTHO . . . skipped", 0, 0},
        {"*ELEMENT_SOLID_DOF", "*ELEMENT_SOLID_DOF . . . skipped", 0, 0},
        {"*ELEMENT_SOLID_TET4TOTET10", "*ELEMENT_SOLID_TET4TOTET10 . . . skipped", 0, 0},
        {"*ELEMENT_SOLID_H8TOH20", "*ELEMENT_SOLID_H8TOH20 . . . recognized keyword", 0, 2},
        {"*NODE_RIGID_SURFACE", "*NODE_RIGID_SURFACE . . . skipped", 0, 0},
        {"*NODE_SCALAR_VALUE", "*NODE_SCALAR_VALUE . . . skipped", 0, 0},
        {"*NODE_TRANSFORM", "*NODE_TRANSFORM . . . skipped", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        Fixture f(std::string(c.keyword) +
                  "\n"
                  "       1       1       1       2       3       4       5       6       7       8\n"
                  "             1.0\n"
                  "*END\n");
        geometry_section(f.r);
        // Both newlines are part of the comparison: the last one makes sure the entry's first line
        // ends there. What follows, such as the list of unused variables, differs between the
        // converters and is left out.
        std::string entry = std::string("\n") + c.entry + "\n";
        EXPECT_EQ(f.debug().substr(0, entry.size()), entry);
        EXPECT_EQ(f.r.nshell, c.nshell);
        EXPECT_EQ(f.r.nsolid, c.nsolid);
        // The skipped *NODE_ variants must not have their lines read as nodes, although their
        // keywords begin like *NODE.
        EXPECT_EQ(f.r.nnode, 0);
    }
}

}  // namespace
}  // namespace dekcon::test
