// Pass 1: which keywords it converts, skips or passes over, each converter's
// debug entry and warnings, and the values it carries to later sections.
#include <cstdio>
#include <string>

#include "sections/controls.hpp"
#include "sections/sections.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// The carried values of pass 1, in one line.
std::string carried(const Run& r) {
    // snprintf stops at 511 characters and ends the text with a null, so a long title would
    // shorten the line rather than run past the array.
    char buf[512];
    // %g prints six significant digits and drops trailing zeros, which hides the rounding of a
    // float widened to double: 0.1f prints as 0.1, 3.0e-05 as 3e-05 and 2.0 as 2. The brackets
    // tell a blank title, [ ], from an empty one, []. Labels and their order must match the
    // expected texts below, since whole strings are compared.
    std::snprintf(buf, sizeof buf,
                  "title=[%s] soln=%d lctm=%d dthist=%g dump=%d rsf=%d slsfac=%g ihq=%d qh=%g q1=%g q2=%g qtype=%d",
                  r.title.c_str(), r.soln, r.lctm, static_cast<double>(r.dthist), r.dumpcycle, r.rsfcycle,
                  static_cast<double>(r.slsfac), r.ihq, static_cast<double>(r.qh), static_cast<double>(r.q1),
                  static_cast<double>(r.q2), r.qtype);
    return buf;
}

// What carried() gives for a Run that no keyword has changed. Rows whose keywords only log or are
// skipped expect exactly this; the others write the line out with their own changes. A new
// starting value in Run has to be entered here and in those lines too.
const char* const initial =
    "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1";

// One deck with the results expected from it. The tables fill the members by position and four of
// the five are easily swapped texts, so a new row must keep this order.
struct PassCase {
    // Handed to SCOPED_TRACE, so a failed check inside the shared loop reports the row it came
    // from.
    const char* name;
    // Numeric cards have fields of ten columns, so the blanks in these texts count. The deck may
    // lack *END and even the final newline.
    const char* deck;
    // The complete debug text, with entries in deck order and an empty line before each. An
    // additional or missing entry fails the row just as a wrong one does.
    const char* debug;
    // Empty means that the console must stay silent. The rows with text here are those whose debug
    // text remarks on a changed value.
    const char* console;
    // Holds the twelve values carried() prints, so a row also fails when its keyword disturbs a
    // value that belongs to another one.
    const char* values;
};

// The range is half-open, so tables of different length share one loop. A failed EXPECT_EQ doesn't
// end the test, so the rows after it still run.
void run_cases(const PassCase* begin, const PassCase* end) {
    for (const PassCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        // A Fixture for each row makes its Run start from the initial values. With one for the
        // whole table, soln=4 from one deck would show up in the results of the next.
        Fixture f(c->deck);
        pass1(f.r);
        EXPECT_TEXT(c->debug, f.debug());
        EXPECT_TEXT(c->console, f.console());
        // One side is a std::string, so characters are compared and not addresses.
        EXPECT_EQ(c->values, carried(f.r));
        // Pass 1 gathers values and logs, but the Tessarin deck must still be empty. A line
        // written now would stand before the header that header_and_timing puts out.
        EXPECT_TEXT("", f.inp());
    }
}

// The title is the first line after *TITLE that is not a comment, cut to 46 characters: in the row
// with 60, four groups of ten make 40 and 123456 fills it up. A keyword line ends the search and
// stays unread, so *CONTROL_SOLUTION is still converted and the title becomes empty. A deck that
// ends at *TITLE also gives an empty title, which replaces the earlier one.
TEST(Pass1, Title) {
    // Case matters for the LS-DYNA text but not for keywords: ls-dyna blast passes unchanged,
    // while *title is recognized and logged in upper case.
    const PassCase cases[] = {
        {"LS-DYNA title becomes the Tessarin title",
         "*KEYWORD\n"
         "*TITLE\n"
         "LS-DYNA blast on plate\n"
         "*END\n",
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[Tessarin Input Deck] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"lower case ls-dyna stays",
         "*TITLE\n"
         "ls-dyna blast\n",
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[ls-dyna blast] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"60 characters give the first 46",
         "*TITLE\n"
         "123456789 123456789 123456789 123456789 123456789 123456789 \n"
         "*END\n",
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[123456789 123456789 123456789 123456789 123456] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 "
         "ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"45 characters stay whole, comment lines before the title are skipped",
         "*title\n"
         "$ the title\n"
         "$\n"
         "abcdefghi abcdefghi abcdefghi abcdefghi abcde\n"
         "*END\n",
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[abcdefghi abcdefghi abcdefghi abcdefghi abcde] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 "
         "ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"a keyword line right after *TITLE is not taken as the title",
         "*TITLE\n"
         "*CONTROL_SOLUTION\n"
         "         2\n"
         "*END\n",
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*CONTROL_SOLUTION . . . recognized keyword\n"
         "unused variables:\n"
         "       nlq:         0\n"
         "     isnan:         0\n"
         "     lcint:         0\n",
         "",
         "title=[] soln=2 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"the last *TITLE wins; *TITLE at the end of the deck reads an empty title",
         "*TITLE\n"
         "first\n"
         "*TITLE",
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*TITLE . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
    };
    // std::begin and std::end take the bounds from the array type, so a new row needs no count to
    // be updated.
    run_cases(std::begin(cases), std::end(cases));
}

// In the first *CONTROL_TIMESTEP row 7.9 stands in the sixth field, columns 51 to 60, and is
// carried as 7. In the next row 56 blanks put -2.9 in the same field, and it becomes -2, not -3.
TEST(Pass1, TerminationTimestepSolution) {
    // Blank or absent fields read as zero and are logged as such. A repeated keyword keeps nothing
    // from the earlier card: the second *CONTROL_SOLUTION logs 0 for nlq, isnan and lcint, not 1,
    // 1 and 100. The note on card 2 appears whether the deck has that card or not.
    const PassCase cases[] = {
        {"termination: every field but ENDTIM is logged",
         "*CONTROL_TERMINATION\n"
         "    0.0020        10    1.0e-6       0.5       2.0\n",
         "\n"
         "*CONTROL_TERMINATION . . . recognized keyword\n"
         "unused variables:\n"
         "    endcyc:        10\n"
         "     dtmin: 1.000e-06\n"
         "    endeng: 5.000e-01\n"
         "    endmas: 2.000e+00\n",
         "", initial},
        {"termination with a short card",
         "*control_termination\n"
         "    0.0020         7\n"
         "*END\n",
         "\n"
         "*CONTROL_TERMINATION . . . recognized keyword\n"
         "unused variables:\n"
         "    endcyc:         7\n"
         "     dtmin: 0.000e+00\n"
         "    endeng: 0.000e+00\n"
         "    endmas: 0.000e+00\n",
         "", initial},
        {"timestep: LCTM truncated, card 2 not read, the note written",
         "*CONTROL_TIMESTEP\n"
         "       0.0       0.9         1       0.5   -1.0e-6       7.9         1         2\n"
         "         0         0         0         0         0\n"
         "*END\n",
         "\n"
         "*CONTROL_TIMESTEP . . . recognized keyword\n"
         "additional options ignored on card 2\n"
         "unused variables:\n"
         "      isdo:         1\n"
         "   tslimit: 5.000e-01\n"
         "     dt2ms:-1.000e-06\n"
         "     erode:         1\n"
         "     msist:         2\n",
         "",
         "title=[ ] soln=0 lctm=7 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"timestep without card 2 still has the note; a negative LCTM truncates toward zero",
         "*CONTROL_TIMESTEP\n"
         "                                                        -2.9\n"
         "*END\n",
         "\n"
         "*CONTROL_TIMESTEP . . . recognized keyword\n"
         "additional options ignored on card 2\n"
         "unused variables:\n"
         "      isdo:         0\n"
         "   tslimit: 0.000e+00\n"
         "     dt2ms: 0.000e+00\n"
         "     erode:         0\n"
         "     msist:         0\n",
         "",
         "title=[ ] soln=0 lctm=-2 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"solution: the last occurrence wins",
         "*CONTROL_SOLUTION\n"
         "         4         1         1       100\n"
         "*CONTROL_SOLUTION\n"
         "         3\n",
         "\n"
         "*CONTROL_SOLUTION . . . recognized keyword\n"
         "unused variables:\n"
         "       nlq:         1\n"
         "     isnan:         1\n"
         "     lcint:       100\n"
         "\n"
         "*CONTROL_SOLUTION . . . recognized keyword\n"
         "unused variables:\n"
         "       nlq:         0\n"
         "     isnan:         0\n"
         "     lcint:         0\n",
         "",
         "title=[ ] soln=3 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// *DATABASE_NODOUT and *DATABASE_ELOUT set the same carried interval, so deck order decides:
// 1.0e-05 followed by 3.0e-05 leaves dthist=3e-05. The cycles of D3DUMP and RUNRSF are kept apart,
// because header_and_timing writes a separate line for each.
TEST(Pass1, DatabaseOutputs) {
    // *DATABASE_BINARY_D3PLOT leaves the carried values alone; its rows pin the log. LCDT decides
    // which field is reported as unused: dt when it is 7, lcdt when it is 0. IOOPT 2 is changed to
    // 1 with a warning next to LCDT 7, but passes without a word next to LCDT 0. A keyword line in
    // place of card 2 counts as IOOPT 0 and is not consumed, so the D3DUMP after it still gives
    // dump=10.
    const PassCase cases[] = {
        {"NODOUT then ELOUT: the later interval wins",
         "*DATABASE_NODOUT\n"
         "   1.0e-05         1         2         3   2.0e-05         4\n"
         "*DATABASE_ELOUT\n"
         "   3.0e-05\n"
         "*END\n",
         "\n"
         "*DATABASE_NODOUT . . . recognized keyword\n"
         "unused variables:\n"
         "    binary:         1\n"
         "      lcur:         2\n"
         "     ioopt:         3\n"
         "     dthff: 2.000e-05\n"
         "     binhf:         4\n"
         "\n"
         "*DATABASE_ELOUT . . . recognized keyword\n"
         "unused variables:\n"
         "    binary:         0\n"
         "      lcur:         0\n"
         "     ioopt:         0\n"
         "     dthff: 0.000e+00\n"
         "     binhf:         0\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=3e-05 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"D3DUMP cycle",
         "*DATABASE_BINARY_D3DUMP\n"
         "      5000         1         2         3         4\n",
         "\n"
         "*DATABASE_BINARY_D3DUMP . . . recognized keyword\n"
         "unused variables:\n"
         "      lcdt:         1\n"
         "      beam:         2\n"
         "     npltc:         3\n"
         "    psetid:         4\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=5000 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"RUNRSF cycle; NR is not logged",
         "*DATABASE_BINARY_RUNRSF\n"
         "      2000         3         1         2         3\n",
         "\n"
         "*DATABASE_BINARY_RUNRSF . . . recognized keyword\n"
         "unused variables:\n"
         "      beam:         1\n"
         "     npltc:         2\n"
         "    psetid:         3\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=2000 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"D3PLOT with LCDT 7 and IOOPT 2: dt logged, ioopt changed, warning",
         "*DATABASE_BINARY_D3PLOT\n"
         "   1.0e-04         7         1         2         3\n"
         "$ card 2\n"
         "         2\n"
         "*END\n",
         "\n"
         "*DATABASE_BINARY_D3PLOT . . . recognized keyword\n"
         "unused variables:\n"
         "        dt: 1.000e-04\n"
         "      beam:         1\n"
         "     npltc:         2\n"
         "    psetid:         3\n"
         "     ioopt:         2 . . . Changed to ioopt=1 for Tessarin input\n",
         "\n"
         "Warning: Assuming ioopt=1 for *DATABASE_BINARY_D3PLOT\n",
         initial},
        {"D3PLOT with LCDT 0 and IOOPT 2: lcdt logged, nothing changed",
         "*DATABASE_BINARY_D3PLOT\n"
         "   1.0e-04         0\n"
         "         2\n"
         "*END\n",
         "\n"
         "*DATABASE_BINARY_D3PLOT . . . recognized keyword\n"
         "unused variables:\n"
         "      lcdt:         0\n"
         "      beam:         0\n"
         "     npltc:         0\n"
         "    psetid:         0\n",
         "", initial},
        {"D3PLOT with LCDT 7 and IOOPT 1: no change",
         "*DATABASE_BINARY_D3PLOT\n"
         "   1.0e-04         7\n"
         "         1\n",
         "\n"
         "*DATABASE_BINARY_D3PLOT . . . recognized keyword\n"
         "unused variables:\n"
         "        dt: 1.000e-04\n"
         "      beam:         0\n"
         "     npltc:         0\n"
         "    psetid:         0\n",
         "", initial},
        {"D3PLOT without card 2: IOOPT 0, the next keyword is found",
         "*DATABASE_BINARY_D3PLOT\n"
         "   1.0e-04         7\n"
         "*DATABASE_BINARY_D3DUMP\n"
         "        10\n"
         "*END\n",
         "\n"
         "*DATABASE_BINARY_D3PLOT . . . recognized keyword\n"
         "unused variables:\n"
         "        dt: 1.000e-04\n"
         "      beam:         0\n"
         "     npltc:         0\n"
         "    psetid:         0\n"
         "\n"
         "*DATABASE_BINARY_D3DUMP . . . recognized keyword\n"
         "unused variables:\n"
         "      lcdt:         0\n"
         "      beam:         0\n"
         "     npltc:         0\n"
         "    psetid:         0\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=10 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// Blank fields overwrite the initial values too: blank Q1 and Q2 leave q1=0 and q2=0, not 1.5 and
// 0.06. For bulk viscosity types 0 and 2 the debug text shows the type as read, while the carried
// qtype is already the replacement, 1.
TEST(Pass1, GlobalControls) {
    // A blank IHQ becomes 1 without a warning, although a deck without the keyword has 2. Type 5
    // is kept and 6 is replaced, so the limit lies between them; -3 passes unchanged. In the first
    // *CONTROL_CONTACT row the integer fields count from 1 to 13, so a swapped column shows:
    // islchk is 1 and shlthk 2 on the card, but the log lists shlthk first.
    const PassCase cases[] = {
        {"bulk viscosity with TYPE blank: type 0 replaced by 1",
         "*CONTROL_BULK_VISCOSITY\n"
         "       1.2      0.08\n"
         "*END\n",
         "\n"
         "*CONTROL_BULK_VISCOSITY . . . recognized keyword\n"
         "unused variables:\n"
         "     qtype:         0 . . . Changing to 1 in Tessarin input\n",
         "\n"
         "Warning: type 0 is not available for bulk viscosity\n"
         "Changing bulk viscosity type to 1\n",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.2 q2=0.08 qtype=1"},
        {"bulk viscosity type 1",
         "*CONTROL_BULK_VISCOSITY\n"
         "       2.0      0.10         1\n",
         "\n"
         "*CONTROL_BULK_VISCOSITY . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=2 q2=0.1 qtype=1"},
        {"bulk viscosity type 2; blank Q1 and Q2 read 0",
         "*CONTROL_BULK_VISCOSITY\n"
         "                             2\n",
         "\n"
         "*CONTROL_BULK_VISCOSITY . . . recognized keyword\n"
         "unused variables:\n"
         "     qtype:         2 . . . Changing to 1 in Tessarin input\n",
         "\n"
         "Warning: type 2 is not available for bulk viscosity\n"
         "Changing bulk viscosity type to 1\n",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=0 q2=0 qtype=1"},
        {"hourglass IHQ blank becomes 1",
         "*CONTROL_HOURGLASS\n"
         "                0.05\n",
         "\n"
         "*CONTROL_HOURGLASS . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=1 qh=0.05 q1=1.5 q2=0.06 qtype=1"},
        {"hourglass IHQ 6 replaced by 1",
         "*CONTROL_HOURGLASS\n"
         "         6      0.05\n",
         "\n"
         "*CONTROL_HOURGLASS . . . recognized keyword\n"
         "unused variables:\n"
         "       ihq:         6 . . . Changing to 1 in Tessarin input\n",
         "\n"
         "Warning: type 6 is not available for hourglass\n"
         "Changing hourlgass type to 1\n",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=1 qh=0.05 q1=1.5 q2=0.06 qtype=1"},
        {"hourglass IHQ 5 and negative types are kept",
         "*CONTROL_HOURGLASS\n"
         "         5      0.20\n"
         "*CONTROL_HOURGLASS\n"
         "        -3      0.30\n",
         "\n"
         "*CONTROL_HOURGLASS . . . recognized keyword\n"
         "no unused variables\n"
         "\n"
         "*CONTROL_HOURGLASS . . . recognized keyword\n"
         "no unused variables\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=-3 qh=0.3 q1=1.5 q2=0.06 qtype=1"},
        {"contact: two cards, shlthk logged before islchk with its own value",
         "*CONTROL_CONTACT\n"
         "      0.25       0.5         1         2         3         4         5         6\n"
         "         7         8         9        10       4.0        11        12        13\n"
         "         0         0\n"
         "*END\n",
         "\n"
         "*CONTROL_CONTACT . . . recognized keyword\n"
         "additional options ignored on cards 3 and up\n"
         "unused variables:\n"
         "    rwpnal: 5.000e-01\n"
         "    shlthk:         2\n"
         "    islchk:         1\n"
         "    penopt:         3\n"
         "    thkchg:         4\n"
         "     orien:         5\n"
         "    enmass:         6\n"
         "    usrstr:         7\n"
         "    usrfrc:         8\n"
         "     nsbcs:         9\n"
         "    interm:        10\n"
         "     xpene: 4.000e+00\n"
         "     ssthk:        11\n"
         "      ecdt:        12\n"
         "   tiedprj:        13\n",
         "",
         "title=[ ] soln=0 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.25 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
        {"contact without card 2: blank card, the next keyword is still converted",
         "*CONTROL_CONTACT\n"
         "       0.3\n"
         "*CONTROL_SOLUTION\n"
         "         1\n"
         "*END\n",
         "\n"
         "*CONTROL_CONTACT . . . recognized keyword\n"
         "additional options ignored on cards 3 and up\n"
         "unused variables:\n"
         "    rwpnal: 0.000e+00\n"
         "    shlthk:         0\n"
         "    islchk:         0\n"
         "    penopt:         0\n"
         "    thkchg:         0\n"
         "     orien:         0\n"
         "    enmass:         0\n"
         "    usrstr:         0\n"
         "    usrfrc:         0\n"
         "     nsbcs:         0\n"
         "    interm:         0\n"
         "     xpene: 0.000e+00\n"
         "     ssthk:         0\n"
         "      ecdt:         0\n"
         "   tiedprj:         0\n"
         "\n"
         "*CONTROL_SOLUTION . . . recognized keyword\n"
         "unused variables:\n"
         "       nlq:         0\n"
         "     isnan:         0\n"
         "     lcint:         0\n",
         "",
         "title=[ ] soln=1 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.3 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
    };
    // Of the contact fields only slsfac reaches the carried values. The row without card 2 also
    // shows that looking for that card doesn't swallow the next keyword, since soln becomes 1.
    run_cases(std::begin(cases), std::end(cases));
}

// A keyword ends in one of three ways: converted with an entry, named as skipped, or passed over
// in silence as the keywords of other passes are. The first row mixes the last two.
TEST(Pass1, Dispatch) {
    // Small differences in a name matter: *DATABASE_HISTORY_NODE and its _SET_LOCAL form stay
    // silent, while the _ID form is logged as skipped. *CONTROLS counts as a control keyword
    // although no underscore follows. The *CONTROL_TERMINATION after *END must leave no entry,
    // because the pass stops there. In the last row the card has no newline behind it, and its 5
    // is still read.
    const PassCase cases[] = {
        {"keywords of other passes get no entry; other control and database keywords are skipped",
         "*KEYWORD\n"
         "*CONTROL_SPH\n"
         "         1\n"
         "*CONTROL_ENERGY\n"
         "         2\n"
         "*CONTROL_SHELL\n"
         "*DATABASE_HISTORY_NODE\n"
         "       101\n"
         "*DATABASE_HISTORY_SHELL_SET\n"
         "         1\n"
         "*DATABASE_HISTORY_NODE_SET_LOCAL\n"
         "         1\n"
         "*DATABASE_HISTORY_NODE_ID\n"
         "       101\n"
         "*DATABASE_HISTORY_SOLID\n"
         "*DATABASE_HISTORY_SHELL\n"
         "*DATABASE_GLSTAT\n"
         "   1.0e-05\n"
         "*PART\n"
         "*CONTROLS\n"
         "*END\n"
         "*CONTROL_TERMINATION\n"
         "       1.0\n",
         "\n"
         "*CONTROL_ENERGY . . . skipped\n"
         "\n"
         "*CONTROL_SHELL . . . skipped\n"
         "\n"
         "*DATABASE_HISTORY_NODE_ID . . . skipped\n"
         "\n"
         "*DATABASE_GLSTAT . . . skipped\n"
         "\n"
         "*CONTROLS . . . skipped\n",
         "", initial},
        {"a deck without pass 1 keywords leaves the initial values",
         "*KEYWORD\n"
         "*NODE\n"
         "*END\n",
         "", "", initial},
        {"a deck without *END: the pass stops at the end of the deck",
         "*CONTROL_SOLUTION\n"
         "         5",
         "\n"
         "*CONTROL_SOLUTION . . . recognized keyword\n"
         "unused variables:\n"
         "       nlq:         0\n"
         "     isnan:         0\n"
         "     lcint:         0\n",
         "",
         "title=[ ] soln=5 lctm=0 dthist=0 dump=0 rsf=0 slsfac=0.1 ihq=2 qh=0.1 q1=1.5 q2=0.06 qtype=1"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

} // namespace
} // namespace dekcon::test
