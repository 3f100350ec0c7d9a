// The list of where the lines that begin with "*" start, found by threads
// reading pieces of a file, and the model scan that seeks by it over the data
// lines it drops: the list is the one a plain reading gives, whatever the
// pieces; the stream stops where reading would; the scan writes the same
// keywords.k, block index, spans and places with the list as without it, and
// whole runs convert to the same bytes and warnings.
#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "deck/line_index.hpp"
#include "deck/model.hpp"
#include "deck/stream.hpp"
#include "driver/run.hpp"
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"
#include "support/split_deck.hpp"

namespace dekcon::test {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<LineIndex> list_of(const std::string& path, int threads, std::size_t piece,
                                   std::size_t max_starts = 2'000'000, int* allowance = nullptr) {
    LineIndexOptions o;
    o.threads = threads;
    o.piece = piece;
    o.max_starts = max_starts;
    o.allowance = allowance;
    return LineIndex::make(path, o);
}

// The list checked against the offsets expected: every offset, and the
// answer to every question about a position, at, before and past the file.
void expect_list(const LineIndex& li, const std::vector<long long>& want, long long size) {
    ASSERT_EQ(li.all(), want);
    EXPECT_EQ(li.count(), want.size());
    EXPECT_EQ(li.size(), size);
    for (long long at = -2; at <= size + 1; ++at) {
        auto next = std::upper_bound(want.begin(), want.end(), at);
        ASSERT_EQ(li.next_after(at), next == want.end() ? -1 : *next) << "after " << at;
        ASSERT_EQ(li.starts_at(at), std::binary_search(want.begin(), want.end(), at)) << "at " << at;
    }
}

// Texts whose line starts are counted by hand: a line starts at 0 and after
// a newline; a carriage return alone ends no line, one before a newline
// changes nothing.
TEST(LineIndex, ListsTheLinesThatBeginWithAStar) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<long long> want;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"a lone star", "*", {0}},
        {"no star", "x\ny\n", {}},
        {"keyword at 0, star inside a line, no final newline", "*KEYWORD\n*NODE\n1*2\n*END", {0, 9, 19}},
        {"CR LF, comment first, star as the last byte", "$ c\r\n*A\r\n a*\r\n*", {5, 14}},
        {"empty lines and a line of stars", "\n\n*\n**\n", {2, 4}},
        {"carriage returns alone", "\r*\r*\n*", {5}},
        {"star right after a star line's newline at a piece edge", "**\n*\n", {0, 3}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.k", c.text);
        const long long size = static_cast<long long>(c.text.size());
        for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece)
            for (int threads : {2, 5}) {
                SCOPED_TRACE("piece " + std::to_string(piece) + ", threads " + std::to_string(threads));
                auto li = list_of(dir.file("t.k"), threads, piece);
                ASSERT_NE(li, nullptr);
                expect_list(*li, c.want, size);
            }
    }
}

// Generated texts of stars, line ends and other bytes, against a plain
// reading of them, in pieces of every size.
TEST(LineIndex, GeneratedTextsInPiecesOfEverySize) {
    TempDir dir;
    SplitMix g{23};
    for (int round = 0; round < 12; ++round) {
        std::string text;
        const int n = 40 + g.below(260);
        static constexpr char alphabet[] = {'*', '*', '\n', '\n', '\r', 'a', ' ', '$', '1'};
        for (int k = 0; k < n; ++k) text += alphabet[g.below(static_cast<int>(sizeof alphabet))];
        std::vector<long long> want;
        for (std::size_t k = 0; k < text.size(); ++k)
            if (text[k] == '*' && (k == 0 || text[k - 1] == '\n')) want.push_back(static_cast<long long>(k));
        dir.write("t.k", text);
        SCOPED_TRACE("round " + std::to_string(round));
        for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
            SCOPED_TRACE("piece " + std::to_string(piece));
            auto li = list_of(dir.file("t.k"), 3, piece);
            ASSERT_NE(li, nullptr);
            expect_list(*li, want, static_cast<long long>(text.size()));
        }
    }
}

// No list without a thread besides the caller, past the bound on its
// length, or for a file that cannot be read; the threads started are given
// back to the run's allowance.
TEST(LineIndex, NoListWithoutThreadsOrPastTheBound) {
    TempDir dir;
    dir.write("t.k", "*A\n1\n*B\n2\n*C\n");
    const std::string t = dir.file("t.k");
    EXPECT_EQ(list_of(t, 1, 4), nullptr);
    EXPECT_EQ(list_of(t, 0, 4), nullptr);
    int none = 0;
    EXPECT_EQ(list_of(t, 4, 4, 100, &none), nullptr);
    EXPECT_EQ(none, 0);
    int one = 1;
    auto li = list_of(t, 4, 4, 100, &one);
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(li->all(), (std::vector<long long>{0, 5, 10}));
    EXPECT_EQ(one, 1);
    for (std::size_t piece : {1u, 4u, 100u}) {
        EXPECT_EQ(list_of(t, 3, piece, 2), nullptr) << piece;
        EXPECT_NE(list_of(t, 3, piece, 3), nullptr) << piece;
    }
    EXPECT_EQ(list_of(dir.file("missing.k"), 3, 4), nullptr);
}

// Where skip_to_line_starting('*') stops from every position of a file, and
// what the line there holds, with the list and by reading: the same.
TEST(LineIndex, StreamStopsWhereReadingStops) {
    const std::string texts[] = {
        "*KEYWORD\n*NODE\n       1*      0.0\n$ *\n       2\n*END",
        "$ first\r\n*NODE\r\n 1 * 2\r\n\r\n*PART\r\npart * 1\r\n*",
        "data\nno keyword line at all\n",
        "*\n*\n\n*x",
    };
    TempDir dir;
    for (const std::string& text : texts) {
        dir.write("t.k", text);
        for (std::size_t piece : {1u, 7u, 4096u}) {
            auto li = list_of(dir.file("t.k"), 2, piece);
            ASSERT_NE(li, nullptr);
            for (long long at = 0; at <= static_cast<long long>(text.size()); ++at) {
                SCOPED_TRACE("from " + std::to_string(at) + " in " + text);
                Stream plain, listed;
                ASSERT_TRUE(plain.open(dir.file("t.k")));
                ASSERT_TRUE(listed.open(dir.file("t.k")));
                ASSERT_TRUE(listed.attach_lines(li.get()));
                plain.seek(at);
                listed.seek(at);
                // Line after line, as the scan goes: to a keyword line, past it.
                for (int step = 0; step < 4; ++step) {
                    const bool a = plain.skip_to_line_starting('*');
                    const bool b = listed.skip_to_line_starting('*');
                    ASSERT_EQ(a, b);
                    ASSERT_EQ(plain.tell(), listed.tell());
                    ASSERT_EQ(plain.at_line_start(), listed.at_line_start());
                    std::string la, lb;
                    plain.take_line(la, 100);
                    listed.take_line(lb, 100);
                    ASSERT_EQ(la, lb);
                    if (!a) break;
                }
                EXPECT_EQ(listed.lines(), li.get());
            }
        }
    }
}

// Made beside the reading: the stream that seeks by the list while its
// threads still list the pieces stops where reading stops, waiting for a
// piece not listed yet; a list given up on the way (the bound passed) only
// answers for the pieces listed before, the rest `unknown`, and the stream
// reads on from there.
TEST(LineIndex, StartedListAnswersWhileItIsMade) {
    TempDir dir;
    SplitMix g{7};
    std::string text;
    while (text.size() < 300'000) {
        const int kind = g.below(6);
        if (kind == 0) text += "*KEYWORD " + std::to_string(g.below(1000)) + "\n";
        else if (kind == 1) text += "$ *comment\r\n";
        else text += std::string(static_cast<std::size_t>(g.below(120)), 'x') + (g.below(4) ? "*" : "") + "\n";
    }
    dir.write("t.k", text);
    std::vector<long long> want;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '*' && (k == 0 || text[k - 1] == '\n')) want.push_back(static_cast<long long>(k));
    auto stops = [&](const LineIndex* li) {
        Stream s;
        EXPECT_TRUE(s.open(dir.file("t.k")));
        if (li) {
            EXPECT_TRUE(s.attach_lines(li));
        }
        std::vector<long long> at;
        while (s.skip_to_line_starting('*')) {
            at.push_back(s.tell());
            s.skip_line();
        }
        return at;
    };
    ASSERT_EQ(stops(nullptr), want);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        LineIndexOptions o;
        o.threads = 2 + round % 3;
        o.piece = 97 + 1000 * static_cast<std::size_t>(round);
        int allowance = 10;
        o.allowance = &allowance;
        {
            auto li = LineIndex::start(dir.file("t.k"), o);
            ASSERT_NE(li, nullptr);
            EXPECT_EQ(stops(li.get()), want);
            EXPECT_EQ(li->all(), want);
        }
        EXPECT_EQ(allowance, 10);
        // Given up past a bound the pieces reach on the way.
        o.max_starts = want.size() / 3;
        auto li = LineIndex::start(dir.file("t.k"), o);
        ASSERT_NE(li, nullptr);
        EXPECT_EQ(stops(li.get()), want);
        for (long long at = 0; at < static_cast<long long>(text.size()); at += 997) {
            auto next = std::upper_bound(want.begin(), want.end(), at);
            const long long n = li->next_after(at);
            if (n != LineIndex::unknown) {
                ASSERT_EQ(n, next == want.end() ? -1 : *next) << at;
            }
            const int s = li->starts_at(at);
            if (s >= 0) {
                ASSERT_EQ(s == 1, std::binary_search(want.begin(), want.end(), at)) << at;
            }
        }
        std::vector<long long> none;
        EXPECT_FALSE(li->all(none));
        EXPECT_EQ(li->next_after(static_cast<long long>(text.size()) - 2), LineIndex::unknown);
    }
}

// The list is taken only where the stream's lines are the list's and the
// file is the one it was made for; a file changed since it was made is read
// as it now stands, and the list dropped.
TEST(LineIndex, StreamTakesOnlyAListThatHoldsForIt) {
    TempDir dir;
    dir.write("a.k", "*A\n1\n*B\n");
    dir.write("b.k", "*A\n1\n*B\n");
    dir.write("cr.k", "*A\r1\r*B\r");
    auto a = list_of(dir.file("a.k"), 2, 3);
    auto cr = list_of(dir.file("cr.k"), 2, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(cr, nullptr);
    Stream s;
    ASSERT_TRUE(s.open(dir.file("a.k")));
    EXPECT_TRUE(s.plain_file_lines());
    EXPECT_TRUE(s.attach_lines(a.get()));
    ASSERT_TRUE(s.open(dir.file("a.k")));
    EXPECT_EQ(s.lines(), nullptr) << "dropped on opening anew";
    ASSERT_TRUE(s.open(dir.file("b.k")));
    EXPECT_FALSE(s.attach_lines(a.get())) << "another file";
    ASSERT_TRUE(s.open(dir.file("cr.k")));
    EXPECT_FALSE(s.plain_file_lines());
    EXPECT_FALSE(s.attach_lines(cr.get())) << "lines ended by carriage returns";
    ASSERT_TRUE(s.open_spliced({dir.file("a.k")}, {Span{0, 0, -1, 0, false, 0}, Span{0, 0, -1, 9, false, 0}}));
    EXPECT_FALSE(s.attach_lines(a.get())) << "a spliced stream";
    s.open_memory("*A\n1\n*B\n");
    EXPECT_FALSE(s.attach_lines(a.get())) << "bytes in memory";

    // Changed after the list was made: the star lines moved, or the file
    // grew past the last one.
    for (const std::string changed : {"*A\n12\n*B\n", "*A\n1\n*B\nmore\n*C\n", "*A\n1\n"}) {
        SCOPED_TRACE(changed);
        dir.write("c.k", "*A\n1\n*B\n");
        auto c = list_of(dir.file("c.k"), 2, 4);
        ASSERT_NE(c, nullptr);
        dir.write("c.k", changed);
        Stream plain, listed;
        ASSERT_TRUE(plain.open(dir.file("c.k")));
        ASSERT_TRUE(listed.open(dir.file("c.k")));
        ASSERT_TRUE(listed.attach_lines(c.get()));
        for (;;) {
            plain.skip_line();
            listed.skip_line();
            const bool p = plain.skip_to_line_starting('*');
            ASSERT_EQ(p, listed.skip_to_line_starting('*'));
            ASSERT_EQ(plain.tell(), listed.tell());
            if (!p) break;
        }
    }
}

// One model scan of the files given, with the list made as `setup` says.
struct Scan {
    TempDir dir;
    Run r;
    std::string keywords;
    int reads = 0;  // blocks the scan's stream read from its files

    Scan(const std::map<std::string, std::string>& files, const std::function<void(Run&)>& setup) {
        for (const auto& [name, text] : files) {
            fs::create_directories(fs::path(dir.file(name)).parent_path());
            dir.write(name, text);
        }
        r.sourcefile = dir.file("model.k");
        r.outfile.open_memory();
        r.console.open_memory();
        setup(r);
        Stream deck;
        EXPECT_TRUE(deck.open(r.sourcefile));
        deck.watch([](void* n, const Stream&, long long) { ++*static_cast<int*>(n); }, &reads);
        Out kw;
        kw.open(dir.file("keywords.k"));
        build_model(r, deck, kw);
        kw.close();
        keywords = dir.read("keywords.k");
    }
};

// Everything the scan makes, as text: the block index, the spans, the tags
// and layouts, the place of every line of keywords.k, the include entries
// and the warnings.
std::string made(const Scan& s) {
    std::string t;
    const BlockIndex& b = s.r.blocks;
    t += "blocks " + std::to_string(b.size()) + (b.complete() ? " complete\n" : "\n");
    for (std::size_t k = 0; k < b.size(); ++k)
        t += std::to_string(b.pos(k)) + " " + std::to_string(b.kind(k)) + " " + std::to_string(b.end_after(b.pos(k))) +
             "\n";
    for (const Span& sp : s.r.model.spans)
        t += "span " + std::to_string(sp.file) + " " + std::to_string(sp.begin) + " " + std::to_string(sp.end) + " " +
             std::to_string(sp.vbegin) + " " + std::to_string(sp.newline) + " " + std::to_string(sp.tag) + "\n";
    for (const TagMark& m : s.r.model.keyword_tags) t += "tag " + std::to_string(m.at) + " " + std::to_string(m.tag) + "\n";
    for (const TagMark& m : s.r.model.layouts) t += "layout " + std::to_string(m.at) + " " + std::to_string(m.tag) + "\n";
    for (const TagMark& m : s.r.model.keyword_layouts)
        t += "keyword layout " + std::to_string(m.at) + " " + std::to_string(m.tag) + "\n";
    for (const ModelFile& f : s.r.model.files) t += "file " + fs::path(f.path).filename().string() + "\n";
    for (const IncludeEntry& e : s.r.model.includes)
        for (const std::string& l : e.lines) t += "entry " + std::to_string(e.read) + " " + l;
    t += "places " + std::to_string(s.r.places->marks()) + "\n";
    for (std::size_t at = 0; at < s.keywords.size(); ++at)
        if (at == 0 || s.keywords[at - 1] == '\n') {
            const Place p = s.r.places->of_keywords(static_cast<long long>(at));
            t += std::to_string(at) + " " + fs::path(p.file).filename().string() + ":" + std::to_string(p.line) + "\n";
        }
    for (const Warning& w : s.r.warnings)
        t += "warning " + fs::path(w.file).filename().string() + ":" + std::to_string(w.line) + " " + w.text + "\n";
    // The folder of the scan is another one each time.
    for (std::size_t at; (at = t.find(s.dir.path())) != std::string::npos;) t.replace(at, s.dir.path().size(), "DIR");
    return t;
}

// Node lines with stars inside them and comment lines among them.
std::string nodes(int from, int n, const std::string& nl = "\n") {
    std::string d = "*NODE" + nl;
    for (int k = from; k < from + n; ++k) {
        std::string id = std::to_string(k);
        d += std::string(8 - id.size(), ' ') + id + "     1.5*" + id + "             0.0             0.0" + nl;
        if (k % 50 == 0) d += "$ *NODE in a comment" + nl;
    }
    return d;
}

// Decks at the edges of the rule: a keyword line at offset 0, stars inside
// data lines and titles, a star as the last byte, no final newline, comment
// lines, CR LF and carriage-return line ends, included files above and below
// the size that gets a list, a list too long to keep, and warnings placed
// after the lines skipped.
TEST(LineIndex, ModelScanMakesTheSameWithTheList) {
    const std::string big = nodes(1, 400);
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool seeks = false;  // large enough for the list to spare reads
    };
    const std::vector<Case> cases = {
        {"node lines over several windows",
         {{"model.k", "*KEYWORD\n*TITLE\nt\n" + nodes(1, 60000) + "*PART\np\n 1\n" + nodes(70000, 30000) + "*END\n"}},
         true},
        {"keyword line at offset 0, star as the last byte",
         {{"model.k", big + "*ELEMENT_SHELL\n       1       1       1       2       3       4\n*"}}},
        {"title and data lines with stars, no final newline",
         {{"model.k", "*KEYWORD\n*TITLE\na * title *\n" + big + "*PART\npart *\n         1\n*SET_NODE_LIST\n 1*\n" +
                          "         1         2\n*SET_SOLID\n1\n 2\n*END\n1\n*NODE\n       9"}}},
        {"comment lines first and in blocks",
         {{"model.k", "$ comment\n$ *NODE\n" + big + "$ after\n*ELEMENT_SOLID\n$ *\n 1 1 1 2 3 4 5 6 7 8\n*END\n"}}},
        {"CR LF", {{"model.k", "*KEYWORD\r\n" + nodes(1, 400, "\r\n") + "*PART\r\np\r\n 1\r\n*END\r\n"}}},
        {"carriage returns alone", {{"model.k", "*KEYWORD\r" + nodes(1, 300, "\r") + "*PART\rp\r 1\r*END\r"}}},
        {"included files above and below the size",
         {{"model.k", "*KEYWORD\n*INCLUDE\nsub/big.k\nsmall.k\n" + nodes(900, 20) + "*INCLUDE_STAMPED_PART\nx.k\n*END\n"},
          {"sub/big.k", "*KEYWORD\n" + big + "*INCLUDE\nnested.k\n*ELEMENT_SHELL\n 1 1 1 2 3 4\n*END\n*NODE\n"},
          {"sub/nested.k", nodes(500, 300, "\r\n") + "*PART\r\nq\r\n 2\r\n"},
          {"small.k", "*NODE\n 700\n*INCLUDE_STAMPED_PART\ny.k\n*NODE\n 701"}}},
        {"a warning after the lines skipped",
         {{"model.k", "*KEYWORD\n" + big + "*INCLUDE_STAMPED_PART\nx.k\n" + nodes(401, 300) +
                          "*INCLUDE\nmissing.k\n*END\n"}}},
    };
    struct Setting {
        const char* what;
        long long min;
        std::size_t max;
    };
    // Every file; the files of 5000 bytes or more; every file with a bound
    // that the decks' star lines pass.
    const Setting settings_on[] = {{"every file", 0, 2'000'000}, {"large files", 5000, 2'000'000}, {"bound", 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scan off(c.files, [](dekcon::Run& r) {
            r.jobs = 4;
            r.line_index_min = -1;
        });
        const std::string want = made(off);
        for (const Setting& s : settings_on) {
            SCOPED_TRACE(s.what);
            Scan on(c.files, [&](dekcon::Run& r) {
                r.jobs = 4;
                r.line_index_min = s.min;
                r.line_index_max = s.max;
            });
            EXPECT_TEXT(off.keywords, on.keywords);
            EXPECT_TEXT(want, made(on));
            EXPECT_EQ(off.r.incomplete, on.r.incomplete);
            // With a list the scan's stream reads fewer blocks: it seeks
            // over the node lines instead. Without one (too long, or
            // lines the list does not know) it reads as before.
            if (c.seeks && s.max > 2) {
                EXPECT_LT(on.reads, off.reads);
            }
            if (c.files.size() == 1 && (s.max == 2 || std::string(c.what) == "carriage returns alone")) {
                EXPECT_EQ(on.reads, off.reads);
            }
        }
    }
}

// Whole runs of generated models, in one file, with CR LF line ends and
// spread over included files, and of the real decks: the same files,
// console text and warnings with the list made for every file as without
// any list, on two and four threads.
TEST(LineIndex, RunsConvertTheSameWithTheList) {
    const std::vector<std::string> names = {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k",
                                            "accel_def.zeph"};
    auto run = [&](const std::map<std::string, std::string>& files, const std::string& main, int jobs, long long min) {
        TempDir dir;
        for (const auto& [name, text] : files) {
            fs::create_directories(fs::path(dir.file(name)).parent_path());
            dir.write(name, text);
        }
        dir.write("input.dekcon", settings(main, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        return run_in_process(
            dir,
            [&](dekcon::Run& r) {
                r.jobs = jobs;
                r.chunk_bytes = 4096;
                r.line_index_min = min;
            },
            names);
    };
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> decks;
    for (std::uint64_t seed : {3u, 4u}) {
        Choices c(seed);
        const std::string deck = write_deck(generate_model(c, 30), DeckForm::plain, c);
        decks.push_back({"generated " + std::to_string(seed), {{"deck.k", deck}}});
        decks.push_back({"generated CR LF " + std::to_string(seed), {{"deck.k", crlf(deck)}}});
        SplitDeck split = split_deck(deck, "deck.k", seed);
        ASSERT_GE(split.included, 2);
        decks.push_back({"generated, included files " + std::to_string(seed), split.files});
    }
    for (const char* real : {"solid_block_node_sets_loads.k", "roof_crush_rigid_bar_shells_8digit_ids.k",
                             "set_keyword_variants.k"}) {
        const std::string text = read_file((fs::path(shared_folder()) / "decks" / real).string());
        ASSERT_FALSE(text.empty()) << real;
        decks.push_back({real, {{"deck.k", text}}});
    }
    for (const auto& [what, files] : decks) {
        SCOPED_TRACE(what);
        for (int jobs : {2, 4}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            RunFiles want = run(files, "deck.k", jobs, -1);
            RunFiles got = run(files, "deck.k", jobs, 0);
            expect_same_run(want, got);
            EXPECT_EQ(want.warnings, got.warnings);
        }
    }
}

} // namespace
} // namespace dekcon::test
