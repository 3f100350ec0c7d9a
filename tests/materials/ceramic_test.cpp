// Steinberg and Johnson-Holmquist ceramic materials: *MAT_STEINBERG_TITLE and
// *MAT_JOHNSON_HOLMQUIST_CERAMICS.
#include "materials/converters.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// Runs the two converters on small decks and compares the whole text they produce. Most Steinberg
// fields hold different numbers, so a field read from the wrong column shows up under the wrong
// label. The output rows do not follow the cards: sigmam 1.1e-2 is the last field of card 1 but
// opens the second row, and ec0 and ec1 end card 3 while ec2 to ec9 fill card 4. Labels that no
// card field supplies, such as epsflag, Troom and fstrain, are expected as 0.000e+00.
TEST(Ceramic, ConvertersWriteTheirDefinitions) {
    // The fourth field of Steinberg card 3 is 9.0 and must not be written; the 9.000e+00 in the
    // last row is ec8, from the seventh field of card 4. ten_fail and plst_str stay 1.0 even when
    // cards 2 and 3 are blank lines, so they do not come from the cards. A title is
    // right-justified in 20 columns, while a default name such as JH Ceramic is left-justified in
    // the same width.
    const MatCase cases[] = {
        {"steinberg: title card, six row pairs, FLAG nowhere, no debug entry",
         matsteinberg,
         "*MAT_STEINBERG_TITLE\n"
         "TANTALUM\n" +
             card({"5", "1.669e-8", "69.0", "7.7e-3", "10.0", "0.1", "", "1.1e-2"}) +
             card({"1.45", "1.45", "1.3e-4", "1.0e-3", "180.8", "4340.0", "1.67", "0.42"}) +
             card({"-1.0", "2.0", "0.5", "9.0", "0.9", "1.1", "1.0", "2.0"}) +
             card({"3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"}),
         " Material Definition:          5         11  1.669e-08               TANTALUM\n"
         "!       G0     sigma0       beta          n     gammai    epsflag      sflag    volflag\n"
         " 6.900e+01  7.700e-03  1.000e+01  1.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!   sigmam          b     bprime          h          f\n"
         " 1.100e-02  1.450e+00  1.450e+00  1.300e-04  1.000e-03\n"
         "!        A        Tm0     gamma0          a       pcut      Troom      Debye       fvol\n"
         " 1.808e+02  4.340e+03  1.670e+00  4.200e-01 -1.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!   ispall     Rprime    fstrain       nfit       ivar       minl       maxl\n"
         " 2.000e+00  5.000e-01  0.000e+00  0.000e+00  0.000e+00  9.000e-01  1.100e+00\n"
         "!      ec0        ec1        ec2        ec3        ec4\n"
         " 1.000e+00  2.000e+00  3.000e+00  4.000e+00  5.000e+00\n"
         "!      ec5        ec6        ec7        ec8        ec9\n"
         " 6.000e+00  7.000e+00  8.000e+00  9.000e+00  1.000e+01\n",
         "",
         ""},
        {"johnson-holmquist ceramic: four pairs, the last two fixed-point ones",
         matjohnsonholmquistceramic,
         "*MAT_JOHNSON_HOLMQUIST_CERAMICS\n" + card({"7", "3.7e-9", "9.0e4", "0.93", "0.31", "", "0.6", "0.6"}) +
             card({"1.0", "0.2", "1.0", "2.79", "1.46", "1.0"}) + card({"0.005", "1.0", "131.0"}),
         " Material Definition:          7         43  3.700e-09   JH Ceramic          \n"
         "!        g          a          b          c          m          n\n"
         " 9.000e+04  9.300e-01  3.100e-01  0.000e+00  6.000e-01  6.000e-01\n"
         "!     epsi          t      sfmax        hel       phel       beta\n"
         " 1.000e+00  2.000e-01  1.000e+00  2.790e+00  1.460e+00  1.000e+00\n"
         "!       d1         d2         k1         k2         k3         fs\n"
         " 5.000e-03  1.000e+00  1.310e+02  0.000e+00  0.000e+00  0.000e+00\n"
         "! ten_fail   plst_str\n"
         "       1.0        1.0\n",
         "\n"
         "*MAT_JOHNSON_HOLMQUIST_CERAMICS . . . recognized keyword\n"
         "no unused variable:\n",
         ""},
        {"johnson-holmquist ceramic with title: the card after the title is card 1",
         matjohnsonholmquistceramic,
         "*MAT_JOHNSON_HOLMQUIST_CERAMICS_TITLE\n"
         "ALUMINA\n" +
             card({"8", "3.89e-9"}) + "\n\n",
         " Material Definition:          8         43  3.890e-09                ALUMINA\n"
         "!        g          a          b          c          m          n\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!     epsi          t      sfmax        hel       phel       beta\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "!       d1         d2         k1         k2         k3         fs\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n"
         "! ten_fail   plst_str\n"
         "       1.0        1.0\n",
         "\n"
         "*MAT_JOHNSON_HOLMQUIST_CERAMICS_TITLE . . . recognized keyword\n"
         "no unused variable:\n",
         ""},
    };
    // check() puts mat_section in front of the expected definition, which is why the strings above
    // start at the Material Definition line. The case name is traced, so a failure tells which
    // deck it came from.
    for (const MatCase& c : cases) check(c);
}

} // namespace
} // namespace dekcon::test
