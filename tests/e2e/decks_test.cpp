// Whole runs on decks from outside: the hand-derived acceptance case, whose
// every output must match byte for byte, and real decks written by others,
// which must convert without a failure and write every output.
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

const fs::path shared_dir = shared_folder();

TEST(Acceptance, Case1MatchesEveryExpectedFile) {
    fs::path c = shared_dir / "acceptance" / "case1";
    if (!fs::exists(c)) GTEST_SKIP() << "no acceptance case at " << c;
    TempDir dir;
    fs::copy_file(c / "input.dekcon", dir.file("input.dekcon"));
    fs::copy_file(c / "model.k", dir.file("model.k"));
    Result res = run_dekcon(dir.path());
    EXPECT_EQ(std::to_string(res.status) + "\n", read_file((c / "expected" / "exit.txt").string()));
    EXPECT_TEXT(read_file((c / "expected" / "stdout.txt").string()), res.out);
    for (const char* name : {"model.card", "model.geom", "model.sets", "debug.dekcon", "keywords.k"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(read_file((c / "expected" / name).string()), dir.read(name));
    }
}

// What a run on a real deck says on standard error: only that its composite
// shell blocks, which are not converted, are missing from the geometry file.
std::string expected_warnings(const std::string& deck) {
    int composite = 0;
    int first = 0;  // the line of the first, where the warning stands
    std::size_t at = 0;
    for (int n = 1; at < deck.size(); ++n) {
        std::size_t end = deck.find('\n', at);
        if (end == std::string::npos) end = deck.size();
        std::string line = deck.substr(at, end - at);
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (line.rfind("*ELEMENT_SHELL", 0) == 0 && line.find("_COMPOSITE") != std::string::npos && composite++ == 0)
            first = n;
        at = end + 1;
    }
    if (composite == 0) return "";
    return "dekcon: deck.k:" + std::to_string(first) + ": warning: " + std::to_string(composite) +
           " composite shell block" + (composite == 1 ? "" : "s") +
           " (*ELEMENT_SHELL_..._COMPOSITE) not converted: their elements are missing from the geometry file\n";
}

// The files of a deck's folder that its include blocks name (the data lines
// after a keyword line beginning with *INCLUDE, in any case).
std::vector<std::string> named_files(const fs::path& deck) {
    std::vector<std::string> names;
    std::string text = read_file(deck.string());
    bool block = false;
    for (std::size_t p = 0; p < text.size();) {
        std::size_t nl = text.find('\n', p);
        std::string line = text.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
        p = nl == std::string::npos ? text.size() : nl + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] == '*') {
            std::string head = line.substr(0, 8);
            for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            block = head == "*INCLUDE";
        } else if (block && !line.empty() && line[0] != '$' && fs::is_regular_file(deck.parent_path() / line)) {
            names.push_back(line);
        }
    }
    return names;
}

// Every deck below shared/decks, converted with every switch on, beside the
// files it includes. The decks that name files not shipped with them convert
// the rest, warn of each missing file and end with status 3.
TEST(RealDecks, ConvertWithEveryOutputWritten) {
    fs::path decks = shared_dir / "decks";
    if (!fs::exists(decks)) GTEST_SKIP() << "no decks at " << decks;
    // Deck -> the parts of its warnings.
    const std::map<std::string, std::vector<std::string>> incomplete = {
        {"arfi_vf105_main_freeformat.k",
         {"\"./nodes.dyn\"", "\"./elems.dyn\"", "\"./bc.dyn\"", "\"./PointLoads-f7.20-F1.0-FD0.020-a0.50.dyn\""}},
        {"000_yaris_stat_shock_absorber_loading_01.k",
         {"dekcon: deck.k:34: warning: included file \"YarisD_V2g_shock_abs_load_01_nodes.k\" is not found",
          "dekcon: deck.k:41: warning: included file \"YarisD_V2g_shock_abs_load_01.k\" is not found",
          "dekcon: deck.k:48: warning: included file \"fixed_ground.k\" is not found"}},
    };
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(decks)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".k") continue;
        ++seen;
        auto bad = incomplete.find(entry.path().filename().string());
        for (int contflag : {1, 2}) {
            SCOPED_TRACE(entry.path().string() + " contflag " + std::to_string(contflag));
            TempDir dir;
            fs::copy_file(entry.path(), dir.file("deck.k"));
            for (const std::string& name : named_files(entry.path())) {
                fs::create_directories(fs::path(dir.file(name)).parent_path());
                fs::copy_file(entry.path().parent_path() / name, dir.file(name));
            }
            dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, contflag, 1, 1, 1, 1, 1, 1, 1));
            Result res = run_dekcon(dir.path());
            // Two decks refer to parameters they do not define (one is an
            // include of the Yaris deck, read alone here): they convert with
            // the field blank, a warning that names the parameter, status 3.
            const std::string file = entry.path().filename().string();
            const char* undefined = file == "encoding_latin1_comment_csv.k" ? "\"PAB_TTF\" is not defined"
                                    : file == "implicit_control_cards_R9.k"  ? "\"tend\" is not defined"
                                                                             : nullptr;
            if (undefined) {
                EXPECT_EQ(res.status, 3) << res.err;
                EXPECT_NE(res.err.find(undefined), std::string::npos) << res.err;
            } else if (bad == incomplete.end()) {
                EXPECT_EQ(res.status, 0) << res.err;
                EXPECT_EQ(res.err, expected_warnings(read_file(entry.path().string())));
            } else {
                EXPECT_EQ(res.status, 3) << res.err;
                for (const std::string& part : bad->second)
                    EXPECT_NE(res.err.find(part), std::string::npos) << part << "\n" << res.err;
            }
            for (const char* name : {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k",
                                     "accel_def.zeph"})
                EXPECT_TRUE(dir.exists(name)) << name;
            std::string debug = dir.read("debug.dekcon");
            EXPECT_TRUE(debug.rfind("Opening deck.k file\n", 0) == 0);
            const std::string closing = "\n **************** FINISHED **************** \n";
            EXPECT_TRUE(debug.size() >= closing.size() && debug.substr(debug.size() - closing.size()) == closing);
            EXPECT_NE(res.out.find("The following output files were generated:"), std::string::npos);
        }
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace dekcon::test
