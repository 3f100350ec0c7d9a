// The geometry and set passes driven by the block index and converted in
// chunks on worker threads: every output, count and log entry must be the
// bytes of the one-thread run that scans the whole deck, whatever the number
// of threads and wherever the chunk edges fall (inside comment lines, short
// lines, CR LF pairs, between the two cards of a thickness shell), in fixed
// columns and as comma cards.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "deck/blocks.hpp"
#include "deck/keywords.hpp"
#include "deck/passes.hpp"
#include "driver/driver.hpp"
#include "geometry/chunks.hpp"
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "geometry/overlap.hpp"
#include "support/fixture.hpp"
#include "support/fuzz_harness.hpp"
#include "support/split_deck.hpp"

namespace fs = std::filesystem;

namespace dekcon::test {
namespace {


std::string field(long long v, int width) {
    std::string t = std::to_string(v);
    return std::string(t.size() < static_cast<std::size_t>(width) ? width - t.size() : 0, ' ') + t;
}

// Now and then a line that is not a plain data line: a comment, an empty
// line, a short line, a line with trailing blanks.
void odd_line(SplitMix& g, std::string& d, bool data_allowed) {
    switch (g.below(12)) {
    case 0: d += "$ comment line inside the block\n"; break;
    case 1: d += "$\n"; break;
    case 2:
        if (data_allowed) d += "\n";
        break;
    case 3:
        if (data_allowed) d += "       9\n";
        break;
    default: break;
    }
}

// A deck with every geometry and set block kind, odd lines among the data
// lines, skipped variants between converted blocks, lower-case keywords and
// a last block that ends the deck without a line end.
std::string tricky_deck(std::uint64_t seed, int n) {
    SplitMix g{seed};
    std::string d = "*KEYWORD\n*TITLE\nchunked conversion\n";
    d += "*NODE\n$    nid               x               y               z      tc      rc\n";
    for (int k = 1; k <= n; ++k) {
        d += field(k, 8) + "      " + std::to_string(g.below(1000)) + ".25" + "         -1.5e-3" +
             "            1e10" + field(g.below(3), 8) + field(g.below(7), 8) + "\n";
        odd_line(g, d, true);
    }
    d += "$ trailing comment of the node block\n";
    d += "*NODE_RIGID\n       1\n*PART\npart 1\n         1         1         1\n";
    d += "*node\n";
    for (int k = 1; k <= n / 4; ++k) d += field(n + k, 8) + "             1.0             2.0             3.0\n";
    d += "*ELEMENT_SHELL\n";
    for (int k = 1; k <= n; ++k) {
        d += field(k, 8) + field(1, 8);
        int nodes = 4 + g.below(5);
        for (int j = 0; j < nodes; ++j) d += field(g.below(n) + 1, 8);
        d += "\n";
        odd_line(g, d, true);
    }
    d += "*ELEMENT_SHELL_THICKNESS\n";
    for (int k = 1; k <= n; ++k) {
        d += field(n + k, 8) + field(2, 8) + field(1, 8) + field(2, 8) + field(3, 8) + field(4, 8) + "\n";
        odd_line(g, d, false); // comments between the two cards
        d += "             0.1             0.2             0.3             0.4" + field(g.below(90), 16) + "\n";
        odd_line(g, d, false);
    }
    d += "*ELEMENT_SHELL_OFFSET\n       1       1       1       2       3       4\n";
    d += "*ELEMENT_SOLID\n";
    for (int k = 1; k <= n; ++k) {
        d += field(k, 8) + field(3, 8);
        for (int j = 0; j < 8; ++j) d += field(g.below(n) + 1, 8);
        d += "\n";
        odd_line(g, d, true);
    }
    d += "*ELEMENT_SPH\n";
    for (int k = 1; k <= n / 2; ++k) d += field(k, 8) + field(4, 8) + "        0.001250\n";
    d += "*SET_NODE_LIST\n         1       0.0       0.0       0.0       0.0\n";
    for (int k = 0; k < n / 2; ++k) {
        int fields = 1 + g.below(8);
        for (int j = 0; j < fields; ++j) d += g.below(6) == 0 ? field(0, 10) : field(g.below(n) + 1, 10);
        d += "\n";
        odd_line(g, d, true);
    }
    d += "*SET_SHELL_LIST_TITLE\nshells\n         2\n";
    for (int k = 0; k < n / 2; ++k) {
        for (int j = 0; j < 8; ++j) d += field(g.below(n) + 1, 10);
        // Text past column 80: read again from column 82.
        if (g.below(5) == 0) d += "x" + field(g.below(n) + 1, 10);
        d += "\n";
    }
    // Identifiers that "%10i" writes in eleven columns.
    d += "*SET_PART\n         3\n";
    for (int k = 0; k < n / 4; ++k) {
        d += field(k + 1, 10) + (g.below(9) == 0 ? std::string("-2000000000") : field(7, 10)) + field(5, 10) + "\n";
    }
    d += "*SET_SEGMENT\n         4       1.0\n";
    for (int k = 0; k < n / 2; ++k) {
        for (int j = 0; j < 4; ++j) d += field(g.below(n) + 1, 10);
        d += "       0.5" + field(k, 10) + "\n";
        odd_line(g, d, true);
    }
    d += "*SET_NODE_GENERAL\n         5\n*set_solid\n         6\n";
    for (int k = 0; k < n / 2; ++k) d += field(k + 1, 10) + field(k + 2, 10) + "\n";
    d += "*ELEMENT_SOLID\n";
    for (int k = 1; k <= n / 2; ++k) d += field(n + k, 8) + field(3, 8) + "       1       2       3       4\n";
    d += "       9       3       1       2"; // the deck ends inside the last line
    return d;
}

// The deck with most data lines of its geometry and set blocks written as
// comma cards: a comma at each field edge of the block's layout (the fixed
// fields' blanks stay around the values), a line shorter than its first
// field given a trailing comma; title lines and now and then a data line are
// left in fixed columns.
std::string comma_form(const std::string& deck, std::uint64_t seed) {
    SplitMix g{seed};
    std::string out, kw;
    int data = 0; // data lines of the block so far
    for (std::size_t pos = 0; pos < deck.size();) {
        std::size_t nl = deck.find('\n', pos);
        std::size_t end = nl == std::string::npos ? deck.size() : nl + 1;
        std::string line = deck.substr(pos, end - pos);
        pos = end;
        if (line[0] == '*') {
            kw = line.substr(0, line.find_first_of(" \n"));
            for (char& c : kw) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            data = 0;
            out += line;
            continue;
        }
        if (line[0] == '$') {
            out += line;
            continue;
        }
        std::vector<std::size_t> widths;
        if (kw == "*NODE") widths = {8, 16, 16, 16, 8, 8};
        else if (kw == "*ELEMENT_SHELL" || kw == "*ELEMENT_SOLID") widths.assign(10, 8);
        else if (kw == "*ELEMENT_SHELL_THICKNESS") widths.assign(data % 2 ? 5 : 10, data % 2 ? 16 : 8);
        else if (kw == "*ELEMENT_SPH") widths = {8, 8, 16};
        else if (kw.rfind("*SET_", 0) == 0 && !(data == 0 && kw.find("TITLE") != std::string::npos))
            widths.assign(8, 10);
        ++data;
        if (widths.empty() || g.below(5) == 0) {
            out += line;
            continue;
        }
        std::string text = line.substr(0, line.find('\n'));
        std::string ending = line.substr(text.size());
        std::string comma;
        std::size_t at = 0;
        for (std::size_t w : widths) {
            if (at + w >= text.size()) break;
            comma += text.substr(at, w) + ",";
            at += w;
        }
        comma += text.substr(at);
        if (comma.find(',') == std::string::npos) comma += ",";
        out += comma + ending;
    }
    return out;
}

// Every output of the set and geometry sections on an in-memory deck.
struct Outputs {
    std::string sets, geom, inp, debug;
    int nnode, nshell, nsolid, nsph;
    bool operator==(const Outputs&) const = default;
};

// indexed: the block index is built by the keyword-file scan first (as the
// driver does); without it the passes scan the whole deck.
Outputs convert(const std::string& deck, bool indexed, int jobs, std::size_t chunk, bool fast = true) {
    Fixture f(deck);
    f.r.fast_columns = fast;
    f.r.cardflag = 1;
    f.r.jobs = jobs;
    f.r.chunk_bytes = chunk;
    if (indexed) {
        Out kw;
        kw.open_memory();
        keyword_writer(f.r.infile, kw, &f.r.blocks);
        EXPECT_TRUE(f.r.blocks.complete());
        f.r.infile.rewind();
    }
    set_section(f.r);
    f.r.infile.rewind();
    geometry_section(f.r);
    // Threads are started only for a block cut into chunks.
    if (indexed && jobs > 1) {
        EXPECT_TRUE(f.r.workers != nullptr);
    }
    return {f.sets(), f.geom(), f.inp(), f.debug(), f.r.nnode, f.r.nshell, f.r.nsolid, f.r.nsph};
}

void expect_same(const Outputs& want, const Outputs& got) {
    EXPECT_TEXT(want.sets, got.sets);
    EXPECT_TEXT(want.geom, got.geom);
    EXPECT_TEXT(want.inp, got.inp);
    EXPECT_TEXT(want.debug, got.debug);
    EXPECT_EQ(want.nnode, got.nnode);
    EXPECT_EQ(want.nshell, got.nshell);
    EXPECT_EQ(want.nsolid, got.nsolid);
    EXPECT_EQ(want.nsph, got.nsph);
}

// The deck converted by the block index on one thread, and in chunks on
// several threads, against the whole-deck scan's `want`. Chunk sizes of one
// byte (every line a chunk edge), of a few lines, and of a prime number of
// bytes so that the edges fall at every column.
void expect_chunks_alike(const std::string& deck, const Outputs& want) {
    // The tricky deck has every kind of block, and enough of each.
    ASSERT_GT(want.nnode, 300);
    ASSERT_GT(want.nshell, 600);
    ASSERT_GT(want.nsolid, 300);
    ASSERT_GT(want.nsph, 100);
    {
        SCOPED_TRACE("index, one thread");
        expect_same(want, convert(deck, true, 1, 1));
    }
    for (std::size_t chunk : {std::size_t{1}, std::size_t{37}, std::size_t{211}, std::size_t{4093}}) {
        for (int jobs : {2, 5}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + " jobs " + std::to_string(jobs));
            expect_same(want, convert(deck, true, jobs, chunk));
        }
    }
}

TEST(BlockIndex, NotesKeywordLinesWithTheirKindsAndTheBlockEnds) {
    const std::string deck = "*KEYWORD\n*NODE\n       1\n$ c\n*Element_Shell\n*set_node\n  1\n*PART\n*END\n";
    Stream in;
    in.open_memory(deck);
    Out kw;
    kw.open_memory();
    BlockIndex index;
    keyword_writer(in, kw, &index);
    ASSERT_TRUE(index.complete());
    ASSERT_EQ(index.size(), 6u);
    const BlockIndex::Kind kinds[] = {BlockIndex::other, BlockIndex::node, BlockIndex::element,
                                      BlockIndex::set,   BlockIndex::other, BlockIndex::end};
    const char* lines[] = {"*KEYWORD", "*NODE", "*Element_Shell", "*set_node", "*PART", "*END"};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(index.kind(k), kinds[k]) << k;
        EXPECT_EQ(index.pos(k), static_cast<long long>(deck.find(lines[k]))) << k;
    }
    // The node block ends at the shell keyword.
    EXPECT_EQ(index.end_after(static_cast<long long>(deck.find("       1"))),
              static_cast<long long>(deck.find("*Element")));
    EXPECT_EQ(index.end_after(static_cast<long long>(deck.find("*END"))), static_cast<long long>(deck.size()));
    BlockIndex partial;
    partial.note(0, "*NODE");
    EXPECT_EQ(partial.end_after(0), -1); // not complete: no block ends known
}

// Every row of the geometry and set tables begins with the prefix of a kind
// the index notes, so that none of them falls back to scanning the deck.
TEST(BlockIndex, CoversEveryRowOfTheGeometryAndSetTables) {
    for (auto table : {node_table, shell_table, solid_table, sph_table, set_table})
        for (const Rule& rule : table()) EXPECT_NE(BlockIndex::kind_of(rule.name), BlockIndex::other) << rule.name;
}

TEST(Chunks, SameBytesAsTheWholeDeckScanOnOneThread) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        for (bool windows : {false, true}) {
            std::string deck = tricky_deck(seed, 300);
            if (windows) deck = crlf(deck);
            SCOPED_TRACE("seed " + std::to_string(seed) + (windows ? " CR LF" : ""));
            Outputs want = convert(deck, false, 1, 0);
            expect_chunks_alike(deck, want);
        }
    }
}

// The same with most data lines written as comma cards: on one thread
// through the card field reader, and with the fast path in chunks.
TEST(Chunks, CommaCardsSameBytesAsTheFieldReaderOnOneThread) {
    for (std::uint64_t seed : {1u, 2u}) {
        for (bool windows : {false, true}) {
            std::string deck = comma_form(tricky_deck(seed, 300), seed);
            ASSERT_GT(std::count(deck.begin(), deck.end(), ','), 3000);
            if (windows) deck = crlf(deck);
            SCOPED_TRACE("seed " + std::to_string(seed) + (windows ? " CR LF" : ""));
            Outputs want = convert(deck, false, 1, 0, false);
            expect_chunks_alike(deck, want);
        }
    }
}

// The set converter reads text past column 80 as a line of its own from
// column 82: a "*" there ends the block and is read as a keyword line,
// which the index does not hold. Both the pass and the chunks must stop there.
TEST(Chunks, KeywordInsideALongSetLine) {
    std::string deck = "*SET_NODE_LIST\n         1\n";
    for (int k = 0; k < 200; ++k) {
        for (int j = 0; j < 8; ++j) deck += field(k * 8 + j + 1, 10);
        deck += k == 120 ? "x*SET_PART_LIST\n" : "\n";
    }
    deck += "*SET_SHELL_LIST\n         9\n         1         2\n*END\n";
    Outputs want = convert(deck, false, 1, 0);
    ASSERT_NE(want.debug.find("*SET_PART_LIST . . . recognized"), std::string::npos);
    expect_same(want, convert(deck, true, 1, 64));
    for (std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{1000}}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        expect_same(want, convert(deck, true, 4, chunk));
    }
}

// The output a chunk's loop writes into: the bytes of the file form, long
// formatted lines included.
TEST(Chunks, StringOutputTakesWhatAFileTakes) {
    std::string text = "kept ";
    Out o;
    o.open_string(text);
    o.w("%8i|%-600s|\n", 42, "wide");
    o.put('x');
    o.put(std::string_view("yz"));
    EXPECT_EQ(o.tell(), static_cast<long long>(text.size()));
    o.close();
    o.put("after close");
    char want[700];
    std::snprintf(want, sizeof want, "kept %8i|%-600s|\nxyz", 42, "wide");
    EXPECT_EQ(text, want);
}

// A block of elements of one to three cards, "$" lines before, between and
// after their cards; where each element begins is noted as the block is
// written. An element's first card names its card count ("e2 ..."), as
// the cards function below reads it; the other cards are "c" lines.
struct CardBlock {
    std::string text;
    std::vector<long long> starts;
};

CardBlock card_block(std::uint64_t seed, int elements, int most_cards, bool windows) {
    SplitMix g{seed};
    CardBlock b;
    const std::string end = windows ? "\r\n" : "\n";
    for (int k = 0; k < elements; ++k) {
        const int cards = 1 + g.below(most_cards);
        b.starts.push_back(static_cast<long long>(b.text.size()));
        for (int c = 0; c < cards; ++c) {
            // Appended piece by piece (GCC 12 misreads the concatenation).
            if (c == 0) {
                b.text.append("e").append(std::to_string(cards)).append(" element ").append(std::to_string(k));
            } else {
                b.text.append("c");
            }
            b.text.append(end);
            if (g.below(4) == 0) b.text.append("$ comment").append(end);
            if (g.below(9) == 0) b.text.append("$").append(end);
        }
    }
    return b;
}

int named_cards(const dekcon::Run&, std::string_view line) {
    return line.size() > 1 && line[0] == 'e' ? line[1] - '0' : 1;
}

// The pieces a block is cut into, found by the threads that read them (and
// for several cards by the scan on the pool): every chunk begins where an
// element begins, the chunks follow each other without a gap or an overlap,
// and together they are the block, whatever the piece size (one byte: a
// cut at every byte, inside every line, comment and CR LF pair).
TEST(Chunks, CutsBeginEveryChunkAtTheFirstCardOfAnElement) {
    Workers pool(3, nullptr);
    struct Form {
        int most_cards; // 1: every data line is an element (no cards function)
        bool windows;
    };
    for (Form form : {Form{1, false}, Form{1, true}, Form{2, false}, Form{2, true}, Form{3, false}, Form{3, true}}) {
        const CardBlock b = card_block(static_cast<std::uint64_t>(form.most_cards) * 7 + form.windows, 60,
                                       form.most_cards, form.windows);
        for (std::size_t bytes : {std::size_t{1}, std::size_t{5}, std::size_t{33}, std::size_t{100}, std::size_t{4096}}) {
            SCOPED_TRACE("cards " + std::to_string(form.most_cards) + (form.windows ? " CR LF" : "") + " bytes " +
                         std::to_string(bytes));
            Fixture f(b.text);
            BlockCuts cuts(f.r, 0, static_cast<long long>(b.text.size()), bytes,
                           form.most_cards > 1 ? named_cards : nullptr, form.most_cards);
            if (form.most_cards > 1) cuts.find_elements(pool);
            std::string joined, buf;
            int chunks = 0;
            for (std::size_t k = 0; k < cuts.pieces(); ++k) {
                long long start = 0;
                std::string_view data = cuts.chunk(k, buf, start);
                if (data.empty()) continue;
                EXPECT_EQ(start, static_cast<long long>(joined.size()));
                if (form.most_cards > 1) {
                    // The first card of an element (or comment lines before it).
                    std::size_t first = 0;
                    while (data[first] == '$') first = data.find('\n', first) + 1;
                    EXPECT_TRUE(std::binary_search(b.starts.begin(), b.starts.end(), start + static_cast<long long>(first)))
                        << data.substr(0, 40);
                } else {
                    // A line start, and a data line: comment lines go with
                    // the chunk before (a chunk of comments alone would
                    // carry no element's values on to the next).
                    EXPECT_TRUE(start == 0 || b.text[static_cast<std::size_t>(start) - 1] == '\n');
                    EXPECT_NE(data[0], '$') << data.substr(0, 40);
                }
                joined += data;
                ++chunks;
            }
            EXPECT_EQ(joined, b.text);
            if (bytes < b.text.size() / 4) {
                EXPECT_GT(chunks, 3);
            }
        }
    }
}

// A block of elements of `cards` cards each, every card alike (as the two
// cards of a thickness shell): which card a line is shows only from the
// count of the lines before it.
CardBlock fixed_card_block(int elements, int cards) {
    CardBlock b;
    for (int k = 0; k < elements; ++k) {
        b.starts.push_back(static_cast<long long>(b.text.size()));
        for (int c = 0; c < cards; ++c) {
            b.text.append("card of element ").append(std::to_string(k)).append("\n");
            if (k % 7 == 3) b.text.append("$ comment\n");
        }
    }
    return b;
}

int two_cards(const dekcon::Run&, std::string_view) { return 2; }

// The element starts found from the bytes around each cut are those of the
// scan of every piece, chained in deck order, at every piece size (the
// lines far enough from the block's start to be read from the middle of the
// block are where a wrong count would show); where the lines around a cut
// cannot tell (every card alike), the scan of every piece finds them.
TEST(Chunks, ElementStartsFoundNearTheCutsAreThoseOfTheWholeScan) {
    Workers pool(3, nullptr);
    struct Form {
        CardBlock block;
        ElementCards cards;
        int most_cards;
        bool settled; // found near the cuts
    };
    std::vector<Form> forms;
    for (int most : {2, 3})
        for (bool windows : {false, true})
            forms.push_back({card_block(static_cast<std::uint64_t>(most) * 11 + windows, 1500, most, windows),
                             named_cards, most, true});
    forms.push_back({fixed_card_block(800, 2), two_cards, 2, false});
    for (const Form& form : forms) {
        const CardBlock& b = form.block;
        ASSERT_GT(b.text.size(), std::size_t{20000});
        for (std::size_t bytes : {std::size_t{1}, std::size_t{37}, std::size_t{500}, std::size_t{5000}}) {
            SCOPED_TRACE("cards " + std::to_string(form.most_cards) + (form.settled ? "" : " alike") + " bytes " +
                         std::to_string(bytes));
            Fixture f(b.text);
            const long long size = static_cast<long long>(b.text.size());
            BlockCuts nearby(f.r, 0, size, bytes, form.cards, form.most_cards);
            BlockCuts whole(f.r, 0, size, bytes, form.cards, form.most_cards);
            EXPECT_EQ(nearby.find_elements(pool), form.settled);
            EXPECT_FALSE(whole.find_elements(pool, false));
            std::string buf_a, buf_b;
            std::size_t starts = 0;
            for (std::size_t k = 0; k < nearby.pieces(); ++k) {
                long long a = 0, w = 0;
                const std::string data_a(nearby.chunk(k, buf_a, a));
                const std::string_view data_b = whole.chunk(k, buf_b, w);
                ASSERT_EQ(data_a, data_b) << "piece " << k;
                if (data_a.empty()) continue;
                ASSERT_EQ(a, w) << "piece " << k;
                std::size_t first = 0;
                while (data_a[first] == '$') first = data_a.find('\n', first) + 1;
                EXPECT_TRUE(std::binary_search(b.starts.begin(), b.starts.end(), a + static_cast<long long>(first)))
                    << "piece " << k << ": " << data_a.substr(0, 40);
                ++starts;
            }
            EXPECT_GT(starts, std::size_t{3});
        }
    }
}

// The fuzz harness runs a switch-line deck on one thread and again with CR
// LF line ends on three threads in small chunks, and stops the program on
// any difference: a deck with every block kind passes it.
TEST(Chunks, FuzzHarnessComparesOneThreadWithThree) {
    TempDir scratch;
    fuzz::Outcome o = fuzz::convert_input("1111011111111\n" + tricky_deck(5, 400), scratch.path());
    EXPECT_EQ(o.status, 0) << o.error;
}

// Whole runs in this process, in a fresh directory, with the given threads.
RunFiles run_here(const fs::path& deck, int jobs, std::size_t chunk) {
    TempDir dir;
    fs::copy_file(deck, dir.file("deck.k"));
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    return run_in_process(
        dir,
        [&](dekcon::Run& r) {
            r.jobs = jobs;
            r.chunk_bytes = chunk;
        },
        {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k", "accel_def.zeph"});
}

fs::path shared_decks() {
    fs::path p = fs::path(shared_folder()) / "decks";
    return fs::exists(p) ? p : fs::path();
}

TEST(Chunks, EveryRealDeckConvertsToTheSameBytesOnManyThreads) {
    fs::path decks = shared_decks();
    if (decks.empty()) GTEST_SKIP() << "no shared decks";
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(decks)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".k") continue;
        ++seen;
        SCOPED_TRACE(entry.path().string());
        RunFiles want = run_here(entry.path(), 1, 0);
        // 3: a deck whose included files are not beside it here.
        EXPECT_TRUE(want.status == 0 || want.status == 3) << want.status;
        // Chunks forced small, and the default size.
        for (std::size_t chunk : {std::size_t{97}, std::size_t{2000}, default_chunk_bytes}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            const RunFiles got = run_here(entry.path(), 4, chunk);
            expect_same_run(want, got);
            EXPECT_EQ(want.warnings, got.warnings);
        }
    }
    EXPECT_GT(seen, 0);
}

// The binary takes the number of threads as --jobs N, N a whole number
// from 1 on; anything else is a usage error that writes nothing.
TEST(Chunks, JobsOption) {
    TempDir plain, threaded, bad;
    const std::string deck = tricky_deck(11, 8000);
    for (const TempDir* d : {&plain, &threaded, &bad}) {
        d->write("deck.k", deck);
        d->write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    }
    Result a = run_dekcon(plain.path(), "", "--jobs 1");
    Result b = run_dekcon(threaded.path(), "", "--jobs 3");
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_TEXT(a.out, b.out);
    for (const char* name : {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(plain.read(name), threaded.read(name));
    }
    // More threads than the most are taken as the most: the run neither
    // fails nor differs.
    TempDir huge;
    huge.write("deck.k", deck);
    huge.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    Result c = run_dekcon(huge.path(), "", "--jobs 40000");
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_TEXT(a.out, c.out);
    EXPECT_TEXT(a.err, c.err);
    for (const char* name : {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k"}) {
        SCOPED_TRACE(name);
        EXPECT_TEXT(plain.read(name), huge.read(name));
    }
    for (const char* args : {"--jobs", "--jobs 0", "--jobs -2", "--jobs 2x"}) {
        SCOPED_TRACE(args);
        Result r = run_dekcon(bad.path(), "", args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--help"), std::string::npos);
        EXPECT_FALSE(bad.exists("debug.dekcon"));
    }
}

// The geometry section runs on its own thread beside the sections before it
// when more than one thread is allowed; what it writes to the debug file,
// standard output and standard error, and its counts, come out where the
// one-thread run puts them. A deck whose geometry warns on standard error
// (an undefined parameter in a node line, composite shells, ten-node
// solids) after a part card that warns too, with a large node block and
// shells in an included file.
std::string overlap_mesh(int nodes) {
    std::string d = "*KEYWORD\n*NODE\n";
    for (int k = 1; k <= nodes; ++k)
        d += field(k, 8) + field(k % 97, 16) + ".5" + field(k % 13, 14) + ".25" + field(k % 7, 13) + ".0\n";
    d += "*ELEMENT_SHELL\n";
    for (int k = 1; k <= nodes / 8; ++k)
        d += field(k, 8) + field(1, 8) + field(k, 8) + field(k + 1, 8) + field(k + 2, 8) + field(k + 3, 8) + "\n";
    d += "*END\n";
    return d;
}

std::string overlap_deck() {
    return "*KEYWORD\n"
           "*TITLE\n"
           "overlap of the geometry section\n"
           "*PARAMETER\n"
           "R scale          2.0\n"
           "*PART\n"
           "shells\n"
           "&nopart          1         1\n"
           "*SECTION_SHELL\n"
           "         1         2       1.0\n"
           "       1.0       1.0       1.0       1.0\n"
           "*MAT_ELASTIC\n"
           "         1    7.8e-9  210000.0       0.3\n"
           "*INCLUDE\n"
           "mesh.k\n"
           "*NODE\n"
           "  900001          &scale             1.0             2.0\n"
           "  900002         &nonode             1.0             2.0\n"
           "*ELEMENT_SHELL_COMPOSITE\n"
           "     801       1  900001  900002  900001  900002\n"
           "         1       0.5       0.0\n"
           "*ELEMENT_SOLID\n"
           "     901       2\n"
           "       1       2       3       4       5       6       7       8       9      10\n"
           "     902       2       1       2       3       4       5       6       7       8\n"
           "*ELEMENT_SPH\n"
           "  900001       3     0.001\n"
           "*SET_NODE_LIST\n"
           "         1\n"
           "       1       2       3\n"
           "*END\n";
}

struct BinaryRun {
    Result res;
    std::vector<std::pair<std::string, std::string>> files;
};

BinaryRun run_binary(const TempDir& dir, const std::string& args) {
    BinaryRun b;
    b.res = run_dekcon(dir.path(), "", args);
    for (const char* name : {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k", "accel_def.zeph"})
        b.files.emplace_back(name, dir.exists(name) ? dir.read(name) : std::string("(none)"));
    return b;
}

void expect_same_binary(const BinaryRun& want, const BinaryRun& got) {
    EXPECT_EQ(want.res.status, got.res.status);
    EXPECT_TEXT(want.res.out, got.res.out);
    EXPECT_TEXT(want.res.err, got.res.err);
    for (std::size_t k = 0; k < want.files.size(); ++k) {
        SCOPED_TRACE(want.files[k].first);
        EXPECT_TEXT(want.files[k].second, got.files[k].second);
    }
}

TEST(Overlap, GeometryBesideTheKeywordSectionsGivesTheOneThreadBytes) {
    TempDir one;
    one.write("deck.k", overlap_deck());
    one.write("mesh.k", overlap_mesh(8000));
    one.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    BinaryRun want = run_binary(one, "--jobs 1");
    // Converted, but the undefined parameters leave part of the model unread.
    EXPECT_EQ(want.res.status, 3) << want.res.err;
    // The warnings, in the order of the sections: the part card's, then
    // the geometry section's.
    const std::string& err = want.res.err;
    std::size_t part = err.find("\"nopart\" is not defined");
    std::size_t node = err.find("\"nonode\" is not defined");
    std::size_t composite = err.find("1 composite shell block ");
    std::size_t tens = err.find("1 ten-node solid elements");
    ASSERT_NE(part, std::string::npos) << err;
    ASSERT_NE(node, std::string::npos) << err;
    ASSERT_NE(composite, std::string::npos) << err;
    ASSERT_NE(tens, std::string::npos) << err;
    EXPECT_LT(part, node);
    EXPECT_LT(node, composite);
    EXPECT_LT(composite, tens);
    for (int jobs : {2, 4, 15}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        TempDir many;
        many.write("deck.k", overlap_deck());
        many.write("mesh.k", overlap_mesh(8000));
        many.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        expect_same_binary(want, run_binary(many, "--jobs " + std::to_string(jobs)));
    }
    // Without the main input deck the geometry runs beside the set section
    // alone.
    TempDir bare1, bare4;
    for (const TempDir* d : {&bare1, &bare4}) {
        d->write("deck.k", overlap_deck());
        d->write("mesh.k", overlap_mesh(8000));
        d->write("input.dekcon", settings("deck.k", 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    }
    expect_same_binary(run_binary(bare1, "--jobs 1"), run_binary(bare4, "--jobs 4"));
}

// The set section runs on its own thread beside the sections before it, as
// the geometry section does: its set file, its table of the sets in the
// main input deck, its debug entries, its warnings and what it leaves to
// the reference check come out where the one-thread run puts them. A
// model with sets of every kind (titled, _COLLECT in two blocks, every rule
// form, a large list set in an included file that the workers cut), sets
// that warn (undefined parameters, sets and boxes that rules name, an
// unknown rule option), after part cards that warn and before a geometry
// block that warns, and references the final check warns of (a set line's
// undefined part, a condition on a set defined by a form not converted).
std::string sets_mesh(int nodes) {
    std::string d = "*KEYWORD\n*NODE\n";
    for (int k = 1; k <= nodes; ++k)
        d += field(k, 8) + field(k % 97, 16) + ".5" + field(k % 13, 14) + ".25" + field(k % 7, 13) + ".0\n";
    d += "*ELEMENT_SHELL\n";
    for (int k = 1; k <= nodes / 8; ++k)
        d += field(k, 8) + field(1, 8) + field(k, 8) + field(k + 1, 8) + field(k + 2, 8) + field(k + 3, 8) + "\n";
    // Every node four times over: a set block the workers convert in chunks.
    d += "*SET_NODE_LIST\n        21\n";
    for (int round = 0; round < 4; ++round)
        for (int k = 0; k < nodes; k += 8) {
            for (int j = 1; j <= 8; ++j) d += field(k + j, 10);
            d += "\n";
        }
    d += "*END\n";
    return d;
}

std::string sets_deck() {
    return "*KEYWORD\n"
           "*TITLE\n"
           "sets beside the keyword sections\n"
           "*PARAMETER\n"
           "R scale          2.0\n"
           "*PART\n"
           "shells\n"
           "&nopart          1         1\n"
           "*SECTION_SHELL\n"
           "         1         2       1.0\n"
           "       1.0       1.0       1.0       1.0\n"
           "*MAT_ELASTIC\n"
           "         1    7.8e-9  210000.0       0.3\n"
           "*BOUNDARY_SPC_SET\n"
           "        40         0         1         1         1\n"
           "*INCLUDE\n"
           "mesh.k\n"
           "*ELEMENT_SHELL_COMPOSITE\n"                             // line 18
           "     801       1       1       2       3       4\n"
           "         1       0.5       0.0\n"
           "*SET_NODE_LIST_TITLE\n"
           "titled nodes\n"
           "         1       0.0       0.0       0.0       0.0\n"
           "         1         2         3         0         4\n"
           "*SET_NODE_LIST\n"
           "    &noset\n"                                           // line 26
           "         5         6\n"
           "*SET_SHELL_LIST\n"
           "         3\n"
           "         1         2         3         4         5         6         7         8\n"
           "         9\n"
           "*SET_SOLID\n"
           "         4\n"
           "         1         2\n"
           "*SET_PART_LIST\n"                                       // line 35
           "         5\n"
           "         1         2        77\n"
           "*SET_SEGMENT\n"
           "         6\n"
           "         1         2         3         4\n"
           "         5         6         7         8\n"
           "*SET_NODE_LIST_COLLECT\n"
           "         7\n"
           "        11        12\n"
           "*SET_NODE_LIST_GENERATE\n"
           "         8\n"
           "         1        20       100       120\n"
           "*SET_SHELL_ADD\n"                                       // line 48
           "         9\n"
           "         3        10\n"
           "*SET_NODE_INTERSECT\n"
           "        10\n"
           "         8        21\n"
           "*SET_NODE_GENERAL\n"                                    // line 54
           "        11\n"
           "BOX               99\n"
           "NODE               1         2         3\n"
           "*SET_SHELL_GENERAL\n"                                   // line 58
           "        12\n"
           "NOPE               1\n"
           "ELEM               1         2\n"
           "*SET_PART_ADD\n"                                        // line 62
           "        13\n"
           "         5        44\n"
           "*SET_NODE_COLUMN\n"                                     // line 65
           "        40\n"
           "         1       0.0\n"
           "*SET_NODE_LIST_COLLECT\n"
           "         7\n"
           "        13        14\n"
           "*SET_SEGMENT_GENERAL\n"
           "        14\n"
           "PART               1\n"
           "*BOUNDARY_SPC_SET\n"                                    // names a set written
           "         1         0         1         1         1\n"
           "*END\n";
}

TEST(Overlap, SetsBesideTheKeywordSectionsGiveTheOneThreadBytes) {
    auto write = [](const TempDir& d, int cardflag, int geomflag) {
        d.write("deck.k", sets_deck());
        d.write("mesh.k", sets_mesh(8000));
        d.write("input.dekcon", settings("deck.k", cardflag, 1, geomflag, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    };
    TempDir one;
    write(one, 1, 1);
    // The run report holds the counts and the warnings of every section.
    BinaryRun want = run_binary(one, "--jobs 1 --report report.json");
    const std::string report = one.read("report.json");
    EXPECT_NE(report.find("names box 99"), std::string::npos) << report;
    // Converted, but a condition names a set of a form not converted.
    EXPECT_EQ(want.res.status, 3) << want.res.err;
    // Each warning once, in the order of the sections: the part card's, the
    // set section's, the geometry section's, then the reference check's.
    const std::string& err = want.res.err;
    const std::string in_order[] = {
        "dekcon: deck.k:8: warning: the parameter \"nopart\" is not defined; the field reads blank\n",
        "dekcon: deck.k:26: warning: the parameter \"noset\" is not defined; the field reads blank\n",
        "dekcon: deck.k:48: warning: shell set 9 names shell set 10, which the model does not define; the set is "
        "written without it\n",
        "dekcon: deck.k:54: warning: node set 11 names box 99, which the model does not define\n",
        "dekcon: deck.k:58: warning: the rule option \"NOPE\" of shell set 12 is not converted; the set is written "
        "without its row\n",
        "dekcon: deck.k:62: warning: part set 13 names part set 44, which the model does not define; the set is "
        "written without it\n",
        "dekcon: deck.k:18: warning: 1 composite shell block (*ELEMENT_SHELL_..._COMPOSITE) not converted: their "
        "elements are missing from the geometry file\n",
        "dekcon: deck.k:14: warning: *BOUNDARY_SPC_SET names node set 40, which this run did not write: the model "
        "defines it by *SET_NODE_COLUMN (deck.k:65), which was not converted\n",
        "dekcon: deck.k:35: warning: *SET_PART_LIST names part 77, which this run did not write: the model does not "
        "define it (the model itself is at fault)\n",
    };
    std::size_t last = 0;
    for (const std::string& line : in_order) {
        const std::size_t at = err.find(line);
        ASSERT_NE(at, std::string::npos) << line << err;
        EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "twice: " << line;
        EXPECT_GE(at, last) << line << err;
        last = at;
    }
    // The table of the sets stands in the main input deck after the SPH
    // control section, a row a set in deck order, before the included files.
    const std::string& card = want.files[0].second;
    const std::size_t table = card.find("! Set Definitions in ");
    ASSERT_NE(table, std::string::npos);
    EXPECT_LT(card.find(" Initial number of SPH per processor  :"), table);
    EXPECT_LT(table, card.find("!     21    node   "));
    EXPECT_LT(card.find("!     21    node   "), card.find("!      1    node   titled nodes"));
    EXPECT_LT(card.find("!     13    part   "), card.find("!     14 segment "));
    EXPECT_LT(card.find("!     14 segment "), card.find("! Included Files"));
    for (int jobs : {2, 4, 15}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        TempDir many;
        write(many, 1, 1);
        expect_same_binary(want, run_binary(many, "--jobs " + std::to_string(jobs) + " --report report.json"));
        EXPECT_TEXT(report, many.read("report.json"));
    }
    // Without the main input deck (no table to hold), and without the
    // geometry (the set section runs ahead alone).
    for (const auto& [cardflag, geomflag] : {std::pair{0, 1}, std::pair{1, 0}}) {
        SCOPED_TRACE("cardflag " + std::to_string(cardflag) + ", geomflag " + std::to_string(geomflag));
        TempDir a, b;
        write(a, cardflag, geomflag);
        write(b, cardflag, geomflag);
        expect_same_binary(run_binary(a, "--jobs 1"), run_binary(b, "--jobs 4"));
    }
}

// Ids that a file's offset pushes out of range are warned of once per file
// and kind over the whole run, by whichever section meets one first: a
// condition before the set section, a set, an accelerometer or the
// geometry after them. On
// many threads the sections that ran ahead give the same warnings, in the
// same order, once.
TEST(Overlap, IdOffsetFaultsAreWarnedOnceInTheOneThreadOrder) {
    const std::string node3 = "       3             1.0             2.0             3.0\n";
    const std::string spc5 = "*BOUNDARY_SPC_NODE\n         5         0         1         1         1\n";
    const std::string set3 = "*SET_NODE_LIST\n         1\n         3        12\n";
    auto fault = [](const std::string& at, int id, int off) {
        return "dekcon: " + at + ": warning: the node id " + std::to_string(id) + " moved by its file's offset " +
               std::to_string(off) +
               " is 0 or negative; the ids of its kind that the offset moves out of 1 to 2147483647 are "
               "written as read\n";
    };
    const struct {
        const char* what;
        std::string q, p; // the files included with offsets -10 and -20
        std::vector<std::string> warnings;
    } cases[] = {
        {"a condition first, then a set and a node", spc5 + set3 + "*NODE\n" + node3, "", {fault("q.k:2", 5, -10)}},
        {"a set first, then a node", set3 + "*NODE\n" + node3, "", {fault("q.k:3", 3, -10)}},
        {"a set first, then an accelerometer after the set section",
         set3 + "*DEFINE_COORDINATE_NODES\n         1         4        12        12\n", "",
         {fault("q.k:3", 3, -10)}},
        {"a node alone", "*NODE\n" + node3, "", {fault("q.k:2", 3, -10)}},
        {"two files: a set in one, a condition in the other", set3, spc5,
         {fault("p.k:2", 5, -20), fault("q.k:3", 3, -10)}},
        {"two files: nodes in both", "*NODE\n" + node3, "*NODE\n" + node3,
         {fault("q.k:2", 3, -10), fault("p.k:2", 3, -20)}},
    };
    for (const auto& c : cases) {
        auto write = [&](const TempDir& d) {
            std::string model = "*KEYWORD\n*INCLUDE_TRANSFORM\nq.k\n       -10\n\n\n         0\n";
            if (!c.p.empty()) model += "*INCLUDE_TRANSFORM\np.k\n       -20\n\n\n         0\n";
            d.write("model.k", model + "*END\n");
            d.write("q.k", c.q);
            if (!c.p.empty()) d.write("p.k", c.p);
            d.write("input.dekcon", settings("model.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        };
        std::string err;
        for (const std::string& w : c.warnings) err += w;
        err += "dekcon: converted, but part of the model was not read\n";
        TempDir one;
        write(one);
        BinaryRun want = run_binary(one, "--jobs 1");
        SCOPED_TRACE(c.what);
        EXPECT_EQ(want.res.status, 3);
        EXPECT_TEXT(err, want.res.err);
        for (int jobs : {2, 4}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            TempDir many;
            write(many);
            expect_same_binary(want, run_binary(many, "--jobs " + std::to_string(jobs)));
        }
    }
}

// When the set section may run ahead: with the set file written by more
// than one thread to a file of its own (a model with id offsets too: its
// faults are sorted out where it joins).
TEST(Overlap, SetSectionRunsAheadOnlyWhereNothingBeforeItChangesItsOutput) {
    TempDir dir;
    const struct {
        const char* what;
        int setflag, jobs;
        bool file, offsets, ahead;
    } cases[] = {
        {"threads, a set file", 1, 3, true, false, true},
        {"one thread", 1, 1, true, false, false},
        {"no set file", 0, 3, true, false, false},
        {"a set file in memory", 1, 3, false, false, false},
        {"a file with id offsets", 1, 3, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dekcon::Run r;
        r.setflag = c.setflag;
        r.jobs = c.jobs;
        if (c.file)
            r.setfile.open(dir.file("deck.sets"));
        else
            r.setfile.open_memory();
        r.file_attrs.resize(2);
        if (c.offsets) r.file_attrs[1].idsoff = 100;
        EXPECT_EQ(sets_may_run_ahead(r), c.ahead);
        r.setfile.close();
    }
}

// Started ahead, the set section writes the set file while the main run
// goes on; at its place its table follows what the main run wrote to the
// main input deck, and its debug entries what it wrote to the debug file,
// as on one thread. A thread that cannot be started leaves it to its place.
TEST(Overlap, SetSectionAheadPutsItsTextsAtItsPlace) {
    TempDir dir;
    // One file (the context reads the source deck alone): a large list set
    // in chunks, titled, _COLLECT and rule sets, none of which warns.
    std::string deck = sets_mesh(800);
    deck.resize(deck.size() - 5); // its *END
    deck += "*SET_NODE_LIST_TITLE\ntitled nodes\n         1\n         1         2         3\n"
            "*SET_NODE_LIST_COLLECT\n         7\n        11        12\n"
            "*SET_NODE_LIST_GENERATE\n         8\n         1        20       100       120\n"
            "*SET_NODE_INTERSECT\n        10\n         8        21\n"
            "*SET_PART_LIST\n         5\n         1         2\n"
            "*SET_NODE_LIST_COLLECT\n         7\n        13        14\n"
            "*SET_SEGMENT_GENERAL\n        14\nPART               1\n*END\n";
    dir.write("deck.k", deck);
    auto context = [&](dekcon::Run& r, int jobs, const std::string& sets) {
        r.sourcefile = dir.file("deck.k");
        r.setname = "deck.sets";
        r.cardflag = 1;
        r.setflag = 1;
        r.jobs = jobs;
        r.chunk_bytes = 500;
        r.setfile.open(dir.file(sets));
        r.inpfile.open_memory();
        r.outfile.open_memory();
        r.console.open_memory();
    };
    const fs::path back = fs::current_path();
    fs::current_path(dir.path());
    dekcon::Run one;
    context(one, 1, "one.sets");
    open_model(one, false);
    set_section(one);
    one.infile.close();
    one.setfile.close();
    for (int allowance : {-1, 0}) {
        SCOPED_TRACE("threads that can be started: " + std::to_string(allowance));
        dekcon::Run r;
        context(r, 4, "many.sets");
        r.thread_allowance = allowance;
        start_sets(r);
        EXPECT_EQ(r.sets_ahead != nullptr, allowance != 0);
        // The set file is the section's while it runs.
        EXPECT_EQ(r.setfile.is_open(), allowance == 0);
        r.inpfile.put("before the sets\n");
        r.outfile.put("entries before the sets\n");
        if (allowance == 0) {
            EXPECT_FALSE(join_sets(r));
            open_model(r, false);
            set_section(r);
            r.infile.close();
        } else {
            EXPECT_TRUE(join_sets(r));
        }
        EXPECT_FALSE(r.sets_ahead);
        ASSERT_TRUE(r.setfile.is_open());
        r.setfile.close();
        EXPECT_TEXT("before the sets\n" + one.inpfile.text(), r.inpfile.text());
        EXPECT_TEXT("entries before the sets\n" + one.outfile.text(), r.outfile.text());
        EXPECT_TEXT(dir.read("one.sets"), dir.read("many.sets"));
        EXPECT_EQ(one.warnings.size(), r.warnings.size());
        EXPECT_EQ(one.tally.converted, r.tally.converted);
        EXPECT_EQ(one.refs.written, r.refs.written);
        EXPECT_EQ(one.refs.model_named.size(), r.refs.model_named.size());
        // The set catalogue stays for the reference check.
        EXPECT_TRUE(r.set_book);
        EXPECT_EQ(one.cbuffer, r.cbuffer);
        EXPECT_EQ(one.place, r.place);
    }
    fs::current_path(back);
}

// Every real deck, converted by the binary where it stands (its included
// files found beside it): the same standard output, standard error, exit
// status and files on one thread, on two and on four.
TEST(Overlap, EveryRealDeckGivesTheSameStreamsOnFourThreads) {
    fs::path decks = shared_decks();
    if (decks.empty()) GTEST_SKIP() << "no shared decks";
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(decks)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".k") continue;
        ++seen;
        SCOPED_TRACE(entry.path().string());
        BinaryRun runs[3];
        int k = 0;
        for (const char* jobs : {"--jobs 1", "--jobs 2", "--jobs 4"}) {
            TempDir dir;
            // The deck named on the command line: the outputs go here.
            dir.write("input.dekcon", settings("none.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
            BinaryRun& b = runs[k++];
            b.res = run_dekcon(dir.path(), "", std::string(jobs) + " '" + fs::absolute(entry.path()).string() + "'");
            std::string base = entry.path().stem().string() + ".";
            for (std::string name : {base + "card", base + "geom", base + "sets", std::string("debug.dekcon"),
                                     std::string("keywords.k"), std::string("accel_def.zeph")})
                b.files.emplace_back(name, dir.exists(name) ? dir.read(name) : std::string("(none)"));
        }
        EXPECT_TRUE(runs[0].res.status == 0 || runs[0].res.status == 3) << runs[0].res.err;
        expect_same_binary(runs[0], runs[1]);
        expect_same_binary(runs[0], runs[2]);
    }
    EXPECT_GT(seen, 0);
}

// A model spread over included files (one with CR LF line ends, files
// that end without a line end, lines after an *END that are no part of
// the model) is cut and read by the workers at its positions as read:
// the same bytes on one thread and on many, in small and default chunks.
TEST(Chunks, ModelInIncludedFilesCutOnManyThreads) {
    for (std::uint64_t seed : {1u, 3u}) {
        for (bool exact : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (exact ? " exact" : ""));
            SplitDeck split = split_deck(tricky_deck(seed, 3000), "deck.k", seed, exact);
            ASSERT_GE(split.included, 3);
            auto run = [&](int jobs, std::size_t chunk) {
                TempDir dir;
                for (const auto& [name, text] : split.files) {
                    fs::create_directories(fs::path(dir.file(name)).parent_path());
                    dir.write(name, text);
                }
                dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
                return run_in_process(
                    dir,
                    [&](dekcon::Run& r) {
                        r.jobs = jobs;
                        r.chunk_bytes = chunk;
                    },
                    {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k"});
            };
            RunFiles want = run(1, 0);
            EXPECT_EQ(want.status, 0);
            for (std::size_t chunk : {std::size_t{61}, std::size_t{997}, default_chunk_bytes}) {
                SCOPED_TRACE("chunk " + std::to_string(chunk));
                expect_same_run(want, run(4, chunk));
            }
        }
    }
}

// Threads that cannot be started: the pool runs with those that could,
// or the blocks are converted on the thread that reads them; the files
// written behind are written directly and the geometry and set sections
// convert at their places when their own threads cannot be had. The same
// bytes at every point where starting a thread fails.
TEST(Chunks, ThreadsThatCannotBeStartedAreDoneWithout) {
    {
        int allowance = 3;
        Workers some(8, &allowance);
        EXPECT_EQ(some.threads(), 3);
        EXPECT_EQ(some.wanted(), 8);
        EXPECT_EQ(allowance, 0);
        Workers none(4, &allowance);
        EXPECT_EQ(none.threads(), 0);
        Fixture f("*NODE\n");
        f.r.jobs = 4;
        f.r.thread_allowance = 0;
        EXPECT_EQ(workers(f.r), nullptr);
    }
    TempDir src;
    src.write("deck.k", tricky_deck(9, 6000));
    RunFiles want = run_here(src.file("deck.k"), 1, 0);
    ASSERT_EQ(want.status, 0);
    // Threads are started in this order: the two writers, the pool (six),
    // the geometry section's own, the set section's own.
    for (int allowance : {0, 1, 2, 3, 5, 8, 9, 10}) {
        SCOPED_TRACE("threads that can be started: " + std::to_string(allowance));
        TempDir dir;
        fs::copy_file(src.file("deck.k"), dir.file("deck.k"));
        dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        expect_same_run(want, run_in_process(
                                  dir,
                                  [&](dekcon::Run& r) {
                                      r.jobs = 6;
                                      r.chunk_bytes = 3000;
                                      r.thread_allowance = allowance;
                                  },
                                  {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "keywords.k",
                                   "accel_def.zeph"}));
    }
}

TEST(Chunks, GeneratedDecksConvertToTheSameBytesOnManyThreads) {
    TempDir src;
    for (bool windows : {false, true}) {
        std::string deck = tricky_deck(7, 20000);
        if (windows) deck = crlf(deck);
        src.write("deck.k", deck);
        SCOPED_TRACE(windows ? "CR LF" : "LF");
        RunFiles want = run_here(src.file("deck.k"), 1, 0);
        EXPECT_EQ(want.status, 0);
        for (int jobs : {0, 3, 8}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            expect_same_run(want, run_here(src.file("deck.k"), jobs, 4096));
        }
        expect_same_run(want, run_here(src.file("deck.k"), 2, default_chunk_bytes));
    }
}

} // namespace
} // namespace dekcon::test
