// Hourglass formulation definitions: types Tessarin lacks become 1, with the
// debug-file line and the warning on standard output.
#include "parts/parts.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Rows are filled by position and all five members are plain C strings, so the compiler accepts
// two swapped texts. Keep the order: deck, converted output, debug entry, console.
struct HourglassCase {
    const char* name;
    const char* deck;
    const char* inp;
    const char* debug;
    // Empty where no given type is replaced; a blank bulk viscosity type turns into 1 silently. A
    // replaced type shows up twice, here and as a line of its own at the end of the debug entry.
    const char* console;
};

TEST(Hourglass, HourglassDefinitionLine) {
    // A card is cut into fields of ten columns. In the first row columns 31 to 40 are blank, so
    // 1.5 is still the fifth field, and the blank bulk viscosity type comes out as 1 with no
    // message. Hourglass types -1, 0, 4 and 5 pass unchanged, while 6 and 9 become 1. Coefficients
    // are printed with two decimals (0.126 gives 0.13), and the last two fields go only to the
    // debug entry, as qb and qw.
    const HourglassCase cases[] = {
        {"type 6 and a blank bulk viscosity type: both 1, one warning",
         "*HOURGLASS\n"
         "         2         6      0.10                 1.5      0.06\n",
         " Hourglass formulation definition:          2       1    0.10       1    1.50    0.06\n",
         "\n"
         "*HOURGLASS . . . recognized keyword\n"
         "unused variables:\n"
         "        qb: 0.000e+00\n"
         "        qw: 0.000e+00\n"
         "       ihq:         6 . . . Changing to 1 in Tessarin input\n",
         "\n"
         "Warning: type 6 is not available for hourglass\n"
         "Changing hourglass type to 1\n"},
        {"type 4 is kept; bulk viscosity type 2 becomes 1 with a warning",
         "*HOURGLASS\n"
         "         3         4       0.1         2       1.5      0.06       0.5       0.7\n",
         " Hourglass formulation definition:          3       4    0.10       1    1.50    0.06\n",
         "\n"
         "*HOURGLASS . . . recognized keyword\n"
         "unused variables:\n"
         "        qb: 5.000e-01\n"
         "        qw: 7.000e-01\n"
         "     qtype:         2 . . . Changing to 1 in Tessarin input\n",
         "\n"
         "Warning: type 2 is not available for bulk viscosity\n"
         "Changing bulk viscosity type to 1\n"},
        {"both types unsupported: two lines, two warnings, hourglass first",
         "*HOURGLASS\n"
         "        hg         9     0.126         3\n",
         " Hourglass formulation definition:         hg       1    0.13       1    0.00    0.00\n",
         "\n"
         "*HOURGLASS . . . recognized keyword\n"
         "unused variables:\n"
         "        qb: 0.000e+00\n"
         "        qw: 0.000e+00\n"
         "       ihq:         9 . . . Changing to 1 in Tessarin input\n"
         "     qtype:         3 . . . Changing to 1 in Tessarin input\n",
         "\n"
         "Warning: type 9 is not available for hourglass\n"
         "Changing hourglass type to 1\n"
         "\n"
         "Warning: type 3 is not available for bulk viscosity\n"
         "Changing bulk viscosity type to 1\n"},
        {"titled; a negative type and type 5 are written as read",
         "*HOURGLASS_TITLE\n"
         "soft\n"
         "         4        -1      0.05         1\n",
         " Hourglass formulation definition:          4      -1    0.05       1    0.00    0.00\n",
         "\n"
         "*HOURGLASS_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "        qb: 0.000e+00\n"
         "        qw: 0.000e+00\n",
         ""},
        {"type 5 is the last kept",
         "*HOURGLASS\n"
         "         5         5\n",
         " Hourglass formulation definition:          5       5    0.00       1    0.00    0.00\n",
         "\n"
         "*HOURGLASS . . . recognized keyword\n"
         "unused variables:\n"
         "        qb: 0.000e+00\n"
         "        qw: 0.000e+00\n",
         ""},
        {"a blank card",
         "*HOURGLASS\n"
         "\n",
         " Hourglass formulation definition:          0       0    0.00       1    0.00    0.00\n",
         "\n"
         "*HOURGLASS . . . recognized keyword\n"
         "unused variables:\n"
         "        qb: 0.000e+00\n"
         "        qw: 0.000e+00\n",
         ""},
    };
    for (const HourglassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        // The scan has to find the keyword line first, since hourglass gets nothing but the run.
        // ASSERT leaves the whole test, so a deck that fails here also ends the rows after it.
        ASSERT_TRUE(f.scan());
        hourglass(f.r);
        // EXPECT lets all three outputs be compared even when the first one differs.
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT(c.debug, f.debug());
        EXPECT_TEXT(c.console, f.console());
    }
}

} // namespace
} // namespace dekcon::test
