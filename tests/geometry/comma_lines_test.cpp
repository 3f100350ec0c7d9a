// Comma cards on the fast path of the geometry and set converters: each line
// reads as the card field reader reads a comma card (values trimmed, empty
// and missing values blank, extra values ignored, numbers read whole,
// Fortran exponents), with the same output, the same card state and stream
// position afterwards; lines that name parameters or hold expressions are
// left to the field reader; and generated decks in every form give the bytes
// of the plain deck, with the fast path on and off, on one thread and on
// several in small chunks.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "deck/fields.hpp"
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "support/deck_forms.hpp"
#include "support/fixture.hpp"
#include "support/split_deck.hpp"

namespace dekcon::test {
namespace {

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// The output lines, from the formats of the geometry and set files (reals
// are held as 32-bit floats before they are written).
std::string node_out(long long nid, double x, double y, double z, int tc = 0, int rc = 0) {
    return fmt("%8lli %20.13e %20.13e %20.13e %5i %5i\n", nid, static_cast<float>(x), static_cast<float>(y),
               static_cast<float>(z), tc, rc);
}
std::string shell_out(long long eid, long long pid, long long n1, long long n2, long long n3, long long n4) {
    return fmt("%8lli %8lli %10lli %10lli %10lli %10lli\n", eid, pid, n1, n2, n3, n4) +
           fmt("%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", " ", 0.0, 0.0, 0.0, 0.0, 0.0);
}
std::string thick_out(int eid, int pid, int n1, int n2, int n3, int n4, double t1, double t2, double t3, double t4,
                      double beta) {
    return fmt("%8i %8i %10i %10i %10i %10i\n", eid, pid, n1, n2, n3, n4) +
           fmt("%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", " ", static_cast<float>(t1), static_cast<float>(t2),
               static_cast<float>(t3), static_cast<float>(t4), static_cast<float>(beta));
}
std::string solid_out(std::initializer_list<long long> ids) {
    std::string s;
    for (long long v : ids) {
        if (!s.empty()) s += ' ';
        s += fmt("%8lli", v);
    }
    return s + "\n";
}
std::string sph_out(int nid, int pid, double mass) {
    return fmt("%8i %8i %16.8e\n", nid, pid, static_cast<float>(mass));
}
// A node set of SID 1 without a title.
std::string set_out(std::initializer_list<int> ids) {
    std::string s = fmt("\n Node set definition    :%5i%10s %-80s\n", 1, " ", " ");
    int n = 0;
    for (int v : ids) {
        s += fmt("%10i", v);
        if (++n % 8 == 0) s += "\n";
    }
    if (n % 8 != 0) s += "\n";
    return s;
}

// What one block's conversion leaves: its output, counts and log, the card
// field reader's state and the deck position.
struct Converted {
    std::string geom, sets, debug;
    int nnode = 0, nshell = 0, nsolid = 0, nsph = 0;
    long long nsolid10 = 0;
    bool live = false, at_keyword = false;
    long long end = 0, line_start = 0, pos = 0;
    std::string text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values;
    std::size_t next = 0;
    bool operator==(const Converted&) const = default;
};

// Converts the first block of the deck with its converter; the geometry
// counts start at 1, so that no block header is written.
Converted convert_block(const std::string& deck, bool fast) {
    Fixture f(deck);
    EXPECT_TRUE(f.scan());
    Run& r = f.r;
    r.nnode = r.nshell = r.nsolid = r.nsph = 1;
    r.fast_columns = fast;
    const std::string kw = r.cbuffer;
    if (kw == "*NODE") node(r);
    else if (kw == "*ELEMENT_SHELL") eshell(r);
    else if (kw == "*ELEMENT_SHELL_THICKNESS") eshellt(r);
    else if (kw == "*ELEMENT_SOLID") esolid(r);
    else if (kw == "*ELEMENT_SPH") esph(r);
    else if (kw == "*SET_NODE_LIST") setcard(r, 1);
    else ADD_FAILURE() << kw;
    Converted c;
    c.geom = f.geom();
    c.sets = f.sets();
    c.debug = f.debug();
    c.nnode = r.nnode;
    c.nshell = r.nshell;
    c.nsolid = r.nsolid;
    c.nsph = r.nsph;
    c.nsolid10 = r.nsolid10;
    c.live = r.card.live;
    c.at_keyword = r.at_keyword;
    c.end = r.card.end;
    c.line_start = r.card.line_start;
    c.pos = r.infile.tell();
    c.text = r.card.text;
    c.values = r.card.values;
    c.next = r.card.next;
    return c;
}

TEST(CommaLines, HardLinesReadAsTheFieldReaderReadsThem) {
    const double inf = 1e300 * 1e300;
    const struct {
        const char* name;
        std::string block; // the keyword line and the data lines
        std::string want;  // the geometry or set output
    } cases[] = {
        {"node: plain values", "*NODE\n1,2,3,4,5,6\n", node_out(1, 2, 3, 4, 5, 6)},
        {"node: blanks and tabs around values", "*NODE\n  7 ,\t1.5 , -2.5e1 ,3\t\n", node_out(7, 1.5, -25, 3)},
        {"node: empty values", "*NODE\n8,,,4.5,,6\n", node_out(8, 0, 0, 4.5, 0, 6)},
        {"node: missing values", "*NODE\n9,1\n", node_out(9, 1, 0, 0)},
        {"node: a trailing comma", "*NODE\n10,\n", node_out(10, 0, 0, 0)},
        {"node: only commas", "*NODE\n,,,,,,,\n", node_out(0, 0, 0, 0)},
        {"node: extra values are ignored", "*NODE\n11,1,2,3,4,5,6,7,abc\n", node_out(11, 1, 2, 3, 4, 5)},
        {"node: Fortran exponents", "*NODE\n12,1.5D3,2.5-3,-1.5+2,1d0\n", node_out(12, 1500, 0.0025, -150, 1)},
        {"node: signs", "*NODE\n-13,+1,-0,-.5,+2,-3\n", node_out(-13, 1, -0.0, -0.5, 2, -3)},
        {"node: an id wider than its field", "*NODE\n123456789012,1,2,3\n", node_out(123456789012LL, 1, 2, 3)},
        {"node: a real read whole", "*NODE\n14,1.23456789012345678901234567890,-123456.7890123456789,1e-45\n",
         node_out(14, 1.23456789012345678901234567890, -123456.7890123456789, 1e-45)},
        {"node: integers out of range read 0", "*NODE\n15,1,2,3,99999999999,-2147483649\n", node_out(15, 1, 2, 3)},
        {"node: an id beyond 64 bits reads 0", "*NODE\n1e19,1,2,3\n", node_out(0, 1, 2, 3)},
        {"node: ids truncated toward zero", "*NODE\n16.9,1,2,3,2.7,-2.7\n", node_out(16, 1, 2, 3, 2, -2)},
        {"node: overflow and underflow", "*NODE\n17,1e400,-1e400,1e-400\n", node_out(17, inf, -inf, 0)},
        {"node: text reads as its leading number", "*NODE\n18,abc,1x,  4 4\n", node_out(18, 0, 1, 4)},
        {"node: an id left empty", "*NODE\n,1,2,3\n", node_out(0, 1, 2, 3)},
        {"node: a comma in parentheses splits nothing", "*NODE\n19,max(1,2),5\n", node_out(19, 0, 5, 0)},
        {"node: an inline expression", "*NODE\n20,<1+2>,5\n", node_out(20, 3, 5, 0)},
        {"node: a line longer than 80 columns", "*NODE\n21," + std::string(100, ' ') + "1.5,2,3\n",
         node_out(21, 1.5, 2, 3)},
        {"node: after fixed lines and a comment",
         "*NODE\n      22             1.0\n$ c,d\n23,2.0\n      24             3.0\n",
         node_out(22, 1, 0, 0) + node_out(23, 2, 0, 0) + node_out(24, 3, 0, 0)},
        {"node: the last line without a line end", "*NODE\n25,1,2,3", node_out(25, 1, 2, 3)},
        {"shell: ten ids", "*ELEMENT_SHELL\n1,2,3,4,5,6,7,8,9,10\n", shell_out(1, 2, 3, 4, 5, 6)},
        {"shell: blanks, empty and missing ids", "*ELEMENT_SHELL\n 2 ,, 3 ,\t4\n", shell_out(2, 0, 3, 4, 0, 0)},
        {"shell: ids wider than their fields", "*ELEMENT_SHELL\n1234567890123,99,1D3,2.5+1,-7,8\n",
         shell_out(1234567890123LL, 99, 1000, 25, -7, 8)},
        {"shell: many lines", "*ELEMENT_SHELL\n1,1,1,2,3,4\n2,1,2,3,4,5,\n3,1,3,4,5,6,,,,,,,\n",
         shell_out(1, 1, 1, 2, 3, 4) + shell_out(2, 1, 2, 3, 4, 5) + shell_out(3, 1, 3, 4, 5, 6)},
        {"thickness shell: both cards in comma form", "*ELEMENT_SHELL_THICKNESS\n1,1,1,2,3,4\n0.1,0.2,,0.4,1.5D1\n",
         thick_out(1, 1, 1, 2, 3, 4, 0.1, 0.2, 0, 0.4, 15)},
        {"thickness shell: a comma id card and a fixed thickness card",
         "*ELEMENT_SHELL_THICKNESS\n2,1,1,2,3,4\n$ c\n             0.5\n",
         thick_out(2, 1, 1, 2, 3, 4, 0.5, 0, 0, 0, 0)},
        {"thickness shell: a fixed id card and a comma thickness card",
         "*ELEMENT_SHELL_THICKNESS\n       3       1       1       2       3       4\n 0.5 , 1-1\n",
         thick_out(3, 1, 1, 2, 3, 4, 0.5, 0.1, 0, 0, 0)},
        {"thickness shell: ids beyond 32 bits read 0; a thickness cut short by the line end reads what it holds",
         "*ELEMENT_SHELL_THICKNESS\n3000000000,2147483647,1,2,3,4\n1\n",
         thick_out(0, 2147483647, 1, 2, 3, 4, 1, 0, 0, 0, 0)},
        {"thickness shell: the keyword in place of the thickness card", "*ELEMENT_SHELL_THICKNESS\n4,1,1,2,3,4\n",
         thick_out(4, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0)},
        {"solid: one card", "*ELEMENT_SOLID\n1,2,3,4,5,6,7,8,9,10\n", solid_out({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"solid: one card, blanks and a wide id", "*ELEMENT_SOLID\n 123456789 , 2 ,3,\t4,5,,7\n",
         solid_out({123456789, 2, 3, 4, 5, 0, 7, 0, 0, 0})},
        {"solid: two cards", "*ELEMENT_SOLID\n2, 1\n1,2,3,4,5,6,7,8\n", solid_out({2, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"solid: two cards, ten nodes", "*ELEMENT_SOLID\n3,1,\n$ c\n1,2,3,4,5,6,7,8,9,10\n",
         solid_out({3, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"solid: a comma id card and a fixed node card",
         "*ELEMENT_SOLID\n4,1\n       1       2       3       4       5       6       7       8\n",
         solid_out({4, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"solid: a node after blank values makes one card", "*ELEMENT_SOLID\n6,,7\n,,5\n",
         solid_out({6, 0, 7, 0, 0, 0, 0, 0, 0, 0}) + solid_out({0, 0, 5, 0, 0, 0, 0, 0, 0, 0})},
        {"solid: blank values after PID make two cards", "*ELEMENT_SOLID\n7,1,,\t,\n1,2,3,4,5,6,7,8\n",
         solid_out({7, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"solid: a comma inside an expression belongs to its value",
         "*ELEMENT_SOLID\n<max(8, 1)>,1\n1,2,3,4,5,6,7,8\n", solid_out({8, 1, 1, 2, 3, 4, 5, 6, 7, 8})},
        {"solid: the keyword in place of the node card", "*ELEMENT_SOLID\n5,1\n",
         solid_out({5, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"SPH: plain values", "*ELEMENT_SPH\n1,2,1.5D-3\n", sph_out(1, 2, 1.5e-3)},
        {"SPH: empty, missing and wide values", "*ELEMENT_SPH\n123456789,,\n3000000000,1,2.5-1,9\n",
         sph_out(123456789, 0, 0) + sph_out(0, 1, 0.25)},
        {"set: eight ids, a ninth ignored", "*SET_NODE_LIST\n         1\n1,2,,4, 5,6,7,8,9\n",
         set_out({1, 2, 4, 5, 6, 7, 8})},
        {"set: zeros and blanks are no entries", "*SET_NODE_LIST\n         1\n0,\t,7,\n,,,\n", set_out({7})},
        {"set: ids out of range read 0, reals truncated",
         "*SET_NODE_LIST\n         1\n-5,2147483648,1.5,2.9,-3.9,1D1\n", set_out({-5, 1, 2, -3, 10})},
        {"set: a line longer than 80 columns is one card",
         "*SET_NODE_LIST\n         1\n1,2,3," + std::string(90, ' ') + "4\n         5\n", set_out({1, 2, 3, 4, 5})},
        {"set: a comma past column 80 makes the whole line a comma card",
         "*SET_NODE_LIST\n         1\n         1         2         3         4         5         6         7"
         "         8x       9,2\n",
         set_out({1, 2})},
        {"set: comma and fixed lines", "*SET_NODE_LIST\n         1\n1,2,3,4,5,6,7,8\n         9        10\n11,12\n",
         set_out({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
    };
    for (const auto& c : cases) {
        for (bool windows : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (windows ? ", CR LF" : ""));
            const std::string deck = c.block + (c.block.back() == '\n' ? "*END\n" : "");
            const std::string d = windows ? crlf(deck) : deck;
            Converted slow = convert_block(d, false);
            Converted fast = convert_block(d, true);
            EXPECT_TEXT(c.want, c.block.rfind("*SET", 0) == 0 ? fast.sets : fast.geom);
            EXPECT_TEXT(slow.geom, fast.geom);
            EXPECT_TEXT(slow.sets, fast.sets);
            EXPECT_TEXT(slow.debug, fast.debug);
            EXPECT_TRUE(slow == fast) << "card state or position: live " << slow.live << "/" << fast.live << " end "
                                      << slow.end << "/" << fast.end << " line start " << slow.line_start << "/"
                                      << fast.line_start << " next " << slow.next << "/" << fast.next << " pos "
                                      << slow.pos << "/" << fast.pos << " text \"" << slow.text << "\"/\"" << fast.text
                                      << "\"";
        }
    }
}

// The lines the fast path takes as comma cards, and those it leaves to the
// card field reader: references and expressions are looked up where they
// stand, and a line it does not start is the field reader's.
TEST(CommaLines, TakesPlainCommaCardsOnly) {
    const struct {
        const char* line;
        bool taken;
    } cases[] = {
        {"1,2,3", true},         {" 1 , 2 ", true},       {",", true},
        {"1,2>3", true},         {"1 2 3", false},        {"&a,2", false},
        {"1,-&a", false},        {"<1+2>,3", false},      {"1,max(1,2)", false},
        {"1,2)", false},         {"(1),2", false},        {"", false},
        {"\t1\v ,\f 2\r,\t", true}, {"a,,b,", true},         {",,,", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string deck = std::string(c.line) + "\n";
        Fixture f(deck);
        std::string_view line;
        std::size_t used = 0;
        ASSERT_TRUE(whole_line(f.r.infile, line, used));
        EXPECT_EQ(used, deck.size());
        EXPECT_EQ(comma_line(f.r.infile, line, f.r.card), c.taken);
        if (!c.taken) continue;
        // Taken apart as the field reader takes a comma card apart.
        CardLine want;
        ASSERT_TRUE(split_values(line, want));
        EXPECT_EQ(f.r.card.text, want.text);
        EXPECT_EQ(f.r.card.values, want.values);
        EXPECT_TRUE(f.r.card.live);
        EXPECT_EQ(f.r.card.line_start, 0);
        EXPECT_EQ(f.r.card.end, static_cast<long long>(line.size()));
        EXPECT_EQ(f.r.card.next, 0u);
    }
    // Past the start of its line (a set line read on from column 82).
    Fixture f("x1,2\n");
    f.r.infile.get();
    std::string_view line;
    std::size_t used = 0;
    ASSERT_TRUE(whole_line(f.r.infile, line, used));
    EXPECT_EQ(line, "1,2");
    EXPECT_FALSE(comma_line(f.r.infile, line, f.r.card));
}

// Whether the values of a comma card after the first few are blank (the
// two-card solid test, also made by the chunk reader on every solid line),
// told without taking the line apart: as split_values takes it apart.
TEST(CommaLines, BlankValuesAfterTheFirstFewAsSplitValuesTakesTheLineApart) {
    const char* const lines[] = {
        "1,2",          "1,2,",          "1,2,,\t, \v,\f\r", "1,2,3",        "1,,3",     ",,5",
        "1",            "",              ",",                 ",,",           "1,2, x",   "  7 , 1 ,  ,",
        "<a,b>,2",      "<a,b>,2,3",     "<1>,<2>,,",         "max(1,2),3",   "(1,2)",    "<1,2>",
        "1,2,(3)",      "1,2,<3>",       "1,2)",              "1,2>,",        "a(b,c),d,", "1,2,,&x",
    };
    for (const char* text : lines) {
        for (std::size_t n : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(std::string("\"") + text + "\" after " + std::to_string(n));
            CardLine card;
            const bool comma = split_values(text, card);
            bool want = true;
            for (std::size_t k = n; comma && k < card.values.size(); ++k)
                if (card.values[k].second != 0) want = false;
            bool blank = !want;
            EXPECT_EQ(comma_values_blank_after(text, n, blank), comma);
            if (comma) {
                EXPECT_EQ(blank, want);
            }
        }
    }
}

// A whole run in this process, in a fresh directory, with the fast path on
// or off: every file it writes (the debug file without the parameter
// keywords' entries) and what it writes on standard error.
struct FormRun {
    RunFiles run;
    std::string err;
};

FormRun run_here(const std::string& deck, bool fast, int jobs, std::size_t chunk) {
    TempDir dir;
    dir.write("deck.k", deck);
    dir.write("input.dekcon", settings("deck.k", 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    FormRun out;
    testing::internal::CaptureStderr();
    out.run = run_in_process(
        dir,
        [&](Run& r) {
            r.jobs = jobs;
            r.chunk_bytes = chunk;
            r.fast_columns = fast;
        },
        {"deck.card", "deck.geom", "deck.sets", "debug.dekcon", "accel_def.zeph"});
    out.err = testing::internal::GetCapturedStderr();
    for (auto& [name, text] : out.run.files)
        if (name == "debug.dekcon") text = comparable_debug(text);
    return out;
}

// One generated model with a mesh of a few hundred lines, written plain, as
// comma cards, mixed and with parameters; each deck converted with the fast
// path off and on, on one thread and on several with chunks of a few lines.
// Every file must be the plain deck's (the parameter keywords' debug entries
// aside; a parameter used before its definition is warned of).
TEST(CommaLines, GeneratedDecksInEveryFormOnManyThreads) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        Choices gen(seed);
        Model m = generate_model(gen, 40);
        Choices pc(seed * 31);
        const FormRun plain = run_here(write_deck(m, DeckForm::plain, pc), false, 1, 0);
        ASSERT_EQ(plain.run.status, 0);
        ASSERT_NE(plain.run.files[1].second.find("Solid Element Definition"), std::string::npos);
        for (DeckForm form : {DeckForm::plain, DeckForm::comma, DeckForm::mixed, DeckForm::parameters}) {
            Choices c(seed * 977 + static_cast<std::uint64_t>(form));
            const std::string deck = write_deck(m, form, c);
            const struct {
                bool fast;
                int jobs;
                std::size_t chunk;
            } runs[] = {{false, 1, 0}, {true, 1, 0}, {true, 3, 97}, {true, 4, 1000}, {false, 3, 211}};
            for (const auto& run : runs) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " form " + std::to_string(static_cast<int>(form)) +
                             (run.fast ? " fast" : " field reader") + " jobs " + std::to_string(run.jobs) + " chunk " +
                             std::to_string(run.chunk));
                FormRun got = run_here(deck, run.fast, run.jobs, run.chunk);
                expect_same_run(plain.run, got.run);
                // The same warnings (the generated mesh names parts the model
                // does not define), at the same lines where the deck is the
                // plain one.
                if (form == DeckForm::plain) {
                    EXPECT_EQ(plain.err, got.err);
                } else if (form != DeckForm::parameters) {
                    EXPECT_EQ(unplaced(plain.err), unplaced(got.err));
                }
            }
        }
    }
}

} // namespace
} // namespace dekcon::test
