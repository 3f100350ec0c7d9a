// Failure definitions: one line per converted material, keyed by the material
// identifier text, defaults except for the erosion values some materials carry.
#include "deck/pass.hpp"
#include "parts/parts.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Checks the failure line written for a material, first by calling failure() directly on
// one-material decks, then by running the whole failure pass over a mixed deck. In the direct rows
// scan() must come first, because failure() works on from the keyword line that scan() has read.
// The selector decides which of the eight default values are replaced, and from which card field.
// The pass test adds what the direct calls leave out: the rule table that picks the selector from
// the keyword, and the stop at *END.
struct FailureCase {
    const char* name;
    // Has to suit the keyword in deck, since the direct call goes past the rule table that would
    // otherwise pair them, such as 98 with *MAT_SIMPLIFIED_JOHNSON_COOK.
    int selector;
    const char* deck;
    const char* inp;
};

TEST(Failure, FailureDefinitionLine) {
    // The numbers after the identifier are failure strain, minimum time step, minimum and maximum
    // relative volume, skew, aspect, maximum pressure and a last factor. For the null material the
    // card order is the reverse of the output order: field 5 (1.2) becomes the maximum volume and
    // field 6 (0.8) the minimum. Its blank fields give 0.0 and do not fall back to the defaults
    // 5.0 and 0.5.
    const FailureCase cases[] = {
        {"elastic: the eight defaults", 1,
         "*MAT_ELASTIC\n"
         "         1    7.8e-9     2.1e5       0.3\n",
         " Failure definition:         1  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"titled elastic reads its title card first", 1,
         "*MAT_ELASTIC_TITLE\n"
         "steel\n"
         "         1    7.8e-9\n",
         " Failure definition:         1  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"the title test looks past trailing blanks of the keyword line", 20,
         "*MAT_RIGID_TITLE   \n"
         "rigid wall\n"
         "         6   7.85e-9\n",
         " Failure definition:         6  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"identifier echoed as its text, after a comment line before the title", 15,
         "*MAT_JOHNSON_COOK_TITLE\n"
         "$ title\n"
         "JC steel\n"
         "     plate   7.85e-9\n"
         "     792.0     510.0      0.26     0.014       1.0\n",
         " Failure definition:     plate  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"a left-aligned identifier reads its value", 1,
         "*MAT_ELASTIC\n"
         "7            7.8e-9\n",
         " Failure definition:         7  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"hydrodynamic elastic-plastic: failure strain 0 whatever the card holds", 10,
         "*MAT_ELASTIC_PLASTIC_HYDRO\n"
         "         2    7.8e-9     2.1e5     200.0       0.0       0.5\n",
         " Failure definition:         2  0.000e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"isotropic elastic failure: failure strain 0", 13,
         "*MAT_ISOTROPIC_ELASTIC_FAILURE\n"
         "         2    7.8e-9     8.0e4     1.6e5\n"
         "       0.1       0.2       0.3\n",
         " Failure definition:         2  0.000e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"plastic kinematic: failure strain from card 2, field 3", 3,
         "*MAT_PLASTIC_KINEMATIC\n"
         "         3   7.85e-9    2.1e+5      0.30     250.0    1000.0       1.0\n"
         "       0.0       0.0       0.3       0.0\n",
         " Failure definition:         3  3.000e-01 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"plastic kinematic: a failure strain ending past its field reads the part in its field (\"0\")", 3,
         "*MAT_PLASTIC_KINEMATIC\n"
         "         3   7.85e-9\n"
         "                             0.3\n",
         " Failure definition:         3  0.000e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"null material: erosion volumes in tension (field 5) and compression (field 6)", 9,
         "*MAT_NULL\n"
         "         4    1.0e-9       0.0       0.0       1.2       0.8\n",
         " Failure definition:         4  1.500e+00 -5.000e-01  8.000e-01  1.200e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"null material with blank erosion fields: both volumes 0", 9,
         "*MAT_NULL\n"
         "         4    1.0e-9\n",
         " Failure definition:         4  1.500e+00 -5.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"simplified Johnson-Cook: plastic strain at failure from card 2, field 5", 98,
         "*MAT_SIMPLIFIED_JOHNSON_COOK\n"
         "         5   7.85e-9    2.1e+5       0.3\n"
         "     792.0     510.0      0.26     0.014      0.45\n",
         " Failure definition:         5  4.500e-01 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
        {"Steinberg: title card, then the defaults", 11,
         "*MAT_STEINBERG_TITLE\n"
         "steinberg\n"
         "         8      7.83\n",
         " Failure definition:         8  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        // An ASSERT leaves the whole test, so if no keyword line is found the later rows do not
        // run either.
        ASSERT_TRUE(f.scan());
        failure(f.r, c.selector);
        EXPECT_TEXT(c.inp, f.inp());
        // Unlike the material converters, failure() logs no recognized-keyword entry; the same
        // material is logged by its own converter.
        EXPECT_EQ(f.debug(), "");
        EXPECT_EQ(f.console(), "");
    }
}

// The pass writes one line per converted material in deck order, nothing for
// the materials the materials pass skips, and no debug entries at all.
TEST(Failure, PassConvertsOnlyMaterialsWithDefinitions) {
    // The identifiers tell which blocks got through. Blocks 9 and 13 match rules that accept them
    // without converting, 11 and 12 match no rule (the Steinberg rule needs the _TITLE form), and
    // 15 stands after *END. That leaves 10 and 14.
    Fixture f("*MAT_ELASTIC_FLUID\n"
              "         9\n"
              "*MAT_NULL\n"
              "        10    1.0e-9\n"
              "*MAT_STEINBERG\n"
              "        11\n"
              "*MAT_003\n"
              "        12\n"
              "*MAT_VISCOELASTIC_THERMAL\n"
              "        13\n"
              "*MAT_VISCOELASTIC\n"
              "        14\n"
              "*END\n"
              "*MAT_ELASTIC\n"
              "        15\n");
    // No scan() comes before this call, because run_pass() looks for the keyword lines itself.
    run_pass(f.r, failure_pass_rules());
    EXPECT_TEXT(" Failure definition:        10  1.500e+00 -5.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n"
                " Failure definition:        14  1.500e+00 -5.000e-01  5.000e-01  5.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e-01\n",
                f.inp());
    EXPECT_EQ(f.debug(), "");
}

} // namespace
} // namespace dekcon::test
