// The EOS and materials passes: which keyword lines reach a converter (seen by
// the definition type it writes), which are logged as skipped and which are
// passed over, and where a pass stops.
#include <cstdio>

#include "materials/materials.hpp"
#include "materials/convert.hpp"

namespace dekcon::test {
namespace {

// What the debug log must hold after a pass: recognized needs the log to start with the keyword's
// entry, skipped needs that one entry and nothing else, and none needs an empty log. This is
// independent of whether a definition is written: the titled Steinberg keyword produces type 11
// with no log entry.
enum class Log { recognized, skipped, none };

// One keyword run through one pass. The type and the log expectation are checked separately, so a
// row can ask for a definition without an entry or for an entry without a definition.
struct DispatchCase {
    // Also compared with materials_pass in the loop to choose between the material and the EOS
    // form of the expected header.
    void (*pass)(Run&);
    const char* keyword; // keyword line as it stands in the deck
    int type;            // MTYP or EOSTYP written, 0 for no definition
    Log log;
};

// Every card line of the deck holds 1 in its first field, so the identifier
// is 1 whether or not a title card comes first.
TEST(Dispatch, KeywordsReachTheirConvertersInOrder) {
    auto* mat = materials_pass;
    auto* eos = eos_pass;
    // Keywords match by their beginning, as *MAT_ELASTICX reaching type 1 shows, so the order of
    // the rules decides the result. *MAT_ELASTIC_PLASTIC_HYDRO and *MAT_ELASTIC_FLUID must be
    // tried before *MAT_ELASTIC, and *MAT_VISCOELASTIC_THERMAL before *MAT_VISCOELASTIC; otherwise
    // the shorter name would claim them. *MAT_STEINBERG and *EOS_LINEAR_POLYNOMIAL work the other
    // way round: the longer titled form is converted and the plain one is skipped. Adding a rule
    // to a pass calls for rows here on both sides of such a pair.
    const DispatchCase cases[] = {
        {mat, "*MAT_ELASTIC_PLASTIC_HYDRO", 10, Log::recognized},
        {mat, "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL", 10, Log::recognized},
        {mat, "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL_TITLE", 10, Log::recognized},
        {mat, "*MAT_ELASTIC_FLUID", 0, Log::skipped},
        {mat, "*MAT_ELASTIC_TITLE", 1, Log::recognized},
        {mat, "*MAT_ELASTIC", 1, Log::recognized},
        {mat, "*MAT_ELASTICX", 1, Log::recognized},
        {mat, "*MAT_HIGH_EXPLOSIVE_BURN", 8, Log::recognized},
        {mat, "*MAT_ISOTROPIC_ELASTIC_FAILURE", 13, Log::recognized},
        {mat, "*MAT_ISOTROPIC_ELASTIC_PLASTIC_TITLE", 12, Log::recognized},
        {mat, "*MAT_JOHNSON_COOK", 15, Log::recognized},
        {mat, "*MAT_JOHNSON_HOLMQUIST_CERAMICS", 43, Log::recognized},
        {mat, "*MAT_MOONEY-RIVLIN_RUBBER", 27, Log::recognized},
        {mat, "*MAT_NULL_TITLE", 9, Log::recognized},
        {mat, "*mat_null", 9, Log::recognized},
        {mat, "*MAT_PLASTIC_KINEMATIC", 3, Log::recognized},
        {mat, "*MAT_RIGID_DISCRETE", 0, Log::skipped},
        {mat, "*MAT_SIMPLIFIED_JOHNSON_COOK", 15, Log::recognized},
        {mat, "*MAT_VISCOELASTIC_THERMAL", 0, Log::skipped},
        {mat, "*MAT_VISCOELASTIC_HILL_FOAM", 0, Log::skipped},
        {mat, "*MAT_VISCOELASTIC", 6, Log::recognized},
        {mat, "*MAT_STEINBERG_TITLE", 11, Log::none},
        {mat, "*MAT_STEINBERG_TITL", 11, Log::none},
        {mat, "*MAT_STEINBERG", 0, Log::skipped},
        {mat, "*MAT_003", 0, Log::skipped},
        {mat, "*MAT_PIECEWISE_LINEAR_PLASTICITY", 0, Log::skipped},
        {mat, "*EOS_JWL", 0, Log::none},
        {mat, "*PART", 0, Log::none},
        {eos, "*EOS_GRUNEISEN", 4, Log::recognized},
        {eos, "*EOS_GRUNEISEN_TITLE", 4, Log::recognized},
        {eos, "*EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE", 7, Log::recognized},
        {eos, "*EOS_JWL", 2, Log::recognized},
        {eos, "*EOS_JWL_TITLE", 2, Log::recognized},
        {eos, "*EOS_LINEAR_POLYNOMIAL_TITLE", 1, Log::recognized},
        {eos, "*EOS_LINEAR_POLYNOMIAL", 0, Log::skipped},
        {eos, "*EOS_LINEAR_POLYNOMIAL_WITH_ENERGY_LEAK", 0, Log::skipped},
        {eos, "*EOS_TABULATED_COMPACTION", 0, Log::skipped},
        {eos, "*EOS_004", 0, Log::skipped},
        {eos, "*MAT_NULL", 0, Log::none},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        std::string deck = std::string(c.keyword) + "\n";
        // Seven equal lines serve as title and cards alike. A converter that needs fewer, such as
        // the one-card *MAT_ELASTIC, leaves the rest, and the pass must move over them to *END
        // without writing or logging anything.
        for (int i = 0; i < 7; ++i) deck += "         1\n";
        deck += "*END\n";
        // A new fixture for each row, because output accumulates within one and the checks below
        // look at its very beginning.
        Fixture f(deck);
        c.pass(f.r);

        std::string upper;
        // The log shows the keyword in upper case even when the deck does not: *mat_null is logged
        // as *MAT_NULL. The keywords are plain ASCII, which keeps the argument within the range
        // std::toupper accepts.
        for (const char* p = c.keyword; *p; ++p) upper += static_cast<char>(std::toupper(*p));
        switch (c.log) {
        case Log::recognized:
            // rfind with position 0 can match only at the start, so this is a starts-with test.
            // The list of unused variables that follows differs between converters and is not
            // compared here.
            EXPECT_EQ(f.debug().rfind("\n" + upper + " . . . recognized keyword\n", 0), 0u) << f.debug();
            break;
        case Log::skipped: EXPECT_TEXT("\n" + upper + " . . . skipped\n", f.debug()); break;
        case Log::none: EXPECT_TEXT("", f.debug()); break;
        }
        // Type 0 means that nothing at all may be written, not even the section line, and there is
        // then no header left to check.
        if (c.type == 0) {
            EXPECT_TEXT("", f.inp());
            continue;
        }
        bool is_mat = c.pass == mat;
        char type[16];
        // Both forms put the type in the same columns after the identifier: materials have a space
        // and then ten columns, EOS definitions have eleven. The longest result is 11 characters
        // plus the terminator, which fits the 16 bytes.
        std::snprintf(type, sizeof type, is_mat ? "%10d" : "%11d", c.type);
        std::string head = is_mat ? std::string(mat_section) + " Material Definition:          1 " + type
                                  : std::string(eos_section) + " EOS definition:               1" + type;
        // Only the start is compared, up to the type number; density, name and value rows are left
        // to the tests of the single converters.
        EXPECT_EQ(f.inp().rfind(head, 0), 0u) << f.inp();
    }
}

TEST(Dispatch, PassWritesNothingWithoutItsKeywords) {
    // Both functions have the same signature, which lets the compiler deduce one pointer type for
    // the list.
    for (auto* pass : {materials_pass, eos_pass}) {
        Fixture f("*KEYWORD\n*PART\ntitle\n         1\n*END\n");
        pass(f.r);
        EXPECT_TEXT("", f.inp());
        EXPECT_TEXT("", f.debug());
    }
}

// Two materials give two definitions in deck order, each opened by its empty
// line and section line; keywords after *END are not read; a second run of
// the pass rewinds and gives the same again.
TEST(Dispatch, DefinitionsFollowDeckOrderUpToEnd) {
    // *MAT_003 must leave a log entry but no definition, *CONTROL_TERMINATION must leave neither,
    // and identifier 9 after *END would show up in the output if the pass read too far.
    Fixture f("*MAT_NULL\n" + card({"1", "1000.0"}) +
              "*MAT_003\n" + card({"3"}) +
              "*CONTROL_TERMINATION\n" + card({"1.0"}) +
              "*MAT_ELASTIC\n" + card({"2", "7800.0", "2.0e11", "0.3"}) +
              "*END\n"
              "*MAT_NULL\n" + card({"9"}));
    materials_pass(f.r);
    // The conversion to std::string makes each following + a string concatenation. Both
    // definitions are padded with blank pairs to six pairs, so the null material, with one row of
    // values, has five blanks and the elastic one, with two, has four.
    const std::string expected = std::string(mat_section) +
                                 " Material Definition:          1          9  1.000e+03   Fluid               \n"
                                 "!       pc         mu\n"
                                 " 0.000e+00  0.000e+00\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n" +
                                 mat_section +
                                 " Material Definition:          2          1  7.800e+03   Elastic             \n"
                                 "!        e\n"
                                 " 2.000e+11\n"
                                 "!       pr\n"
                                 " 3.000e-01\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n"
                                 "!    blank\n"
                                 "         0\n";
    EXPECT_TEXT(expected, f.inp());
    // Entries follow deck order, and each starts with an empty line. The skipped material has no
    // list of unused variables because its cards are not read.
    const std::string log =
        "\n"
        "*MAT_NULL . . . recognized keyword\n"
        "unused variables:\n"
        "        ym: 0.000e+00\n"
        "        pr: 0.000e+00\n"
        "\n"
        "*MAT_003 . . . skipped\n"
        "\n"
        "*MAT_ELASTIC . . . recognized keyword\n"
        "unused variables:\n"
        "        da: 0.000e+00\n"
        "        db: 0.000e+00\n"
        "         k: 0.000e+00\n";
    EXPECT_TEXT(log, f.debug());
    materials_pass(f.r);
    // The second run appends to the same output, so the complete text must appear twice. A pass
    // that started where the first one stopped would add nothing, or would pick up the material
    // after *END.
    EXPECT_TEXT(expected + expected, f.inp());
}

// A material whose last card is missing stops at the next keyword line: the
// missing card reads blank and the next keyword is still converted.
TEST(Dispatch, MissingLastCardLeavesNextKeyword) {
    // Johnson-Cook takes four cards and the deck gives three, so the *MAT_NULL line stands where
    // card 4 is expected. If the converter consumed that line, material 4 would be missing from
    // the output and from the log.
    Fixture f("*MAT_JOHNSON_COOK\n" + card({"1", "7800.0"}) + card({"", "", "1.0"}) + card({"2.0"}) +
              "*MAT_NULL\n" + card({"4", "1000.0"}) + "*END\n");
    materials_pass(f.r);
    EXPECT_NE(f.inp().find(" Material Definition:          1         15"), std::string::npos);
    EXPECT_NE(f.inp().find(" Material Definition:          4          9"), std::string::npos);
    EXPECT_NE(f.debug().find("\n*MAT_NULL . . . recognized keyword\n"), std::string::npos);
}

} // namespace
} // namespace dekcon::test
