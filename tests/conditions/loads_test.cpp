// Loads: blasts and the segment set they load, nodal forces and pressures.
#include "conditions/converters.hpp"
#include "conditions/convert_case.hpp"

namespace dekcon::test {
namespace {

// The load converters turn each card, or pair of cards, into one output block, and these tests
// compare those blocks along with the log and the unread lines. A blast card holds no segment set,
// so loadblast depends on blast_segment_set, which looks through the deck for a segment set load
// and must put the reader back where it was. The same load cards are met again by the segment set
// converter, where a load curve of -2 marks a blast set that is logged and not written. ID forms
// drop their ID card and convert a single load card.
TEST(Loadblast, EveryRecordNamesTheSameSegmentSet) {
    // Both blasts get ssid 7. The block's second card, 9 with -2, is not searched, so no marked
    // load is found and the last load seen, 7, is used. The segment set block stays complete in
    // the rest, which shows that the search consumed nothing. In the output iunit moves from card
    // 1 to the line with the conversion factors: the first blast writes 2 beside 2.200e-03. The
    // empty second card of the second blast gives four zero factors and keeps the records in step.
    const ConvertCase cases[] = {
        {"two blasts; only the first card of a segment set block is searched",
         "*LOAD_BLAST\n"
         "      10.0       0.0       0.0     100.0       0.0         2         1\n"
         "   2.20e-3   3.28e-2    1000.0   1.45e-5\n"
         "$ second blast\n"
         "      20.0       1.0       2.0       3.0    5.0e-5         5         0\n"
         "\n"
         "*LOAD_SEGMENT_SET\n"
         "         7         1       1.0       0.0\n"
         "         9        -2       1.0       0.0\n"
         "*END\n",
         "\n"
         " Blast Load (CONWEP) Definition:\n"
         "!     ssid        wgt        xbo        ybo        zbo\n"
         "         7  1.000e+01  0.000e+00  0.000e+00  1.000e+02\n"
         "!      tbo      isurf\n"
         " 0.000e+00          1\n"
         "!    iunit        cfm        cfl        cft        cfp\n"
         "         2  2.200e-03  3.280e-02  1.000e+03  1.450e-05\n"
         "\n"
         " Blast Load (CONWEP) Definition:\n"
         "!     ssid        wgt        xbo        ybo        zbo\n"
         "         7  2.000e+01  1.000e+00  2.000e+00  3.000e+00\n"
         "!      tbo      isurf\n"
         " 5.000e-05          0\n"
         "!    iunit        cfm        cfl        cft        cfp\n"
         "         5  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n",
         "\n"
         "*LOAD_BLAST . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*LOAD_BLAST . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "*LOAD_SEGMENT_SET\n"
         "         7         1       1.0       0.0\n"
         "         9        -2       1.0       0.0\n"
         "*END\n"},
        {"no segment set load in the deck: set 0",
         "*LOAD_BLAST\n"
         "       1.0\n"
         "\n"
         "*END\n",
         "\n"
         " Blast Load (CONWEP) Definition:\n"
         "!     ssid        wgt        xbo        ybo        zbo\n"
         "         0  1.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!      tbo      isurf\n"
         " 0.000e+00          0\n"
         "!    iunit        cfm        cfl        cft        cfp\n"
         "         0  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n",
         "\n"
         "*LOAD_BLAST . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
    };
    run_cases(cases, loadblast);
}

// Pins the choice of set on its own: a load with curve -2 wins at once, otherwise the last load
// found is taken, and 0 means that there is none.
TEST(BlastSegmentSet, FirstMarkedLoadElseTheLastLoad) {
    struct Case {
        const char* name;
        const char* deck;  // holds one *LOAD_BLAST line, where the search starts
        // Expected result; 0 stands for a deck without a segment set load.
        int ssid;
    };
    const Case cases[] = {
        {"no segment set load", "*LOAD_BLAST\n*LOAD_SEGMENT\n         1\n*END\n", 0},
        {"the second keyword is marked",
         "*LOAD_SEGMENT_SET\n         7         1\n*LOAD_BLAST\n*LOAD_SEGMENT_SET\n         9        -2\n*END\n", 9},
        {"only the first card of a block is searched",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET\n         7         1\n         9        -2\n*END\n", 7},
        {"the first marked load wins",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET\n         9        -2\n*LOAD_SEGMENT_SET\n        11        -2\n*END\n", 9},
        {"none marked: the last load of the deck",
         "*LOAD_SEGMENT_SET\n         7         1\n*LOAD_BLAST\n*LOAD_SEGMENT_SET\n         8         3\n*END\n", 8},
        {"ID form: the ID card is no load and only one card counts",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET_ID\n         3        -2\n        12         1\n        13        -2\n*END\n",
         12},
        {"comment lines before the card",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET\n$    ssid      lcid\n         5        -2\n*END\n", 5},
        {"a block of comment lines adds no load",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET\n         7         1\n*LOAD_SEGMENT_SET\n$ none\n*END\n", 7},
        {"keywords after *END are not read",
         "*LOAD_SEGMENT_SET\n         7         1\n*LOAD_BLAST\n*END\n*LOAD_SEGMENT_SET\n         9        -2\n", 7},
        {"no *END: the search stops at the end of the deck",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET\n         4         1", 4},
        {"the non-uniform form counts with its first card",
         "*LOAD_BLAST\n*LOAD_SEGMENT_SET_NONUNIFORM\n         6        -2\n*END\n", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        // Scans forward to the blast line, which is the state loadblast is called in. scan() comes
        // first so that the loop ends when the deck runs out.
        while (f.scan() && f.r.cbuffer != "*LOAD_BLAST") {
        }
        // Stops the test if the loop ended without a blast line, as the comparisons below would
        // then describe some other position.
        ASSERT_EQ(f.r.cbuffer, "*LOAD_BLAST");
        // Taken after the keyword line is read, so it marks the first blast card.
        const long long pos = f.r.infile.tell();
        EXPECT_EQ(blast_segment_set(f.r), c.ssid);
        // The search reads all over the deck, yet the caller still has its own cards to read.
        // Position, keyword buffer and flag are therefore checked one by one after the call.
        EXPECT_EQ(f.r.infile.tell(), pos);
        EXPECT_EQ(f.r.cbuffer, "*LOAD_BLAST");
        // The search meets other keyword lines on its way, and none of them may leave this flag
        // set.
        EXPECT_FALSE(f.r.at_keyword);
    }
}

// One converter serves all forms of the keyword; the form picks the block title and the name of
// the first column, nid or nsid.
TEST(Loadnode, PointAndSetFormsAreWritten) {
    // The point card fills all eight columns in card order: 15, 3, 2, 2.5, 0, 1, 2, 3. In the set
    // form two cards give two complete blocks with their own headers, and trailing fields that are
    // blank come out as 0. The bare *LOAD_NODE still consumes both of its cards and logs each one,
    // so *END is again the next unread line.
    const ConvertCase cases[] = {
        {"point form: dof in the dir column",
         "*LOAD_NODE_POINT\n"
         "        15         3         2       2.5         0         1         2         3\n"
         "*END\n",
         "\n"
         " Nodal forces:\n"
         "!      nid        dir       lcid         sf       csid         m1         m2         m3\n"
         "        15          3          2  2.500e+00          0          1          2          3\n",
         "\n"
         "*LOAD_NODE_POINT . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"set form, two cards",
         "*LOAD_NODE_SET\n"
         "         4         1         1      -1.0\n"
         "         5         2         1       1.0         7\n"
         "*END\n",
         "\n"
         " Nodal forces set:\n"
         "!     nsid        dir       lcid         sf       csid         m1         m2         m3\n"
         "         4          1          1 -1.000e+00          0          0          0          0\n"
         "\n"
         " Nodal forces set:\n"
         "!     nsid        dir       lcid         sf       csid         m1         m2         m3\n"
         "         5          2          1  1.000e+00          7          0          0          0\n",
         "\n"
         "*LOAD_NODE_SET . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*LOAD_NODE_SET . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"another form is only logged, once per card",
         "*LOAD_NODE\n"
         "         1         1         1       1.0\n"
         "         2         1         1       1.0\n"
         "*END\n",
         "",
         "\n"
         "*LOAD_NODE . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*LOAD_NODE . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
    };
    run_cases(cases, loadnode);
}

// The choice between writing and logging is made per card, not per keyword, so one block can hold
// both kinds.
TEST(Loadsegset, BlastSetsAreOnlyLogged) {
    const ConvertCase cases[] = {
        {"pressure load and blast set in one block",
         "*LOAD_SEGMENT_SET\n"
         "         7         1       1.0       0.0\n"
         "         9        -2       1.0       0.0\n"
         "*END\n",
         "\n"
         " Pressure loads set:\n"
         "!     ssid       lcid         sf         t0\n"
         "         7          1  1.000e+00  0.000e+00\n",
         "\n"
         "*LOAD_SEGMENT_SET . . . recognized keyword\n"
         "unused variables:\n"
         "        dt: 0.000e+00\n"
         "\n"
         "*LOAD_SEGMENT_SET . . . recognized keyword\n"
         "not needed for CONWEP in Tessarin\n",
         "", "*END\n"},
        {"ID form converts its first card only",
         "*LOAD_SEGMENT_SET_ID\n"
         "         3 pressure\n"
         "         4         2       1.5    1.0e-3       0.5\n"
         "         5         2\n"
         "*END\n",
         "\n"
         " Pressure loads set:\n"
         "!     ssid       lcid         sf         t0\n"
         "         4          2  1.500e+00  1.000e-03\n",
         "\n"
         "*LOAD_SEGMENT_SET_ID . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "        dt: 5.000e-01\n",
         "",
         "         5         2\n"
         "*END\n"},
    };
    run_cases(cases, loadsegset);
}

// A segment has one scale factor on its card but four in the output, and n5 decides whether a
// second card is read.
TEST(Loadseg, FourNodesAndOneScaleFactorPerNode) {
    // For curve 3 the factor 2.0 is repeated under each of the four sf columns. Its n5 is 7, so
    // the next line is read as n6 to n8 and not as a new load. The card for curve 5 has n5 blank,
    // so the line after it is left alone. Curve -2 writes no block here, because the blast load
    // goes by segment sets. The ID form leaves its second card unread.
    const ConvertCase cases[] = {
        {"n5 not 0 reads card 2; only n1 to n4 are written",
         "*LOAD_SEGMENT\n"
         "         3       2.0       0.1         1         2         3         4         7\n"
         "         8         9        10\n"
         "         5       1.0       0.0        11        12        13        14\n"
         "*END\n",
         "\n"
         " Pressure loads:\n"
         "!     lcid         n1         n2         n3         n4         sf         sf         sf         sf         t0\n"
         "         3          1          2          3          4  2.000e+00  2.000e+00  2.000e+00  2.000e+00  1.000e-01\n"
         "\n"
         " Pressure loads:\n"
         "!     lcid         n1         n2         n3         n4         sf         sf         sf         sf         t0\n"
         "         5         11         12         13         14  1.000e+00  1.000e+00  1.000e+00  1.000e+00  0.000e+00\n",
         "\n"
         "*LOAD_SEGMENT . . . recognized keyword\n"
         "unused variables:\n"
         "        n5:         7\n"
         "        n6:         8\n"
         "        n7:         9\n"
         "        n8:        10\n"
         "\n"
         "*LOAD_SEGMENT . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"blast curve on a single segment is only logged",
         "*LOAD_SEGMENT\n"
         "        -2       1.0       0.0         1         2         3         4\n"
         "*END\n",
         "",
         "\n"
         "*LOAD_SEGMENT . . . recognized keyword\n"
         "CONWEP only available for segment sets in Tessarin\n",
         "", "*END\n"},
        {"ID form converts its first card only",
         "*LOAD_SEGMENT_ID\n"
         "         1 segment\n"
         "         3       1.0       0.0         1         2         3         4\n"
         "         4       1.0       0.0         5         6         7         8\n"
         "*END\n",
         "\n"
         " Pressure loads:\n"
         "!     lcid         n1         n2         n3         n4         sf         sf         sf         sf         t0\n"
         "         3          1          2          3          4  1.000e+00  1.000e+00  1.000e+00  1.000e+00  0.000e+00\n",
         "\n"
         "*LOAD_SEGMENT_ID . . . recognized keyword\n"
         "ignored title line\n"
         "no unused variables\n",
         "",
         "         4       1.0       0.0         5         6         7         8\n"
         "*END\n"},
    };
    run_cases(cases, loadseg);
}

} // namespace
} // namespace dekcon::test
