// Sets defined by a rule: each form is written as the list set with the same
// id, title and attributes that holds the ids the rule stands for; _ADD sets
// over sets before and after them, nested and in a cycle; _GENERAL rules over
// a small mesh; the rule sets of the shared decks.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/columns.hpp"
#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

// A mesh of 18 nodes, six shells (parts 1 and 2), two solids (part 3), its
// parts, a section, a material and a box holding nodes 1, 2, 5 and 6 (and so
// shell 1, all of whose nodes are inside), in the order of a model.
//
//   nodes 1..12 at x = (n-1) % 4, y = (n-1) / 4, z = 0; 13..16 above 1, 2, 5,
//   6 at z = 1; 17 and 18 above 3 and 7.
//   shells: 1 (part 1) 1 2 6 5; 2 (1) 2 3 7 6; 3 (2) 3 4 8 7; 4 (2) 5 6 10 9;
//           5 (1) 6 7 11 10; 6 (2) 7 8 12 11
//   solids: 1 (part 3) 1 2 6 5 13 14 16 15; 2 (3) 2 3 7 6 14 17 18 16
std::string i8(long long v) { return std::string(v < 0 ? 0 : 8 - std::to_string(v).size(), ' ') + std::to_string(v); }
std::string i10(long long v) { return std::string(10 - std::to_string(v).size(), ' ') + std::to_string(v); }
std::string r16(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%16.4f", v);
    return buf;
}

std::string mesh() {
    std::string s = "*PART\nplate\n" + i10(1) + i10(1) + i10(1) + "\n*PART\nframe\n" + i10(2) + i10(1) + i10(1) +
                    "\n*PART\nblock\n" + i10(3) + i10(2) + i10(1) + "\n";
    s += "*SECTION_SHELL\n         1         2\n       1.0       1.0       1.0       1.0\n";
    s += "*SECTION_SOLID\n         2         1\n";
    s += "*MAT_ELASTIC\n         1    7.8e-9     2.1e5       0.3\n";
    s += "*DEFINE_BOX\n         1      -0.5       1.5      -0.5       1.5      -0.5       0.5\n";
    s += "*NODE\n";
    for (int n = 1; n <= 12; ++n) s += i8(n) + r16((n - 1) % 4) + r16((n - 1) / 4) + r16(0) + "\n";
    const double above[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}};
    for (int k = 0; k < 6; ++k) s += i8(13 + k) + r16(above[k][0]) + r16(above[k][1]) + r16(1) + "\n";
    s += "*ELEMENT_SHELL\n";
    const int shells[][6] = {{1, 1, 1, 2, 6, 5},  {2, 1, 2, 3, 7, 6},   {3, 2, 3, 4, 8, 7},
                             {4, 2, 5, 6, 10, 9}, {5, 1, 6, 7, 11, 10}, {6, 2, 7, 8, 12, 11}};
    for (const auto& e : shells) {
        for (int v : e) s += i8(v);
        s += "\n";
    }
    s += "*ELEMENT_SOLID\n";
    s += i8(1) + i8(3) + i8(1) + i8(2) + i8(6) + i8(5) + i8(13) + i8(14) + i8(16) + i8(15) + "\n";
    // The second solid in two cards: EID and PID, then its nodes.
    s += i8(2) + i8(3) + "\n" + i8(2) + i8(3) + i8(7) + i8(6) + i8(14) + i8(17) + i8(18) + i8(16) + "\n";
    return s;
}

// The list sets the rules name: set 10 of each kind before the rule, set 11
// (part sets 20 and 21) after it.
const std::string sets_before = "*SET_NODE_LIST\n        10\n         1         2         3         4\n"
                                "*SET_SHELL_LIST\n        10\n         2         4\n"
                                "*SET_SOLID\n        10\n         1\n"
                                "*SET_PART_LIST\n        20\n         2\n"
                                "*SET_SEGMENT\n        10\n         1         2         6         5\n"
                                "         2         3         7         6\n";
const std::string sets_after = "*SET_NODE_LIST\n        11\n         3         4         5         6\n"
                               "*SET_SHELL_LIST\n        11\n         4         5         6\n"
                               "*SET_SOLID\n        11\n         2         1\n"
                               "*SET_PART_LIST\n        21\n         3         1\n"
                               "*SET_SEGMENT\n        11\n         2         3         7         6\n"
                               "         3         4         8         7\n";

std::string model(const std::string& block) {
    return "*KEYWORD\n*TITLE\nset rules\n" + sets_before + block + sets_after + mesh() + "*END\n";
}

struct Converted {
    Result res;
    std::string card, sets, geom, debug;
};

Converted convert(const std::string& deck, int lcflag = 0) {
    TempDir dir;
    dir.write("deck.k", deck);
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 0, 0, 1, 1, lcflag, 0, 0, 1, 1, 0));
    Converted c;
    c.res = run_dekcon(dir.path());
    c.card = dir.read("deck.card");
    c.sets = dir.read("deck.sets");
    c.geom = dir.read("deck.geom");
    c.debug = dir.read("debug.dekcon");
    return c;
}

// The lines of the set whose header line begins with `head` (" Node set
// definition    :   30"), up to the next set or the end of the file.
std::string set_lines(const std::string& sets, const std::string& head) {
    std::size_t at = sets.find("\n" + head);
    if (at == std::string::npos) return "<no set " + head + ">";
    at = sets.find('\n', at + 1) + 1;
    // Each set begins with an empty line, and the file ends with one.
    std::size_t end = sets.find("\n\n", at - 1);
    if (end == std::string::npos) return "<no end of set " + head + ">";
    return sets.substr(at, end + 1 - at);
}

TEST(SetRules, EachFormIsWrittenAsItsListSet) {
    struct Case {
        const char* name;
        std::string rule;
        std::string twin; // the list set holding what the rule stands for
    };
    const Case cases[] = {
        {"node ranges: the ids that exist, pairs of blanks passed over",
         "*SET_NODE_LIST_GENERATE\n        30       1.5\n         1         3        10        30\n"
         "                                        17        40\n",
         "*SET_NODE_LIST\n        30       1.5\n         1         2         3        10        11        12        13"
         "        14\n        15        16        17        18\n"},
        {"node ranges by increment, one range a card",
         "*SET_NODE_LIST_GENERATE_INCREMENT\n        30\n         2        18         4\n         1         1\n",
         "*SET_NODE_LIST\n        30\n         2         6        10        14        18         1\n"},
        {"shell ranges", "*SET_SHELL_LIST_GENERATE\n        30\n         5         9         1         1\n",
         "*SET_SHELL_LIST\n        30\n         5         6         1\n"},
        {"shell ranges by increment", "*SET_SHELL_LIST_GENERATE_INCREMENT\n        30\n         1         6         2\n",
         "*SET_SHELL_LIST\n        30\n         1         3         5\n"},
        {"solid ranges", "*SET_SOLID_GENERATE\n        30\n         2         5\n", "*SET_SOLID\n        30\n         2\n"},
        {"solid ranges by increment", "*SET_SOLID_GENERATE_INCREMENT\n        30\n         1         2         1\n",
         "*SET_SOLID\n        30\n         1         2\n"},
        {"part ranges: the parts the model defines",
         "*SET_PART_LIST_GENERATE\n        30\n         2         9\n",
         "*SET_PART_LIST\n        30\n         2         3\n"},
        {"part ranges by increment", "*SET_PART_LIST_GENERATE_INCREMENT\n        30\n         1         3         2\n",
         "*SET_PART_LIST\n        30\n         1         3\n"},
        {"node union, with its title: sets before and after, each id once",
         "*SET_NODE_ADD_TITLE\njoined\n        30       2.0       3.0\n        10        11\n",
         "*SET_NODE_LIST_TITLE\njoined\n        30       2.0       3.0\n         1         2         3         4         5"
         "         6\n"},
        {"shell union", "*SET_SHELL_ADD\n        30\n        11\n        10\n",
         "*SET_SHELL_LIST\n        30\n         4         5         6         2\n"},
        {"solid union", "*SET_SOLID_ADD\n        30\n        10        11\n", "*SET_SOLID\n        30\n         1         2\n"},
        {"part union", "*SET_PART_ADD\n        30\n        20        21\n",
         "*SET_PART_LIST\n        30\n         2         3         1\n"},
        {"segment union",
         "*SET_SEGMENT_ADD\n        30\n        10        11\n",
         "*SET_SEGMENT\n        30\n         1         2         6         5\n         2         3         7         6\n"
         "         3         4         8         7\n"},
        {"node intersection, in the first set's order",
         "*SET_NODE_INTERSECT\n        30\n        11        10\n",
         "*SET_NODE_LIST\n        30\n         3         4\n"},
        {"shell intersection", "*SET_SHELL_INTERSECT\n        30\n        10        11\n",
         "*SET_SHELL_LIST\n        30\n         4\n"},
        {"solid intersection", "*SET_SOLID_INTERSECT\n        30\n        10        11\n",
         "*SET_SOLID\n        30\n         1\n"},
        {"segment intersection", "*SET_SEGMENT_INTERSECT\n        30\n        10        11\n",
         "*SET_SEGMENT\n        30\n         2         3         7         6\n"},
        {"node rule", "*SET_NODE_GENERAL\n        30\nPART               1\n", 
         "*SET_NODE_LIST\n        30\n         1         2         6         5         3         7        11        10\n"},
        {"shell rule", "*SET_SHELL_GENERAL\n        30\n       ALL\n     DPART         2\n",
         "*SET_SHELL_LIST\n        30\n         1         2         5\n"},
        {"solid rule", "*SET_SOLID_GENERAL\n        30\nPART               3\nDELEM              1\n",
         "*SET_SOLID\n        30\n         2\n"},
        {"part rule", "*SET_PART_GENERAL\n        30\nALL\nDPART              2\nSET               20\n",
         "*SET_PART_LIST\n        30\n         1         3         2\n"},
        {"_COLLECT rule blocks are one set",
         "*SET_NODE_GENERAL_COLLECT\n        30\nNODE               7         8\n"
         "*SET_NODE_LIST\n        31\n         9\n"
         "*SET_NODE_GENERAL_COLLECT\n        30\nNODE               9         7\n",
         "*SET_NODE_LIST\n        30\n         7         8         9\n*SET_NODE_LIST\n        31\n         9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Converted rule = convert(model(c.rule));
        Converted twin = convert(model(c.twin));
        EXPECT_EQ(rule.res.status, 0) << rule.res.err;
        EXPECT_EQ(twin.res.status, 0) << twin.res.err;
        EXPECT_EQ(rule.res.err, "");
        EXPECT_TEXT(twin.sets, rule.sets);
        EXPECT_TEXT(twin.card, rule.card);
        EXPECT_TEXT(twin.geom, rule.geom);
        EXPECT_TEXT(twin.res.out, rule.res.out);
        // The rule's entry is recognized, with the rule's own fields.
        EXPECT_NE(rule.debug.find(c.rule.substr(0, c.rule.find('\n')) + " . . . recognized keyword\n"),
                  std::string::npos)
            << rule.debug;
    }
}

// Rule cards in comma form read as the same cards in fixed columns.
TEST(SetRules, CommaCardsReadAsFixedColumns) {
    struct Case {
        std::string fixed, comma;
    };
    const Case cases[] = {
        {"*SET_NODE_GENERAL\n        30\nPART               1\nDNODE              2         6\n",
         "*SET_NODE_GENERAL\n30,\nPART,1\ndnode, 2, 6\n"},
        {"*SET_SHELL_LIST_GENERATE\n        30       0.5\n         2         5\n",
         "*SET_SHELL_LIST_GENERATE\n30,0.5\n2,5\n"},
        {"*SET_PART_ADD\n        30\n        21        20\n", "*SET_PART_ADD\n30,\n21,20\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comma);
        Converted fixed = convert(model(c.fixed));
        Converted comma = convert(model(c.comma));
        EXPECT_EQ(comma.res.err, "");
        EXPECT_TEXT(fixed.sets, comma.sets);
        EXPECT_TEXT(fixed.card, comma.card);
        EXPECT_TEXT(fixed.debug, comma.debug);
    }
}

// The debug entry: the list set's, then the rule's fields as unused
// variables.
TEST(SetRules, DebugEntryHoldsTheRuleFields) {
    Converted c = convert(model("*SET_SHELL_GENERAL\n        30       0.5\n       ALL\n     DELEM         2         3\n"
                                "*SET_SOLID_GENERATE\n        31\n         1         2\n"));
    EXPECT_NE(c.debug.find("\n*SET_SHELL_GENERAL . . . recognized keyword\n"
                           "unused variables:\n"
                           "       da1: 5.000e-01\n"
                           "       da2: 0.000e+00\n"
                           "       da3: 0.000e+00\n"
                           "       da4: 0.000e+00\n"
                           "    option:       ALL\n"
                           "    option:     DELEM\n"
                           "        e1:         2\n"
                           "        e2:         3\n"),
              std::string::npos)
        << c.debug;
    EXPECT_NE(c.debug.find("\n*SET_SOLID_GENERATE . . . recognized keyword\n"
                           "unused variables:\n"
                           "      bbeg:         1\n"
                           "      bend:         2\n"),
              std::string::npos)
        << c.debug;
}

// _GENERAL rows in the order written over the mesh above, the ids written
// out by hand: the nodes of part 1's shells in the order they name them
// (1 2 6 5, 2 3 7 6, 6 7 11 10), less those in box 1 (1 2 5 6); node 2 added
// again comes last; node 11 taken out.
TEST(SetRules, GeneralRowsApplyInOrderOverTheMesh) {
    Converted c = convert(model("*SET_NODE_GENERAL\n        40\nPART               1\nDBOX               1\n"
                                "NODE               2        12\nDNODE             11\n"
                                "*SET_SHELL_GENERAL\n        41\nALL\nDPART              2\nBOX                1\n"
                                "ELEM               6\nDSET              10\n"
                                "*SET_NODE_GENERAL\n        42\nBOX                1\nSET_SHELL         11\n"
                                "*SET_NODE_GENERAL\n        43\nSET_PART          21\n"));
    EXPECT_EQ(c.res.status, 0) << c.res.err;
    EXPECT_EQ(set_lines(c.sets, " Node set definition    :   40"),
              "         3         7        10         2        12\n");
    // Every shell, less part 2's (3, 4, 6); box 1 holds shell 1, already
    // there; shell 6 back; shell set 10 (2 4) out.
    EXPECT_EQ(set_lines(c.sets, " Element set definition :   41"), "         1         5         6\n");
    // The nodes in the box in deck order, then those of shells 4, 5, 6.
    EXPECT_EQ(set_lines(c.sets, " Node set definition    :   42"),
              "         1         2         5         6        10         9         7        11\n"
              "         8        12\n");
    // Part set 21 is parts 3 and 1: the solids' nodes, then part 1's shells'.
    EXPECT_EQ(set_lines(c.sets, " Node set definition    :   43"),
              "         1         2         6         5        13        14        16        15\n"
              "         3         7        17        18        11        10\n");
}

// An _ADD set may name sets defined after it, and _ADD sets; a set that
// reaches itself, a set no keyword defines and a box that does not exist are
// each a warning with the file and line of the set that names them, and the
// set is written with what could be resolved (status 3).
TEST(SetRules, AddSetsNestForwardAndStopAtCycles) {
    const std::string nested = "*SET_NODE_ADD\n        50\n        10        51\n"
                               "*SET_NODE_ADD\n        51\n        11        52\n";
    Converted ok = convert(model(nested + "*SET_NODE_LIST\n        52\n        18         1\n"));
    EXPECT_EQ(ok.res.status, 0) << ok.res.err;
    EXPECT_EQ(ok.res.err, "");
    EXPECT_EQ(set_lines(ok.sets, " Node set definition    :   50"),
              "         1         2         3         4         5         6        18\n");
    EXPECT_EQ(set_lines(ok.sets, " Node set definition    :   51"), "         3         4         5         6        18         1\n");

    // Lines: 1 *KEYWORD, 2 *TITLE, 3 its title, 4-19 the sets before, 20 the
    // first rule set.
    const std::string cycle = "*SET_NODE_ADD\n        60\n        61\n"
                              "*SET_NODE_ADD\n        61\n        60        10\n"
                              "*SET_NODE_ADD\n        62\n        99        11\n"
                              "*SET_SHELL_GENERAL\n        63\nBOX                7\nELEM               4\n";
    Converted bad = convert(model(cycle));
    EXPECT_EQ(bad.res.status, 3);
    EXPECT_EQ(bad.res.err,
              "dekcon: deck.k:23: warning: node set 61 names node set 60, which contains the set itself (a cycle); "
              "the set is written without it\n"
              "dekcon: deck.k:26: warning: node set 62 names node set 99, which the model does not define; the set is "
              "written without it\n"
              "dekcon: deck.k:29: warning: shell set 63 names box 7, which the model does not define\n"
              "dekcon: converted, but part of the model was not read\n");
    EXPECT_EQ(set_lines(bad.sets, " Node set definition    :   60"), "         1         2         3         4\n");
    EXPECT_EQ(set_lines(bad.sets, " Node set definition    :   61"), "         1         2         3         4\n");
    EXPECT_EQ(set_lines(bad.sets, " Node set definition    :   62"), "         3         4         5         6\n");
    EXPECT_EQ(set_lines(bad.sets, " Element set definition :   63"), "         4\n");
}

TEST(SetRules, UnknownGeneralOptionIsWarnedAndItsRowLeftOut) {
    Converted c = convert(model("*SET_NODE_GENERAL\n        70\nNODE               4\nVOL                1\n"));
    EXPECT_EQ(c.res.status, 3);
    EXPECT_EQ(c.res.err,
              "dekcon: deck.k:20: warning: the rule option \"VOL\" of node set 70 is not converted; the set is "
              "written without its row\n"
              "dekcon: converted, but part of the model was not read\n");
    EXPECT_EQ(set_lines(c.sets, " Node set definition    :   70"), "         4\n");
}

// Segment rules over the mesh above, each against the list set of the
// segments written out by hand. A shell gives its segment (n1 n2 n3 n4); a
// solid its faces counter-clockwise seen from outside, in the order n1 n2 n6
// n5, n2 n3 n7 n6, n3 n4 n8 n7, n1 n5 n8 n4, n1 n4 n3 n2, n5 n6 n7 n8 of its
// nodes, less the faces another solid of the row's selection shares (solid
// 1's second face is solid 2's fourth: 2 6 16 14). A deletion takes out the
// segments of the same nodes in any order.
TEST(SetRules, SegmentRulesAreWrittenAsTheirListSets) {
    auto segs = [](std::initializer_list<std::array<long long, 4>> quads) {
        std::string s = "*SET_SEGMENT\n        30\n";
        for (const auto& q : quads) s += i10(q[0]) + i10(q[1]) + i10(q[2]) + i10(q[3]) + "\n";
        return s;
    };
    // Solid 1's exterior faces and solid 2's, of part 3.
    const std::initializer_list<std::array<long long, 4>> part3 = {
        {1, 2, 14, 13}, {6, 5, 15, 16}, {1, 13, 15, 5}, {1, 5, 6, 2},  {13, 14, 16, 15},
        {2, 3, 17, 14}, {3, 7, 18, 17}, {7, 6, 16, 18}, {2, 6, 7, 3}, {14, 17, 18, 16}};
    // Box 2 holds nodes 2, 3, 6, 7, 14, 16, 17, 18: shell 2 and solid 2.
    const std::string box2 = "*DEFINE_BOX\n         2       0.5       2.5      -0.5       1.5      -0.5       1.5\n";
    // A tetrahedron (n4 repeated to n8) and a wedge (n5 = n6, n7 = n8) in
    // solid set 12.
    const std::string more = "*ELEMENT_SOLID\n" + i8(3) + i8(3) + i8(13) + i8(15) + i8(14) + i8(1) + i8(1) + i8(1) +
                             i8(1) + i8(1) + "\n" + i8(4) + i8(3) + i8(3) + i8(4) + i8(8) + i8(7) + i8(17) + i8(17) +
                             i8(18) + i8(18) + "\n*SET_SOLID\n        12\n         3         4\n";
    struct Case {
        const char* name;
        std::string rule, twin;
    };
    const Case cases[] = {
        {"the solids of a part: their exterior faces", "*SET_SEGMENT_GENERAL\n        30\nPART               3\n",
         segs(part3)},
        {"the shells of two parts, in the order of the ids",
         "*SET_SEGMENT_GENERAL\n        30\nPART               2         1\n",
         segs({{3, 4, 8, 7}, {5, 6, 10, 9}, {7, 8, 12, 11}, {1, 2, 6, 5}, {2, 3, 7, 6}, {6, 7, 11, 10}})},
        {"every shell and solid, less part 1's segments in any order",
         "*SET_SEGMENT_GENERAL\n        30\n       ALL\n     DPART         1\n",
         segs({{3, 4, 8, 7}, {5, 6, 10, 9}, {7, 8, 12, 11}, {1, 2, 14, 13}, {6, 5, 15, 16}, {1, 13, 15, 5},
               {13, 14, 16, 15}, {2, 3, 17, 14}, {3, 7, 18, 17}, {7, 6, 16, 18}, {14, 17, 18, 16}})},
        {"E4..E7 set attributes, not ids", "*SET_SEGMENT_GENERAL\n        30\nPART               1         0         0         2\n",
         segs({{1, 2, 6, 5}, {2, 3, 7, 6}, {6, 7, 11, 10}})},
        {"single segments, a segment set, a deletion in another order",
         "*SET_SEGMENT_GENERAL\n        30\nSEG                9        10        11        12\nSET               10\n"
         "DSEG               6         2         3         7\n",
         segs({{9, 10, 11, 12}, {1, 2, 6, 5}})},
        {"shells by id, a shell set (its shell 4 again, once), a solid set alone",
         "*SET_SEGMENT_GENERAL\n        30\nSHELL              4         6\nSET_SHELL         10\nSET_SOLID         10\n",
         segs({{5, 6, 10, 9}, {7, 8, 12, 11}, {2, 3, 7, 6}, {1, 2, 14, 13}, {2, 6, 16, 14}, {6, 5, 15, 16},
               {1, 13, 15, 5}, {1, 5, 6, 2}, {13, 14, 16, 15}})},
        {"a box, less its shells' nodes", box2 + "*SET_SEGMENT_GENERAL\n        30\nBOX                2\nDBOX_SHELL         2\n",
         box2 + segs({{2, 3, 17, 14}, {3, 7, 18, 17}, {7, 6, 16, 18}, {2, 14, 16, 6}, {14, 17, 18, 16}})},
        {"a box's shells and part 3, less the box's solids: shell 2 has the nodes of solid 2's fifth face",
         box2 + "*SET_SEGMENT_GENERAL\n        30\nBOX_SHELL          2\nPART               3\nDBOX_SOLID         2\n",
         box2 + segs({{1, 2, 14, 13}, {6, 5, 15, 16}, {1, 13, 15, 5}, {1, 5, 6, 2}, {13, 14, 16, 15}})},
        {"a tetrahedron's four triangles and a wedge's five faces",
         more + "*SET_SEGMENT_GENERAL\n        30\nSET_SOLID         12\n",
         more + segs({{13, 14, 15, 15}, {13, 15, 1, 1}, {15, 14, 1, 1}, {13, 1, 14, 14}, {3, 4, 17, 17},
                      {4, 8, 18, 17}, {8, 7, 18, 18}, {3, 17, 18, 7}, {3, 7, 8, 4}})},
        {"with its title and attributes, and _COLLECT blocks",
         "*SET_SEGMENT_GENERAL_COLLECT_TITLE\nfaces\n        30       1.5\nSHELL              1\n"
         "*SET_SEGMENT_GENERAL_COLLECT\n        30\nSHELL              2\n",
         "*SET_SEGMENT_TITLE\nfaces\n        30       1.5\n         1         2         6         5\n"
         "         2         3         7         6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Converted rule = convert(model(c.rule));
        Converted twin = convert(model(c.twin));
        EXPECT_EQ(rule.res.status, 0) << rule.res.err;
        EXPECT_EQ(twin.res.status, 0) << twin.res.err;
        EXPECT_EQ(rule.res.err, "");
        EXPECT_TEXT(twin.sets, rule.sets);
        EXPECT_TEXT(twin.card, rule.card);
        EXPECT_TEXT(twin.geom, rule.geom);
        EXPECT_TEXT(twin.res.out, rule.res.out);
        const std::string keyword = c.rule.substr(c.rule.find("*SET_SEGMENT_GENERAL"));
        EXPECT_NE(rule.debug.find(keyword.substr(0, keyword.find('\n')) + " . . . recognized keyword\n"),
                  std::string::npos)
            << rule.debug;
    }

    // Options without a meaning given here: a warning, the set written
    // without the row, status 3.
    Converted c = convert(model("*SET_SEGMENT_GENERAL\n        70\nSEG                1         2         3         4\n"
                                "VOL                1\nPSLDF1             3\n"));
    EXPECT_EQ(c.res.status, 3);
    EXPECT_EQ(c.res.err,
              "dekcon: deck.k:20: warning: the rule option \"VOL\" of segment set 70 is not converted; the set is "
              "written without its row\n"
              "dekcon: deck.k:20: warning: the rule option \"PSLDF1\" of segment set 70 is not converted; the set is "
              "written without its row\n"
              "dekcon: converted, but part of the model was not read\n");
    EXPECT_EQ(set_lines(c.sets, " Segment set definition :   70"), "         1         2         3         4\n");
}

// The mesh the rules read goes through the geometry's fast path when its
// lines are whole in the read buffer, and through the card field reader
// otherwise: both give the same sets.
TEST(SetRules, MeshReadOnTheFastPathAsByTheFieldReader) {
    const std::string deck = model("*SET_NODE_GENERAL\n        40\nPART               1\nBOX                1\n"
                                   "*SET_SHELL_GENERAL\n        41\nALL\nDBOX               1\n"
                                   "*SET_SOLID_GENERAL\n        42\nPART               3\n"
                                   "*SET_SEGMENT_GENERAL\n        43\nALL\n"
                                   "*SET_NODE_LIST_GENERATE\n        44\n         3        16\n");
    std::vector<RunFiles> runs;
    for (bool fast : {true, false}) {
        TempDir dir;
        dir.write("deck.k", deck);
        dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0));
        runs.push_back(run_in_process(dir, [fast](dekcon::Run& r) { r.fast_columns = fast; }, {"deck.sets", "deck.card"}));
    }
    EXPECT_EQ(runs[0].status, 0);
    expect_same_run(runs[0], runs[1]);
    ASSERT_EQ(runs[0].files[0].first, "deck.sets");
    EXPECT_EQ(set_lines(runs[0].files[0].second, " Element set definition :   42"), "         1         2\n");
}

// The node ids of a deck's *NODE blocks (eight columns), read here on their
// own.
std::vector<long long> deck_nodes(const std::string& deck) {
    std::vector<long long> ids;
    bool nodes = false;
    std::size_t at = 0;
    while (at < deck.size()) {
        std::size_t end = deck.find('\n', at);
        if (end == std::string::npos) end = deck.size();
        std::string line = deck.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == '*') {
            nodes = line.rfind("*NODE", 0) == 0 && line.size() <= 6;
            continue;
        }
        if (nodes && !line.empty() && line[0] != '$') ids.push_back(std::stol(line.substr(0, 8)));
    }
    return ids;
}

std::string id_lines(const std::vector<long long>& ids) {
    std::string s;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        s += i10(ids[k]);
        if (k % 8 == 7) s += "\n";
    }
    if (ids.size() % 8 != 0) s += "\n";
    return s;
}

// The rule sets of the shared decks, by reading the decks.
TEST(SetRules, SharedDecksWriteTheirRuleSets) {
    const fs::path decks = fs::path(shared_folder()) / "decks";
    if (!fs::exists(decks)) GTEST_SKIP() << "no shared decks";

    {
        SCOPED_TRACE("set_keyword_variants.k");
        Converted c = convert(read_file((decks / "set_keyword_variants.k").string()));
        // No nodes or elements: ranges hold nothing; the rules hold what
        // they name by id.
        for (const char* head : {" Node set definition    :    5", " Node set definition    :    6",
                                 " Node set definition    :    7", " Element set definition :   15",
                                 " Element set definition :   16", " Element set definition :   23",
                                 " Element set definition :   24", " Element set definition :   25",
                                 " Element set definition :   27"})
            EXPECT_EQ(set_lines(c.sets, head), "") << head;
        EXPECT_EQ(set_lines(c.sets, " Element set definition :   17"), "       101       102       103\n");
        EXPECT_EQ(set_lines(c.sets, " Element set definition :   18"),
                  "        11        12        13        14        15        16        17        18\n");
        // The column forms stay skipped.
        EXPECT_NE(c.debug.find("\n*SET_NODE_COLUMN . . . skipped\n"), std::string::npos);
        EXPECT_EQ(c.res.status, 3); // box 7 is not defined
    }
    {
        SCOPED_TRACE("sph_bird_strike_rigid_plate.k");
        const std::string deck = read_file((decks / "sph_bird_strike_rigid_plate.k").string());
        Converted c = convert(deck);
        std::vector<long long> want;
        for (long long id : deck_nodes(deck))
            if (id >= 1000001 && id <= 1004160) want.push_back(id);
        ASSERT_EQ(want.size(), 4160u);
        EXPECT_EQ(set_lines(c.sets, " Node set definition    :  101"), id_lines(want));
        EXPECT_NE(c.card.find("!    101    node   "), std::string::npos);
    }
    {
        SCOPED_TRACE("birdball_eroding_contact.k");
        const std::string deck = read_file((decks / "birdball_eroding_contact.k").string());
        Converted c = convert(deck);
        // The range 1 to 376 in comma form: the deck's nodes in it, in
        // ascending order (its SID card is a bare "1").
        std::vector<long long> want;
        for (long long id : deck_nodes(deck))
            if (id >= 1 && id <= 376) want.push_back(id);
        std::sort(want.begin(), want.end());
        const std::size_t head = c.sets.find("\n Node set definition    :");
        ASSERT_NE(head, std::string::npos) << c.sets;
        const std::string line = c.sets.substr(head + 1, c.sets.find('\n', head + 1) - head - 1);
        EXPECT_EQ(set_lines(c.sets, line), id_lines(want));
    }
    {
        SCOPED_TRACE("arfi_vf105_main_freeformat.k");
        TempDir dir;
        fs::copy_file(decks / "arfi_vf105_main_freeformat.k", dir.file("deck.k"));
        dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0));
        Result res = run_dekcon(dir.path());
        EXPECT_EQ(res.status, 3); // its included files are not there
        // Every node of the model: none, as its node file is missing.
        const std::string sets = dir.read("deck.sets");
        const std::size_t head = sets.find("\n Node set definition    :");
        ASSERT_NE(head, std::string::npos) << sets;
        const std::string line = sets.substr(head + 1, sets.find('\n', head + 1) - head - 1);
        EXPECT_EQ(set_lines(sets, line), "");
        EXPECT_NE(dir.read("debug.dekcon").find("*SET_NODE_GENERAL . . . recognized keyword\n"), std::string::npos);
        EXPECT_NE(dir.read("debug.dekcon").find("    option:       ALL\n"), std::string::npos);
    }
}

} // namespace
} // namespace dekcon::test
