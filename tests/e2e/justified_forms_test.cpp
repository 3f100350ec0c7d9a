// Numbers and identifiers in fixed columns are read wherever they stand in
// their fields: one generated model, written with every value right-justified
// and again with every value left-justified, centred, or with the last field
// of each line cut short by the line end, gives the same bytes in every output
// (keywords.k, the copy of the lines as written, aside). Whole runs of the
// binary, and runs in this process with the fast path of the geometry and set
// lines off and on, on one thread and on several with small chunks. And real
// decks whose fields are left-justified or cut short: the values those fields
// hold, as read from the decks, reach the outputs.
#include <cstdarg>
#include <cstdio>
#include <filesystem>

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
        // Only the parts the generated elements and part sets name and the
        // model does not define are warned of.
        ASSERT_EQ(without_reference_warnings(plain.res.err), "");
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
            EXPECT_EQ(other.res.err, plain.res.err);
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
    RunFiles out = run_in_process(
        dir,
        [&](Run& r) {
            r.jobs = jobs;
            r.chunk_bytes = chunk;
            r.fast_columns = fast;
        },
        {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "accel_def.zeph"});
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

// One line written with a format of the outputs.
__attribute__((format(printf, 1, 2))) std::string line(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

DeckRun shared_deck(const std::string& name) {
    const std::filesystem::path p = std::filesystem::path(shared_folder()) / "decks" / name;
    return convert_all_on(read_file(p.string()));
}

#define SKIP_WITHOUT(name)                                                                                    \
    if (!std::filesystem::exists(std::filesystem::path(shared_folder()) / "decks" / (name)))                \
    GTEST_SKIP() << "no deck " << (name)

// MID 3's card 1 is "         3 7.34000-4 2.90000+7 0.3000000 500.00000 2.9e4     0.0000000":
// ETAN stands left-justified in columns 51-60. (The deck's bare "1" SID card
// belongs to *set_node_list_generate, a form the set pass skips: nothing of
// it reaches the outputs.)
TEST(ShortFieldDecks, BirdballLeftJustifiedTangentModulus) {
    SKIP_WITHOUT("birdball_eroding_contact.k");
    DeckRun d = shared_deck("birdball_eroding_contact.k");
    // Its part names an *EOS_TABULATED, which is not converted: the run ends
    // with status 3 for that reference alone.
    EXPECT_EQ(d.res.status, 3) << d.res.err;
    EXPECT_NE(d.res.err.find("*EOS_TABULATED"), std::string::npos) << d.res.err;
    const std::size_t at = d.card.find(" Material Definition:          3          3  7.340e-04");
    ASSERT_NE(at, std::string::npos);
    const std::string block = d.card.substr(at, d.card.find(" Material Definition", at + 1) - at);
    EXPECT_NE(block.find("!     ymod\n 2.900e+07\n!       pr\n 3.000e-01\n!     sigy\n 5.000e+02\n!     etan\n"
                         " 2.900e+04\n"),
              std::string::npos)
        << block;
}

// "*define_curve" followed by a line holding only "1" (LCID, cut short by
// the line end) and the points "0,1" and "100,1".
TEST(ShortFieldDecks, AirbagCurveIdCutShort) {
    SKIP_WITHOUT("airbag_sphere_mooney_rivlin.k");
    DeckRun d = shared_deck("airbag_sphere_mooney_rivlin.k");
    EXPECT_EQ(d.res.status, 0) << d.res.err;
    const std::string curve = line(" Load curve definition: %16i    %20s\n", 1, "load curve") +
                              "!---------- abscissa ---------- ordinate\n" + line("%20.3e%20.3e\n", 0.0, 1.0) +
                              line("%20.3e%20.3e\n", 100.0, 1.0);
    EXPECT_NE(d.card.find(curve), std::string::npos) << d.card;
    EXPECT_EQ(d.card.find(line(" Load curve definition: %16i", 0)), std::string::npos);
}

// Two "*define_curve" blocks whose LCID lines are "2" and "3".
TEST(ShortFieldDecks, JointRevoluteCurveIdsCutShort) {
    SKIP_WITHOUT("joint_revolute_lowercase_commas.k");
    DeckRun d = shared_deck("joint_revolute_lowercase_commas.k");
    EXPECT_EQ(d.res.status, 0) << d.res.err;
    for (int lcid : {1, 2, 3}) {
        SCOPED_TRACE(lcid);
        EXPECT_NE(d.card.find(line(" Load curve definition: %16i    %20s\n", lcid, "load curve")), std::string::npos);
    }
    EXPECT_EQ(d.card.find(line(" Load curve definition: %16i", 0)), std::string::npos);
}

// "*DATABASE_HISTORY_NODE_SET" followed by a line holding only "1". The deck
// includes files it does not ship (status 3); the history is converted all
// the same.
TEST(ShortFieldDecks, ArfiHistorySetIdCutShort) {
    SKIP_WITHOUT("arfi_vf105_main_freeformat.k");
    DeckRun d = shared_deck("arfi_vf105_main_freeformat.k");
    EXPECT_EQ(d.res.status, 3) << d.res.err;
    EXPECT_NE(d.card.find(line(" Node history set               : %10i\n", 1)), std::string::npos) << d.card;
}

// Cards of eight-column fields read in ten columns: the set heads
// "        1       0.0 ..." and "        2       0.0 ...", the set lines
// "      101       102 ... 108" and "        1         2 ... 8", and the
// constraint "        1       0       1       1       1       1       1       1"
// (65 columns), whose ten-column fields hold "        1 ", "      0   ",
// "    1     ", "  1       ", "1       1 ", "      1   " and "    1": 1, 0, 1,
// 1, 1, 1, 1, and the eighth field is past the line end (0).
TEST(ShortFieldDecks, SnippetsInEightColumnsReadInTen) {
    SKIP_WITHOUT("sph_eph_gruneisen_lowercase_snippets.k");
    DeckRun d = shared_deck("sph_eph_gruneisen_lowercase_snippets.k");
    EXPECT_EQ(d.res.status, 0) << d.res.err;
    std::string nodes = line("\n Node set definition    :%5i%10s %-80s\n", 1, " ", " ");
    for (int id = 101; id <= 108; ++id) nodes += line("%10i", id);
    std::string shells = line("\n Element set definition :%5i%10s %-80s\n", 2, " ", " ");
    for (int id = 1; id <= 8; ++id) shells += line("%10i", id);
    EXPECT_NE(d.sets.find(nodes + "\n"), std::string::npos) << d.sets;
    EXPECT_NE(d.sets.find(shells + "\n"), std::string::npos) << d.sets;
    EXPECT_NE(d.card.find(line("!%7i%8s   %-80s|\n", 1, "node", " ")), std::string::npos);
    EXPECT_NE(d.card.find(line("!%7i%8s   %-80s|\n", 2, "shell", " ")), std::string::npos);
    EXPECT_NE(d.card.find("\n Nodal SPC node:\n" +
                          line("!%9s %10s %10s %10s %10s %10s %10s %10s\n", "nid", "csid", "tx", "ty", "tz", "rx", "ry",
                               "rz") +
                          line("%10i %10i %10i %10i %10i %10i %10i %10i\n", 1, 0, 1, 1, 1, 1, 1, 0)),
              std::string::npos)
        << d.card;
}

} // namespace
} // namespace dekcon::test
