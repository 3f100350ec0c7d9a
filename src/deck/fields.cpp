#include "deck/fields.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "deck/keywords.hpp"
#include "deck/params.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {
// A field holds at most this many characters.
constexpr int max_width = 99;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
} // namespace

namespace {
// The blanks (' ') a text begins with, counted eight at a time: a count up
// to the first character that is no blank, or a multiple of eight short of
// it (the caller goes on one at a time).
std::size_t leading_blanks(std::string_view s) {
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (s.size() - k >= 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + k, 8);
            w ^= 0x2020202020202020ULL;
            if (w != 0) return k + static_cast<std::size_t>(std::countr_zero(w) / 8);
            k += 8;
        }
    }
    return k;
}

// Exact powers of ten: every one up to 1e22 is a double without rounding.
constexpr double exact_pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace

namespace {
// Eight characters that are digits (at least one) with blanks before and
// after them, as the identifier fields of node, element and set lines are
// (right-justified mostly, left-justified or centred in some decks), read
// eight at a time without a branch per character; false for anything else.
// A field of blanks is 0.
bool eight_digit_field(const char* text, double& value) {
    std::uint64_t w;
    std::memcpy(&w, text, 8);
    if constexpr (std::endian::native != std::endian::little) return false;
    // A byte of 0xFF for each blank, exactly (no carry between bytes).
    std::uint64_t t = w ^ 0x2020202020202020ULL;
    std::uint64_t z = ~(((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | t | 0x7F7F7F7F7F7F7F7FULL);
    std::uint64_t blanks = (z >> 7) * 0xFF;
    const std::uint64_t marked = ~blanks;
    if (marked == 0) {
        value = 0.0;
        return true;
    }
    // The characters that are no blanks must stand together (the low bytes
    // are the first characters).
    const int before = std::countr_zero(marked);
    const int after = std::countl_zero(marked);
    const std::uint64_t run = marked >> before;
    if ((run & (run + 1)) != 0) return false;
    // Moved to the last columns, with zeros in front: the same number.
    const std::uint64_t digits = marked << after;
    w = ((w << after) & digits) | (~digits & 0x3030303030303030ULL);
    if (((w & 0xF0F0F0F0F0F0F0F0ULL) | (((w + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) !=
        0x3333333333333333ULL)
        return false;
    w -= 0x3030303030303030ULL;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFULL;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFULL;
    w = (w * 10000 + (w >> 32)) & 0xFFFFFFFFULL;
    value = static_cast<double>(w);
    return true;
}
} // namespace

double field_value(std::string_view s) {
    // The identifier fields: 8 columns, or 10 whose first two or last two
    // are blank.
    double quick;
    if (s.size() == 8 && eight_digit_field(s.data(), quick)) return quick;
    if (s.size() == 10) {
        // A point among the last eight columns makes no identifier: the
        // general reading below, without the eight-column attempt.
        std::uint64_t tail;
        std::memcpy(&tail, s.data() + 2, 8);
        tail ^= 0x2E2E2E2E2E2E2E2EULL;
        const bool point = ((tail - 0x0101010101010101ULL) & ~tail & 0x8080808080808080ULL) != 0;
        if (!point && s[0] == ' ' && s[1] == ' ' && eight_digit_field(s.data() + 2, quick)) return quick;
        if (s[8] == ' ' && s[9] == ' ' && eight_digit_field(s.data(), quick)) return quick;
    }
    const char* p = s.data() + leading_blanks(s);
    const char* const e = s.data() + s.size();
    while (p < e && *p == ' ') ++p;
    while (p < e && is_space(*p)) ++p;
    bool neg = false;
    if (p < e && (*p == '+' || *p == '-')) {
        neg = *p == '-';
        ++p;
    }
    const char* const start = p;
    // The digits as one integer (exact while there are at most 19 of them)
    // and the power of ten that scales it.
    std::uint64_t mant = 0;
    while (p < e && is_digit(*p)) mant = mant * 10 + static_cast<unsigned>(*p++ - '0');
    std::ptrdiff_t digits = p - start;
    int scale = 0;
    if (p < e && *p == '.') {
        const char* frac = ++p;
        while (p < e && is_digit(*p)) mant = mant * 10 + static_cast<unsigned>(*p++ - '0');
        digits += p - frac;
        scale = -static_cast<int>(p - frac);
    }
    if (digits == 0) return 0.0;
    const char* const mant_end = p;
    // An exponent counts only when a digit follows its letter ("e" or "E",
    // or "d" or "D" as Fortran writes it) and its sign; a sign right after
    // the mantissa starts an exponent too ("1.5-3" is 1.5e-3).
    int x = 0;
    bool has_exp = false;
    if (p < e && ((*p | 0x20) == 'e' || (*p | 0x20) == 'd' || *p == '+' || *p == '-')) {
        const char* q = *p == '+' || *p == '-' ? p : p + 1;
        bool eneg = false;
        if (q < e && (*q == '+' || *q == '-')) eneg = *q++ == '-';
        if (q < e && is_digit(*q)) {
            while (q < e && is_digit(*q)) {
                if (x < 10000) x = x * 10 + (*q - '0');
                ++q;
            }
            if (eneg) x = -x;
            scale += x;
            has_exp = true;
            p = q;
        }
    }
    double v = 0.0;
    if (digits <= 19 && mant <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        // The integer and the power of ten are both exact, so one
        // multiplication or division rounds once: the correctly rounded
        // value, the same as the full conversion below gives.
        v = static_cast<double>(mant);
        v = scale < 0 ? v / exact_pow10[-scale] : v * exact_pow10[scale];
        return neg ? -v : v;
    }
    // The full conversion of the mantissa and exponent as "<mantissa>e<x>":
    // overflow gives infinity and underflow zero or a subnormal.
    std::string copy(start, mant_end);
    if (has_exp) {
        copy += 'e';
        copy += std::to_string(x);
    }
    v = std::strtod(copy.c_str(), nullptr);
    return neg ? -v : v;
}

int to_int(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(t);
}

long long to_long(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return 0;
    return static_cast<long long>(t);
}

int comments(Run& r, int c) {
    Stream& in = r.infile;
    while (c == '$') {
        in.skip_line();
        c = in.get();
    }
    in.unget();
    return c;
}

namespace {
// How a field read in fixed columns ended.
enum class Read {
    nothing, // the flag was already clear
    cut,     // the line ended inside the field (flag cleared, newline unread)
    end,     // the deck ended inside the field (flag cleared)
    whole,   // all `width` characters
};

// Reads one field of `width` characters into buf, character by character.
Read read_field(Run& r, int width, int& flag, char* buf, int& len) {
    len = 0;
    if (flag != 1 || width <= 0) return Read::nothing;
    if (width > max_width) width = max_width;
    Stream& in = r.infile;
    for (int k = 0; k < width; ++k) {
        int c = in.get();
        if (c == '\n') {
            flag = 0;
            in.unget();
            return Read::cut;
        }
        if (c == Stream::eof) {
            flag = 0;
            return Read::end;
        }
        buf[len++] = static_cast<char>(c);
    }
    return Read::whole;
}

// The common case, a whole field on its line with the stream's buffer holding
// it: read in one step, with the same result as read_field. Empty when the
// field must be read character by character (it meets a line end or the end
// of the deck, or its width is out of the usual range).
[[gnu::always_inline]] inline std::string_view plain_field(Run& r, int width, int flag) {
    if (flag != 1 || width > max_width) return {};
    return r.infile.take_plain(static_cast<std::size_t>(width > 0 ? width : 0));
}

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A field whose text, blanks removed, is "&name" or "-&name": the name and
// whether it is negated.
bool reference(std::string_view f, std::string& name, bool& negated) {
    std::string t;
    for (char c : f)
        if (!is_space(c)) t.push_back(c);
    negated = !t.empty() && t[0] == '-';
    std::size_t at = negated ? 1 : 0;
    if (t.size() < at + 2 || t[at] != '&') return false;
    for (std::size_t k = at + 1; k < t.size(); ++k)
        if (!is_name_char(t[k])) return false;
    name = t.substr(at + 1);
    return true;
}

bool holds_amp(std::string_view f) { return std::memchr(f.data(), '&', f.size()) != nullptr; }

// The text of a negated value: its sign turned over.
std::string negate(const std::string& t) {
    if (!t.empty() && t[0] == '-') return t.substr(1);
    std::string n(1, '-');
    n.append(t, !t.empty() && t[0] == '+' ? 1 : 0);
    return n;
}

// The field text a reference stands for; false (warned) when it has none
// (or, in a number field, when it is a text).
bool resolve(Run& r, std::string_view name, bool negated, std::string& text, bool number) {
    if (!parameter_text(r, name, text, number)) return false;
    if (negated) text = negate(text);
    return true;
}

// The longest card line the field reader takes apart.
constexpr std::size_t card_look_ahead = std::size_t{1} << 16;

// Whether a line longer than the look-ahead `seen` (its start, at the read
// position) holds a comma there or further on; the position is kept.
bool comma_card_beyond(Stream& in, std::string_view seen) {
    if (std::memchr(seen.data(), ',', seen.size())) return true;
    const long long at = in.tell();
    in.skip(seen.size());
    bool comma = false;
    for (int c = in.get(); c != Stream::eof && c != '\n' && !comma; c = in.get()) comma = c == ',';
    in.seek(at);
    return comma;
}

// The comma card the stream stands in, taking the line apart when a field
// read starts a line that holds a comma; nullptr for a line in fixed columns.
CardLine* free_line(Run& r) {
    Stream& in = r.infile;
    CardLine& card = r.card;
    long long pos = in.tell();
    if (card.live && card.end == pos) return &card;
    if (!in.at_line_start()) return nullptr;
    card.live = false;
    card.line_start = pos;
    card.fixed_to = -1;
    std::string_view v = in.peek(card_look_ahead);
    const char* nl = static_cast<const char*>(std::memchr(v.data(), '\n', v.size()));
    std::size_t n = nl ? static_cast<std::size_t>(nl - v.data()) : v.size();
    std::string_view line = v.substr(0, n);
    // Should the line be read in fixed columns, the rest of its fields
    // are read knowing that (a line cut by the look-ahead is not).
    const bool whole = nl || n < card_look_ahead;
    // A line in fixed columns: whether a reference may stand in a field is
    // known for the whole line.
    auto fixed = [&] {
        card.fixed_from = pos;
        card.fixed_to = pos + static_cast<long long>(n);
        card.fixed_amp = std::memchr(line.data(), '&', line.size()) != nullptr;
        card.fixed_known = false;
        return nullptr;
    };
    if (whole && std::memchr(line.data(), ',', line.size()) == nullptr) return fixed();
    if (!nl && n == card_look_ahead && comma_card_beyond(in, line)) {
        // A comma card longer than the reader holds: what follows is not
        // read. (Columns past the fields of a fixed card are never read.)
        deck_warning(r, "a card longer than " + std::to_string(card_look_ahead) +
                            " characters is read up to there, the rest is lost: \"" +
                            std::string(line.substr(0, 40)) + "...\"");
        r.incomplete = true;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::memchr(line.data(), ',', line.size()) == nullptr || !split_values(line, card))
        return whole ? fixed() : nullptr;
    // The line is consumed up to its line end, which stays for next_card.
    in.skip(line.size());
    if (!nl) {
        // Longer than the look-ahead: the rest is passed over.
        for (int c = in.get(); c != Stream::eof; c = in.get())
            if (c == '\n') {
                in.unget();
                break;
            }
    }
    card.live = true;
    card.end = in.tell();
    card.next = 0;
    return &card;
}

// The next value of a comma card, as field text: references and inline
// expressions replaced by their values. False for a blank field (empty,
// missing, or a value that could not be read).
bool next_value(Run& r, CardLine& card, std::string& text, bool number) {
    if (card.next >= card.values.size()) return false;
    auto [b, n] = card.values[card.next++];
    std::string_view v(card.text.data() + b, n);
    if (v.empty()) return false;
    if (r.raw_fields) {
        text.assign(v);
        return true;
    }
    std::string name;
    bool negated = false;
    if (holds_amp(v) && reference(v, name, negated)) return resolve(r, name, negated, text, number);
    if (v.front() == '<') return expression_text(r, v, text);
    text.assign(v);
    return true;
}

// The text of an identifier read from a field of `width` columns whose
// standard width is `standard`: right-justified when shorter, cut (with a
// warning) when longer; from a widened field, leading blanks removed down to
// the standard width.
void place_text(Run& r, std::string& dest, std::string_view text, int width, int standard) {
    const std::size_t w = static_cast<std::size_t>(width);
    if (text.size() > w) {
        const std::string whole(text);
        deck_warning(r, "the value \"" + whole + "\" is longer than its field of " + std::to_string(width) +
                            " columns and is cut to \"" + whole.substr(0, w) + "\"");
        text = text.substr(0, w);
    }
    // The text right-justified in w columns, then as many leading blanks
    // dropped as leave at least the standard width.
    const std::size_t s = static_cast<std::size_t>(standard);
    std::size_t pad = w - text.size();
    std::size_t over = w > s ? w - s : 0;
    const std::size_t drop = std::min(pad, over);
    pad -= drop;
    over -= drop;
    std::size_t skip = 0;
    while (over > 0 && skip < text.size() && text[skip] == ' ') {
        ++skip;
        --over;
    }
    // One resize and two fills: no growth step between the blanks and the text.
    text.remove_prefix(skip);
    dest.resize(pad + text.size());
    std::memset(dest.data(), ' ', pad);
    std::memcpy(dest.data() + pad, text.data(), text.size());
}

// The text of a fixed field that holds "&", when it is a reference: true and
// the text in `text` (empty when the name has no value).
bool fixed_reference(Run& r, std::string_view f, std::string& text, bool number) {
    if (r.raw_fields || !holds_amp(f)) return false;
    std::string name;
    bool negated = false;
    if (!reference(f, name, negated)) return false;
    // Its value may be worked out from cards read elsewhere: the line read
    // is looked at afresh for its next field.
    if (!resolve(r, name, negated, text, number)) text.clear();
    r.card.fixed_to = -1;
    return true;
}
} // namespace

namespace {
// Adds the value of line[b, e) to the card, blanks around it removed.
void add_value(std::string_view line, std::size_t b, std::size_t e, CardLine& card) {
    while (b < e && is_space(line[b])) ++b;
    while (e > b && is_space(line[e - 1])) --e;
    card.values.emplace_back(static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e - b));
}
} // namespace

bool split_values(std::string_view line, CardLine& card) {
    // Commas inside "<...>" or parentheses belong to the value. The spans
    // are filled in place: a line after line of comma cards allocates once.
    card.values.clear();
    int depth = 0;
    bool angle = false, split = false;
    std::size_t start = 0;
    auto add = [&](std::size_t b, std::size_t e) { add_value(line, b, e, card); };
    for (std::size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        if (c == '<' && depth == 0) angle = true;
        else if (c == '>' && depth == 0) angle = false;
        else if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (c == ',' && depth == 0 && !angle) {
            add(start, k);
            start = k + 1;
            split = true;
        }
    }
    if (!split) return false;
    add(start, line.size());
    card.text.assign(line);
    card.next = 0;
    return true;
}

bool split_plain_values(std::string_view line, CardLine& card) {
    // Without "<" and parentheses every comma ends a value: the spans of
    // split_values, found in the same pass that looks for the characters
    // that would make the line another's.
    card.values.clear();
    std::size_t start = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        switch (line[k]) {
        case ',':
            add_value(line, start, k, card);
            start = k + 1;
            break;
        case '&':
        case '<':
        case '(':
        case ')': return false;
        default: break;
        }
    }
    if (start == 0) return false;
    add_value(line, start, line.size(), card);
    card.text.assign(line);
    card.next = 0;
    return true;
}

bool comma_values_blank_after(std::string_view line, std::size_t n, bool& blank) {
    if (line.find(',') == std::string_view::npos) return false;
    if (line.find_first_of("<(") == std::string_view::npos) {
        // Every comma ends a value: the values after the first n are blank
        // when nothing but blanks and commas follows the n-th comma.
        blank = true;
        std::size_t at = 0;
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t c = line.find(',', at);
            if (c == std::string_view::npos) return true;
            at = c + 1;
        }
        for (; at < line.size(); ++at)
            if (line[at] != ',' && !is_space(line[at])) {
                blank = false;
                break;
            }
        return true;
    }
    thread_local CardLine card;
    if (!split_values(line, card)) return false;
    blank = true;
    for (std::size_t k = n; k < card.values.size(); ++k)
        if (card.values[k].second != 0) blank = false;
    return true;
}

Format line_format(const Run& r) {
    if (r.block_format_set) return r.block_format;
    // The file's layout: announced on the line that includes it, or that of
    // the file including it; the main deck's is set on its *KEYWORD lines.
    const std::vector<ModelFile>& files = r.model.files;
    std::size_t tag = files.size() > 1 ? static_cast<std::size_t>(r.infile.line_tag()) : 0;
    while (tag > 0 && tag < files.size() && !files[tag].own_format) tag = static_cast<std::size_t>(files[tag].parent);
    return tag > 0 && tag < files.size() ? files[tag].format : main_layout(r);
}

namespace {
// Whether the stream stands inside the line in fixed columns whose first
// field was read (after that field): free_line() then finds no comma card,
// and the line holds "&" only when card.fixed_amp says so.
bool inside_fixed_line(const Run& r) {
    const CardLine& card = r.card;
    const long long pos = r.infile.tell();
    return !card.live && pos > card.fixed_from && pos <= card.fixed_to;
}

// After free_line() found no comma card: whether the field about to be read
// may hold a reference, false when it starts the line just looked at and
// that line holds no "&".
bool amp_at_line_start(const Run& r) {
    const CardLine& card = r.card;
    return card.fixed_to < 0 || card.fixed_from != r.infile.tell() || card.fixed_amp;
}

// line_format() inside that line: every position after its start reads the
// layout of the line's own bytes, looked up once.
Format layout_inside(Run& r) {
    if (r.block_format_set) return r.block_format;
    CardLine& card = r.card;
    if (!card.fixed_known) {
        card.fixed_layout = line_format(r);
        card.fixed_known = true;
    }
    return card.fixed_layout;
}

} // namespace

double fblanks(Run& r, int width, int& flag) {
    bool amp = true;
    if (flag == 1 && width > 0) {
        if (inside_fixed_line(r)) {
            amp = r.card.fixed_amp;
            width = field_width(layout_inside(r), width);
        } else {
            if (CardLine* card = free_line(r)) {
                std::string text;
                return next_value(r, *card, text, true) ? field_value(text) : 0.0;
            }
            amp = amp_at_line_start(r);
            width = field_width(line_format(r), width);
        }
    }
    // The number is read wherever it stands in the field's columns, blanks
    // before and after it passed over; a field that the line end (or the
    // end of the deck) cuts short holds the characters before it.
    std::string_view f = plain_field(r, width, flag);
    if (!f.empty()) {
        if (!amp) return field_value(f);
        std::string ref;
        if (fixed_reference(r, f, ref, true)) return ref.empty() ? 0.0 : field_value(ref);
        return field_value(f);
    }
    char buf[max_width];
    int len = 0;
    if (read_field(r, width, flag, buf, len) == Read::nothing) return 0.0;
    std::string_view t(buf, static_cast<std::size_t>(len));
    std::string ref;
    if (amp && fixed_reference(r, t, ref, true)) return ref.empty() ? 0.0 : field_value(ref);
    return field_value(t);
}

namespace {
// A text field; an identifier (`ident`) is read wherever it stands in its
// columns, as a number is, and right-justified in its width as the same
// value of a comma card; any other text is its columns as written, " 0"
// when its last column is blank or the line end cuts it short.
void text_field(Run& r, std::string& dest, int width, int& flag, bool ident) {
    const int standard = width;
    bool amp = true;
    if (flag == 1 && width > 0) {
        if (inside_fixed_line(r)) {
            amp = r.card.fixed_amp;
            width = field_width(layout_inside(r), width);
        } else {
            width = field_width(line_format(r), width);
            CardLine* card = free_line(r);
            amp = amp_at_line_start(r);
            if (card) {
                // As from the same card in fixed columns of the layout in force.
                std::string text;
                if (next_value(r, *card, text, false))
                    place_text(r, dest, text, width, standard);
                else
                    dest = " 0";
                return;
            }
        }
    }
    std::string ref;
    std::string_view f = plain_field(r, width, flag);
    char buf[max_width];
    Read got = Read::whole;
    if (f.empty()) {
        int len = 0;
        got = read_field(r, width, flag, buf, len);
        f = std::string_view(buf, static_cast<std::size_t>(len));
        if (got == Read::nothing) {
            dest = " 0";
            return;
        }
    }
    if (amp && fixed_reference(r, f, ref, false)) {
        if (ref.empty())
            dest = " 0";
        else
            place_text(r, dest, ref, width, standard);
        return;
    }
    if (ident) {
        std::size_t b = leading_blanks(f), e = f.size();
        while (b < e && is_space(f[b])) ++b;
        while (e > b && is_space(f[e - 1])) --e;
        if (b == e)
            dest = " 0";
        else
            place_text(r, dest, f.substr(b, e - b), width, standard);
        return;
    }
    if (got == Read::cut || f.empty() || (got == Read::whole && f.back() == ' ')) {
        dest = " 0";
        return;
    }
    dest.assign(f);
    if (width != standard) {
        std::size_t lead = 0;
        while (dest.size() - lead > static_cast<std::size_t>(standard) && dest[lead] == ' ') ++lead;
        dest.erase(0, lead);
    }
}
} // namespace

void readstring(Run& r, std::string& dest, int width, int& flag) { text_field(r, dest, width, flag, false); }

void readident(Run& r, std::string& dest, int width, int& flag) { text_field(r, dest, width, flag, true); }

std::string raw_field(Run& r, int width, int& flag) {
    if (flag != 1 || width <= 0) return "";
    if (CardLine* card = free_line(r)) {
        std::string text;
        bool raw = r.raw_fields;
        r.raw_fields = true;
        if (!next_value(r, *card, text, false)) text.clear();
        r.raw_fields = raw;
        return text;
    }
    width = field_width(line_format(r), width);
    std::string_view f = plain_field(r, width, flag);
    if (!f.empty()) return std::string(f);
    char buf[max_width];
    int len = 0;
    read_field(r, width, flag, buf, len);
    return std::string(buf, static_cast<std::size_t>(len));
}

void readtitle(Run& r, std::string& dest) {
    dest.clear();
    if (r.at_keyword) return;
    Stream& in = r.infile;
    int c = comments(r, in.get());
    if (c == '*' || c == Stream::eof) {
        r.at_keyword = true;
        return;
    }
    // The title is the first 80 characters of the line; the rest is dropped.
    in.take_line(dest, 80);
}

int card_start(Run& r, int& flag) {
    r.card.live = false;
    r.card.fixed_to = -1;
    if (r.at_keyword) {
        flag = 0;
        return '*';
    }
    Stream& in = r.infile;
    int c = comments(r, in.get());
    if (c == '*' || c == Stream::eof) {
        r.at_keyword = true;
        flag = 0;
        return '*';
    }
    flag = 1;
    return c;
}

int next_card(Run& r, int& flag) {
    if (!r.at_keyword) r.infile.skip_line();
    return card_start(r, flag);
}

} // namespace dekcon
