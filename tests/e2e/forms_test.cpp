// A card converts exactly as the same card written in fixed columns with each
// value right-justified: one generated model, written plainly and as comma
// cards, with parameters and expressions, in long and wide fields and in a
// mix of them, gives the same bytes in every output (keywords.k, the copy of
// the lines as written, and the parameter keywords' debug entries aside).
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

DeckRun convert(const std::string& deck) { return convert_all_on(deck); }

TEST(DeckForms, EveryFormConvertsAsThePlainDeck) {
    const struct {
        const char* name;
        DeckForm form;
    } forms[] = {
        {"comma cards", DeckForm::comma}, {"parameters and expressions", DeckForm::parameters},
        {"long fields", DeckForm::large}, {"wide identifiers", DeckForm::wide},
        {"a mix", DeckForm::mixed},
    };
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Choices gen(seed);
        Model m = generate_model(gen);
        Choices plain_choices(seed * 7919);
        const std::string plain_deck = write_deck(m, DeckForm::plain, plain_choices);
        DeckRun plain = convert(plain_deck);
        ASSERT_EQ(plain.res.status, 0) << plain.res.err;
        // The generated elements and part sets name parts the model does
        // not define: warned of, and nothing else.
        ASSERT_EQ(without_reference_warnings(plain.res.err), "");
        // The model reaches every output.
        ASSERT_NE(plain.geom.find("Node Definition"), std::string::npos);
        ASSERT_NE(plain.sets.find("Node set definition"), std::string::npos);
        for (const auto& f : forms) {
            Choices c(seed * 104729 + static_cast<std::uint64_t>(f.form));
            const std::string deck = write_deck(m, f.form, c);
            SCOPED_TRACE(std::string(f.name) + ", seed " + std::to_string(seed) + "\n" + deck);
            DeckRun other = convert(deck);
            EXPECT_EQ(other.res.status, 0) << other.res.err;
            EXPECT_TEXT(plain.res.out, other.res.out);
            EXPECT_TEXT(plain.card, other.card);
            EXPECT_TEXT(plain.geom, other.geom);
            EXPECT_TEXT(plain.sets, other.sets);
            EXPECT_TEXT(comparable_debug(plain.debug), comparable_debug(other.debug));
            EXPECT_TEXT(plain.accel, other.accel);
            // Only a reference before its definition is worth a warning.
            if (f.form != DeckForm::parameters) {
                EXPECT_EQ(unplaced(other.res.err), unplaced(plain.res.err));
            } else {
                std::string err = without_reference_warnings(other.res.err);
                for (std::size_t at = 0; (at = err.find('\n')) != std::string::npos; err.erase(0, at + 1))
                    EXPECT_NE(err.substr(0, at).find("is used before its definition"), std::string::npos)
                        << err.substr(0, at);
            }
        }
    }
}

} // namespace
} // namespace dekcon::test
