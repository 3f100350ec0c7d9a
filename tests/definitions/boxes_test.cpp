// Boxes and local coordinate systems: their forms, title cards and the fields
// that only the debug file keeps.
#include "conditions/convert_case.hpp"
#include "definitions/boxes.hpp"

namespace dekcon::test {
namespace {

// The options in the keyword settle three things: whether a title card comes first, whether a
// second card follows the box card, and whether one box or every card up to the next keyword is
// converted. Whatever the form, the output holds the same seven values, and any further field goes
// to the debug file alone.
TEST(Definebox, FormsDecideCardsAndUnusedFields) {
    // The last text of each case is what the reader has left. The plain form runs up to *END,
    // while a titled form stops after one box and leaves the next card, such as "4", unread. A
    // card with only an id gives a box of six zeros. In the SPH form the eighth field is vid, and
    // the second card gives lcid 3 and vd, where 1.5 is logged as 1. The adaptive form with a
    // title reads title, box and pid/level card in that order, then leaves box 8.
    const ConvertCase cases[] = {
        {"plain form: every card is a box",
         "*DEFINE_BOX\n"
         "         1      -1.0       1.0      -2.0       2.0       0.0       5.0\n"
         "         2\n"
         "*END\n",
         "\n"
         " Box definition:\n"
         "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n"
         "         1 -1.000e+00  1.000e+00 -2.000e+00  2.000e+00  0.000e+00  5.000e+00\n"
         "\n"
         " Box definition:\n"
         "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n"
         "         2  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n",
         "\n"
         "*DEFINE_BOX . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*DEFINE_BOX . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"title form: one box only",
         "*DEFINE_BOX_TITLE\n"
         "the box title\n"
         "         3       0.0       1.0       0.0       1.0       0.0       1.0\n"
         "         4\n"
         "*END\n",
         "\n"
         " Box definition:\n"
         "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n"
         "         3  0.000e+00  1.000e+00  0.000e+00  1.000e+00  0.000e+00  1.000e+00\n",
         "\n"
         "*DEFINE_BOX_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "no unused variables\n",
         "",
         "         4\n"
         "*END\n"},
        {"coarsen form logs the eighth field",
         "*DEFINE_BOX_COARSEN\n"
         "         5       0.0       1.0       0.0       1.0       0.0       1.0         1\n"
         "*END\n",
         "\n"
         " Box definition:\n"
         "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n"
         "         5  0.000e+00  1.000e+00  0.000e+00  1.000e+00  0.000e+00  1.000e+00\n",
         "\n"
         "*DEFINE_BOX_COARSEN . . . recognized keyword\n"
         "unused variables:\n"
         "     iflag:         1\n",
         "", "*END\n"},
        {"SPH form reads card 2; vd is an integer",
         "*DEFINE_BOX_SPH\n"
         "         6       0.0       1.0       0.0       1.0       0.0       1.0         2\n"
         "         3       1.5\n"
         "*END\n",
         "\n"
         " Box definition:\n"
         "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n"
         "         6  0.000e+00  1.000e+00  0.000e+00  1.000e+00  0.000e+00  1.000e+00\n",
         "\n"
         "*DEFINE_BOX_SPH . . . recognized keyword\n"
         "unused variables:\n"
         "       vid:         2\n"
         "      lcid:         3\n"
         "        vd:         1\n",
         "", "*END\n"},
        {"adaptive title form: title card, card 2, one box",
         "*DEFINE_BOX_ADAPTIVE_TITLE\n"
         "adaptive\n"
         "         7       0.0       1.0       0.0       1.0       0.0       1.0\n"
         "        10         2\n"
         "         8\n"
         "*END\n",
         "\n"
         " Box definition:\n"
         "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n"
         "         7  0.000e+00  1.000e+00  0.000e+00  1.000e+00  0.000e+00  1.000e+00\n",
         "\n"
         "*DEFINE_BOX_ADAPTIVE_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "       pid:        10\n"
         "     level:         2\n",
         "",
         "         8\n"
         "*END\n"},
    };
    // The same converter runs for every form, so definebox has to tell the forms apart by the
    // keyword line alone. A card too many or too few taken by one form shows up in the text left
    // over.
    run_cases(cases, definebox);
}

// Only the id and the three nodes reach the converted output. The fifth and sixth fields, flag and
// dir, have no place there and are kept in the debug entry, which is written once for each system
// and not once for each keyword.
TEST(Definecoordnodes, NodesWrittenFlagAndDirLogged) {
    // dir is logged as text, so "X" appears as it stands, and a blank field appears as 0, just
    // like the blank numeric flag above it. In the titled case the comment line before the title
    // must be skipped, or it would be taken for the title and the real title for the card of
    // system 3. Only that system is converted, and the card of system 4 stays in the deck.
    const ConvertCase cases[] = {
        {"blank dir logs the blank-field text; every card converts",
         "*DEFINE_COORDINATE_NODES\n"
         "         1        10        11        12\n"
         "         2        20        21        22         1         X\n"
         "*END\n",
         "\n"
         " Local coordinate system nodes:\n"
         "!     csid         n1         n2         n3\n"
         "         1         10         11         12\n"
         "\n"
         " Local coordinate system nodes:\n"
         "!     csid         n1         n2         n3\n"
         "         2         20         21         22\n",
         "\n"
         "*DEFINE_COORDINATE_NODES . . . recognized keyword\n"
         "unused variables:\n"
         "      flag:         0\n"
         "       dir:         0\n"
         "\n"
         "*DEFINE_COORDINATE_NODES . . . recognized keyword\n"
         "unused variables:\n"
         "      flag:         1\n"
         "       dir:         X\n",
         "", "*END\n"},
        {"title form: one system only",
         "*DEFINE_COORDINATE_NODES_TITLE\n"
         "$ title follows\n"
         "csys title\n"
         "         3         1         2         3\n"
         "         4         1         2         3\n"
         "*END\n",
         "\n"
         " Local coordinate system nodes:\n"
         "!     csid         n1         n2         n3\n"
         "         3          1          2          3\n",
         "\n"
         "*DEFINE_COORDINATE_NODES_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "      flag:         0\n"
         "       dir:         0\n",
         "",
         "         4         1         2         3\n"
         "*END\n"},
    };
    // Both forms go through one converter. Without a title it loops until it meets a keyword line,
    // which it leaves for the caller; with a title it returns after the first system.
    run_cases(cases, definecoordnodes);
}

// A system takes two cards: the id with origin and axis point fill seven fields of the first, and
// the plane point the first three fields of the second. The output joins them on one line.
TEST(Definecoordsystem, TenValuesOnOneLine) {
    // The titled case uses the values 1 to 9 in order, so a swapped or dropped coordinate would
    // show at once; the plain case is mostly zeros and would hide some of these mistakes. Card 7
    // stays unread, because the titled form ends after one system, here after its second card.
    const ConvertCase cases[] = {
        {"origin, axis point and plane point",
         "*DEFINE_COORDINATE_SYSTEM\n"
         "         5       0.0       0.0       0.0       1.0       0.0       0.0\n"
         "       0.0       1.0       0.0\n"
         "*END\n",
         "\n"
         " Local coordinate system:\n"
         "!     csid         ox         oy         oz         px         py         pz         qx         qy         qz\n"
         "         5  0.000e+00  0.000e+00  0.000e+00  1.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00  0.000e+00\n",
         "\n"
         "*DEFINE_COORDINATE_SYSTEM . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"title form: one system only",
         "*DEFINE_COORDINATE_SYSTEM_TITLE\n"
         "frame\n"
         "         6       1.0       2.0       3.0       4.0       5.0       6.0\n"
         "       7.0       8.0       9.0\n"
         "         7\n"
         "*END\n",
         "\n"
         " Local coordinate system:\n"
         "!     csid         ox         oy         oz         px         py         pz         qx         qy         qz\n"
         "         6  1.000e+00  2.000e+00  3.000e+00  4.000e+00  5.000e+00  6.000e+00  7.000e+00  8.000e+00  9.000e+00\n",
         "\n"
         "*DEFINE_COORDINATE_SYSTEM_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "no unused variables\n",
         "",
         "         7\n"
         "*END\n"},
    };
    // No field of these cards goes unused, so both debug entries must say so, with the note on the
    // ignored title ahead of it in the titled form.
    run_cases(cases, definecoordsystem);
}

} // namespace
} // namespace dekcon::test
