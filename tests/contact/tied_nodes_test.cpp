// Automatic contacts turned into tied-node lines: heading lines once per run,
// one data line per keyword with the ID card's heading, the slave set type
// mapping, and where the converter leaves the deck.
#include <string>

#include "contact/contact.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// The count is unsigned, so a caller that subtracts must not go below zero: comment() computes 80
// minus the heading length, and the longest heading used here, 79 characters, leaves one blank.
std::string sp(std::size_t n) { return std::string(n, ' '); }

// Expected in the output when the second argument of surfcon2tnodes is 0; the tests that pass 1
// expect a data line with nothing before it.
const std::string heading_lines =
    " Tied node definition:\n"
    "!    slvid    stype  mstrsid   effstr     pcut       sn      ss       n       m  radius\n";

// The data line's trailing comment: "   !---" and the heading in 80 columns.
std::string comment(const std::string& heading) { return "   !---" + heading + sp(80 - heading.size()) + "\n"; }

// The second argument counts the keywords converted so far and the result is that count plus one,
// so the 1 returned by the first call is passed to the second, which then leaves out the heading
// lines.
TEST(Surfcon2tnodes, TwoKeywordsShareTheHeadingLines) {
    // The first keyword has a blank card 3 and no comment lines. The second has "$" lines between
    // its cards, which must not be taken for cards, and a card 3 full of 1.0 values, none of which
    // shows up in the data line. Its heading starts right after the ten-column contact id, so "
    // nodes" keeps its blank.
    Fixture f("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n"
              "         1plate to block\n"
              "        11        12         0\n"
              "       0.3       0.5\n"
              "\n"
              "*CONTACT_AUTOMATIC_NODES_TO_SURFACE_ID\n"
              "$      cid   heading\n"
              "         2 nodes\n"
              "$     ssid      msid     sstyp\n"
              "        21        22         4\n"
              "$       fs        fd\n"
              "      0.25       2.0\n"
              "$ card 3\n"
              "       1.0       1.0       1.0       1.0       1.0       1.0       1.0       1.0\n"
              "*END\n");
    // scan() has to come before each conversion, as it brings the reader to the keyword whose
    // cards are read next. ASSERT ends the test here if no keyword is found.
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(surfcon2tnodes(f.r, 0), 1);
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(surfcon2tnodes(f.r, 1), 2);
    // " %9i %8i %8i %8.1f %8.1f %8.1f %7.1f %7.1f %7.1f %7.1f": slvid, stype,
    // mstrsid, effstr (fs), pcut, sn, ss, n, m, radius (fd).
    EXPECT_TEXT(heading_lines +
                    "        11        1       12      0.3      0.0      0.0     0.0     0.0     0.0     0.5" +
                    comment("plate to block") +
                    "        21        0       22      0.2      0.0      0.0     0.0     0.0     0.0     2.0" +
                    comment(" nodes"),
                f.inp());
    EXPECT_TEXT("", f.debug());
    EXPECT_TEXT("", f.console());
    // The fs of 0.25 was expected as 0.2 above because it is an exact binary tie, which "%8.1f"
    // rounds to the even digit.
    EXPECT_TEXT("*END\n", f.rest());
}

TEST(Surfcon2tnodes, SlaveSetTypeMapping) {
    struct Case {
        const char* sstyp;  // card 1, field 3
        const char* stype;  // the stype column, " %8i"
    };
    // Types 0 and 4 are translated, to 1 and 0; the others pass through, so 0 and 1 both end up as
    // 1.
    const Case cases[] = {
        {"         0", "        1"},  // segment set
        {"         4", "        0"},  // node set
        {"         2", "        2"},
        {"         1", "        1"},
        {"         5", "        5"},
        {"      4.99", "        0"},  // truncated to 4: a node set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sstyp);
        // Two ten-column ids come first, so each sstyp string must be ten characters wide to fill
        // field 3. The newlines after it end card 1 and supply blank cards 2 and 3.
        Fixture f(std::string("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n         1         2") + c.sstyp +
                  "\n\n\n*END\n");
        ASSERT_TRUE(f.scan());
        surfcon2tnodes(f.r, 1);
        // Passing 1 above kept the heading lines out, so offsets count from the data line: " %9i"
        // fills characters 0 to 9 and stype the nine after them.
        EXPECT_EQ(f.inp().substr(10, 9), c.stype);
    }
}

TEST(Surfcon2tnodes, Headings) {
    const std::string cards = "         1         2         0\n\n\n*END\n";
    // Shared by all cases, since they differ in the heading alone: ids 1 and 2, sstyp 0 written as
    // 1, and zeros from the blank cards 2 and 3.
    const std::string line = "         1        1        2      0.0      0.0      0.0     0.0     0.0     0.0     0.0";
    const std::string long_heading = "0123456789" "0123456789" "0123456789" "0123456789" "0123456789"
                                     "0123456789" "0123456789" "0123456789" "0123456789" "0123456789";
    struct Case {
        std::string name;
        std::string deck;
        std::string heading;
    };
    // The heading is whatever follows column 10 of the ID card, so a card that ends at or before
    // that column gives an empty one. Without an ID or TITLE suffix, the first line after the
    // keyword is already card 1.
    const Case cases[] = {
        {"ID card ends right after the contact id",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n         7\n" + cards, ""},
        {"ID card ends inside the contact id field",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n   7\n" + cards, ""},
        {"no ID card: empty heading", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n" + cards, ""},
        {"TITLE form carries the ID card too",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TITLE\n         7titled\n" + cards, "titled"},
        {"TITLE suffix followed by blanks",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TITLE \n         7titled\n" + cards, "titled"},
        {"ID suffix followed by blanks", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID  \n         7abc\n" + cards,
         "abc"},
        {"heading keeps its blanks", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n         7  a b  \n" + cards,
         "  a b  "},
        {"a heading of 79 characters is kept whole",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n         7" + long_heading.substr(0, 79) + "\n" + cards,
         long_heading.substr(0, 79)},
        {"a longer heading is cut to 79 characters",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n         7" + long_heading + "\n" + cards,
         long_heading.substr(0, 79)},
        {"line end CR LF is not part of the heading",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\r\n         7dos\r\n         1         2         0\r\n\r\n\r\n"
         "*END\r\n",
         "dos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        ASSERT_TRUE(f.scan());
        EXPECT_EQ(surfcon2tnodes(f.r, 1), 2);
        // comment() pads to 80 columns, so a carriage return left in the heading would stand where
        // a blank is expected and fail the comparison.
        EXPECT_TEXT(line + comment(c.heading), f.inp());
    }
}

TEST(Surfcon2tnodes, LeavesTheDeckAtTheFirstLineNotRead) {
    // The keyword with cards 1 to 3, the last one blank; what a case appends starts where the
    // optional card A may stand.
    const std::string head = "*CONTACT_AUTOMATIC_NODES_TO_SURFACE\n"
                             "         1         2         4\n"
                             "       0.3       0.5\n"
                             "\n";
    struct Case {
        std::string name;
        std::string deck;
        std::string rest;
    };
    // Card A is consumed when present, but cards B and C are not. A line starting with "*" is
    // never taken as a card, even where the ID card is due, so the next scan can still find that
    // keyword.
    const Case cases[] = {
        {"card A without cards B and C", head + "         0       1.0\n*END\n", "*END\n"},
        {"cards B and C stay for the keyword scanner", head + "         0       1.0\n         1\n         2\n*END\n",
         "         1\n         2\n*END\n"},
        {"comment lines before the next keyword", head + "$ no card A\n*END\n", "*END\n"},
        {"deck ends after card 3", head, ""},
        {"deck ends inside card 1", "*CONTACT_AUTOMATIC_NODES_TO_SURFACE\n         1", ""},
        {"ID keyword followed by the next keyword", "*CONTACT_AUTOMATIC_NODES_TO_SURFACE_ID\n*END\n", "*END\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        ASSERT_TRUE(f.scan());
        // The count goes from 3 to 4 even when the deck stops inside card 1 or the keyword has no
        // cards.
        EXPECT_EQ(surfcon2tnodes(f.r, 3), 4);
        EXPECT_TEXT(c.rest, f.rest());
    }
}

} // namespace
} // namespace dekcon::test
