// The four EOS converters: cards, definition line, rows, derived values and
// log entry.
#include "materials/converters.hpp"
#include "materials/materials.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// One EOS converter case. It differs from MatCase in having no console text, since the loop below
// expects standard output to be empty for all cases, and it cannot go through check(), which would
// put the material section line in front.
struct EosCase {
    const char* name;
    void (*converter)(Run&);
    std::string deck;
    std::string inp; // after the section line
    std::string debug;
};

// Checks how card fields reach the rows for the four converters. In Gruneisen, card 2 supplies
// only v0, so 2.0 is written and the two 9.0 fields after it are neither written nor logged. In
// the linear polynomial, the first field of card 2 is e0 and the 5.0 after it is dropped, because
// v0 is written as 1 whatever the card says. The title is padded to 20 columns, and a longer one
// is written whole.
TEST(Eos, ConvertersWriteTheirDefinitions) {
    // In the ignition and growth case the first set on the cards, 1.0 to 4.0, goes to the ap row
    // and the set starting at 7.0 to the ae row above it. we is 2.0e-5 over a cve of 2.0e-5,
    // giving 1.0. wp is 6.0 over a blank cvp, which reads 0, so the row holds inf and the
    // conversion still finishes.
    const EosCase cases[] = {
        {"jwl: identifier right-aligned in 16, default name of 19 characters, integer 0 last",
         eosjwl,
         "*EOS_JWL\n" + card({"3", "3.712e+5", "3.231e+3", "4.15", "0.95", "0.30", "7.0", "1.0"}),
         " EOS definition:               3          2      JWL                \n"
         "!        a          b         r1         r2      omega         e0         v0      blank\n"
         " 3.712e+05  3.231e+03  4.150e+00  9.500e-01  3.000e-01  7.000e+00  1.000e+00          0\n",
         "\n"
         "*EOS_JWL . . . recognized keyword\n"
         "no unused variables\n"},
        {"jwl with title card",
         eosjwl,
         "*EOS_JWL_TITLE\n"
         "PETN\n" +
             card({"3"}),
         " EOS definition:               3          2                     PETN\n"
         "!        a          b         r1         r2      omega         e0         v0      blank\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00          0\n",
         "\n"
         "*EOS_JWL_TITLE . . . recognized keyword\n"
         "no unused variables\n"},
        {"gruneisen: one field of card 2, the rest of it unread",
         eosmgrun,
         "*EOS_GRUNEISEN\n" + card({"1", "0.394", "1.489", "", "", "2.02", "0.47"}) + card({"2.0", "9.0", "9.0"}),
         " EOS definition:               1          4       Mie Gruneisen     \n"
         "!        C         s1         s2         s3      gamma          a         e0         v0\n"
         " 3.940e-01  1.489e+00  0.000e+00  0.000e+00  2.020e+00  4.700e-01  0.000e+00  2.000e+00\n",
         "\n"
         "*EOS_GRUNEISEN . . . recognized keyword\n"
         "no unused variables\n"},
        {"gruneisen: blank identifier field",
         eosmgrun,
         "*EOS_GRUNEISEN_TITLE\n"
         "a title longer than twenty characters\n"
         "\n"
         "\n",
         " EOS definition:               0          4     a title longer than twenty characters\n"
         "!        C         s1         s2         s3      gamma          a         e0         v0\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00\n",
         "\n"
         "*EOS_GRUNEISEN_TITLE . . . recognized keyword\n"
         "no unused variables\n"},
        {"linear polynomial: always a title card, v0 always 1",
         eoslinearpoly,
         "*EOS_LINEAR_POLYNOMIAL_TITLE\n"
         "$ the title\n"
         "AIR\n" +
             card({"7", "", "", "", "", "0.4", "0.4"}) + card({"2.5e5", "5.0"}),
         " EOS definition:               7          1                      AIR\n"
         "!       c0         c1         c2         c3         c4         c5         c6         e0\n"
         " 0.000e+00  0.000e+00  0.000e+00  0.000e+00  4.000e-01  4.000e-01  0.000e+00  2.500e+05\n"
         "!       v0\n"
         " 1.000e+00\n",
         "\n"
         "*EOS_LINEAR_POLYNOMIAL_TITLE . . . recognized keyword\n"
         "no unused variables\n"},
        {"ignition and growth: the two JWL sets change places, we and wp are quotients",
         eosigrb,
         "*EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE\n" +
             card({"5", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0"}) +
             card({"8.0", "2.0e-5", "9.0", "10.0", "11.0", "12.0", "13.0", "14.0"}) +
             card({"15.0", "16.0", "", "2.0e-5", "17.0", "18.0", "19.0", "20.0"}) +
             card({"21.0", "22.0", "23.0", "24.0", "25.0", "26.0"}),
         " EOS definition:               5          7      Ignition and Growth\n"
         "!       ae         be        r1e        r2e         we        cve      blank      blank\n"
         " 7.000e+00  8.000e+00  9.000e+00  1.000e+01  1.000e+00  2.000e-05          0          0\n"
         "!       ap         bp        r1p        r2p         wp        cvp      blank      blank\n"
         " 1.000e+00  2.000e+00  3.000e+00  4.000e+00        inf  0.000e+00          0          0\n"
         "!        I          a          b          x     Figmax      blank      blank      blank\n"
         " 1.200e+01  1.800e+01  5.000e+00  1.700e+01  1.100e+01          0          0          0\n"
         "!       G1          c          d          y     FG1max      blank      blank      blank\n"
         " 1.300e+01  1.600e+01  1.500e+01  1.400e+01  2.500e+01          0          0          0\n"
         "!       G2          e          g          z     FG2max      blank      blank      blank\n"
         " 2.100e+01  2.300e+01  2.200e+01  2.400e+01  2.600e+01          0          0          0\n"
         "!      enq      temp0     switch      blank      blank      blank      blank      blank\n"
         " 1.900e+01  2.000e+01          0          0          0          0          0          0\n",
         "\n"
         "*EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE . . . recognized keyword\n"
         "no unused variables\n"},
    };
    for (const EosCase& c : cases) {
        // The trace lives for one pass of the loop, so a failure is reported with the name of its
        // own case.
        SCOPED_TRACE(c.name);
        Converted out = convert(c.converter, c.deck);
        EXPECT_TEXT(eos_section + c.inp, out.inp);
        EXPECT_TEXT(c.debug, out.debug);
        // Division by a zero cvp must not print a warning either.
        EXPECT_TEXT("", out.console);
    }
}

// Zero over zero gives not-a-number (its sign is the platform's), and the
// conversion goes on.
TEST(Eos, IgnitionAndGrowthZeroOverZero) {
    // Only the identifier is given; the three empty lines are cards 2 to 4, so both dividends and
    // both divisors read 0.
    Converted out = convert(eosigrb, "*EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE\n" + card({"5"}) + "\n\n\n");
    std::size_t row = out.inp.find("!       ae");
    // Stops the test if the label row is missing. Otherwise the search below would start from
    // npos, wrap round to 0 and look at the first line of the output.
    ASSERT_NE(row, std::string::npos);
    // Takes the line after the labels: eight values of 10 columns with one space between them make
    // 87 characters, plus the newline.
    std::string values = out.inp.substr(out.inp.find('\n', row) + 1, 88);
    // Columns start at multiples of 11, so we, the fifth value, is at 4 * 11 = 44. Searching for
    // nan inside the field also accepts a leading minus sign.
    EXPECT_NE(values.substr(44, 10).find("nan"), std::string::npos) << values;
    // enq labels the last row, so finding it shows that the rows after the nan were written.
    EXPECT_NE(out.inp.find("!      enq"), std::string::npos);
}

// Two EOS definitions in deck order, each opened by its empty line and section
// line; an EOS keyword that no row names is logged as skipped in its place;
// nothing after *END is read.
TEST(Eos, PassWritesDefinitionsInDeckOrder) {
    // The polynomial keyword lacks _TITLE, so no row names it, and its two cards must leave
    // nothing in the definitions.
    Fixture f("*EOS_JWL_TITLE\n"
              "PETN\n" +
              card({"3", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0"}) +
              "*EOS_LINEAR_POLYNOMIAL\n" + card({"4", "1.0"}) + card({"2.0", "1.0"}) +
              "*EOS_GRUNEISEN\n" + card({"5", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0"}) + card({"0.5"}) +
              "*END\n"
              "*EOS_JWL\n" + card({"9"}));
    // Unlike convert(), this does not call scan() first: the pass reads the keyword lines itself.
    eos_pass(f.r);
    // The explicit std::string is needed because two character pointers cannot be added.
    EXPECT_TEXT(std::string(eos_section) +
                    " EOS definition:               3          2                     PETN\n"
                    "!        a          b         r1         r2      omega         e0         v0      blank\n"
                    " 1.000e+00  2.000e+00  3.000e+00  4.000e+00  5.000e+00  6.000e+00  7.000e+00          0\n" +
                    eos_section +
                    " EOS definition:               5          4       Mie Gruneisen     \n"
                    "!        C         s1         s2         s3      gamma          a         e0         v0\n"
                    " 1.000e+00  2.000e+00  3.000e+00  4.000e+00  5.000e+00  6.000e+00  7.000e+00  5.000e-01\n",
                f.inp());
    // The JWL after *END, identifier 9, must be missing here as well as from the definitions.
    EXPECT_TEXT("\n"
                "*EOS_JWL_TITLE . . . recognized keyword\n"
                "no unused variables\n"
                "\n"
                "*EOS_LINEAR_POLYNOMIAL . . . skipped\n"
                "\n"
                "*EOS_GRUNEISEN . . . recognized keyword\n"
                "no unused variables\n",
                f.debug());
}

} // namespace
} // namespace dekcon::test
