// The card field reader: fixed-width numeric and text fields, the continuation
// flag, comment lines, titles and the card protocol's end at a keyword line.
#include <cmath>
#include <cstring>
#include <limits>

#include "deck/fields.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// A row is judged on its first ten columns only. Whatever follows on the card is there to show
// that neighbouring columns do not leak into the value.
struct FieldCase {
    const char* name;
    const char* card;  // one card line
    double value;      // first 10-column field
};

// Each row runs on a Fixture of its own, so no row starts from a position or a flag left by
// another. Values are compared exactly, not within a tolerance: "-2.5E-3" must give the same
// double as the literal -0.0025. Text without a usable number gives 0.0, so a caller cannot tell
// it from a written zero by the value alone.
TEST(Fblanks, ReadsTheNumberWhereverItStandsInItsColumns) {
    const FieldCase cases[] = {
        {"right justified", "       1.5\n", 1.5},
        {"left justified", "1.5       \n", 1.5},
        {"centred", "  1.5     \n", 1.5},
        {"left justified, more fields after it", "1.5       2.5\n", 1.5},
        {"filling the field", "1234567890\n", 1234567890.0},
        {"left-justified integer", "7         \n", 7.0},
        {"exponent", "    1.5e+3\n", 1500.0},
        {"left-justified exponent", "-2.5E-3   \n", -0.0025},
        {"trailing letters stop the number", "  1.5abcde\n", 1.5},
        {"left-justified, trailing letters", "1.5abc    \n", 1.5},
        {"a blank inside ends the number", "  1.5 7   \n", 1.5},
        {"negative", "     -2.25\n", -2.25},
        {"explicit plus, centred", "   +7     \n", 7.0},
        {"a tab before the number", "\t1.5      \n", 1.5},
        {"no digits", "       abc\n", 0.0},
        {"a sign alone", "    -     \n", 0.0},
        {"nan is not a number here", "       nan\n", 0.0},
        {"inf is not a number here", "       inf\n", 0.0},
        {"hexadecimal stops at the x", "      0x10\n", 0.0},
        {"exponent without digits", "      1.5e\n", 1.5},
        {"leading point", "      .125\n", 0.125},
        {"left-justified leading point", ".125      \n", 0.125},
        {"all blanks", "          \n", 0.0},
        {"field cut by the newline reads what it holds", "   3\n", 3.0},
        {"field cut right after the number", "3\n", 3.0},
        {"field cut inside the blanks before the number", "      \n", 0.0},
        {"blank line", "\n", 0.0},
        {"crlf line end", "   3\r\n", 3.0},
        {"crlf line end after a whole field", "       1.5\r\n", 1.5},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.card);
        int flag = 0;
        // The flag starts at 0, which means no card is open, and fields then read blank.
        // card_start has to raise it to 1 before the first field is read.
        card_start(f.r, flag);
        EXPECT_EQ(fblanks(f.r, 10, flag), c.value);
    }
}

// Every field of a line read in turn reads as the same columns do at the
// start of a line of their own: numbers and identifiers, whole and cut short
// by the line end, in standard and in long fields, lines ending in CR LF.
TEST(Fblanks, LaterFieldsOfALineReadAsTheFirstDoes) {
    // The same values stand right-justified and left-justified, then come lines with short, broken
    // and overlong fields. In the last line a field border falls inside "-.5e1": the first ten
    // columns are "  .125  -." and the next field begins with "5e1", so it reads as 50.
    const char* const lines[] = {
        "         1       2.5  -3.0e+02     STEEL   7.5e-09\n",
        "1         2.5       -300      STEEL     7.5e-09   \n",
        "      12.5        13  14\n",
        "  1.5 7      abc      \t 9        12345678901234567890\r\n",
        "  .125  -.5e1    +7.     -      1e400     x\n",
    };
    for (Format layout : {Format::standard, Format::large}) {
        // The calls below go on asking for 10 columns in both layouts; Format::large makes such a
        // field take 20. The loop has to step by the width really consumed, or the two readings
        // would start at different columns.
        const int width = layout == Format::large ? 20 : 10;
        for (const char* line : lines) {
            const std::string l = line;
            // The size counts the line end, so a line of exactly 50 characters is also tried at k
            // = 5, where the field starts on the newline itself and holds nothing.
            for (std::size_t k = 0; k * width < l.size(); ++k) {
                SCOPED_TRACE(l + " field " + std::to_string(k));
                // Fields 0..k in turn, number and identifier readings.
                auto read = [&](const std::string& deck, std::size_t skip, double& number, std::string& ident) {
                    Fixture f(deck);
                    f.r.deck_format = layout;
                    int flag = 0;
                    card_start(f.r, flag);
                    for (std::size_t j = 0; j < skip; ++j) fblanks(f.r, 10, flag);
                    // The number reading moves the stream past the field, so the position is kept
                    // and restored to let readident see the same columns.
                    const long long at = f.r.infile.tell();
                    number = fblanks(f.r, 10, flag);
                    f.r.infile.seek(at);
                    // fblanks clears the flag when the line end cuts the field short. Without
                    // raising it again, readident would take the card as ended and never look at
                    // the characters.
                    flag = 1;
                    readident(f.r, ident, 10, flag);
                };
                double seq = 0, alone = 0;
                std::string seq_id, alone_id;
                read(l, k, seq, seq_id);
                // The remainder becomes a line of its own and passes through card_start. A line
                // added to the list must therefore not have a "$" at a field border, or the
                // remainder would be skipped as a comment.
                read(l.substr(k * static_cast<std::size_t>(width)), 0, alone, alone_id);
                // Comparing the bytes is stricter than ==, which holds 0.0 and -0.0 equal; a lost
                // sign on a zero would otherwise pass unseen.
                EXPECT_EQ(std::memcmp(&seq, &alone, sizeof seq), 0) << seq << " and " << alone;
                EXPECT_EQ(seq_id, alone_id);
            }
        }
    }
}

// A load curve written as two values of 16 characters a point, read as two
// fields of 20: the first field ends in blanks, the second is cut short by
// the line end.
TEST(Fblanks, CurvePointsOfSixteenCharactersInFieldsOfTwenty) {
    // The first field of 20 takes the 16 characters of the first value and four blanks of the
    // second. The second field then finds 12 characters, two blanks and "0.00002933", before the
    // line end.
    Fixture f("      0.00266667      0.00002933\n      0.005             1.5\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 20, flag), 0.00266667);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(fblanks(f.r, 20, flag), 0.00002933);
    // The cut field still gives its value but lowers the flag, so the third read gives 0.0 and
    // does not run on into the next line. Only next_card opens that line.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fblanks(f.r, 20, flag), 0.0);
    next_card(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 20, flag), 0.005);
    EXPECT_EQ(fblanks(f.r, 20, flag), 1.5);
}

TEST(Fblanks, HugeExponentIsInfinity) {
    // 1e400 is beyond the largest double, about 1.8e308. The reader gives an infinity with the
    // sign of the text, not zero and not the largest finite value; to_int below is what turns an
    // infinity into 0.
    Fixture f("     1e400    -1e400\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), std::numeric_limits<double>::infinity());
    EXPECT_EQ(fblanks(f.r, 10, flag), -std::numeric_limits<double>::infinity());
}

TEST(Fblanks, CutFieldReadsWhatItHoldsAndLaterFieldsReadBlank) {
    // The second field has three of its ten columns, so reading it already meets the line end and
    // clears the flag. When the last field is whole, as in the next test, the flag stays up until
    // one more field is asked for.
    Fixture f("         1  2\nnext\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 1.0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 2.0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    // The newline stays unread however many fields are asked for, so reading too many fields
    // cannot eat into the following card.
    EXPECT_EQ(f.rest(), "\nnext\n");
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

// A width of zero gives the same results as a blank field, 0.0 and " 0", but leaves the flag and
// the position alone, so the card can still be read from its first column.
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

// Converting a double that does not fit an int is undefined in C++, so the range has to be checked
// before the cast. 2147483647 is the largest 32-bit int and must still pass. 1e10 gives 0 from
// to_int but its value from to_long, which has 64 bits.
TEST(ToInt, TruncatesTowardZeroAndRejectsWhatDoesNotFit) {
    EXPECT_EQ(to_int(2.99), 2);
    EXPECT_EQ(to_int(-2.99), -2);
    EXPECT_EQ(to_int(1e10), 0);
    EXPECT_EQ(to_int(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(to_int(std::nan("")), 0);
    EXPECT_EQ(to_int(2147483647.0), 2147483647);
    EXPECT_EQ(to_long(1e30), 0L);
    EXPECT_EQ(to_long(1e10), 10000000000LL);
}

}  // namespace
}  // namespace dekcon::test

namespace dekcon::test {
namespace {

TEST(Readstring, TextFieldsKeepTheirBlanks) {
    // The rows pin when the text comes back: with the last column filled, all ten columns are
    // returned, inner and leading blanks included. A field ending in blanks or cut by the line end
    // gives " 0", the text of a blank field.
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

// Identifiers carried as text: the value without the blanks around it,
// right-justified in its width, exactly as the same value of a comma card.
TEST(Readident, IdentifiersReadWhereverTheyStandAndRightJustified) {
    // Unlike readstring, a left-justified or cut value is not lost here: "STEEL" followed by
    // blanks gives "     STEEL", where readstring gives " 0".
    const struct {
        const char* name;
        const char* card;  // the field, then whatever follows it on the line
        const char* text;  // standard 10-column field
        const char* value; // the same value in a comma card ("" = no such row)
    } cases[] = {
        {"right justified", "     STEEL\n", "     STEEL", "STEEL"},
        {"left justified", "STEEL     \n", "     STEEL", "STEEL"},
        {"centred", "  STEEL   \n", "     STEEL", "STEEL"},
        {"a number, left-justified", "7         \n", "         7", "7"},
        {"a number, filling the field", "1234567890\n", "1234567890", "1234567890"},
        {"cut short by the line end", "  12\n", "        12", "12"},
        {"cut short by a crlf line end", "12\r\n", "        12", "12"},
        {"a blank inside is kept", "ST EEL    \n", "    ST EEL", "ST EEL"},
        {"a tab before it", "\tsteel    \n", "     steel", "steel"},
        {"all blanks", "          \n", " 0", ""},
        {"cut inside its blanks", "   \n", " 0", ""},
        {"blank line", "\n", " 0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.card);
        int flag = 0;
        card_start(f.r, flag);
        std::string s;
        readident(f.r, s, 10, flag);
        EXPECT_EQ(s, c.text);
        if (*c.value) {
            // The trailing comma makes it a comma card. Its value has no columns to stand in, so
            // the equal result shows that the padding comes from the requested width and not from
            // the card.
            Fixture comma(std::string(c.value) + ",\n");
            card_start(comma.r, flag);
            std::string t;
            readident(comma.r, t, 10, flag);
            EXPECT_EQ(t, s);
        }
    }
}

TEST(Readident, LongFieldsGoDownToTheStandardWidth) {
    // In 20-column fields a value of at most 10 characters gives the same
    // 10-character text; a longer one keeps its characters.
    Fixture f("*KEYWORD LONG=Y\n*PART\n"
              "7                   123456789012        \n");
    // The two scans stop at *KEYWORD and then at *PART, so that card_start begins on the data line
    // after *PART.
    ASSERT_TRUE(f.scan());
    f.r.deck_format = Format::large;
    ASSERT_TRUE(f.scan());
    int flag = 0;
    card_start(f.r, flag);
    std::string a, b;
    readident(f.r, a, 10, flag);
    readident(f.r, b, 10, flag);
    EXPECT_EQ(a, "         7");
    EXPECT_EQ(b, "123456789012");
}

TEST(CardProtocol, CommentLinesAreSkippedAtCardStart) {
    Fixture f("$ first\n$ second\n         7\n$ between\n         8\n");
    int flag = 0;
    // The returned ' ' says that a card is there; '*' is returned where the cards have ended.
    EXPECT_EQ(card_start(f.r, flag), ' ');
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(fblanks(f.r, 10, flag), 7.0);
    next_card(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 8.0);
}

TEST(CardProtocol, BlankBeforeDollarIsNotAComment) {
    Fixture f(" $        5\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);  // " $        " holds no number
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
    EXPECT_EQ(next_card(f.r, flag), '*');
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    // The title starts as "x" so that the empty result below proves readtitle overwrites it even
    // when there is no line to read.
    std::string s, title = "x";
    readstring(f.r, s, 10, flag);
    EXPECT_EQ(s, " 0");
    EXPECT_EQ(next_card(f.r, flag), '*');
    readtitle(f.r, title);
    EXPECT_EQ(title, "");
    // The scan still finds *NEXT, so neither the repeated next_card nor the blank reads have
    // consumed the keyword line.
    ASSERT_TRUE(f.scan());
    EXPECT_EQ(f.r.cbuffer, "*NEXT");
}

TEST(CardProtocol, EndOfFileEndsTheCards) {
    Fixture f("         1");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 1.0);
    // The end of the file is reported with the same '*' as a keyword line, so a caller needs one
    // test for both.
    EXPECT_EQ(next_card(f.r, flag), '*');
    EXPECT_EQ(fblanks(f.r, 10, flag), 0.0);
    EXPECT_FALSE(f.scan());
}

TEST(CardProtocol, FieldCutShortByEndOfFileConvertsWhatIsThere) {
    Fixture f("      12");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(fblanks(f.r, 10, flag), 12.0);
    EXPECT_EQ(flag, 0);
}

// readtitle is called without card_start: it passes over comment lines and stops at a keyword line
// by itself.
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
        readtitle(f.r, title);
        EXPECT_EQ(title, c.title);
    }
    Fixture f(t120 + "\nnext\n");
    std::string title;
    readtitle(f.r, title);
    // Characters 81 to 120 are dropped with the line end. Were they left unread, the rest of a
    // long title would be taken as the next card.
    EXPECT_EQ(f.rest(), "next\n");
}

TEST(RealFields, HeldAsTheNearest32BitFloat) {
    Fixture f("       0.1\n");
    int flag = 0;
    card_start(f.r, flag);
    float v = static_cast<float>(fblanks(f.r, 10, flag));
    EXPECT_EQ(v, 0.1f);
    // The second check shows that precision was really lost: widened back to double, the float
    // nearest to 0.1 is no longer the double 0.1.
    EXPECT_NE(static_cast<double>(v), 0.1);
}

}  // namespace
}  // namespace dekcon::test
