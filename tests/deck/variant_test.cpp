// Option words of keyword names: whole words only, format marks and trailing
// text aside.
#include "deck/variant.hpp"

#include <gtest/gtest.h>

namespace dekcon::test {
namespace {

TEST(KeywordName, OptionWordsAreWholeWords) {
    struct Case {
        const char* line;
        const char* word;
        bool has;
    };
    const Case cases[] = {
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE_ID_MPP", "MPP", true},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE_ID_MPP", "ID", true},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE_MPP", "ID", false},  // no word "ID" in "SOLID" or "SINGLE"
        {"*SET_SOLID_COLLECT", "ID", false},
        {"*PART_INERTIA_ATTACHMENT_NODES", "ATTACHMENT_NODES", true},
        {"*PART_ATTACHMENT", "ATTACHMENT_NODES", false},
        {"*ELEMENT_SHELL_THICKNESS_OFFSET+", "OFFSET", true},   // a format mark after the name
        {"*ELEMENT_SHELL_THICKNESS %", "THICKNESS", true},      // a blank-separated mark
        {"*ELEMENT_SHELL_THICKNESS   $ OFFSET", "OFFSET", false}, // trailing text is no option
        {"*ELEMENT_SHELL_OFFSETS", "OFFSET", false},
        {"*SET_NODE_LIST_COLLECT", "COLLECT", true},
        {"*SET_NODE_LIST_COLLECTED", "COLLECT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.word);
        EXPECT_EQ(has_word(c.line, c.word), c.has);
    }
    EXPECT_EQ(keyword_name("*NODE +"), "*NODE");
    EXPECT_EQ(keyword_name("*NODE%"), "*NODE");
    EXPECT_EQ(keyword_name("*SECTION_SEATBELT-"), "*SECTION_SEATBELT");
}

}  // namespace
}  // namespace dekcon::test
