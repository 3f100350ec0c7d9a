// Boundary conditions: non-reflecting boundaries, prescribed motions,
// constraints and symmetry planes, one group of lines and one debug entry per
// data card.
#include "conditions/converters.hpp"
#include "conditions/convert_case.hpp"

namespace dekcon::test {
namespace {

// Runs converters on small card decks and compares what comes out with literal text. A row holds a
// title, the deck, the expected model text, the debug text, the warnings and, last, the deck text
// left unread. run_cases gets the rows together with the converter, so the keyword rules of the
// section are not involved here. The two strings starting here are the heading lines of the
// prescribed motion blocks, shared by the rows of Bprescribedmotion. Both pad the title to 112
// characters, here 23 plus 89 blanks, so that the note starts in column 113.
const std::string set_motion = "!Prescribed motion set:" + std::string(89, ' ') + "!--- opt: Define type\n";
// The shorter title needs more blanks for the same width: 19 characters plus 93 give 112. The rows
// below the heading reach 112 as well, with one field of 10, nine of 11 and 3 blanks, so the three
// notes stand under each other. Changing a title means changing its count.
const std::string node_motion = "!Prescribed motion:" + std::string(93, ' ') + "!--- opt: Define type\n";

// Only ssid goes into the model text; ad and as have no place there and are listed in the debug
// text as unused. A comment line produces nothing, while a blank line counts as a card and gives a
// boundary with set 0, so the two must not be treated alike.
TEST(Bnonreflect, EveryCardIsOneBoundary) {
    // Fields are ten columns wide: in the first card columns 1 to 10 give ssid 5, 11 to 20 give ad
    // 1.0 and 21 to 30 give as 0.5. The last row has neither a line end nor a next keyword; its
    // card still converts, with the missing fields read as zero, and nothing of the deck is left.
    const ConvertCase cases[] = {
        {"comment lines skipped, a blank line is a card of zeros",
         "*BOUNDARY_NON_REFLECTING\n"
         "$    ssid        ad        as\n"
         "         5       1.0       0.5\n"
         "$ between cards\n"
         "\n"
         "*END\n",
         "\n"
         " Non-reflecting boundary set:\n"
         "!     SSID\n"
         "         5\n"
         "\n"
         " Non-reflecting boundary set:\n"
         "!     SSID\n"
         "         0\n",
         "\n"
         "*BOUNDARY_NON_REFLECTING . . . recognized keyword\n"
         "unused variables:\n"
         "        ad: 1.000e+00\n"
         "        as: 5.000e-01\n"
         "\n"
         "*BOUNDARY_NON_REFLECTING . . . recognized keyword\n"
         "unused variables:\n"
         "        ad: 0.000e+00\n"
         "        as: 0.000e+00\n",
         "", "*END\n"},
        {"a block of comment lines only converts nothing",
         "*BOUNDARY_NON_REFLECTING\n"
         "$ nothing here\n"
         "*END\n",
         "", "", "", "*END\n"},
        {"the deck ends inside the block",
         "*BOUNDARY_NON_REFLECTING\n"
         "         3",
         "\n"
         " Non-reflecting boundary set:\n"
         "!     SSID\n"
         "         3\n",
         "\n"
         "*BOUNDARY_NON_REFLECTING . . . recognized keyword\n"
         "unused variables:\n"
         "        ad: 0.000e+00\n"
         "        as: 0.000e+00\n",
         "", ""},
    };
    // The converter is handed over directly. Which keyword lines lead to it, and that the _2D form
    // does not, is checked by DispatchOrder in conditions_test.cpp.
    run_cases(cases, bnonreflect);
}

// The expected lines all begin with "!", so the motion reaches the model as a comment to be
// completed by hand. The columns change order on the way: the card 2, 3, 0, 7, 1.5 (nsid, dof,
// vad, lcid, sf) becomes 2, 0, 7, 3, 1.500e+00, with vad in the opt column. The end time is
// 2.000e-04 in all of these templates; the card's own birth and death go to the debug text only.
TEST(Bprescribedmotion, CardsBecomeCommentedTemplates) {
    const ConvertCase cases[] = {
        {"set form with vad 0",
         "*BOUNDARY_PRESCRIBED_MOTION_SET\n"
         "         2         3         0         7       1.5         4       9.0       0.5\n"
         "*END\n",
         "\n" + set_motion +
             "!---  nsid        opt       lcid        dof         sf         qx         qy         qz    t_start      t_end   !---      0=velocities\n"
             "!        2          0          7          3  1.500e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  2.000e-04   !---      1=accelerations\n",
         "\n"
         "*BOUNDARY_PRESCRIBED_MOTION_SET . . . recognized keyword\n"
         "unused variables:\n"
         "       vid:         4\n"
         "     death: 9.000e+00\n"
         "     birth: 5.000e-01\n",
         "", "*END\n"},
        {"node ID form: ID card dropped, dof 9 reads card 2, one data card only",
         "*BOUNDARY_PRESCRIBED_MOTION_NODE_ID\n"
         "        11 motion title\n"
         "        10         9         1         4       2.0         3       5.0       1.0\n"
         "       0.1       0.2         1         2         3\n"
         "        12         1         0         4       1.0\n"
         "*END\n",
         "\n" + node_motion +
             "!---   nid        opt       lcid        dof         sf         qx         qy         qz    t_start      t_end   !---      0=velocities\n"
             "!       10          1          4          9  2.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  2.000e-04   !---      1=accelerations\n",
         "\n"
         "*BOUNDARY_PRESCRIBED_MOTION_NODE_ID . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "       vid:         3\n"
         "     death: 5.000e+00\n"
         "     birth: 1.000e+00\n"
         "   offset1: 1.000e-01\n"
         "   offset2: 2.000e-01\n"
         "       mrb:         1\n"
         "     node1:         2\n"
         "     node2:         3\n",
         "",
         "        12         1         0         4       1.0\n"
         "*END\n"},
        {"vad 4 reads card 2 and is refused, vad 2 is refused, vad 1 converts",
         "*BOUNDARY_PRESCRIBED_MOTION_SET\n"
         "         1         1         4         2\n"
         "       1.0       2.0\n"
         "         5         1         2         2\n"
         "         3         2         1         5       1.0\n"
         "*END\n",
         "\n" + set_motion +
             "!---  nsid        opt       lcid        dof         sf         qx         qy         qz    t_start      t_end   !---      0=velocities\n"
             "!        3          1          5          2  1.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  2.000e-04   !---      1=accelerations\n",
         "\n"
         "*BOUNDARY_PRESCRIBED_MOTION_SET . . . skipped\n"
         "\n"
         "*BOUNDARY_PRESCRIBED_MOTION_SET . . . skipped\n"
         "\n"
         "*BOUNDARY_PRESCRIBED_MOTION_SET . . . recognized keyword\n"
         "unused variables:\n"
         "       vid:         0\n"
         "     death: 0.000e+00\n"
         "     birth: 0.000e+00\n",
         "\n"
         "Warning: vad for prescribed motion must be less than 2\n"
         "Skipping *BOUNDARY_PRESCRIBED_MOTION_SET\n"
         "\n"
         "Warning: vad for prescribed motion must be less than 2\n"
         "Skipping *BOUNDARY_PRESCRIBED_MOTION_SET\n",
         "*END\n"},
        {"neither set nor node form: node kind; a negative vad converts",
         "*BOUNDARY_PRESCRIBED_MOTION\n"
         "         8         1        -1\n"
         "*END\n",
         "\n" + node_motion +
             "!---   nid        opt       lcid        dof         sf         qx         qy         qz    t_start      t_end   !---      0=velocities\n"
             "!        8         -1          0          1  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  2.000e-04   !---      1=accelerations\n",
         "\n"
         "*BOUNDARY_PRESCRIBED_MOTION . . . recognized keyword\n"
         "unused variables:\n"
         "       vid:         0\n"
         "     death: 0.000e+00\n"
         "     birth: 0.000e+00\n",
         "", "*END\n"},
        {"ID form followed directly by the next keyword",
         "*BOUNDARY_PRESCRIBED_MOTION_SET_ID\n"
         "*END\n",
         "", "", "", "*END\n"},
    };
    // A refused card adds nothing to the model text, but leaves a "skipped" entry in the debug
    // text and a two-line warning. Two refusals followed by a good card give two of each and then
    // one template, so a refusal does not end the block. The limit works upwards only: vad 2 and 4
    // are refused, while -1 passes and is printed as it is.
    run_cases(cases, bprescribedmotion);
}

// Unlike the prescribed motions, the data rows here carry no leading "!" and are live input. The
// identifier, csid and the six flags keep their order, so 21, 0, 1 on the card gives node 21 with
// tx set. Flags missing at the end of a short card become 0: the card holding only a 4 yields set
// 4 with nothing constrained.
TEST(Bspc, FlagsAreCopiedAsRead) {
    const ConvertCase cases[] = {
        {"set form: three cards with a comment between them",
         "*BOUNDARY_SPC_SET\n"
         "         1         0         1         1         1         0         0         0\n"
         "$ next\n"
         "         2         3         0         0         0         1         1         1\n"
         "         4\n"
         "*END\n",
         "\n"
         " Nodal SPC set:\n"
         "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
         "         1          0          1          1          1          0          0          0\n"
         "\n"
         " Nodal SPC set:\n"
         "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
         "         2          3          0          0          0          1          1          1\n"
         "\n"
         " Nodal SPC set:\n"
         "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
         "         4          0          0          0          0          0          0          0\n",
         "\n"
         "*BOUNDARY_SPC_SET . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*BOUNDARY_SPC_SET . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*BOUNDARY_SPC_SET . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"node ID form: one card, the second left to the scanner",
         "*BOUNDARY_SPC_NODE_ID\n"
         "         7title\n"
         "        21         0         1         0         0         0         0         0\n"
         "        22         0         1         0         0         0         0         0\n"
         "*END\n",
         "\n"
         " Nodal SPC node:\n"
         "!      nid       csid         tx         ty         tz         rx         ry         rz\n"
         "        21          0          1          0          0          0          0          0\n",
         "\n"
         "*BOUNDARY_SPC_NODE_ID . . . recognized keyword\n"
         "ignored title line\n"
         "no unused variables\n",
         "",
         "        22         0         1         0         0         0         0         0\n"
         "*END\n"},
        {"a birth and death card follows each constraint card",
         "*BOUNDARY_SPC_SET_BIRTH_DEATH\n"
         "         4         0         1         0         1         0         1         0\n"
         "       0.5       1.0\n"
         "$ the next set\n"
         "         5         0         0         1         0         0         0         1\n"
         "       2.0       3.0\n"
         "*END\n",
         "\n"
         " Nodal SPC set:\n"
         "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
         "         4          0          1          0          1          0          1          0\n"
         "\n"
         " Nodal SPC set:\n"
         "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
         "         5          0          0          1          0          0          0          1\n",
         "\n"
         "*BOUNDARY_SPC_SET_BIRTH_DEATH . . . recognized keyword\n"
         "unused variables:\n"
         "     birth: 5.000e-01\n"
         "     death: 1.000e+00\n"
         "\n"
         "*BOUNDARY_SPC_SET_BIRTH_DEATH . . . recognized keyword\n"
         "unused variables:\n"
         "     birth: 2.000e+00\n"
         "     death: 3.000e+00\n",
         "", "*END\n"},
        {"the titled birth and death form: ID card, one constraint and its time card",
         "*BOUNDARY_SPC_NODE_ID_BIRTH_DEATH\n"
         "         7spc heading\n"
         "        21         0         1\n"
         "       0.0     1.0e3\n"
         "        22         0         1\n"
         "*END\n",
         "\n"
         " Nodal SPC node:\n"
         "!      nid       csid         tx         ty         tz         rx         ry         rz\n"
         "        21          0          1          0          0          0          0          0\n",
         "\n"
         "*BOUNDARY_SPC_NODE_ID_BIRTH_DEATH . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "     birth: 0.000e+00\n"
         "     death: 1.000e+03\n",
         "",
         "        22         0         1\n"
         "*END\n"},
        {"neither set nor node form: node kind",
         "*BOUNDARY_SPC\n"
         "         9         0         1         1\n"
         "*END\n",
         "\n"
         " Nodal SPC node:\n"
         "!      nid       csid         tx         ty         tz         rx         ry         rz\n"
         "         9          0          1          1          0          0          0          0\n",
         "\n"
         "*BOUNDARY_SPC . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
        {"form without an ID card followed directly by the next keyword",
         "*BOUNDARY_SPC_NODE\n"
         "*END\n",
         "", "", "", "*END\n"},
    };
    // The keyword alone decides between the set and the node block. Plain *BOUNDARY_SPC names
    // neither and is written as a node, with nid in the header, so its 9 is a node number and not
    // a set.
    run_cases(cases, bspc);
}

// Two converters share this test because both write a plane as the points p and q. All fields of
// their cards are used, which is why the debug text says "no unused variables" in these rows.
TEST(SymmetryPlanes, VectorsAndFailureStress) {
    // The six numbers are passed on in card order. The second card uses 1 to 6, so that any swap
    // of coordinates or of the two points would show; the first, with a single nonzero value,
    // could hide some of them.
    const ConvertCase sph[] = {
        {"tail point as p, head point as q",
         "*BOUNDARY_SPH_SYMMETRY_PLANE\n"
         "       0.0       0.0       0.0       1.0       0.0       0.0\n"
         "       1.0       2.0       3.0       4.0       5.0       6.0\n"
         "*END\n",
         "\n"
         " SPH symmetry plane:\n"
         "!       px         py         pz         qx         qy         qz\n"
         " 0.000e+00  0.000e+00  0.000e+00  1.000e+00  0.000e+00  0.000e+00\n"
         "\n"
         " SPH symmetry plane:\n"
         "!       px         py         pz         qx         qy         qz\n"
         " 1.000e+00  2.000e+00  3.000e+00  4.000e+00  5.000e+00  6.000e+00\n",
         "\n"
         "*BOUNDARY_SPH_SYMMETRY_PLANE . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*BOUNDARY_SPH_SYMMETRY_PLANE . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
    };
    // Two cards give two complete blocks with their own headers, and two debug entries, rather
    // than two rows under one header.
    run_cases(sph, bsphsym);

    // The failure stress is the second field on the card and the eighth in the output, so the six
    // coordinates move one column to the left. The only nonzero coordinate, -1.0, is the sixth
    // field and has to arrive in the qx column, also the sixth once ssid and p are counted. Its
    // sign takes the place of the blank that separates positive numbers.
    const ConvertCase failure[] = {
        {"failure stress moves to the last column",
         "*BOUNDARY_SYMMETRY_FAILURE\n"
         "         3    1.0e10       0.0       0.0       0.0      -1.0       0.0       0.0\n"
         "*END\n",
         "\n"
         " Symmetry plane with failure set:\n"
         "!     ssid         px         py         pz         qx         qy         qz   sigmfail\n"
         "         3  0.000e+00  0.000e+00  0.000e+00 -1.000e+00  0.000e+00  0.000e+00  1.000e+10\n",
         "\n"
         "*BOUNDARY_SYMMETRY_FAILURE . . . recognized keyword\n"
         "no unused variables\n",
         "", "*END\n"},
    };
    // This converter writes a set form, as the title and the ssid column show; the card's 3 is
    // copied as a set number and no segments are listed.
    run_cases(failure, bsymwfail);
}

} // namespace
} // namespace dekcon::test
