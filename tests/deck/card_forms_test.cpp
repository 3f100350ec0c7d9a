// The card field reader on the other spellings of a card: comma cards,
// Fortran exponents, parameter references and long and wide fields. Each
// case reads as the same card written in fixed columns would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/params.hpp"
#include "geometry/geometry.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// A line of right-justified values in fields of the given widths.
std::string fixed(std::initializer_list<std::pair<int, const char*>> fields) {
    // Each value is padded with blanks on the left up to its width, so {10, "7"} gives nine blanks
    // and "7". A value must not be longer than its width: the unsigned subtraction would wrap
    // round and the string constructor would throw.
    std::string l;
    for (auto [w, v] : fields) l += std::string(static_cast<std::size_t>(w) - std::strlen(v), ' ') + v;
    return l + "\n";
}
// Pads on the right and adds no line end, so that pieces can be joined into one line. The limit on
// the length of the value is the same as in fixed.
std::string left(const char* v, int w) { return v + std::string(static_cast<std::size_t>(w) - std::strlen(v), ' '); }

// A sign straight after the mantissa starts an exponent without a letter, so "1+4" is 10000 and
// ".5-1" is 0.05. An exponent that is incomplete or cut off by a blank is dropped and the mantissa
// stays: "1.5D", "1.5 -3" and "1.5--3" all read 1.5. An exponent too small gives zero, one too
// large gives infinity.
TEST(FieldValue, FortranExponents) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5D3", 1.5e3},     {"1.5d-3", 1.5e-3},   {"1.5-3", 1.5e-3},     {"1.5+3", 1.5e3},
        {"1.-3", 1.0e-3},     {"-2.5+2", -250.0},   {"1+4", 1.0e4},        {".5-1", 0.05},
        {"1.5D+3", 1.5e3},    {"1.5e+3", 1.5e3},    {"  -7.25d0", -7.25},  {"1.5-", 1.5},
        {"1.5D", 1.5},        {"1.5 -3", 1.5},      {"1.5--3", 1.5},       {"-.5D-1", -0.05},
        {"12345678901234567890123-3", 12345678901234567890.123},           {"1.0-400", 0.0},
        {"1.0+400", INFINITY}, {"1.2345678901234567890D-5", 1.2345678901234567890e-5},
    };
    // The comparison is exact, without a tolerance, so the text has to convert to the very double
    // the compiler makes of the literal. Scaling the mantissa by a power of ten afterwards could
    // miss it by the last bit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(field_value(c.text), c.value);
    }
}

// Reads the card of a one-card deck field by field: 'n' a numeric field and
// 's' a text field, each of `width` columns.
struct Read {
    // Numbers and texts are collected apart, each in card order, so the kinds "nsn" would give two
    // values and one text. The rest is filled by read_card and stays empty in what Deck::card
    // returns.
    std::vector<double> values;
    std::vector<std::string> texts;
    std::string rest;
};

// The kinds and widths run in parallel, so widths needs at least as many entries as kinds has
// letters.
Read read_card(const std::string& deck, const std::string& kinds, const std::vector<int>& widths) {
    Fixture f(deck);
    Read out;
    int flag = 0;
    card_start(f.r, flag);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k] == 'n') {
            out.values.push_back(fblanks(f.r, widths[k], flag));
        } else {
            std::string s;
            readstring(f.r, s, widths[k], flag);
            out.texts.push_back(s);
        }
    }
    // Moving on before the rest is taken shows that the reader stands at the start of the next
    // line, even when values of the card were left unread: six values on four fields still leave
    // "next\n".
    next_card(f.r, flag);
    out.rest = f.rest();
    return out;
}

// The position of a value among the commas decides its field, not its column, and a field without
// a value reads 0. "max(1,2),5" is two values: the first has no angle brackets, so it is no
// expression and reads 0, and 5 lands in the second field. Inside brackets <7/2> is an integer
// division and gives 3, while <7/2.0> gives 3.5.
TEST(CommaCards, ValuesAreTheFieldsInOrder) {
    const struct {
        const char* name;
        const char* deck;
        std::vector<double> values; // four numeric fields of 10 columns
    } cases[] = {
        {"plain", "1,2.5,3\nnext\n", {1, 2.5, 3, 0}},
        {"blanks around values", "  1 ,\t2 ,   3  \nnext\n", {1, 2, 3, 0}},
        {"an empty value is blank", "1,,3,4\nnext\n", {1, 0, 3, 4}},
        {"a left-justified value counts", "1.5       ,2\nnext\n", {1.5, 2, 0, 0}},
        {"values beyond the card are ignored", "1,2,3,4,5,6\nnext\n", {1, 2, 3, 4}},
        {"a number longer than its field is read whole", "123456789012345,1\nnext\n", {123456789012345.0, 1, 0, 0}},
        {"Fortran exponents", "1.5D3,2.5-3,1.5+2,1d0\nnext\n", {1500, 0.0025, 150, 1}},
        {"a comma in parentheses splits nothing", "max(1,2),5\nnext\n", {0, 5, 0, 0}},
        {"an inline expression", "<max(1,2)*3>,<7/2>,<7/2.0>\nnext\n", {6, 3, 3.5, 0}},
        {"a trailing comma", "7,\nnext\n", {7, 0, 0, 0}},
        {"a line with only commas", ",,,\nnext\n", {0, 0, 0, 0}},
        {"carriage return line end", "1,2\r\nnext\n", {1, 2, 0, 0}},
        {"last line without line end", "1,2", {1, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = read_card(c.deck, "nnnn", {10, 10, 10, 10});
        EXPECT_EQ(r.values, c.values);
        // The expected rest follows from the deck: the line "next" where there is one, otherwise
        // nothing, as for the card that ends without a line end.
        EXPECT_EQ(r.rest, std::string(c.deck).find("next") != std::string::npos ? "next\n" : "");
    }
}

// Blanks around a value are dropped before it is padded to its field: " 12 " becomes eight blanks
// and "12". The empty third value comes back as the two characters " 0", not padded to ten
// columns.
TEST(CommaCards, TextsAreRightJustifiedInTheirFields) {
    // The capture has to start before the card is read, because the warning about the cut value is
    // written during the read.
    testing::internal::CaptureStderr();
    Read r = read_card("steel, 12 ,,abcdefghijklmn,x\n", "sssss", {10, 10, 10, 10, 4});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.texts, (std::vector<std::string>{"     steel", "        12", " 0", "abcdefghij", "   x"}));
    // The cut value is named with its line.
    EXPECT_EQ(err, "dekcon: (memory):1: warning: the value \"abcdefghijklmn\" is longer than its field of 10 columns "
                   "and is cut to \"abcdefghij\"\n");
}

TEST(CommaCards, NodeLineReadsAsItsFixedColumns) {
    Read comma = read_card("17,1.5,-2.5e1,3,4,5\n", "nnnnnn", {8, 16, 16, 16, 8, 8});
    Read plain = read_card(fixed({{8, "17"}, {16, "1.5"}, {16, "-2.5e1"}, {16, "3"}, {8, "4"}, {8, "5"}}), "nnnnnn",
                           {8, 16, 16, 16, 8, 8});
    EXPECT_EQ(comma.values, plain.values);
    // The literal values are compared as well, since two reads that are wrong in the same way
    // would pass the comparison above.
    EXPECT_EQ(comma.values, (std::vector<double>{17, 1.5, -25, 3, 4, 5}));
}

TEST(CommaCards, CommentKeywordAndTitleLinesAreNeverSplit) {
    Fixture f("$ a,b,c\n  4,5\n*KEY,WORD\n");
    int flag = 0;
    // The returned blank is the first character of "  4,5", which shows that the comment line was
    // passed over and its commas gave no values.
    EXPECT_EQ(card_start(f.r, flag), ' ');
    EXPECT_EQ(fblanks(f.r, 10, flag), 4.0);
    EXPECT_EQ(fblanks(f.r, 10, flag), 5.0);
    EXPECT_EQ(next_card(f.r, flag), '*');
    ASSERT_TRUE(keyword(f.r));
    EXPECT_EQ(f.r.cbuffer, "*KEY,WORD");

    // The title is taken whole although it holds a comma, and the line after it must be split
    // again: its first field reads 1, not the text "1,2".
    Fixture t("$ c\nA title, with commas\n1,2\n");
    std::string title;
    readtitle(t.r, title);
    EXPECT_EQ(title, "A title, with commas");
    card_start(t.r, flag);
    EXPECT_EQ(fblanks(t.r, 10, flag), 1.0);
}

// The empty value between "2" and "4" corresponds to ten blank columns in the second deck, so the
// sets written for both decks have to agree to the character.
TEST(CommaCards, SetLineOfTheSetPassReadsAsFixedColumns) {
    Fixture f(
        "*SET_NODE_LIST\n"
        "5,\n"
        "1,2,,4, 5,6,7,8\n"
        "9,10\n"
        "*END\n");
    // The flag is set before the scan, and on the comma deck alone; the deck in fixed columns is
    // scanned with the fixture's own setting.
    f.r.setflag = 1;
    ASSERT_TRUE(f.scan());
    Fixture g(
        "*SET_NODE_LIST\n"
        "         5\n"
        "         1         2                   4         5         6         7         8\n"
        "         9        10\n"
        "*END\n");
    ASSERT_TRUE(g.scan());
    setcard(f.r, 1);
    setcard(g.r, 1);
    EXPECT_TEXT(g.sets(), f.sets());
    // Two empty outputs would also be equal, so one line that must have been written is looked
    // for.
    EXPECT_NE(f.sets().find(" Node set definition    :    5"), std::string::npos);
}

// A deck of parameter definitions, then a card to read.
struct Deck : Fixture {
    // The parameters are collected before any card is read, so a reference finds its value at the
    // first read. The scan in card() must still reach the first keyword after that.
    explicit Deck(const std::string& text) : Fixture(text) { collect_parameters(r); }
    // The next card after the keyword named `kw`.
    Read card(const std::string& kw, const std::string& kinds, const std::vector<int>& widths) {
        // The search goes on from the current position, so a second call with the same name reads
        // the next block of that name. The name has to be given in upper case and without a layout
        // suffix, as cbuffer holds it. If no such keyword follows, the loop ends with the deck and
        // no failure is reported here.
        while (scan())
            if (r.cbuffer == kw) break;
        Read out;
        int flag = 0;
        card_start(r, flag);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (kinds[k] == 'n') {
                out.values.push_back(fblanks(r, widths[k], flag));
            } else {
                std::string s;
                readstring(r, s, widths[k], flag);
                out.texts.push_back(s);
            }
        }
        return out;
    }
};

// A minus sign before the reference negates the value, so "-&low" with low = -0.25 reads 0.25. In
// angle brackets names work with or without the ampersand: <&thick*2+num10> is 1.5*2+10 = 13.
TEST(References, AFieldHoldingANameReadsAsItsValue) {
    // A name anywhere in its field, the type letter in either case.
    const std::string params = "*PARAMETER\n" + left("R thick", 10) + fixed({{10, "1.5"}}).substr(0, 10) +
                               left("Ithe_n", 10) + fixed({{10, "7"}}).substr(0, 10) + left("C mat", 10) +
                               fixed({{10, "steel"}}).substr(0, 10) + "  r  low  " + fixed({{10, "-2.5D-1"}}) +
                               "$ comment\n" + "i   num10 " + fixed({{10, "10"}});
    const struct {
        const char* name;
        const char* card;
        double value;
    } cases[] = {
        {"right-justified", "    &thick\n", 1.5},
        {"left-justified", "&thick    \n", 1.5},
        {"a blank inside", "  & thick \n", 1.5},
        {"negated", "   -&thick\n", -1.5},
        {"negated negative value", "     -&low\n", 0.25},
        {"negation with a blank", "  - &thick\n", -1.5},
        {"names are case-insensitive", "    &THICK\n", 1.5},
        {"integer", "    &the_n\n", 7},
        {"cut by the line end", "&num10\n", 10},
        {"in a comma card", " &Thick ,2\n", 1.5},
        {"negated in a comma card", "-&the_n,2\n", -7},
        {"in an inline expression", "<&thick*2+num10>,2\n", 13},
        {"not a reference: text after the name", "  &thick+1\n", 0},
        {"not a reference: an ampersand alone", "         &\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Deck d(params + "*CONTROL_TERMINATION\n" + c.card);
        EXPECT_EQ(d.card("*CONTROL_TERMINATION", "n", {10}).values[0], c.value);
        // This holds for the last two cases too: a field that is no reference reads 0, but does
        // not count as an undefined name.
        EXPECT_FALSE(d.r.incomplete);
    }
    // In a text field the value replaces the reference and is right-justified to the field, the
    // integer 7 as well as the text "steel".
    Deck d(params + "*PART\n      &mat    &the_n\n");
    EXPECT_EQ(d.card("*PART", "ss", {10, 10}).texts, (std::vector<std::string>{"     steel", "         7"}));
}

// A field that fails reads 0 and leaves its neighbours alone: 2 and 3 are still read from their
// own fields. The undefined name also marks the run as incomplete.
TEST(References, AnUndefinedNameReadsBlankWithAWarningNamingTheLine) {
    testing::internal::CaptureStderr();
    Deck d(
        "*PARAMETER\n"
        "R a             1.0\n"
        "*CONTROL_TERMINATION\n"
        "   &nosuch         2\n"
        "*CONTROL_TIMESTEP\n"
        "<a/0>,3,<a+>,<b*2>\n");
    Read r = d.card("*CONTROL_TERMINATION", "nn", {10, 10});
    EXPECT_EQ(r.values, (std::vector<double>{0, 2}));
    EXPECT_TRUE(d.r.incomplete);
    EXPECT_EQ(d.card("*CONTROL_TIMESTEP", "nnnn", {10, 10, 10, 10}).values, (std::vector<double>{0, 3, 0, 0}));
    // The whole text is compared, so the order of the warnings and their number, one for each
    // failing field, are fixed as well.
    std::string err = testing::internal::GetCapturedStderr();
    // Each names the line of its card: the fourth and the sixth.
    EXPECT_TEXT("dekcon: (memory):4: warning: the parameter \"nosuch\" is not defined; the field reads blank\n"
                "dekcon: (memory):6: warning: the expression <a/0> does not evaluate (division by zero); the field "
                "reads blank\n"
                "dekcon: (memory):6: warning: the expression <a+> does not evaluate (missing operand); the field "
                "reads blank\n"
                "dekcon: (memory):6: warning: the expression <b*2> does not evaluate (the parameter \"b\" is not "
                "defined); the field reads blank\n",
                err);
}

// The sign is taken off with or without a blank before it, and blanks after it stay in the name. A
// "-" at the end is removed but sets no layout. A "-" inside a name or before further text belongs
// to the name and is kept.
TEST(Layouts, KeywordSuffixSetsTheBlockLayoutAndLeavesThePlainName) {
    const struct {
        const char* line;
        const char* cbuffer;
        bool set;
        Format format;
    } cases[] = {
        {"*NODE +", "*NODE", true, Format::large},
        {"*NODE+", "*NODE", true, Format::large},
        {"*node %", "*NODE", true, Format::wide},
        {"*ELEMENT_SHELL%  ", "*ELEMENT_SHELL  ", true, Format::wide},
        {"*NODE -", "*NODE", false, Format::standard},
        {"*SECTION_SEATBELT-", "*SECTION_SEATBELT", false, Format::standard},
        {"*MAT_MOONEY-RIVLIN_RUBBER", "*MAT_MOONEY-RIVLIN_RUBBER", false, Format::standard},
        {"*NODE - trailing text", "*NODE - TRAILING TEXT", false, Format::standard},
        {"*NODE", "*NODE", false, Format::standard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f(std::string(c.line) + "\n");
        ASSERT_TRUE(f.scan());
        EXPECT_EQ(f.r.cbuffer, c.cbuffer);
        EXPECT_EQ(f.r.block_format_set, c.set);
        // In the rows without a layout the format column is a mere filler and is not compared.
        if (c.set) {
            EXPECT_EQ(f.r.block_format, c.format);
        }
    }
}

// The widths asked for are the standard ones in every case; the reader itself has to widen them to
// the layout in force. Wide turns 8 columns into 10 and leaves 16 as they are, large makes each
// field 20.
TEST(Layouts, LongAndWideFieldsReadAsTheStandardCard) {
    const std::string standard = fixed({{8, "17"}, {16, "1.5"}, {16, "-2.5e1"}, {16, "3"}, {8, "4"}, {8, "5"}});
    const std::string wide = fixed({{10, "17"}, {16, "1.5"}, {16, "-2.5e1"}, {16, "3"}, {10, "4"}, {10, "5"}});
    const std::string large = fixed({{20, "17"}, {20, "1.5"}, {20, "-2.5e1"}, {20, "3"}, {20, "4"}, {20, "5"}});
    const std::vector<int> widths = {8, 16, 16, 16, 8, 8};
    Read plain = read_card(standard, "nnnnnn", widths);
    // The suffix of a block goes before the setting of *KEYWORD: "%" under LONG=Y reads wide
    // fields. A "-" does not go back to the standard layout, so the block under I10=Y stays wide.
    for (const auto& [head, line] : {std::pair{"*KEYWORD LONG=Y\n*NODE\n", large}, {"*keyword long=y\n*NODE\n", large},
                                     {"*KEYWORD I10=Y\n*NODE\n", wide}, {"*KEYWORD\n*NODE +\n", large},
                                     {"*KEYWORD\n*NODE %\n", wide}, {"*KEYWORD LONG=Y\n*NODE %\n", wide},
                                     {"*KEYWORD I10=Y\n*NODE -\n", wide}}) {
        SCOPED_TRACE(head);
        Deck d(std::string(head) + line);
        EXPECT_EQ(d.card("*NODE", "nnnnnn", widths).values, plain.values);
    }
    // A text from a widened field: leading blanks removed down to the
    // standard width.
    Deck d("*KEYWORD LONG=Y\n*PART\n               steel        abcdefghijkl\n*PART\nsteel, abcdefghijkl\n");
    // The twelve characters of the second text are more than the ten asked for, yet they come back
    // whole because the field in the deck has 20 columns.
    EXPECT_EQ(d.card("*PART", "ss", {10, 10}).texts, (std::vector<std::string>{"     steel", "abcdefghijkl"}));
    // This call reads the second *PART block, where the comma card under the same layout has to
    // give the same texts, without cutting the longer one.
    EXPECT_EQ(d.card("*PART", "ss", {10, 10}).texts, (std::vector<std::string>{"     steel", "abcdefghijkl"}));
}

} // namespace
} // namespace dekcon::test
