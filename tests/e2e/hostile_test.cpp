// Hostile models, run through the binary: inputs built to crash the reader,
// to exhaust it, or to make it write a wrong value with exit status 0. Each
// row writes a model (the deep and wide ones generated here), runs dekcon on
// it and checks the exit status, the warning on standard error (the form
// "dekcon: FILE:LINE: warning: TEXT") and what the outputs hold. The
// equivalences after the table: a model read with carriage returns as line
// ends converts as the same model with newlines.
#include <filesystem>
#include <functional>
#include <map>

#include "deck/model.hpp"
#include "driver/platform.hpp"
#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

std::string all_on() { return settings("model.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1); }

// A node line in standard columns (8, 16, 16, 16) and as the geometry file
// writes it ("%8lli %20.13e %20.13e %20.13e %5i %5i").
std::string node_card(int id, const char* x, const char* y, const char* z) {
    char b[128];
    std::snprintf(b, sizeof b, "%8d%16s%16s%16s\n", id, x, y, z);
    return b;
}
std::string node_out(long long id, const char* x, const char* y, const char* z) {
    char b[160];
    std::snprintf(b, sizeof b, "%8lld %20s %20s %20s     0     0\n", id, x, y, z);
    return b;
}
const char* const one = "1.0000000000000e+00";
const char* const two = "2.0000000000000e+00";
const char* const three = "3.0000000000000e+00";

// An *INCLUDE_TRANSFORM of `file` with node offset IDNOFF and transformation
// TRANID, the other offsets and the unit factors blank.
std::string include_transform(const std::string& file, long long idnoff, int tranid = 0) {
    char b[256];
    std::snprintf(b, sizeof b, "*INCLUDE_TRANSFORM\n%s\n%10lld\n\n\n%10d\n", file.c_str(), idnoff, tranid);
    return b;
}

// The text with every newline a carriage return.
std::string mac(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '\r';
    return text;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

struct Hostile {
    std::string what;
    std::function<void(const TempDir&)> make; // writes model.k and the files it needs
    int status;
    std::string warning;                      // standard error holds this ("" none at all)
    std::map<std::string, std::vector<std::string>> holds; // output -> lines it holds
    std::map<std::string, std::vector<std::string>> lacks; // output -> texts it must not hold
    std::string args;
};

TEST(Hostile, InputsEndAsTheirRowSays) {
    const std::string long_name = std::string(include_line_max, 'n') + ".k";
    const Hostile rows[] = {
        {"a deck whose lines end in carriage returns alone",
         [](const TempDir& d) {
             d.write("model.k", mac("*KEYWORD\n*NODE\n" + node_card(1, "1.0", "2.0", "3.0") + "*END\n"));
         },
         0, "", {{"model.geom", {node_out(1, one, two, three)}}}, {}, ""},
        {"an included file with carriage returns alone in a deck with newlines",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n*INCLUDE\nmac.k\n*END\n");
             d.write("mac.k", mac("*NODE\n" + node_card(1, "1.0", "2.0", "3.0") + node_card(2, "3.0", "2.0", "1.0")));
         },
         0, "", {{"model.geom", {node_out(1, one, two, three), node_out(2, three, two, one)}}}, {}, ""},
        {"12,000 files each including the next",
         [](const TempDir& d) {
             const int n = 12000;
             // append(), not "f" + ...: in a loop g++ 12 (MinGW, -O2) warns of
             // an overlap in the inlined insert that cannot happen (-Wrestrict).
             for (int i = 1; i <= n; ++i)
                 d.write(std::string("f").append(std::to_string(i)) + ".k",
                         "*INCLUDE\nf" + std::to_string(i + 1) + ".k\n");
             d.write("f" + std::to_string(n + 1) + ".k", "*NODE\n" + node_card(7, "1.0", "2.0", "3.0"));
             d.write("model.k", "*KEYWORD\n*INCLUDE\nf1.k\n*END\n");
         },
         0, "", {{"model.geom", {node_out(7, one, two, three)}}}, {}, ""},
        {"17 files each including the next twice: 2^17 inclusions",
         [](const TempDir& d) {
             for (int i = 1; i <= 17; ++i) {
                 const std::string next = std::string("c").append(std::to_string(i + 1)) + ".k";
                 d.write(std::string("c").append(std::to_string(i)) + ".k", "*INCLUDE\n" + next + "\n*INCLUDE\n" + next + "\n");
             }
             d.write("c18.k", "*NODE\n" + node_card(7, "1.0", "2.0", "3.0"));
             d.write("model.k", "*KEYWORD\n*INCLUDE\nc1.k\n*END\n");
         },
         3, "is not read: the model already includes 100000 files, the most it reads; no further file is included",
         {}, {}, ""},
        {"an include name longer than the reader holds",
         [&](const TempDir& d) { d.write("model.k", "*KEYWORD\n*INCLUDE\n" + long_name + "\n*END\n"); }, 3,
         "dekcon: model.k:3: warning: an included file name longer than 4096 characters is not read", {}, {}, ""},
        {"a folder name longer than the reader holds",
         [&](const TempDir& d) { d.write("model.k", "*KEYWORD\n*INCLUDE_PATH\n" + long_name + "\n*END\n"); }, 3,
         "dekcon: model.k:3: warning: a folder name longer than 4096 characters is not read", {}, {}, ""},
        {"an include name of 4,000 characters is read whole",
         [](const TempDir& d) {
             std::string name;
             while (name.size() < 3990) name += "abcdefghi/";
             fs::create_directories(d.file(name));
             name += "p.k";
             d.write(name, "*NODE\n" + node_card(5, "1.0", "2.0", "3.0"));
             d.write("model.k", "*KEYWORD\n*INCLUDE\n" + name + "\n*END\n");
         },
         0, "", {{"model.geom", {node_out(5, one, two, three)}}}, {}, ""},
        {"a comma card longer than the reader holds",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n*NODE\n1," + std::string(70000, ' ') + "1.0,2.0,3.0\n*END\n");
         },
         3, "dekcon: model.k:3: warning: a card longer than 65536 characters is read up to there", {}, {}, ""},
        {"a card whose first comma stands past what the reader holds",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n*NODE\n" + std::string(70000, ' ') + "1,1.0,2.0,3.0\n*END\n");
         },
         3, "dekcon: model.k:3: warning: a card longer than 65536 characters is read up to there", {}, {}, ""},
        {"a node offset that pushes ids past the largest id",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n" + include_transform("p.k", 2147483000) + "*END\n");
             d.write("p.k", "*NODE\n" + node_card(647, "1.0", "2.0", "3.0") + node_card(648, "1.0", "2.0", "3.0") +
                                node_card(649, "1.0", "2.0", "3.0"));
         },
         3,
         "dekcon: p.k:3: warning: the node id 648 moved by its file's offset 2147483000 is past the largest id the "
         "outputs hold",
         {{"model.geom", {node_out(2147483647, one, two, three), node_out(648, one, two, three),
                          node_out(649, one, two, three)}}},
         {}, ""},
        {"a negative node offset that makes ids 0 or negative",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n" + include_transform("q.k", -10) + "*END\n");
             d.write("q.k", "*NODE\n" + node_card(11, "1.0", "2.0", "3.0") + node_card(10, "1.0", "2.0", "3.0"));
         },
         3, "dekcon: q.k:3: warning: the node id 10 moved by its file's offset -10 is 0 or negative",
         {{"model.geom", {node_out(1, one, two, three), node_out(10, one, two, three)}}}, {}, ""},
        {"a negative node offset that makes a set entry negative",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n" + include_transform("q.k", -10) + "*END\n");
             d.write("q.k", "*SET_NODE_LIST\n         1\n         5        12\n");
         },
         3, "dekcon: q.k:3: warning: the node id 5 moved by its file's offset -10 is 0 or negative",
         {{"model.sets", {"         5         2"}}}, {}, ""},
        {"a transformation row of 1e999",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n*DEFINE_TRANSFORMATION\n         1\nTRANSL         1e999       0.0       0.0\n" +
                                    include_transform("p.k", 0, 1) + "*END\n");
             d.write("p.k", "*NODE\n" + node_card(1, "1.0", "2.0", "3.0"));
         },
         3, "dekcon: model.k:4: warning: *DEFINE_TRANSFORMATION 1: row TRANSL gives a value that is not a finite number",
         {{"model.geom", {node_out(1, one, two, three)}}}, {{"model.geom", {"inf"}}}, ""},
        {"a layout set on a later *KEYWORD line holds from that line on",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n*NODE\n" + node_card(1, "1.0", "2.0", "3.0") +
                                    "*KEYWORD I10=Y\n*NODE\n         2             3.0             2.0             1.0\n*END\n");
         },
         0, "", {{"model.geom", {node_out(1, one, two, three), node_out(2, three, two, one)}}}, {}, ""},
        {"a *KEYWORD line of an included file sets no layout",
         [](const TempDir& d) {
             d.write("model.k", "*KEYWORD\n*INCLUDE\np.k\n*NODE\n" + node_card(2, "3.0", "2.0", "1.0") + "*END\n");
             d.write("p.k", "*KEYWORD I10=Y\n*NODE\n" + node_card(1, "1.0", "2.0", "3.0"));
         },
         0, "", {{"model.geom", {node_out(1, one, two, three), node_out(2, three, two, one)}}}, {}, ""},
    };
    for (const Hostile& h : rows) {
        SCOPED_TRACE(h.what);
        // Windows' file functions take names of at most 260 characters: a
        // longer one is a file that is not found there.
        if (platform::dos_names && std::string(h.what) == "an include name of 4,000 characters is read whole") continue;
        TempDir dir;
        dir.write("input.dekcon", all_on());
        h.make(dir);
        Result res = run_dekcon(dir.path(), "", h.args);
        EXPECT_EQ(h.status, res.status) << res.err.substr(0, 2000);
        if (h.warning.empty()) {
            EXPECT_EQ("", res.err);
        } else {
            EXPECT_NE(res.err.find(h.warning), std::string::npos) << res.err.substr(0, 2000);
            // Every problem is said once, not once per line or inclusion.
            EXPECT_EQ(1u, count(res.err, "warning:")) << res.err.substr(0, 2000);
        }
        for (const auto& [name, lines] : h.holds) {
            const std::string text = dir.read(name);
            for (const std::string& l : lines) EXPECT_NE(text.find(l), std::string::npos) << name << " lacks " << l;
        }
        for (const auto& [name, texts] : h.lacks) {
            const std::string text = dir.read(name);
            for (const std::string& t : texts) EXPECT_EQ(text.find(t), std::string::npos) << name << " holds " << t;
        }
    }
}

// The outputs of a run, keywords.k included, by name.
std::map<std::string, std::string> outputs(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "input.dekcon" && name.find(".k") == std::string::npos) files[name] = read_file(e.path().string());
    }
    files["keywords.k"] = dir.read("keywords.k");
    return files;
}

TEST(Hostile, CarriageReturnLineEndsConvertAsNewlines) {
    // A model of several blocks, an included file and a comma card: written
    // with newlines, and with carriage returns alone in every file.
    std::map<std::string, std::string> files = {
        {"model.k", "*KEYWORD\n*TITLE\nplate\n*PART\nplate\n         1         1         1\n"
                    "*SECTION_SHELL\n         1         2\n       1.0       1.0       1.0       1.0\n"
                    "*MAT_ELASTIC\n1,7.8e-9,210000.,0.3\n*INCLUDE\nmesh.k\n*SET_NODE_LIST\n         1\n"
                    "         1         2         3         4\n*END\n"},
        {"mesh.k", "*NODE\n" + node_card(1, "0.0", "0.0", "0.0") + node_card(2, "1.0", "0.0", "0.0") +
                       node_card(3, "1.0", "1.0", "0.0") + "4,0.0,1.0,0.0\n*ELEMENT_SHELL\n"
                       "       1       1       1       2       3       4\n*END\n"},
    };
    // A block of more than the reader's window of a megabyte, so that the
    // windows end inside lines of the file read with carriage returns.
    std::string block = "*NODE\n";
    for (int id = 100; id < 26000; ++id) block += node_card(id, "0.5", "-1.25", "3.0");
    files["block.k"] = block;
    files["model.k"].insert(files["model.k"].find("*SET_NODE_LIST"), "*INCLUDE\nblock.k\n");
    TempDir plain, old_mac;
    for (const auto& [name, text] : files) {
        plain.write(name, text);
        old_mac.write(name, mac(text));
    }
    plain.write("input.dekcon", all_on());
    old_mac.write("input.dekcon", all_on());
    const Result a = run_dekcon(plain.path());
    const Result b = run_dekcon(old_mac.path());
    EXPECT_EQ(0, a.status) << a.err;
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    const auto want = outputs(plain), got = outputs(old_mac);
    ASSERT_EQ(want.size(), got.size());
    for (const auto& [name, text] : want) EXPECT_TRUE(same_text(text, got.at(name))) << name;
    EXPECT_NE(want.at("model.geom").find(node_out(4, "0.0000000000000e+00", one, "0.0000000000000e+00")),
              std::string::npos);
}

} // namespace
} // namespace dekcon::test
