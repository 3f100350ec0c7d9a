// The control sections in a whole run: pass 1 values reach the header,
// timing and global sections, the history lines stand between the timing
// and the global section, and every template section takes its place.
#include <string>

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Puts one small deck through whole runs of the program in a temporary directory and reads back
// the files it leaves. The settings file names the model, the run is given only the directory, and
// the results are model.card and debug.dekcon. One test compares the start of both files character
// by character, and the other asks for more sections and checks only that their banners appear in
// order. Both share this deck, so a change to it has to be followed in the expected card, the
// expected log and the hourglass lines among the banners.
const char* const deck =
    "*KEYWORD\n"
    "*TITLE\n"
    "LS-DYNA test\n"
    "*CONTROL_SOLUTION\n"
    "         0\n"
    "*CONTROL_HOURGLASS\n"
    "         3      0.07\n"
    "*DATABASE_ELOUT\n"
    "   2.0e-05\n"
    "*DATABASE_BINARY_D3DUMP\n"
    "       100\n"
    "*DATABASE_HISTORY_SHELL\n"
    "         5         6\n"
    "*END\n";

TEST(SectionsRun, ConciseDeckWithStandardsFile) {
    TempDir dir;
    // Both input files have to be in place before the run. The name given here must match the file
    // written next, and the card takes its name from it: model.k becomes model.card.
    dir.write("input.dekcon", settings("model.k", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    dir.write("model.k", deck);
    Result res = run_dekcon(dir.path());
    // Stops the test here if the run fails, since the files read below may then not exist, and
    // shows the error text of the run.
    ASSERT_EQ(res.status, 0) << res.err;
    // Ends just before the banner of the section that follows the history lines. The card of shell
    // IDs 5 and 6 becomes the element list near the end. Of the four newlines after that list, the
    // first closes the keyword and the second ends the history pass; the other two come from what
    // is written afterwards.
    const std::string expected =
        "!----------------------------------------------------------------------------\n"
        "!  Tessarin Input Deck\n"
        "!  Version 2.601 : 12/12/2026\n"
        "!\n"
        "!  Notes:\n"
        "!     : Use \"!\" in the first column to create a comment line\n"
        "!     : \"Question\" inputs use the 0=No, 1=Yes notation\n"
        "!     : Do not change the text to the left of \":\"\n"
        "!\n"
        "!----------------------------------------------------------------------------\n"
        "\n"
        "\n"
        "!------------------------------------------------\n"
        "! Problem Title and Descriptors\n"
        "!------------------------------------------------\n"
        "!   Note: No - allowed in titles\n"
        "\n"
        " Title                       : Tessarin Input Deck\n"
        " Subtitle1                   : \n"
        " Subtitle2                   : \n"
        "\n"
        "\n"
        "!------------------------------------------------\n"
        "! Timing and Data Control Section\n"
        "!------------------------------------------------\n"
        "\n"
        " Solution Type                  :          0        !--- 0=explicit structural, 1=thermal, 2=CLE, 3=eulerian, 4=implicit structural, 5=coupled thermal-structural, 6=6-DOF solver\n"
        " Termination time               :  5.000e-03\n"
        " Time step scale factor         :          0    1   !--- tssfac, lcid\n"
        " Plot state frequency           :          1    1   !--- Reference value; option - 0=constant interval,\n"
        " Time history frequency         :  2.000e-05    0   !--- 1=LCID of interval vs. sim time, 2=constant number of cycles\n"
        " Restart frequency              :  2.000e-05    0   !--- 3=LCID of plot time list, 4=wall clock time (hours)\n"
        " Running restart frequency      :          3    4\n"
        " Number of running restart files:          3\n"
        "\n"
        "!--------------------------------      elem#    tstart      freq     ftype\n"
        "!Time step outlier deletion     :          0      0.00         0         0\n"
        "\n"
        "\n"
        "\n"
        " Element history: \n"
        "!---- EID1       EID2       EID3       EID4       EID5       EID6       EID7       EID8\n"
        "         5          6 \n"
        "\n"
        "\n"
        "\n"
        "\n";
    std::string card = dir.read("model.card");
    // Only as much of the card as the expected text covers is compared, so later sections can
    // change without touching this test. A card that is too short still fails properly: substr
    // then returns all there is, and the texts differ.
    EXPECT_TEXT(expected, card.substr(0, expected.size()));

    // Blocks follow the order of the keywords in the deck. Fields that are absent from a card are
    // logged as zero if they are unused: ELOUT gives only its interval, so binary, lcur and the
    // rest appear with 0, and dthff in floating-point form. *KEYWORD gets no block.
    const std::string log =
        "Opening model.k file\n"
        "\n"
        "*TITLE . . . recognized keyword\n"
        "no unused variables\n"
        "\n"
        "*CONTROL_SOLUTION . . . recognized keyword\n"
        "unused variables:\n"
        "       nlq:         0\n"
        "     isnan:         0\n"
        "     lcint:         0\n"
        "\n"
        "*CONTROL_HOURGLASS . . . recognized keyword\n"
        "no unused variables\n"
        "\n"
        "*DATABASE_ELOUT . . . recognized keyword\n"
        "unused variables:\n"
        "    binary:         0\n"
        "      lcur:         0\n"
        "     ioopt:         0\n"
        "     dthff: 0.000e+00\n"
        "     binhf:         0\n"
        "\n"
        "*DATABASE_BINARY_D3DUMP . . . recognized keyword\n"
        "unused variables:\n"
        "      lcdt:         0\n"
        "      beam:         0\n"
        "     npltc:         0\n"
        "    psetid:         0\n"
        "\n"
        "*DATABASE_HISTORY_SHELL . . . recognized keyword\n"
        "no unused variables\n";
    std::string debug = dir.read("debug.dekcon");
    // Again a comparison of the beginning only, so anything logged after the history keyword is
    // left open.
    EXPECT_TEXT(log, debug.substr(0, log.size()));
}

// Every banner of the control and template sections, in the order of the
// deck, when every optional section is asked for.
TEST(SectionsRun, SectionOrder) {
    TempDir dir;
    // Differs from the settings of the first test in five of the numbers, and the card then also
    // has a status file section between the timing section and the history lines.
    dir.write("input.dekcon", settings("model.k", 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0));
    dir.write("model.k", deck);
    Result res = run_dekcon(dir.path());
    ASSERT_EQ(res.status, 0) << res.err;
    std::string card = dir.read("model.card");
    // The newline at both ends makes a match a whole line, so the same words inside a longer line
    // do not count. The spaces after Plot Options are part of that banner. The two hourglass
    // entries are value lines that show 3 and 0.07 from the deck arriving in the global section.
    const char* const banners[] = {
        "\n! Problem Title and Descriptors\n",
        "\n! Timing and Data Control Section\n",
        "\n! Status File Control Section\n",
        "\n Element history: \n",
        "\n! Global Contact, Hourglass, & Viscosity Control\n",
        "\n Hourglass stabilization method        :          3   !--- Available Hourglass Methods:\n",
        "\n Hourglass stabilization coefficient   :       0.07\n",
        "\n! Discrete Element Definitions\n",
        "\n! Transformation Definitions\n",
        "\n! AMR Section\n",
        "\n! Plot Options        \n",
        "\n! Restart Control Section\n",
        "\n! Partition Section\n",
        "\n! Included Files\n",
    };
    std::size_t at = 0;
    for (const char* b : banners) {
        // The search starts at the beginning of the previous match, not behind it, because two
        // neighbouring lines share one newline: it ends the first entry and begins the second.
        // Starting behind the match would miss a line that follows directly.
        std::size_t next = card.find(b, at);
        EXPECT_NE(next, std::string::npos) << "missing or out of order: " << b;
        // After a miss the position stays at the last banner found, so the remaining ones are
        // still looked for and one absent banner gives one failure. Storing npos would make the
        // later searches fail as well.
        if (next != std::string::npos) at = next;
    }
}

} // namespace
} // namespace dekcon::test
