// Every pass table: no row may be swallowed by an earlier, shorter row of the
// same table (first match wins, so such a row could never act).
#include "deck/passes.hpp"

#include <set>
#include <string>

#include "deck/keywords.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// An earlier row swallows a later one when every keyword line the later row
// matches also matches the earlier one.
bool swallows(const Rule& earlier, const Rule& later) {
    std::size_t n = earlier.compared ? earlier.compared : earlier.name.size();
    std::string_view probe = later.name;
    if (!begins(probe, earlier.name, earlier.compared)) return false;
    if (earlier.next_not) {
        // The earlier row stands aside for lines whose next character is its
        // exception, and for the lines of the later row that may have one.
        if (probe.size() > n && probe[n] == earlier.next_not) return false;
        if (probe.size() == n) return false;
    }
    return true;
}

TEST(PassTables, NoRowIsSwallowedByAnEarlierRow) {
    // Rows that stand in the tables as the conversion rules list them but can
    // never act, because a shorter name before them already matches.
    const std::set<std::string> dead_on_purpose = {};
    for (const NamedPass& pass : all_passes()) {
        std::span<const Rule> rules = pass.rules();
        ASSERT_FALSE(rules.empty()) << pass.name;
        for (std::size_t i = 0; i < rules.size(); ++i)
            for (std::size_t j = 0; j < i; ++j) {
                if (!swallows(rules[j], rules[i])) continue;
                std::string key = std::string(pass.name) + ":" + std::string(rules[i].name);
                EXPECT_TRUE(dead_on_purpose.count(key))
                    << pass.name << ": row " << i << " \"" << rules[i].name << "\" is swallowed by row " << j
                    << " \"" << rules[j].name << "\"";
            }
    }
}

TEST(PassTables, EveryPassEndsAtEnd) {
    for (const NamedPass& pass : all_passes()) {
        SCOPED_TRACE(pass.name);
        const Rule* end = find_rule("*END", pass.rules());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->act, Act::end);
    }
}

}  // namespace
}  // namespace dekcon::test
