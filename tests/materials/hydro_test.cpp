// Fluid, explosive and hydrodynamic elastic-plastic materials: *MAT_NULL,
// *MAT_HIGH_EXPLOSIVE_BURN and *MAT_ELASTIC_PLASTIC_HYDRO with its spall form.
#include "materials/converters.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// Five filler pairs, which with the one row of values in the null and burn definitions make six
// pairs. It is a macro and not a constant because the cases place it directly after a string
// literal, where the compiler joins the two; a variable could not be joined that way. The
// backslash must stay the last character of each continued line.
#define FILLERS5                                                                                              \
    "!    blank\n"                                                                                            \
    "         0\n"                                                                                            \
    "!    blank\n"                                                                                            \
    "         0\n"                                                                                            \
    "!    blank\n"                                                                                            \
    "         0\n"                                                                                            \
    "!    blank\n"                                                                                            \
    "         0\n"                                                                                            \
    "!    blank\n"                                                                                            \
    "         0\n"

// Checks which card fields are written, which are only logged and which vanish. For the null
// material, pc and mu are written, ym and pr are logged, and the 1.5 and 2.0 between them must
// appear in neither place. For the burn material, d and pcj are copied, the option in the fifth
// field is turned into ilopt, and k, g and sigy are logged. A pc of -10.0 puts its minus sign in
// the first column, where a positive value has a space.
TEST(Hydro, NullAndBurnWriteTheirDefinitions) {
    // The burn option maps 1 to ilopt 1 and 2 to ilopt 0. Other values tried here, blank and 3.0,
    // also give ilopt 0, so the definition alone cannot tell them from option 2. The difference is
    // in the messages: the log gains a beta line ahead of k, and the console gets a warning. The
    // same number has two formats there, 3.000e+00 in the log and 3.000000 on the console, and a
    // blank option is reported as 0.
    const MatCase cases[] = {
        {"null: pc and mu, erosion fields neither written nor logged",
         matnull,
         "*MAT_NULL\n" + card({"4", "1000.0", "-10.0", "1.0e-3", "1.5", "2.0", "2.0e5", "0.3"}),
         " Material Definition:          4          9  1.000e+03   Fluid               \n"
         "!       pc         mu\n"
         "-1.000e+01  1.000e-03\n" FILLERS5,
         "\n"
         "*MAT_NULL . . . recognized keyword\n"
         "unused variables:\n"
         "        ym: 2.000e+05\n"
         "        pr: 3.000e-01\n",
         ""},
        {"burn option 2 is ilopt 0 without a warning",
         matheburn,
         "*MAT_HIGH_EXPLOSIVE_BURN\n" + card({"6", "1.84e-3", "0.88", "0.37", "2.0", "1.0", "2.0", "3.0"}),
         " Material Definition:          6          8  1.840e-03   HE Burn             \n"
         "!        d        pcj      ilopt\n"
         " 8.800e-01  3.700e-01  0.000e+00\n" FILLERS5,
         "\n"
         "*MAT_HIGH_EXPLOSIVE_BURN . . . recognized keyword\n"
         "unused variables:\n"
         "         k: 1.000e+00\n"
         "         g: 2.000e+00\n"
         "      sigy: 3.000e+00\n",
         ""},
        {"burn option 1 is ilopt 1",
         matheburn,
         "*MAT_HIGH_EXPLOSIVE_BURN_TITLE\n"
         "TNT\n" +
             card({"6", "1.63e-3", "0.693", "0.21", "1.0"}),
         " Material Definition:          6          8  1.630e-03                    TNT\n"
         "!        d        pcj      ilopt\n"
         " 6.930e-01  2.100e-01  1.000e+00\n" FILLERS5,
         "\n"
         "*MAT_HIGH_EXPLOSIVE_BURN_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "         k: 0.000e+00\n"
         "         g: 0.000e+00\n"
         "      sigy: 0.000e+00\n",
         ""},
        {"blank burn option: warned twice, ilopt 0",
         matheburn,
         "*MAT_HIGH_EXPLOSIVE_BURN\n" + card({"6", "1.63e-3", "0.693", "0.21"}),
         " Material Definition:          6          8  1.630e-03   HE Burn             \n"
         "!        d        pcj      ilopt\n"
         " 6.930e-01  2.100e-01  0.000e+00\n" FILLERS5,
         "\n"
         "*MAT_HIGH_EXPLOSIVE_BURN . . . recognized keyword\n"
         "unused variables:\n"
         "      beta: 0.000e+00 . . . Changed ilopt to 0.0 in Tessarin input\n"
         "         k: 0.000e+00\n"
         "         g: 0.000e+00\n"
         "      sigy: 0.000e+00\n",
         "\n"
         "Warning: Beta=0.000000 is not an available option in Tessarin.\n"
         "Assuming ilopt=0.0\n"},
        {"burn option 3 has no Tessarin form",
         matheburn,
         "*MAT_HIGH_EXPLOSIVE_BURN\n" + card({"6", "", "", "", "3.0", "4.0"}),
         " Material Definition:          6          8  0.000e+00   HE Burn             \n"
         "!        d        pcj      ilopt\n"
         " 0.000e+00  0.000e+00  0.000e+00\n" FILLERS5,
         "\n"
         "*MAT_HIGH_EXPLOSIVE_BURN . . . recognized keyword\n"
         "unused variables:\n"
         "      beta: 3.000e+00 . . . Changed ilopt to 0.0 in Tessarin input\n"
         "         k: 4.000e+00\n"
         "         g: 0.000e+00\n"
         "      sigy: 0.000e+00\n",
         "\n"
         "Warning: Beta=3.000000 is not an available option in Tessarin.\n"
         "Assuming ilopt=0.0\n"},
    };
    // The console text matters most for the burn cases: options 1 and 2 must print nothing, so a
    // warning given too freely fails here.
    for (const MatCase& c : cases) check(c);
}

// Label rows of the two 16-point tables, eight points to a row. They are macros so that they can
// be joined with the value literals around them in the cases below.
#define EPS_LABELS_1 "!     eps1       eps2       eps3       eps4       eps5       eps6       eps7       eps8\n"
#define EPS_LABELS_2 "!     eps9      eps10      eps11      eps12      eps13      eps14      eps15      eps16\n"
#define ES_LABELS_1 "!      es1        es2        es3        es4        es5        es6        es7        es8\n"
#define ES_LABELS_2 "!      es9       es10       es11       es12       es13       es14       es15       es16\n"
// A row of eight zero points. Table rows end with a space before the newline, unlike the two value
// rows above them in a definition, so rows written out by hand in the cases need that space too.
#define ZERO_POINTS " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00 \n"

// Tests how the keyword decides which cards are read. _TITLE adds a title line before card 1 and
// _SPALL adds a card with a1, a2 and ispall after it; the four cases cover the four combinations.
// Four table cards follow in each form: eps1 to eps8, eps9 to eps16, then es1 to es8 and es9 to
// es16. Without _SPALL, a1, a2 and ispall are written as zero. charl, the last field of card 1,
// goes only to the log.
TEST(Hydro, ElasticPlasticHydroReadsItsTables) {
    // Single values in the tables show whether the reader is on the right card. In the titled
    // spall case, 9.0 follows a blank table card and so must land in eps9; taking one card too
    // many or too few would move it by eight points. In the plain case, 900.0 in the last field of
    // the last card must reach es16. epflag is expected as 1 with fs at 0.5, and as 0 when fs is
    // blank or -0.5.
    const MatCase cases[] = {
        {"plain form: no spall card, the card after card 1 holds EPS1 to EPS8",
         matelasticplastichydro,
         "*MAT_ELASTIC_PLASTIC_HYDRO\n" +
             card({"8", "7.8e-9", "8.0e4", "300.0", "500.0", "-100.0", "0.5", "1.0"}) +
             card({"0.0", "0.1", "0.2", "0.3"}) + "\n" + card({"300.0", "350.0"}) +
             card({"", "", "", "", "", "", "", "900.0"}),
         " Material Definition:          8         10  7.800e-09   Iso-Elas-Plas-Hydro \n"
         "!        g       sigy         ep         pc         a1         a2     ispall      blank\n"
         " 8.000e+04  3.000e+02  5.000e+02 -1.000e+02  0.000e+00  0.000e+00  0.000e+00          0\n"
         "!       fs     epflag      sflag      blank      blank      blank      blank      blank\n"
         " 5.000e-01  1.000e+00          0          0          0          0          0          0\n"
         EPS_LABELS_1
         " 0.000e+00  1.000e-01  2.000e-01  3.000e-01  0.000e+00  0.000e+00  0.000e+00  0.000e+00 \n"
         EPS_LABELS_2
         ZERO_POINTS
         ES_LABELS_1
         " 3.000e+02  3.500e+02  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00 \n"
         ES_LABELS_2
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  9.000e+02 \n",
         "\n"
         "*MAT_ELASTIC_PLASTIC_HYDRO . . . recognized keyword\n"
         "unused variables:\n"
         "     charl: 1.000e+00\n",
         ""},
        {"spall form with title: title card, spall card, four table cards",
         matelasticplastichydro,
         "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL_TITLE\n"
         "CU\n" +
             card({"8", "8.9e-9"}) + card({"1.0", "2.0", "2.0"}) + "\n" + card({"9.0"}) + "\n\n",
         " Material Definition:          8         10  8.900e-09                     CU\n"
         "!        g       sigy         ep         pc         a1         a2     ispall      blank\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  1.000e+00  2.000e+00  2.000e+00          0\n"
         "!       fs     epflag      sflag      blank      blank      blank      blank      blank\n"
         " 0.000e+00  0.000e+00          0          0          0          0          0          0\n"
         EPS_LABELS_1
         ZERO_POINTS
         EPS_LABELS_2
         " 9.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00 \n"
         ES_LABELS_1
         ZERO_POINTS
         ES_LABELS_2
         ZERO_POINTS,
         "\n"
         "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "     charl: 0.000e+00\n",
         ""},
        {"spall form without title: the first line is card 1",
         matelasticplastichydro,
         "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL\n" + card({"8", "", "", "", "", "", "-0.5"}) + card({"", "", "3.0"}) +
             card({"1.0"}) + "\n\n\n",
         " Material Definition:          8         10  0.000e+00   Iso-Elas-Plas-Hydro \n"
         "!        g       sigy         ep         pc         a1         a2     ispall      blank\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  3.000e+00          0\n"
         "!       fs     epflag      sflag      blank      blank      blank      blank      blank\n"
         "-5.000e-01  0.000e+00          0          0          0          0          0          0\n"
         EPS_LABELS_1
         " 1.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00 \n"
         EPS_LABELS_2
         ZERO_POINTS
         ES_LABELS_1
         ZERO_POINTS
         ES_LABELS_2
         ZERO_POINTS,
         "\n"
         "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL . . . recognized keyword\n"
         "unused variables:\n"
         "     charl: 0.000e+00\n",
         ""},
        {"titled plain form",
         matelasticplastichydro,
         "*MAT_ELASTIC_PLASTIC_HYDRO_TITLE\n"
         "STEEL 4340\n" +
             card({"1"}) + card({"5.0"}) + "\n\n\n",
         " Material Definition:          1         10  0.000e+00             STEEL 4340\n"
         "!        g       sigy         ep         pc         a1         a2     ispall      blank\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00          0\n"
         "!       fs     epflag      sflag      blank      blank      blank      blank      blank\n"
         " 0.000e+00  0.000e+00          0          0          0          0          0          0\n"
         EPS_LABELS_1
         " 5.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00 \n"
         EPS_LABELS_2
         ZERO_POINTS
         ES_LABELS_1
         ZERO_POINTS
         ES_LABELS_2
         ZERO_POINTS,
         "\n"
         "*MAT_ELASTIC_PLASTIC_HYDRO_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "     charl: 0.000e+00\n",
         ""},
    };
    // None of these cases expects console output. The blank table cards must pass without a
    // message and be written as zeros.
    for (const MatCase& c : cases) check(c);
}

} // namespace
} // namespace dekcon::test
