// The cards of *INCLUDE_TRANSFORM, the composition of nested files'
// attributes, identifiers read with their kind (numbers and text) and the
// debug lines of an include.
#include "deck/offsets.hpp"

#include "deck/fields.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// The cards after the file name: offsets, IDROFF/PREFIX/SUFFIX, factors, TRANID.
const std::string cards = "       100       200       300       400       500       600       700\n"
                          "       800" "          " "      left" "     right\n"
                          "       0.0       1.0                             1\n"
                          "         3\n"
                          "*NODE\n";

TEST(IncludeTransform, ReadsTheCardsAndComposesWithTheParent) {
    Fixture f(cards);
    // The parent's offsets run from 1 to 8, so each sum shows which two were added: 101 is node
    // with node, and 102 would be the node offset added to the parent's element offset.
    IncludeAttrs parent;
    parent.idnoff = 1;
    parent.ideoff = 2;
    parent.idpoff = 3;
    parent.idmoff = 4;
    parent.idsoff = 5;
    parent.idfoff = 6;
    parent.iddoff = 7;
    parent.idroff = 8;
    parent.prefix = "outer";
    parent.tranids = {40};
    IncludeCards c;
    // Two results: c.own keeps what the cards say, and the returned attributes are those values
    // combined with the parent's.
    IncludeAttrs a = read_include_transform(f.r, parent, c);
    EXPECT_EQ(c.own.idnoff, 100);
    EXPECT_EQ(c.own.idroff, 800);
    EXPECT_EQ(c.own.prefix, "left");
    EXPECT_EQ(c.own.suffix, "right");
    // A factor of 0.0, 1.0 or blank asks for no conversion, and this card has all three.
    EXPECT_TRUE(c.factors_ok);
    EXPECT_FALSE(trivial_include(c));
    EXPECT_EQ(a.idnoff, 101);
    EXPECT_EQ(a.ideoff, 202);
    EXPECT_EQ(a.idpoff, 303);
    EXPECT_EQ(a.idmoff, 404);
    EXPECT_EQ(a.idsoff, 505);
    EXPECT_EQ(a.idfoff, 606);
    EXPECT_EQ(a.iddoff, 707);
    EXPECT_EQ(a.idroff, 808);
    // The outer file's prefix comes first, joined by a dot. The suffix below has no partner in the
    // parent and so gets no dot.
    EXPECT_EQ(a.prefix, "outer.left");
    EXPECT_EQ(a.suffix, "right");
    // The TRANID names a definition of the including file: its IDDOFF is
    // added. The file's own transformation acts before the parent's.
    ASSERT_EQ(a.tranids.size(), 2u);
    // 3 from the card plus the parent's 7. The file's own IDDOFF of 700 must not enter, as it
    // holds for the definitions inside the file.
    EXPECT_EQ(a.tranids[0], 10);
    // The parent's entry is already a final number and is carried over as it is; adding the 7
    // again would give 47.
    EXPECT_EQ(a.tranids[1], 40);
    // Every card is consumed; the next keyword line stays.
    EXPECT_EQ(f.rest(), "*NODE\n");
}

TEST(IncludeTransform, TrivialAndUnreadableIncludes) {
    const struct {
        const char* name;
        std::string cards;
        bool trivial;
        bool factors_ok;
    } cases[] = {
        {"all blank", "\n\n\n\n", true, true},
        {"zeros as in real decks",
         "         0         0         0         0         0         0         0\n         0\n"
         "       0.0       0.0       0.0                   0\n         0\n",
         true, true},
        {"cards cut short by the next keyword", "", true, true},
        {"unit factors 1", "\n\n       1.0       1.0       1.0\n\n", true, true},
        {"one node offset", "         1\n\n\n\n", false, true},
        {"IDROFF only", "\n         5\n\n\n", false, true},
        {"TRANID only", "\n\n\n         1\n", false, true},
        {"title prefix only", "\n                        L\n\n\n", false, true},
        {"mass factor", "\n\n    1000.0\n\n", false, false},
        {"time factor", "\n\n" + std::string(15, ' ') + "0.001\n\n", false, false},
        {"length factor", "\n\n" + std::string(26, ' ') + "25.4\n\n", false, false},
        {"temperature conversion", "\n\n                                  FtoC\n\n", false, false},
        // FCTTEM is a four-character flag: only the six conversions ask for
        // one, in any case; a number or other text asks for none.
        {"temperature conversion in lower case", "\n\n                                  ktoc\n\n", false, false},
        {"temperature conversion in mixed case", "\n\n                                  cTOk\n\n", false, false},
        {"FCTTEM written as 1.0", "\n\n                                   1.0\n\n", true, true},
        {"FCTTEM written as 2", "\n\n                                     2\n\n", true, true},
        {"FCTTEM other text", "\n\n                                  none\n\n", true, true},
        {"FCTTEM a conversion with a letter more", "\n\n                                 FtoCx\n\n", true, true},
        {"comment lines between the cards", "$ offsets\n\n$ ids\n\n\n$\n\n", true, true},
    };
    // A fresh Fixture for each case keeps the incomplete flag of one from showing in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.cards + "*END\n");
        IncludeCards ic;
        // The default parent adds nothing, so the verdict rests on the cards alone.
        read_include_transform(f.r, IncludeAttrs{}, ic);
        // Trivial and factors_ok are separate answers. An offset, a TRANID or a prefix makes the
        // include non-trivial with its factors still in order; a mass factor of 1000.0 fails both.
        EXPECT_EQ(trivial_include(ic), c.trivial);
        EXPECT_EQ(ic.factors_ok, c.factors_ok);
        EXPECT_EQ(include_factors_ok(f.r, ic, Place{"model.k", 3}, "part.k"), c.factors_ok);
        // A refused factor marks the run incomplete; an accepted one must leave the mark unset.
        EXPECT_EQ(f.r.incomplete, !c.factors_ok);
        // Holds for the case without cards too: the keyword line that cuts them short is left for
        // the next read.
        EXPECT_EQ(f.rest(), "*END\n");
    }
}

TEST(IncludeAttrs, NoFileAttributesMeansNoOffset) {
    Fixture f("         5\n");
    int flag = 0;
    card_start(f.r, flag);
    EXPECT_EQ(idfield(f.r, flag, IdKind::node), 5);
    // attrs_here() has to give usable default attributes even though file_attrs is empty.
    EXPECT_FALSE(attrs_here(f.r).transformed);
    EXPECT_EQ(with_affixes(f.r, "title"), "title");
}

TEST(IncludeAttrs, EachKindTakesItsOffset) {
    // No deck is opened: a Run that has read nothing still takes its attributes from entry 0.
    dekcon::Run r;
    r.file_attrs.resize(1);
    IncludeAttrs& a = r.file_attrs[0];
    a.idnoff = 1000;
    a.ideoff = 2000;
    a.idpoff = 3000;
    a.idmoff = 4000;
    a.idsoff = 5000;
    a.idfoff = 6000;
    a.iddoff = 7000;
    a.idroff = 8000;
    const struct {
        IdKind kind;
        long long expected;
    } cases[] = {
        {IdKind::node, 1007},     {IdKind::element, 2007}, {IdKind::part, 3007}, {IdKind::material, 4007},
        {IdKind::eos, 4007},      {IdKind::set, 5007},     {IdKind::curve, 6007}, {IdKind::define, 7007},
        {IdKind::other, 8007},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offset_id(r, 7, c.kind), c.expected);
        // None stays none; a negative value is a flag, not an id.
        EXPECT_EQ(offset_id(r, 0, c.kind), 0);
        // Had the offset been added, -2 would come out as 998 for a node, an id that looks valid.
        EXPECT_EQ(offset_id(r, -2, c.kind), -2);
    }
    // A contact side is a part for type 3, nothing for type 5, a set otherwise.
    EXPECT_EQ(contact_side_id(r, 7, 3), 3007);
    EXPECT_EQ(contact_side_id(r, 7, 5), 7);
    EXPECT_EQ(contact_side_id(r, 7, 0), 5007);
    EXPECT_EQ(contact_side_id(r, 7, 2), 5007);
    EXPECT_EQ(contact_side_id(r, 7, 4), 5007);
}

TEST(IncludeAttrs, IdsCarriedAsText) {
    dekcon::Run r;
    r.file_attrs.resize(1);
    // Seven nines make small ids grow to eight digits, 5 to 10000004, so the cases show that the
    // text is justified anew in its field and not just lengthened.
    r.file_attrs[0].idmoff = 9999999;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"         5", "  10000004"},
        {"        12", "  10000011"},
        {"       7.0", "  10000006"},
        {" 0", " 0"},                   // blank field
        {"         0", "         0"},
        {"      -1  ", "      -1  "},   // a flag
        {"     steel", "     steel"},   // no number
        {"        1e", "        1e"},
        {"9999999999", "10009999998"},  // wider than the field: written whole
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        // The string is changed in place. Where a number is offset the width is kept if the result
        // fits, and 7.0 comes back as a whole number; text that is left alone keeps even its
        // trailing blanks.
        idtext(r, s, IdKind::material);
        EXPECT_EQ(s, c.expected) << c.text;
    }
    // The node offset is zero here, so the text must stay as it was; a change would mean the
    // material offset was used for the wrong kind.
    std::string s = "         5";
    idtext(r, s, IdKind::node);
    EXPECT_EQ(s, "         5");
}

TEST(IncludeAttrs, TitleAffixes) {
    dekcon::Run r;
    r.file_attrs.resize(1);
    r.file_attrs[0].prefix = "L";
    EXPECT_EQ(with_affixes(r, "door"), "L.door");
    r.file_attrs[0].suffix = "v2";
    EXPECT_EQ(with_affixes(r, "door"), "L.door.v2");
    // With the prefix gone its dot must go too: door.v2, not .door.v2.
    r.file_attrs[0].prefix.clear();
    EXPECT_EQ(with_affixes(r, "door"), "door.v2");
}

TEST(IncludeAttrs, DebugLines) {
    Fixture f;
    IncludeAttrs a;
    a.idnoff = 9999999;
    a.idpoff = 100;
    // With neither prefix nor suffix set, the title line is left out altogether.
    log_include_transform(f.r, a);
    EXPECT_TEXT("id offsets: node 9999999 element 0 part 100 material 0 set 0 curve 0 define 0 other 0\n"
                "transformation: none\n",
                f.debug());

    // A second Fixture, so that its debug text holds the lines of the second call only.
    Fixture g;
    // One affix is enough to bring the title line, which then shows the missing suffix as an empty
    // pair of quotes.
    a.prefix = "L";
    a.tranids = {2, 7};
    a.transformed = true;
    // Only the third shift is set, so the 50 must appear at the end of the x3' row alone, and the
    // rest is the identity the attributes start with.
    a.xf.t[2] = 50;
    log_include_transform(g.r, a);
    EXPECT_TEXT("id offsets: node 9999999 element 0 part 100 material 0 set 0 curve 0 define 0 other 0\n"
                "title prefix: \"L\" suffix: \"\"\n"
                "transformation: 2 7\n"
                "  x1' =  1.0000000e+00 x +  0.0000000e+00 y +  0.0000000e+00 z +  0.0000000e+00\n"
                "  x2' =  0.0000000e+00 x +  1.0000000e+00 y +  0.0000000e+00 z +  0.0000000e+00\n"
                "  x3' =  0.0000000e+00 x +  0.0000000e+00 y +  1.0000000e+00 z +  5.0000000e+01\n",
                g.debug());
}

} // namespace
} // namespace dekcon::test
