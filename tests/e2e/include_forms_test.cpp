// Where included files and card forms meet: the layout an *INCLUDE line
// announces for its files, the main deck's *KEYWORD layout that included
// files inherit, and parameters local to a file and the files it includes.
// Each model is converted against the same model written plainly in one deck.
#include <filesystem>
#include <map>

#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

std::string all_on(const std::string& source) { return settings(source, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0); }

// A node line in standard columns (I8, 3E16, 2I8) and in long ones (I20,
// 3E20, 2I20).
std::string node_line(int id, const char* x, const char* y, const char* z, bool large) {
    char buf[160];
    if (large)
        std::snprintf(buf, sizeof buf, "%20d%20s%20s%20s%20d%20d\n", id, x, y, z, 0, 0);
    else
        std::snprintf(buf, sizeof buf, "%8d%16s%16s%16s%8d%8d\n", id, x, y, z, 0, 0);
    return buf;
}

// Runs the model (files by name, "model.k" the main deck) and returns its
// status and outputs; the debug file is left out (its include entries differ
// from a single deck's).
struct Outputs {
    int status = -1;
    std::string err, geom, sets, card;
};
Outputs convert(const std::map<std::string, std::string>& files) {
    TempDir dir;
    for (const auto& [name, text] : files) {
        fs::create_directories(fs::path(dir.file(name)).parent_path());
        dir.write(name, text);
    }
    dir.write("input.dekcon", all_on("model.k"));
    Result res = run_dekcon(dir.path());
    Outputs o;
    o.status = res.status;
    o.err = res.err;
    if (res.status == 0 || res.status == 3) {
        o.geom = dir.read("model.geom");
        o.sets = dir.read("model.sets");
        o.card = dir.read("model.card");
    }
    return o;
}

void expect_same(const Outputs& want, const Outputs& got) {
    EXPECT_EQ(want.status, 0) << want.err;
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(want.geom, got.geom);
    EXPECT_EQ(want.sets, got.sets);
    EXPECT_EQ(want.card, got.card);
}

const std::string plain_nodes = "*NODE\n" + node_line(1, "1.5", "2.0", "-3.25", false) +
                                node_line(2, "4.0", "5.5", "6.0", false);
const std::string long_nodes = "*NODE\n" + node_line(1, "1.5", "2.0", "-3.25", true) +
                               node_line(2, "4.0", "5.5", "6.0", true);

TEST(IncludeForms, IncludeLineAnnouncesTheLayoutOfItsFiles) {
    const Outputs want = convert({{"model.k", "*KEYWORD\n" + plain_nodes + "*END\n"}});
    // A suffix after the name or after a blank; the file's own *KEYWORD
    // line says nothing about its layout.
    for (const char* line : {"*INCLUDE +", "*INCLUDE+", "*include +"}) {
        SCOPED_TRACE(line);
        expect_same(want, convert({{"model.k", std::string("*KEYWORD\n") + line + "\nmesh/nodes.k\n*END\n"},
                                   {"mesh/nodes.k", "*KEYWORD\n" + long_nodes + "*END\n"}}));
    }
    expect_same(want, convert({{"model.k", "*KEYWORD\n*INCLUDE +\nnodes.k\n*END\n"},
                               {"nodes.k", "*KEYWORD LONG=S\n" + long_nodes + "*END\n"}}));
}

TEST(IncludeForms, IncludedFilesInheritTheMainDecksLayout) {
    const Outputs want = convert({{"model.k", "*KEYWORD\n" + plain_nodes + "*END\n"}});
    // A long main deck: its include, and that file's include, read long
    // unless a line says otherwise ("-": standard columns).
    expect_same(want, convert({{"model.k", "*KEYWORD LONG=Y\n*INCLUDE\na.k\n*END\n"},
                               {"a.k", "*INCLUDE\nb.k\n*END\n"},
                               {"b.k", long_nodes + "*END\n"}}));
    expect_same(want, convert({{"model.k", "*KEYWORD LONG=Y\n*INCLUDE -\na.k\n*END\n"},
                               {"a.k", "*KEYWORD LONG=Y\n" + plain_nodes + "*END\n"}}));
}

TEST(IncludeForms, LocalParametersHoldInTheirFileAndTheFilesItIncludes) {
    // x is 1.0 in the main deck; a.k defines its own x = 2.0, which holds
    // in a.k and in b.k, which a.k includes, but not back in the main deck
    // nor in c.k, included by the main deck after a.k.
    auto node_x = [](int id, const char* x) { return node_line(id, x, "0.0", "0.0", false); };
    const Outputs want = convert({{"model.k", "*KEYWORD\n*NODE\n" + node_x(1, "2.0") + node_x(2, "2.0") +
                                                  node_x(3, "1.0") + node_x(4, "1.0") + "*END\n"}});
    const Outputs got = convert({
        {"model.k", "*KEYWORD\n*PARAMETER\nR x              1.0\n*INCLUDE\na.k\n*NODE\n" + node_x(3, "&x") +
                        "*INCLUDE\nc.k\n*END\n"},
        {"a.k", "*PARAMETER_LOCAL\nR x              2.0\n*NODE\n" + node_x(1, "&x") + "*INCLUDE\nb.k\n*END\n"},
        {"b.k", "*NODE\n" + node_x(2, "&x") + "*END\n"},
        {"c.k", "*NODE\n" + node_x(4, "&x") + "*END\n"},
    });
    expect_same(want, got);
}

} // namespace
} // namespace dekcon::test
