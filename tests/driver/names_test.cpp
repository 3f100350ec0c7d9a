// Output names derived from the source deck, and the answer to the overwrite
// question.
#include <cstdio>
#include <cstring>

#include "driver/driver.hpp"
#include "support/fixture.hpp"
#include "support/system.hpp"

namespace dekcon::test {
namespace {

// Checks how base_name turns a deck name into the stem of the output names, always ending in a
// dot, and which answers read_answer takes as consent.
TEST(BaseName, ExtensionOfOneToThreeCharactersIsCut) {
    // model.keyw has four characters behind the dot, so nothing is cut and a dot is added; model.
    // has none and becomes model.. in the same way.
    const struct {
        const char* source;
        const char* base;
    } cases[] = {
        {"model.k", "model."},   {"model.dk", "model."},    {"model.key", "model."},
        {"model", "model."},     {"model.keyw", "model.keyw."}, {"a.b.c", "a.b."},
        {"model.", "model.."},   {"ab", "ab."},             {"a", "a."},
        {".k", "."},             {"dir/sub.k", "dir/sub."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(base_name(c.source), c.base);
    }
    std::string longname(300, 'x');
    EXPECT_EQ(base_name(longname + ".k"), longname + ".");
}

TEST(OverwriteQuestion, OnlyAWordBeginningWithYesGoesOn) {
    // Leading blanks and empty lines are skipped, then the word must begin with a lower-case yes.
    // End of input counts as no.
    const struct {
        const char* input;
        bool go_on;
    } cases[] = {
        {"yes\n", true}, {"yess\n", true}, {"yes!\n", true}, {"  \n yes\n", true}, {"yesterday\n", true},
        {"y\n", false},  {"Yes\n", false}, {"YES\n", false}, {"no\n", false},      {"", false},
        {"ye s\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::FILE* in = text_stream(c.input);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(read_answer(in), c.go_on);
        std::fclose(in);
    }
}

}  // namespace
}  // namespace dekcon::test
