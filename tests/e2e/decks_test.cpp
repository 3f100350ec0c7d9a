// Whole runs on decks from outside: the hand-derived acceptance case, whose
// every output must match byte for byte, and real decks written by others,
// which must convert without a failure and write every output.
#include <filesystem>

#include "support/fixture.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

// The shared folder stands beside the checkout; a worktree one level deeper
// (wt/<branch>) finds it one level further up.
fs::path find_shared() {
    const fs::path src(DEKCON_SOURCE_DIR);
    for (const fs::path& p : {src / ".." / "shared", src / ".." / ".." / "shared"})
        if (fs::exists(p)) return p;
    return src / ".." / "shared";
}
const fs::path shared_dir = find_shared();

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

// Every deck below shared/decks, converted with every switch on.
TEST(RealDecks, ConvertWithEveryOutputWritten) {
    fs::path decks = shared_dir / "decks";
    if (!fs::exists(decks)) GTEST_SKIP() << "no decks at " << decks;
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(decks)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".k") continue;
        ++seen;
        for (int contflag : {1, 2}) {
            SCOPED_TRACE(entry.path().string() + " contflag " + std::to_string(contflag));
            TempDir dir;
            fs::copy_file(entry.path(), dir.file("deck.k"));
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
            } else {
                EXPECT_EQ(res.status, 0) << res.err;
                EXPECT_EQ(res.err, "");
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
