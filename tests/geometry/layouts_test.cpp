// The fast data line path of the geometry and set converters on long and
// wide fields, comma cards and references: the same bytes as the card field
// reader path, and as the same model written in standard fixed columns.
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

struct Geometry {
    std::string geom, sets, debug;
};

Geometry convert(const std::string& path, bool fast) {
    Fixture f;
    EXPECT_TRUE(f.r.infile.open(path));
    collect_parameters(f.r);
    f.r.fast_columns = fast;
    geometry_section(f.r);
    set_section(f.r);
    return {f.geom(), f.sets(), f.debug()};
}

TEST(FastColumnsLayouts, LongWideAndCommaDataLinesMatchTheFieldReaderAndThePlainDeck) {
    TempDir dir;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Choices gen(seed);
        Model m = generate_model(gen);
        Choices pc(seed);
        dir.write("plain.k", write_deck(m, DeckForm::plain, pc));
        const Geometry plain = convert(dir.file("plain.k"), true);
        for (DeckForm form : {DeckForm::large, DeckForm::wide, DeckForm::comma, DeckForm::mixed}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " form " + std::to_string(static_cast<int>(form)));
            Choices c(seed * 13 + static_cast<std::uint64_t>(form));
            dir.write("deck.k", write_deck(m, form, c));
            Geometry fast = convert(dir.file("deck.k"), true);
            Geometry slow = convert(dir.file("deck.k"), false);
            EXPECT_TEXT(slow.geom, fast.geom);
            EXPECT_TEXT(slow.sets, fast.sets);
            EXPECT_TEXT(plain.geom, fast.geom);
            EXPECT_TEXT(plain.sets, fast.sets);
            EXPECT_TEXT(comparable_debug(plain.debug), comparable_debug(fast.debug));
        }
    }
}

} // namespace
} // namespace dekcon::test
