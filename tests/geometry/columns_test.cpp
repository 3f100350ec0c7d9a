// The fast data line path of the geometry and set converters writes the same bytes as
// the card field reader path with the printf formats, on a generated deck full
// of odd fields and lines (and one with comma cards among them), read from a
// file larger than the read buffer.
#include <cstdint>
#include <string>

#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// A small deterministic generator (the deck must be the same every run).
struct Lcg {
    std::uint64_t s;
    unsigned next(unsigned n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((s >> 33) % n);
    }
};

// One field of `width` columns, of the kinds decks hold.
std::string field(Lcg& g, std::size_t width) {
    static const char* const texts[] = {
        "1",     "-17",     "12345678", "0.1",     "-2.5",   "1.5e+3", "1.9",    "-0",    "+5",   "1e400",
        "-1e400", "abc",    "3.4e38",   "1e-45",   "7.25E-2", ".5",    "5.",     "1e",    "\t9",  "-9999999",
        "0",     "99999999", "1.0e10",  "-1.0e-5", "2,5",    "1e-320", "0x10",   "1.5d3", "+",    "  4 4",
    };
    std::string t = texts[g.next(sizeof texts / sizeof *texts)];
    if (t.size() > width) t.resize(width);
    switch (g.next(6)) {
    case 0: return std::string(width, ' ');                                     // blank
    case 1: return t + std::string(width - t.size(), ' ');                      // left-justified
    default: return std::string(width - t.size(), ' ') + t;                     // right-justified
    }
}

// A comma card of up to a few values more or less than the line's fields:
// values of the kinds decks hold and some they should not, blanks and tabs
// around them, empty ones, now and then a trailing comma or only commas.
std::string comma_values(Lcg& g, std::size_t n) {
    static const char* const texts[] = {
        "1",         "-17",        "12345678",    "123456789012", "0.1",        "-2.5",        "1.5e+3",
        "1.5D3",     "1.5d-3",     "1.5-3",       "-2.5+2",       "+5",         "-0",          "1e400",
        "-1e400",    "1e-320",     "abc",         "1x",           "4 4",        ".5",          "5.",
        "1e",        "0x10",       "+",           "-",            "99999999999", "2147483648", "-2147483649",
        "9.3e18",    "1e19",       "-9.3e18",     "3.4e38",       "1e-45",      "7.25E-2",     "1.9",
        "-2.7",      "",           "0",           "max(1,2)",     "<2*3>",      "(1)",         "-.5D-1",
        "1.5D",      "\v7",        "8\f",         "1.2345678901234567890D-5",   "12345678901234567890123-3",
    };
    static const char* const pads[] = {"", "", "", " ", "  ", "\t", " \t "};
    std::size_t count = g.next(static_cast<unsigned>(n) + 4);
    std::string line;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) line += ',';
        line += pads[g.next(7)];
        line += texts[g.next(sizeof texts / sizeof *texts)];
        line += pads[g.next(7)];
    }
    switch (g.next(10)) {
    case 0: line += ","; break;
    case 1: line = std::string(g.next(9), ','); break;
    default: break;
    }
    if (line.find(',') == std::string::npos) line += ",";
    return line;
}

// A data line in fixed columns or, with `commas`, in comma form two times in
// three; then the same odd line ends for both.
std::string data_line(Lcg& g, const std::size_t* widths, std::size_t n, bool commas = false) {
    std::string line;
    if (commas && g.next(3) != 0)
        line = comma_values(g, n);
    else
        for (std::size_t k = 0; k < n; ++k) line += field(g, widths[k]);
    switch (g.next(14)) {
    case 0: line.resize(g.next(static_cast<unsigned>(line.size()) + 1)); break;  // cut anywhere
    case 6: line.resize(g.next(static_cast<unsigned>(line.size()) + 1)); line += "\r"; break;
    case 1: line += "  trailing junk"; break;
    case 2: line += "\r"; break;                                                 // CRLF line end
    case 3: line = ""; break;                                                    // blank line
    case 4: line += std::string(5000, 'x'); break;                               // longer than the fast path looks
    case 5: line += "\r\r"; break;
    case 7: line += "x        42"; break;  // a set line reads on from column 82
    default: break;
    }
    return line + "\n";
}

std::string generated_deck(bool commas = false) {
    static const std::size_t node_w[] = {8, 16, 16, 16, 8, 8};
    static const std::size_t elem_w[] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    static const std::size_t thick_w[] = {16, 16, 16, 16, 16};
    static const std::size_t sph_w[] = {8, 8, 16};
    static const std::size_t set_w[] = {10, 10, 10, 10, 10, 10, 10, 10};
    Lcg g{42};
    std::string deck = "*KEYWORD\n";
    for (int block = 0; block < 40; ++block) {
        unsigned kind = g.next(7);
        static const char* const keywords[] = {"*NODE",         "*ELEMENT_SHELL",
                                               "*ELEMENT_SOLID", "*ELEMENT_SPH",
                                               "*ELEMENT_SHELL_THICKNESS", "*SET_NODE_LIST\n         1",
                                               "*SET_SHELL_LIST_TITLE\nshells\n         2       1.0"};
        deck += std::string(keywords[kind]) + "\n";
        unsigned lines = g.next(1500);
        for (unsigned k = 0; k < lines; ++k) {
            if (g.next(20) == 0) deck += "$ comment inside the block\n";
            switch (kind) {
            case 0: deck += data_line(g, node_w, 6, commas); break;
            case 1:
            case 2: deck += data_line(g, elem_w, 10, commas); break;
            case 3: deck += data_line(g, sph_w, 3, commas); break;
            case 4:
                deck += data_line(g, elem_w, 10, commas);
                if (g.next(10) == 0) deck += "$ between the two cards\n";
                deck += data_line(g, thick_w, 5, commas);
                break;
            case 5:
            case 6: deck += data_line(g, set_w, 8, commas); break;
            }
        }
    }
    // The last block runs into the end of the file, without a line end.
    deck += "*NODE\n       1             1.0             2.0             3.0";
    return deck;
}

struct Output {
    std::string geom, debug, sets, toc, set_debug;
    int nnode, nshell, nsolid, nsph;
};

Output convert(const std::string& path, bool fast) {
    Fixture f;
    EXPECT_TRUE(f.r.infile.open(path));
    f.r.fast_columns = fast;
    geometry_section(f.r);
    Fixture s;
    EXPECT_TRUE(s.r.infile.open(path));
    s.r.cardflag = 1;
    s.r.fast_columns = fast;
    set_section(s.r);
    return {f.geom(), f.debug(), s.sets(), s.inp(), s.debug(), f.r.nnode, f.r.nshell, f.r.nsolid, f.r.nsph};
}

void expect_same_as_the_field_reader(const std::string& deck, std::size_t set_bytes) {
    TempDir dir;
    ASSERT_GT(deck.size(), std::size_t{3} << 20);  // several read buffers
    dir.write("deck.k", deck);
    Output slow = convert(dir.file("deck.k"), false);
    Output fast = convert(dir.file("deck.k"), true);
    EXPECT_GT(slow.nnode + slow.nshell + slow.nsolid + slow.nsph, 10000);
    EXPECT_TEXT(slow.geom, fast.geom);
    EXPECT_EQ(slow.debug, fast.debug);
    EXPECT_TEXT(slow.sets, fast.sets);
    EXPECT_EQ(slow.toc, fast.toc);
    EXPECT_EQ(slow.set_debug, fast.set_debug);
    EXPECT_GT(slow.sets.size(), set_bytes);
    EXPECT_EQ(slow.nnode, fast.nnode);
    EXPECT_EQ(slow.nshell, fast.nshell);
    EXPECT_EQ(slow.nsolid, fast.nsolid);
    EXPECT_EQ(slow.nsph, fast.nsph);
}

TEST(FastColumns, SameBytesAsTheFieldReader) { expect_same_as_the_field_reader(generated_deck(), 100000); }

// Comma cards among the fixed lines, with hard values, on both sides of the
// read buffer's edges.
TEST(FastColumns, CommaCardsSameBytesAsTheFieldReader) { expect_same_as_the_field_reader(generated_deck(true), 50000); }

}  // namespace
}  // namespace dekcon::test
