// Keyword variants through whole runs: every variant whose cards differ from
// its base keyword is either read with its own cards or skipped, never read
// as the base keyword. A skipped block leaves no line in any output and the
// keyword after it converts as before; a read variant gives the lines of a
// hand-written case.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// A small deck with one keyword of every family that a variant below
// reaches; the variants are put in front of the keyword line they name.
const char* const base_deck =
    "*KEYWORD\n"
    "*TITLE\n"
    "variant test\n"
    "*CONTROL_TERMINATION\n"
    "    1.0e-3\n"
    "*CONTROL_SPH\n"
    "$#    ncbs     boxid        dt      idim   nmneigh      form     start      maxv\n"
    "         1         0    1.0e20         3       150         0       0.0       0.0\n"
    "*DATABASE_HISTORY_NODE\n"
    "         1         2\n"
    "*PART\n"
    "plate\n"
    "         1         1         1\n"
    "*SECTION_SHELL\n"
    "         1         2\n"
    "       1.0       1.0       1.0       1.0\n"
    "*SECTION_SPH\n"
    "         9       1.2\n"
    "*MAT_RIGID\n"
    "         1    7.8e-9     2.1e5       0.3\n"
    "*MAT_VISCOELASTIC\n"
    "         2    1.2e-9     2.0e3     100.0      10.0       0.5\n"
    "*MAT_MOONEY-RIVLIN_RUBBER\n"
    "         3    1.1e-9      0.49       0.5       0.1\n"
    "*EOS_JWL\n"
    "         1     371.2     3.231      4.15      0.95      0.30    7.0e-2       1.0\n"
    "*DEFINE_CURVE\n"
    "         1\n"
    "                 0.0                 0.0\n"
    "                 1.0                 1.0\n"
    "*DEFINE_BOX\n"
    "         1      -1.0       1.0      -1.0       1.0      -1.0       1.0\n"
    "*BOUNDARY_SPC_NODE\n"
    "         1         0         1         1         1         0         0         0\n"
    "*BOUNDARY_PRESCRIBED_MOTION_SET\n"
    "         1         3         0         1       1.0\n"
    "*INITIAL_VELOCITY_GENERATION\n"
    "         1         2       0.0       1.0       0.0       0.0\n"
    "       0.0       0.0       0.0       0.0       0.0       1.0\n"
    "*INITIAL_DETONATION\n"
    "         1       0.0       0.0       0.0       0.0\n"
    "*LOAD_NODE_POINT\n"
    "         1         3         1       1.0\n"
    "*LOAD_SEGMENT_SET\n"
    "         3         1       1.0\n"
    "*CONTACT_AUTOMATIC_SINGLE_SURFACE\n"
    "         1\n"
    "       0.1\n"
    "       1.0\n"
    "*SET_NODE_LIST\n"
    "         1\n"
    "         1         2         3         4\n"
    "*SET_PART_LIST\n"
    "         2\n"
    "         1\n"
    "*SET_SEGMENT\n"
    "         3\n"
    "         1         2         3         4\n"
    "*SET_SHELL_LIST\n"
    "         4\n"
    "         1\n"
    "*NODE\n"
    "       1             0.0             0.0             0.0\n"
    "       2             1.0             0.0             0.0\n"
    "       3             1.0             1.0             0.0\n"
    "       4             0.0             1.0             0.0\n"
    "       5             0.0             0.0             1.0\n"
    "       6             1.0             0.0             1.0\n"
    "       7             1.0             1.0             1.0\n"
    "       8             0.0             1.0             1.0\n"
    "*ELEMENT_SHELL\n"
    "       1       1       1       2       3       4\n"
    "*ELEMENT_SOLID\n"
    "       2       1       1       2       3       4       5       6       7       8\n"
    "*END\n";

// These are the files read back after each run. The skip test compares four of them byte for byte,
// and treats debug.dekcon and keywords.k apart because a skipped block does leave its trace in
// those two. A name used as a key in either test must stand in this list, or the lookup finds
// nothing to compare.
const char* const output_names[] = {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k",
                                    "accel_def.zeph"};

// Everything a test compares from one run: res gives the exit status and the text of standard
// output and standard error, files maps each name of output_names to the text of that file. It
// holds copies in memory, so it outlives the directory of the run.
struct Outputs {
    Result res;
    std::map<std::string, std::string> files;
};

// A whole run with every switch on.
Outputs convert(const std::string& deck, int contflag) {
    // Each run gets a directory object of its own, so two decks converted one after the other do
    // not share input or output files. It is local to this function, which is why all outputs are
    // read into strings before the return.
    TempDir dir;
    dir.write("deck.k", deck);
    // The arguments are positional and the contflag is the seventh, right after the lone 0. It is
    // the one setting that varies between runs, so two runs with equal contflag differ only
    // through their deck.
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, contflag, 1, 1, 1, 1, 1, 1, 1));
    Outputs o;
    // Both input files must be written before this call, and the outputs can be read only after
    // it. The status is kept rather than checked here, because one test compares it with the base
    // run and the others want 0.
    o.res = run_dekcon(dir.path());
    // The loop fills one map entry for each listed name, so a later at() on a const Outputs
    // succeeds for the six names and throws for a misspelt one, while operator[] on a non-const
    // one would quietly give an empty string.
    for (const char* name : output_names) o.files[name] = dir.read(name);
    return o;
}

// The runs of the base deck, made once for each contflag.
const Outputs& base_outputs(int contflag) {
    // The map lives until the program ends, so the base deck is converted once for each contflag
    // however many cases ask for it. The skip cases use 1 and 2, which makes two base runs for the
    // whole table.
    static std::map<int, Outputs> runs;
    auto it = runs.find(contflag);
    // The conversion runs before anything is stored, so the map gets only finished runs. When the
    // contflag is known already this line does nothing and the stored run is handed out again.
    if (it == runs.end()) it = runs.emplace(contflag, convert(base_deck, contflag)).first;
    // The reference stays valid when a later call adds another contflag, since std::map does not
    // move its elements on insertion. Callers must treat the run as shared between cases, hence
    // the const.
    return it->second;
}

// The base deck with `block` put in front of the line `before`.
std::string with_block(const std::string& before, const std::string& block) {
    // A fresh copy for each call: the block goes into the copy and the shared text stays as it is,
    // so cases cannot influence one another.
    std::string deck = base_deck;
    // The added newline makes the name match up to the end of its line, so a longer keyword that
    // merely begins with it is not taken. With the leading star of the name, "*NODE" finds the
    // node block and not "*DATABASE_HISTORY_NODE".
    std::size_t at = deck.find(before + "\n");
    // A failed EXPECT only records the failure and goes on. The fatal ASSERT form cannot be used
    // in a function that returns a value, so the case of a missing keyword needs its own exit on
    // the next line.
    EXPECT_NE(at, std::string::npos) << before;
    // Without this exit, insert would be called with npos and throw std::out_of_range. The
    // unchanged deck is returned instead, and the failure recorded above names the keyword that
    // was not found.
    if (at == std::string::npos) return deck;
    // The block lands directly in front of the keyword line, so whatever reads too many or too few
    // of its cards disturbs that keyword. The block must end in a newline, or its last card and
    // the keyword would become one line.
    return deck.insert(at, block);
}

// Removes the first occurrence of `part` from `text`; false when there is none.
bool erase_once(std::string& text, const std::string& part) {
    // The text is changed in place, so callers pass a copy of an output and then compare what is
    // left with the base run. Later occurrences stay in the text and show up in that comparison.
    std::size_t at = text.find(part);
    if (at == std::string::npos) return false;
    // Only the matched characters go, and the text before and after them closes up. A caller that
    // wants a whole entry removed must therefore include its newlines in `part`.
    text.erase(at, part.size());
    return true;
}

// The warning of `blocks` composite blocks, the first at line `line` of
// deck.k.
std::string composite_warning(int blocks, std::size_t line) {
    // The line number counts from 1 and belongs to the keyword line of the block, not to its first
    // card. One block gives " composite shell block", two would give " composite shell blocks";
    // the number counts blocks, not elements or layers.
    return "dekcon: deck.k:" + std::to_string(line) + ": warning: " + std::to_string(blocks) +
           " composite shell block" + (blocks == 1 ? "" : "s") +
           " (*ELEMENT_SHELL_..._COMPOSITE) not converted: their elements are missing from the geometry file\n";
}

// One row of the skip table. The defaults let an ordinary row consist of the two strings alone. As
// the fields are filled in order, a row that sets warns must also write the contflag before it, as
// in "1, true".
struct SkipCase {
    const char* before;  // the base deck's keyword line the block goes in front of
    const char* block;   // the variant's keyword line and cards
    // Whether a variant is skipped can depend on this value. The tied mortar contact stands in the
    // skip table with 1, and the read table has the same keyword with 2, where it must give a
    // tied-node line. Two tiebreak contacts are run with 2 and must be skipped there as well.
    int contflag = 1;
    // Set for the five composite shell rows. All other rows demand that standard error is exactly
    // that of the base run, so a new warning for another family needs a change here too.
    bool warns = false;  // composite shells: the standard-error warning
};

// Each row is tested by difference: the base deck with the block inserted must give the outputs of
// the base deck alone, apart from one log entry and the echo in keywords.k. The expected text thus
// comes from a real run, and a change in how the base keywords are written needs no edit in this
// table.
TEST(Variants, SkippedVariantsLeaveNoLineAndTheNextKeywordConverts) {
    // The cards are chosen so that reading them as the base keyword would show. *NODE_REFERENCE,
    // for instance, gives node 1 at 10.0 and a node 9 that the base deck lacks, and
    // *MAT_RIGID_DISCRETE has material 5 where the base deck stops at 3. A block need not stand
    // before a keyword of its own family: the *SET_..._INTERSECT rows all go in front of
    // *SET_NODE_LIST, and *SECTION_SOLID_PERI goes in front of *SECTION_SHELL.
    const SkipCase cases[] = {
        // Parts
        {"*PART", "*PARTICLE_BLAST\n"
                  "         1         0         2         0         3         0         4\n"
                  "     10000     20000         1\n"
                  "         1    1.63-9    7.0e-3       1.4       0.0    6.93e3\n"
                  "       0.0       0.0       0.0       0.0      1.e9         0\n"
                  "      -1.0       1.0      -1.0       1.0      -1.0       1.0\n"
                  "         0         0         0         0         0         0         0\n"},
        {"*PART", "*PART_ANNEAL\n"
                  "         1       0.5\n"},
        {"*PART", "*PART_ANNEAL_SET\n"
                  "         2       0.5\n"},
        {"*PART", "*PART_DUPLICATE\n"
                  "         1         1       100       100       100\n"},
        {"*PART", "*PART_DUPLICATE_NULL_OVERLAY\n"
                  "         1         1       100       100    7.8e-9     2.1e5       0.3\n"},
        {"*PART", "*PART_STACKED_ELEMENTS\n"
                  "stack\n"
                  "         1         2\n"
                  "         2         1         1         0         0       1.0\n"
                  "         3         1         1         0         0       1.0\n"},
        {"*EOS_JWL", "*EOS_JWLB\n"
                     "         5     1.0e3     2.0e3     3.0e3     4.0e3     5.0e3\n"
                     "       4.0       1.0       0.5       0.1       0.0\n"
                     "       0.0       0.0       0.0       0.0       0.0\n"
                     "       0.0       0.0       0.0       0.0       0.0\n"
                     "       0.0       0.0       0.0       0.0       0.0\n"
                     "       0.3       0.2       8.0       1.0\n"},
        // Sets
        {"*SET_NODE_LIST", "*SET_NODE_INTERSECT\n"
                           "         5\n"
                           "         1         2\n"},
        {"*SET_NODE_LIST", "*SET_SHELL_INTERSECT\n"
                           "         5\n"
                           "         4         6\n"},
        {"*SET_NODE_LIST", "*SET_SEGMENT_INTERSECT\n"
                           "         5\n"
                           "         3         7\n"},
        {"*SET_NODE_LIST", "*SET_PART_INTERSECT\n"
                           "         5\n"
                           "         2         6\n"},
        {"*SET_NODE_LIST", "*SET_SOLID_INTERSECT\n"
                           "         5\n"
                           "         2         6\n"},
        {"*SET_NODE_LIST", "*SET_SEGMENT_ADD\n"
                           "         5\n"
                           "         3         7\n"},
        {"*SET_NODE_LIST", "*SET_PART_GENERAL\n"
                           "         5\n"
                           "PART               1         2\n"},
        {"*SET_NODE_LIST", "*SET_PART_GENERAL_COLLECT\n"
                           "         5\n"
                           "ALL\n"},
        {"*SET_NODE_LIST", "*SET_PART_TREE\n"
                           "         1\n"
                           "branch\n"
                           "         1         2\n"},
        {"*SET_NODE_LIST", "*SET_SEGMENT_N8\n"
                           "         5\n"
                           "         1         2         3         4         5         6         7         8\n"},
        // Boundary conditions
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_SPC_SYMMETRY_PLANE\n"
                               "         1         1       0.0       0.0       0.0       1.0       0.0       0.0\n"
                               "     1.0e-3\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_SPC_SYMMETRY_PLANE_SET\n"
                               "         1         2       0.0       0.0       0.0       1.0       0.0       0.0\n"
                               "     1.0e-3\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_SET_BOX\n"
                               "         1         3         0         1       1.0\n"
                               "         1       0.0         0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_SET_LINE\n"
                               "         1         3         0         1       1.0\n"
                               "         1         4\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_EDGE_UVW\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_FACE_UVW\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_FACE_XYZ\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_POINT_UVW\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_SET_EDGE_UVW\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_SET_FACE_UVW\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_SET_FACE_XYZ\n"
                               "         1         1         0         1       1.0\n"},
        {"*BOUNDARY_SPC_NODE", "*BOUNDARY_PRESCRIBED_MOTION_SET_POINT_UVW\n"
                               "         1         1         0         1       1.0\n"},
        // Tied contacts, never sliding ones
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_MORTAR_TIED\n"
                                              "         3         4\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIED_WELD_ID\n"
                                              "         7weld\n"
                                              "         3         4\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "    1500.0       0.1\n"
                                              "       1.0\n"},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_NODES_TO_SURFACE_TIEBREAK\n"
                                              "         3         4\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "         1\n"},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK\n"
                                              "         3         4\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "         1\n",
         2},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIED\n"
                                              "         3         4\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_SINGLE_SURFACE_TIED\n"
                                              "         3\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "       0.1\n"},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_GENERAL_TIEBREAK\n"
                                              "         3\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "         1\n",
         2},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_AUTOMATIC_SINGLE_SURFACE_TIEBREAK\n"
                                              "         3\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "         1\n"},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", "*CONTACT_ERODING_SURFACE_TO_SURFACE_TIED\n"
                                              "         3         4\n"
                                              "       0.1       0.5\n"
                                              "       1.0       1.0\n"
                                              "         1         1         1\n"},
        // Boxes and curves
        {"*DEFINE_BOX", "*DEFINE_BOX_LOCAL\n"
                        "         2      -1.0       1.0      -1.0       1.0      -1.0       1.0\n"
                        "       1.0       0.0       0.0       0.0       1.0       0.0\n"
                        "       5.0       5.0       5.0\n"},
        {"*DEFINE_BOX", "*DEFINE_BOX_ADAPTIVE_LOCAL\n"
                        "         2      -1.0       1.0      -1.0       1.0      -1.0       1.0\n"
                        "         1         2\n"
                        "       1.0       0.0       0.0       0.0       1.0       0.0\n"
                        "       5.0       5.0       5.0\n"},
        {"*DEFINE_BOX", "*DEFINE_BOX_COARSEN_LOCAL\n"
                        "         2      -1.0       1.0      -1.0       1.0      -1.0       1.0         1\n"
                        "       1.0       0.0       0.0       0.0       1.0       0.0\n"
                        "       5.0       5.0       5.0\n"},
        {"*DEFINE_BOX", "*DEFINE_BOX_SPH_LOCAL\n"
                        "         2      -1.0       1.0      -1.0       1.0      -1.0       1.0         0\n"
                        "         1         0\n"
                        "       1.0       0.0       0.0       0.0       1.0       0.0\n"
                        "       5.0       5.0       5.0\n"},
        {"*DEFINE_BOX", "*DEFINE_BOX_NODES_ADAPTIVE\n"
                        "         2         5         1         2         3         0       1.0         4\n"
                        "         1         2\n"},
        {"*DEFINE_CURVE", "*DEFINE_CURVE_DUPLICATE\n"
                          "         2         1       2.0       3.0\n"},
        {"*DEFINE_CURVE", "*DEFINE_CURVE_FLC\n"
                          "         2       1.0       0.2\n"},
        {"*DEFINE_CURVE", "*DEFINE_CURVE_STRESS\n"
                          "         2         1\n"
                          "       1.0       2.0       3.0       4.0       5.0       6.0\n"},
        {"*DEFINE_CURVE", "*DEFINE_CURVE_BOX_ADAPTIVITY\n"
                          "         2         1         2       0.5\n"
                          "       0.0       0.0       0.0\n"
                          "       1.0       1.0       0.0\n"},
        {"*DEFINE_CURVE", "*DEFINE_CURVE_FLD_FROM_TRIAXIAL_LIMIT\n"
                          "         2\n"
                          "                 0.0                 0.5\n"},
        {"*DEFINE_CURVE", "*DEFINE_CURVE_TRIAXIAL_LIMIT_FROM_FLD\n"
                          "         2\n"
                          "                 0.0                 0.5\n"},
        // Shell and solid elements
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_SOURCE_SINK\n"
                           "         1         2         1\n"},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_COMPOSITE\n"
                           "      21       1       5       6       7       8\n"
                           "         1       0.5      45.0                   1       0.5     -45.0\n",
         1, true},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_COMPOSITE_LONG\n"
                           "      21       1       5       6       7       8\n"
                           "         1       0.5      45.0                   1\n"
                           "         1       0.5     -45.0                   2\n",
         1, true},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_BETA_COMPOSITE\n"
                           "      21       1       5       6       7       8\n"
                           "             1.0             1.0             1.0             1.0            30.0\n"
                           "         1       0.5      45.0                   1       0.5     -45.0\n",
         1, true},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_OFFSET_COMPOSITE\n"
                           "      21       1       5       6       7       8\n"
                           "             0.5\n"
                           "         1       0.5      45.0                   1       0.5     -45.0\n",
         1, true},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_THICKNESS_OFFSET_COMPOSITE\n"
                           "      21       1       5       6       7       8\n"
                           "             1.0             1.0             1.0             1.0\n"
                           "             0.5\n"
                           "         1       0.5      45.0                   1       0.5     -45.0\n",
         1, true},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_NURBS_PATCH\n"
                           "         1         1         2         2\n"},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_NURBS_PATCH_TRIMMED\n"
                           "         1         1         2         2\n"},
        {"*ELEMENT_SHELL", "*ELEMENT_SHELL_BEXT_PATCH\n"
                           "         1         1         2\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_NURBS_PATCH\n"
                           "         1         1         2         2         2\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H20\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"
                           "       3       4       5       6       7       8       1       2       3       4\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_T20\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"
                           "       3       4       5       6       7       8       1       2       3       4\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H20_DOF\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"
                           "       3       4       5       6       7       8       1       2       3       4\n"
                           "                       1       2       3       4       5       6       7       8\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H27\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"
                           "       3       4       5       6       7       8       1       2       3       4\n"
                           "       5       6       7       8       1       2       3\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H64\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_P21\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_P40\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_T15\n"
                           "      31       1\n"
                           "       1       2       3       4       5       6       7       8       1       2\n"
                           "       3       4       5       6       7\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H8TOH20_DOF\n"
                           "      31       1       1       2       3       4       5       6       7       8\n"
                           "                       1       2       3       4       5       6       7       8\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H8TOH27_DOF\n"
                           "      31       1       1       2       3       4       5       6       7       8\n"
                           "                       1       2       3       4       5       6       7       8\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H8TOH20_ORTHO\n"
                           "      31       1       1       2       3       4       5       6       7       8\n"
                           "       1.0       0.0       0.0\n"
                           "       0.0       1.0       0.0\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_H8TOH27_ORTHO\n"
                           "      31       1       1       2       3       4       5       6       7       8\n"
                           "       1.0       0.0       0.0\n"
                           "       0.0       1.0       0.0\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_REFERENCE\n"
                           "      31\n"
                           "       1       2       3       4       5       6       7       8\n"},
        {"*ELEMENT_SOLID", "*ELEMENT_SOLID_PERI\n"
                           "      31       1       1       2       3       4       5       6       7       8\n"},
        // Nodes
        {"*NODE", "*NODE_REFERENCE\n"
                  "       1            10.0            10.0            10.0\n"
                  "       9            20.0            20.0            20.0\n"},
        {"*NODE", "*NODE_MERGE_SET\n"
                  "         1\n"},
        {"*NODE", "*NODE_MERGE_TOLERANCE\n"
                  "    1.0e-6\n"},
        {"*NODE", "*NODE_THICKNESS\n"
                  "         1       2.0\n"},
        {"*NODE", "*NODE_THICKNESS_SET_GENERATE\n"
                  "         1       2.0         4         1\n"},
        {"*NODE", "*NODE_TO_TARGET_VECTOR\n"
                  "       1     0.1     0.2     0.3\n"},
        // Materials
        {"*MAT_RIGID", "*MAT_RIGID_DISCRETE\n"
                       "         5    7.8e-9     2.1e5       0.3\n"},
        {"*MAT_RIGID", "*MAT_MOONEY-RIVLIN_RUBBER_PHASE_CHANGE\n"
                       "         5    1.1e-9      0.49       0.5       0.1\n"
                       "         0    1.1e-9      0.49       0.5       0.1\n"
                       "       0.0       0.0       0.0       1.0       0.0       0.0       1.0\n"},
        {"*MAT_RIGID", "*MAT_VISCOELASTIC_FABRIC\n"
                       "         5    1.2e-9     2.0e3       0.3\n"
                       "       1.0       2.0\n"
                       "       3.0\n"},
        {"*MAT_RIGID", "*MAT_VISCOELASTIC_LOOSE_FABRIC\n"
                       "         5    1.2e-9     2.0e3       0.3\n"
                       "       1.0       2.0\n"
                       "       3.0\n"
                       "       4.0\n"
                       "       5.0\n"},
        // Initial conditions, loads, controls, sections
        {"*INITIAL_VELOCITY_GENERATION", "*INITIAL_VELOCITY_GENERATION_START_TIME\n"
                                         "    1.0e-4\n"},
        {"*INITIAL_DETONATION", "*INITIAL_DETONATION_GEOMETRY\n"
                                "         1         2         0\n"
                                "         1       0.0         0         0\n"
                                "         1         2         3         4\n"},
        {"*LOAD_SEGMENT_SET", "*LOAD_SEGMENT_SET_ANGLE\n"
                              "         1         3        -2       1.0         0         0\n"
                              "         1         2         3         4\n"},
        {"*LOAD_SEGMENT_SET", "*LOAD_SEGMENT_FILE\n"
                              "pressures.bin\n"},
        {"*LOAD_SEGMENT_SET", "*LOAD_SEGMENT_FSILNK\n"
                              "         1         3\n"},
        {"*LOAD_SEGMENT_SET", "*LOAD_SEGMENT_CONTACT_MASK\n"
                              "         1         3         1\n"},
        {"*LOAD_SEGMENT_SET", "*LOAD_SEGMENT_ALE_INI\n"
                              "         1         3\n"},
        {"*LOAD_NODE_POINT", "*LOAD_NODE_SET_ONCE\n"
                             "         1         3         1       1.0\n"
                             "         1         2\n"},
        {"*CONTROL_SPH", "*CONTROL_SPH_INCOMPRESSIBLE\n"
                         "         1       0.1       1.0       0.5         0         1         0       0.0\n"},
        {"*SECTION_SHELL", "*SECTION_SOLID_PERI\n"
                           "         5        48\n"
                           "       0.5         1\n"},
    };
    // The checks inside are all non-fatal, so a failing variant does not hide the result of those
    // after it in the table. Each row costs one conversion, plus the base run when its contflag is
    // seen for the first time.
    for (const SkipCase& c : cases) {
        std::string block = c.block;
        // The keyword line without its newline. It names the row in failure messages, locates the
        // block in the deck and is the text searched for in the log, so each block has to begin
        // with its keyword line and not with a comment.
        std::string line = block.substr(0, block.find('\n'));
        // The trace is printed with any failure in this pass of the loop, including one raised
        // inside with_block. Without it a difference in deck.card would not tell which of the many
        // variants caused it.
        SCOPED_TRACE(line + " contflag " + std::to_string(c.contflag));
        // The base run has the same contflag as the run under test. With another one, differences
        // in the contacts of the base deck could be mistaken for an effect of the block.
        const Outputs& plain = base_outputs(c.contflag);
        // The deck is kept in a variable because the line number of the expected warning is
        // counted from it further down.
        const std::string deck = with_block(c.before, block);
        // Not const, because the files are looked up with operator[] below, which std::map offers
        // only for a non-const map.
        Outputs got = convert(deck, c.contflag);

        // The status is compared with that of the base run instead of a fixed number: skipping a
        // block must not change how the run ends, whatever the base deck gives.
        EXPECT_EQ(got.res.status, plain.res.status);
        // The expected text comes first and the actual one second. Equal standard output means
        // that a skipped block is not reported there; its record is the entry in the log.
        EXPECT_TEXT(plain.res.out, got.res.out);
        const std::size_t at_line = 1 + static_cast<std::size_t>(std::count(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(deck.find(line)), '\n'));
        // The warning is expected after whatever the base run writes to standard error. Its count
        // is 1 for each of these rows, since each inserts a single block, even the LONG one whose
        // element has two layer cards.
        EXPECT_TEXT(plain.res.err + (c.warns ? composite_warning(1, at_line) : ""), got.res.err);
        // These four must not change by a single byte, which covers both demands at once: the
        // block adds no line, and the keyword behind it still gives its own lines. A reader that
        // swallowed one card too many would lose something here.
        for (const char* name : {"deck.card", "deck.geom", "deck.sets", "accel_def.zeph"}) {
            SCOPED_TRACE(name);
            // The base run is reached through a const reference, so its map needs at(); the run
            // under test can use operator[].
            EXPECT_TEXT(plain.files.at(name), got.files[name]);
        }
        // One skipped entry, and the entries of the deck as before.
        std::string debug = got.files["debug.dekcon"];
        // The search text starts with the newline that opens each log entry and ends with the one
        // that closes it, so the erased piece is the whole entry and no stray blank line remains.
        // A "recognized keyword" entry does not match and makes the check fail, with the log
        // printed.
        EXPECT_TRUE(erase_once(debug, "\n" + line + " . . . skipped\n")) << debug;
        // A second entry for the same block, for example one left by another pass over the deck,
        // would survive the single erasure above. Searching for the bare keyword line finds it
        // whatever words follow the name.
        EXPECT_EQ(debug.find(line), std::string::npos) << debug;
        // With the one entry gone, the log must be that of the base run, so no value from the
        // cards of the skipped block may appear among the entries of its neighbours.
        EXPECT_TEXT(plain.files.at("debug.dekcon"), debug);
        // keywords.k holds the block (its keyword line only, where the data
        // lines of its family are dropped, nothing of a *SET_SOLID block) and
        // the deck as before.
        std::string keywords = got.files["keywords.k"];
        // The order of the three conditions matters, because erase_once changes the text. For a
        // *SET_SOLID line nothing is erased. Otherwise the whole block is tried first, and the
        // keyword line alone only if that fails; tried the other way round, the cards of a block
        // kept in full would be left behind. The rfind with position 0 can match only at the
        // start, which makes it a prefix test.
        EXPECT_TRUE(line.rfind("*SET_SOLID", 0) == 0 || erase_once(keywords, block) ||
                    erase_once(keywords, line + "\n"));
        // This settles what the condition above leaves open. If only some of the cards were kept,
        // the whole block was not found, the keyword line alone was erased, and the remaining
        // cards now differ from the base run. For a *SET_SOLID block any echo at all shows up
        // here.
        EXPECT_TEXT(plain.files.at("keywords.k"), keywords);
    }
}

// " Part definition:" line as the part pass writes it, for identifiers that
// stand right-aligned in their fields and blank EOS, HGID and TMID fields.
std::string part_line(int pid, int secid, int mid, const char* title) {
    // With numbers that fit their columns the line has 187 characters, newline included: 18 of
    // label, 84 of number columns, 3 blanks, 81 of title and the newline. snprintf would cut a
    // longer one instead of writing past the buffer.
    char buf[256];
    // mid is printed in two columns, the third and the fifth. The blank fields appear as the
    // string "0" set right in 11 columns, and the title is padded on the right to 81 characters,
    // so trailing blanks are part of the expected text.
    std::snprintf(buf, sizeof buf, " Part definition: %7i%11i%11i%11s%11i%11s%11s%11i   %-81s\n", pid, secid, mid, "0",
                  mid, "0", "0", 0, title);
    return buf;
}

// The log entry of one part. A keyword with option cards has the extra line about ignored options
// between the heading and the list of unused variables; plain *PART does not. Two entries added
// together demand that they follow each other directly, with no entry for a misread card between
// them.
std::string part_entry(const char* keyword, bool options) {
    // Starting from a std::string makes each + after it a string concatenation. With bare literals
    // the compiler would be asked to add two pointers, which is an error.
    return std::string("\n") + keyword + " . . . recognized keyword\n" +
           (options ? "additional options ignored on cards 3 and up\n" : "") +
           "unused variables:\n"
           "    adpopt:         0\n";
}

// The line expected for a part whose section is 9, the *SECTION_SPH of the base deck. Parts with
// section 1 must not get one, which lets a test see from the geometry of these lines which section
// was read for which part.
std::string smoothing_line(int pid) {
    char buf[128];
    // For pid 6 the numbers come out as "    6  1.5  150". The 150 is the nmneigh value on the
    // *CONTROL_SPH card of the base deck, and 1.5 is stated outright here, so a change of that
    // card calls for a change of this helper.
    std::snprintf(buf, sizeof buf, " Smoothing length                     : %5i%5.1f%5i   !--- pid; factor; neighbors\n",
                  pid, 1.5, 150);
    return buf;
}

// One row of the read table. Unlike a skip row it carries its own expected text, because a variant
// that is read adds lines which the base run cannot supply.
struct ReadCase {
    const char* name;
    // As in the skip table this names a keyword line of the base deck. That keyword usually
    // appears at the end of the expected text too, as proof that the variant left it intact.
    const char* before;
    // A std::string and not a literal, since many blocks are put together from shared cards such
    // as contact_cards or inertia_ircs0.
    std::string block;
    // It has no default, so each row states it. All rows use 1 but the tied mortar contact, which
    // is converted with 2 and skipped with 1.
    int contflag;
    // Each text only has to occur somewhere in its file, and the pairs are checked one by one, so
    // their order means nothing and a file may be named twice. Within one text the lines must be
    // adjacent and in order; leaving out an unexpected line in between therefore needs a single
    // joined text, not two pairs.
    std::vector<std::pair<const char*, std::string>> expected; // output file, text it holds
};

// The entry of a converted contact whose cards are those of contact_cards.
std::string contact_entry(const std::string& keyword, const std::string& notes) {
    // The values follow from the cards: msid 4 and the two types 2 from card 1, fs 0.1 and fd 0.5
    // from card 2, sfs 1.0 and sfm 2.0 from card 3, depth 2 and frcfrq 1 from card A. A decoy card
    // read as card A would give depth 0 and frcfrq 0, so this entry also tells whether the right
    // number of option cards was passed over. `notes` holds the whole lines, each with its
    // newline, that the option adds.
    return "\n" + keyword + " . . . recognized keyword\n" + notes +
           "ignored optional cards b and c\n"
           "unused variables:\n"
           "      msid:         4\n"
           "     sstyp:         2\n"
           "     mstyp:         2\n"
           "    sboxid:         0\n"
           "    mboxid:         0\n"
           "       spr:         0\n"
           "       mpr:         0\n"
           "        fs: 1.000e-01\n"
           "        fd: 5.000e-01\n"
           "        dc: 0.000e+00\n"
           "        vc: 0.000e+00\n"
           "       vdc: 0.000e+00\n"
           "    penchk:         0\n"
           "        bt: 0.000e+00\n"
           "        dt: 0.000e+00\n"
           "       sfs: 1.000e+00\n"
           "       sfm: 2.000e+00\n"
           "       sst: 0.000e+00\n"
           "       mst: 0.000e+00\n"
           "      sfmt: 0.000e+00\n"
           "       fsf: 0.000e+00\n"
           "       vsf: 0.000e+00\n"
           "    lcidab:         0\n"
           "    maxpar: 0.000e+00\n"
           "     sbopt: 0.000e+00\n"
           "     depth:         2\n"
           "    frcfrq:         1\n";
}
// Cards 1 to 3 of the contacts below.
const std::string contact_cards = "         3         4         2         2\n"
                                  "       0.1       0.5\n"
                                  "       1.0       2.0\n";
// Option cards that would give card A another bsort, were they read as it.
const std::string decoy_card = "         0       0.5         0       0.0       0.0         0        99         0\n";
// Card A: soft 1, sofscl 0.2, depth 2, bsort 25, frcfrq 1.
const std::string card_a = "         1       0.2         0       0.0       0.0         2        25         1\n";
// The lines of the global contact options that card A decides.
const std::string card_a_lines = " Iterations between NN search         :         25\n";
// Both values come from card A: its first field 1 gives the formulation and its second, 0.2, the
// scale factor. The text stops right after 0.2 without a newline, so the rest of that line is left
// open.
const std::string penalty_lines = " Element penalty formulation          :          1   !--- 0=Standard penalty, 1=Soft material penalty\n"
                                  " Element penalty scale factor         :        0.2";

// The two geometry lines of a shell with part 1 and nodes 5 to 8, as the blocks below define them.
// The same thickness stands at all four nodes, followed by the angle, which is 0 for a shell
// without a beta card value. An offset has no place in these lines; it is seen in the log only.
std::string shell_lines(int eid, float t, float beta) {
    char buf[256];
    // shell_lines(21, 1.0f, 30.0f) gives element 21 with its nodes, then six blanks, four times
    // 1.000e+00 and 3.000e+01. If an offset card were taken for the next element, the line of
    // shell 22 could not follow directly.
    std::snprintf(buf, sizeof buf, "%8i %8i %10i %10i %10i %10i\n%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", eid, 1, 5,
                  6, 7, 8, " ", t, t, t, t, beta);
    return buf;
}

// The counterpart of the skip test: these variants have additional cards or fields, and the
// converter must step over or use exactly those. Nearly every block therefore holds more than one
// record or is followed by a card that matters, so that a wrong card count moves all later reading
// and the joined expected lines are not found.
TEST(Variants, ReadVariantsGiveTheLinesOfTheirOwnCards) {
    // Three cards, because the fifth field of the first one is 0. In that card 274.0 and
    // 8.64000E-4 touch without a blank, so the fields can only be told apart by their width of ten
    // columns; splitting at blanks would give one broken number.
    const std::string inertia_ircs0 = "    -672.0       0.0     274.08.64000E-4         0         0\n"
                                      "    2.0736       0.0       0.0    2.0736       0.0    2.0736\n"
                                      "    2000.0       0.0       0.0       0.0       0.0       0.0\n";
    // Here the fifth field of the first card is 1, which brings a fourth card. A reader that
    // stopped after three would take that card as the title of the next part, and one that
    // expected four every time would swallow the title after an inertia_ircs0 group.
    const std::string inertia_ircs1 = "       1.0       2.0       3.0       4.0         1         0\n"
                                      "       1.0       0.0       0.0       1.0       0.0       1.0\n"
                                      "       0.0       0.0       0.0       0.0       0.0       0.0\n"
                                      "       1.0       0.0       0.0       0.0       1.0       0.0         0\n";
    // The part rows alternate sections 1 and 9, so one block is checked in two places. With parts
    // 5, 6 and 7 on sections 9, 1 and 9, the smoothing lines of 5 and 7 must touch. In the contact
    // rows decoy cards stand where the option cards belong, followed by card A: skipping one too
    // few makes 99 the search interval instead of 25. The upgrade solids have a single card each
    // and are read as 8-node solids, while the _DOF and _ORTHO forms of H8TOH20, which have more
    // cards, belong to the skip table.
    const ReadCase cases[] = {
        {"inertia parts, IRCS 0: every part converts, the SPH pass reads them alike",
         "*PART",
         "*PART_INERTIA\n"
         "$#                                                                         title\n"
         "inertia a\n"
         "         5         1         1\n" +
             inertia_ircs0 +
             "inertia b\n"
             "         6         9         1\n" +
             inertia_ircs0,
         1,
         {{"deck.card", part_line(5, 1, 1, "inertia a") + part_line(6, 9, 1, "inertia b") +
                            part_line(1, 1, 1, "plate")},
          {"deck.card", smoothing_line(6) + " Global smoothing length limits"},
          {"debug.dekcon", part_entry("*PART_INERTIA", true) + part_entry("*PART_INERTIA", true) +
                               part_entry("*PART", false)}}},
        {"inertia parts, IRCS 1 then 0: the fourth inertia card of the first only",
         "*PART",
         "*PART_INERTIA\n"
         "inertia a\n"
         "         5         9         1\n" +
             inertia_ircs1 +
             "inertia b\n"
             "         6         1         1\n" +
             inertia_ircs0 +
             "inertia c\n"
             "         7         9         1\n" +
             inertia_ircs1,
         1,
         {{"deck.card", part_line(5, 9, 1, "inertia a") + part_line(6, 1, 1, "inertia b") +
                            part_line(7, 9, 1, "inertia c") + part_line(1, 1, 1, "plate")},
          {"deck.card", smoothing_line(5) + smoothing_line(7) + " Global smoothing length limits"},
          {"debug.dekcon", part_entry("*PART_INERTIA", true) + part_entry("*PART_INERTIA", true) +
                               part_entry("*PART_INERTIA", true) + part_entry("*PART", false)}}},
        {"options in any order: contact card, then inertia cards, then print card",
         "*PART",
         "*PART_PRINT_CONTACT_INERTIA\n"
         "combined a\n"
         "         5         1         1\n" +
             inertia_ircs1 +
             "       0.1       0.1\n"
             "         1\n"
             "combined b\n"
             "         6         9         1\n" +
             inertia_ircs0 +
             "       0.1       0.1\n"
             "         1\n",
         1,
         {{"deck.card", part_line(5, 1, 1, "combined a") + part_line(6, 9, 1, "combined b") +
                            part_line(1, 1, 1, "plate")},
          {"deck.card", smoothing_line(6) + " Global smoothing length limits"},
          {"debug.dekcon", part_entry("*PART_PRINT_CONTACT_INERTIA", true) +
                               part_entry("*PART_PRINT_CONTACT_INERTIA", true) + part_entry("*PART", false)}}},
        {"one card each: reposition, attachment nodes, field; averaged adds none",
         "*PART",
         "*PART_REPOSITION_ATTACHMENT_NODES_FIELD_AVERAGED\n"
         "option a\n"
         "         5         1         1\n"
         "         1         0         0\n"
         "         2\n"
         "         3\n"
         "option b\n"
         "         6         9         1\n"
         "         1         0         0\n"
         "         2\n"
         "         3\n",
         1,
         {{"deck.card", part_line(5, 1, 1, "option a") + part_line(6, 9, 1, "option b") +
                            part_line(1, 1, 1, "plate")},
          {"deck.card", smoothing_line(6) + " Global smoothing length limits"}}},
        {"birth and death cards after each constraint",
         "*BOUNDARY_SPC_NODE",
         "*BOUNDARY_SPC_SET_BIRTH_DEATH\n"
         "         4         0         1         0         1         0         1         0\n"
         "       0.5       1.0\n"
         "         5         0         0         1         0         0         0         1\n"
         "       2.0       3.0\n",
         1,
         {{"deck.card", "\n Nodal SPC set:\n"
                        "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
                        "         4          0          1          0          1          0          1          0\n"
                        "\n Nodal SPC set:\n"
                        "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
                        "         5          0          0          1          0          0          0          1\n"
                        "\n Nodal SPC node:\n"},
          {"debug.dekcon", "\n*BOUNDARY_SPC_SET_BIRTH_DEATH . . . recognized keyword\n"
                           "unused variables:\n"
                           "     birth: 5.000e-01\n"
                           "     death: 1.000e+00\n"
                           "\n*BOUNDARY_SPC_SET_BIRTH_DEATH . . . recognized keyword\n"
                           "unused variables:\n"
                           "     birth: 2.000e+00\n"
                           "     death: 3.000e+00\n"
                           "\n*BOUNDARY_SPC_NODE . . . recognized keyword\n"}}},
        {"MPP cards after the ID card, the second one begun by &",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE_ID_MPP\n"
         "        12contact heading\n"
         "         1         0         0         0         0       1.0\n"
         "&                  1       1.0\n" +
             contact_cards + card_a,
         1,
         {{"deck.card", card_a_lines},
          {"deck.card", penalty_lines},
          {"debug.dekcon", contact_entry("*CONTACT_AUTOMATIC_SINGLE_SURFACE_ID_MPP",
                                         "ignored title line\nignored mpp cards\n")}}},
        {"one MPP card",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE_MPP\n"
         "$ mpp card\n"
         "         1         0         0         0         0       1.0\n" +
             contact_cards + card_a,
         1,
         {{"deck.card", card_a_lines},
          {"debug.dekcon", contact_entry("*CONTACT_AUTOMATIC_SINGLE_SURFACE_MPP", "ignored mpp cards\n")}}},
        {"orthotropic friction: four cards after card 3",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ORTHO_FRICTION\n" + contact_cards + decoy_card + decoy_card +
             decoy_card + decoy_card + card_a,
         1,
         {{"deck.card", card_a_lines},
          {"debug.dekcon", contact_entry("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ORTHO_FRICTION",
                                         "ignored option cards after card 3\n")}}},
        {"thermal friction: two cards after card 3",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_SURFACE_TO_SURFACE_THERMAL_FRICTION\n" + contact_cards + decoy_card + decoy_card + card_a,
         1,
         {{"deck.card", card_a_lines},
          {"debug.dekcon", contact_entry("*CONTACT_SURFACE_TO_SURFACE_THERMAL_FRICTION",
                                         "ignored option cards after card 3\n")}}},
        {"composite: one card after card 3",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_COMPOSITE\n" + contact_cards + decoy_card + card_a,
         1,
         {{"deck.card", card_a_lines},
          {"debug.dekcon", contact_entry("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_COMPOSITE",
                                         "ignored option cards after card 3\n")}}},
        {"lubrication: one card after card 3",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_LUBRICATION\n" + contact_cards + decoy_card + card_a,
         1,
         {{"deck.card", card_a_lines},
          {"debug.dekcon", contact_entry("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_LUBRICATION",
                                         "ignored option cards after card 3\n")}}},
        {"a tied automatic contact with contflag 2 is a tied-node line",
         "*CONTACT_AUTOMATIC_SINGLE_SURFACE",
         "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_MORTAR_TIED\n"
         "         3         4\n"
         "       0.1       0.5\n"
         "       1.0       1.0\n",
         2,
         {{"deck.card", " Tied node definition:\n"
                        "!    slvid    stype  mstrsid   effstr     pcut       sn      ss       n       m  radius\n"
                        "         3        1        4      0.1      0.0      0.0     0.0     0.0     0.0     0.5   !---" +
                            std::string(80, ' ') + "\n"}}},
        {"local node history: one node a line",
         "*DATABASE_HISTORY_NODE",
         "*DATABASE_HISTORY_NODE_LOCAL\n"
         "         5         2         1\n"
         "         6         2         1\n",
         1,
         {{"deck.card", " Node history: \n"
                        "!---- NID1       NID2       NID3       NID4       NID5       NID6       NID7       NID8\n"
                        "         5          6 \n"
                        "\n"
                        " Node history: \n"},
          {"debug.dekcon", "\n*DATABASE_HISTORY_NODE_LOCAL . . . recognized keyword\n"
                           "unused variables:\n"
                           "       cid:         2 . . . Not all values printed\n"
                           "       ref:         1 . . . Not all values printed\n"
                           "       hfo:         0 . . . Not all values printed\n"}}},
        {"local node set history: one set a line",
         "*DATABASE_HISTORY_NODE",
         "*DATABASE_HISTORY_NODE_SET_LOCAL\n"
         "         1         2         1         1\n",
         1,
         {{"deck.card", " Node history set               :          1\n\n Node history: \n"}}},
        {"thickness shells with offsets: one offset card after each thickness card",
         "*ELEMENT_SHELL",
         "*ELEMENT_SHELL_THICKNESS_OFFSET\n"
         "      21       1       5       6       7       8\n"
         "             1.0             1.0             1.0             1.0\n"
         "             0.5\n"
         "      22       1       5       6       7       8\n"
         "$ thickness card\n"
         "             2.0             2.0             2.0             2.0\n"
         "            0.25\n",
         1,
         {{"deck.geom", shell_lines(21, 1.0f, 0.0f) + shell_lines(22, 2.0f, 0.0f) +
                            "       1        1          1          2          3          4\n"},
          {"debug.dekcon", "\n*ELEMENT_SHELL_THICKNESS_OFFSET . . . recognized keyword\n"
                           "unused variables:\n"
                           "        n5:         0 . . . Not all values printed\n"
                           "        n6:         0 . . . Not all values printed\n"
                           "        n7:         0 . . . Not all values printed\n"
                           "        n8:         0 . . . Not all values printed\n"
                           "    offset: 2.500e-01 . . . Not all values printed\n"
                           "\n*ELEMENT_SHELL . . . recognized keyword\n"}}},
        {"beta shells with offsets",
         "*ELEMENT_SHELL",
         "*ELEMENT_SHELL_BETA_OFFSET\n"
         "      21       1       5       6       7       8\n"
         "             1.0             1.0             1.0             1.0            30.0\n"
         "             0.5\n"
         "      22       1       5       6       7       8\n"
         "             2.0             2.0             2.0             2.0            45.0\n"
         "            0.25\n",
         1,
         {{"deck.geom", shell_lines(21, 1.0f, 30.0f) + shell_lines(22, 2.0f, 45.0f) +
                            "       1        1          1          2          3          4\n"}}},
        {"one-card upgrade solids stay 8-node solids",
         "*ELEMENT_SOLID",
         "*ELEMENT_SOLID_H8TOH20\n"
         "      31       1       1       2       3       4       5       6       7       8\n"
         "*ELEMENT_SOLID_T4TOT10\n"
         "      32       1       1       2       3       4       4       4       4       4\n",
         1,
         {{"deck.geom", "      31        1        1        2        3        4        5        6        7        8\n"
                        "      32        1        1        2        3        4        4        4        4        4\n"
                        "       2        1        1        2        3        4        5        6        7        8\n"}}},
    };
    // The base run is not needed here, as each row brings its own text. A row that fails leaves
    // the later ones running.
    for (const ReadCase& c : cases) {
        // The name says which card rule the row is about, which the keyword alone would not show
        // when several rows use the same family.
        SCOPED_TRACE(c.name);
        // Insertion and conversion in one step. The deck is not kept, since no line number has to
        // be worked out from it.
        Outputs got = convert(with_block(c.before, c.block), c.contflag);
        // A fixed 0, and an empty standard error below, where the skip test compares with the base
        // run. A variant that is read must go through without any complaint, so one that is read
        // correctly but also warned about still fails.
        EXPECT_EQ(got.res.status, 0);
        EXPECT_EQ(got.res.err, "");
        // The binding is by reference, so the long expected texts are not copied. `file` is a
        // plain character pointer that turns into a std::string when used as the key of the map.
        for (const auto& [file, text] : c.expected) {
            SCOPED_TRACE(file);
            // A search and not a comparison, because the rest of the file comes from the base deck
            // and is covered by the other tests of this file's skip table. On failure both texts
            // are printed whole, as npos by itself would say nothing about what differs.
            EXPECT_NE(got.files[file].find(text), std::string::npos)
                << "expected to find:\n" << text << "\nin:\n" << got.files[file];
        }
    }
}

// A _COLLECT set split over three blocks, with other sets between them, is
// the one set that a single block at the first one's place would be: every
// output byte-equal but the log, which has an entry per block.
TEST(Variants, CollectSetIsOneSetOfAllItsBlocks) {
    // Set 7 comes in three blocks with nodes 1 and 2, then 3 and 4, then 5 to 10. Set 8 is a plain
    // set between the first two, and set 9 is a _COLLECT set with one block only, which must come
    // out like any other. The three blocks of set 7 have different second fields, 1.0, 2.0 and
    // 3.0, so that the log can tell them apart.
    const std::string collect = "*SET_NODE_LIST_COLLECT\n"
                                "         7       1.0\n"
                                "         1         2\n"
                                "*SET_NODE_LIST\n"
                                "         8\n"
                                "         3\n"
                                "*SET_NODE_LIST_COLLECT\n"
                                "$ second block\n"
                                "         7       2.0\n"
                                "         3         4\n"
                                "*SET_NODE_LIST_COLLECT\n"
                                "         9\n"
                                "         5\n"
                                "*SET_NODE_LIST_COLLECT\n"
                                "         7       3.0\n"
                                "         5         6         7         8         9        10\n";
    // What the blocks above amount to: set 7 at the place of its first block and with that block's
    // 1.0, its ten nodes in the order of the blocks. Sets 8 and 9 follow in their order of
    // appearance. Ten nodes need two cards here, because a card holds eight.
    const std::string single = "*SET_NODE_LIST\n"
                               "         7       1.0\n"
                               "         1         2         3         4         5         6         7         8\n"
                               "         9        10\n"
                               "*SET_NODE_LIST\n"
                               "         8\n"
                               "         3\n"
                               "*SET_NODE_LIST\n"
                               "         9\n"
                               "         5\n";
    // Both decks take their sets at the same place, behind node set 1 and in front of part set 2.
    // The texts searched for below can thus end with the part set as a fixed closing mark.
    Outputs got = convert(with_block("*SET_PART_LIST", collect), 1);
    // The comparison run is a deck with other sets in it, so the stored base runs are of no use
    // and a conversion of its own is needed.
    Outputs plain = convert(with_block("*SET_PART_LIST", single), 1);
    EXPECT_EQ(got.res.status, 0);
    EXPECT_EQ(got.res.err, "");
    // Only the files made from the sets and the rest of the deck are compared here. The log
    // differs by design, with more entries for the split set, and is checked by itself at the end.
    for (const char* name : {"deck.card", "deck.geom", "deck.sets", "accel_def.zeph"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(plain.files[name], got.files[name]);
    }
    // Written from the set formats: the set once, its ten nodes eight a line.
    const std::string blank80(80, ' ');
    // Equal files would also result if both runs went wrong in the same way, so the text itself is
    // checked as well. Since the fragment runs from set 7 to the part set without a gap, a second
    // definition of set 7 at the place of a later block would break it.
    EXPECT_NE(got.files["deck.sets"].find("\n Node set definition    :    7           " + blank80 + "\n"
                                          "         1         2         3         4         5         6         7         8\n"
                                          "         9        10\n"
                                          "\n Node set definition    :    8           " + blank80 + "\n"
                                          "         3\n"
                                          "\n Node set definition    :    9           " + blank80 + "\n"
                                          "         5\n"
                                          "\n Part set definition    :    2"),
              std::string::npos)
        << got.files["deck.sets"];
    // The table in deck.card names each set once with its kind. Three blocks of set 7 must leave
    // one row, directly followed by 8, 9 and the part set. The last row is cut after the kind, so
    // its title is not tested.
    EXPECT_NE(got.files["deck.card"].find("!      7    node   " + blank80 + "|\n"
                                          "!      8    node   " + blank80 + "|\n"
                                          "!      9    node   " + blank80 + "|\n"
                                          "!      2    part   "),
              std::string::npos);
    // An entry per block, each with the attributes of its own SID card.
    auto entry = [](const char* kw, const char* da1) {
        // da1 is passed with its leading blank, since nothing separates it from the colon. The
        // other three attributes are 0 in all blocks of this test, as their SID cards leave those
        // fields empty.
        return std::string("\n") + kw + " . . . recognized keyword\nunused variables:\n       da1:" + da1 +
               "\n       da2: 0.000e+00\n       da3: 0.000e+00\n       da4: 0.000e+00\n";
    };
    // The merge must not reach the log: set 7 has an entry for each of its blocks, with 1.0, 2.0
    // and 3.0 in deck order, and sets 8 and 9 stand between them with 0. The part set of the base
    // deck closes the sequence, which shows that no further entry follows the last block.
    EXPECT_NE(got.files["debug.dekcon"].find(entry("*SET_NODE_LIST_COLLECT", " 1.000e+00") +
                                             entry("*SET_NODE_LIST", " 0.000e+00") +
                                             entry("*SET_NODE_LIST_COLLECT", " 2.000e+00") +
                                             entry("*SET_NODE_LIST_COLLECT", " 0.000e+00") +
                                             entry("*SET_NODE_LIST_COLLECT", " 3.000e+00") +
                                             entry("*SET_PART_LIST", " 0.000e+00")),
              std::string::npos)
        << got.files["debug.dekcon"];
}

// Segment sets merge alike; a _COLLECT set of one kind never takes the
// blocks of another kind with the same SID.
TEST(Variants, CollectSegmentSetsAndKindsApart) {
    // The two kinds alternate and share SID 5. A merge that looked at the SID alone would put
    // shells into the segment set, and one that joined only neighbouring blocks would leave two
    // sets of each kind.
    const std::string collect = "*SET_SEGMENT_COLLECT\n"
                                "         5\n"
                                "         1         2         3         4\n"
                                "*SET_SHELL_LIST_COLLECT\n"
                                "         5\n"
                                "         1\n"
                                "*SET_SEGMENT_COLLECT\n"
                                "         5\n"
                                "         5         6         7         8\n"
                                "*SET_SHELL_LIST_COLLECT\n"
                                "         5\n"
                                "         2\n";
    // One set for each kind, in the order in which the kinds first appear: both segments under the
    // first, shells 1 and 2 under the second. The segments keep a card each, while the shells
    // share one.
    const std::string single = "*SET_SEGMENT\n"
                               "         5\n"
                               "         1         2         3         4\n"
                               "         5         6         7         8\n"
                               "*SET_SHELL_LIST\n"
                               "         5\n"
                               "         1         2\n";
    // The same insertion point as in the test above, so the new sets come before the part, segment
    // and shell sets of the base deck and have an SID that none of those uses.
    Outputs got = convert(with_block("*SET_PART_LIST", collect), 1);
    Outputs plain = convert(with_block("*SET_PART_LIST", single), 1);
    // The set table and the set definitions are the two files in which this test looks for a wrong
    // merge.
    for (const char* name : {"deck.card", "deck.sets"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(plain.files[name], got.files[name]);
    }
    // The two segments must follow each other and the element set must come straight after them. A
    // second segment set, or a shell number that strayed into the first, would stand between these
    // lines and the text would not be found.
    EXPECT_NE(got.files["deck.sets"].find("         1         2         3         4\n"
                                          "         5         6         7         8\n"
                                          "\n Element set definition :    5"),
              std::string::npos);
}

}  // namespace
}  // namespace dekcon::test
