// Initial conditions: initial velocities (plain and generated) and detonation
// points, with the records that Tessarin cannot take refused or changed.
#include "conditions/converters.hpp"
#include "conditions/convert_case.hpp"

namespace dekcon::test {
namespace {

// Each test here feeds small decks to one converter through run_cases and compares the whole text
// of the input deck, the debug file, the console and the unread rest. A deck holds several records
// under one keyword line, because the converters loop: every record gets its own debug entry, and
// reading stops in front of the next keyword, so *END is in each rest. The tables cover three
// outcomes for a record: written, written after a value is changed, and refused. Expected strings
// are exact, so column widths, blank lines and the order of records all count.
TEST(Ivelocity, RecordsWithOptionsAreSkipped) {
    // The first card is read as nsid, nsidex, boxid, irigid. Record 5 has boxid 5 and is refused,
    // but its velocity card must still be consumed, or 10.0 would be taken for the next record.
    // Record 6 has nsidex 2, which adds a third card (9.0) that has to go as well. Record 7 then
    // proves that reading is still in step: it comes out with vx -1.0, after a comment line that
    // does not count as a card. In the second case irigid 1 alone is enough to refuse the record,
    // so nothing is written.
    const ConvertCase cases[] = {
        {"box record skipped, excluded-node record reads its third card",
         "*INITIAL_VELOCITY\n"
         "         4\n"
         "       1.0       2.0       3.0       0.1       0.2       0.3\n"
         "         5         0         5\n"
         "      10.0\n"
         "         6         2\n"
         "       1.0\n"
         "       9.0\n"
         "$ last record\n"
         "         7\n"
         "      -1.0\n"
         "*END\n",
         "\n"
         " Initial velocity definition:\n"
         "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
         "         4          0  1.000e+00  2.000e+00  3.000e+00  0.000e+00       !---       0=Node Set ID\n"
         "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       2=Part ID\n"
         "\n"
         " Initial velocity definition:\n"
         "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
         "         7          0 -1.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       0=Node Set ID\n"
         "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       2=Part ID\n",
         "\n"
         "*INITIAL_VELOCITY . . . recognized keyword\n"
         "unused variables:\n"
         "    nsidex:         0\n"
         "     boxid:         0\n"
         "    irigid:         0\n"
         "       vxr: 1.000e-01\n"
         "       vyr: 2.000e-01\n"
         "       vzr: 3.000e-01\n"
         "\n"
         "*INITIAL_VELOCITY . . . skipped\n"
         "\n"
         "*INITIAL_VELOCITY . . . skipped\n"
         "\n"
         "*INITIAL_VELOCITY . . . recognized keyword\n"
         "unused variables:\n"
         "    nsidex:         0\n"
         "     boxid:         0\n"
         "    irigid:         0\n"
         "       vxr: 0.000e+00\n"
         "       vyr: 0.000e+00\n"
         "       vzr: 0.000e+00\n",
         "\n"
         "Warning: The boxid, nsidex, and irigid options are not available on the\n"
         "*INITIAL_VELOCITY card.  This keyword is being skipped.\n"
         "\n"
         "Warning: The boxid, nsidex, and irigid options are not available on the\n"
         "*INITIAL_VELOCITY card.  This keyword is being skipped.\n",
         "*END\n"},
        {"rigid-body record skipped",
         "*INITIAL_VELOCITY\n"
         "         1         0         0         1\n"
         "       5.0\n"
         "*END\n",
         "",
         "\n"
         "*INITIAL_VELOCITY . . . skipped\n",
         "\n"
         "Warning: The boxid, nsidex, and irigid options are not available on the\n"
         "*INITIAL_VELOCITY card.  This keyword is being skipped.\n",
         "*END\n"},
    };
    // Both cases share the converter but not the reader: run_cases builds a new fixture for each,
    // so a card lost in one cannot shift the other.
    run_cases(cases, ivelocity);
}

// The generation form has two cards per record and brings a rotation, so omega and the axis (px to
// qz) carry values here that are zero in the plain form. Only phase is reported as unused, and no
// record is refused, so the console stays empty.
TEST(Ivelogen, TypesAreRenumberedAndTheAxisWritten) {
    // Record 8 has type 3, which is written as styp 0, the node set code of the legend. Its card
    // gives omega before the velocities, while the output has it last: 100.0 moves behind 1.0,
    // 0.0, 0.0. The seventh value, 9.9, reaches none of the streams. Card 2 gives the axis point
    // 0.5, 0, 0, the direction 0, 0, 1 and phase 4.0. An empty line is a full card of zeros, not
    // the end of the block. Types 1, 2 and 5 pass unchanged, so 3 is the one number remapped here.
    const ConvertCase cases[] = {
        {"node set type 3 becomes 0, part set type 1 stays",
         "*INITIAL_VELOCITY_GENERATION\n"
         "         8         3     100.0       1.0       0.0       0.0       9.9\n"
         "       0.5       0.0       0.0       0.0       0.0       1.0       4.0\n"
         "         9         1\n"
         "\n"
         "*END\n",
         "\n"
         " Initial velocity definition:\n"
         "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
         "         8          0  1.000e+00  0.000e+00  0.000e+00  1.000e+02       !---       0=Node Set ID\n"
         "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
         " 5.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00       !---       2=Part ID\n"
         "\n"
         " Initial velocity definition:\n"
         "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
         "         9          1  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       0=Node Set ID\n"
         "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       2=Part ID\n",
         "\n"
         "*INITIAL_VELOCITY_GENERATION . . . recognized keyword\n"
         "unused variables:\n"
         "     phase: 4.000e+00\n"
         "\n"
         "*INITIAL_VELOCITY_GENERATION . . . recognized keyword\n"
         "unused variables:\n"
         "     phase: 0.000e+00\n",
         "", "*END\n"},
        {"part type 2 and other types are written as read",
         "*INITIAL_VELOCITY_GENERATION\n"
         "         1         2\n"
         "\n"
         "         2         5\n"
         "\n"
         "*END\n",
         "\n"
         " Initial velocity definition:\n"
         "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
         "         1          2  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       0=Node Set ID\n"
         "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       2=Part ID\n"
         "\n"
         " Initial velocity definition:\n"
         "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
         "         2          5  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       0=Node Set ID\n"
         "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       2=Part ID\n",
         "\n"
         "*INITIAL_VELOCITY_GENERATION . . . recognized keyword\n"
         "unused variables:\n"
         "     phase: 0.000e+00\n"
         "\n"
         "*INITIAL_VELOCITY_GENERATION . . . recognized keyword\n"
         "unused variables:\n"
         "     phase: 0.000e+00\n",
         "", "*END\n"},
    };
    run_cases(cases, ivelogen);
}

// The value of pid decides how many cards a record has. With -1 a second card follows and must be
// read before the next record; with 5 there is none, and the line after it already belongs to the
// next record or keyword.
TEST(Idetonat, NegativePidBecomesZero) {
    // Record one reads pid -1 and writes mid 0, with a console warning and a note beside pid in
    // the debug entry. The values of its second card, peak 100.0 to nid 12, are listed as unused.
    // The comment line between its two cards is passed over. Record two keeps mid 5, has a blank
    // fifth field that becomes dtime 0, and logs no unused variables.
    const ConvertCase cases[] = {
        {"pid -1 reads card 2 and is changed; pid 5 is kept; blank time is 0",
         "*INITIAL_DETONATION\n"
         "        -1       1.0       2.0       3.0      1e-6\n"
         "$ plane wave card\n"
         "     100.0       2.0       0.1       0.2       0.3        12\n"
         "         5       0.0       0.0      -1.0\n"
         "*END\n",
         "\n"
         " Detonation point definition:\n"
         "!      mid         dx         dy         dz      dtime\n"
         "         0  1.000e+00  2.000e+00  3.000e+00  1.000e-06\n"
         "\n"
         " Detonation point definition:\n"
         "!      mid         dx         dy         dz      dtime\n"
         "         5  0.000e+00  0.000e+00 -1.000e+00  0.000e+00\n",
         "\n"
         "*INITIAL_DETONATION . . . recognized keyword\n"
         "unused variables:\n"
         "       pid:        -1 . . . Changed to 0 for Tessarin input\n"
         "      peak: 1.000e+02\n"
         "     decay: 2.000e+00\n"
         "        xs: 1.000e-01\n"
         "        ys: 2.000e-01\n"
         "        zs: 3.000e-01\n"
         "       nid:        12\n"
         "\n"
         "*INITIAL_DETONATION . . . recognized keyword\n"
         "no unused variables\n",
         "\n"
         "Warning: pid = -1 is not available for detonation point in Tessarin\n"
         "Changing pid to 0\n",
         "*END\n"},
    };
    run_cases(cases, idetonat);
}

} // namespace
} // namespace dekcon::test
