// Parameters and expressions a hostile or careless deck holds, converted by
// the binary: integer results outside the 64-bit range, values that are not
// finite, definitions whose value is not a number, text parameters in number
// fields, unclosed inline expressions, parentheses nested twenty thousand
// deep and chains of ten thousand definitions. None may crash the run or give
// a wrong number quietly: each gives its warning at the file and line of the
// definition or the use, the field reads blank and the run ends with status
// 3; a deep but valid expression or chain converts to its value.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Neither helper cuts a value that is too long. It comes back whole and shifts every column after
// it, so callers have to keep values within the width.
std::string pad(const std::string& v, std::size_t w) { return v.size() >= w ? v : std::string(w - v.size(), ' ') + v; }
std::string left(const std::string& v, std::size_t w) { return v.size() >= w ? v : v + std::string(w - v.size(), ' '); }

// The geometry file's node line: "%8li %20.13e %20.13e %20.13e %5i %5i".
std::string node_line(int id, const char* x) {
    return pad(std::to_string(id), 8) + " " + pad(x, 20) + "  0.0000000000000e+00  0.0000000000000e+00     0     0\n";
}
// The coordinate expected wherever the x field reads blank.
const char* const zero = "0.0000000000000e+00";

// A deck whose line 3 defines X (in `block`) and whose line 5 is node 1 with
// x = &X.
std::string one_definition(const std::string& block, const std::string& card) {
    return "*KEYWORD\n" + block + "\n" + card + "\n*NODE\n       1" + pad("&X", 16) + "\n*END\n";
}
// Type and name fill the first ten columns and the expression starts in the eleventh, for example
// "I X       2**64".
std::string expression(const std::string& type, const std::string& text) {
    return one_definition("*PARAMETER_EXPRESSION", left(type + " X", 10) + text);
}
// The value stands right-justified in the ten columns after the name, unlike an expression, which
// may run on to the end of the line.
std::string plain(const std::string& type, const std::string& value) {
    return one_definition("*PARAMETER", left(type + " X", 10) + pad(value, 10));
}

// An expression given on continuation lines of `n` of their 70 columns (a
// line end between two characters reads as a blank).
std::string continued(const std::string& name, const std::string& text, std::size_t n = 70) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += n)
        out += left(at == 0 ? name : "", 10) + text.substr(at, n) + "\n";
    return out;
}
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

const std::string no_value = "dekcon: deck.k:5: warning: the parameter \"X\" has no value; the field reads blank\n";
std::string at_definition(const std::string& why) {
    return "dekcon: deck.k:3: warning: the expression of the parameter \"X\" does not evaluate (" + why + ")\n";
}

// The warnings are looked for anywhere on standard error, in any order, and others may stand
// beside them. An empty list is stricter: then no warning at all may appear.
struct Row {
    const char* name;
    std::function<std::map<std::string, std::string>()> files; // deck.k is the main deck
    int status;
    std::vector<std::string> warnings; // each on standard error
    std::string geom;                  // the node lines of the geometry file
};

TEST(HostileParameters, EachEndsWithItsWarningOrItsValue) {
    const auto deck = [](std::string text) {
        // The text is captured by copy because the returned function is called later, in the loop
        // over the rows, when the argument of this call no longer exists.
        return [text] { return std::map<std::string, std::string>{{"deck.k", text}}; };
    };
    // The smallest integer cannot be written directly: the minus sign is an operator, and
    // 9223372036854775808 alone is already one too large. The brackets belong to the value, so
    // that "abs" put in front of it makes a complete call.
    const std::string int_min = "(-9223372036854775807-1)";
    // The integer rows sit just past the limits: the smallest integer divided by -1 would be
    // 9223372036854775808, one more than the largest. The accepted rows land on the limits:
    // 4611686018427387903*2+1 is exactly 9223372036854775807, and (-2)**63 is the smallest integer
    // itself. Refused rows end with status 3 and x = 0; a warning alone does not imply status 3,
    // as the chain and the redefinition rows show.
    const Row rows[] = {
        // Integer arithmetic out of range.
        {"INT_MIN / -1", deck(expression("I", int_min + "/(-1)")), 3,
         {at_definition("an integer result out of range: -9223372036854775808 / -1"), no_value}, node_line(1, zero)},
        {"MOD(INT_MIN, -1)", deck(expression("I", "mod(" + int_min + ",-1)")), 3,
         {at_definition("an integer result out of range: MOD(-9223372036854775808, -1)"), no_value},
         node_line(1, zero)},
        {"a product", deck(expression("I", "9223372036854775807*2")), 3,
         {at_definition("an integer result out of range: 9223372036854775807 * 2"), no_value}, node_line(1, zero)},
        {"a sum", deck(expression("I", "9223372036854775807+1")), 3,
         {at_definition("an integer result out of range: 9223372036854775807 + 1"), no_value}, node_line(1, zero)},
        {"a difference", deck(expression("I", int_min + "-1")), 3,
         {at_definition("an integer result out of range: -9223372036854775808 - 1"), no_value}, node_line(1, zero)},
        {"a power", deck(expression("I", "10**400")), 3,
         {at_definition("an integer result out of range: 10 ** 400"), no_value}, node_line(1, zero)},
        {"2**64", deck(expression("I", "2**64")), 3, {at_definition("an integer result out of range: 2 ** 64")},
         node_line(1, zero)},
        {"a negated INT_MIN", deck(expression("I", "-" + int_min)), 3,
         {at_definition("an integer result out of range: -(-9223372036854775808)")}, node_line(1, zero)},
        {"ABS(INT_MIN)", deck(expression("I", "abs" + int_min)), 3,
         {at_definition("an integer result out of range: ABS(-9223372036854775808)")}, node_line(1, zero)},
        {"a real result for an integer parameter", deck(expression("I", "2.0**70")), 3,
         {at_definition("1180591620717411303424.0 is out of the integer range")}, node_line(1, zero)},
        {"an integer value written as a real", deck(plain("I", "1.0e30")), 3,
         {"dekcon: deck.k:3: warning: the value \"1.0e30\" of the integer parameter \"X\" is out of the integer "
          "range\n",
          no_value},
         node_line(1, zero)},
        {"an integer value of twenty digits", deck(one_definition("*PARAMETER", "I X, 99999999999999999999")), 3,
         {"dekcon: deck.k:3: warning: the value \"99999999999999999999\" of the integer parameter \"X\" is out of "
          "the integer range\n",
          no_value},
         node_line(1, zero)},
        // The largest and smallest integers are values.
        {"INT_MIN itself", deck(expression("I", "-9223372036854775807-1+0*(-2)**63")), 0, {},
         node_line(1, "-9.2233720368548e+18")},
        {"INT_MAX itself", deck(expression("I", "4611686018427387903*2+1")), 0, {},
         node_line(1, "9.2233720368548e+18")},
        // Values that are not finite numbers.
        {"a NaN inside MAX", deck(expression("R", "max(1,sqrt(-1))")), 3,
         {at_definition("SQRT of -1 is not a finite number"), no_value}, node_line(1, zero)},
        {"a real overflow", deck(expression("R", "1e308*10")), 3, {at_definition("the result is not a finite number")},
         node_line(1, zero)},
        {"an infinite literal", deck(expression("R", "min(1, 1e999)")), 3,
         {at_definition("the number 1e999 is not a finite number")}, node_line(1, zero)},
        {"an infinite parameter used in an expression",
         deck("*KEYWORD\n*PARAMETER\nR big          1e999\n*PARAMETER_EXPRESSION\nR X       min(1,big)\n*NODE\n"
              "       1              &X\n*END\n"),
         3,
         {"dekcon: deck.k:5: warning: the expression of the parameter \"X\" does not evaluate (the parameter \"big\" "
          "is not a finite number)\n"},
         node_line(1, zero)},
        // Values that are not numbers.
        {"a value that is a reference", deck("*KEYWORD\n*PARAMETER\nR Y              3.0R X               &Y\n*NODE\n"
                                             "       1              &X\n*END\n"),
         3, {"dekcon: deck.k:3: warning: the value \"&Y\" of the parameter \"X\" is not a number\n", no_value},
         node_line(1, zero)},
        {"a text parameter in a number field", deck(plain("C", "abc")), 3,
         {"dekcon: deck.k:5: warning: the parameter \"X\" is a text, not a number; the field reads blank\n"},
         node_line(1, zero)},
        {"a text parameter in an expression", deck(one_definition("*PARAMETER\nC T              abc",
                                                                  "*PARAMETER_EXPRESSION\nR X       T*2")),
         3,
         {"dekcon: deck.k:5: warning: the expression of the parameter \"X\" does not evaluate (the parameter \"T\" is "
          "a text)\n"},
         node_line(1, zero)},
        {"an inline expression without its closing bracket",
         deck("*KEYWORD\n*PARAMETER\nR Y              3.0\n*NODE\n1,<1+&Y,0,0\n*END\n"), 3,
         {"dekcon: deck.k:5: warning: the expression <1+&Y,0,0 has no closing \">\"; the field reads blank\n"},
         node_line(1, zero)},
        {"an inline expression that is not finite",
         deck("*KEYWORD\n*PARAMETER\nR Y              3.0\n*NODE\n1,<&Y*1e308>,0,0\n*END\n"), 3,
         {"dekcon: deck.k:5: warning: the expression <&Y*1e308> does not evaluate (the result is not a finite "
          "number); the field reads blank\n"},
         node_line(1, zero)},
        // Depth: nothing of it is on the stack.
        {"20,000 parentheses in a definition",
         [] {
             // The number is not split between two lines: 20,000 brackets leave 50 characters on
             // the last line begun, so "2.5" follows within the same 70 columns.
             return std::map<std::string, std::string>{
                 {"deck.k", "*KEYWORD\n*PARAMETER_EXPRESSION\n" +
                                continued("R X", repeat("(", 20000) + "2.5" + repeat(")", 20000)) +
                                "*NODE\n       1              &X\n*END\n"}};
         },
         0, {}, node_line(1, "2.5000000000000e+00")},
        {"20,000 nested calls in a definition",
         [] {
             // The pieces are 68 characters and not 70 because a line end inside a name reads as a
             // blank. 68 is a multiple of the four characters of "abs(", so no call is broken, and
             // "-2.5" also falls whole on one line.
             return std::map<std::string, std::string>{
                 {"deck.k", "*KEYWORD\n*PARAMETER_EXPRESSION\n" +
                                continued("R X", repeat("abs(", 20000) + "-2.5" + repeat(")", 20000), 68) +
                                "*NODE\n       1              &X\n*END\n"}};
         },
         0, {}, node_line(1, "2.5000000000000e+00")},
        {"20,000 parentheses inline",
         deck("*KEYWORD\n*NODE\n1,<" + repeat("(", 20000) + "2.5" + repeat(")", 20000) + ">,0,0\n*END\n"), 0, {},
         node_line(1, "2.5000000000000e+00")},
        {"20,000 parentheses never closed",
         deck("*KEYWORD\n*PARAMETER_EXPRESSION\n" + continued("R X", repeat("(", 20000) + "2.5") +
              "*NODE\n       1              &X\n*END\n"),
         3, {at_definition("missing \")\"")}, node_line(1, zero)},
        {"a chain of 10,000 definitions, each defined by the next",
         [] {
             // P0 is P1+1 and so on up to P10000, which is 2.5, so P0 is 2.5 plus 10,000 ones, or
             // 10002.5. Every definition but the last refers to one further down, so nothing can
             // be evaluated simply in file order.
             std::string d = "*KEYWORD\n*PARAMETER_EXPRESSION\n";
             for (int k = 0; k < 10000; ++k) d += left("R P" + std::to_string(k), 10) + "P" + std::to_string(k + 1) + "+1\n";
             d += left("R P10000", 10) + "2.5\n*NODE\n       1             &P0\n*END\n";
             return std::map<std::string, std::string>{{"deck.k", d}};
         },
         0, {"dekcon: deck.k:3: warning: the parameter \"P1\" is used before its definition\n"},
         node_line(1, "1.0002500000000e+04")},
        {"a cycle of 10,000 definitions",
         [] {
             std::string d = "*KEYWORD\n*PARAMETER_EXPRESSION\n";
             for (int k = 0; k < 10000; ++k)
                 d += left("R P" + std::to_string(k), 10) + "P" + std::to_string((k + 1) % 10000) + "+1\n";
             d += "*NODE\n       1             &P0\n*END\n";
             return std::map<std::string, std::string>{{"deck.k", d}};
         },
         3,
         {"dekcon: deck.k:10002: warning: the expression of the parameter \"P9999\" does not evaluate (the parameter "
          "\"P0\" is defined in terms of itself)\n",
          "dekcon: deck.k:3: warning: the expression of the parameter \"P0\" does not evaluate (the parameter \"P1\" "
          "has no value)\n",
          "dekcon: deck.k:10004: warning: the parameter \"P0\" has no value; the field reads blank\n"},
         node_line(1, zero)},
        // Parameters of included files.
        {"a global parameter defined again in an included file",
         [] {
             // The included file stands before the main deck's *NODE, so node 2 is written ahead
             // of node 1. Both get 1.0, since the first definition also holds inside the included
             // file. The repeated definition warns, but the status stays 0.
             return std::map<std::string, std::string>{
                 {"deck.k", "*KEYWORD\n*PARAMETER\nR X              1.0\n*INCLUDE\ninc.k\n*NODE\n"
                            "       1              &X\n*END\n"},
                 {"inc.k", "*KEYWORD\n*PARAMETER\nR X              2.0\n*NODE\n       2              &X\n*END\n"}};
         },
         0, {"dekcon: inc.k:3: warning: the parameter \"X\" is defined again; the first definition holds\n"},
         node_line(2, "1.0000000000000e+00") + node_line(1, "1.0000000000000e+00")},
        {"an expression of an included file sees that file's local parameters",
         [] {
             // In the included file the local X is 2.0, so Y is 20. Z is evaluated after the
             // include and gives 10: the local X has ended with its file and the main deck's 1.0
             // is seen again.
             return std::map<std::string, std::string>{
                 {"deck.k", "*KEYWORD\n*PARAMETER\nR X              1.0\n*INCLUDE\ninc.k\n*PARAMETER_EXPRESSION\n"
                            "R Z       X*10\n*NODE\n       1              &Z\n*END\n"},
                 {"inc.k", "*KEYWORD\n*PARAMETER_LOCAL\nR X              2.0\n*PARAMETER_EXPRESSION_LOCAL\n"
                           "R Y       X*10\n*NODE\n       2              &Y\n*END\n"}};
         },
         0, {}, node_line(2, "2.0000000000000e+01") + node_line(1, "1.0000000000000e+01")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a directory of its own, so an output file left by one row cannot be taken
        // for the result of the next.
        TempDir dir;
        for (const auto& [name, text] : row.files()) dir.write(name, text);
        dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        Result res = run_dekcon(dir.path());
        // The error text is cut to 2000 characters to keep a failure message readable for decks
        // with thousands of definitions.
        EXPECT_EQ(res.status, row.status) << res.err.substr(0, 2000);
        for (const std::string& w : row.warnings) EXPECT_NE(res.err.find(w), std::string::npos) << w << res.err.substr(0, 2000);
        if (row.warnings.empty()) {
            EXPECT_EQ(res.err.find("warning:"), std::string::npos) << res.err.substr(0, 2000);
        }
        const std::string geom = dir.read("deck.geom");
        const std::size_t head = geom.find("rc\n");
        // The search must have succeeded before its result is used: adding 3 to npos would wrap
        // round to a small offset and compare the wrong text.
        ASSERT_NE(head, std::string::npos) << geom;
        // The node lines start right after "rc\n", three characters on. Only as many characters as
        // the row expects are compared, so whatever the file holds after the nodes does not
        // matter.
        EXPECT_EQ(geom.substr(head + 3, row.geom.size()), row.geom);
    }
}

// A global parameter redefined in an included file gives what the same lines
// in one file give, under every duplicate rule.
TEST(HostileParameters, AGlobalRedefinedInAnIncludedFileHoldsAsInOneFile) {
    const std::string defs2 = "*PARAMETER\nR X              2.0\n*NODE\n       2              &X\n";
    // The empty string stands for a deck without a *PARAMETER_DUPLICATION card, so the default
    // rule is tried as well.
    for (const char* dflag : {"", "1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("DFLAG ") + dflag);
        const std::string head = std::string("*KEYWORD\n") +
                                 (*dflag ? std::string("*PARAMETER_DUPLICATION\n") + pad(dflag, 10) + "\n" : "") +
                                 "*PARAMETER\nR X              1.0\n";
        const std::string tail = "*NODE\n       1              &X\n*END\n";
        TempDir one, split;
        one.write("deck.k", head + defs2 + tail);
        // The include stands exactly where the other deck has the lines themselves. The order of
        // definitions and nodes is therefore the same, and the output files can be compared whole.
        split.write("deck.k", head + "*INCLUDE\ninc.k\n" + tail);
        split.write("inc.k", "*KEYWORD\n" + defs2 + "*END\n");
        for (const TempDir* d : {&one, &split})
            d->write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        Result a = run_dekcon(one.path());
        Result b = run_dekcon(split.path());
        EXPECT_EQ(a.status, b.status);
        // Rule 3 is the one that makes a repeated definition end with status 3; under the others
        // the run ends with 0. The equality above alone would also pass if both runs failed alike.
        EXPECT_EQ(a.status, std::string(dflag) == "3" ? 3 : 0);
        EXPECT_EQ(one.read("deck.geom"), split.read("deck.geom"));
        EXPECT_EQ(one.read("deck.card"), split.read("deck.card"));
        // The same warning, at the file and line of the new definition.
        const bool warned = std::string(dflag) != "4" && std::string(dflag) != "5";
        EXPECT_EQ(a.err.find("the parameter \"X\" is defined again") != std::string::npos, warned) << a.err;
        EXPECT_EQ(b.err.find("dekcon: inc.k:3: warning: the parameter \"X\" is defined again") != std::string::npos,
                  warned)
            << b.err;
    }
}

} // namespace
} // namespace dekcon::test
