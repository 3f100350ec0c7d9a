// Micro-benchmarks of deck reading: the card field reader on ordinary cards,
// the geometry data lines (nodes, solids, shells, set lines) read the way the
// geometry and set converters read them, the converters themselves on whole
// blocks in fixed columns and as comma cards, the keyword scanner passing
// over data blocks and the building of keywords.k. Every deck is in memory, so the
// figures are the reader's own cost, without the file system.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"
#include "geometry/geometry.hpp"

namespace dekcon {
namespace {

// Each deck benchmark prepares its deck before the timed loop, opens it on a Run or a bare Stream,
// and in each iteration rewinds and reads it through again. The line makers turn an index into one
// record, and repeat_lines joins the records into a block. The field benchmarks share read_lines
// and the converter benchmarks share convert_block, while the two node formatting benchmarks spell
// out the same loop with different output calls. Item rates count this constant once per
// iteration, so a deck measured that way must hold exactly this many records.
constexpr int lines = 100000;

// With --benchmark_repetitions, the fastest repetition: on a shared machine
// the least disturbed one.
double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// Calls the maker with 0 to n - 1. The makers add 1 where they need an ID, so the numbering in a
// deck starts at 1.
std::string repeat_lines(int n, std::string (*line)(int)) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line(i);
    return s;
}

// Declared apart from its definition because GCC takes an attribute in this position only on a
// declaration. It lets the compiler check the arguments, from the second on, against the format.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, f);
    // vsnprintf returns the length of the full text, and the string is built with that length, so
    // a line must stay below 256 characters. The longest made here are 81: eighty columns and the
    // newline.
    int n = std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return std::string(buf, static_cast<std::size_t>(n));
}

// Index 1 gives node 2 at 0.253, -0.25, 0.5. The remainders by 97 and 89 keep x and y small while
// their digits vary from line to line. The columns add up to 72 characters, 73 with the newline.
std::string node_line(int i) {
    return fmt("%8d%16.6f%16.6f%16.6f%8d%8d\n", i + 1, 0.25 * (i % 97) + 0.003, -0.25 * (i % 89), 1.0 / (i + 1), 0, 0);
}
// Index 0 gives element 1 of part 1 with nodes 1 to 4 and 101 to 104. The part number runs from 1
// to 20 and starts over.
std::string solid_line(int i) {
    return fmt("%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", i + 1, 1 + i % 20, i + 1, i + 2, i + 3, i + 4, i + 101, i + 102,
               i + 103, i + 104);
}
std::string shell_line(int i) { return fmt("%8d%8d%8d%8d%8d%8d\n", i + 1, 1 + i % 20, i + 1, i + 2, i + 3, i + 4); }
// The IDs run on from line to line: index 0 holds 1 to 8, index 1 holds 9 to 16.
std::string set_line(int i) {
    return fmt("%10d%10d%10d%10d%10d%10d%10d%10d\n", 8 * i + 1, 8 * i + 2, 8 * i + 3, 8 * i + 4, 8 * i + 5,
               8 * i + 6, 8 * i + 7, 8 * i + 8);
}
// Mixes exponents, plain decimals and an integer in ten-column fields, so that one card takes the
// field reader through several number forms.
std::string real_card(int i) {
    return fmt("%10.3e%10.4f%10.1f%10.3e%10d%10.2f%10.3e%10.1f\n", 7.85e-9 * (1 + i % 5), 0.3, 250.0, 2.1e5, i, 0.06,
               1.0e20, 1.0);
}

// A run reading the given deck, every output closed (writes are dropped).
struct Reader {
    Run r;
    // Takes the deck by reference. The callers here keep the string in a variable that outlives
    // the Reader.
    explicit Reader(const std::string& deck) { r.infile.open_memory(deck); }
};

// Reads `fields` fields of `width` from every line, as a record loop does.
template <int N>
void read_lines(benchmark::State& state, const std::string& deck, const int (&widths)[N]) {
    Reader rd(deck);
    Run& r = rd.r;
    double sum = 0;
    for (auto _ : state) {
        // The pass before stopped at the '*' of the *END line, so the next one has to go back to
        // the top with the keyword mark cleared.
        r.infile.rewind();
        r.at_keyword = false;
        int flag = 0;
        // Nothing counts the lines here: the closing *END line is what stops the loop, so a deck
        // without it does not fit this function.
        while (card_start(r, flag) != '*') {
            for (int w : widths) sum += fblanks(r, w, flag);
            r.infile.skip_line();
        }
    }
    // Marks the sum as used, so that the compiler cannot drop the field conversions whose results
    // go nowhere else.
    benchmark::DoNotOptimize(sum);
    // Counts the whole deck for each pass, the *END line included: for the node deck 100000 lines
    // of 73 bytes and 5 more, 7300005 bytes.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(deck.size()));
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * lines);
}

void BM_NodeLines(benchmark::State& state) {
    // Static because the library may call the function several times while it settles on an
    // iteration count; the 100000 lines are then made only once.
    static const std::string deck = repeat_lines(lines, node_line) + "*END\n";
    static const int widths[] = {8, 16, 16, 16, 8, 8};
    read_lines(state, deck, widths);
}
BENCHMARK(BM_NodeLines)->ComputeStatistics("min", fastest);

// The node lines read and written back in the geometry file's layout with
// printf formats, to /dev/null: what a node converter costs with plain printf.
void BM_NodeLinesPrintf(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, node_line) + "*END\n";
    Reader rd(deck);
    Run& r = rd.r;
    // Opened so that the lines are really formatted and written; on a closed output the writes
    // would be dropped and the cost left out.
    r.geomfile.open("/dev/null");
    for (auto _ : state) {
        r.infile.rewind();
        r.at_keyword = false;
        int flag = 0;
        while (card_start(r, flag) != '*') {
            long nid = to_long(fblanks(r, 8, flag));
            // Narrowed to float as the value is read, then widened again for printf, so the 13
            // decimals show the rounding to 32 bits.
            float x = static_cast<float>(fblanks(r, 16, flag));
            float y = static_cast<float>(fblanks(r, 16, flag));
            float z = static_cast<float>(fblanks(r, 16, flag));
            int tc = to_int(fblanks(r, 8, flag));
            int rc = to_int(fblanks(r, 8, flag));
            r.infile.skip_line();
            r.geomfile.w("%8li %20.13e %20.13e %20.13e %5i %5i\n", nid, x, y, z, tc, rc);
        }
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(deck.size()));
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * lines);
}
BENCHMARK(BM_NodeLinesPrintf)->ComputeStatistics("min", fastest);

// The same with the geometry file's fast exact formatting (same bytes).
void BM_NodeLinesFastFormat(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, node_line) + "*END\n";
    Reader rd(deck);
    Run& r = rd.r;
    r.geomfile.open("/dev/null");
    for (auto _ : state) {
        r.infile.rewind();
        r.at_keyword = false;
        int flag = 0;
        while (card_start(r, flag) != '*') {
            long nid = to_long(fblanks(r, 8, flag));
            float x = static_cast<float>(fblanks(r, 16, flag));
            float y = static_cast<float>(fblanks(r, 16, flag));
            float z = static_cast<float>(fblanks(r, 16, flag));
            int tc = to_int(fblanks(r, 8, flag));
            int rc = to_int(fblanks(r, 8, flag));
            r.infile.skip_line();
            // The calls below follow the printf format of the benchmark above field by field,
            // blanks included. A change to one has to be made in the other, or the two no longer
            // measure the same 84-byte line.
            LineOut o;
            o.integer(nid, 8);
            o.ch(' ');
            o.sci(x, 20, 13);
            o.ch(' ');
            o.sci(y, 20, 13);
            o.ch(' ');
            o.sci(z, 20, 13);
            o.ch(' ');
            o.integer(tc, 5);
            o.ch(' ');
            o.integer(rc, 5);
            o.ch('\n');
            // The finished line goes out in one call, after its newline has been added.
            r.geomfile.put(o.view());
        }
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(deck.size()));
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * lines);
}
BENCHMARK(BM_NodeLinesFastFormat)->ComputeStatistics("min", fastest);

void BM_SolidLines(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, solid_line) + "*END\n";
    static const int widths[] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    read_lines(state, deck, widths);
}
BENCHMARK(BM_SolidLines)->ComputeStatistics("min", fastest);

// A line is 48 characters long, so the last four of the ten reads ask for fields beyond its text.
// Their cost is part of the figure.
void BM_ShellLines(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, shell_line) + "*END\n";
    // The shell converter reads ten fields; the line ends after six.
    static const int widths[] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    read_lines(state, deck, widths);
}
BENCHMARK(BM_ShellLines)->ComputeStatistics("min", fastest);

void BM_SetLines(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, set_line) + "*END\n";
    static const int widths[] = {10, 10, 10, 10, 10, 10, 10, 10};
    read_lines(state, deck, widths);
}
BENCHMARK(BM_SetLines)->ComputeStatistics("min", fastest);

// Uses the same widths as the set lines, so the difference between the two figures comes from the
// form of the numbers.
void BM_FblanksRealCard(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, real_card) + "*END\n";
    static const int widths[] = {10, 10, 10, 10, 10, 10, 10, 10};
    read_lines(state, deck, widths);
}
BENCHMARK(BM_FblanksRealCard)->ComputeStatistics("min", fastest);

// Reads the fields as text, without turning them into numbers. The lengths are summed so that the
// strings count as used.
void BM_ReadstringCard(benchmark::State& state) {
    static const std::string deck = repeat_lines(lines, set_line) + "*END\n";
    Reader rd(deck);
    Run& r = rd.r;
    std::string text;
    std::size_t total = 0;
    for (auto _ : state) {
        r.infile.rewind();
        r.at_keyword = false;
        int flag = 0;
        while (next_card(r, flag) != '*') {
            for (int k = 0; k < 8; ++k) {
                readstring(r, text, 10, flag);
                total += text.size();
            }
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(deck.size()));
}
BENCHMARK(BM_ReadstringCard)->ComputeStatistics("min", fastest);

// The same lines as a pre-processor writes them in comma form.
std::string node_comma(int i) {
    // The same values as node_line, so both layouts describe the same nodes: index 1 gives
    // "2,0.253000,-0.250000,0.500000,0,0".
    return fmt("%d,%.6f,%.6f,%.6f,%d,%d\n", i + 1, 0.25 * (i % 97) + 0.003, -0.25 * (i % 89), 1.0 / (i + 1), 0, 0);
}
std::string solid_comma(int i) {
    return fmt("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", i + 1, 1 + i % 20, i + 1, i + 2, i + 3, i + 4, i + 101, i + 102,
               i + 103, i + 104);
}
std::string shell_comma(int i) { return fmt("%d,%d,%d,%d,%d,%d\n", i + 1, 1 + i % 20, i + 1, i + 2, i + 3, i + 4); }
std::string set_comma(int i) {
    return fmt("%d,%d,%d,%d,%d,%d,%d,%d\n", 8 * i + 1, 8 * i + 2, 8 * i + 3, 8 * i + 4, 8 * i + 5, 8 * i + 6,
               8 * i + 7, 8 * i + 8);
}

// These wrappers give the converters the one signature that convert_block accepts as a function
// pointer.
void node_block(Run& r) { node(r); }
void shell_block(Run& r) { eshell(r); }
void solid_block(Run& r) { esolid(r); }
// The second argument of setcard cannot travel through that pointer, so it is fixed here.
void set_block(Run& r) { setcard(r, 1); }

// One block converted by its converter from its keyword line on, on one
// thread, the geometry and set files written to /dev/null: the data lines'
// fast path in fixed columns (range 0) and as comma cards (range 1).
void convert_block(benchmark::State& state, const char* keyword_line, std::string (*fixed)(int),
                   std::string (*comma)(int), void (*convert)(Run&)) {
    // Not static, unlike the decks above: the text depends on the arguments and on the range, and
    // is built anew for each call, before timing starts.
    const std::string deck =
        std::string(keyword_line) + repeat_lines(lines, state.range(0) ? comma : fixed) + "*END\n";
    Reader rd(deck);
    Run& r = rd.r;
    r.jobs = 1;
    r.geomfile.open("/dev/null");
    r.setfile.open("/dev/null");
    for (auto _ : state) {
        r.infile.rewind();
        // Moves to the block's keyword line first, because a converter starts at the cards behind
        // it. The result is not tested, as the deck opens with that line.
        keyword(r);
        convert(r);
    }
    // The comma decks are shorter than the fixed ones, so compare the two ranges by items per
    // second; both hold the same number of records.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(deck.size()));
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * lines);
}

void BM_NodeBlock(benchmark::State& state) { convert_block(state, "*NODE\n", node_line, node_comma, node_block); }
BENCHMARK(BM_NodeBlock)->ArgName("comma")->Arg(0)->Arg(1)->ComputeStatistics("min", fastest);
void BM_ShellBlock(benchmark::State& state) {
    convert_block(state, "*ELEMENT_SHELL\n", shell_line, shell_comma, shell_block);
}
BENCHMARK(BM_ShellBlock)->ArgName("comma")->Arg(0)->Arg(1)->ComputeStatistics("min", fastest);
void BM_SolidBlock(benchmark::State& state) {
    convert_block(state, "*ELEMENT_SOLID\n", solid_line, solid_comma, solid_block);
}
BENCHMARK(BM_SolidBlock)->ArgName("comma")->Arg(0)->Arg(1)->ComputeStatistics("min", fastest);
void BM_SetBlock(benchmark::State& state) {
    // The set's own ID card follows the keyword and stays in fixed columns for both ranges; only
    // the ID lines behind it change form.
    convert_block(state, "*SET_NODE_LIST\n         1\n", set_line, set_comma, set_block);
}
BENCHMARK(BM_SetBlock)->ArgName("comma")->Arg(0)->Arg(1)->ComputeStatistics("min", fastest);

void BM_FieldValue(benchmark::State& state) {
    static const char* const texts[] = {"  12345678", "    0.2500", "  7.85e-09", "      -1.5", "   1234567.123456",
                                        "  792.0E-5", "         0", "       1.0"};
    double sum = 0;
    for (auto _ : state)
        for (const char* t : texts) sum += field_value(t);
    benchmark::DoNotOptimize(sum);
    // The 8 is the number of texts in the table and has to change with it.
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * 8);
}
BENCHMARK(BM_FieldValue)->ComputeStatistics("min", fastest);

// A deck that is mostly data blocks: the keyword scanner passes over them.
const std::string& mixed_deck() {
    // Built on the first call and shared by the scanner and writer benchmarks. It has six keyword
    // lines among 225000 records, about 17.4 million bytes.
    static const std::string deck = [] {
        std::string s = "*KEYWORD\n*NODE\n$ comment\n" + repeat_lines(lines, node_line) + "*PART\ntitle\n" +
                        fmt("%10d%10d%10d\n", 1, 1, 1) + "*ELEMENT_SOLID\n" + repeat_lines(lines, solid_line) +
                        "*SET_NODE_LIST\n" + repeat_lines(lines / 4, set_line) + "*END\n";
        return s;
    }();
    return deck;
}

void BM_KeywordScan(benchmark::State& state) {
    Reader rd(mixed_deck());
    Run& r = rd.r;
    int found = 0;
    for (auto _ : state) {
        r.infile.rewind();
        while (keyword(r)) ++found;
    }
    benchmark::DoNotOptimize(found);
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(mixed_deck().size()));
}
BENCHMARK(BM_KeywordScan)->ComputeStatistics("min", fastest);

// The same scan from a file, through the stream's buffer.
void BM_KeywordScanFile(benchmark::State& state) {
    // A writable array, because mkstemp puts the real name in place of the X characters.
    char name[] = "/tmp/dekcon_bench_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    // The stream takes over the descriptor, so the fclose below closes both. It also flushes the
    // data before the Run opens the file by name.
    std::FILE* fp = fdopen(fd, "wb");
    for (int k = 0; k < 10; ++k) std::fwrite(mixed_deck().data(), 1, mixed_deck().size(), fp);
    std::fclose(fp);
    Run r;
    r.infile.open(name);
    int found = 0;
    for (auto _ : state) {
        r.infile.rewind();
        while (keyword(r)) ++found;
    }
    benchmark::DoNotOptimize(found);
    // Removed only after the last rewind. The Run may still have the file open, which POSIX
    // systems allow.
    std::remove(name);
    // The factor 10 stands for the ten copies of the deck written to the file.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * 10 *
                            static_cast<long long>(mixed_deck().size()));
}
BENCHMARK(BM_KeywordScanFile)->ComputeStatistics("min", fastest);

void BM_KeywordWriter(benchmark::State& state) {
    Stream in;
    in.open_memory(mixed_deck());
    Out sink; // not opened: what would be written is dropped
    for (auto _ : state) {
        in.rewind();
        keyword_writer(in, sink);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(mixed_deck().size()));
}
BENCHMARK(BM_KeywordWriter)->ComputeStatistics("min", fastest);

} // namespace
} // namespace dekcon
