// The table of the definitions written, against a plain set of the same
// notes: each (kind, id) once, found after any number of others and after
// the table grows, merged, compared whatever the order of the notes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "driver/references.hpp"

namespace dekcon {
namespace {

TEST(WrittenIds, HoldsEachDefinitionOnceAsASetDoes) {
    WrittenIds t, reversed, half;
    std::set<std::pair<int, long long>> want;
    std::uint64_t x = 12345;
    std::vector<std::pair<int, long long>> notes;
    for (int k = 0; k < 30000; ++k) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // Ids that repeat, neighbours, 0, negative and very large ones, of
        // kinds that share ids.
        const int kind = static_cast<int>(x >> 60) % 14;
        long long id = static_cast<long long>((x >> 20) % 5000);
        if (k % 97 == 0) id = -id;
        if (k % 89 == 0) id = (1LL << 62) + id;
        if (k % 83 == 0) id = (1LL << 55) - 1 - id % 3;
        notes.emplace_back(kind, id);
    }
    for (const auto& [kind, id] : notes) {
        t.insert(kind, id);
        want.insert({kind, id});
    }
    EXPECT_EQ(t.size(), want.size());
    for (int kind = 0; kind < 14; ++kind)
        for (long long id : {0LL, 1LL, 4999LL, 5000LL, -1LL, -4999LL, (1LL << 62) + 1, (1LL << 55) - 1, 1LL << 55,
                             -(1LL << 55), -(1LL << 55) - 1})
            EXPECT_EQ(t.contains(kind, id), want.count({kind, id}) == 1) << kind << " " << id;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) reversed.insert(it->first, it->second);
    EXPECT_TRUE(t == reversed);
    for (std::size_t k = 0; k < notes.size(); k += 2) half.insert(notes[k].first, notes[k].second);
    EXPECT_FALSE(t == half);
    WrittenIds rest;
    for (std::size_t k = 1; k < notes.size(); k += 2) rest.insert(notes[k].first, notes[k].second);
    half.merge(rest);
    EXPECT_TRUE(t == half);
    WrittenIds empty;
    EXPECT_FALSE(empty.contains(0, 0));
    EXPECT_EQ(empty.size(), 0u);
    empty.merge(WrittenIds{});
    EXPECT_TRUE(empty == WrittenIds{});
}

} // namespace
} // namespace dekcon
