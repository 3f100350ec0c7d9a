// Identifier offsets through every converter family: a small deck of each
// family converted with its file's offsets must give exactly what the same
// deck written with the identifiers already offset gives (every output
// stream, the debug file included), and something else than the deck
// converted without them.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "conditions/conditions.hpp"
#include "contact/contact.hpp"
#include "deck/offsets.hpp"
#include "definitions/definitions.hpp"
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "parts/parts.hpp"
#include "sections/sections.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// The offsets of one file, by kind: node, element, part, material (and EOS),
// set, curve, other definition, other id.
struct Off {
    // The zero defaults make Off{} the deck with its ids as first numbered, which check_family()
    // takes as the plain deck.
    long long n = 0, e = 0, p = 0, m = 0, s = 0, f = 0, d = 0, r = 0;
};
// Distinct values, so that an id offset as the wrong kind shows.
constexpr Off offsets{1000000, 20000, 300, 40, 5000, 600, 70, 8};

// For the element and node lines, whose 8-column fields stand side by side without separators. The
// width is a minimum: a value of nine digits would widen its field and shift the ones after it.
// The longest id here, 1000008, has seven.
std::string i8(long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%8lld", v);
    return b;
}
// A card of 10-column fields (text fields are given right-justified).
std::string card(std::initializer_list<std::string> fields) {
    std::string s;
    // An empty string gives ten blanks, a blank field. Text of ten characters or more goes in
    // whole, so anything longer than ten would push the later fields out of their columns.
    for (const std::string& f : fields) s += f.size() >= 10 ? f : std::string(10 - f.size(), ' ') + f;
    return s + "\n";
}
// Unpadded, because card() does the justifying; i8() is for the lines built without card().
std::string n(long long v) { return std::to_string(v); }

using Section = void (*)(Run&);

// Every output of the sections run over the deck, with the given offsets.
std::string convert(const std::string& deck, const Off* o, std::initializer_list<Section> sections,
                    int contflag = 1, bool fast = true) {
    Fixture f(deck);
    f.r.fast_columns = fast;
    f.r.cardflag = 1;
    f.r.contflag = contflag;
    // A null pointer leaves file_attrs empty, the state of a run that has no attributes for its
    // files at all. That is not the same as one entry of zeros.
    if (o) {
        IncludeAttrs a;
        a.idnoff = o->n;
        a.ideoff = o->e;
        a.idpoff = o->p;
        a.idmoff = o->m;
        a.idsoff = o->s;
        a.idfoff = o->f;
        a.iddoff = o->d;
        a.idroff = o->r;
        // The deck is a single file, so one entry at index 0 serves all its keywords.
        f.r.file_attrs = {a};
    }
    // The sections share one Run and go in list order, so what an earlier one leaves in it is
    // there for the later one.
    for (Section s : sections) s(f.r);
    // The labels keep the streams apart in the joined text: a line that moved from the end of one
    // stream to the start of the next would otherwise compare equal.
    return "inp:\n" + f.inp() + "geom:\n" + f.geom() + "sets:\n" + f.sets() + "accel:\n" + f.accel() +
           "debug:\n" + f.debug() + "console:\n" + f.console();
}

// The family's deck with the given offsets written into its ids.
using Deck = std::function<std::string(const Off&)>;

// The deck is converted three ways. Part 1 is written as 301 in the first, is written as 1 and
// offset by the converter in the second, and stays 1 in the third. The first two must agree; an id
// left out, offset twice or taken for a set (5001) makes them differ if it reaches an output.
void check_family(const Deck& deck, std::initializer_list<Section> sections, int contflag = 1, bool fast = true) {
    const std::string plain = deck(Off{});
    // No offsets are passed here because the deck's ids already hold them; node 1 would otherwise
    // become 2000001.
    const std::string offset_by_hand = convert(deck(offsets), nullptr, sections, contflag, fast);
    EXPECT_TEXT(offset_by_hand, convert(plain, &offsets, sections, contflag, fast));
    // Guards against a deck whose ids reach no output, for which the comparison above would hold
    // whatever the converter did. It shows that some id is written, not that each one is.
    EXPECT_NE(convert(plain, nullptr, sections, contflag, fast), offset_by_hand);
}

std::string geometry_deck(const Off& o) {
    auto N = [&](long long v) { return i8(v + o.n); };
    auto E = [&](long long v) { return i8(v + o.e); };
    auto P = [&](long long v) { return i8(v + o.p); };
    std::string d = "*KEYWORD\n*NODE\n";
    for (long long k = 1; k <= 8; ++k)
        d += N(k) + "             1.0             2.0             3.0       0       0\n";
    d += "*ELEMENT_SHELL\n" + E(1) + P(1) + N(1) + N(2) + N(3) + N(4) + "\n";
    // A triangle: the repeated node, and the blank fifth to eighth nodes.
    d += E(2) + P(1) + N(1) + N(2) + N(3) + N(3) + "\n";
    d += "*ELEMENT_SHELL_THICKNESS\n" + E(3) + P(2) + N(5) + N(6) + N(7) + N(8) + "\n";
    d += "             0.5             0.5             0.5             0.5             0.0\n";
    // Ten fields of eight columns fill the 80 columns. Offset nodes such as 1000001 take seven of
    // their eight, so a blank still parts them; a node offset ten times as large would close that
    // gap.
    d += "*ELEMENT_SOLID\n" + E(4) + P(3) + N(1) + N(2) + N(3) + N(4) + N(5) + N(6) + N(7) + N(8) + "\n";
    // The first field is a node number here, not an element number: 7 must become 1000007 and not
    // 20007.
    d += "*ELEMENT_SPH\n" + N(7) + P(4) + "             2.5\n";
    // Sets: the set ids and their entries by the kind of set.
    auto S = [&](long long v) { return n(v + o.s); };
    // The 0 between the entries means no node and has to stay 0, while the 4 after it still moves
    // to 1000004.
    d += "*SET_NODE_LIST\n" + card({S(1)}) + card({n(1 + o.n), n(2 + o.n), "0", n(4 + o.n)});
    // One set mixes two kinds: its own id moves as a set, 2 to 5002, and its entries as elements,
    // 1 to 20001. The title line stands before the id card and must not be taken for it.
    d += "*SET_SHELL_LIST_TITLE\nshells\n" + card({S(2)}) + card({n(1 + o.e), n(2 + o.e)});
    d += "*SET_SOLID\n" + card({S(3)}) + card({n(4 + o.e)});
    d += "*SET_PART_LIST\n" + card({S(4)}) + card({n(1 + o.p), n(2 + o.p), n(3 + o.p)});
    // The entries are the corner nodes of a segment, so they take the node offset although the set
    // is not a node set.
    d += "*SET_SEGMENT\n" + card({S(5)}) + card({n(1 + o.n), n(2 + o.n), n(3 + o.n), n(4 + o.n)});
    // A collected set keeps its id; its entries still move.
    d += "*SET_NODE_LIST_COLLECT\n" + card({"9"}) + card({n(5 + o.n)});
    return d + "*END\n";
}

TEST(OffsetFamilies, GeometryAndSetsOnBothReadingPaths) {
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast path" : "field reader");
        // Each reading path is compared with itself: all the conversions inside one call use the
        // same value of fast. The outputs of the two paths are not compared with each other.
        check_family(geometry_deck, {geometry_section, set_section}, 1, fast);
    }
}

std::string conditions_deck(const Off& o) {
    auto N = [&](long long v) { return n(v + o.n); };
    auto P = [&](long long v) { return n(v + o.p); };
    auto S = [&](long long v) { return n(v + o.s); };
    auto F = [&](long long v) { return n(v + o.f); };
    auto D = [&](long long v) { return n(v + o.d); };
    std::string d = "*KEYWORD\n";
    d += "*BOUNDARY_NON_REFLECTING\n" + card({S(1), "0.0", "0.0"});
    // Four kinds on two cards: node, curve and coordinate definition on the first, part and two
    // more nodes on the second. The plain numbers between them, such as the 9, are no ids and must
    // come out as they went in.
    d += "*BOUNDARY_PRESCRIBED_MOTION_NODE\n" + card({N(1), "9", "0", F(1), "1.0", D(1), "1.0", "0.0"}) +
         card({"0.0", "0.0", P(1), N(2), N(3)});
    d += "*BOUNDARY_PRESCRIBED_MOTION_SET\n" + card({S(2), "3", "1", F(2), "2.0", "0"});
    d += "*BOUNDARY_SPC_NODE\n" + card({N(4), D(2), "1", "1", "1", "0", "0", "0"});
    // The 0 in the second field says that no coordinate system is named. It must not turn into 70,
    // which would name one.
    d += "*BOUNDARY_SPC_SET\n" + card({S(3), "0", "1", "1", "1", "1", "1", "1"});
    d += "*BOUNDARY_SYMMETRY_FAILURE\n" + card({S(4), "5.0", "0.0", "0.0", "0.0", "1.0", "0.0", "0.0"});
    d += "*DEFINE_BOX\n" + card({D(3), "0.0", "1.0", "0.0", "1.0", "0.0", "1.0"});
    d += "*DEFINE_BOX_SPH\n" + card({D(4), "0.0", "1.0", "0.0", "1.0", "0.0", "1.0", D(5)}) + card({F(3), "1"});
    // The part to which the box applies stands on the second card, so the offset has to reach past
    // the card with the box's own id.
    d += "*DEFINE_BOX_ADAPTIVE\n" + card({D(6), "0.0", "1.0", "0.0", "1.0", "0.0", "1.0"}) + card({P(2), "2"});
    d += "*DEFINE_COORDINATE_NODES\n" + card({D(7), N(1), N(2), N(3), "0", "X"});
    d += "*DEFINE_COORDINATE_SYSTEM\n" + card({D(8), "0.0", "0.0", "0.0", "1.0", "0.0", "0.0"}) +
         card({"0.0", "1.0", "0.0"});
    d += "*INITIAL_VELOCITY\n" + card({S(5), "0", "0", "0"}) + card({"1.0", "2.0", "3.0"});
    // The second field decides the kind of the first: with 2 it is a part, 3 to 303, and with 3 a
    // set, 6 to 5006 in the entry below, which follows under the same keyword.
    d += "*INITIAL_VELOCITY_GENERATION\n" + card({P(3), "2", "1.0", "0.0", "0.0", "1.0"}) + card({"0.0"});
    d += card({S(6), "3", "1.0", "0.0", "0.0", "1.0"}) + card({"0.0"});
    d += "*INITIAL_DETONATION\n" + card({P(4), "0.0", "0.0", "0.0", "0.0"});
    // A negative first field is a flag and stays -1. The card that follows it ends in a node,
    // which does move, to 1000005.
    d += card({"-1", "0.0", "0.0", "0.0", "0.0"}) + card({"1.0", "1.0", "0.0", "0.0", "0.0", N(5)});
    d += "*LOAD_NODE_POINT\n" + card({N(6), "3", F(4), "1.0", D(9), N(7), N(8), N(9)});
    d += "*LOAD_NODE_SET\n" + card({S(7), "1", F(5), "1.0", "0", "0", "0", "0"});
    d += "*LOAD_SEGMENT_SET\n" + card({S(8), F(6), "1.0", "0.0", "0.0"});
    // The curve field holds a flag here: -2 stays -2, while the set in front of it moves to 5009.
    d += "*LOAD_SEGMENT_SET\n" + card({S(9), "-2", "1.0"});
    d += "*LOAD_SEGMENT\n" + card({F(7), "1.0", "0.0", N(1), N(2), N(3), N(4), "0"});
    // No field of this keyword is an id, so both cards must pass through untouched.
    d += "*LOAD_BLAST\n" + card({"1.0", "0.0", "0.0", "0.0", "0.0", "2", "1"}) + card({"1.0", "1.0", "1.0", "1.0"});
    return d + "*END\n";
}

TEST(OffsetFamilies, BoundaryInitialAndLoadConditions) { check_family(conditions_deck, {conditions_section}); }

std::string contact_deck(const Off& o) {
    auto P = [&](long long v) { return n(v + o.p); };
    auto S = [&](long long v) { return n(v + o.s); };
    auto F = [&](long long v) { return n(v + o.f); };
    auto D = [&](long long v) { return n(v + o.d); };
    // The third and fourth fields of a contact's first card give the kinds of its two sides. In
    // the first contact, 3 makes side one a part (1 to 301) and 2 makes side two a set of parts (1
    // to 5001).
    std::string d = "*KEYWORD\n";
    // Part against part set, with boxes and a curve on card A.
    d += "*CONTACT_SURFACE_TO_SURFACE\n" + card({P(1), S(1), "3", "2", D(1), D(2), "0", "0"}) + card({"0.1"}) +
         card({"1.0"}) + card({"0", "0.1", F(1), "0.0", "0.0", "2", "10", "1"});
    // Segment set against the whole model (type 5 keeps its id).
    d += "*CONTACT_SINGLE_SURFACE\n" + card({S(2), "17", "0", "5"}) + card({"0.2"}) + card({"1.0"});
    // Types 4 and 0 are both sets, so 3 and 4 become 5003 and 5004.
    d += "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n" + card({S(3), S(4), "4", "0"}) + card({"0.3", "0.2"}) +
         card({"1.0"});
    return d + "*END\n";
}

TEST(OffsetFamilies, ContactsAndTiedNodes) {
    // The same deck has to hold under both values of contflag, which is passed alike to the
    // conversions being compared.
    check_family(contact_deck, {contact_section}, 1);
    check_family(contact_deck, {contact_section}, 2);
}

std::string parts_deck(const Off& o) {
    auto P = [&](long long v) { return n(v + o.p); };
    auto M = [&](long long v) { return n(v + o.m); };
    auto S = [&](long long v) { return n(v + o.s); };
    auto R = [&](long long v) { return n(v + o.r); };
    std::string d = "*KEYWORD\n";
    // The card takes four offsets by position: part 301, section 9, material 41, equation of state
    // 42, hourglass 11, and again material 41 in the last field. The definitions further down move
    // by the same amounts, so the references still meet them.
    d += "*PART\nplate\n" + card({P(1), R(1), M(1), M(2), R(3), "0", "0", M(1)});
    // The blank equation of state and hourglass fields mean none and must stay so; the 1 after
    // them is no id.
    d += "ball\n" + card({P(2), R(2), M(3), "", "", "1"});
    // Two ids besides the section's own: the sixth field moves as an other id, 4 to 12, and the
    // last field of the second card as a set, 1 to 5001.
    d += "*SECTION_SHELL\n" + card({R(1), "2", "0.833", "5", "0", R(4), "0", "1"}) +
         card({"1.0", "1.0", "1.0", "1.0", "0", "0.0", "0.0", S(1)});
    d += "*SECTION_SOLID_TITLE\nsolid\n" + card({R(2), "1", "0"});
    d += "*HOURGLASS\n" + card({R(3), "4", "0.1", "1", "1.5", "0.06"});
    d += "*MAT_ELASTIC\n" + card({M(1), "7.85e-9", "2.1e5", "0.3"});
    d += "*MAT_PLASTIC_KINEMATIC_TITLE\nsteel\n" + card({M(3), "7.85e-9", "2.1e5", "0.3", "250.0"}) +
         card({"0.0", "0.0", "0.2"});
    // A curve inside a material: the last field of the second card moves by the curve offset, 6 to
    // 606, not by the material's.
    d += "*MAT_MOONEY-RIVLIN_RUBBER\n" + card({M(4), "1.1e-9", "0.49", "0.5", "0.1"}) +
         card({"0.0", "0.0", "0.0", n(6 + o.f)});
    // Equations of state share the material offset, so this one becomes 42, the number the plate's
    // part card names.
    d += "*EOS_LINEAR_POLYNOMIAL_TITLE\nwater\n" + card({M(2), "0.0", "2.2e3"}) + card({"0.0", "0.0"});
    d += "*EOS_GRUNEISEN\n" + card({M(5), "0.5", "1.3"}) + card({"0.0"});
    return d + "*END\n";
}

TEST(OffsetFamilies, PartsSectionsHourglassMaterialsAndEos) { check_family(parts_deck, {part_descriptions}); }

std::string curves_deck(const Off& o) {
    std::string d = "*KEYWORD\n";
    // Only the id card moves. The points below it stand in 20-column fields and are values, not
    // ids.
    d += "*DEFINE_CURVE_TITLE\npulse\n" + card({n(1 + o.f), "0", "1.0", "2.0"}) +
         "                 0.0                 0.0\n                 1.0                 1.0\n";
    d += "*DEFINE_CURVE\n" + card({n(2 + o.f)}) + "                 0.0                 5.0\n";
    return d + "*END\n";
}

std::string accel_deck(const Off& o) {
    // The definition becomes 74 and its nodes 1000011 to 1000013; the 1 and the X after them are
    // options and stay.
    std::string d = "*KEYWORD\n*DEFINE_COORDINATE_NODES\n" +
                    card({n(4 + o.d), n(11 + o.n), n(12 + o.n), n(13 + o.n), "1", "X"});
    d += "*DEFINE_COORDINATE_NODES_TITLE\nsensor\n" + card({n(5 + o.d), n(21 + o.n), n(22 + o.n), n(23 + o.n)});
    return d + "*END\n";
}

std::string history_deck(const Off& o) {
    std::string d = "*KEYWORD\n";
    d += "*DATABASE_HISTORY_NODE\n" + card({n(1 + o.n), n(2 + o.n), "0", n(3 + o.n)});
    d += "*DATABASE_HISTORY_SOLID\n" + card({n(4 + o.e)});
    d += "*DATABASE_HISTORY_SHELL\n" + card({n(5 + o.e), n(6 + o.e)});
    // With the _SET ending the entries are set ids, so 7 becomes 5007 and not the node 1000007.
    d += "*DATABASE_HISTORY_NODE_SET\n" + card({n(7 + o.s)});
    d += "*DATABASE_HISTORY_SOLID_SET\n" + card({n(8 + o.s), n(9 + o.s)});
    return d + "*END\n";
}

std::string control_deck(const Off& o) {
    std::string d = "*KEYWORD\n";
    d += "*CONTROL_TIMESTEP\n" + card({"0.0", "0.9", "0", "0.0", "0.0", n(3 + o.f)});
    // The curve is in the second field and the set in the fifth. The curve's place differs from
    // keyword to keyword: sixth on the time step card, third on the NODOUT card.
    d += "*DATABASE_BINARY_D3PLOT\n" + card({"1.0e-3", n(4 + o.f), "0", "0", n(5 + o.s)});
    d += "*DATABASE_BINARY_D3DUMP\n" + card({"100", n(6 + o.f), "0", "0", n(7 + o.s)});
    d += "*DATABASE_NODOUT\n" + card({"1.0e-4", "0", n(8 + o.f)});
    return d + "*END\n";
}

TEST(OffsetFamilies, CurvesAccelerometersHistoriesAndControls) {
    check_family(curves_deck, {loadcurve_section});
    check_family(accel_deck, {accel_section});
    check_family(history_deck, {history_pass});
    check_family(control_deck, {pass1, header_and_timing});
}

TEST(OffsetFamilies, SphPartsFindTheirOffsetSection) {
    // The part and its section both have to move from 7 to 15. If only one did, the part would no
    // longer name this section.
    auto deck = [](const Off& o) {
        return "*KEYWORD\n*CONTROL_SPH\n" + card({"0", n(2 + o.d)}) + "*PART\nbird\n" +
               card({n(1 + o.p), n(7 + o.r), n(1 + o.m)}) + "*SECTION_SPH\n" + card({n(7 + o.r), "1.2"}) + "*END\n";
    };
    // A Section takes nothing but the Run, so the flag is set inside the wrapper. The lambda must
    // stay without captures to convert to the function pointer.
    auto sph_on = [](dekcon::Run& r) {
        r.sphflag = 1;
        sph_section(r);
    };
    check_family(deck, {sph_on});
}

TEST(OffsetFamilies, TitlesTakeThePrefixAndSuffix) {
    const struct {
        const char* name;
        std::string deck;
        Section section;
        std::string line; // the line written with the title
    } cases[] = {
        {"part", "*PART\nplate\n" + card({"1", "1", "1"}), part_descriptions,
         " Part definition:       1          1          1          0          1          0          0          0   "
         "left.plate.v2"},
        {"material", "*MAT_ELASTIC_TITLE\nsteel\n" + card({"1", "7.85e-9", "2.1e5", "0.3"}), part_descriptions,
         " Material Definition:          1          1  7.850e-09          left.steel.v2"},
        {"curve", "*DEFINE_CURVE_TITLE\npulse\n" + card({"3"}), loadcurve_section,
         " Load curve definition:                3           left.pulse.v2"},
        {"node set", "*SET_NODE_LIST_TITLE\nclamp\n" + card({"2"}) + card({"1"}), set_section,
         " Node set definition    :    2           left.clamp.v2"},
        {"accelerometer", "*DEFINE_COORDINATE_NODES_TITLE\nsensor\n" + card({"4", "1", "2", "3"}), accel_section,
         " left.sensor.v2          1          1          2          3"},
        {"untitled material keeps its default name", "*MAT_ELASTIC\n" + card({"1", "7.85e-9", "2.1e5", "0.3"}),
         part_descriptions, " Material Definition:          1          1  7.850e-09   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck + "*END\n");
        // The entry starts with zero offsets, so the ids in the expected lines are those of the
        // deck.
        f.r.file_attrs.resize(1);
        f.r.file_attrs[0].prefix = "left";
        f.r.file_attrs[0].suffix = "v2";
        c.section(f.r);
        // The cases write their titles to different streams, so the three are searched as one
        // text.
        const std::string all = f.inp() + f.sets() + f.accel();
        EXPECT_NE(all.find(c.line), std::string::npos) << all;
        // The expected line of this case is also the start of the titled material's line, which
        // goes on with blanks and left.steel.v2. Finding it proves too little, so the prefix must
        // also be absent everywhere.
        if (std::string(c.name).find("untitled") != std::string::npos) {
            EXPECT_EQ(all.find("left."), std::string::npos) << all;
        }
    }
}

} // namespace
} // namespace dekcon::test
