// The history pass: node and element history lists, eight IDs to a line
// across cards, history set lines, and the newline the pass ends with.
#include <string>

#include "sections/sections.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Runs history_pass over small decks held as strings and compares whole texts: the list lines, the
// debug log and the set output. A case pairs a deck with the first two expected texts, while the
// third is expected to be empty for the whole table and so has no field. The deck goes into a new
// Fixture, the pass works through its member r, and the results are read back from the fixture, so
// the pass has to run before the comparisons.
struct HistoryCase {
    // Goes into the failure trace, so it should state the rule that the case covers.
    const char* name;
    // Spacing counts here, because card fields are ten columns wide: in the first case 101 ends in
    // column 10 and 102 in column 20. Neither *END nor a final newline is required; the
    // two-keyword deck stops right after a bare 5, which is still read as a set. That deck also
    // shows that a keyword may be in lower case.
    const char* deck;
    // A listed ID takes ten columns plus a space, so the second one ends in column 21, below the
    // end of NID2 or EID2 in the heading. The space after the last ID on a line belongs to the
    // text. A keyword's output closes with an empty line and the pass adds one more newline at its
    // end, which is why a deck without history keywords still gives a single newline.
    const char* inp;
    // Holds one block for a recognized keyword, in deck order, and is empty if there is none. An
    // unused field is logged with its value from the last card: in the NODE_SET_LOCAL case cid is
    // 13 and then 5, and 5 is what appears.
    const char* debug;
};

TEST(HistoryPass, Lines) {
    // Zero and blank fields drop out before the IDs are counted off into lines. In the case with
    // two cards, 1 2 0 3 4 5 and then 6 to 10 leave ten IDs; the count runs on across the comment
    // and the empty line, breaks after 8, and 9 and 10 get a second line. A break comes after an
    // eighth ID or closes a partial line, so eight IDs give one break, not two. List forms write
    // their heading even if no ID follows, while set forms have none.
    const HistoryCase cases[] = {
        {"node list of two IDs",
         "*DATABASE_HISTORY_NODE\n"
         "       101       102\n"
         "*END\n",
         " Node history: \n"
         "!---- NID1       NID2       NID3       NID4       NID5       NID6       NID7       NID8\n"
         "       101        102 \n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_NODE . . . recognized keyword\n"
         "no unused variables\n"},
        {"solid sets: zero fields are no ID",
         "*DATABASE_HISTORY_SOLID_SET\n"
         "         5         0         7\n"
         "*END\n",
         " Element history set            :          5\n"
         " Element history set            :          7\n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_SOLID_SET . . . recognized keyword\n"
         "no unused variables\n"},
        {"shell list has the element heading",
         "*DATABASE_HISTORY_SHELL\n"
         "        11\n"
         "*END\n",
         " Element history: \n"
         "!---- EID1       EID2       EID3       EID4       EID5       EID6       EID7       EID8\n"
         "        11 \n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_SHELL . . . recognized keyword\n"
         "no unused variables\n"},
        {"exactly eight IDs: one full line, no extra line break",
         "*DATABASE_HISTORY_SOLID\n"
         "         1         2         3         4         5         6         7         8\n"
         "*END\n",
         " Element history: \n"
         "!---- EID1       EID2       EID3       EID4       EID5       EID6       EID7       EID8\n"
         "         1          2          3          4          5          6          7          8 \n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_SOLID . . . recognized keyword\n"
         "no unused variables\n"},
        {"two cards of five IDs give lines of eight and two; comments and blanks between cards",
         "*DATABASE_HISTORY_NODE\n"
         "         1         2         0         3         4         5\n"
         "$ more nodes\n"
         "\n"
         "         6         7         8         9        10\n"
         "*END\n",
         " Node history: \n"
         "!---- NID1       NID2       NID3       NID4       NID5       NID6       NID7       NID8\n"
         "         1          2          3          4          5          6          7          8 \n"
         "         9         10 \n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_NODE . . . recognized keyword\n"
         "no unused variables\n"},
        {"all-blank cards in list form: headings and the empty line",
         "*DATABASE_HISTORY_NODE\n"
         "\n"
         "          \n"
         "*END\n",
         " Node history: \n"
         "!---- NID1       NID2       NID3       NID4       NID5       NID6       NID7       NID8\n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_NODE . . . recognized keyword\n"
         "no unused variables\n"},
        {"blank card in set form: just the empty line",
         "*DATABASE_HISTORY_SHELL_SET\n"
         "\n"
         "*END\n",
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_SHELL_SET . . . recognized keyword\n"
         "no unused variables\n"},
        {"node set local: one set a line, the local system fields unused",
         "*DATABASE_HISTORY_NODE_SET_LOCAL\n"
         "$     nsid       cid       ref       hfo\n"
         "        12        13\n"
         "        14         5         1         2\n"
         "*END\n",
         " Node history set               :         12\n"
         " Node history set               :         14\n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_NODE_SET_LOCAL . . . recognized keyword\n"
         "unused variables:\n"
         "       cid:         5 . . . Not all values printed\n"
         "       ref:         1 . . . Not all values printed\n"
         "       hfo:         2 . . . Not all values printed\n"},
        {"node local: one node a line under the node heading",
         "*DATABASE_HISTORY_NODE_LOCAL\n"
         "       101         3\n"
         "         0         4\n"
         "       102         3         2\n"
         "*END\n",
         " Node history: \n"
         "!---- NID1       NID2       NID3       NID4       NID5       NID6       NID7       NID8\n"
         "       101        102 \n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_NODE_LOCAL . . . recognized keyword\n"
         "unused variables:\n"
         "       cid:         3 . . . Not all values printed\n"
         "       ref:         2 . . . Not all values printed\n"
         "       hfo:         0 . . . Not all values printed\n"},
        {"node local with headings is passed over",
         "*DATABASE_HISTORY_NODE_LOCAL_ID\n"
         "       101         3\n"
         "heading\n"
         "*END\n",
         "\n",
         ""},
        {"node ID variant is not a history list; other keywords pass",
         "*KEYWORD\n"
         "*DATABASE_HISTORY_NODE_ID\n"
         "       101\n"
         "*DATABASE_NODOUT\n"
         "   1.0e-05\n"
         "*END\n",
         "\n",
         ""},
        {"no history keywords",
         "*KEYWORD\n"
         "*END\n",
         "\n",
         ""},
        {"two keywords, each with its own count; the last runs to the end of the deck",
         "*DATABASE_HISTORY_NODE\n"
         "         1         2         3         4         5         6         7\n"
         "*database_history_shell_set\n"
         "         4\n"
         "         5",
         " Node history: \n"
         "!---- NID1       NID2       NID3       NID4       NID5       NID6       NID7       NID8\n"
         "         1          2          3          4          5          6          7 \n"
         "\n"
         " Element history set            :          4\n"
         " Element history set            :          5\n"
         "\n"
         "\n",
         "\n"
         "*DATABASE_HISTORY_NODE . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*DATABASE_HISTORY_SHELL_SET . . . recognized keyword\n"
         "no unused variables\n"},
        {"keywords after *END are not read",
         "*END\n"
         "*DATABASE_HISTORY_NODE\n"
         "         1\n",
         "\n",
         ""},
    };
    for (const HistoryCase& c : cases) {
        // The trace lasts until the end of the loop body, so it covers the three comparisons
        // below, which would otherwise not tell which row they belong to.
        SCOPED_TRACE(c.name);
        // Built inside the loop so that a row starts with fresh output; a fixture shared by the
        // rows would carry text from one deck into the comparison for the next.
        Fixture f(c.deck);
        history_pass(f.r);
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT(c.debug, f.debug());
        // Holds for the set keywords too: the solid set case writes sets 5 and 7 as history lines
        // and still leaves this output empty.
        EXPECT_TEXT("", f.sets());
    }
}

} // namespace
} // namespace dekcon::test
