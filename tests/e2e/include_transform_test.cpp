// Model assembly as a user does it: one part mesh included twice, renumbered
// and moved into place by *INCLUDE_TRANSFORM, against the same model written
// by hand as a single deck holding both copies.
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/offsets.hpp"
#include "definitions/transform.hpp"
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"
#include "support/split_deck.hpp"

namespace dekcon::test {
namespace {

struct Copy {
    long long noff, eoff, poff, moff, soff, foff, doff, roff;
    // The node coordinates of the copy, as placed.
    double xyz[4][3];
};

std::string i8(long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%8lld", v);
    return b;
}
std::string i10(long long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%10lld", v);
    return b;
}
std::string r16(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%16.6f", v);
    return b;
}

// The part file with the ids of one copy: four nodes, a shell, a node set, a
// part with its section and material, a curve, a load and a constraint on
// the set.
std::string part_file(const Copy& c) {
    std::string d = "*KEYWORD\n*NODE\n";
    for (int k = 0; k < 4; ++k) d += i8(k + 1 + c.noff) + r16(c.xyz[k][0]) + r16(c.xyz[k][1]) + r16(c.xyz[k][2]) + "\n";
    d += "*ELEMENT_SHELL\n" + i8(1 + c.eoff) + i8(1 + c.poff) + i8(1 + c.noff) + i8(2 + c.noff) + i8(3 + c.noff) +
         i8(4 + c.noff) + "\n";
    d += "*SET_NODE_LIST\n" + i10(1 + c.soff) + "\n" + i10(1 + c.noff) + i10(2 + c.noff) + i10(3 + c.noff) +
         i10(4 + c.noff) + "\n";
    d += "*PART\nplate\n" + i10(1 + c.poff) + i10(1 + c.roff) + i10(1 + c.moff) + "\n";
    d += "*SECTION_SHELL\n" + i10(1 + c.roff) + "         2\n       1.0       1.0       1.0       1.0\n";
    d += "*MAT_ELASTIC\n" + i10(1 + c.moff) + "   7.85e-9    2.1e+5       0.3\n";
    d += "*DEFINE_CURVE\n" + i10(1 + c.foff) + "\n                 0.0                 0.0\n"
         "                 1.0                 1.0\n";
    d += "*LOAD_NODE_SET\n" + i10(1 + c.soff) + "         3" + i10(1 + c.foff) + "       1.0\n";
    d += "*BOUNDARY_SPC_SET\n" + i10(1 + c.soff) + "         0         1         1         1\n";
    return d + "*END\n";
}

const std::string transformations = "*DEFINE_TRANSFORMATION\n"
                                    "         1\n"
                                    "TRANSL           0.0       0.0      50.0\n"
                                    "*DEFINE_TRANSFORMATION\n"
                                    "         2\n"
                                    "ROTATE           0.0       0.0       1.0       0.0       0.0       0.0      90.0\n"
                                    "TRANSL         100.0       0.0       0.0\n";

// A debug file with the entries of applied transformations (recognized,
// with their rows and map) as the entries of transformations nothing names
// (skipped): a deck assembled by hand names none.
std::string applied_as_skipped(const std::string& debug) {
    std::string out;
    std::size_t p = 0;
    bool applied = false;
    while (p < debug.size()) {
        std::size_t e = debug.find('\n', p);
        e = e == std::string::npos ? debug.size() : e + 1;
        const std::string line = debug.substr(p, e - p);
        p = e;
        if (line == "*DEFINE_TRANSFORMATION . . . recognized keyword\n") {
            out += "*DEFINE_TRANSFORMATION . . . skipped\n";
            applied = true;
            continue;
        }
        if (applied &&
            (line.rfind("transformation ", 0) == 0 || line.rfind("row ", 0) == 0 || line.rfind("  x", 0) == 0))
            continue;
        applied = false;
        out += line;
    }
    return out;
}

std::string strip_end(std::string s) {
    const std::string end = "*END\n";
    s.erase(s.size() - end.size());
    return s.substr(std::string("*KEYWORD\n").size());
}

// Converts the model.k of both folders and holds the assembled one to the
// bytes of the one written out: both convert without a word on standard
// error but the same warnings of references, with the same standard output,
// main input deck, geometry and sets.
void expect_same_model(const TempDir& written_out, const TempDir& assembled) {
    Result want = run_dekcon(written_out.path());
    Result got = run_dekcon(assembled.path());
    EXPECT_EQ(want.status, 0) << want.err;
    EXPECT_EQ(got.status, 0) << got.err;
    // Nothing but the same warnings about ids named and not written, with
    // their ids offset alike.
    EXPECT_EQ(without_reference_warnings(got.err), "");
    EXPECT_EQ(unplaced(got.err), unplaced(want.err));
    EXPECT_TEXT(want.out, got.out);
    for (const char* name : {"model.card", "model.geom", "model.sets"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(written_out.exists(name));
        EXPECT_TEXT(written_out.read(name), assembled.read(name));
    }
}

TEST(IncludeTransform, PartIncludedTwiceEqualsTheHandAssembledDeck) {
    const Copy mesh{0, 0, 0, 0, 0, 0, 0, 0, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};
    // Copy A: translated by (0, 0, 50). Copy B: a quarter turn about z, then
    // translated by (100, 0, 0): (x, y, z) -> (100 - y, x, z).
    const Copy a{1000, 1000, 10, 10, 10, 10, 10, 10, {{1, 0, 50}, {2, 0, 50}, {2, 1, 50}, {1, 1, 50}}};
    const Copy b{9999999, 2000, 20, 20, 20, 20, 20, 20, {{100, 1, 0}, {100, 2, 0}, {99, 2, 0}, {99, 1, 0}}};

    auto include = [](const Copy& c, int tranid) {
        return "*INCLUDE_TRANSFORM\npart.k\n" + i10(c.noff) + i10(c.eoff) + i10(c.poff) + i10(c.moff) +
               i10(c.soff) + i10(c.foff) + i10(c.doff) + "\n" + i10(c.roff) + "\n" +
               "       0.0       0.0       0.0                   0\n" + i10(tranid) + "\n";
    };
    const std::string settings_text = settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0);

    TempDir assembled;
    assembled.write("input.dekcon", settings_text);
    assembled.write("part.k", part_file(mesh));
    // Copy B's cards in comma form, with a comment line between them.
    const std::string include_b = "*INCLUDE_TRANSFORM\npart.k\n9999999,2000,20,20,20,20,20\n$ idroff\n20,\n"
                                  "0.0, 0.0, 0.0,,0\n2,\n";
    assembled.write("model.k", "*KEYWORD\n" + include(a, 1) + include_b + transformations + "*END\n");

    TempDir by_hand;
    by_hand.write("input.dekcon", settings_text);
    by_hand.write("model.k",
                  "*KEYWORD\n*KEYWORD\n" + strip_end(part_file(a)) + "*KEYWORD\n" + strip_end(part_file(b)) +
                      transformations + "*END\n");

    expect_same_model(by_hand, assembled);
    // The debug entry of each include names its offsets and transformation.
    const std::string debug = assembled.read("debug.dekcon");
    EXPECT_TEXT(without_include_entries(by_hand.read("debug.dekcon")),
                applied_as_skipped(without_include_entries(debug)));
    // An applied transformation: its rows as read and the map they make, a
    // quarter turn about z and then (100, 0, 0): (x, y, z) -> (100 - y, x, z).
    EXPECT_NE(debug.find("\n*DEFINE_TRANSFORMATION . . . recognized keyword\ntransformation 2 applied to: part.k\n"
                         "row ROTATE      0.0000000e+00  0.0000000e+00  1.0000000e+00  0.0000000e+00  0.0000000e+00 "
                         " 0.0000000e+00  9.0000000e+01\n"
                         "row TRANSL      1.0000000e+02  0.0000000e+00  0.0000000e+00  0.0000000e+00  0.0000000e+00 "
                         " 0.0000000e+00  0.0000000e+00\n"
                         "  x1' =  0.0000000e+00 x + -1.0000000e+00 y +  0.0000000e+00 z +  1.0000000e+02\n"
                         "  x2' =  1.0000000e+00 x +  0.0000000e+00 y +  0.0000000e+00 z +  0.0000000e+00\n"
                         "  x3' =  0.0000000e+00 x +  0.0000000e+00 y +  1.0000000e+00 z +  0.0000000e+00\n\n"),
              std::string::npos)
        << debug;
    EXPECT_NE(debug.find("id offsets: node 1000 element 1000 part 10 material 10 set 10 curve 10 define 10 other 10\n"
                         "transformation: 1\n"),
              std::string::npos);
    EXPECT_NE(debug.find("id offsets: node 9999999 element 2000 part 20 material 20 set 20 curve 20 define 20 "
                         "other 20\ntransformation: 2\n"),
              std::string::npos);
}

// The cards of an *INCLUDE_TRANSFORM of `name` with the offsets of `c`.
std::string include_transform(const std::string& name, const Copy& c, long long tranid) {
    return "*INCLUDE_TRANSFORM\n" + name + "\n" + i10(c.noff) + i10(c.eoff) + i10(c.poff) + i10(c.moff) +
           i10(c.soff) + i10(c.foff) + i10(c.doff) + "\n" + i10(c.roff) + "\n\n" + i10(tranid) + "\n";
}

// A file positioned inside a positioned file: its offsets are its own plus
// the including file's, its own transformation (defined in the including
// file, whose IDDOFF renumbers it) acts first and the including file's
// after it; a plain *INCLUDE in the positioned file passes its offsets and
// transformation on unchanged.
TEST(IncludeTransform, NestedIncludesAddOffsetsAndComposeTransformations) {
    // outer.k: offsets A, moved by 1 (a translation by (10, 20, 30)).
    const Copy a{100000, 2000, 30, 40, 50, 60, 70, 80, {}};
    // inner.k, included by outer.k: offsets B and the quarter turn about z
    // that outer.k defines as 2: (x, y, z) -> (-y, x, z), then the
    // translation.
    const Copy b{1000, 300, 5, 5, 5, 5, 5, 5, {}};
    const Copy inner{0, 0, 0, 0, 0, 0, 0, 0, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};
    const Copy inner_placed{a.noff + b.noff, a.eoff + b.eoff, a.poff + b.poff, a.moff + b.moff, a.soff + b.soff,
                            a.foff + b.foff, a.doff + b.doff, a.roff + b.roff,
                            {{10, 21, 30}, {10, 22, 30}, {9, 22, 30}, {9, 21, 30}}};
    // plain.k, included by outer.k with *INCLUDE: its own ids start at 5.
    const Copy plain{4, 4, 4, 4, 4, 4, 4, 4, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
    const Copy plain_placed{a.noff + 4, a.eoff + 4, a.poff + 4, a.moff + 4, a.soff + 4, a.foff + 4, a.doff + 4,
                            a.roff + 4, {{10, 20, 31}, {11, 20, 31}, {11, 21, 31}, {10, 21, 31}}};
    const std::string quarter_turn =
        "ROTATE           0.0       0.0       1.0       0.0       0.0       0.0      90.0\n";
    const std::string translation = "*DEFINE_TRANSFORMATION\n         1\nTRANSL          10.0      20.0      30.0\n";
    const std::string settings_text = settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0);

    TempDir split;
    split.write("input.dekcon", settings_text);
    split.write("model.k", "*KEYWORD\n" + include_transform("outer.k", a, 1) + translation + "*END\n");
    split.write("outer.k", "*KEYWORD\n*DEFINE_TRANSFORMATION\n         2\n" + quarter_turn +
                               include_transform("inner.k", b, 2) + "*INCLUDE\nplain.k\n*END\n");
    split.write("inner.k", part_file(inner));
    // plain.k ends with a card cut short by the end of the file: the
    // rotation centre it leaves blank is the file's origin, and moves with
    // the file.
    const std::string generation = "*INITIAL_VELOCITY_GENERATION\n" + i10(1 + plain.soff) + "         1       0.0"
                                   "       0.0       1.0       0.0\n";
    split.write("plain.k", part_file(plain).substr(0, part_file(plain).size() - 5) + generation + "*END\n");

    TempDir by_hand;
    by_hand.write("input.dekcon", settings_text);
    // Each file's lines up to its *END, its *KEYWORD line included.
    auto up_to_end = [](const std::string& file) { return "*KEYWORD\n" + strip_end(file); };
    by_hand.write("model.k", "*KEYWORD\n*KEYWORD\n*DEFINE_TRANSFORMATION\n" + i10(2 + a.doff) + "\n" + quarter_turn +
                                 up_to_end(part_file(inner_placed)) + up_to_end(part_file(plain_placed)) +
                                 "*INITIAL_VELOCITY_GENERATION\n" + i10(1 + plain_placed.soff) +
                                 "         1       0.0       0.0       1.0       0.0\n"
                                 "      10.0      20.0      30.0\n" +
                                 translation + "*END\n");

    expect_same_model(by_hand, split);
    const std::string debug = split.read("debug.dekcon");
    EXPECT_TEXT(without_include_entries(by_hand.read("debug.dekcon")),
                applied_as_skipped(without_include_entries(debug)));
    // Each include's entry: the file, then the offsets and transformations
    // it is read with (ids of the definitions, innermost first).
    EXPECT_NE(debug.find("\n*INCLUDE_TRANSFORM . . . recognized keyword\nincluded file: outer.k\n"
                         "id offsets: node 100000 element 2000 part 30 material 40 set 50 curve 60 define 70 other 80\n"
                         "transformation: 1\n"
                         "  x1' =  1.0000000e+00 x +  0.0000000e+00 y +  0.0000000e+00 z +  1.0000000e+01\n"
                         "  x2' =  0.0000000e+00 x +  1.0000000e+00 y +  0.0000000e+00 z +  2.0000000e+01\n"
                         "  x3' =  0.0000000e+00 x +  0.0000000e+00 y +  1.0000000e+00 z +  3.0000000e+01\n\n"),
              std::string::npos)
        << debug;
    EXPECT_NE(debug.find("\n*INCLUDE_TRANSFORM . . . recognized keyword\nincluded file: inner.k\n"
                         "id offsets: node 101000 element 2300 part 35 material 45 set 55 curve 65 define 75 other 85\n"
                         "transformation: 72 1\n"),
              std::string::npos)
        << debug;
    EXPECT_NE(debug.find("\n*INCLUDE . . . recognized keyword\nincluded file: plain.k\n\n"), std::string::npos) << debug;
}

// Two false alarms of assembled models. FCTTEM is a flag of four characters:
// "1.0" (or any number or text other than the six conversions) asks for no
// temperature conversion, and the file is read. A row that changes nothing
// (a rotation by 0 degrees in either form, a translation by nothing, a
// scaling by 1) is applied without a word, whatever points it names: both
// models convert whole, exit status 0, every node where the model written
// by hand puts it.
TEST(IncludeTransform, FlagsAndRowsThatChangeNothingAreNoProblem) {
    const Copy mesh{0, 0, 0, 0, 0, 0, 0, 0, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};
    const Copy a{1000, 1000, 10, 10, 10, 10, 10, 10, {{11, 20, 30}, {12, 20, 30}, {12, 21, 30}, {11, 21, 30}}};
    const Copy b{2000, 2000, 20, 20, 20, 20, 20, 20, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};
    auto include = [](const Copy& c, const std::string& fcttem, int tranid) {
        return "*INCLUDE_TRANSFORM\npart.k\n" + i10(c.noff) + i10(c.eoff) + i10(c.poff) + i10(c.moff) +
               i10(c.soff) + i10(c.foff) + i10(c.doff) + "\n" + i10(c.roff) + "\n" +
               "       1.0       1.0       1.0" + fcttem + "\n" + i10(tranid) + "\n";
    };
    const std::string settings_text = settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0);
    const std::string hand = "*KEYWORD\n*KEYWORD\n" + strip_end(part_file(a)) + "*KEYWORD\n" + strip_end(part_file(b)) +
                             "*END\n";
    const std::string rows_a = "ROTATE           1.0       0.0       0.0       0.0       0.0       0.0       0.0\n"
                               "TRANSL          10.0      20.0      30.0\n"
                               "ROTATE           0.0       0.0       1.0       5.0       5.0       5.0       0.0\n"
                               "SCALE            1.0       1.0       1.0\n";
    const std::string rows_b = "TRANSL           0.0       0.0       0.0\n"
                               "SCALE\n"
                               "ROTATE             7         8       0.0\n";
    const struct {
        const char* fcttem_a;
        const char* fcttem_b;
    } cases[] = {{"       1.0", "       1.0"}, {"         1", "          "}, {"      none", "     FtoCx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("FCTTEM \"") + c.fcttem_a + "\", \"" + c.fcttem_b + "\"");
        TempDir by_hand, assembled;
        by_hand.write("input.dekcon", settings_text);
        by_hand.write("model.k", hand);
        assembled.write("input.dekcon", settings_text);
        assembled.write("part.k", part_file(mesh));
        assembled.write("model.k", "*KEYWORD\n" + include(a, c.fcttem_a, 1) + include(b, c.fcttem_b, 2) +
                                       "*DEFINE_TRANSFORMATION\n         1\n" + rows_a +
                                       "*DEFINE_TRANSFORMATION\n         2\n" + rows_b + "*END\n");
        expect_same_model(by_hand, assembled);
        // Both transformations applied, with their rows.
        const std::string debug = assembled.read("debug.dekcon");
        EXPECT_NE(debug.find("*DEFINE_TRANSFORMATION . . . recognized keyword\ntransformation 1 applied to: part.k\n"
                             "row ROTATE      1.0000000e+00"),
                  std::string::npos)
            << debug;
        EXPECT_NE(debug.find("*DEFINE_TRANSFORMATION . . . recognized keyword\ntransformation 2 applied to: part.k\n"),
                  std::string::npos)
            << debug;
    }
    // One that nothing names stays skipped.
    TempDir unnamed;
    unnamed.write("input.dekcon", settings_text);
    unnamed.write("part.k", part_file(mesh));
    unnamed.write("model.k", "*KEYWORD\n*INCLUDE\npart.k\n*DEFINE_TRANSFORMATION\n         1\n" + rows_a + "*END\n");
    Result res = run_dekcon(unnamed.path());
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.err, "");
    EXPECT_NE(unnamed.read("debug.dekcon").find("\n*DEFINE_TRANSFORMATION . . . skipped\n\n"), std::string::npos);
}

TEST(IncludeTransform, UnitFactorsLeaveTheFileUnread) {
    TempDir dir;
    dir.write("input.dekcon", settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0));
    dir.write("part.k", "*KEYWORD\n*NODE\n       1             1.0             0.0             0.0\n*END\n");
    dir.write("model.k", "*KEYWORD\n*INCLUDE_TRANSFORM\npart.k\n\n\n    1000.0\n\n*END\n");
    Result res = run_dekcon(dir.path());
    EXPECT_EQ(res.status, 3);
    EXPECT_NE(res.err.find("dekcon: model.k:3: warning: *INCLUDE_TRANSFORM of \"part.k\": unit factors (FCTMAS 1000"),
              std::string::npos)
        << res.err;
    EXPECT_EQ(dir.read("model.geom").find("       1  1.0"), std::string::npos);
    // Not read: the entry is a skipped keyword's.
    EXPECT_NE(dir.read("debug.dekcon").find("\n*INCLUDE_TRANSFORM . . . skipped\n"), std::string::npos);
}

// Offsets given by parameters: each card takes the values defined before it
// in the model (a mutable name the latest one, a local name of the
// including file before a global one), so the model assembled with
// parameters is the model assembled with the numbers written out.
TEST(IncludeTransform, ParametersOnTheCardsTakeTheValuesDefinedBeforeThem) {
    const Copy mesh{0, 0, 0, 0, 0, 0, 0, 0, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}};
    const std::string settings_text = settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0);
    auto numbers = [](long long noff, long long eoff, long long off, int tranid) {
        return "*INCLUDE_TRANSFORM\npart.k\n" + i10(noff) + i10(eoff) + i10(off) + i10(off) + i10(off) + i10(off) +
               i10(off) + "\n" + i10(off) + "\n       0.0       0.0       0.0                   0\n" + i10(tranid) +
               "\n";
    };
    TempDir plain;
    plain.write("input.dekcon", settings_text);
    plain.write("part.k", part_file(mesh));
    plain.write("mid.k", "*KEYWORD\n" + numbers(500000, 3000, 30, 0) + "*END\n");
    plain.write("model.k", "*KEYWORD\n" + numbers(1000, 1000, 10, 1) + numbers(9999999, 2000, 20, 2) +
                               "*INCLUDE\nmid.k\n" + transformations + "*END\n");

    TempDir named;
    named.write("input.dekcon", settings_text);
    named.write("part.k", part_file(mesh));
    // mid.k: a local name masks the main deck's; the element offset is an
    // inline expression on a comma card.
    named.write("mid.k", "*KEYWORD\n*PARAMETER_LOCAL\nI off             30\n*INCLUDE_TRANSFORM\npart.k\n"
                         "500000,<3*1000>,&off,&off,&off,&off,&off\n&off\n0.0,0.0,0.0,,0\n0\n*END\n");
    named.write("model.k",
                "*KEYWORD\n"
                "*PARAMETER_MUTABLE\n"
                "I noff          1000I off             10\n"
                "*PARAMETER_EXPRESSION\n"
                "I eoff      noff\n"
                "*INCLUDE_TRANSFORM\npart.k\n"
                "     &noff     &eoff      &off      &off      &off      &off      &off\n"
                "      &off\n       0.0       0.0       0.0                   0\n         1\n"
                "*PARAMETER_MUTABLE\n"
                "I noff       9999999\n"
                "*INCLUDE_TRANSFORM\npart.k\n"
                "&noff,2000,<off*2>,<off*2>,<off*2>,<off*2>,<off*2>\n<off*2>,\n0.0,0.0,0.0,,0\n2,\n"
                "*INCLUDE\nmid.k\n" +
                    transformations + "*END\n");

    expect_same_model(plain, named);
    EXPECT_TEXT(comparable_debug(plain.read("debug.dekcon")), comparable_debug(named.read("debug.dekcon")));
    EXPECT_NE(named.read("debug.dekcon").find("id offsets: node 500000 element 3000 part 30 material 30 set 30 "
                                              "curve 30 define 30 other 30\ntransformation: none\n"),
              std::string::npos);

    // A name not defined before the card reads blank, with a warning naming
    // it and the file of the card, and the run ends with status 3.
    TempDir undefined;
    undefined.write("input.dekcon", settings_text);
    undefined.write("part.k", part_file(mesh));
    undefined.write("model.k", "*KEYWORD\n*INCLUDE_TRANSFORM\npart.k\n     &late\n\n\n\n"
                               "*PARAMETER\nI late          1000\n*END\n");
    Result late = run_dekcon(undefined.path());
    EXPECT_EQ(late.status, 3);
    EXPECT_NE(late.err.find("dekcon: model.k:4: warning: the parameter \"late\" is not defined"), std::string::npos)
        << late.err;
    EXPECT_NE(undefined.read("debug.dekcon").find("id offsets: node 0 element 0"), std::string::npos);
}

// The cards are in the layout of the file they stand in (the main deck's
// LONG=Y, or the layout an *INCLUDE line announces for its file), unless the
// keyword line announces its own.
TEST(IncludeTransform, CardsAreReadInTheLayoutOfTheirFileOrKeyword) {
    auto cards = [](int w) {
        auto f = [w](long long v) {
            char b[32];
            std::snprintf(b, sizeof b, "%*lld", w, v);
            return std::string(b);
        };
        return f(1000) + f(2000) + f(30) + f(40) + f(50) + f(60) + f(70) + "\n" + f(80) + "\n\n" + f(0) + "\n";
    };
    const std::string wanted =
        "id offsets: node 1000 element 2000 part 30 material 40 set 50 curve 60 define 70 other 80\n";
    struct Case {
        const char* what;
        std::string main, mid;
    };
    const Case cases[] = {
        {"long deck", "*KEYWORD LONG=Y\n*INCLUDE_TRANSFORM\npart.k\n" + cards(20), ""},
        {"long deck, standard keyword", "*KEYWORD LONG=Y\n*INCLUDE_TRANSFORM -\npart.k\n" + cards(10), ""},
        {"standard deck, long keyword", "*KEYWORD\n*INCLUDE_TRANSFORM+\npart.k\n" + cards(20), ""},
        {"long included file", "*KEYWORD\n*INCLUDE +\nmid.k\n", "*INCLUDE_TRANSFORM\npart.k\n" + cards(20)},
        {"standard deck", "$ comment\n*keyword\n*INCLUDE_TRANSFORM\npart.k\n" + cards(10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("input.dekcon", settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0));
        dir.write("part.k", "*KEYWORD\n*END\n");
        if (!c.mid.empty()) dir.write("mid.k", "*KEYWORD\n" + c.mid + "*END\n");
        dir.write("model.k", c.main + "*END\n");
        Result res = run_dekcon(dir.path());
        EXPECT_EQ(res.status, 0) << res.err;
        const std::string debug = dir.read("debug.dekcon");
        EXPECT_NE(debug.find(wanted), std::string::npos) << debug;
    }
}

// The real deck's includes: both name the translation by (0, 0, 50) that the
// deck defines before them, with offsets written as zeros.
TEST(IncludeTransform, CardsOfARealDeck) {
    namespace fs = std::filesystem;
    const fs::path deck =
        fs::path(shared_folder()) / "decks" / "yaris_shock_absorber" / "000_yaris_stat_shock_absorber_loading_01.k";
    if (!fs::exists(deck)) GTEST_SKIP() << "no shared decks";
    Fixture f(read_file(deck.string()));
    int includes = 0;
    while (f.scan()) {
        if (!begins(f.r.cbuffer, "*INCLUDE_TRANSFORM")) continue;
        ++includes;
        std::string name;
        readtitle(f.r, name);
        EXPECT_EQ(name.substr(0, 10), "YarisD_V2g");
        IncludeCards cards;
        IncludeAttrs a = read_include_transform(f.r, IncludeAttrs{}, cards);
        EXPECT_TRUE(cards.factors_ok);
        EXPECT_FALSE(trivial_include(cards));
        EXPECT_FALSE(a.any_offset());
        ASSERT_EQ(a.tranids.size(), 1u);
        EXPECT_EQ(a.tranids[0], 1);
        f.r.file_attrs.push_back(a);
    }
    EXPECT_EQ(includes, 2);
    resolve_transforms(f.r);
    EXPECT_FALSE(f.r.incomplete);
    for (const IncludeAttrs& a : f.r.file_attrs) {
        ASSERT_TRUE(a.transformed);
        double x = 1, y = 2, z = 3;
        a.xf.apply(x, y, z);
        EXPECT_EQ(x, 1.0);
        EXPECT_EQ(y, 2.0);
        EXPECT_EQ(z, 53.0);
    }
}

// Ids and offsets past 2147483647, as 10-digit I10 fields and comma cards
// hold them: read, moved by the file's offsets and written whole, on every
// system (where `long` has 32 bits too). A node id, an element id and a part
// id already past the outputs' range move as any other; a node offset of
// ten digits moves them further.
TEST(IncludeTransform, IdsAndOffsetsPastThirtyTwoBits) {
    const std::string fixed = "*KEYWORD I10=Y\n*NODE\n" + i10(3000000001) + r16(1) + r16(0) + r16(0) + "\n" +
                              i10(3000000002) + r16(2) + r16(0) + r16(0) + "\n" + i10(3000000003) + r16(2) +
                              r16(1) + r16(0) + "\n" + i10(3000000004) + r16(1) + r16(1) + r16(0) + "\n" +
                              "*ELEMENT_SHELL\n" + i10(2500000001) + i10(2600000001) + i10(3000000001) +
                              i10(3000000002) + i10(3000000003) + i10(3000000004) + "\n" + "*ELEMENT_SOLID\n" +
                              i10(2500000002) + i10(2600000001) + i10(3000000001) + i10(3000000002) +
                              i10(3000000003) + i10(3000000004) + i10(3000000004) + i10(3000000003) +
                              i10(3000000002) + i10(3000000001) + "\n*END\n";
    const std::string comma = "*KEYWORD\n*NODE\n3000000001,1.0,0.0,0.0\n3000000002,2.0,0.0,0.0\n"
                              "3000000003,2.0,1.0,0.0\n3000000004,1.0,1.0,0.0\n"
                              "*ELEMENT_SHELL\n2500000001,2600000001,3000000001,3000000002,3000000003,3000000004\n"
                              "*ELEMENT_SOLID\n2500000002,2600000001,3000000001,3000000002,3000000003,3000000004,"
                              "3000000004,3000000003,3000000002,3000000001\n*END\n";
    // IDNOFF 5000000000, IDEOFF 100, IDPOFF 7, the other offsets 0, no
    // transformation.
    const std::string include = "\npart.k\n" + i10(5000000000) + i10(100) + i10(7) +
                                i10(0) + i10(0) + i10(0) + i10(0) + "\n" + i10(0) + "\n" +
                                "       0.0       0.0       0.0                   0\n" + i10(0) + "\n*END\n";
    // "%8lli %20.13e %20.13e %20.13e %5i %5i", "%8lli %8lli %10lli %10lli
    // %10lli %10lli" and "%8lli" ten times, blank-separated.
    const std::string nodes = "8000000001  1.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
                              "8000000002  2.0000000000000e+00  0.0000000000000e+00  0.0000000000000e+00     0     0\n"
                              "8000000003  2.0000000000000e+00  1.0000000000000e+00  0.0000000000000e+00     0     0\n"
                              "8000000004  1.0000000000000e+00  1.0000000000000e+00  0.0000000000000e+00     0     0\n";
    const std::string shell = "2500000101 2600000008 8000000001 8000000002 8000000003 8000000004\n";
    const std::string solid = "2500000102 2600000008 8000000001 8000000002 8000000003 8000000004 8000000004 "
                              "8000000003 8000000002 8000000001\n";
    // The I10 file is announced so on the line that includes it.
    for (const auto& [name, keyword, part] :
         {std::tuple{"I10 fields", "*INCLUDE_TRANSFORM %", fixed}, {"comma cards", "*INCLUDE_TRANSFORM", comma}}) {
        SCOPED_TRACE(name);
        TempDir dir;
        dir.write("input.dekcon", settings("model.k", 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0));
        dir.write("model.k", std::string("*KEYWORD\n") + keyword + include);
        dir.write("part.k", part);
        Result res = run_dekcon(dir.path());
        EXPECT_NE(res.status, 2) << res.err;
        EXPECT_EQ(res.err.find("offset"), std::string::npos) << res.err;
        const std::string geom = dir.read("model.geom");
        EXPECT_NE(geom.find("!--- nid                    x                    y                    z    tc    rc\n" +
                            nodes),
                  std::string::npos)
            << geom;
        EXPECT_NE(geom.find("!------------- t1         t2         t3         t4       beta\n" + shell),
                  std::string::npos)
            << geom;
        EXPECT_NE(geom.find("       n8\n" + solid), std::string::npos) << geom;
        EXPECT_NE(dir.read("debug.dekcon")
                      .find("id offsets: node 5000000000 element 100 part 7 material 0 set 0 curve 0 define 0 "
                            "other 0\n"),
                  std::string::npos);
    }
}

} // namespace
} // namespace dekcon::test
