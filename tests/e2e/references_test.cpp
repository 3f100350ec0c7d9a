// References: an id that a written line names and the run did not write is a
// warning at the referring keyword's file and line, naming the kind and the
// id; when a keyword of the model that was not converted defines it, the run
// ends with status 3, and when nothing defines it, the model is at fault and
// the status stays.
#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// A plate of one shell with its part, section and material, after the lines
// a case puts first.
std::string plate(const std::string& first) {
    return "*KEYWORD\n" + first +
           "*PART\nplate\n         1         1         1\n"
           "*SECTION_SHELL\n         1         2\n       1.0       1.0       1.0       1.0\n"
           "*MAT_ELASTIC\n         1    7.8e-9     2.1e5       0.3\n"
           "*NODE\n       1             0.0             0.0             0.0\n"
           "       2             1.0             0.0             0.0\n"
           "       3             1.0             1.0             0.0\n"
           "*ELEMENT_SHELL\n       1       1       1       2       3       3\n"
           "*END\n";
}

Result convert(TempDir& dir, const std::string& deck, int setflag = 1, int lcflag = 0) {
    dir.write("deck.k", deck);
    dir.write("input.dekcon", settings("deck.k", 1, setflag, 1, 0, 0, 1, 1, lcflag, 0, 0, 1, 1, 0));
    return run_dekcon(dir.path());
}

TEST(References, ContactNamingASkippedSetMakesTheRunIncomplete) {
    TempDir dir;
    // Line 2: the contact (node set 5, type 4; part 1, type 3); line 7: the
    // column set that defines node set 5 and is not converted.
    Result res = convert(dir, plate("*CONTACT_AUTOMATIC_NODES_TO_SURFACE\n"
                                    "         5         1         4         3\n"
                                    "       0.1\n"
                                    "       1.0\n"
                                    "$ node set 5 by columns\n"
                                    "*SET_NODE_COLUMN\n"
                                    "         5\n"
                                    "         1       1.0\n"));
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(res.err, "dekcon: deck.k:2: warning: *CONTACT_AUTOMATIC_NODES_TO_SURFACE names node set 5, which this "
                       "run did not write: the model defines it by *SET_NODE_COLUMN (deck.k:7), which was not "
                       "converted\n"
                       "dekcon: converted, but part of the model was not read\n");
}

TEST(References, LoadNamingASetDefinedNowhereIsTheModelsFault) {
    TempDir dir;
    Result res = convert(dir, plate("*SET_NODE_LIST\n         4\n         1         2\n"
                                    "*LOAD_NODE_SET\n"
                                    "        77         3         0       1.0\n"
                                    "         4         3         0       1.0\n"));
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err, "dekcon: deck.k:5: warning: *LOAD_NODE_SET names node set 77, which this run did not write: "
                       "the model does not define it (the model itself is at fault)\n");
    // The set file is not written: nothing is checked against it.
    TempDir off;
    Result quiet = convert(off, plate("*LOAD_NODE_SET\n        77         3         0       1.0\n"), 0);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

// With a file of the model not read, an id defined nowhere may be defined
// there: the warning does not lay it on the model.
TEST(References, AnIdMissingFromAModelWithAFileNotReadIsNotLaidOnTheModel) {
    TempDir dir;
    Result res = convert(dir, plate("*INCLUDE\nsets.k\n"
                                    "*LOAD_NODE_SET\n"
                                    "        77         3         0       1.0\n"));
    EXPECT_EQ(res.status, 3);
    EXPECT_NE(res.err.find("dekcon: deck.k:4: warning: *LOAD_NODE_SET names node set 77, which this run did not "
                           "write: the model as read does not define it (a file of the model was not read)\n"),
              std::string::npos)
        << res.err;
    EXPECT_EQ(res.err.find("itself is at fault"), std::string::npos) << res.err;
}

// The places are the model's own: a reference in an included file is at its
// line there, and a *SET_SOLID block (which keywords.k leaves out) before it
// moves nothing.
TEST(References, PlacesAreTheModelFilesLines) {
    TempDir dir;
    dir.write("loads.k", "*KEYWORD\n$ loads\n*LOAD_NODE_SET\n        88         3         0       1.0\n*END\n");
    Result res = convert(dir, plate("*SET_SOLID\n         3\n         1\n"
                                    "*INCLUDE\nloads.k\n"
                                    "*MAT_PIECEWISE_LINEAR_PLASTICITY\n         9    7.8e-9     2.1e5       0.3\n"
                                    "*PART\nother\n         2         1         9\n"));
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(res.err, "dekcon: loads.k:3: warning: *LOAD_NODE_SET names node set 88, which this run did not write: "
                       "the model does not define it (the model itself is at fault)\n"
                       "dekcon: deck.k:9: warning: *PART names material 9, which this run did not write: the model "
                       "defines it by *MAT_PIECEWISE_LINEAR_PLASTICITY (deck.k:7), which was not converted\n"
                       "dekcon: converted, but part of the model was not read\n");
}

// Curves are checked when the load curve section is written.
TEST(References, CurvesAreCheckedWhenTheirSectionIsWritten) {
    const std::string deck = plate("*LOAD_NODE_POINT\n         1         3         6       1.0\n"
                                   "*DEFINE_CURVE\n         5\n                 0.0                 0.0\n");
    TempDir off, on;
    EXPECT_EQ(convert(off, deck).err, "");
    Result res = convert(on, deck, 1, 1);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err, "dekcon: deck.k:2: warning: *LOAD_NODE_POINT names curve 6, which this run did not write: the "
                       "model does not define it (the model itself is at fault)\n");
}

// The references of the history sets, blasts, SPH parts, the
// hourglass and thermal ids of part lines and the comprehensive deck's
// maximum time step curve: each row's deck names one id, defined by a keyword
// that is not converted (status 3), by none (the model at fault, status 0),
// or written (no warning).
struct RefCase {
    const char* what;
    std::string first; // the lines before the plate, from line 2 on
    std::string err;   // "" when the reference holds
    int status;
    int defflag = 0;
    int lcflag = 0;
};

std::string skipped(const std::string& at, const std::string& names, const std::string& by, const std::string& def) {
    return "dekcon: deck.k:" + at + ": warning: " + names + ", which this run did not write: the model defines it by " +
           by + " (deck.k:" + def + "), which was not converted\n"
           "dekcon: converted, but part of the model was not read\n";
}

std::string nowhere(const std::string& at, const std::string& names) {
    return "dekcon: deck.k:" + at + ": warning: " + names +
           ", which this run did not write: the model does not define it (the model itself is at fault)\n";
}

// A block of one-card solids over nodes 1 to 3, the n-th naming part ids[n].
std::string solids_of(const std::vector<int>& ids) {
    std::string block = "*ELEMENT_SOLID\n";
    char line[96];
    for (std::size_t k = 0; k < ids.size(); ++k) {
        std::snprintf(line, sizeof line, "%8zu%8d       1       2       3       3       1       2       3       3\n",
                      k + 10, ids[k]);
        block += line;
    }
    return block;
}

TEST(References, EveryKindOfWrittenLineIsChecked) {
    const std::string blast = "*LOAD_BLAST\n"
                              "       1.0       0.0       0.0       0.0       0.0         2         1\n"
                              "       1.0       1.0       1.0       1.0\n"
                              "*LOAD_SEGMENT_SET\n         9        -2\n";
    // A second part (line 2): hourglass 7 in its fifth field, thermal
    // material 8 in its eighth.
    const std::string hourglass_part = "*PART\nother\n         2         1         1         0         7\n";
    const std::string thermal_part = "*PART\nother\n         2         1         1         0         0         0         0         8\n";
    const std::string composite_part = "*PART_COMPOSITE\ncomposite\n         4         2\n";
    const std::string timestep = "*CONTROL_TIMESTEP\n       0.0       0.9         0       0.0       0.0         4\n";
    const std::vector<RefCase> cases = {
        {"history node set, column set",
         "*DATABASE_HISTORY_NODE_SET\n         5\n*SET_NODE_COLUMN\n         5\n         1       1.0\n",
         skipped("2", "*DATABASE_HISTORY_NODE_SET names node set 5", "*SET_NODE_COLUMN", "4"), 3},
        {"history node set of the local form, nowhere", "*DATABASE_HISTORY_NODE_SET_LOCAL\n        12\n",
         nowhere("2", "*DATABASE_HISTORY_NODE_SET_LOCAL names node set 12"), 0},
        {"history solid set, nowhere", "*DATABASE_HISTORY_SOLID_SET\n         0         6\n",
         nowhere("2", "*DATABASE_HISTORY_SOLID_SET names solid set 6"), 0},
        {"history shell set, column set",
         "*DATABASE_HISTORY_SHELL_SET\n         7\n*SET_SHELL_COLUMN\n         7\n         1\n",
         skipped("2", "*DATABASE_HISTORY_SHELL_SET names shell set 7", "*SET_SHELL_COLUMN", "4"), 3},
        {"history shell set, written", "*DATABASE_HISTORY_SHELL_SET\n         7\n*SET_SHELL\n         7\n         1\n",
         "", 0},
        {"blast segment set, eight-node set",
         blast + "*SET_SEGMENT_N8\n         9\n         1         2         3         3\n",
         skipped("2", "*LOAD_BLAST names segment set 9", "*SET_SEGMENT_N8", "7"), 3},
        {"blast segment set, nowhere", blast, nowhere("2", "*LOAD_BLAST names segment set 9"), 0},
        {"SPH part, written", "*SECTION_SPH\n         3\n*PART\nsph\n         5         3         1\n", "", 0},
        {"hourglass, nowhere", hourglass_part, nowhere("2", "*PART names hourglass 7"), 0},
        {"hourglass, written", hourglass_part + "*HOURGLASS\n         7         1\n", "", 0},
        {"thermal material, thermal keyword",
         thermal_part + "*MAT_THERMAL_ISOTROPIC\n         8    7.8e-9\n",
         skipped("2", "*PART names thermal material 8", "*MAT_THERMAL_ISOTROPIC", "5"), 3},
        {"thermal material, nowhere", thermal_part, nowhere("2", "*PART names thermal material 8"), 0},
        {"thermal material, not a material of the same id",
         thermal_part + "*MAT_PIECEWISE_LINEAR_PLASTICITY\n         8    7.8e-9\n",
         nowhere("2", "*PART names thermal material 8"), 0},
        {"maximum time step curve, curve function",
         timestep + "*DEFINE_CURVE_FUNCTION\n         4\nsin(time)\n",
         skipped("2", "*CONTROL_TIMESTEP names curve 4", "*DEFINE_CURVE_FUNCTION", "4"), 3, 1, 1},
        {"maximum time step curve, nowhere", timestep, nowhere("2", "*CONTROL_TIMESTEP names curve 4"), 0, 1, 1},
        {"maximum time step curve, not in the plain deck", timestep, "", 0, 0, 1},
        // The parts that element lines and part sets name, at the keyword
        // line of their block, once per block and part (the plate's own
        // shell names part 1, which is written).
        {"solids of parts defined nowhere, each once, in the order of the ids", solids_of({7, 3, 7}),
         nowhere("2", "*ELEMENT_SOLID names part 3") + nowhere("2", "*ELEMENT_SOLID names part 7"), 0},
        {"solids of a part written", solids_of({2}) + "*PART\nother\n         2         1         1\n", "", 0},
        {"SPH particles of a part defined nowhere", "*ELEMENT_SPH\n       1       6             0.1\n",
         nowhere("2", "*ELEMENT_SPH names part 6"), 0},
        {"thickness shells of a part whose keyword is not converted",
         "*ELEMENT_SHELL_THICKNESS\n       2       4       1       2       3       3\n"
         "             1.0             1.0             1.0             1.0\n" +
             composite_part,
         skipped("2", "*ELEMENT_SHELL_THICKNESS names part 4", "*PART_COMPOSITE", "5"), 3},
        {"part set naming a part whose keyword is not converted",
         "*SET_PART_LIST\n         3\n         1         4\n" + composite_part,
         skipped("2", "*SET_PART_LIST names part 4", "*PART_COMPOSITE", "5"), 3},
        {"part set of a rule, a part defined nowhere", "*SET_PART_GENERAL\n         5\nPART               1         9\n",
         nowhere("2", "*SET_PART_GENERAL names part 9"), 0},
        {"part set naming parts written", "*SET_PART\n         3\n         1\n", "", 0},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("deck.k", plate(c.first));
        dir.write("input.dekcon", settings("deck.k", 1, 1, 1, c.defflag, 0, 1, 1, c.lcflag, 0, 0, 1, 1, 0));
        Result res = run_dekcon(dir.path());
        EXPECT_EQ(res.status, c.status);
        EXPECT_EQ(res.err, c.err);
    }
}

// The element and part-set lines of large blocks are converted in chunks on
// the worker threads: each chunk's parts reach the check, and the warnings
// are those of the one-thread run, once per block and part.
TEST(References, PartsOfBlocksConvertedInChunksAreThoseOfOneThread) {
    // Line 2: 400 solids of parts 1, 3, 2, 5 and 3 in turn; 403: a part set
    // of parts 1, 2 and 8 in turn (its id line and 100 lines of ids); 505:
    // 300 SPH particles of part 7; then part 2 (806) and part 5 of a keyword
    // not converted (809).
    std::vector<int> cycle;
    for (int k = 0; k < 400; ++k) cycle.push_back(std::vector<int>{1, 3, 2, 5, 3}[static_cast<std::size_t>(k % 5)]);
    std::string first = solids_of(cycle) + "*SET_PART_LIST\n         4\n";
    static constexpr const char* set_ids[] = {"         1", "         2", "         8"};
    for (int line = 0; line < 100; ++line) {
        for (int k = 0; k < 8; ++k) first += set_ids[(line * 8 + k) % 3];
        first += "\n";
    }
    first += "*ELEMENT_SPH\n";
    for (int k = 0; k < 300; ++k) first += "       1       7             0.1\n";
    first += "*PART\nother\n         2         1         1\n*PART_COMPOSITE\ncomposite\n         5         2\n";
    const std::string deck = plate(first);

    auto nowhere_line = [](const std::string& at, const std::string& names) {
        return "dekcon: deck.k:" + at + ": warning: " + names +
               ", which this run did not write: the model does not define it (the model itself is at fault)\n";
    };
    const std::vector<std::string> expected = {
        nowhere_line("2", "*ELEMENT_SOLID names part 3"),
        "dekcon: deck.k:2: warning: *ELEMENT_SOLID names part 5, which this run did not write: the model defines it "
        "by *PART_COMPOSITE (deck.k:809), which was not converted\n",
        nowhere_line("403", "*SET_PART_LIST names part 8"),
        nowhere_line("505", "*ELEMENT_SPH names part 7"),
    };
    auto convert_with = [&](int jobs, std::size_t chunk) {
        TempDir dir;
        dir.write("deck.k", deck);
        dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        return run_in_process(
            dir,
            [&](dekcon::Run& r) {
                r.jobs = jobs;
                r.chunk_bytes = chunk;
            },
            {"deck.card", "deck.geom", "deck.sets", "debug.dekcon"});
    };
    const RunFiles want = convert_with(1, 0);
    EXPECT_EQ(want.status, 3);
    EXPECT_EQ(want.warnings, expected);
    for (const auto& [jobs, chunk] : {std::pair<int, std::size_t>{3, 97}, {4, 2000}, {2, 64}}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs) + ", chunks of " + std::to_string(chunk) + " bytes");
        const RunFiles got = convert_with(jobs, chunk);
        expect_same_run(want, got);
        EXPECT_EQ(want.warnings, got.warnings);
    }
}

} // namespace
} // namespace dekcon::test
