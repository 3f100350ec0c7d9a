// The card field reader: fixed-width numeric and text fields, the continuation
// flag, comment lines, titles and the card protocol's end at a keyword line.
#include <cmath>
#include <cstring>
#include <limits>

#include "deck/fields.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

struct FieldCase {
    const char* name;
    const char* card;  // one card line
    double value;      // first 10-column field
};

TEST(Fblanks, ReadsFieldsAsWritten) {
    const FieldCase cases[] = {
        {"right justified", "       1.5\n", 1.5},
        {"left justified reads 0", "1.5       \n", 0.0},
        {"exponent", "    1.5e+3\n", 1500.0},
        {"trailing letters stop the number", "  1.5abcde\n", 1.5},
        {"negative", "     -2.25\n", -2.25},
        {"no digits", "       abc\n", 0.0},
        {"nan is not a number here", "       nan\n", 0.0},
        {"inf is not a number here", "       inf\n", 0.0},
        {"hexadecimal stops at the x", "      0x10\n", 0.0},
        {"exponent without digits", "      1.5e\n", 1.5},
        {"leading point", "      .125\n", 0.125},
        {"field cut by the newline", "   3\n", 0.0},
        {"blank line", "\n", 0.0},
        {"crlf line end", "   3\r\n", 0.0},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.card);
        int flag = 0;
        card_start(f.r, flag);
        EXPECT_EQ(fblanks(f.r, 10, flag), c.value);
    }
}

TEST(Fblanks, HugeExponentIsInfinity) {
    Fixture f("     1e400    -1e400\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), std::numeric_limits<double>::infinity());
    EXPECT_EQ(fblanks(f.r, 10, flag), -std::numeric_limits<double>::infinity());
}

TEST(Fblanks, LineEndClearsFlagAndStaysUnread) {
    Fixture f("         1         2\nnext\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 1.0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 2.0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    EXPECT_EQ(f.rest(), "\nnext\n");
}

TEST(Fblanks, ZeroWidthReadsNothing) {
    Fixture f("         1\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 0, flag), 0.0);
    std::string text;
    readstring(f.r, text, 0, flag);
    EXPECT_EQ(text, " 0");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(f.rest(), "         1\n");
}

TEST(ToInt, TruncatesTowardZeroAndRejectsWhatDoesNotFit) {
    EXPECT_EQ(to_int(2.99), 2);
    EXPECT_EQ(to_int(-2.99), -2);
    EXPECT_EQ(to_int(1e10), 0);
    EXPECT_EQ(to_int(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(to_int(std::nan("")), 0);
    EXPECT_EQ(to_int(2147483647.0), 2147483647);
    EXPECT_EQ(to_long(1e30), 0L);
    EXPECT_EQ(to_long(1e10), 10000000000L);
}

}  // namespace
}  // namespace dekcon::test
