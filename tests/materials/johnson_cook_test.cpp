// Johnson-Cook materials: *MAT_JOHNSON_COOK and *MAT_SIMPLIFIED_JOHNSON_COOK,
// both written as the Tessarin Johnson-Cook material.
#include "materials/converters.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// Expected text for the fourth and fifth of the six header-and-value pairs in a Johnson-Cook
// definition, which hold zeros in all four cases, whatever the cards contain. It is a macro
// because it sits between adjacent string literals that the compiler joins into one; a const char*
// variable could not stand there. The trailing newline matters, since the ymod header that follows
// must start on its own line.
#define UNFILLED_PAIRS                                                                                        \
    "!    blank\n"                                                                                            \
    "         0\n"                                                                                            \
    "!     beta        eta      eps_0\n"                                                                      \
    "       0.0        0.0        0.0\n"

// Expected only from the two simplified-model cases; the full-model cases give an empty string in
// this place. The text is matched as it stands, spelling included, so a wording change has to be
// made here and in the converter's message together.
const char* const simplified_warning =
    "\n"
    "Warning: Some variables are unavailable when transfering simplifed jc\n"
    "to the full johnson cook model\n";

// The full-model input uses mostly distinct values so that a swapped field shows up. G (7.7e4)
// opens the first row as smod, while E (2.0e5), PR and DTF move to the last row. D1 to D4 come
// from fields 5 to 8 of card 3 and D5 from the first field of card 4, yet the five are written
// side by side. Fields with no place in the definition are listed in the log instead, such as C2/P
// with 5.0.
TEST(JohnsonCook, ConvertersWriteTheirDefinitions) {
    // For the simplified model smod is E / (2 * (1 + PR)): 2.0e5 / (2 * 1.25) gives 8.000e+04, and
    // with PR -1 the divisor is 0, so the row shows inf. Field 5 of card 2 (0.8) becomes d1, while
    // m, tm, tr, cp and pcut are constants that appear even when the cards are blank. dflag is
    // likewise 1 in all cases. A title is right-aligned in the 20 columns where the default name
    // stands left-aligned.
    const MatCase cases[] = {
        {"full model: G first, E, PR and DTF last, sflag 0 and dflag 1",
         matjohnsoncook,
         "*MAT_JOHNSON_COOK\n" + card({"1", "7.83e-9", "7.7e4", "2.0e5", "0.29", "1.0e-9", "1.0", "2.0"}) +
             card({"792.0", "510.0", "0.26", "0.014", "1.03", "1793.0", "293.0", "1.0"}) +
             card({"4.77e8", "-1000.0", "3.0", "1.0", "0.05", "3.44", "-2.12", "0.002"}) +
             card({"0.61", "5.0", "7.0", "8.0"}),
         " Material Definition:          1         15  7.830e-09   Johnson Cook        \n"
         "!     smod          a          b          n          c          m         tm         tr\n"
         " 7.700e+04  7.920e+02  5.100e+02  2.600e-01  1.400e-02  1.030e+00  1.793e+03  2.930e+02\n"
         "!     epso         cp       pcut     ispall       iter      sflag\n"
         " 1.000e+00  4.770e+08 -1.000e+03  3.000e+00  1.000e+00  0.000e+00\n"
         "!       d1         d2         d3         d4         d5      dflag\n"
         " 5.000e-02  3.440e+00 -2.120e+00  2.000e-03  6.100e-01  1.000e+00\n" UNFILLED_PAIRS
         "!     ymod         pr        dtf\n"
         " 2.000e+05  2.900e-01  1.000e-09\n",
         "\n"
         "*MAT_JOHNSON_COOK . . . recognized keyword\n"
         "unused variables:\n"
         "        vp: 1.000e+00\n"
         "    rateop: 2.000e+00\n"
         "       c2p: 5.000e+00\n",
         ""},
        {"full model with title and blank cards",
         matjohnsoncook,
         "*MAT_JOHNSON_COOK_TITLE\n"
         "4340 steel\n" +
             card({"3"}) + "\n\n\n",
         " Material Definition:          3         15  0.000e+00             4340 steel\n"
         "!     smod          a          b          n          c          m         tm         tr\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!     epso         cp       pcut     ispall       iter      sflag\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!       d1         d2         d3         d4         d5      dflag\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00\n" UNFILLED_PAIRS
         "!     ymod         pr        dtf\n"
         " 0.000e+00  0.000e+00  0.000e+00\n",
         "\n"
         "*MAT_JOHNSON_COOK_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "        vp: 0.000e+00\n"
         "    rateop: 0.000e+00\n"
         "       c2p: 0.000e+00\n",
         ""},
        {"simplified model: shear modulus from E and PR, fixed thermal and damage values",
         matsimpjohnsoncook,
         "*MAT_SIMPLIFIED_JOHNSON_COOK\n" + card({"2", "7.83e-9", "2.0e5", "0.25", "1.0"}) +
             card({"792.0", "510.0", "0.26", "0.014", "0.8", "1500.0", "2000.0", "1.0"}),
         " Material Definition:          2         15  7.830e-09   Johnson Cook        \n"
         "!     smod          a          b          n          c          m         tm         tr\n"
         " 8.000e+04  7.920e+02  5.100e+02  2.600e-01  1.400e-02  1.000e+00  1.000e+20  2.980e+02\n"
         "!     epso         cp       pcut     ispall       iter      sflag\n"
         " 1.000e+00  1.000e+10 -1.000e+20  0.000e+00  0.000e+00  0.000e+00\n"
         "!       d1         d2         d3         d4         d5      dflag\n"
         " 8.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00\n" UNFILLED_PAIRS
         "!     ymod         pr        dtf\n"
         " 2.000e+05  2.500e-01  0.000e+00\n",
         "\n"
         "*MAT_SIMPLIFIED_JOHNSON_COOK . . . recognized keyword\n"
         "unused variables:\n"
         "      smax: 1.500e+03\n"
         "    sigsat: 2.000e+03\n"
         "        vp: 1.000e+00\n",
         simplified_warning},
        {"simplified model with PR -1: the shear modulus is an infinity",
         matsimpjohnsoncook,
         "*MAT_SIMPLIFIED_JOHNSON_COOK_TITLE\n"
         "odd\n" +
             card({"2", "", "2.0e5", "-1.0"}) + "\n",
         " Material Definition:          2         15  0.000e+00                    odd\n"
         "!     smod          a          b          n          c          m         tm         tr\n"
         "       inf  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00  1.000e+20  2.980e+02\n"
         "!     epso         cp       pcut     ispall       iter      sflag\n"
         " 0.000e+00  1.000e+10 -1.000e+20  0.000e+00  0.000e+00  0.000e+00\n"
         "!       d1         d2         d3         d4         d5      dflag\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00\n" UNFILLED_PAIRS
         "!     ymod         pr        dtf\n"
         " 2.000e+05 -1.000e+00  0.000e+00\n",
         "\n"
         "*MAT_SIMPLIFIED_JOHNSON_COOK_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "      smax: 0.000e+00\n"
         "    sigsat: 0.000e+00\n"
         "        vp: 0.000e+00\n",
         simplified_warning},
    };
    for (const MatCase& c : cases) check(c);
}

// Only D5 and C2/P are read from card 4: the rest of that card stays in the
// deck for the keyword scanner.
TEST(JohnsonCook, FourthCardReadToC2P) {
    // card() ends its own line, so the two bare newlines are blank cards 2 and 3, and the values
    // that follow really are card 4.
    Converted out = convert(matjohnsoncook, "*MAT_JOHNSON_COOK\n" + card({"1"}) + "\n\n" +
                                                card({"0.61", "5.0", "7.0", "8.0"}) + "*END\n");
    // Two fields of ten columns, 0.61 and 5.0, have been consumed, so the remaining text starts in
    // the middle of the line at column 21. Reading the whole card would leave only the *END line.
    EXPECT_EQ(out.rest, "       7.0       8.0\n*END\n");
}

// Zero over zero: the shear modulus is not-a-number and the conversion goes
// on.
TEST(JohnsonCook, SimplifiedZeroOverZero) {
    // E is left blank and reads 0, and PR is -1, so the shear modulus becomes 0 / (2 * (1 - 1)).
    // The single newline at the end is the blank card 2.
    Converted out = convert(matsimpjohnsoncook, "*MAT_SIMPLIFIED_JOHNSON_COOK\n" + card({"2", "", "", "-1.0"}) + "\n");
    std::size_t row = out.inp.find("!     smod");
    // This has to stop the test. With row at npos the search below would also return npos, adding
    // 1 would wrap to 0, and the first ten characters of the output would be taken for smod.
    ASSERT_NE(row, std::string::npos);
    // The newline found from row ends the header line, so the character after it starts the value
    // line, whose first ten columns are smod.
    std::string smod = out.inp.substr(out.inp.find('\n', row) + 1, 10);
    // A search rather than an exact comparison, because C libraries differ in how they print a
    // not-a-number, for example with a leading minus sign.
    EXPECT_NE(smod.find("nan"), std::string::npos) << smod;
    // The ymod header belongs to the last pair of the definition, so finding it shows that writing
    // went on after the not-a-number.
    EXPECT_NE(out.inp.find("!     ymod"), std::string::npos);
}

} // namespace
} // namespace dekcon::test
