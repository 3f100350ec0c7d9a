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
