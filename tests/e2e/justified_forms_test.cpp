// Numbers and identifiers in fixed columns are read wherever they stand in
// their fields: one generated model, written with every value right-justified
// and again with every value left-justified, centred, or with the last field
// of each line cut short by the line end, gives the same bytes in every output
// (keywords.k, the copy of the lines as written, aside). Whole runs of the
// binary, and runs in this process with the fast path of the geometry and set
// lines off and on, on one thread and on several with small chunks.
#include "geometry/columns.hpp"
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

const struct {
    const char* name;
    DeckForm form;
} justified[] = {
    {"left-justified", DeckForm::left},
    {"centred", DeckForm::centred},
    {"last fields cut short", DeckForm::cut},
};

// The lines of a deck that end in a blank.
int trailing_blanks(const std::string& deck) {
    int n = 0;
    for (std::size_t at = deck.find(" \n"); at != std::string::npos; at = deck.find(" \n", at + 1)) ++n;
    return n;
}

TEST(JustifiedForms, EveryOutputIsTheRightJustifiedDecks) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Choices gen(seed);
        Model m = generate_model(gen);
        Choices plain_choices(seed * 7919);
        const std::string plain_deck = write_deck(m, DeckForm::plain, plain_choices);
        DeckRun plain = convert_all_on(plain_deck);
        ASSERT_EQ(plain.res.status, 0) << plain.res.err;
        ASSERT_EQ(plain.res.err, "");
        ASSERT_NE(plain.geom.find("Node Definition"), std::string::npos);
        ASSERT_NE(plain.sets.find("Node set definition"), std::string::npos);
        for (const auto& f : justified) {
            Choices c(seed * 104729 + static_cast<std::uint64_t>(f.form));
            const std::string deck = write_deck(m, f.form, c);
            SCOPED_TRACE(std::string(f.name) + ", seed " + std::to_string(seed) + "\n" + deck);
            // The form is what it says: its lines end in blanks (left) or
            // are shorter (cut) where the plain deck's are not.
            ASSERT_NE(deck, plain_deck);
            if (f.form == DeckForm::cut)
                EXPECT_LT(deck.size(), plain_deck.size());
            else
                EXPECT_GT(trailing_blanks(deck), trailing_blanks(plain_deck));
            DeckRun other = convert_all_on(deck);
            EXPECT_EQ(other.res.status, 0) << other.res.err;
            EXPECT_EQ(other.res.err, "");
            EXPECT_TEXT(plain.res.out, other.res.out);
            EXPECT_TEXT(plain.card, other.card);
            EXPECT_TEXT(plain.geom, other.geom);
            EXPECT_TEXT(plain.sets, other.sets);
            EXPECT_TEXT(plain.debug, other.debug);
            EXPECT_TEXT(plain.accel, other.accel);
        }
    }
}

RunFiles run_here(const std::string& deck, bool fast, int jobs, std::size_t chunk) {
    TempDir dir;
    dir.write("deck.k", deck);
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    fast_columns = fast;
    RunFiles out = run_in_process(
        dir,
        [&](Run& r) {
            r.jobs = jobs;
            r.chunk_bytes = chunk;
        },
        {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "accel_def.zeph"});
    fast_columns = true;
    for (auto& [name, text] : out.files)
        if (name == "debug.dekcon") text = comparable_debug(text);
    return out;
}

// A mesh of a few hundred lines in each form (and in the mix of every form,
// where blocks of long and wide fields, comma cards and references meet
// justified and cut fields), read by the card field reader and by the fast
// path, on one thread and in chunks on several.
TEST(JustifiedForms, MeshLinesOnTheFastPathAndOnManyThreads) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        Choices gen(seed);
        Model m = generate_model(gen, 40);
        Choices pc(seed * 31);
        const RunFiles plain = run_here(write_deck(m, DeckForm::plain, pc), false, 1, 0);
        ASSERT_EQ(plain.status, 0);
        ASSERT_NE(plain.files[1].second.find("Solid Element Definition"), std::string::npos);
        for (DeckForm form : {DeckForm::left, DeckForm::centred, DeckForm::cut, DeckForm::mixed}) {
            Choices c(seed * 977 + static_cast<std::uint64_t>(form));
            const std::string deck = write_deck(m, form, c);
            const struct {
                bool fast;
                int jobs;
                std::size_t chunk;
            } runs[] = {{false, 1, 0}, {true, 1, 0}, {true, 3, 97}, {false, 3, 211}};
            for (const auto& run : runs) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " form " + std::to_string(static_cast<int>(form)) +
                             (run.fast ? " fast" : " field reader") + " jobs " + std::to_string(run.jobs) +
                             " chunk " + std::to_string(run.chunk));
                expect_same_run(plain, run_here(deck, run.fast, run.jobs, run.chunk));
            }
        }
    }
}

} // namespace
} // namespace dekcon::test
