// The deck reader's fast paths (fields taken from the buffer in one step,
// numbers built from their digits, keyword lines found with memchr) against
// the plain reading one character at a time: on generated decks full of odd
// lines, both must give the same values, flags, keyword lines, positions and
// keywords.k, byte for byte, from memory and from files whose buffer
// boundaries fall at many places.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// ---- The reference: the deck read one character at a time. ----

struct Plain {
    std::string d;
    std::size_t pos = 0, last = 0;
    bool at_keyword = false;
    std::string cbuffer;
    int widen = 0; // a block's own layout: fields narrower than this widen to it

    int get() {
        last = pos;
        if (pos == d.size()) return Stream::eof;
        unsigned char c = static_cast<unsigned char>(d[pos++]);
        if (c == '\r' && pos < d.size() && d[pos] == '\n') {
            ++pos;
            return '\n';
        }
        return c;
    }
    void unget() { pos = last; }
    void skip_line() {
        for (;;) {
            if (pos == d.size()) break;
            if (d[pos++] == '\n') break;
        }
        last = pos;
    }
};

bool plain_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool plain_digit(char c) { return c >= '0' && c <= '9'; }

// The standard conversion on the longest leading part that is a decimal
// number.
double plain_value(const std::string& s) {
    std::size_t i = 0, n = s.size();
    while (i < n && plain_space(s[i])) ++i;
    std::size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && plain_digit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && plain_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    // The exponent: "e", "E", "d" or "D" (Fortran), or a sign right after
    // the mantissa, with at least one digit.
    std::string text = s.substr(start, i - start);
    bool letter = i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D');
    if (letter || (i < n && (s[i] == '+' || s[i] == '-'))) {
        std::size_t j = letter ? i + 1 : i;
        std::string exp = "e";
        if (j < n && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        if (j < n && plain_digit(s[j])) {
            while (j < n && plain_digit(s[j])) exp += s[j++];
            text += exp;
        }
    }
    return std::strtod(text.c_str(), nullptr);
}

int plain_comments(Plain& p, int c) {
    while (c == '$') {
        p.skip_line();
        c = p.get();
    }
    p.unget();
    return c;
}

// How a field read one character at a time ended.
enum class Got { nothing, cut, end, whole };

Got plain_field(Plain& p, int width, int& flag, std::string& text) {
    text.clear();
    if (flag != 1 || width <= 0) return Got::nothing;
    if (width < p.widen) width = p.widen;
    if (width > 99) width = 99;
    for (int k = 0; k < width; ++k) {
        int c = p.get();
        if (c == '\n') {
            flag = 0;
            p.unget();
            return Got::cut;
        }
        if (c == Stream::eof) {
            flag = 0;
            return Got::end;
        }
        text.push_back(static_cast<char>(c));
    }
    return Got::whole;
}

// A number wherever it stands in its columns, a field cut short by the line
// end holding what stands before it.
double plain_fblanks(Plain& p, int width, int& flag) {
    std::string text;
    return plain_field(p, width, flag, text) == Got::nothing ? 0.0 : plain_value(text);
}

// A text as written: " 0" when the line end cuts it or its last column is
// blank.
std::string plain_readstring(Plain& p, int width, int& flag) {
    std::string text;
    Got got = plain_field(p, width, flag, text);
    if (got == Got::nothing || got == Got::cut || text.empty() || (got == Got::whole && text.back() == ' '))
        return " 0";
    // From a widened field, leading blanks go down to the standard width.
    while (static_cast<int>(text.size()) > width && text[0] == ' ') text.erase(0, 1);
    return text;
}

// An identifier: the field's text without the blanks around it,
// right-justified in the field's (widened) width, then leading blanks
// dropped down to the standard width.
std::string plain_readident(Plain& p, int width, int& flag) {
    std::string text;
    if (plain_field(p, width, flag, text) == Got::nothing) return " 0";
    while (!text.empty() && plain_space(text.back())) text.pop_back();
    while (!text.empty() && plain_space(text[0])) text.erase(0, 1);
    if (text.empty()) return " 0";
    const int widened = width < p.widen ? p.widen : width;
    if (static_cast<int>(text.size()) < widened) text.insert(0, static_cast<std::size_t>(widened) - text.size(), ' ');
    while (static_cast<int>(text.size()) > width && text[0] == ' ') text.erase(0, 1);
    return text;
}

std::string plain_readtitle(Plain& p) {
    std::string t;
    if (p.at_keyword) return t;
    int c = plain_comments(p, p.get());
    if (c == '*' || c == Stream::eof) {
        p.at_keyword = true;
        return t;
    }
    for (;;) {
        c = p.get();
        if (c == '\n' || c == Stream::eof) break;
        if (t.size() < 80) t.push_back(static_cast<char>(c));
    }
    return t;
}

int plain_card_start(Plain& p, int& flag) {
    if (p.at_keyword) {
        flag = 0;
        return '*';
    }
    int c = plain_comments(p, p.get());
    if (c == '*' || c == Stream::eof) {
        p.at_keyword = true;
        flag = 0;
        return '*';
    }
    flag = 1;
    return c;
}

int plain_next_card(Plain& p, int& flag) {
    if (!p.at_keyword) p.skip_line();
    return plain_card_start(p, flag);
}

bool plain_keyword(Plain& p) {
    p.at_keyword = false;
    int c = p.get();
    while (c != '*') {
        if (c == Stream::eof) return false;
        if (c != '\n') p.skip_line();
        c = p.get();
    }
    p.cbuffer = "*";
    for (;;) {
        c = p.get();
        if (c == '\n' || c == Stream::eof) break;
        if (p.cbuffer.size() < cbuffer_max)
            p.cbuffer.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    // The block's layout: "+", "%" or "-" ending the keyword name, or last on
    // the line after a blank; it is taken off the line.
    p.widen = 0;
    std::string& k = p.cbuffer;
    std::size_t name_end = k.find_first_of(" \t");
    if (name_end == std::string::npos) name_end = k.size();
    auto suffix = [](char c) { return c == '+' || c == '%' || c == '-'; };
    auto width_of = [](char c) { return c == '+' ? 20 : c == '%' ? 10 : 0; };
    std::size_t last = k.find_last_not_of(" \t");
    if (name_end >= 3 && suffix(k[name_end - 1])) {
        p.widen = width_of(k[name_end - 1]);
        k.erase(name_end - 1, 1);
    } else if (last != std::string::npos && last > name_end && suffix(k[last]) && (k[last - 1] == ' ' || k[last - 1] == '\t')) {
        p.widen = width_of(k[last]);
        k.erase(k.find_last_not_of(" \t", last - 1) + 1);
    }
    return true;
}

std::string plain_keywords_k(const std::string& deck) {
    static const char* const kept[] = {"*NODE",      "*ELEMENT_SHELL_THICKNESS", "*ELEMENT_SHELL", "*ELEMENT_SPH",
                                       "*ELEMENT_SOLID", "*SET_NODE", "*SET_PART", "*SET_SEGMENT", "*SET_SHELL"};
    std::string out;
    std::size_t pos = 0;
    bool dropping = false;
    while (pos < deck.size()) {
        std::size_t nl = deck.find('\n', pos);
        std::size_t end = nl == std::string::npos ? deck.size() : nl + 1;
        std::string line = deck.substr(pos, end - pos);
        pos = end;
        // Block names are compared without regard to case.
        std::string name = line.substr(0, 24);
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (dropping && line[0] != '*') continue;
        dropping = false;
        bool block = false;
        for (const char* k : kept)
            if (name.compare(0, std::strlen(k), k) == 0) block = true;
        if (block) {
            out += line;
            dropping = true;
        } else if (name.compare(0, 10, "*SET_SOLID") == 0) {
            dropping = true;
        } else {
            out += line;
        }
    }
    return out;
}

// ---- Generated decks. ----

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return s >> 33;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// Field texts as decks hold them, and the odd ones that test the edges of the
// conversion.
std::string field_text(Rng& g) {
    static const char* const odd[] = {
        "1.5e",      "-0.0",       "  .125",    "abc",       "nan",         "inf",       "1e400",
        "-1e400",    "1e-400",     "4.9e-324",  "2.2250738585072011e-308",   "1.5abc",    "+5",
        "  1 2",     "\t7",        "0x10",      "1.e5",      ".e5",         "-.5E-3",    "9007199254740993",
        "123456789012345678901234", "0.1000000000000000000001",            "1e22",      "1e23",
        "3.0e-22",   "1E+0022",    "00000000012", "7.",      "-",          "e5",        "1e+",
        "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000",
        "2.5",       "0.1",        "1e-22",     "12345.6789e-3"};
    char buf[64];
    switch (g.below(9)) {
    case 0: std::snprintf(buf, sizeof buf, "%d", g.below(100000000) - 5000); return buf;
    case 1: std::snprintf(buf, sizeof buf, "%.6f", (g.below(2000001) - 1000000) / 997.0); return buf;
    case 2: std::snprintf(buf, sizeof buf, "%.3e", (g.below(2000001) - 1000000) * 1.7e-7); return buf;
    case 3: std::snprintf(buf, sizeof buf, "%.9g", g.below(1000) * 0.0001); return buf;
    case 4: std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(g.next()) / 3.0e5); return buf;
    case 5: return "";
    default: return odd[g.below(static_cast<int>(sizeof odd / sizeof odd[0]))];
    }
}

std::string data_line(Rng& g) {
    std::string line;
    int fields = g.below(11);
    for (int k = 0; k < fields; ++k) {
        static const int widths[] = {8, 10, 16, 20};
        int w = widths[g.below(4)];
        std::string t = field_text(g);
        if (static_cast<int>(t.size()) < w) {
            const std::size_t pad = static_cast<std::size_t>(w) - t.size();
            switch (g.below(8)) {
            case 0: t += std::string(pad, ' '); break; // left-justified
            case 1: t = std::string(pad / 2, ' ') + t + std::string(pad - pad / 2, ' '); break; // centred
            default: t.insert(0, pad, ' '); break;
            }
        }
        line += t;
    }
    switch (g.below(12)) {
    case 0: line += "   "; break;                      // trailing blanks
    case 1: line += "\r"; break;                       // a carriage return before the newline
    case 2: line.insert(line.size() / 2, "\r"); break; // one inside the line
    case 3: line += std::string(110, '7'); break;      // longer than any field
    case 4: line += " * "; break;                      // a star that starts no keyword
    default: break;
    }
    return line + "\n";
}

std::string generated_deck(std::uint64_t seed, std::size_t size) {
    static const char* const keywords[] = {
        "*NODE",        "*ELEMENT_SOLID", "*ELEMENT_SHELL_THICKNESS", "*SET_NODE_LIST", "*SET_SOLID",
        "*PART",        "*MAT_ELASTIC",   "*node",                    "*Set_Segment",   "*CONTROL_TERMINATION",
        "*ELEMENT_SPH", "*KEYWORD_ID   ", "*SET_PART_LIST_TITLE\r",   "*DEFINE_CURVE",  "*"};
    Rng g{seed};
    std::string deck;
    while (deck.size() < size) {
        int kind = g.below(20);
        if (kind == 0) deck += std::string(keywords[g.below(15)]) + "\n";
        else if (kind == 1) deck += "$ comment line\n";
        else if (kind == 2) deck += "\n";
        else if (kind == 3) deck += " *PART\n";
        else if (kind == 4) deck += "$\r\n";
        else if (kind == 5) deck += "       1.5\r*NODE\n"; // a lone carriage return ends no line
        else if (kind == 6 && g.below(40) == 0) deck += "*PART_" + std::string(70000, 'x') + "\r\n"; // longer than cbuffer
        else if (kind == 6) deck += g.below(2) ? "*Part\r\r\n" : "*SET_NODE_LIST\r";
        else deck += data_line(g);
    }
    if (g.below(2)) deck += "*END\n";
    // A last line without its newline, cut inside a field.
    deck += "       1       2     1.5";
    return deck;
}

// ---- One walk through a deck, as the passes and converters walk. ----
//
// The walk chooses each step from its own generator, so the two readers take
// the same steps as long as they agree; every result is written into a log.

template <typename Reader>
std::string walk(Reader& rd, std::uint64_t seed) {
    Rng g{seed};
    std::string log;
    char buf[96];
    auto note_value = [&](double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::snprintf(buf, sizeof buf, " %016llx", static_cast<unsigned long long>(bits));
        log += buf;
    };
    static const int widths[] = {8, 10, 16, 20, 1, 5, 99, 120, 0, 10, 8, 16};
    while (rd.keyword()) {
        log += "\n" + rd.cbuffer() + " @" + std::to_string(rd.tell());
        int flag = 0;
        int records = 0;
        while (rd.card_start(flag) != '*' && records < 400) {
            ++records;
            int op = g.below(10);
            if (op == 0) {
                log += " t[" + rd.readtitle() + "]";
            } else {
                int fields = 1 + g.below(12);
                for (int k = 0; k < fields; ++k) {
                    int w = widths[g.below(12)];
                    const int kind = g.below(8);
                    if (kind < 2) log += " s[" + rd.readstring(w, flag) + "]";
                    else if (kind == 2) log += " i[" + rd.readident(w, flag) + "]";
                    else note_value(rd.fblanks(w, flag));
                    log += flag ? "+" : "-";
                }
            }
            log += " @" + std::to_string(rd.tell());
            if (g.below(3) == 0) {
                int c = rd.next_card(flag);
                log += " n" + std::to_string(c);
                if (c == '*') break;
            } else {
                rd.skip_line();
            }
        }
    }
    return log + " end@" + std::to_string(rd.tell());
}

struct FastReader {
    Run& r;
    bool keyword() { return dekcon::keyword(r); }
    std::string cbuffer() { return r.cbuffer; }
    long long tell() { return r.infile.tell(); }
    int card_start(int& flag) { return dekcon::card_start(r, flag); }
    int next_card(int& flag) { return dekcon::next_card(r, flag); }
    double fblanks(int w, int& flag) { return dekcon::fblanks(r, w, flag); }
    std::string readstring(int w, int& flag) {
        std::string s;
        dekcon::readstring(r, s, w, flag);
        return s;
    }
    std::string readident(int w, int& flag) {
        std::string s;
        dekcon::readident(r, s, w, flag);
        return s;
    }
    std::string readtitle() {
        std::string s;
        dekcon::readtitle(r, s);
        return s;
    }
    void skip_line() { r.infile.skip_line(); }
};

struct PlainReader {
    Plain& p;
    bool keyword() { return plain_keyword(p); }
    std::string cbuffer() { return p.cbuffer; }
    long long tell() { return static_cast<long long>(p.pos); }
    int card_start(int& flag) { return plain_card_start(p, flag); }
    int next_card(int& flag) { return plain_next_card(p, flag); }
    double fblanks(int w, int& flag) { return plain_fblanks(p, w, flag); }
    std::string readstring(int w, int& flag) { return plain_readstring(p, w, flag); }
    std::string readident(int w, int& flag) { return plain_readident(p, w, flag); }
    std::string readtitle() { return plain_readtitle(p); }
    void skip_line() { p.skip_line(); }
};

std::string plain_walk(const std::string& deck, std::uint64_t seed) {
    Plain p;
    p.d = deck;
    PlainReader rd{p};
    return walk(rd, seed);
}

TEST(FastReading, FieldValuesMatchTheStandardConversion) {
    // Identifier-width fields, the ones read eight characters at a time.
    const char* const ids[] = {"       1", "12345678", "00000000", "  12 345", "1234567 ", "      -5", "     1.5",
                               "\t      7", "    +123", "99999999", "        ", " 1     2", "       :",
                               "       /", "   1e5  ", "  7\x80   ", "         1", "  12345678", "  1234567 ",
                               " 123456789", "  -1234567", "  \t1234567", "1234567890", "1       ",
                               "   42   ", "12      ", "0       ", " 1 2    ", "1234567   ", "12        ",
                               "  12      ", "   1.5  ", "7      \t", "  1e5     ", "12345678  "};
    for (const char* t : ids) {
        double fast = field_value(t);
        double plain = plain_value(t);
        EXPECT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << "[" << t << "] reads " << fast << ", not " << plain;
    }
    Rng g{99};
    for (int n = 0; n < 200000; ++n) {
        std::string t = field_text(g);
        if (g.below(3) == 0) t.insert(0, std::string(static_cast<std::size_t>(g.below(6)), ' '));
        if (g.below(4) == 0) t += std::string(static_cast<std::size_t>(1 + g.below(6)), ' ');
        // The identifier widths, 8 and 10 columns, right-justified.
        if (g.below(3) == 0 && t.size() < 10) t.insert(0, std::string((g.below(2) ? 8 : 10) - std::min<std::size_t>(t.size(), 8), ' '));
        double fast = field_value(t);
        double plain = plain_value(t);
        if (std::memcmp(&fast, &plain, sizeof fast) != 0 && !(std::isnan(fast) && std::isnan(plain))) {
            ADD_FAILURE() << "[" << t << "] reads " << fast << ", the standard conversion gives " << plain;
            break;
        }
    }
}

TEST(FastReading, WalkFromMemoryMatchesPlainReading) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("deck " + std::to_string(seed));
        std::string deck = generated_deck(seed, 20000);
        Fixture f(deck);
        FastReader rd{f.r};
        std::string fast = walk(rd, seed * 7);
        std::string plain = plain_walk(deck, seed * 7);
        EXPECT_TEXT(plain, fast);
    }
}

// The file is read in windows of a megabyte (or a power-of-two fraction of
// one): filler lines in front of a generated deck move each of its lines
// across the window boundary at one megabyte in turn.
TEST(FastReading, WalkFromFilesAcrossTheBufferBoundaryMatchesPlainReading) {
    TempDir dir;
    std::string tail = generated_deck(1234, 40000);
    for (int shift = 0; shift < 24; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        std::string deck = "*KEYWORD\n";
        while (deck.size() < (std::size_t{1} << 20) - 30000) deck += "$ filler line of a comment block, some sixty bytes long..\n";
        deck += std::string(static_cast<std::size_t>(shift) * 37 % 61, '$') + "\n";
        deck += tail;
        dir.write("deck.k", deck);
        dekcon::Run r;
        ASSERT_TRUE(r.infile.open(dir.file("deck.k")));
        FastReader rd{r};
        std::string fast = walk(rd, 5);
        std::string plain = plain_walk(deck, 5);
        EXPECT_TEXT(plain, fast);

        // And keywords.k built from the same file.
        Stream in;
        ASSERT_TRUE(in.open(dir.file("deck.k")));
        Out kw;
        kw.open_memory();
        keyword_writer(in, kw);
        EXPECT_TEXT(plain_keywords_k(deck), kw.text());
    }
}

// Lines placed so that the first window of a file (a megabyte, while the
// scanner passes over comment lines) ends exactly at the spot named: between
// a newline and a keyword line, inside a carriage return and newline pair,
// inside a field, right after a star that starts no line.
TEST(FastReading, WindowEndingAtAwkwardPlacesMatchesPlainReading) {
    struct Case {
        const char* name;
        const char* before;  // the bytes that end the first window
        const char* after;   // the bytes that begin the second
    };
    const Case cases[] = {
        {"keyword line right after the window", "\n", "*NODE\n"},
        {"newline of a crlf pair after the window", "\r", "\n*NODE\n"},
        {"lone carriage return then a star", "$ x\r", "*NODE\n"},
        {"star inside a line across the window", "$ x", "*NODE\n*NODE\n"},
        {"field cut by the window", "\n*NODE\n       1     0.5", "00000    -2.5\r\n*END\n"},
        {"crlf pair cut inside a node line", "\n*NODE\n       1       1.5\r", "\n       2       2.5\n*END\n"},
        {"keyword line cut by the window", "\n*ELEMENT_SO", "LID\n       1       1\n*END\n"},
        {"crlf pair of a keyword line across the window", "\n*part_title\r", "\npart\n"},
        {"keyword line ending with the window", "\n*PART", "\n"},
        {"carriage return of a keyword line opening the next window", "\n*PART", "\r\npart\n"},
    };
    TempDir dir;
    const std::size_t window = std::size_t{1} << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string deck = "*KEYWORD\n";
        const std::string filler = "$ comment line before the block\n";
        std::size_t tail = std::strlen(c.before);
        while (deck.size() + filler.size() + tail + 2 <= window) deck += filler;
        deck += std::string(window - tail - deck.size() - 1, '$') + "\n";
        deck += c.before;
        ASSERT_EQ(deck.size(), window);
        deck += c.after;
        deck += "       3       4\n*END\n";
        dir.write("deck.k", deck);
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            dekcon::Run r;
            ASSERT_TRUE(r.infile.open(dir.file("deck.k")));
            FastReader rd{r};
            EXPECT_TEXT(plain_walk(deck, seed), walk(rd, seed));
        }
        // The scanner alone passes over the comment lines with whole
        // windows, so its window does end at the spot.
        dekcon::Run r;
        ASSERT_TRUE(r.infile.open(dir.file("deck.k")));
        Plain p;
        p.d = deck;
        std::string fast, plain;
        while (keyword(r)) fast += r.cbuffer + " @" + std::to_string(r.infile.tell()) + "\n";
        while (plain_keyword(p)) plain += p.cbuffer + " @" + std::to_string(p.pos) + "\n";
        EXPECT_TEXT(plain, fast);

        Stream in;
        ASSERT_TRUE(in.open(dir.file("deck.k")));
        Out kw;
        kw.open_memory();
        keyword_writer(in, kw);
        EXPECT_TEXT(plain_keywords_k(deck), kw.text());
    }
}

TEST(FastReading, KeywordLinesAroundTheLengthLimitMatchPlainReading) {
    for (std::size_t length : {cbuffer_max - 2, cbuffer_max - 1, cbuffer_max, cbuffer_max + 1}) {
        for (const char* end : {"\n", "\r\n", "\r", ""}) {
            SCOPED_TRACE(std::to_string(length) + " characters");
            std::string deck = "*NODE" + std::string(length - 5, 'n') + end + "*END\n";
            Fixture f(deck);
            Plain p;
            p.d = deck;
            ASSERT_TRUE(f.scan());
            ASSERT_TRUE(plain_keyword(p));
            EXPECT_EQ(p.cbuffer, f.r.cbuffer);
            EXPECT_EQ(static_cast<long long>(p.pos), f.r.infile.tell());
        }
    }
}

// The window is read from page boundaries: a seek anywhere, near or far,
// still reads the bytes that stand there, and tell() reports the position.
TEST(FastReading, SeekInAFileReadsTheBytesThatStandThere) {
    TempDir dir;
    std::string deck = generated_deck(77, 2600000);
    dir.write("deck.k", deck);
    Stream in;
    ASSERT_TRUE(in.open(dir.file("deck.k")));
    long long size = static_cast<long long>(deck.size());
    std::vector<long long> where = {0, 1, 4095, 4096, 4097, (1 << 20) - 1, 1 << 20, (1 << 20) + 4097,
                                    size - 1, size, size + 10, 7, 1500000, 300};
    Rng g{5};
    for (int k = 0; k < 60; ++k) where.push_back(static_cast<long long>(g.next() % static_cast<std::uint64_t>(size)));
    for (long long pos : where) {
        SCOPED_TRACE("position " + std::to_string(pos));
        in.seek(pos);
        EXPECT_EQ(in.tell(), pos);
        Plain p;
        p.d = deck;
        p.pos = static_cast<std::size_t>(pos < size ? pos : size);
        std::string fast, plain;
        for (int n = 0; n < 3000; ++n) {
            fast.push_back(static_cast<char>(in.get()));
            plain.push_back(static_cast<char>(p.get()));
        }
        EXPECT_EQ(plain, fast);
    }
}

TEST(FastReading, KeywordsFileMatchesPlainFiltering) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("deck " + std::to_string(seed));
        std::string deck = generated_deck(seed, 20000);
        Stream in;
        in.open_memory(deck);
        Out kw;
        kw.open_memory();
        keyword_writer(in, kw);
        EXPECT_TEXT(plain_keywords_k(deck), kw.text());
    }
}


// A deck read as a spliced stream: its lines cut into pieces that stand, with
// bytes that are not part of it around them, in several files (one piece
// without its last newline, which the stream supplies). Reading, seeking and
// keywords.k must be those of the deck read whole, and tag() names the piece's
// file at every position.
TEST(FastReading, SplicedFilesReadLikeTheDeckTheyMake) {
    TempDir dir;
    std::string deck = generated_deck(4321, 2600000);
    std::vector<std::size_t> cuts = {0};
    Rng g{17};
    for (std::size_t p = 0; p < deck.size();) {
        // Pieces from a few bytes to a megabyte and a half.
        std::size_t want = g.below(4) == 0 ? 1 + g.below(300) : 1 + g.below(1500000);
        std::size_t nl = deck.find('\n', p + want);
        if (nl == std::string::npos || nl + 1 >= deck.size()) break;
        p = nl + 1;
        cuts.push_back(p);
    }
    cuts.push_back(deck.size());
    ASSERT_GE(cuts.size(), 5u);
    std::vector<std::string> files;
    std::vector<Span> spans;
    std::vector<long long> starts;
    long long v = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        std::string piece = deck.substr(cuts[k], cuts[k + 1] - cuts[k]);
        bool last = k + 2 == cuts.size();
        bool drop_newline = k == 1 && piece.back() == '\n';
        std::string before = std::string(g.below(9000), 'x') + "\n";
        std::string stored = drop_newline ? piece.substr(0, piece.size() - 1) : piece;
        std::string name = dir.file("part" + std::to_string(k % 3) + "_" + std::to_string(k) + ".k");
        write_file(name, before + stored + (last || drop_newline ? "" : "*NODE\n       1 after the piece\n"));
        files.push_back(name);
        Span s;
        s.file = static_cast<int>(k);
        s.begin = static_cast<long long>(before.size());
        s.end = last ? -1 : s.begin + static_cast<long long>(stored.size());
        s.vbegin = v;
        s.newline = drop_newline;
        s.tag = static_cast<int>(k) + 1;
        spans.push_back(s);
        starts.push_back(v);
        v += static_cast<long long>(piece.size());
    }
    auto open = [&](Stream& in) { ASSERT_TRUE(in.open_spliced(files, spans)); };
    auto tag_at = [&](long long pos) {
        auto it = std::upper_bound(starts.begin(), starts.end(), pos);
        return static_cast<int>(it - starts.begin());
    };
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        dekcon::Run r;
        open(r.infile);
        FastReader rd{r};
        EXPECT_TEXT(plain_walk(deck, seed), walk(rd, seed));
    }
    {
        dekcon::Run r;
        open(r.infile);
        Plain p;
        p.d = deck;
        std::string fast, plain;
        while (keyword(r)) fast += r.cbuffer + " @" + std::to_string(r.infile.tell()) + "\n";
        while (plain_keyword(p)) plain += p.cbuffer + " @" + std::to_string(p.pos) + "\n";
        EXPECT_TEXT(plain, fast);
    }
    {
        Stream in;
        open(in);
        Out kw;
        kw.open_memory();
        keyword_writer(in, kw);
        EXPECT_TEXT(plain_keywords_k(deck), kw.text());
    }
    // Seeks to every piece boundary, around it and anywhere.
    Stream in;
    open(in);
    long long size = static_cast<long long>(deck.size());
    std::vector<long long> where = {0, size - 1, size, size + 5};
    for (long long s : starts)
        for (long long d : {-2LL, -1LL, 0LL, 1LL})
            if (s + d >= 0) where.push_back(s + d);
    for (int k = 0; k < 40; ++k) where.push_back(static_cast<long long>(g.next() % static_cast<std::uint64_t>(size)));
    for (long long pos : where) {
        SCOPED_TRACE("position " + std::to_string(pos));
        in.seek(pos);
        if (pos < size) {
            EXPECT_EQ(in.tell(), pos);
            EXPECT_EQ(in.tag(), tag_at(pos));
        }
        Plain p;
        p.d = deck;
        p.pos = static_cast<std::size_t>(pos < size ? pos : size);
        std::string fast, plain;
        for (int n = 0; n < 3000; ++n) {
            fast.push_back(static_cast<char>(in.get()));
            plain.push_back(static_cast<char>(p.get()));
            if (n == 1500) {
                in.unget();
                p.unget();
            }
        }
        EXPECT_EQ(plain, fast);
        if (pos < size) {
            EXPECT_EQ(in.tell(), static_cast<long long>(p.pos));
        }
    }
}

// The tags of a single file: keywords.k with the places where the model file
// changes.
TEST(FastReading, TagsOfOneFileFollowTheMarks) {
    TempDir dir;
    dir.write("k.k", "*KEYWORD\n*PART\n*NODE\n*END\n");
    Stream in;
    ASSERT_TRUE(in.open_spliced({dir.file("k.k")}, {Span{}}, {{0, 0}, {9, 2}, {15, 0}}));
    const int expected[] = {0, 0, 2, 2, 0};
    const long long at[] = {0, 8, 9, 14, 15};
    for (int k = 0; k < 5; ++k) {
        in.seek(at[k]);
        EXPECT_EQ(in.tag(), expected[k]) << at[k];
    }
    // Asked at every byte while reading on, and again backwards: the answer
    // kept from the last question never stands for another range.
    auto tag_of = [](long long pos) { return pos >= 9 && pos < 15 ? 2 : 0; };
    in.rewind();
    for (long long pos = 0; pos < 26; ++pos) {
        EXPECT_EQ(in.tag(), tag_of(pos)) << pos;
        in.get();
    }
    for (long long pos = 25; pos >= 0; pos -= 3) {
        in.seek(pos);
        EXPECT_EQ(in.tag(), tag_of(pos)) << pos;
        // The line being read: at a line start, still the line before.
        EXPECT_EQ(in.line_tag(), tag_of(pos > 0 ? pos - 1 : 0)) << pos;
    }
    in.rewind();
    std::string line;
    in.take_line(line, 100);
    EXPECT_EQ(line, "*KEYWORD");
}

}  // namespace
}  // namespace dekcon::test
