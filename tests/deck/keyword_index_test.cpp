// The keyword index of the working deck: the passes over keywords.k jump
// from one keyword line a row of their table matches to the next. Whatever
// the converters read in between (cards cut short, keyword lines taken as
// data, a stop inside a line just before a "*", a step back), a pass must
// see the keyword lines the scanner of the whole deck sees, with the same
// parameter count, and the whole conversion must give the same bytes.
#include <filesystem>
#include <string>
#include <vector>

#include "deck/blocks.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/driver.hpp"
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"
#include "support/split_deck.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {

std::string jumping_deck(std::uint64_t seed);

TEST(KeywordIndex, NotesEveryKeywordLineWithTheNameTheScannerReads) {
    const std::string long_name = "*DEFINE_" + std::string(300, 'X');
    const std::string deck = "*KEYWORD LONG=Y\n"
                             "*Part+\n"
                             "title\n"
                             "*PARAMETER\n"
                             "R x 1.0\n"
                             "*mat_elastic_title  trailing words\n"
                             "$ *comment\n"
                             " *not a keyword line\n"
                             "*PART %\n" +
                             long_name + "\n*END\r\nafter the end\n*parameter";
    Fixture f(deck);
    f.r.cbuffer = "*BEFORE";
    f.r.place = 7;
    f.r.at_keyword = true;
    KeywordIndex index;
    index.build(f.r);
    ASSERT_TRUE(index.complete());

    // The scanner's state is kept and the deck rewound; the *KEYWORD line
    // seen by the index sets no layout.
    EXPECT_EQ(f.r.cbuffer, "*BEFORE");
    EXPECT_EQ(f.r.place, 7);
    EXPECT_TRUE(f.r.at_keyword);
    EXPECT_EQ(f.r.deck_format, Format::standard);
    EXPECT_EQ(f.r.infile.tell(), 0);

    struct Want {
        std::string line;
        std::string name;
    };
    const std::vector<Want> want = {
        {"*KEYWORD LONG=Y", "*KEYWORD"},
        {"*Part+", "*PART"},
        {"*PARAMETER", "*PARAMETER"},
        {"*mat_elastic_title", "*MAT_ELASTIC_TITLE"},
        {"*PART %", "*PART"},
        {long_name, "*DEFINE_" + std::string(120, 'X')},
        {"*END\r", "*END"},
        {"*parameter", "*PARAMETER"},
    };
    ASSERT_EQ(index.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(want[k].line);
        EXPECT_EQ(index.pos(k), static_cast<long long>(deck.find(want[k].line)));
        EXPECT_EQ(index.name_text(index.name(k)), want[k].name);
    }
    // One number a name.
    EXPECT_EQ(index.names(), 6u);
    EXPECT_EQ(index.name(1), index.name(4));
    EXPECT_TRUE(index.keyword_line(index.name(0)));
    EXPECT_FALSE(index.keyword_line(index.name(1)));
    EXPECT_TRUE(index.parameter(index.name(2)));
    EXPECT_TRUE(index.parameter(index.name(7)));
    EXPECT_FALSE(index.parameter(index.name(6)));
    EXPECT_EQ(index.end(), static_cast<long long>(deck.size()));
    EXPECT_EQ(index.first_from(0), 0u);
    EXPECT_EQ(index.first_from(1), 1u);
    EXPECT_EQ(index.first_from(static_cast<long long>(deck.size())), index.size());
}

// A file indexed in pieces, each read by a thread of its own from the
// first line that begins in it, gives the index of the one reading: the
// same lines, the same names numbered in the order that reading meets
// them, the same end; and so it does where no thread can be started.
TEST(KeywordIndex, InPiecesOnThreadsAsInOneReading) {
    TempDir dir;
    auto index_of = [&](const std::string& deck, int jobs, long long split_min, int allowance) {
        dir.write("keywords.k", deck);
        dekcon::Run r;
        EXPECT_TRUE(r.infile.open_spliced({dir.file("keywords.k")}, {Span{}}));
        r.jobs = jobs;
        r.keyword_index_split_min = split_min;
        r.thread_allowance = allowance;
        r.keyword_index.build(r);
        std::string text = "complete " + std::to_string(r.keyword_index.complete()) + " end " +
                           std::to_string(r.keyword_index.end()) + "\n";
        for (std::size_t k = 0; k < r.keyword_index.size(); ++k)
            text += std::to_string(r.keyword_index.pos(k)) + " " + std::to_string(r.keyword_index.name(k)) + " " +
                    std::string(r.keyword_index.name_text(r.keyword_index.name(k))) + "\n";
        // The threads' allowance is the run's again.
        EXPECT_EQ(r.thread_allowance, allowance);
        return text;
    };
    std::vector<std::string> decks = {
        "",
        "*PART\n",
        "no keyword line\n",
        "*KEYWORD\n*Part+\ntitle\n*mat_elastic_title  trailing words\n$ *comment\n *not a keyword\n*PART %\n*" +
            std::string(300, 'X') + "\n*END\r\nafter the end\n*parameter",
    };
    // First words about as long as the name kept, with and without a layout
    // suffix, ended by a blank, a tab, a carriage return or the file's end.
    for (std::size_t n : {126, 127, 128, 129, 130, 131, 200})
        for (const char* after : {"", "+", "%", "-", " x", "\tx", "+ y", "\r"})
            for (const char* end : {"\n", "\r\n", ""})
                decks.push_back("*KEYWORD\n*" + std::string(n, 'n') + after + end + "*a-\n*-\n*+\n*\n*\r\n*b%\r");
    for (std::uint64_t seed = 1; seed <= 150; ++seed) decks.push_back(jumping_deck(seed));
    for (const std::string& deck : decks) {
        SCOPED_TRACE(deck);
        const std::string want = index_of(deck, 1, 0, -1);
        for (int jobs : {2, 3, 8})
            ASSERT_EQ(want, index_of(deck, jobs, 0, -1)) << "jobs " << jobs;
        EXPECT_EQ(want, index_of(deck, 8, 0, 0));
        EXPECT_EQ(want, index_of(deck, 8, 0, 2));
    }
}

// The index goes with the data it was built over: opening the stream anew
// drops it.
TEST(KeywordIndex, IsDroppedWhenTheStreamIsOpenedAgain) {
    Fixture f("*PART\n*END\n");
    index_keywords(f.r);
    ASSERT_EQ(f.r.infile.index(), &f.r.keyword_index);
    f.r.infile.open_memory("*MAT\n");
    EXPECT_EQ(f.r.infile.index(), nullptr);
    Fixture off("*PART\n*END\n");
    off.r.use_keyword_index = false;
    index_keywords(off.r);
    EXPECT_EQ(off.r.infile.index(), nullptr);
}

// Converters that read in every way the real ones do, each writing what it
// was handed: position, keyword line, parameter count, file tag and layout.
void record(Run& r) {
    r.outfile.w("%lld [%s] place %d tag %d layout %d\n", r.infile.tell(), r.cbuffer.c_str(), r.place,
                r.keyword_tag, r.block_format_set ? static_cast<int>(r.block_format) : -1);
}
// Two cards, whatever they are: a keyword line may be taken as a card.
void two_cards(Run& r) {
    record(r);
    r.infile.skip_line();
    r.infile.skip_line();
}
// One card, then three characters of the next: a stop inside a line, on the
// "*" of "abc*..." where the deck has one.
void inside_a_line(Run& r) {
    record(r);
    r.infile.skip_line();
    for (int k = 0; k < 3; ++k) r.infile.get();
}
// Reads its block to the next keyword line, then steps back to its first
// card.
void step_back(Run& r) {
    record(r);
    long long first = r.infile.tell();
    r.infile.skip_line();
    r.infile.skip_to_line_starting('*');
    r.infile.seek(first);
}
// Reads up to the end of the deck.
void to_the_end(Run& r) {
    record(r);
    while (r.infile.get() != Stream::eof) {
    }
}

constexpr Rule some_rows[] = {
    {"*PART_TO_END", Act::convert, to_the_end},
    {"*PART", Act::convert, two_cards},
    {"*SECTION", Act::convert, inside_a_line},
    {"*EOS", Act::convert, step_back},
    {"*MAT_X", Act::convert, record},
    {"*DATABASE_HISTORY_NODE", Act::convert, record, 0, '_'},
    {"*OTHER", Act::accept},
    {"*PARAMETER_EXPRESSION", Act::accept},
    {"*END", Act::end},
};
constexpr Rule every_line[] = {
    {"*", Act::convert, record},
};
constexpr Rule without_end[] = {
    {"*SECTION", Act::convert, inside_a_line},
    {"*PARAMETER", Act::convert, record},
    {"*MAT", Act::convert, step_back},
};

// A deck of blocks in random order, with the lines that trip a scanner that
// jumps: keyword lines right after a converted keyword, "abc*" data lines,
// parameter keywords in between, layout suffixes, lower case, blank lines,
// an *END in the middle, CR LF ends and no final line end.
std::string jumping_deck(std::uint64_t seed) {
    Choices c(seed);
    static const char* const blocks[] = {
        "*PART\ntitle\n         1         1\n",
        "*PART\n*MAT_X\n",
        "*part+\n*SECTION\n",
        "*PART_TO_END\n",
        "*SECTION_SHELL\ndata\nabc*MAT_X\n",
        "*SECTION\nabc*PART\n",
        "*SECTION\nabcdef\n",
        "*EOS_GRUNEISEN\n         1\n         2\n",
        "*MAT_X %\n$ comment\n\n",
        "*PARAMETER\nR a 1.0\n",
        "*PARAMETER_EXPRESSION\nR b a+1\n",
        "*KEYWORD LONG=Y\n",
        "*DATABASE_HISTORY_NODE\n1\n",
        "*DATABASE_HISTORY_NODE_SET\n1\n",
        "*OTHER\n 1 2 3\n",
        "*END\n",
        "\n",
        "*MAT_Y\n",
    };
    std::string d;
    int n = 5 + c.below(40);
    for (int k = 0; k < n; ++k) {
        int b = c.below(static_cast<int>(std::size(blocks)));
        // The block that reads to the end comes last, when at all.
        if (b == 3 && k + 1 < n) b = 0;
        d += blocks[b];
    }
    if (c.below(3) == 0) d += "*END\n*PARAMETER\nR c 2.0\n*MAT_X\n";
    if (c.below(3) == 0) d.pop_back();
    if (c.below(3) == 0) d = crlf(d);
    return d;
}

std::string walk(const std::string& deck, std::span<const Rule> rules, bool indexed) {
    Fixture f(deck);
    if (indexed) {
        index_keywords(f.r);
        EXPECT_NE(f.r.infile.index(), nullptr);
    }
    run_pass(f.r, rules);
    // A second pass over the same data starts over.
    run_pass(f.r, rules);
    f.r.outfile.w("end at %lld place %d at_keyword %d\n", f.r.infile.tell(), f.r.place, f.r.at_keyword ? 1 : 0);
    return f.debug();
}

TEST(PassWalk, SeesTheKeywordLinesOfTheWholeDeckScan) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        std::string deck = jumping_deck(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + deck);
        for (std::span<const Rule> rules : {std::span<const Rule>(some_rows), std::span<const Rule>(every_line),
                                            std::span<const Rule>(without_end)}) {
            std::string want = walk(deck, rules, false);
            ASSERT_EQ(want, walk(deck, rules, true));
        }
    }
}

// The rows of a small pass inside a converter (a search of the deck that
// returns to where it was) leave the pass around it where it stood.
void nested(Run& r) {
    record(r);
    const long long at = r.infile.tell();
    const std::string line = r.cbuffer;
    static constexpr Rule inner[] = {
        {"*END", Act::end},
        {"*MAT", Act::accept},
    };
    PassWalk w(r, inner);
    for (const Rule* rule; (rule = w.next()) && rule->act != Act::end;) r.outfile.w("  inner %s\n", r.cbuffer.c_str());
    r.infile.seek(at);
    r.cbuffer = line;
}

TEST(PassWalk, ASearchInsideAConverterLeavesThePassWhereItStood) {
    constexpr Rule rows[] = {{"*PART", Act::convert, nested}, {"*MAT_X", Act::convert, record}};
    const std::string deck = "*PART\n*MAT_X\n*MAT_Y\n*PARAMETER\n*PART\n*MAT_X\n*END\n*MAT_Z\n";
    std::string want = walk(deck, rows, false);
    EXPECT_NE(want.find("inner *MAT_Y"), std::string::npos) << want;
    EXPECT_EQ(want.find("inner *MAT_Z"), std::string::npos) << want;
    EXPECT_EQ(want, walk(deck, rows, true));
}

// A whole conversion in this process, the deck named as on the command line
// (its outputs here, its included files found where it stands).
RunFiles convert_here(const fs::path& deck, bool indexed, int jobs, bool split = false) {
    TempDir dir;
    dir.write("input.dekcon", settings("none.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    const std::string base = deck.stem().string() + ".";
    return run_in_process(
        dir,
        [&](Run& r) {
            r.use_keyword_index = indexed;
            r.jobs = jobs;
            if (split) r.keyword_index_split_min = 0;
            r.opts.deck = fs::absolute(deck).string();
        },
        {base + "card", base + "geom", base + "sets", "debug.dekcon", "keywords.k", "accel_def.zeph"});
}

TEST(KeywordIndex, EveryRealDeckConvertsAsWithTheWholeDeckScan) {
    fs::path decks = fs::path(shared_folder()) / "decks";
    if (!fs::exists(decks)) GTEST_SKIP() << "no shared decks";
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(decks)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".k") continue;
        ++seen;
        SCOPED_TRACE(entry.path().string());
        RunFiles want = convert_here(entry.path(), false, 1);
        EXPECT_TRUE(want.status == 0 || want.status == 3) << want.status;
        expect_same_run(want, convert_here(entry.path(), true, 1));
        expect_same_run(want, convert_here(entry.path(), true, 4));
        expect_same_run(want, convert_here(entry.path(), true, 4, true));
    }
    EXPECT_GT(seen, 0);
    fs::path acceptance = fs::path(shared_folder()) / "acceptance" / "case1" / "model.k";
    if (fs::exists(acceptance)) expect_same_run(convert_here(acceptance, false, 1), convert_here(acceptance, true, 1));
}

// Generated models in every card form (parameters and their places
// included), and the same models with many more parts.
TEST(KeywordIndex, GeneratedModelsConvertAsWithTheWholeDeckScan) {
    TempDir src;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Choices c(seed);
        Model m = generate_model(c);
        for (DeckForm form : {DeckForm::plain, DeckForm::parameters, DeckForm::mixed, DeckForm::large}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " form " + std::to_string(static_cast<int>(form)));
            std::string deck = write_deck(m, form, c);
            src.write("model.k", deck);
            const RunFiles want = convert_here(src.file("model.k"), false, 1);
            expect_same_run(want, convert_here(src.file("model.k"), true, 1));
            expect_same_run(want, convert_here(src.file("model.k"), true, 3, true));
        }
    }
}

} // namespace
} // namespace dekcon::test
