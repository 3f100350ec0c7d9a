// The keyword scanner, keyword matching and the filtered keyword file.
#include "deck/keywords.hpp"

#include "deck/fields.hpp"
#include "deck/pass.hpp"
#include "driver/out.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Runs the writer from memory to memory and returns its whole output, so a case compares all that
// was written, line ends included.
std::string filtered(const std::string& deck) {
    Stream in;
    in.open_memory(deck);
    Out o;
    o.open_memory();
    keyword_writer(in, o);
    return o.text();
}

TEST(KeywordWriter, DropsDataLinesOfNodeElementAndSetBlocks) {
    const struct {
        const char* name;
        const char* deck;
        // The keyword line of a skipped block stays, except for *SET_SOLID, which goes together
        // with its data. Longer names of a family count too, but *NODAL_RIGID_BODY and
        // *ELEMENT_BEAM keep their data. The keyword that ends one skip may open the next, as
        // *ELEMENT_SPH does after *ELEMENT_SOLID.
        const char* kept;
    } cases[] = {
        {"node block", "*KEYWORD\n*NODE\n1 0 0 0\n2 0 0 0\n3 0 0 0\n*PART\nplate\n 1 1 1\n*END\n",
         "*KEYWORD\n*NODE\n*PART\nplate\n 1 1 1\n*END\n"},
        {"set solid leaves no trace", "*SET_SOLID\n         1\n         2\n*END\n", "*END\n"},
        {"shell thickness kept once", "*ELEMENT_SHELL_THICKNESS\n1 1 1 2 3 4\n 1.0 1.0\n*END\n",
         "*ELEMENT_SHELL_THICKNESS\n*END\n"},
        {"block directly followed by a keyword", "*ELEMENT_SOLID\n*ELEMENT_SPH\n1 1 1.0\n*END\n",
         "*ELEMENT_SOLID\n*ELEMENT_SPH\n*END\n"},
        {"comments inside a block go with it", "*SET_NODE_LIST\n$ ids\n 1\n$ more\n 2\n*END\n",
         "*SET_NODE_LIST\n*END\n"},
        {"longer names of the families", "*NODE_RIGID_SURFACE\n1\n*SET_SEGMENT_GENERAL\n1\n*END\n",
         "*NODE_RIGID_SURFACE\n*SET_SEGMENT_GENERAL\n*END\n"},
        {"other keywords copied whole", "*NODAL_RIGID_BODY\n 1 2\n*ELEMENT_BEAM\n1 1 1 2\n*END\n",
         "*NODAL_RIGID_BODY\n 1 2\n*ELEMENT_BEAM\n1 1 1 2\n*END\n"},
        {"lower case block names", "*node\n1 0 0 0\n*Element_Solid\n1 1\n*set_solid\n 1\n*END\n",
         "*node\n*Element_Solid\n*END\n"},
        {"skip reaching the end of the deck", "*SET_PART_LIST\n 1\n 2", "*SET_PART_LIST\n"},
        {"last line without newline", "*KEYWORD\n*END", "*KEYWORD\n*END"},
        {"carriage returns copied as they stand", "*KEYWORD\r\n*NODE\r\n1 0 0 0\r\n*END\r\n",
         "*KEYWORD\r\n*NODE\r\n*END\r\n"},
        {"indented keyword is data", "*NODE\n *PART\n*END\n", "*NODE\n*END\n"},
        {"empty deck", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TEXT(c.kept, filtered(c.deck));
    }
}

TEST(KeywordScanner, FindsKeywordLinesUpperCased) {
    // Only an asterisk in the first column makes a keyword line. The data line, the comment, the
    // empty line and the indented *PART are passed over, so the first hit is *control_termination.
    Fixture f("data line\n$ comment\n\n *PART\n*control_termination  \n 1 2 3\n*End\n");
    ASSERT_TRUE(f.scan());
    // The name is upper-cased but its two trailing blanks stay, so code comparing cbuffer has to
    // allow for them, as ends_in does.
    EXPECT_EQ(f.r.cbuffer, "*CONTROL_TERMINATION  ");
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*END");
    EXPECT_FALSE(f.scan());
}

TEST(KeywordScanner, StartingAtALineEndDoesNotSwallowTheNextLine) {
    // A converter that read its last field up to the newline leaves the
    // stream on that newline; the next keyword line must still be found.
    Fixture f("*A\n         1\n*B\n");
    ASSERT_TRUE(f.scan());
    int flag = 0;
    card_start(f.r, flag);
    fblanks(f.r, 10, flag);
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*B");
}

TEST(KeywordScanner, CarriageReturnIsPartOfTheLineEnd) {
    Fixture f("*TITLE\r\nplate\r\n*END\r\n");
    ASSERT_TRUE(f.scan());
    // A carriage return left in cbuffer would fail this exact comparison. The keyword writer
    // differs: it copies carriage returns through.
    EXPECT_EQ(f.r.cbuffer, "*TITLE");
    std::string title;
    readtitle(f.r, title);
    EXPECT_EQ(title, "plate");
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*END");
}

TEST(KeywordScanner, EndsAtEndOfFileWithoutNewline) {
    Fixture f("*KEYWORD\n*PART");
    ASSERT_TRUE(f.scan());
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*PART");
    EXPECT_FALSE(f.scan());
    EXPECT_FALSE(f.scan());
}

TEST(KeywordScanner, OverlongLineIsCutAndReadToItsEnd) {
    // With the asterisk the line has cbuffer_max + 101 characters, so 101 do not fit. The scan has
    // to read past them, and the next call must return *END, not a piece of the tail.
    std::string line = "*" + std::string(cbuffer_max + 100, 'a');
    Fixture f(line + "\n*END\n");
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer.size(), cbuffer_max);
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*END");
}

TEST(Matching, PrefixesAndSuffixes) {
    EXPECT_TRUE(begins("*CONTROL_TIMESTEP", "*CONTROL"));
    EXPECT_TRUE(begins("*CONTROL_TIMESTEP", "*CONTROL_TIMESTEP"));
    EXPECT_FALSE(begins("*CONTROL", "*CONTROL_TIMESTEP"));
    // The third argument limits how many characters are compared. With 10, only *DEFINE_BO of the
    // pattern counts, so a line of just those ten characters matches and one of nine does not.
    EXPECT_TRUE(begins("*DEFINE_BOXES", "*DEFINE_BOX", 10));
    EXPECT_TRUE(begins("*DEFINE_BO", "*DEFINE_BOX", 10));
    EXPECT_FALSE(begins("*DEFINE_B", "*DEFINE_BOX", 10));
    EXPECT_TRUE(ends_in("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID   ", "ID"));
    EXPECT_TRUE(ends_in("*MAT_ELASTIC_TITLE", "TITLE"));
    EXPECT_FALSE(ends_in("*MAT_ELASTIC", "TITLE"));
    // Nothing is left once the trailing blanks are passed over, and that must count as no match.
    EXPECT_FALSE(ends_in("   ", "ID"));
    std::string contact = "*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIEBREAK";
    EXPECT_EQ(contact.size(), 54u);
    EXPECT_TRUE(begins(contact + "_ID", contact));
}

TEST(Pass, FirstMatchingRowWinsAndNextCharacterTest) {
    // Rows are tried from the top, so the narrow names must stand before *DATABASE, which would
    // otherwise take them all. The '_' in the second row rejects a line that goes on with an
    // underscore: *DATABASE_HISTORY_NODE_ID falls through to row 2, while a blank or the end of
    // the line after the name is accepted.
    static constexpr Rule rules[] = {
        {"*DATABASE_HISTORY_NODE_SET", Act::accept},
        {"*DATABASE_HISTORY_NODE", Act::accept, nullptr, 0, '_'},
        {"*DATABASE", Act::skip},
        {"*END", Act::end},
    };
    const struct {
        const char* line;
        int row;  // -1: none
    } cases[] = {
        {"*DATABASE_HISTORY_NODE_SET_LOCAL", 0},
        {"*DATABASE_HISTORY_NODE", 1},
        {"*DATABASE_HISTORY_NODE  ", 1},
        {"*DATABASE_HISTORY_NODE_ID", 2},
        {"*DATABASE_GLSTAT", 2},
        {"*ENDX", 3},
        {"*EN", -1},
        {"*PART", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Rule* r = find_rule(c.line, rules);
        EXPECT_EQ(r ? static_cast<int>(r - rules) : -1, c.row);
    }
}

}  // namespace
}  // namespace dekcon::test
