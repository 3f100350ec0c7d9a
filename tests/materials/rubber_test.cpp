// Viscoelastic, rubber and rigid materials: *MAT_VISCOELASTIC,
// *MAT_MOONEY-RIVLIN_RUBBER and *MAT_RIGID.
#include "materials/converters.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// A titled variant reaching a converter by its prefix reads its title card,
// so the identifier and density come from the card after it.
TEST(Rubber, TitledVariantReadsItsTitleCard) {
    // The materials pass skips *MAT_RIGID_DISCRETE, so the converter is called directly here to
    // show that it detects the title from the end of the keyword line, whatever stands between. If
    // the title line were taken for card 1, the identifier would come from its first ten columns
    // instead of being 7. The two bare newlines are blank cards 2 and 3, which is why all eleven
    // unused variables are logged as zero.
    const MatCase cases[] = {
        {"rigid discrete with title",
         matrigid,
         "*MAT_RIGID_DISCRETE_TITLE\n"
         "discrete rigid\n" +
             card({"7", "7.8e-9", "2.1e5", "0.3"}) + "\n\n",
         " Material Definition:          7         20  7.800e-09         discrete rigid\n"
         "!     ymod\n"
         " 2.100e+05\n"
         "!       pr\n"
         " 3.000e-01\n"
         "!    icopt\n"
         " 0.000e+00\n"
         "!     con1\n"
         " 0.000e+00\n"
         "!     con2\n"
         " 0.000e+00\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_RIGID_DISCRETE_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "         n: 0.000e+00\n"
         "    couple: 0.000e+00\n"
         "         m: 0.000e+00\n"
         "     alias: 0.000e+00\n"
         "       cmo: 0.000e+00\n"
         "        a1: 0.000e+00\n"
         "        a2: 0.000e+00\n"
         "        a3: 0.000e+00\n"
         "        v1: 0.000e+00\n"
         "        v2: 0.000e+00\n"
         "        v3: 0.000e+00\n",
         ""},
    };
    for (const MatCase& c : cases) check(c);
}

// Each definition here is made up of six pairs of header and value lines: Mooney-Rivlin writes one
// row and five blank pairs, while the viscoelastic and rigid materials write five values and one
// blank pair. The field order of the deck is not always kept: Mooney-Rivlin reads PR before A and
// B but writes it after them. The viscoelastic card carries 9.0 behind beta to show that a surplus
// value neither reaches mflag, which stays 0.0, nor appears in the log.
TEST(Rubber, ConvertersWriteTheirDefinitions) {
    // icopt is not read from the deck but derived for rigid materials: it is 1 when CON1 or CON2
    // is set and 0 otherwise. In the case with card 2 holding 1.0, blank, 7.0, CMO is 1.0, CON1 is
    // 0 and CON2 is 7.0, so icopt is 1; CMO itself plays no part and is only logged. The titled
    // Mooney-Rivlin case falls back to the 20-column title field, so the wider 22-column field
    // applies to the default name alone. An integer such as LCID 7 is logged in the same exponent
    // form as the real values.
    const MatCase cases[] = {
        {"viscoelastic: beta with two decimals, mflag with one",
         matviscoelastic,
         "*MAT_VISCOELASTIC\n" + card({"3", "1.2e-9", "2.0e3", "100.0", "10.0", "0.5", "9.0"}),
         " Material Definition:          3          6  1.200e-09   Viscoelastic        \n"
         "!     bulk\n"
         " 2.000e+03\n"
         "!       g0\n"
         " 1.000e+02\n"
         "!     ginf\n"
         " 1.000e+01\n"
         "!     beta\n"
         "      0.50\n"
         "!    mflag\n"
         "       0.0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_VISCOELASTIC . . . recognized keyword\n"
         "no unused variables\n",
         ""},
        {"mooney-rivlin: 22-character default name, Poisson's ratio last",
         matmooney,
         "*MAT_MOONEY-RIVLIN_RUBBER\n" + card({"4", "1.1e-9", "0.45", "0.5", "0.1", "1.0"}) +
             card({"1.0", "2.0", "3.0", "7"}),
         " Material Definition:          4         27  1.100e-09   M-R Rubber            \n"
         "!        a          b         nu\n"
         " 5.000e-01  1.000e-01  4.500e-01\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_MOONEY-RIVLIN_RUBBER . . . recognized keyword\n"
         "unused variables:\n"
         "       ref: 1.000e+00\n"
         "       sgl: 1.000e+00\n"
         "        sw: 2.000e+00\n"
         "        st: 3.000e+00\n"
         "      lcid: 7.000e+00\n",
         ""},
        {"mooney-rivlin with title",
         matmooney,
         "*MAT_MOONEY-RIVLIN_RUBBER_TITLE\n"
         "NEOPRENE\n" +
             card({"4"}) + "\n",
         " Material Definition:          4         27  0.000e+00               NEOPRENE\n"
         "!        a          b         nu\n"
         " 0.000e+00  0.000e+00  0.000e+00\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_MOONEY-RIVLIN_RUBBER_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "       ref: 0.000e+00\n"
         "       sgl: 0.000e+00\n"
         "        sw: 0.000e+00\n"
         "        st: 0.000e+00\n"
         "      lcid: 0.000e+00\n",
         ""},
        {"rigid: CON2 alone sets icopt; a blank third card logs zeros",
         matrigid,
         "*MAT_RIGID\n" + card({"2", "7.8e-9", "2.1e5", "0.3", "1.0", "2.0", "3.0", "4.0"}) +
             card({"1.0", "", "7.0"}) + "\n",
         " Material Definition:          2         20  7.800e-09   Rigid               \n"
         "!     ymod\n"
         " 2.100e+05\n"
         "!       pr\n"
         " 3.000e-01\n"
         "!    icopt\n"
         " 1.000e+00\n"
         "!     con1\n"
         " 0.000e+00\n"
         "!     con2\n"
         " 7.000e+00\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_RIGID . . . recognized keyword\n"
         "unused variables:\n"
         "         n: 1.000e+00\n"
         "    couple: 2.000e+00\n"
         "         m: 3.000e+00\n"
         "     alias: 4.000e+00\n"
         "       cmo: 1.000e+00\n"
         "        a1: 0.000e+00\n"
         "        a2: 0.000e+00\n"
         "        a3: 0.000e+00\n"
         "        v1: 0.000e+00\n"
         "        v2: 0.000e+00\n"
         "        v3: 0.000e+00\n",
         ""},
        {"rigid: no constraint gives icopt 0; a text MID is echoed as it stands",
         matrigid,
         "*MAT_RIGID_TITLE\n"
         "PLATEN\n"
         "  rigid_01\n"
         "\n" +
             card({"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}),
         " Material Definition:   rigid_01         20  0.000e+00                 PLATEN\n"
         "!     ymod\n"
         " 0.000e+00\n"
         "!       pr\n"
         " 0.000e+00\n"
         "!    icopt\n"
         " 0.000e+00\n"
         "!     con1\n"
         " 0.000e+00\n"
         "!     con2\n"
         " 0.000e+00\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_RIGID_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "         n: 0.000e+00\n"
         "    couple: 0.000e+00\n"
         "         m: 0.000e+00\n"
         "     alias: 0.000e+00\n"
         "       cmo: 0.000e+00\n"
         "        a1: 1.000e+00\n"
         "        a2: 2.000e+00\n"
         "        a3: 3.000e+00\n"
         "        v1: 4.000e+00\n"
         "        v2: 5.000e+00\n"
         "        v3: 6.000e+00\n",
         ""},
    };
    for (const MatCase& c : cases) check(c);
}

// The third card is read in its place even when blank: the line after it is
// left for the keyword scanner.
TEST(Rubber, RigidConsumesABlankThirdCard) {
    // Card 2 has a blank CMO and CON1 1.0, the bare newline is the blank card 3, and the 9.0 line
    // belongs to no card of this material.
    Converted out = convert(matrigid, "*MAT_RIGID\n" + card({"2"}) + card({"", "1.0"}) + "\n" + card({"9.0"}));
    // The leading newline is the end of the blank third card: reading its fields takes nothing
    // from an empty line and stops before the line break. If the blank line were passed over in
    // search of data, the 9.0 line would be read as card 3 and would be missing here.
    EXPECT_EQ(out.rest, "\n       9.0\n");
    // This is the counterpart of the CON2 case above: CON1 alone also sets icopt to 1.
    EXPECT_NE(out.inp.find("!    icopt\n 1.000e+00\n"), std::string::npos);
}

} // namespace
} // namespace dekcon::test
