// Elastic and elastic-plastic materials: *MAT_ELASTIC, *MAT_PLASTIC_KINEMATIC,
// *MAT_ISOTROPIC_ELASTIC_PLASTIC and *MAT_ISOTROPIC_ELASTIC_FAILURE.
#include "materials/converters.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// Runs four material converters on small decks held in memory and compares what they write to the
// input file, the debug file and the console with literal text. A table row goes through check()
// to convert(): a new Fixture takes the deck, scan() reads the keyword line, and the converter
// reads the cards after it. check() puts the shared section line in front of a row's inp text, so
// rows start at the definition line itself. The constant below is the console text expected when
// the bulk modulus is blank; rows without it expect an empty console.
const char* const bulk_warning =
    "\n"
    "Warning: Bulk Modulus set to 0.0!\n";

// The rows follow values from card fields to output lines. In the second row the blank fields 2 to
// 4 give 0.0 for density, e and pr, while 0.1, -2.5 and 1e3 in fields 5 to 7 appear only in the
// debug text, as da, db and k. The value -2.500e+00 fills its ten columns, which is why no blank
// stands after the colon of db. The first row's card stops after field 4 and logs the same three
// as 0.000e+00, so a short card reads like one with blank fields.
TEST(Elastic, ConvertersWriteTheirDefinitions) {
    // A given title is right-justified in 20 columns, so STEEL gets 15 blanks in front of it,
    // while the built-in names are padded on the right to 20. Field 6 of card 1 is the bulk
    // modulus for both isotropic converters: a card that ends at field 5 gives 0.0 and the
    // warning, while 1.6e5 or 3.0e4 there keeps the console empty. In the failure rows the sign of
    // fs decides eflag: 0.2 gives 1.0 and -0.1 gives 0.0, and fp at 100.0 still leaves pflag at
    // 0.0.
    const MatCase cases[] = {
        {"elastic: default name, two single pairs, four fillers",
         matelastic,
         "*MAT_ELASTIC\n" + card({"1", "7.85e-9", "2.1e5", "0.3"}),
         " Material Definition:          1          1  7.850e-09   Elastic             \n"
         "!        e\n"
         " 2.100e+05\n"
         "!       pr\n"
         " 3.000e-01\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ELASTIC . . . recognized keyword\n"
         "unused variables:\n"
         "        da: 0.000e+00\n"
         "        db: 0.000e+00\n"
         "         k: 0.000e+00\n",
         ""},
        {"elastic with title card: the next card is card 1",
         matelastic,
         "*MAT_ELASTIC_TITLE\n"
         "STEEL\n" +
             card({"7", "", "", "", "0.1", "-2.5", "1e3"}),
         " Material Definition:          7          1  0.000e+00                  STEEL\n"
         "!        e\n"
         " 0.000e+00\n"
         "!       pr\n"
         " 0.000e+00\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ELASTIC_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "        da: 1.000e-01\n"
         "        db:-2.500e+00\n"
         "         k: 1.000e+03\n",
         ""},
        {"a title longer than 20 characters is written whole; MID in the first column reads its value",
         matelastic,
         "*MAT_ELASTIC_TITLE\n"
         "structural steel, grade S355\n"
         "5                 1.0\n",
         " Material Definition:          5          1  1.000e+00   structural steel, grade S355\n"
         "!        e\n"
         " 0.000e+00\n"
         "!       pr\n"
         " 0.000e+00\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ELASTIC_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "        da: 0.000e+00\n"
         "        db: 0.000e+00\n"
         "         k: 0.000e+00\n",
         ""},
        {"plastic kinematic: a number across two fields of card 2: FS holds its \"0\", VP the \".3\" before the line end",
         matplastickinematic,
         "*MAT_PLASTIC_KINEMATIC\n"
         "         1   7.85e-9    2.1e+5      0.30     250.0    1000.0       1.0\n"
         "                             0.3\n",
         " Material Definition:          1          3  7.850e-09   Kin/Iso-Elas-Plastic\n"
         "!     ymod\n"
         " 2.100e+05\n"
         "!       pr\n"
         " 3.000e-01\n"
         "!     sigy\n"
         " 2.500e+02\n"
         "!     etan\n"
         " 1.000e+03\n"
         "!     beta\n"
         " 1.000e+00\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_PLASTIC_KINEMATIC . . . recognized keyword\n"
         "unused variables:\n"
         "       src: 0.000e+00\n"
         "       srp: 0.000e+00\n"
         "        fs: 0.000e+00\n"
         "        vp: 3.000e-01\n",
         ""},
        {"plastic kinematic: card 2 is logged, not written",
         matplastickinematic,
         "*MAT_PLASTIC_KINEMATIC_TITLE\n"
         "AL6061\n" +
             card({"9", "2.7e-9", "7.0e4", "0.33", "270.0"}) + "$ strain rate\n" +
             card({"40.0", "5.0", "0.75", "1.0"}),
         " Material Definition:          9          3  2.700e-09                 AL6061\n"
         "!     ymod\n"
         " 7.000e+04\n"
         "!       pr\n"
         " 3.300e-01\n"
         "!     sigy\n"
         " 2.700e+02\n"
         "!     etan\n"
         " 0.000e+00\n"
         "!     beta\n"
         " 0.000e+00\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_PLASTIC_KINEMATIC_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "       src: 4.000e+01\n"
         "       srp: 5.000e+00\n"
         "        fs: 7.500e-01\n"
         "        vp: 1.000e+00\n",
         ""},
        {"isotropic elastic plastic with a blank bulk modulus",
         matisotropicelasticplas,
         "*MAT_ISOTROPIC_ELASTIC_PLASTIC\n" + card({"2", "7.8e-9", "8.0e4", "250.0", "1000.0"}),
         " Material Definition:          2         12  7.800e-09   Iso-Elastic-Plastic \n"
         "!     smod       sigy       etan\n"
         " 8.000e+04  2.500e+02  1.000e+03\n"
         "!     bulk\n"
         " 0.000e+00\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ISOTROPIC_ELASTIC_PLASTIC . . . recognized keyword\n"
         "no unused variables\n",
         bulk_warning},
        {"isotropic elastic plastic with a bulk modulus: no warning",
         matisotropicelasticplas,
         "*MAT_ISOTROPIC_ELASTIC_PLASTIC\n" + card({"2", "7.8e-9", "8.0e4", "250.0", "1000.0", "1.6e5"}),
         " Material Definition:          2         12  7.800e-09   Iso-Elastic-Plastic \n"
         "!     smod       sigy       etan\n"
         " 8.000e+04  2.500e+02  1.000e+03\n"
         "!     bulk\n"
         " 1.600e+05\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ISOTROPIC_ELASTIC_PLASTIC . . . recognized keyword\n"
         "no unused variables\n",
         ""},
        {"isotropic elastic failure: positive failure strain sets eflag, pflag stays 0",
         matisotropicelasticfail,
         "*MAT_ISOTROPIC_ELASTIC_FAILURE\n" + card({"3", "7.8e-9", "8.0e4", "250.0", "1000.0"}) +
             card({"0.2", "100.0", "1.0", "2.0"}),
         " Material Definition:          3         13  7.800e-09   Iso-Elastic-Failure \n"
         "!     smod       sigy       etan         fs         fp\n"
         " 8.000e+04  2.500e+02  1.000e+03  2.000e-01  1.000e+02\n"
         "!     bulk\n"
         " 0.000e+00\n"
         "!    eflag      pflag\n"
         " 1.000e+00  0.000e+00\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ISOTROPIC_ELASTIC_FAILURE . . . recognized keyword\n"
         "unused variables:\n"
         "       rem: 1.000e+00\n"
         "      trem: 2.000e+00\n",
         bulk_warning},
        {"isotropic elastic failure: negative failure strain leaves eflag 0",
         matisotropicelasticfail,
         "*MAT_ISOTROPIC_ELASTIC_FAILURE_TITLE\n"
         "ROCK\n" +
             card({"3", "2.6e-9", "1.0e4", "", "", "3.0e4"}) + card({"-0.1"}),
         " Material Definition:          3         13  2.600e-09                   ROCK\n"
         "!     smod       sigy       etan         fs         fp\n"
         " 1.000e+04  0.000e+00  0.000e+00 -1.000e-01  0.000e+00\n"
         "!     bulk\n"
         " 3.000e+04\n"
         "!    eflag      pflag\n"
         " 0.000e+00  0.000e+00\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n"
         "!    blank\n"
         "         0\n",
         "\n"
         "*MAT_ISOTROPIC_ELASTIC_FAILURE_TITLE . . . recognized keyword\n"
         "unused variables:\n"
         "       rem: 0.000e+00\n"
         "      trem: 0.000e+00\n",
         ""},
    };
    // check() names the row in a scoped trace, so a mismatch is reported with its case, and it
    // builds a new Fixture through convert(), so neither the deck position nor earlier output
    // passes from one row to the next. The order of the rows therefore has no effect. The rest
    // text that convert() also returns is not compared here: the rows fix what is written, not how
    // far the deck is read.
    for (const MatCase& c : cases) check(c);
}

} // namespace
} // namespace dekcon::test
