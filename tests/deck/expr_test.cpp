// Parameter expressions: precedence, integer and real arithmetic, the
// functions, names and the errors that leave an expression without a value.
#include "deck/expr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dekcon::test {
namespace {

// Names known to the table's expressions: a = 3 (integer), b = 2.5 (real).
bool names(const std::string& name, Number& v, std::string& error) {
    // Names are compared in upper case, so "a" and "A" find the same value. The error below quotes
    // the name as it was written.
    std::string u;
    for (char c : name) u.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    // The comma operator assigns the value first and then returns true.
    if (u == "A") return v = Number::of_int(3), true;
    if (u == "B") return v = Number::of_real(2.5), true;
    error = "the parameter \"" + name + "\" is not defined";
    return false;
}

// A sign binds tighter than "**", so -2**2 is (-2)**2 = 4, and "**" groups from the right, so
// 2**3**2 is 2**9 = 512. An operation is real as soon as one operand is: 1.0+5/2 still divides the
// integers first and gives 3.0. The largest integer may appear on the way: 4611686018427387903*2+1
// is 2**63-1, and divided by 2**32 it truncates to 2147483647.
TEST(Expressions, Values) {
    const double pi = std::acos(-1.0);
    const struct {
        const char* text;
        bool is_int;
        double value;
    } cases[] = {
        // Precedence and association.
        {"1+2*3", true, 7},        {"(1+2)*3", true, 9},       {"10-4-3", true, 3},     {"8/4/2", true, 1},
        {"2**3**2", true, 512},    {"-2**2", true, 4},         {"2*-3", true, -6},      {"-(2**2)", true, -4},
        {"2**3*2", true, 16},      {"2*3**2", true, 18},       {"+4", true, 4},         {"- -4", true, 4},
        {" ( ( 1 ) ) ", true, 1},
        // Integer and real arithmetic.
        {"5/2", true, 2},          {"-5/2", true, -2},         {"5/2.0", false, 2.5},   {"1.0+5/2", false, 3.0},
        {"2**-1", true, 0},        {"2.0**-1", false, 0.5},    {"1**-3", true, 1},      {"7*1.0", false, 7},
        {"1.5D3", false, 1500},    {"1.5e-3*2", false, 3e-3},  {".5", false, 0.5},
        // Functions, in either case.
        {"sqrt(16)", false, 4},    {"SQRT(16.0)", false, 4},   {"max(1,5,3)", true, 5}, {"min(1.5,2)", false, 1.5},
        {"MAX(2, 2.5)", false, 2.5}, {"mod(7,3)", true, 1},    {"mod(-7,3)", true, -1}, {"mod(7.5,2)", false, 1.5},
        {"abs(-3)", true, 3},      {"abs(-2.5)", false, 2.5},  {"sign(3,-1)", true, -3}, {"sign(-2.5,1)", false, 2.5},
        {"int(2.7)", true, 2},     {"LS_INTEGER(-2.7)", true, -2}, {"aint(2.9)", true, 2}, {"nint(2.5)", true, 3},
        {"nint(-2.5)", true, -3},  {"anint(2.4)", true, 2},    {"float(5)/2", false, 2.5}, {"ls_real(5)/2", false, 2.5},
        {"atan2(1,1)*4", false, pi}, {"atan(1)*4", false, pi}, {"asin(1)*2", false, pi}, {"acos(-1)", false, pi},
        {"sin(0)+cos(0)", false, 1}, {"tan(0)", false, 0},     {"csc(asin(1))", false, 1},
        {"sec(0)", false, 1},      {"ctn(atan(2))", false, 0.5}, {"sinh(0)", false, 0}, {"cosh(0)", false, 1},
        {"tanh(0)", false, 0},     {"asinh(0)", false, 0},     {"acosh(1)", false, 0},  {"atanh(0)", false, 0},
        {"exp(0)", false, 1},      {"log(exp(2))", false, 2},  {"log10(1000)", false, 3},
        // Names, with or without "&".
        {"a*2", true, 6},          {"&a+1", true, 4},          {"b/2", false, 1.25},    {"A*b", false, 7.5},
        {"-&a**2", true, 9},       {"max(a, b)", false, 3},
        // The ends of the integer range are values.
        {"-9223372036854775807-1", true, -9223372036854775807.0 - 1}, {"(-2)**63", true, -9223372036854775807.0 - 1},
        {"(4611686018427387903*2+1)/2**32", true, 2147483647}, {"mod(-9223372036854775807-1, 7)", true, -1},
        {"(-9223372036854775807-1)/1", true, -9223372036854775807.0 - 1}, {"2**62", true, 4611686018427387904.0},
        {"1**99999", true, 1},     {"(-1)**99999", true, -1},  {"0**5", true, 0},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        const double want = c.value;
        SCOPED_TRACE(text);
        Number v;
        std::string error;
        ASSERT_TRUE(evaluate(text, names, v, error)) << error;
        // The kind is part of the result, because it decides how a later division works:
        // max(1,5,3) stays an integer, max(a, b) becomes real although the larger value is the
        // integer 3.
        EXPECT_EQ(v.is_int, c.is_int);
        // The cast is exact for the lowest integer too: as a double, -9223372036854775807.0 is
        // already -2**63, and subtracting 1 is lost in rounding. Real results get a tolerance that
        // is relative for large values and absolute near zero.
        if (c.is_int)
            EXPECT_EQ(v.i, static_cast<long long>(want));
        else
            EXPECT_NEAR(v.d, want, 1e-12 * (std::fabs(want) + 1));
    }
}

// Integer overflow is an error instead of wrapping round or turning real: -2**63 divided by -1
// would be 2**63, one more than the range holds. A real value that is not finite fails where it
// arises, so that max, a difference or atan cannot turn it back into an ordinary number, as
// atan(1e999) would.
TEST(Expressions, Errors) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1/0", "division by zero"},        {"1.0/0", "division by zero"},   {"mod(1,0)", "division by zero"},
        {"a/(a-3)", "division by zero"},    {"1+", "missing operand"},       {"", "missing operand"},
        {"(1+2", "missing \")\""},          {"max(1,2", "missing \")\""},    {"foo(1)", "unknown function FOO"},
        {"zz+1", "\"zz\" is not defined"},  {"2 3", "unexpected \"3\""},     {"1,2", "unexpected \",2\""},
        {"sqrt(-1.0)", "not a finite number"}, {"log(0)", "not a finite number"}, {"sqrt(1,2)", "takes 1 argument"},
        {"max(1)", "at least 2"},           {"& 1", "without a name"},       {"1 ^ 2", "unexpected \"^ 2\""},
        {"99999999999999999999", "out of range"},
        // Integer results outside the 64-bit range.
        {"9223372036854775807+1", "out of range: 9223372036854775807 + 1"},
        {"-9223372036854775807-2", "out of range: -9223372036854775807 - 2"},
        {"(-9223372036854775807-1)*(-1)", "out of range: -9223372036854775808 * -1"},
        {"(-9223372036854775807-1)/(-1)", "out of range: -9223372036854775808 / -1"},
        {"mod(-9223372036854775807-1, -1)", "out of range: MOD(-9223372036854775808, -1)"},
        {"-(-9223372036854775807-1)", "out of range: -(-9223372036854775808)"},
        {"abs(-9223372036854775807-1)", "out of range: ABS(-9223372036854775808)"},
        {"sign(-9223372036854775807-1, 1)", "out of range: SIGN(-9223372036854775808)"},
        {"2**63", "out of range: 2 ** 63"}, {"3**40", "out of range: 3 ** 40"}, {"10**400", "out of range: 10 ** 400"},
        {"int(1.0e19)", "INT of a value out of range"}, {"nint(-1e300)", "NINT of a value out of range"},
        // A real value that is not finite, wherever it appears.
        {"max(1,sqrt(-1))", "SQRT of -1 is not a finite number"}, {"min(1, log(0.0))", "LOG of 0.0 is not"},
        {"1e308*10", "the result is not a finite number"}, {"exp(1000)-exp(1000)", "EXP of 1000 is not"},
        {"1e999", "the number 1e999 is not a finite number"}, {"2.0**5000", "the result is not a finite number"},
        {"atan(1e999)", "not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Number v;
        std::string error;
        EXPECT_FALSE(evaluate(c.text, names, v, error));
        // The table holds fragments, so a match anywhere in the message is enough; on a failure
        // the full message is printed.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Expressions, NestingDepthIsBoundOnlyByTheText) {
    // Parentheses, calls and signs nested far deeper than a stack of calls
    // would hold.
    const int n = 200000;
    // With n + 1 = 200001 signs the number of negations is odd, so the result is -3. The chain of
    // "**1" groups from the right, so all its operators wait until the end of the text is reached;
    // each power of 1 is 1, and 2**1 leaves 2.
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {std::string(n, '(') + "2.5" + std::string(n, ')'), 2.5},
        {[&] {
             std::string t;
             for (int k = 0; k < n; ++k) t += "abs(";
             return t + "-2" + std::string(n, ')');
         }(),
         2},
        {std::string(n + 1, '-') + "3", -3},
        {[&] {
             std::string t = "2";
             for (int k = 0; k < n; ++k) t += "**1";
             return t;
         }(),
         2},
    };
    for (const auto& c : cases) {
        Number v;
        std::string error;
        ASSERT_TRUE(evaluate(c.text, names, v, error)) << error;
        // The table mixes integer and real results, and real() gives the value of either as a
        // double.
        EXPECT_EQ(v.real(), c.value);
    }
    Number v;
    std::string error;
    // The missing parenthesis shows at the end of the text, with all 200000 still open; this too
    // has to end in an ordinary error.
    EXPECT_FALSE(evaluate(std::string(n, '(') + "1", names, v, error));
    EXPECT_EQ(error, "missing \")\"");
}

TEST(Expressions, ReadingNamesTheParametersUsedAndEvaluatesLater) {
    Expression e;
    std::string error;
    ASSERT_TRUE(e.read("max(&a, b*2, sin(A)) + zz", error)) << error;
    // The names come in order of appearance, without the ampersand and spelled as written, so "a"
    // and "A" are two entries. The functions max and sin are not listed.
    EXPECT_EQ(e.names(), (std::vector<std::string>{"a", "b", "A", "zz"}));
    // Read once, evaluated with whatever values the look-up gives.
    Number v;
    EXPECT_FALSE(e.evaluate(names, v, error));
    EXPECT_NE(error.find("\"zz\" is not defined"), std::string::npos);
    // With 1 for every name the expression is max(1, 2, sin(1)) + 1 = 3.
    ASSERT_TRUE(e.evaluate(
        [](const std::string&, Number& x, std::string&) {
            x = Number::of_int(1);
            return true;
        },
        v, error));
    EXPECT_NEAR(v.real(), 3, 1e-12);
    // A text that is no expression names nothing.
    EXPECT_FALSE(e.read("a + (b", error));
    // The four names of the first text must be gone, and "a" and "b", which come before the error,
    // must not be kept either.
    EXPECT_TRUE(e.names().empty());
}

TEST(Expressions, NumberTextReadsBackAsTheValue) {
    EXPECT_EQ(number_text(Number::of_int(-42)), "-42");
    EXPECT_EQ(number_text(Number::of_real(2.5)), "2.5");
    EXPECT_EQ(number_text(Number::of_real(3.0)), "3.0");
    EXPECT_EQ(number_text(Number::of_real(0.1 + 0.2)), "0.30000000000000004");
    EXPECT_EQ(number_text(Number::of_real(1e300)), "1e+300");
}

} // namespace
} // namespace dekcon::test
