// Element formulation definitions of solid, shell and SPH sections: the
// formulation mapping, the shell lines, log entries and warnings.
#include "parts/parts.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// One table serves three converters, so a row carries its converter along with the deck. Keyword
// and converter are paired by hand: the loop calls the function directly, without a rule table in
// between.
struct SectionCase {
    const char* name;
    void (*convert)(Run&);
    // A name ending in _TITLE has one more card ahead of the data, and lines starting with $ don't
    // count as cards. If a name has both an option and a title, as *SECTION_SHELL_ALE_TITLE has,
    // the title card is still dropped but only the note on the options is logged. The ignored
    // options start at card 3 for a shell, which has two regular cards, and at card 2 for solid
    // and SPH sections.
    const char* deck;
    // Each section writes a blank line and the FORMID header ahead of its definition, so two
    // sections in a row repeat both. A shell adds four more lines, two headings each followed by
    // its values.
    const char* inp;
    // The order within an entry is fixed: the keyword, the title or option note, the unused
    // variables, and last the elform line, which is there only if the formulation was replaced
    // with a warning.
    const char* debug;
    // A warning gives the formulation as it was read, before the change, so a blank solid field is
    // reported as 0. The text is empty when the formulation is kept or mapped, and also for a
    // blank shell formulation.
    const char* console;
};

// Solid formulations 1 and 2 are kept, while 0 and 10 become 1. Mapped shell formulations get 100
// added: 2 gives 102 and 5 gives 105. A blank shell formulation fits the same sum and gives 100
// quietly, whereas 16 and -1 reach 100 by replacement, with a log line and a warning. For SPH the
// second field is cslh, not a formulation, and EFORM is 200 whatever the card holds.
TEST(Sections, FormulationDefinitions) {
    // In the full shell row, 0.8333, 5, 1 and 3 from card 1 fill shf, nip, output and irid, while
    // 7 and 9 are only logged. The refloc value on the same output line is the fifth field of card
    // 2, so that line can't be completed before both cards are read. In the row for formulation
    // 16, the text 160.83333333 is two fields side by side, 16 and 0.83333333, parted at column
    // 20. Splitting the card at blanks would merge them.
    const SectionCase cases[] = {
        {"solid formulation 2 is kept", sectionsolid,
         "*SECTION_SOLID\n"
         "         1         2\n"
         "*END\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         1         2\n",
         "\n"
         "*SECTION_SOLID . . . recognized keyword\n"
         "unused variables:\n"
         "       aet:         0\n",
         ""},
        {"blank solid formulation becomes 1 and is reported as 0", sectionsolid,
         "*SECTION_SOLID\n"
         "         5\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         5         1\n",
         "\n"
         "*SECTION_SOLID . . . recognized keyword\n"
         "unused variables:\n"
         "       aet:         0\n"
         "    elform:         0 . . . Changed to 1 for Tessarin input\n",
         "\n"
         "Warning: Element formulation 0 not available\n"
         "Assuming default element form for section solid          5\n"},
        {"titled solid: only the title note; identifier echoed as its text", sectionsolid,
         "*SECTION_SOLID_TITLE\n"
         "solid section\n"
         "       sec        10         4\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:       sec         1\n",
         "\n"
         "*SECTION_SOLID_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "       aet:         4\n"
         "    elform:        10 . . . Changed to 1 for Tessarin input\n",
         "\n"
         "Warning: Element formulation 10 not available\n"
         "Assuming default element form for section solid        sec\n"},
        {"solid variant notes its further cards", sectionsolid,
         "*SECTION_SOLID_ALE\n"
         "         3         1         7\n"
         "         1\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         3         1\n",
         "\n"
         "*SECTION_SOLID_ALE . . . recognized keyword\n"
         "additional options ignored on cards 2 and up\n"
         "unused variables:\n"
         "       aet:         7\n",
         ""},
        {"shell with both cards in full", sectionshell,
         "*SECTION_SHELL\n"
         "         1         2    0.8333         5         1         3         7         9\n"
         "       2.0       2.5       3.0       3.5         1      0.25       1.0         4\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         1       102\n"
         "!        shf       nip    output      irid    refloc\n"
         "         0.8         5         1         3         1\n"
         "!         t1        t2        t3        t4\n"
         "   2.000e+00 2.500e+00 3.000e+00 3.500e+00\n",
         "\n"
         "*SECTION_SHELL . . . recognized keyword\n"
         "unused variables:\n"
         "     icomp:         7\n"
         "    settyp:         9\n"
         "     marea: 2.500e-01\n"
         "      idof: 1.000e+00\n"
         "    edgset:         4\n",
         ""},
        {"blank shell formulation is 0, EFORM 100 without a warning", sectionshell,
         "*SECTION_SHELL\n"
         "         4\n"
         "\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         4       100\n"
         "!        shf       nip    output      irid    refloc\n"
         "         0.0         0         0         0         0\n"
         "!         t1        t2        t3        t4\n"
         "   0.000e+00 0.000e+00 0.000e+00 0.000e+00\n",
         "\n"
         "*SECTION_SHELL . . . recognized keyword\n"
         "unused variables:\n"
         "     icomp:         0\n"
         "    settyp:         0\n"
         "     marea: 0.000e+00\n"
         "      idof: 0.000e+00\n"
         "    edgset:         0\n",
         ""},
        {"shell formulation 16 becomes 100; a shear factor of 5/6 shows one decimal", sectionshell,
         "*SECTION_SHELL\n"
         "         6        160.83333333         2\n"
         "       1.0\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         6       100\n"
         "!        shf       nip    output      irid    refloc\n"
         "         0.8         2         0         0         0\n"
         "!         t1        t2        t3        t4\n"
         "   1.000e+00 0.000e+00 0.000e+00 0.000e+00\n",
         "\n"
         "*SECTION_SHELL . . . recognized keyword\n"
         "unused variables:\n"
         "     icomp:         0\n"
         "    settyp:         0\n"
         "     marea: 0.000e+00\n"
         "      idof: 0.000e+00\n"
         "    edgset:         0\n"
         "    elform:        16 . . . Changed to 100 for Tessarin input\n",
         "\n"
         "Warning: Element formulation 16 not available\n"
         "Assuming default element form for section shell          6\n"},
        {"titled shell after a comment line; formulation 5 is the last mapped", sectionshell,
         "*SECTION_SHELL_TITLE\n"
         "$ the title follows\n"
         "thin shell\n"
         "         2         5\n"
         "$ thickness card\n"
         "       0.5\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         2       105\n"
         "!        shf       nip    output      irid    refloc\n"
         "         0.0         0         0         0         0\n"
         "!         t1        t2        t3        t4\n"
         "   5.000e-01 0.000e+00 0.000e+00 0.000e+00\n",
         "\n"
         "*SECTION_SHELL_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "     icomp:         0\n"
         "    settyp:         0\n"
         "     marea: 0.000e+00\n"
         "      idof: 0.000e+00\n"
         "    edgset:         0\n",
         ""},
        {"shell variant notes cards 3 and up; a negative formulation is unmapped", sectionshell,
         "*SECTION_SHELL_ALE\n"
         "         3        -1\n"
         "\n"
         "         1         2\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         3       100\n"
         "!        shf       nip    output      irid    refloc\n"
         "         0.0         0         0         0         0\n"
         "!         t1        t2        t3        t4\n"
         "   0.000e+00 0.000e+00 0.000e+00 0.000e+00\n",
         "\n"
         "*SECTION_SHELL_ALE . . . recognized keyword\n"
         "additional options ignored on cards 3 and up\n"
         "unused variables:\n"
         "     icomp:         0\n"
         "    settyp:         0\n"
         "     marea: 0.000e+00\n"
         "      idof: 0.000e+00\n"
         "    edgset:         0\n"
         "    elform:        -1 . . . Changed to 100 for Tessarin input\n",
         "\n"
         "Warning: Element formulation -1 not available\n"
         "Assuming default element form for section shell          3\n"},
        {"titled shell variant: its title card is dropped, the variant's note kept", sectionshell,
         "*SECTION_SHELL_ALE_TITLE\n"
         "ale shell\n"
         "         3         2\n"
         "       1.5\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         3       102\n"
         "!        shf       nip    output      irid    refloc\n"
         "         0.0         0         0         0         0\n"
         "!         t1        t2        t3        t4\n"
         "   1.500e+00 0.000e+00 0.000e+00 0.000e+00\n",
         "\n"
         "*SECTION_SHELL_ALE_TITLE . . . recognized keyword\n"
         "additional options ignored on cards 3 and up\n"
         "unused variables:\n"
         "     icomp:         0\n"
         "    settyp:         0\n"
         "     marea: 0.000e+00\n"
         "      idof: 0.000e+00\n"
         "    edgset:         0\n",
         ""},
        {"SPH section is always 200; its values only logged", sectionsph,
         "*SECTION_SPH\n"
         "         4       1.2       0.2       2.0       0.0     1.e10       0.5\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         4       200\n",
         "\n"
         "*SECTION_SPH . . . recognized keyword\n"
         "unused variables:\n"
         "      cslh: 1.200e+00\n"
         "      hmin: 2.000e-01\n"
         "      hmax: 2.000e+00\n"
         "    sphini: 0.000e+00\n"
         "     death: 1.000e+10\n"
         "     start: 5.000e-01\n",
         ""},
        {"titled SPH section", sectionsph,
         "*SECTION_SPH_TITLE\n"
         "particles\n"
         "         8\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         8       200\n",
         "\n"
         "*SECTION_SPH_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "      cslh: 0.000e+00\n"
         "      hmin: 0.000e+00\n"
         "      hmax: 0.000e+00\n"
         "    sphini: 0.000e+00\n"
         "     death: 0.000e+00\n"
         "     start: 0.000e+00\n",
         ""},
        {"SPH tensor section notes cards 2 and up", sectionsph,
         "*SECTION_SPH_TENSOR\n"
         "         9       1.0\n"
         "         1\n",
         "\n"
         "!---------------------------------- FORMID     EFORM\n"
         " Element formulation definition:         9       200\n",
         "\n"
         "*SECTION_SPH_TENSOR . . . recognized keyword\n"
         "additional options ignored on cards 2 and up\n"
         "unused variables:\n"
         "      cslh: 1.000e+00\n"
         "      hmin: 0.000e+00\n"
         "      hmax: 0.000e+00\n"
         "    sphini: 0.000e+00\n"
         "     death: 0.000e+00\n"
         "     start: 0.000e+00\n",
         ""},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        // Puts the keyword line into the run before the converter is called. The converter gets
        // nothing else to tell a titled or variant section from a plain one, or to name the
        // keyword in its log entry.
        ASSERT_TRUE(f.scan());
        c.convert(f.r);
        // The texts are compared in full, so a warning or log line that the row doesn't expect is
        // a failure just as a missing one is.
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT(c.debug, f.debug());
        EXPECT_TEXT(c.console, f.console());
    }
}

// A shell whose thickness card is missing reads it as blank and leaves the
// next keyword line for the scanner.
TEST(Sections, MissingShellCardLeavesNextKeyword) {
    // The reader meets *SECTION_SOLID where the shell's thickness card should be. Taking that line
    // as data would fill t1 to t4 from a keyword and lose the solid section that follows.
    Fixture f("*SECTION_SHELL\n"
              "         1         1       1.0\n"
              "*SECTION_SOLID\n"
              "         2         1\n");
    ASSERT_TRUE(f.scan());
    sectionshell(f.r);
    // This is what a blank second card would give: four zero thicknesses and refloc 0. The values
    // of the first card are kept, with formulation 1 mapped to 101 and the shear factor printed as
    // 1.0.
    EXPECT_TEXT("\n"
                "!---------------------------------- FORMID     EFORM\n"
                " Element formulation definition:         1       101\n"
                "!        shf       nip    output      irid    refloc\n"
                "         1.0         0         0         0         0\n"
                "!         t1        t2        t3        t4\n"
                "   0.000e+00 0.000e+00 0.000e+00 0.000e+00\n",
                f.inp());
    // The deck holds no keyword after *SECTION_SOLID, so this scan has something to find only if
    // sectionshell hasn't used up that line.
    ASSERT_TRUE(f.scan());
    // The scan leaves the keyword line it found in cbuffer, without the line end. Checking the
    // text makes sure that it stopped at the solid section and not at the shell keyword again.
    EXPECT_EQ(f.r.cbuffer, "*SECTION_SOLID");
}

} // namespace
} // namespace dekcon::test
