// Parameter definitions: duplicates under *PARAMETER_DUPLICATION, mutable
// parameters in deck order, local scopes, *PARAMETER_TYPE, expressions and
// their continuation lines, references before a definition, and the debug
// entry of a parameter keyword.
#include <gtest/gtest.h>

#include "deck/fields.hpp"
#include "deck/params.hpp"
#include "driver/log.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Builds small keyword decks, runs the parameter pass over them and checks the values that card
// fields then read, the warnings on stderr and the reader's incomplete flag. Most tests go through
// values(), which captures stderr, builds a Fixture, calls collect_parameters and then reads the
// first field of each matching card. Tests that need other fields or the debug text drive a
// Fixture themselves in the same order: the pass first, field reads after it. The last test runs
// the whole program in a temporary directory.
std::string pad(const std::string& v, std::size_t w) { return v.size() >= w ? v : std::string(w - v.size(), ' ') + v; }
// A *PARAMETER card of name/value pairs.
std::string pairs(std::initializer_list<std::pair<const char*, const char*>> p) {
    std::string l;
    // Name and value are right-aligned in ten columns each, so two pairs fill columns 1 to 40 of a
    // single line. pad() does not cut, so a text longer than ten characters would push the later
    // fields out of their columns.
    for (auto [n, v] : p) l += pad(n, 10) + pad(v, 10);
    return l + "\n";
}

// The values of the first fields of every *CONTROL_TERMINATION card of the
// deck, read after the parameter pass, and what was warned.
struct Outcome {
    std::vector<double> values;
    bool incomplete;
    std::string err;
};

Outcome values(const std::string& deck) {
    // The capture starts before the Fixture exists and ends after the last field is read, so it
    // holds the warnings of the pass and of the reads. GoogleTest allows one stderr capture at a
    // time, so a test that captures for itself must not call this function meanwhile.
    testing::internal::CaptureStderr();
    Fixture f(deck);
    // Must run before the fields are read. The scan below still starts at the first keyword, which
    // lets the tests place a reference ahead of its definition.
    collect_parameters(f.r);
    Outcome o;
    while (f.scan()) {
        if (f.r.cbuffer != "*CONTROL_TERMINATION") continue;
        int flag = 0;
        card_start(f.r, flag);
        // One value is stored per matching card, so comparing the vectors also checks how many
        // cards were found.
        o.values.push_back(fblanks(f.r, 10, flag));
    }
    o.incomplete = f.r.incomplete;
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

// Eight blanks and "&x" make ten columns, so the reference fills the first field exactly.
const std::string use = "*CONTROL_TERMINATION\n        &x\n";

TEST(Parameters, DuplicatesFollowTheDuplicationFlag) {
    const struct {
        const char* dflag; // "" = no *PARAMETER_DUPLICATION
        // The two definitions give 1.0 and 2.0, so the value tells which one won: 1 the first, 2
        // the second.
        double value;
        bool warned, incomplete;
    } cases[] = {
        {"", 1, true, false}, {"1", 1, true, false}, {"2", 2, true, false},
        {"3", 1, true, true}, {"4", 2, false, false}, {"5", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DFLAG ") + c.dflag);
        // One card reads x after each definition. The second definition is spelled "Rx": the type
        // letter needs no blank after it, and both spellings define the same x.
        std::string deck = std::string(*c.dflag ? "*PARAMETER_DUPLICATION\n" + pad(c.dflag, 10) + "\n" : "") +
                           "*PARAMETER\n" + pairs({{"R x", "1.0"}}) + use + "*PARAMETER\n" + pairs({{"Rx", "2.0"}}) +
                           use;
        Outcome o = values(deck);
        // The definition that holds, holds for the whole deck.
        EXPECT_EQ(o.values, (std::vector<double>{c.value, c.value}));
        // Flags 4 and 5 choose the last and the first definition silently; the other cases warn,
        // and 3 also marks the run incomplete.
        EXPECT_EQ(o.err.find("\"x\" is defined again") != std::string::npos, c.warned) << o.err;
        // Under flag 2 the first card reads the later value 2, yet x was already defined above it,
        // so this warning must not appear.
        EXPECT_EQ(o.err.find("before its definition"), std::string::npos) << o.err;
        EXPECT_EQ(o.incomplete, c.incomplete);
    }
}

TEST(Parameters, MutableValuesHoldFromTheirPlaceInTheDeck) {
    Outcome o = values("*PARAMETER_MUTABLE\n" + pairs({{"R x", "1.0"}}) + use +
                       "*PARAMETER_MUTABLE\n" + pairs({{"R x", "2.0"}}) + use + use +
                       // Later definitions need not say _MUTABLE.
                       "*PARAMETER\n" + pairs({{"R X", "3.0"}, {"R y", "4"}}) + use);
    // The first card sees 1, the two after the second definition see 2, and the last sees 3. That
    // last one is defined as "R X", so names match without regard to case.
    EXPECT_EQ(o.values, (std::vector<double>{1, 2, 2, 3}));
    EXPECT_EQ(o.err, "");
    EXPECT_FALSE(o.incomplete);
}

TEST(Parameters, AReferenceBeforeTheDefinitionTakesItWithAWarning) {
    Outcome o = values(use + "*PARAMETER\n" + pairs({{"R x", "5.5"}}) + use);
    EXPECT_EQ(o.values, (std::vector<double>{5.5, 5.5}));
    EXPECT_NE(o.err.find("\"x\" is used before its definition"), std::string::npos) << o.err;
    EXPECT_FALSE(o.incomplete);
    // With mutable definitions an early reference takes the first value, 1, and not the last one
    // in the deck.
    Outcome m = values(use + "*PARAMETER_MUTABLE\n" + pairs({{"R x", "1.0"}}) + "*PARAMETER_MUTABLE\n" +
                       pairs({{"R x", "2.0"}}) + use);
    EXPECT_EQ(m.values, (std::vector<double>{1, 2}));
}

TEST(Parameters, LocalDefinitionsMaskOthersInTheirFile) {
    Outcome o = values("*PARAMETER\n" + pairs({{"R x", "1.0"}}) + "*PARAMETER_LOCAL\n" + pairs({{"R x", "2.0"}}) + use);
    EXPECT_EQ(o.values, (std::vector<double>{2}));
    EXPECT_EQ(o.err, "");
    // The local x is computed from the x it masks, 1*3 = 3, and is not taken as a definition in
    // terms of itself.
    Outcome e = values("*PARAMETER\n" + pairs({{"R x", "1.0"}}) + "*PARAMETER_EXPRESSION_LOCAL\n" + pad("R x", 10) +
                       "x*3\n" + use);
    EXPECT_EQ(e.values, (std::vector<double>{3}));
}

TEST(Parameters, TypeAndExpressionKeywords) {
    Outcome t = values("*PARAMETER_TYPE\n" + pad("I x", 10) + pad("12", 10) + pad("PID", 10) + "\n" + use);
    EXPECT_EQ(t.values, (std::vector<double>{12}));

    // Expressions see the definitions before them, continue on lines whose
    // name field is blank, and take their parameter's type.
    Outcome e = values("*PARAMETER\n" + pairs({{"R len", "2.0"}, {"I n", "3"}}) +
                       "*PARAMETER_EXPRESSION\n" + pad("R x", 10) + "  len * (n +\n" + std::string(10, ' ') + " 1) / 2\n" +
                       use + "*PARAMETER_EXPRESSION_NOECHO\n" + pad("I x", 10) + "7/2.0\n" + use);
    // len * (n + 1) / 2 is 2*4/2 = 4. The later 7/2.0 is a duplicate, so the first definition
    // holds and both cards read 4.
    EXPECT_EQ(e.values, (std::vector<double>{4, 4}));
    EXPECT_NE(e.err.find("\"x\" is defined again"), std::string::npos);

    // A real parameter written as an integer or the Fortran way is a real
    // in an expression.
    Outcome r = values("*PARAMETER\n" + pairs({{"R five", "5"}, {"R small", "15-3"}}) + "*PARAMETER_EXPRESSION\n" +
                       pad("R x", 10) + "five/2 + small*1000\n" + use);
    // five/2 is 2.5 because the R type makes "5" a real; integer division would give 2. "15-3" is
    // 15e-3, so small*1000 is 15 and the sum 17.5.
    EXPECT_EQ(r.values, (std::vector<double>{17.5}));
    Outcome i = values("*PARAMETER_EXPRESSION\n" + pad("i x", 10) + "7/2.0\n" + use);
    // 7/2.0 is 3.5, and the integer type drops the fraction.
    EXPECT_EQ(i.values, (std::vector<double>{3}));
    // An expression may use a name defined after it: with a warning.
    Outcome f = values("*PARAMETER_EXPRESSION\n" + pad("R x", 10) + "y+1\n" + "*PARAMETER\n" + pairs({{"R y", "1.5"}}) +
                       use);
    EXPECT_EQ(f.values, (std::vector<double>{2.5}));
    EXPECT_NE(f.err.find("\"y\" is used before its definition"), std::string::npos) << f.err;
}

// A reference stands in any field of a card in fixed columns: the first,
// a later one after plain fields, several on one line, a line after one
// that held none, and text fields beside number fields.
TEST(Parameters, ReferencesInAnyFieldOfALine) {
    testing::internal::CaptureStderr();
    Fixture f("*PARAMETER\n" + pairs({{"R x", "2.5"}, {"I n", "7"}, {"C t", "AB"}}) + "*CONTROL_TERMINATION\n" +
              pad("1", 10) + pad("2", 10) + pad("&x", 10) + pad("4", 10) + "\n" +
              pad("&n", 10) + pad("5", 10) + pad("-&x", 10) + pad("&n", 10) + "\n" +
              pad("1", 10) + pad("&t", 10) + pad("3", 10) + pad("&x", 10) + "\n" +
              pad("9", 10) + pad("8", 10) + pad("7", 10) + "       &n\n");
    collect_parameters(f.r);
    // The empty loop stops with the reader on the wanted keyword, before any of its cards is read.
    while (f.scan() && f.r.cbuffer != "*CONTROL_TERMINATION") {
    }
    int flag = 0;
    std::vector<double> got;
    std::string text;
    card_start(f.r, flag);
    for (int k = 0; k < 4; ++k) got.push_back(fblanks(f.r, 10, flag));
    next_card(f.r, flag);
    for (int k = 0; k < 4; ++k) got.push_back(fblanks(f.r, 10, flag));
    next_card(f.r, flag);
    got.push_back(fblanks(f.r, 10, flag));
    // The text field is read between number fields of the same card, so the three reads after it
    // show whether the position in the line stayed right.
    readident(f.r, text, 10, flag);
    got.push_back(fblanks(f.r, 10, flag));
    got.push_back(fblanks(f.r, 10, flag));
    next_card(f.r, flag);
    for (int k = 0; k < 4; ++k) got.push_back(fblanks(f.r, 10, flag));
    // Four values each from the first two cards, three from the third, whose second field is text,
    // and four from the last. "-&x" negates the parameter: -2.5.
    EXPECT_EQ(got, (std::vector<double>{1, 2, 2.5, 4, 7, 5, -2.5, 7, 1, 3, 2.5, 9, 8, 7, 7}));
    // A text value is right-aligned in its field: eight blanks, then the two letters.
    EXPECT_EQ(text, "        AB");
    EXPECT_FALSE(f.r.incomplete);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Parameters, CommaCardsAndLongFieldsDefineToo) {
    Outcome c = values("*PARAMETER\nR a, 1.5, i b,2\n*PARAMETER_EXPRESSION\nR x, a*b +\n, max(a, b)\n" + use);
    // a*b + max(a, b) is 3 + 2 = 5. The continuation line starts with a comma for its blank name
    // field, and the comma inside max() does not end the expression.
    EXPECT_EQ(c.values, (std::vector<double>{5}));
    EXPECT_EQ(c.err, "");
    Outcome l = values("*KEYWORD LONG=Y\n*PARAMETER\n" + pad("R x", 20) + pad("12345678901234.5", 20) + "\n" +
                       "*CONTROL_TERMINATION\n" + pad("&x", 20) + "\n");
    // The sixteen-character value needs the 20-column fields of LONG=Y, though values() still asks
    // for a width of 10.
    EXPECT_EQ(l.values, (std::vector<double>{12345678901234.5}));
}

TEST(Parameters, DefinitionsThatGiveNoValue) {
    const struct {
        const char* name;
        std::string deck;
        const char* warning;
    } cases[] = {
        {"a cycle", "*PARAMETER_EXPRESSION\n" + pad("R x", 10) + "y+1\n" + pad("R y", 10) + "x+1\n",
         "defined in terms of itself"},
        {"a bad expression", "*PARAMETER_EXPRESSION\n" + pad("R x", 10) + "2*(3\n", "missing \")\""},
        {"an unknown name", "*PARAMETER_EXPRESSION\n" + pad("R x", 10) + "nope*2\n", "\"nope\" is not defined"},
        {"no type letter", "*PARAMETER\n" + pairs({{"x", "1.0"}}), "has no type R, I or C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = values(c.deck + use);
        // When the definition gives no value, the reference reads as 0 and the run is marked
        // incomplete.
        EXPECT_EQ(o.values, (std::vector<double>{0}));
        EXPECT_TRUE(o.incomplete);
        EXPECT_NE(o.err.find(c.warning), std::string::npos) << o.err;
    }
}

TEST(Parameters, ATextParameterStandsInTextFieldsOnly) {
    testing::internal::CaptureStderr();
    Fixture f("*PARAMETER\n" + pairs({{"C dir", "XY"}}) + "*CONTROL_TERMINATION\n" + pad("&dir", 10) + pad("&dir", 10) +
              "\n");
    collect_parameters(f.r);
    while (f.scan() && f.r.cbuffer != "*CONTROL_TERMINATION") {
    }
    int flag = 0;
    card_start(f.r, flag);
    std::string text;
    readstring(f.r, text, 10, flag);
    EXPECT_EQ(text, "        XY");
    // Checked between the two reads: the text read leaves the flag alone, and only the number read
    // of the same parameter sets it.
    EXPECT_FALSE(f.r.incomplete);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    EXPECT_TRUE(f.r.incomplete);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the parameter \"dir\" is a text, not a number; the field reads blank"), std::string::npos)
        << err;
}

TEST(Parameters, DebugEntryListsWhatTheKeywordDefines) {
    testing::internal::CaptureStderr();
    Fixture f("*KEYWORD\n*PARAMETER\n" + pairs({{"R Thick", "1.5D0"}, {"i  n", "4"}}) + "*PARAMETER_EXPRESSION\n" +
              pad("R half", 10) + "thick/n\n" + "*PARAMETER_DUPLICATION\n         4\n*END\n");
    collect_parameters(f.r);
    final_pass(f.r);
    // Ends the capture and drops the text; only the debug output is compared here.
    testing::internal::GetCapturedStderr();
    // Plain definitions are listed as written, so 1.5D0 stays, while the expression shows its
    // result, 1.5/4 = 0.375.
    EXPECT_TEXT("\n*KEYWORD . . . skipped\n"
                "\n*PARAMETER . . . recognized keyword\n"
                "parameter Thick = 1.5D0\n"
                "parameter n = 4\n"
                "\n*PARAMETER_EXPRESSION . . . recognized keyword\n"
                "parameter half = 0.375\n"
                "\n*PARAMETER_DUPLICATION . . . recognized keyword\n",
                f.debug());
}

TEST(Parameters, AnUndefinedReferenceEndsTheRunWithStatusThree) {
    TempDir dir;
    // The fields use "&end" while the deck defines "tend", so the first reference stays undefined.
    // Its card is the fifth line of the deck, the number the warning below must give.
    dir.write("deck.k", "*KEYWORD\n*PARAMETER\n" + pairs({{"R tend", "2.0"}}) +
                            "*CONTROL_TERMINATION\n      &end\n*MAT_ELASTIC\n         1     &tend\n*END\n");
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    Result res = run_dekcon(dir.path());
    EXPECT_EQ(res.status, 3);
    EXPECT_NE(res.err.find("dekcon: deck.k:5: warning: the parameter \"end\" is not defined; the field reads blank\n"),
              std::string::npos)
        << res.err;
    // The rest converts, and the summary lists the outputs.
    EXPECT_NE(res.out.find("The following output files were generated:"), std::string::npos);
    // The second reference, "&tend", is defined and must still arrive in the converted material.
    EXPECT_NE(dir.read("deck.card").find("2.000e+00"), std::string::npos);
    EXPECT_NE(dir.read("debug.dekcon").find("parameter tend = 2.0\n"), std::string::npos);
}

} // namespace
} // namespace dekcon::test
