// *DEFINE_TRANSFORMATION: each row alone, rows in sequence (first row acts
// first), the rows that cannot be applied, and the positioned coordinates of
// nodes, coordinate systems and boxes of a file with a transformation.
#include "definitions/transform.hpp"

#include <cstdio>
#include <initializer_list>

#include "conditions/conditions.hpp"
#include "definitions/boxes.hpp"
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// One row: the option in columns 1-10, then up to seven 10-column values.
std::string row(const char* option, std::initializer_list<double> values) {
    // Sixteen bytes hold a ten-column field and its terminator. snprintf cuts at fifteen
    // characters, so a longer option would be shortened instead of overrunning the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-10s", option);
    std::string s = buf;
    for (double v : values) {
        // %10g prints six significant digits, so a test value with more digits would reach the
        // deck rounded. An empty list leaves the option alone on the line, which the MATRIX case
        // uses to append its own columns.
        std::snprintf(buf, sizeof buf, "%10g", v);
        s += buf;
    }
    return s + "\n";
}

// Puts the keyword and the id card in front of the rows. Empty rows give a definition without any
// operation, which the tests expect to be the identity.
std::string definition(long long id, const std::string& rows) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10lld", id);
    return "*DEFINE_TRANSFORMATION\n" + std::string(buf) + "\n" + rows;
}

struct Point {
    double x, y, z;
};

// One definition and a single point before and after it. The rows are deck text, so a case may
// hold several rows, comment lines or a row in another layout.
struct RowCase {
    const char* name;
    std::string rows;
    Point in;
    Point out;
};

// Each case goes through the reader as a full deck, so both the row parsing and the resulting
// matrix are checked.
TEST(Transformation, EachRowAloneAndInOrder) {
    // Shared by the two order cases. Translation first takes (1,2,3) to (11,2,3) and then
    // (-2,11,3); rotation first gives (-2,1,3) and then (8,1,3).
    const std::string z90 = row("ROTATE", {0, 0, 1, 0, 0, 0, 90});
    const std::string tx10 = row("TRANSL", {10, 0, 0});
    // ROTATE takes a direction, a point on the axis and degrees. About (1,0,0) the point (1,2,3)
    // is (0,2,3) relative to the axis, turns to (-2,0,3) and ends at (-1,0,3). With only three
    // values it takes two POINT ids and the angle. MIRROR takes a point on the plane and a second
    // point that gives the normal, so x = 5 sends 1 to 9. For MATRIX, x is 2*(-1) + 7 = 5, y is 1
    // + 8 = 9 and z is 3 + 9 = 12.
    const RowCase cases[] = {
        {"no rows: identity", "", {1, 2, 3}, {1, 2, 3}},
        {"TRANSL", row("TRANSL", {10, -20, 30}), {1, 2, 3}, {11, -18, 33}},
        {"SCALE, a zero factor is 1", row("SCALE", {2, 0, -1}), {1, 2, 3}, {2, 2, -3}},
        {"ROTATE about z through the origin", z90, {1, 2, 3}, {-2, 1, 3}},
        {"ROTATE about z through (1,0,0)", row("ROTATE", {0, 0, 1, 1, 0, 0, 90}), {1, 2, 3}, {-1, 0, 3}},
        {"ROTATE half a turn about x", row("ROTATE", {1, 0, 0, 0, 0, 0, 180}), {1, 2, 3}, {1, -2, -3}},
        {"ROTATE a third of a turn about (1,1,1) cycles the axes", row("ROTATE", {1, 1, 1, 0, 0, 0, 120}),
         {1, 2, 3}, {3, 1, 2}},
        {"ROTATE about the axis from POINT 1 to POINT 2",
         row("POINT", {1, 0, 0, 0}) + row("POINT", {2, 0, 0, 5}) + row("ROTATE", {1, 2, 90}), {1, 2, 3}, {-2, 1, 3}},
        {"ROTATE about a point axis off the origin",
         row("POINT", {7, 1, 1, 0}) + row("POINT", {8, 1, 1, 4}) + row("ROTATE", {7, 8, -90}), {2, 1, 0}, {1, 0, 0}},
        {"MIRROR in the plane x = 5", row("MIRROR", {5, 0, 0, 6, 0, 0}), {1, 2, 3}, {9, 2, 3}},
        {"MIRROR in the plane x = y", row("MIRROR", {0, 0, 0, 1, -1, 0}), {1, 2, 3}, {2, 1, 3}},
        {"MATRIX: the row (x, y, z, 1) times M",
         row("MATRIX", {}) + "         0         1         0         0        -1         0"
                                                        "         0         0\n"
                                                        "         0         0         1         0         7         8"
                                                        "         9         1\n",
         {1, 2, 3}, {5, 9, 12}},
        {"POS6P: three points onto three others",
         row("POINT", {1, 0, 0, 0}) + row("POINT", {2, 1, 0, 0}) + row("POINT", {3, 0, 1, 0}) +
             row("POINT", {4, 10, 0, 0}) + row("POINT", {5, 10, 1, 0}) + row("POINT", {6, 9, 0, 0}) +
             row("POS6P", {1, 2, 3, 4, 5, 6}),
         {1, 2, 3}, {8, 1, 3}},
        {"TRANSL then ROTATE", tx10 + z90, {1, 2, 3}, {-2, 11, 3}},
        {"ROTATE then TRANSL", z90 + tx10, {1, 2, 3}, {8, 1, 3}},
        {"SCALE then TRANSL then MIRROR",
         row("SCALE", {2, 2, 2}) + row("TRANSL", {1, 0, 0}) + row("MIRROR", {0, 0, 0, 0, 0, 1}), {1, 2, 3},
         {3, 4, -6}},
        {"lower-case options, comment lines between rows", "$ move\ntransl           1.0       1.0       1.0\n$\n",
         {0, 0, 0}, {1, 1, 1}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(definition(4, c.rows) + "*END\n");
        ASSERT_TRUE(f.scan());
        long long id = 0;
        Affine m;
        EXPECT_TRUE(read_transformation(f.r, id, m));
        EXPECT_EQ(id, 4);
        double x = c.in.x, y = c.in.y, z = c.in.z;
        // The coordinates are changed in place, so x, y and z hold the moved point from here on.
        m.apply(x, y, z);
        // The tolerance allows for rounding in turns such as the one of 120 degrees; exact results
        // are asked for only in QuarterTurnsAreExact.
        EXPECT_NEAR(x, c.out.x, 1e-12);
        EXPECT_NEAR(y, c.out.y, 1e-12);
        EXPECT_NEAR(z, c.out.z, 1e-12);
        // Reading must stop in front of the next keyword. If it took that line too, the caller's
        // next scan would miss a keyword.
        EXPECT_EQ(f.rest(), "*END\n");
    }
}

TEST(Transformation, QuarterTurnsAreExact) {
    // Turning by -270 degrees is the same as turning by 90, so (1,0,0) must land on (0,1,0).
    Fixture f(definition(1, row("ROTATE", {0, 0, 1, 0, 0, 0, -270})) + "*END\n");
    ASSERT_TRUE(f.scan());
    long long id = 0;
    Affine m;
    ASSERT_TRUE(read_transformation(f.r, id, m));
    double x = 1, y = 0, z = 0;
    m.apply(x, y, z);
    // Compared without a tolerance: a cosine computed from a rounded pi/2 is about 6e-17 and not
    // 0, and would fail here.
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_EQ(z, 0.0);
}

TEST(Transformation, RowsThatCannotBeAppliedAreLeftOut) {
    // The rows fail for different reasons: an option that is not known, nodes that cannot be
    // looked up in this call, points defined too late, or a direction of zero length. The points
    // case shows that POINT rows count only from their place onward.
    const struct {
        const char* name;
        std::string rows;
    } cases[] = {
        {"unknown option", row("WIBBLE", {1, 2, 3})},
        {"node positioning", row("POS6N", {1, 2, 3, 4, 5, 6})},
        {"translation by nodes", row("TRANSL2ND", {1, 2, 5})},
        {"point not defined before the rotation", row("ROTATE", {1, 2, 90}) + row("POINT", {1, 0, 0, 0})},
        {"rotation without a direction", row("ROTATE", {0, 0, 0, 1, 1, 1, 90})},
        {"mirror without a normal", row("MIRROR", {1, 1, 1, 1, 1, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good row after the bad one still acts.
        Fixture f(definition(2, c.rows + row("TRANSL", {0, 0, 7})) + "*END\n");
        ASSERT_TRUE(f.scan());
        long long id = 0;
        Affine m;
        // False reports that a row was left out, but m is still filled with the rows that could be
        // applied.
        EXPECT_FALSE(read_transformation(f.r, id, m));
        double x = 1, y = 2, z = 3;
        m.apply(x, y, z);
        EXPECT_EQ(x, 1.0);
        EXPECT_EQ(y, 2.0);
        // Only the good translation acts, 3 + 7 = 10. The unchanged x and y show that the bad row
        // left no trace in the matrix.
        EXPECT_EQ(z, 10.0);
    }
}

TEST(Transformation, TitleFormAndDefineOffset) {
    // The _TITLE form has a title line before the id card, so "lift" must be skipped before the id
    // is read.
    Fixture f("*DEFINE_TRANSFORMATION_TITLE\nlift\n         3\n" + row("TRANSL", {0, 0, 1}) + "*END\n");
    f.r.file_attrs.resize(1);
    // The define offset of the file is added to the id on the card: 3 + 500 = 503. The attributes
    // have to be set before the definition is read.
    f.r.file_attrs[0].iddoff = 500;
    ASSERT_TRUE(f.scan());
    long long id = 0;
    Affine m;
    ASSERT_TRUE(read_transformation(f.r, id, m));
    EXPECT_EQ(id, 503);
    EXPECT_EQ(m.t[2], 1.0);
}

// The text that node() writes ahead of its rows; tests that compare the whole geometry output put
// it in front of the expected lines.
const std::string node_header =
    "\n"
    "Node Definition:\n"
    "!--- nid                    x                    y                    z    tc    rc\n";

// A deck whose only file is positioned by the given TRANIDs; the definitions
// stand after the nodes, as they may anywhere in the model.
struct Positioned : Fixture {
    // The order matters: the deck must exist first, and the TRANIDs must be set before
    // resolve_transforms looks for them. The test's first scan afterwards still finds the first
    // keyword of the deck.
    Positioned(const std::string& deck, std::initializer_list<long long> tranids) : Fixture(deck) {
        r.file_attrs.resize(1);
        r.file_attrs[0].tranids = tranids;
        // Called without a node lookup, so this fixture suits rows that need no node coordinates;
        // RowsThatPositionByNodes passes find_nodes itself.
        resolve_transforms(r);
    }
};

TEST(Transformation, MovesTheNodesOfTheFileOnBothReadingPaths) {
    const std::string deck = "*NODE\n"
                             "       1             1.0             2.0             3.0       0       0\n"
                             "       2            -0.5             0.0            0.25       1       2\n"
                             "*DEFINE_TRANSFORMATION\n"
                             "         1\n" +
                             row("TRANSL", {10, 0, 0}) + row("ROTATE", {0, 0, 1, 0, 0, 0, 90}) + "*END\n";
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast path" : "field reader");
        // A new fixture for each path, because reading the nodes uses up the working deck.
        Positioned f(deck, {1});
        // Set after the constructor, so it steers the reading of the nodes and not the search for
        // the definitions.
        f.r.fast_columns = fast;
        EXPECT_TRUE(f.r.file_attrs[0].transformed);
        ASSERT_TRUE(f.scan());
        node(f.r);
        // (1,2,3) -> (11,2,3) -> (-2,11,3); (-0.5,0,0.25) -> (9.5,0,0.25) -> (0,9.5,0.25)
        EXPECT_TEXT(node_header +
                        "       1 -2.0000000000000e+00  1.1000000000000e+01  3.0000000000000e+00     0     0\n"
                        "       2  0.0000000000000e+00  9.5000000000000e+00  2.5000000000000e-01     1     2\n",
                    f.geom());
    }
}

TEST(Transformation, CoordinatesAreTransformedInDoublePrecision) {
    // 0.1 + 1e-9 is not the float of 0.1 plus the float of 1e-9.
    Positioned f("*NODE\n       1             0.1             0.0             0.0\n" +
                     definition(1, row("TRANSL", {1e-9, 0, 0})) + "*END\n",
                 {1});
    ASSERT_TRUE(f.scan());
    node(f.r);
    char expected[64];
    // The expected value is summed in double and rounded to float once, at the end. Rounding 0.1
    // and 1e-9 separately before the sum would give other digits.
    std::snprintf(expected, sizeof expected, "%20.13e", static_cast<double>(static_cast<float>(0.1 + 1e-9)));
    EXPECT_NE(f.geom().find(std::string("       1 ") + expected), std::string::npos) << f.geom();
}

TEST(Transformation, NestedFilesComposeOwnThenParent) {
    // The inner file's own transformation (1, a translation) acts first,
    // then the including file's (2, a quarter turn about z).
    IncludeAttrs outer;
    outer.tranids = {2};
    outer.idnoff = 100;
    IncludeAttrs inner;
    inner.tranids = {1};
    inner.idnoff = 1000;
    // The offsets add up, 100 + 1000, and the TRANIDs form one list. The check below covers its
    // length; the order shows in the node output at the end.
    IncludeAttrs both = compose(outer, inner);
    EXPECT_EQ(both.idnoff, 1100);
    ASSERT_EQ(both.tranids.size(), 2u);
    Fixture f("*NODE\n       7             1.0             2.0             3.0\n" +
              definition(1, row("TRANSL", {10, 0, 0})) + definition(2, row("ROTATE", {0, 0, 1, 0, 0, 0, 90})) +
              "*END\n");
    // The composed attributes stand for the deck's only file, so they are set by hand, and before
    // resolve_transforms reads them.
    f.r.file_attrs = {both};
    resolve_transforms(f.r);
    ASSERT_TRUE(f.scan());
    node(f.r);
    // Node 7 becomes 1107. (1,2,3) goes to (11,2,3) and then to (-2,11,3); with the parent's turn
    // first it would end at (8,1,3).
    EXPECT_TEXT(node_header +
                    "    1107 -2.0000000000000e+00  1.1000000000000e+01  3.0000000000000e+00     0     0\n",
                f.geom());
}

TEST(Transformation, UndefinedTranidMarksTheRunIncomplete) {
    // The deck defines transformation 1 only, while the file asks for 9.
    Positioned f("*NODE\n       1             1.0             2.0             3.0\n" +
                     definition(1, row("TRANSL", {1, 1, 1})) + "*END\n",
                 {9});
    EXPECT_TRUE(f.r.incomplete);
    EXPECT_FALSE(f.r.file_attrs[0].transformed);
    // The counterpart: the same definition asked for by its real id resolves, and the run stays
    // complete even though *NODE has no cards.
    Positioned g("*NODE\n" + definition(1, row("TRANSL", {1, 1, 1})) + "*END\n", {1});
    EXPECT_FALSE(g.r.incomplete);
    EXPECT_TRUE(g.r.file_attrs[0].transformed);
}

TEST(Transformation, AnIdentityIsNoTransformation) {
    // A plate positioned where it was meshed: a turn and its inverse.
    Positioned f("*NODE\n" +
                     definition(1, row("ROTATE", {0, 0, 1, 0, 0, 0, 90}) + row("ROTATE", {0, 0, 1, 0, 0, 0, -90})) +
                     definition(2, "") + "*END\n",
                 {1, 2});
    // Both TRANIDs are defined, so nothing is missing. The file counts as not transformed only
    // because the combined result is the identity, unlike an undefined TRANID, which also sets
    // incomplete.
    EXPECT_FALSE(f.r.incomplete);
    EXPECT_FALSE(f.r.file_attrs[0].transformed);
}

TEST(Transformation, NoPassWithoutATranid) {
    // No file names a transformation: the definitions are not even read, and
    // the working deck stays where it was.
    Fixture f("*NODE\n" + definition(1, row("TRANSL", {1, 1, 1})) + "*END\n");
    // The file has attributes but an empty TRANID list, which is the condition for skipping the
    // pass.
    f.r.file_attrs.resize(1);
    // Scanning first puts the reader on *NODE, so a pass that rewound or moved the deck would show
    // in the rest checked below.
    ASSERT_TRUE(f.scan());
    resolve_transforms(f.r);
    EXPECT_TRUE(f.r.transformations.empty());
    // The keyword *DEFINE_TRANSFORMATION is 22 characters long, so this compares just the start of
    // what remains to be read.
    EXPECT_EQ(f.rest().substr(0, 22), "*DEFINE_TRANSFORMATION");
}

TEST(Transformation, CoordinateSystemPointsMove) {
    // The card gives three points: the origin, one on the local x axis and one in the plane. All
    // three are positions, so the translation applies to each of them and not only to the origin.
    Positioned f("*DEFINE_COORDINATE_SYSTEM\n"
                 "         5       0.0       0.0       0.0       1.0       0.0       0.0\n"
                 "       0.0       1.0       0.0\n" +
                     definition(1, row("ROTATE", {0, 0, 1, 0, 0, 0, 90}) + row("TRANSL", {0, 0, 2})) + "*END\n",
                 {1});
    ASSERT_TRUE(f.scan());
    definecoordsystem(f.r);
    // origin (0,0,0) -> (0,0,2); x point (1,0,0) -> (0,1,2); plane point (0,1,0) -> (-1,0,2)
    EXPECT_TEXT("\n Local coordinate system:\n"
                "!     csid         ox         oy         oz         px         py         pz         qx         qy"
                "         qz\n"
                "         5  0.000e+00  0.000e+00  2.000e+00  0.000e+00  1.000e+00  2.000e+00 -1.000e+00  0.000e+00"
                "  2.000e+00\n",
                f.inp());
}

TEST(Transformation, BoxesFollowTranslationAndScalingOnly) {
    // The limits come in pairs, minimum before maximum, for x, y and z: [0,1], [0,2] and [-1,1].
    const std::string box = "*DEFINE_BOX\n"
                            "         3       0.0       1.0       0.0       2.0      -1.0       1.0\n";
    const std::string head = "\n Box definition:\n"
                             "!     bvid       xmin       xmax       ymin       ymax       zmin       zmax\n";
    {
        // The factor -2 turns the x limits around, so they must be put in order again; otherwise
        // the minimum would be written as 5 and the maximum as 3.
        Positioned f(box + definition(1, row("SCALE", {-2, 1, 3}) + row("TRANSL", {5, 0, 1})) + "*END\n", {1});
        ASSERT_TRUE(f.scan());
        definebox(f.r);
        // x [0,1]*-2 = [-2,0] +5 = [3,5]; y [0,2]; z [-1,1]*3 = [-3,3] +1 = [-2,4]
        EXPECT_TEXT(head + "         3  3.000e+00  5.000e+00  0.000e+00  2.000e+00 -2.000e+00  4.000e+00\n", f.inp());
    }
    {
        // A box is given by limits along the axes and cannot express a general turn, so under a
        // rotation it is written with the limits of the deck.
        Positioned f(box + definition(1, row("ROTATE", {0, 0, 1, 0, 0, 0, 90})) + "*END\n", {1});
        ASSERT_TRUE(f.scan());
        definebox(f.r);
        EXPECT_TEXT(head + "         3  0.000e+00  1.000e+00  0.000e+00  2.000e+00 -1.000e+00  1.000e+00\n", f.inp());
    }
}

TEST(Transformation, RowsThatPositionByNodes) {
    // Nodes 1..6 and 8 place the rows; node 7 at (1, 2, 3) is moved.
    const std::string nodes = "*NODE\n"
                              "       1             0.0             0.0             0.0\n"
                              "       2             1.0             0.0             0.0\n"
                              "       3             0.0             1.0             0.0\n"
                              "       4            10.0             0.0             0.0\n"
                              "       5            10.0             1.0             0.0\n"
                              "       6             9.0             0.0             0.0\n"
                              "       7             1.0             2.0             3.0\n"
                              "       8             0.0             3.0             4.0\n";
    // TRANSL2ND moves along (0,3,4), which has length 5, so a distance of 5 adds exactly (0,3,4)
    // to (1,2,3). ROTATE3NA takes its direction from nodes 1 and 3, a point on the axis from node
    // 4, and then the angle.
    const struct {
        const char* name;
        std::string rows;
        const char* moved; // node 7 as written
    } cases[] = {
        {"POS6N: nodes 1, 2, 3 onto 4, 5, 6", row("POS6N", {1, 2, 3, 4, 5, 6}),
         " 8.0000000000000e+00  1.0000000000000e+00  3.0000000000000e+00"},
        {"TRANSL2ND: 5 along node 1 to node 8", row("TRANSL2ND", {1, 8, 5}),
         " 1.0000000000000e+00  5.0000000000000e+00  7.0000000000000e+00"},
        // (1,2,3) - (10,0,0) = (-9,2,3); a quarter turn about y: (3,2,9).
        {"ROTATE3NA: a quarter turn about y through node 4", row("ROTATE3NA", {1, 3, 4, 90}),
         " 1.3000000000000e+01  2.0000000000000e+00  9.0000000000000e+00"},
    };
    for (const auto& c : cases) {
        // The rows name nodes by their ids in the file. With an offset of 100 the moved node is
        // written as 107, but its coordinates must be the same, so the lookup has to agree with
        // the offset.
        for (long long noff : {0LL, 100LL}) {
            SCOPED_TRACE(std::string(c.name) + (noff ? ", node offset 100" : ""));
            Fixture f(nodes + definition(1, c.rows) + "*END\n");
            f.r.file_attrs.resize(1);
            f.r.file_attrs[0].tranids = {1};
            f.r.file_attrs[0].idnoff = noff;
            // find_nodes supplies the node coordinates these rows need; without a lookup such rows
            // are left out.
            resolve_transforms(f.r, find_nodes);
            EXPECT_FALSE(f.r.incomplete);
            ASSERT_TRUE(f.scan());
            node(f.r);
            const std::string id = noff ? "     107" : "       7";
            // Searches for the id and coordinates of node 7 only; the nodes that place the rows
            // are moved as well, but their output is not compared.
            EXPECT_NE(f.geom().find(id + " " + c.moved), std::string::npos) << f.geom();
        }
    }
    // A node that is not in the model: the row is left out.
    Fixture f(nodes + definition(1, row("POS6N", {1, 2, 3, 4, 5, 66})) + "*END\n");
    f.r.file_attrs.resize(1);
    f.r.file_attrs[0].tranids = {1};
    resolve_transforms(f.r, find_nodes);
    // Node 66 does not exist, so the run is marked incomplete. The definition had only this row,
    // so what remains is the identity and the file counts as not transformed.
    EXPECT_TRUE(f.r.incomplete);
    EXPECT_FALSE(f.r.file_attrs[0].transformed);
}

// Ten-column card of the given fields.
std::string card(std::initializer_list<const char*> fields) {
    std::string s;
    char buf[16];
    for (const char* f : fields) {
        // Fields are right-aligned in ten columns. The tests that replace a whole card rely on
        // this fixed width.
        std::snprintf(buf, sizeof buf, "%10s", f);
        s += buf;
    }
    return s + "\n";
}

// The points and directions of conditions: a detonation point, a charge, an
// initial velocity, a rotation centre and axis, the points of a plane.
std::string conditions(const char* const (&v)[16]) {
    // v[0..2] is a point used twice, for the detonation and for the charge. v[3..5] and v[6..8]
    // are velocities, v[9..11] is the rotation centre and v[12..14] the axis. v[15] is the x of
    // the plane's second point; the other plane coordinates are fixed at 0. The array reference
    // makes the compiler insist on exactly sixteen entries.
    return "*KEYWORD\n*INITIAL_DETONATION\n" + card({"1", v[0], v[1], v[2], "0.0"}) + "*INITIAL_VELOCITY\n" +
           card({"5"}) + card({v[3], v[4], v[5]}) + "*INITIAL_VELOCITY_GENERATION\n" +
           card({"2", "2", "10.0", v[6], v[7], v[8]}) + card({v[9], v[10], v[11], v[12], v[13], v[14]}) +
           "*LOAD_BLAST\n" + card({"1.0", v[0], v[1], v[2]}) + card({"1.0"}) + "*BOUNDARY_SYMMETRY_FAILURE\n" +
           card({"3", "1.0", "0.0", "0.0", "0.0", v[15], "0.0", "0.0"});
}

std::string converted(Fixture& f) {
    // Must run before the outputs are collected. Debug and console text are joined to the
    // converted deck, so two decks match only if their messages agree too.
    conditions_section(f.r);
    return f.inp() + f.debug() + f.console();
}

TEST(Transformation, ConditionPointsMoveAndDirectionsTurn) {
    const char* const plain[16] = {"1.0", "2.0", "3.0", "1.0", "0.0", "0.0", "0.0", "2.0",
                                   "0.0", "1.0", "0.0", "0.0", "0.0", "0.0", "1.0", "1.0"};
    // A quarter turn about z, then (100, 0, 0): points (x, y, z) -> (100 - y,
    // x, z), directions (x, y, z) -> (-y, x, z).
    const char* const placed[16] = {"98.0", "1.0", "3.0", "0.0",   "1.0", "0.0", "-2.0", "0.0",
                                    "0.0",  "100.0", "1.0", "0.0", "0.0", "0.0", "1.0",  "1.0"};
    // The turn comes first and the shift second, so the shift of 100 is not turned itself.
    const std::string moves = definition(1, row("ROTATE", {0, 0, 1, 0, 0, 0, 90}) + row("TRANSL", {100, 0, 0}));
    Positioned f(conditions(plain) + moves + "*END\n", {1});
    // The plane's points: (0,0,0) -> (100,0,0) and (1,0,0) -> (100,1,0).
    std::string hand = conditions(placed);
    // v[15] can change only one coordinate, but the turned plane needs others as well, so its
    // whole card is replaced. A card of eight ten-column fields and the newline has 81 characters,
    // and rfind picks the last match, at the end of the deck.
    hand.replace(hand.rfind(card({"3", "1.0", "0.0", "0.0", "0.0", "1.0", "0.0", "0.0"})), 81,
                 card({"3", "1.0", "100.0", "0.0", "0.0", "100.0", "1.0", "0.0"}));
    // No TRANID is set for this fixture, so its hand-placed values are converted as they stand.
    // The definition stays in the deck so that both runs read the same keywords.
    Fixture g(hand + moves + "*END\n");
    EXPECT_TEXT(converted(g), converted(f));
}

TEST(Transformation, ScalingMovesPointsButLeavesDirections) {
    const char* const plain[16] = {"1.0", "2.0", "3.0", "1.0", "0.0", "0.0", "0.0", "2.0",
                                   "0.0", "1.0", "0.0", "0.0", "0.0", "0.0", "1.0", "1.0"};
    // Doubled are the points: v[0..2], the rotation centre v[9..11] and the plane's v[15]. The
    // velocities and the axis keep their values. The plane's first point is the origin and does
    // not move, so here no card has to be replaced.
    const char* const scaled[16] = {"2.0", "4.0", "6.0", "1.0", "0.0", "0.0", "0.0", "2.0",
                                    "0.0", "2.0", "0.0", "0.0", "0.0", "0.0", "1.0", "2.0"};
    const std::string moves = definition(1, row("SCALE", {2, 2, 2}));
    Positioned f(conditions(plain) + moves + "*END\n", {1});
    Fixture g(conditions(scaled) + moves + "*END\n");
    // If scaling also stretched directions, the velocity (1,0,0) would come out as (2,0,0) and the
    // two texts would differ.
    EXPECT_TEXT(converted(g), converted(f));
}

} // namespace
} // namespace dekcon::test
