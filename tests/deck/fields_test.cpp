// The card field reader: fixed-width numeric and text fields, the continuation
// flag, comment lines, titles and the card protocol's end at a keyword line.
#include <cmath>
#include <cstring>
#include <limits>

#include "deck/fields.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// The card text carries its own line end, so a case can also put the line end inside the ten
// columns.
struct FieldCase {
    const char* name;
    const char* card;  // one card line
    double value;      // first 10-column field
};

TEST(Fblanks, ReadsFieldsAsWritten) {
    // A blank in the tenth column makes the whole field read 0, which is why "1.5       " gives 0
    // and not 1.5. A line end inside the field does the same: "   3\n" gives 0. Otherwise the
    // longest decimal number at the front counts, so "1.5e" gives 1.5 and "0x10" gives 0.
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
    // Both values lie beyond the range of a double (about 1.8e308). They become infinite with
    // their sign kept, and to_int later turns an infinity into 0.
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
    // Reading a complete field does not look past its last column, so the flag stays 1 although
    // the line end comes next. The third read meets the line end and clears it.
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
    // With no columns to read, the number is 0 and the text is " 0", as for a blank field, but the
    // flag and the position stay as they were.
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
    // A value out of range gives 0 and is not clamped to the nearest limit; the largest int,
    // 2147483647, still passes.
    EXPECT_EQ(to_int(1e10), 0);
    EXPECT_EQ(to_int(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(to_int(std::nan("")), 0);
    EXPECT_EQ(to_int(2147483647.0), 2147483647);
    EXPECT_EQ(to_long(1e30), 0L);
    // This holds only where long has 64 bits.
    EXPECT_EQ(to_long(1e10), 10000000000L);
}

}  // namespace
}  // namespace dekcon::test

namespace dekcon::test {
namespace {

TEST(Readstring, TextFieldsKeepTheirBlanks) {
    // Text follows the same rule as numbers: a blank last column or an early line end gives " 0",
    // so left-justified "STEEL     " is lost. Otherwise all ten characters are kept, leading and
    // inner blanks included.
    const struct {
        const char* card;
        const char* text;
    } cases[] = {
        {"     STEEL\n", "     STEEL"},
        {"STEEL     \n", " 0"},
        {"STEEL\n", " 0"},
        {"\n", " 0"},
        {"ST EEL   1\n", "ST EEL   1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        Fixture f(c.card);
        int flag = 0;
        card_start(f.r, flag);
        std::string s;
        readstring(f.r, s, 10, flag);
        EXPECT_EQ(s, c.text);
    }
}

TEST(CardProtocol, CommentLinesAreSkippedAtCardStart) {
    Fixture f("$ first\n$ second\n         7\n$ between\n         8\n");
    int flag = 0;
    EXPECT_EQ(card_start(f.r, flag), ' ');
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(fblanks(f.r, 10, flag), 7.0);
    // The first card's line end is still unread here; next_card moves past it and then over the
    // comment line.
    next_card(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 8.0);
}

TEST(CardProtocol, BlankBeforeDollarIsNotAComment) {
    Fixture f(" $        5\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);  // " $        " ends in a blank
    // The field took exactly ten columns, so the 5 in column 11 is left.
    EXPECT_EQ(f.rest(), "5\n");
}

TEST(CardProtocol, KeywordWhereACardShouldBeginEndsTheCards) {
    // A missing optional card: the next keyword is never read as a card, and
    // every later card of the keyword reads blank without consuming anything.
    Fixture f("         1         2\n$ note\n*NEXT\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 1.0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 2.0);
    // The return value '*' says that no card follows, where ' ' announces one. The flag drops to 0
    // with it, and that makes the reads below come back blank.
    EXPECT_EQ(next_card(f.r, flag), '*');
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    std::string s, title = "x";
    readstring(f.r, s, 10, flag);
    EXPECT_EQ(s, " 0");
    EXPECT_EQ(next_card(f.r, flag), '*');
    // The old title is overwritten with an empty one, not left in place.
    readtitle(f.r, title);
    EXPECT_EQ(title, "");
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*NEXT");
}

TEST(CardProtocol, EndOfFileEndsTheCards) {
    Fixture f("         1");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 1.0);
    // The end of the file gives the same '*' as a keyword line, so callers need only one test.
    EXPECT_EQ(next_card(f.r, flag), '*');
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    EXPECT_FALSE(f.scan());
}

TEST(CardProtocol, FieldCutShortByEndOfFileConvertsWhatIsThere) {
    Fixture f("      12");
    int flag = 0;
    card_start(f.r, flag);
    // Only eight characters exist, yet they convert to 12, whereas a line end at the same place
    // would make the field 0.
    EXPECT_EQ(fblanks(f.r, 10, flag), 12.0);
    EXPECT_EQ(flag, 0);
}

TEST(Readtitle, TitlesAreOneLineOfAtMost80Characters) {
    const std::string t79(79, 't'), t120(120, 'u');
    const struct {
        std::string deck;
        std::string title;
    } cases[] = {
        {t79 + "\nnext\n", t79},
        {t120 + "\nnext\n", t120.substr(0, 80)},
        {"$ comment\nplate\nnext\n", "plate"},
        {"\nnext\n", ""},
        {"*PART\n", ""},
        {"last", "last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        Fixture f(c.deck);
        std::string title;
        // No card_start comes first: readtitle skips comment lines by itself and leaves a keyword
        // line unread as a title.
        readtitle(f.r, title);
        EXPECT_EQ(title, c.title);
    }
    Fixture f(t120 + "\nnext\n");
    std::string title;
    readtitle(f.r, title);
    // The 40 characters beyond the 80 kept are dropped with their line end, so they cannot be
    // taken for the next card.
    EXPECT_EQ(f.rest(), "next\n");
}

TEST(RealFields, HeldAsTheNearest32BitFloat) {
    Fixture f("       0.1\n");
    int flag = 0;
    card_start(f.r, flag);
    float v = static_cast<float>(fblanks(f.r, 10, flag));
    EXPECT_EQ(v, 0.1f);
    // Widening back to double shows the rounding: the float nearest to 0.1 is about 0.1000000015.
    EXPECT_NE(static_cast<double>(v), 0.1);
}

}  // namespace
}  // namespace dekcon::test
