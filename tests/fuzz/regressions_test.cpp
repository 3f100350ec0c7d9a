// Every saved fuzz finding (fuzz/regressions/) runs again as one whole
// conversion, the way the fuzz target runs it. A crash or a run that reports
// success after losing output aborts the test program; under the asan
// preset a sanitizer finding does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixture.hpp"
#include "support/fuzz_harness.hpp"

namespace dekcon::test {
namespace {

TEST(FuzzRegressions, EverySavedCaseEndsCleanly) {
    std::filesystem::path dir = std::filesystem::path(DEKCON_SOURCE_DIR) / "fuzz" / "regressions";
    std::vector<std::filesystem::path> cases;
    if (std::filesystem::is_directory(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) cases.push_back(e.path());
    std::sort(cases.begin(), cases.end());
    if (cases.empty()) GTEST_SKIP() << "no saved cases in " << dir;

    TempDir scratch;
    for (const auto& path : cases) {
        SCOPED_TRACE(path.filename().string());
        std::string input = read_file(path.string());
        fuzz::Outcome o = fuzz::convert_input(input, scratch.path());
        if (o.refused) continue;
        // Either the run ended with one of its exit statuses, or it stopped
        // on a file it could not write and said which.
        if (o.status < 0) {
            EXPECT_NE(o.error.find("cannot "), std::string::npos) << o.error;
        } else {
            EXPECT_TRUE(o.status >= 0 && o.status <= 3) << o.status;
        }
    }
}

} // namespace
} // namespace dekcon::test

namespace dekcon::test {
namespace {

// The harness's own checks on decks that can be cut into files: a switch-line
// deck runs as it is, with CR LF line ends and split into a main deck and
// included files, and every form must write the same outputs (the harness
// aborts otherwise).
TEST(FuzzHarness, DecksSplitIntoFilesConvertLikeTheirSingleFileTwin) {
    const std::string decks[] = {
        "*KEYWORD\n*TITLE\nt\n*PART\np\n         1         1         1\n*NODE\n       1     0.0     0.0     0.0\n"
        "*ELEMENT_SOLID\n       1       1\n       1       1       1       1       1       1       1       1\n"
        "*SET_NODE_LIST\n         1\n         1\n*END\n",
        "*NODE\n       1     0.0\n*NODE\n       2     1.0",
        "*KEYWORD\n*END\n*NODE\n",
    };
    TempDir scratch;
    for (const std::string& deck : decks) {
        fuzz::Outcome o = fuzz::convert_input("1111011111111\n" + deck, scratch.path());
        EXPECT_EQ(o.status, 0);
    }
}

} // namespace
} // namespace dekcon::test
