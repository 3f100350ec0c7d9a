// Models spread over files: a model converts exactly as the single deck in
// which every *INCLUDE block is followed by the lines of the files it names up
// to their *END. Whole runs of the binary on a model written both ways, the
// real decks that include files, the problems an include can meet, and
// two-card solid elements.
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "driver/platform.hpp"
#include "support/fixture.hpp"
#include "support/system.hpp"
#include "support/split_deck.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

// The tests that read real decks from this folder check first that the deck exists and skip when
// it does not, so a checkout without them still passes.
const fs::path shared_dir = shared_folder();

// Not every value is 1: the fifth after the source is 0, and the sixth is contflag, which the
// tests here leave at its default of 1.
std::string all_on(const std::string& source, int contflag = 1) {
    return settings(source, 1, 1, 1, 1, 0, contflag, 1, 1, 1, 1, 1, 1, 1);
}

// The files a run left in its folder (not the sub-folders), inputs aside.
std::map<std::string, std::string> outputs(const TempDir& dir, const std::string& deck) {
    std::map<std::string, std::string> files;
    // The iterator does not descend, so files in sub-folders never appear in the map. Included
    // files that lie beside the deck do appear, and the caller has to take them out.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == deck || name == "input.dekcon") continue;
        files[name] = read_file(e.path().string());
    }
    return files;
}

// The keys are paths relative to the folder and may hold a sub-folder, as "lib/b.k" does, so the
// parent is created before the file is written. For a name without a sub-folder the parent is
// already there, which create_directories accepts.
void write_all(const TempDir& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
        fs::create_directories(fs::path(dir.file(name)).parent_path());
        dir.write(name, text);
    }
}

// Converts the model both ways and compares every output.
void expect_same_as_single(const SplitDeck& split, const std::string& settings_text) {
    // Each form gets its own folder so that neither run sees the other's files. The main deck is
    // called model.k in both, which keeps the output names and the settings the same.
    TempDir one, many;
    one.write("model.k", split.single);
    one.write("input.dekcon", settings_text);
    write_all(many, split.files);
    many.write("input.dekcon", settings_text);
    Result a = run_dekcon(one.path());
    Result b = run_dekcon(many.path());
    // Parts that name materials not converted make both runs incomplete.
    EXPECT_EQ(a.status, reference_not_converted(a.err) ? 3 : 0) << a.err;
    // The split model is held to the status of the single deck, not to 0, so a deck that ends with
    // 3 for its own references can still be compared.
    EXPECT_EQ(b.status, a.status) << b.err;
    // A line moved into an included file has another file name and line number in the messages, so
    // both texts go through unplaced before they are compared.
    EXPECT_EQ(unplaced(b.err), unplaced(a.err));
    EXPECT_TEXT(a.out, b.out);
    auto fa = outputs(one, "model.k");
    auto fb = outputs(many, "model.k");
    // The included files are inputs of the second run only. Without this the two counts below
    // would differ. Erasing a name that is not in the map, such as one in a sub-folder, does
    // nothing.
    for (const auto& f : split.files) fb.erase(f.first);
    // Equal counts, together with the check that each name of the first run is in the second,
    // prove that both runs wrote the same set of files. A failed ASSERT leaves only this function,
    // and the calling test goes on.
    ASSERT_EQ(fa.size(), fb.size());
    for (auto& [name, text] : fa) {
        SCOPED_TRACE(name);
        // Must come before fb[name] is used: operator[] would add an empty text for a missing
        // name, and the failure would look like a difference in content.
        ASSERT_TRUE(fb.count(name));
        if (name == "debug.dekcon") {
            // The split run has an entry for each include keyword that the single deck cannot
            // have, so these are removed from its side only.
            EXPECT_TEXT(text, without_include_entries(fb[name]));
        } else if (name == "keywords.k") {
            // The copy of the keywords holds the *INCLUDE blocks of the split model, which the
            // single deck lacks. They are removed here for the same reason.
            EXPECT_TEXT(text, without_include_blocks(fb[name]));
        } else {
            EXPECT_TEXT(text, fb[name]);
        }
    }
}

// A model with something of every kind the converter reads, the mesh in
// many blocks so that the files can be cut between them.
std::string generated_model() {
    // The ids written here refer to each other, so a change to one block has to be followed
    // through the rest: elements name parts 1 to 3 and nodes from 1 to 160, and the constraint and
    // the load name node set 1 and curve 1.
    std::string d = "*KEYWORD\n*TITLE\ngenerated model\n";
    d += "*CONTROL_TERMINATION\n       1.0\n*DATABASE_BINARY_D3PLOT\n      0.01\n";
    d += "*CONTROL_HOURGLASS\n         4      0.05\n";
    // Part, section and material share the number p, so part 2 names section 2 and material 2.
    for (int p = 1; p <= 3; ++p) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "*PART\npart %d\n%10d%10d%10d\n*SECTION_SOLID\n%10d         1\n*MAT_ELASTIC\n%10d    7.8e-9  210000.0       0.3\n",
                      p, p, p, p, p, p);
        d += buf;
    }
    int nid = 0;
    // Node ids run on across the blocks: 4 blocks of 40 give 1 to 160, the second block starting
    // at 41. The columns are 8, three times 16, then 8 and 8 wide.
    for (int block = 0; block < 4; ++block) {
        d += "*NODE\n$    nid               x               y               z\n";
        for (int k = 0; k < 40; ++k) {
            ++nid;
            char buf[128];
            std::snprintf(buf, sizeof buf, "%8d%16.6f%16.6f%16.6f%8d%8d\n", nid, 0.5 * nid, 0.25 * k, -1.5 * block, 0, 0);
            d += buf;
        }
    }
    for (int block = 0; block < 3; ++block) {
        // The middle block has its keyword in lower case, so that spelling is also met when the
        // deck is cut into files.
        d += block == 1 ? "*element_solid\n" : "*ELEMENT_SOLID\n";
        for (int k = 0; k < 12; ++k) {
            // The hundreds keep element ids of different blocks apart: 1 to 12, 101 to 112 and 201
            // to 212. Each element takes the next eight nodes, so k = 11 gives b = 89 and nodes 89
            // to 96, well inside the 160 defined. Every block uses the same nodes again with
            // another part.
            int e = 100 * block + k + 1, b = 8 * k + 1;
            char buf[160];
            // The last block is in the two-card form: element and part on one line, the eight
            // nodes on the next. A reader that took each line for an element would go wrong here.
            if (block == 2)
                std::snprintf(buf, sizeof buf, "%8d%8d\n%8d%8d%8d%8d%8d%8d%8d%8d\n", e, block + 1, b, b + 1, b + 2,
                              b + 3, b + 4, b + 5, b + 6, b + 7);
            else
                std::snprintf(buf, sizeof buf, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", e, block + 1, b, b + 1, b + 2,
                              b + 3, b + 4, b + 5, b + 6, b + 7);
            d += buf;
        }
    }
    d += "*ELEMENT_SHELL\n";
    // Nodes 40 apart are neighbours in successive node blocks. For k = 0 the corners are 1, 2, 42,
    // 41, and for k = 19 they are 20, 21, 61, 60, so the order goes round the element. Ids from
    // 1000 stay clear of the solids.
    for (int k = 0; k < 20; ++k) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%8d%8d%8d%8d%8d%8d\n", 1000 + k, 3, k + 1, k + 2, k + 42, k + 41);
        d += buf;
    }
    d += "*SET_NODE_LIST\n         1\n";
    // Steps of 8 match the eight ids on a line: k is 1, 9, 17 and 25, so the set holds nodes 1 to
    // 32 without a gap.
    for (int k = 1; k <= 30; k += 8) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%10d%10d%10d%10d%10d%10d%10d%10d\n", k, k + 1, k + 2, k + 3, k + 4, k + 5,
                      k + 6, k + 7);
        d += buf;
    }
    d += "*SET_PART_LIST\n         2\n         1         2\n";
    d += "*BOUNDARY_SPC_SET\n         1         0         1         1         1\n";
    d += "*DEFINE_CURVE\n         1\n                 0.0                 0.0\n                 1.0               100.0\n";
    d += "*LOAD_NODE_SET\n         1         3         1       1.0\n";
    d += "*END\n";
    return d;
}

TEST(Includes, SplitModelConvertsLikeItsSingleDeck) {
    // The seeds are fixed, so a failing split can be made again from the seed in the trace.
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SplitDeck s = split_deck(generated_model(), "model.k", seed);
        // Guards the comparison: a split that moved little or nothing into files would pass
        // without testing includes.
        ASSERT_GE(s.included, 3);
        expect_same_as_single(s, all_on("model.k"));
    }
}

TEST(Includes, RealDecksSplitIntoFilesConvertLikeThemselves) {
    const char* const decks[] = {"ball_plate_impact.k", "solid_block_node_sets_loads.k", "birdball_eroding_contact.k",
                                 "sph_bird_strike_rigid_plate.k", "one_element_pressure_load_segment.k"};
    for (const char* name : decks) {
        fs::path p = shared_dir / "decks" / name;
        // GTEST_SKIP returns from the whole test, so the first deck that is missing also leaves
        // out those after it in the list.
        if (!fs::exists(p)) GTEST_SKIP() << "no deck " << p;
        for (std::uint64_t seed : {3u, 11u}) {
            SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
            SplitDeck s = split_deck(read_file(p.string()), "model.k", seed);
            // As few as one included file is accepted here, since a real deck may offer fewer
            // places to cut than the generated model.
            ASSERT_GT(s.included, 0);
            expect_same_as_single(s, all_on("model.k"));
        }
    }
}

// projectile.k includes elem.k, its mesh: the model converts as projectile.k
// with elem.k's lines in place of the *INCLUDE block.
TEST(Includes, ProjectileImpactConvertsItsIncludedMesh) {
    fs::path dir = shared_dir / "decks" / "projectile_impact";
    if (!fs::exists(dir)) GTEST_SKIP() << "no deck at " << dir;
    std::string main = read_file((dir / "projectile.k").string());
    std::string elem = read_file((dir / "elem.k").string());
    // The deck has CR LF line ends, and the search matches them byte for byte. It relies on
    // read_file leaving them as they are.
    std::size_t inc = main.find("*INCLUDE\r\nelem.k\r\n");
    ASSERT_NE(inc, std::string::npos);
    std::size_t after = inc + std::strlen("*INCLUDE\r\nelem.k\r\n");
    // Searching from the line feed finds *END only at the start of a line. The substr below takes
    // end + 1 characters, so it keeps the line feed that closes the last mesh line and drops *END
    // itself, which would otherwise end the single deck there.
    std::size_t end = elem.find("\n*END");
    ASSERT_NE(end, std::string::npos);
    SplitDeck s;
    // Stored as model.k, the name that the settings and the comparison expect, while elem.k keeps
    // its name because the *INCLUDE block refers to it.
    s.files["model.k"] = main;
    s.files["elem.k"] = elem;
    s.single = main.substr(0, inc) + elem.substr(0, end + 1) + main.substr(after);
    expect_same_as_single(s, all_on("model.k"));

    // The comparison above would also hold if both runs lost the mesh or both ended with status 3.
    // This run therefore checks that nodes and elements are really written and that the status is
    // 0.
    TempDir t;
    write_all(t, s.files);
    t.write("input.dekcon", all_on("model.k"));
    Result res = run_dekcon(t.path());
    EXPECT_EQ(res.status, 0) << res.err;
    std::string geom = t.read("model.geom");
    EXPECT_NE(geom.find("Node Definition:"), std::string::npos);
    EXPECT_NE(geom.find("Element Definition:"), std::string::npos);
    EXPECT_NE(t.read("debug.dekcon").find("\n*INCLUDE . . . recognized keyword\nincluded file: elem.k\n"),
              std::string::npos);
}

// The debug entries of the include keywords, in the order met, nested ones
// after the entry of the keyword that includes them.
TEST(Includes, DebugFileListsEveryIncludeKeywordInDeckOrder) {
    // a.k lies beside the main deck, but its b.k exists only in lib, so it is found only if the
    // path set by the main deck also applies inside an included file. The debug entry then shows
    // it as lib/b.k.
    TempDir t;
    t.write("model.k",
            "*KEYWORD\n*INCLUDE_PATH\nlib\n$ a comment line\n*INCLUDE\na.k\nmissing.k\n*INCLUDE_PATH_RELATIVE\nmore\n*END\n");
    fs::create_directories(t.file("lib"));
    t.write("a.k", "*INCLUDE\nb.k\n*END\n");
    t.write("lib/b.k", "*PART\n*END\n");
    t.write("input.dekcon", all_on("model.k"));
    Result res = run_dekcon(t.path());
    // Caused by missing.k alone, since the other files are found.
    EXPECT_EQ(res.status, 3);
    std::string debug = t.read("debug.dekcon");
    // The first *INCLUDE entry lists both of its names before the entry of the nested one begins,
    // although a.k is what leads to b.k.
    const std::string expected =
        "\n*INCLUDE_PATH . . . recognized keyword\ninclude path: lib\n"
        "\n*INCLUDE . . . recognized keyword\nincluded file: a.k\nincluded file not found: missing.k\n"
        "\n*INCLUDE . . . recognized keyword\nincluded file: lib/b.k\n"
        "\n*INCLUDE_PATH_RELATIVE . . . recognized keyword\ninclude path: more\n";
    std::string entries;
    // Gathers the include entries and passes over those of other keywords, such as *PART. An entry
    // starts at the line feed before its keyword and ends before a blank line. The length e + 1 -
    // p keeps the entry's own last line feed and leaves the second one, with which the next entry
    // starts. The search matches every keyword that begins with *INCLUDE, the path forms too.
    for (std::size_t p = debug.find("\n*INCLUDE"); p != std::string::npos; p = debug.find("\n*INCLUDE", p + 1)) {
        std::size_t e = debug.find("\n\n", p + 1);
        entries += debug.substr(p, e == std::string::npos ? std::string::npos : e + 1 - p);
    }
    EXPECT_TEXT(expected, entries);
}

// Every problem: the rest converts, the summary is printed, a warning names
// the file, the including file and line and the folders tried, and the run
// ends with status 3.
TEST(Includes, ProblemsAreWarnedAndEndTheRunWithStatus3) {
    // One model and what its run must report. The file names are relative to the folder of
    // model.k, and an empty err demands an empty standard error, not merely an unchecked one.
    struct Case {
        const char* name;
        const char* main;                        // model.k
        std::map<std::string, std::string> files;
        std::vector<std::string> err;            // parts of standard error
        int status;
    };
    // The line in a warning counts comments and is that of the file name: in the first case
    // *KEYWORD, "$" and *INCLUDE come before none.k, hence 4. A continued name is placed at its
    // first line, and "sub/lon +" with "  g.k" gives sub/long.k, without the blanks and the plus.
    // *INCLUDE_BINARY is placed at its keyword instead. sub/x.k is there only to make the folder
    // sub. A warning does not always mean status 3: the Windows spelling is warned of and ends
    // with 0.
    const Case cases[] = {
        {"missing file", "*KEYWORD\n$\n*INCLUDE\nnone.k\n*END\n", {},
         {"dekcon: model.k:4: warning: included file \"none.k\" is not found; folders tried: \".\"\n"}, 3},
        {"cycle", "*KEYWORD\n*INCLUDE\na.k\n*END\n", {{"a.k", "*INCLUDE\n$\nmodel.k\n*END\n"}},
         {"dekcon: a.k:3: warning: included file \"model.k\" is already open: an include cycle, not read again\n"}, 3},
        {"cycle of two included files", "*INCLUDE\na.k\n*END\n",
         {{"a.k", "*INCLUDE\nb.k\n*END\n"}, {"b.k", "*INCLUDE\na.k\n*END\n"}},
         {"dekcon: b.k:2: warning: included file \"a.k\" is already open: an include cycle"}, 3},
        {"name continued over lines", "*INCLUDE\nsub/lon +\n  g.k\n*END\n", {{"sub/long.k", "*PART\n*END\n"}}, {}, 0},
        {"continued name missing", "*INCLUDE\nsub/lon +\n  x.k\n*END\n", {},
         {"dekcon: model.k:2: warning: included file \"sub/lonx.k\" is not found"}, 3},
        {"a directory named as a file", "*INCLUDE\nsub\n*END\n", {{"sub/x.k", ""}},
         {"dekcon: model.k:2: warning: included file \"sub\" is a directory, not a file"}, 3},
        {"transform with offsets and a transformation",
         "*INCLUDE_TRANSFORM\na.k\n       100\n\n\n         1\n"
         "*DEFINE_TRANSFORMATION\n         1\nTRANSL           1.0\n*END\n",
         {{"a.k", "*PART\n*END\n"}}, {}, 0},
        {"transform with a unit factor", "*INCLUDE_TRANSFORM\na.k\n\n\n    1000.0\n\n*END\n",
         {{"a.k", "*PART\n*END\n"}},
         {"dekcon: model.k:2: warning: *INCLUDE_TRANSFORM of \"a.k\": unit factors", "not read"}, 3},
        {"transform naming no defined transformation", "*INCLUDE_TRANSFORM\na.k\n\n\n\n         7\n*END\n",
         {{"a.k", "*PART\n*END\n"}},
         {"dekcon: model.k:2: warning: *INCLUDE_TRANSFORM of \"a.k\" names the transformation 7, which is not "
          "defined"},
         3},
        {"transform that changes nothing", "*INCLUDE_TRANSFORM\na.k\n 0,0,0\n\n1.0,,0.0\n\n*END\n",
         {{"a.k", "*PART\n*END\n"}}, {}, 0},
        {"binary include", "*INCLUDE_BINARY\nmesh.bin\n*END\n", {}, {"dekcon: model.k:1: warning: *INCLUDE_BINARY is not read: the content of \"mesh.bin\" is not converted\n"}, 3},
        // Read as the file it means, with a warning, where the file system
        // takes "\\" and letter case as part of the name; as it stands on
        // Windows.
        {"windows spelling", "*INCLUDE\nSUB\\Mesh.K\n*END\n", {{"sub/mesh.k", "*PART\n*END\n"}},
         platform::dos_names ? std::vector<std::string>{}
                             : std::vector<std::string>{"dekcon: model.k:2: warning: included file \"SUB\\Mesh.K\" is read as \"sub/mesh.k\"\n"},
         0},
        {"an output of the run", "*INCLUDE\nkeywords.k\n*PART\n*END\n", {}, {"dekcon: model.k:2: warning: included file \"keywords.k\" is an output of this run, not read\n"}, 3},
        {"include after the main *END is not read", "*END\n*INCLUDE\nnone.k\n", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        t.write("model.k", c.main);
        write_all(t, c.files);
        t.write("input.dekcon", all_on("model.k"));
        Result res = run_dekcon(t.path());
        EXPECT_EQ(res.status, c.status) << res.err;
        // Only parts of the text are looked for, so a run may print further warnings without
        // failing the case.
        for (const std::string& part : c.err) EXPECT_NE(res.err.find(part), std::string::npos) << part << "\n" << res.err;
        if (c.err.empty()) {
            EXPECT_EQ(res.err, "");
        }
        // Checked for every case, because a problem with an include must not stop the run before
        // the summary and the geometry file are written.
        EXPECT_NE(res.out.find("The following output files were generated:"), std::string::npos);
        EXPECT_TRUE(t.exists("model.geom"));
    }
}

TEST(Includes, UnreadableFileIsWarnedWithStatus3) {
    // The test depends on mode 0 really blocking the read. Where it does not, the file would be
    // read and the expected warning would not come.
    if (permissions_ignored()) GTEST_SKIP() << "root reads every file, and Windows has no POSIX permissions";
    TempDir t;
    t.write("model.k", "*INCLUDE\nsecret.k\n*END\n");
    t.write("secret.k", "*PART\n*END\n");
    chmod(t.file("secret.k").c_str(), 0);
    t.write("input.dekcon", all_on("model.k"));
    Result res = run_dekcon(t.path());
    EXPECT_EQ(res.status, 3);
    // The text stops at the colon because the reason after it is left open.
    EXPECT_NE(res.err.find("dekcon: model.k:2: warning: included file \"secret.k\" cannot be read: "),
              std::string::npos)
        << res.err;
    // Gives the owner access again before the folder is cleared away. The checks above are EXPECT
    // and not ASSERT, so this line is reached even when they fail.
    chmod(t.file("secret.k").c_str(), 0600);
}

// A file without a line end at its end: its last line stays a line of its
// own, and so does the include block that ends the main deck without one.
TEST(Includes, LastLinesWithoutLineEndsDoNotJoin) {
    // None of these files has an *END either, so each is read to its last byte. Joined wrongly,
    // the node line would run into the *INCLUDE that follows it, and parts.k is a file name that
    // ends with the deck.
    SplitDeck s;
    s.files["model.k"] = "*KEYWORD\n*INCLUDE\nmesh.k\n*INCLUDE\nparts.k";
    s.files["mesh.k"] = "*NODE\n       1     0.0     0.0     0.0";
    s.files["parts.k"] = "*ELEMENT_SOLID\n       1       1       1       1       1       1       1       1       1       1";
    s.single = "*KEYWORD\n*NODE\n       1     0.0     0.0     0.0\n*ELEMENT_SOLID\n"
               "       1       1       1       1       1       1       1       1       1       1\n";
    expect_same_as_single(s, all_on("model.k"));
}

// Two-card solids (EID and PID, then the nodes on the next data line)
// convert like the same elements written on one card; ten-node elements are
// counted in one warning.
TEST(TwoCardSolids, ConvertLikeTheirOneCardCopy) {
    fs::path p = shared_dir / "decks" / "solid_block_node_sets_loads.k";
    if (!fs::exists(p)) GTEST_SKIP() << "no deck " << p;
    std::string two = read_file(p.string());
    // The one-card copy: every id line of an *ELEMENT_SOLID block joined
    // with its node line.
    std::string one;
    bool solid = false;
    std::string pending;
    std::size_t pos = 0, joined = 0;
    // Each line is taken with its line feed, if it has one, so it is never empty and line[0] can
    // be read without a check.
    while (pos < two.size()) {
        std::size_t nl = two.find('\n', pos);
        std::size_t e = nl == std::string::npos ? two.size() : nl + 1;
        std::string line = two.substr(pos, e - pos);
        pos = e;
        if (line[0] == '*') {
            solid = line.rfind("*ELEMENT_SOLID", 0) == 0;
            one += line;
            continue;
        }
        // A comment is copied at once, even between an id line and its node line. It then stands
        // before the joined card, and pending waits for the nodes.
        if (!solid || line[0] == '$') {
            one += line;
            continue;
        }
        // An empty pending means that this is an id line. Its first 16 columns are element and
        // part, 8 each, and the first 64 of the next data line are the eight nodes, which together
        // make one card of 80 columns. The cut drops the line feed, so one is added. This needs
        // lines at least 16 and 64 columns long: a shorter one would bring its own line feed
        // along.
        if (pending.empty()) {
            pending = line.substr(0, 16);
        } else {
            one += pending + line.substr(0, 64) + "\n";
            pending.clear();
            ++joined;
        }
    }
    // Without joined cards the two decks would be the same, and the comparison below would show
    // nothing.
    ASSERT_GT(joined, 100u);
    TempDir a, b;
    a.write("model.k", two);
    b.write("model.k", one);
    a.write("input.dekcon", all_on("model.k"));
    b.write("input.dekcon", all_on("model.k"));
    Result ra = run_dekcon(a.path());
    Result rb = run_dekcon(b.path());
    EXPECT_EQ(ra.status, 0) << ra.err;
    EXPECT_EQ(ra.err, "");
    EXPECT_TEXT(rb.out, ra.out);
    // keywords.k is not in the list, since it copies the lines as written and these differ between
    // the two decks.
    for (const char* name : {"model.geom", "model.card", "model.sets", "debug.dekcon"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(b.read(name), a.read(name));
    }
}

TEST(TwoCardSolids, TenNodeElementsAreCountedInOneWarning) {
    TempDir t;
    // Elements 1, 3 and 5 have ten nodes, which gives the count of 3. For 3 and 5 the ninth node
    // is 0 and only the tenth is set, and that is enough. Element 4 is on one card in the same
    // block as two-card elements, and "6,1," with its closing comma is still an id line.
    t.write("model.k",
            "*ELEMENT_SOLID\n       1       1\n$ nodes\n       1       2       3       4       5       6       7       8       9      10\n"
            "       2       1\n       1       2       3       4       5       6       7       8\n"
            "       3       1  \n       1       2       3       4       5       6       7       8       0      11\n"
            "*element_solid\n       4       1       1       2       3       4       5       6       7       8\n"
            "$ comma form\n5,1\n1,2,3,4,5,6,7,8,0,12\n6,1,\n1,2,3,4,5,6,7,8\n*END\n");
    t.write("input.dekcon", all_on("model.k"));
    Result res = run_dekcon(t.path());
    EXPECT_EQ(res.status, 0);
    // Told at the first block that holds one; part 1, which the model does
    // not define, at each block that names it.
    EXPECT_EQ(res.err,
              "dekcon: model.k:1: warning: 3 ten-node solid elements are written with their first eight nodes only\n"
              "dekcon: model.k:1: warning: *ELEMENT_SOLID names part 1, which this run did not write: the model does "
              "not define it (the model itself is at fault)\n"
              "dekcon: model.k:9: warning: *ELEMENT_SOLID names part 1, which this run did not write: the model does "
              "not define it (the model itself is at fault)\n");
    std::string geom = t.read("model.geom");
    // Each expected line has its line feed right after the eighth node, so a ninth or tenth node
    // written to the geometry would break the match.
    const char* const lines[] = {
        "       1        1        1        2        3        4        5        6        7        8\n",
        "       2        1        1        2        3        4        5        6        7        8\n",
        "       3        1        1        2        3        4        5        6        7        8\n",
        "       4        1        1        2        3        4        5        6        7        8\n",
        "       5        1        1        2        3        4        5        6        7        8\n",
        "       6        1        1        2        3        4        5        6        7        8\n",
    };
    for (const char* l : lines) EXPECT_NE(geom.find(l), std::string::npos) << l << geom;
}

} // namespace
} // namespace dekcon::test

namespace dekcon::test {
namespace {

// Folders named on the command line are searched after the model's own: a
// mesh kept elsewhere is found with -I, and is missing without it.
TEST(Includes, CommandLineFoldersAreSearchedLast) {
    const std::string main = "*KEYWORD\n*INCLUDE\nmesh.k\n*END\n";
    const std::string mesh = "*NODE\n       1     1.0     2.0     3.0\n*END\n";
    // The reference has the node in the deck itself, so its geometry shows what the model with -I
    // must give.
    TempDir plain;
    plain.write("model.k", "*KEYWORD\n*NODE\n       1     1.0     2.0     3.0\n*END\n");
    plain.write("input.dekcon", all_on("model.k"));
    Result want = run_dekcon(plain.path());
    ASSERT_EQ(want.status, 0) << want.err;

    TempDir t;
    t.write("model.k", main);
    fs::create_directory(t.file("lib"));
    t.write("lib/mesh.k", mesh);
    // No input.dekcon is written in this folder: the model and the searched folder come from the
    // command line. The later runs use the same folder and replace the outputs of this one.
    Result lost = run_dekcon(t.path(), "", "-y model.k");
    EXPECT_EQ(lost.status, 3) << lost.err;
    EXPECT_NE(lost.err.find("mesh.k"), std::string::npos) << lost.err;

    Result found = run_dekcon(t.path(), "", "-y -I lib model.k");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(t.read("model.geom"), plain.read("model.geom"));
    // Only the start of the entry is checked, which leaves open how the path of the found file is
    // spelled.
    EXPECT_NE(t.read("debug.dekcon").find("included file: "), std::string::npos);

    // A file beside the main deck wins over the command line's folder.
    t.write("mesh.k", "*NODE\n       7     1.0     2.0     3.0\n*END\n");
    // lib/mesh.k still exists and defines node 1, while the new file defines node 7, so the id in
    // the geometry tells which of the two was read.
    Result near = run_dekcon(t.path(), "", "-y -I lib model.k");
    EXPECT_EQ(near.status, 0) << near.err;
    EXPECT_NE(t.read("model.geom").find("\n       7 "), std::string::npos);
}

} // namespace
} // namespace dekcon::test
