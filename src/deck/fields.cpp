#include "deck/fields.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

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
// Exact powers of ten: every one up to 1e22 is a double without rounding.
constexpr double exact_pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace

namespace {
// Eight characters that are blanks followed by digits (at least one), as the
// identifier fields of node, element and set lines are, read eight at a
// time without a branch per character; false for anything else.
bool eight_digit_field(const char* text, double& value) {
    std::uint64_t w;
    std::memcpy(&w, text, 8);
    if constexpr (std::endian::native != std::endian::little) return false;
    // A byte of 0xFF for each blank, exactly (no carry between bytes).
    std::uint64_t t = w ^ 0x2020202020202020ULL;
    std::uint64_t z = ~(((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | t | 0x7F7F7F7F7F7F7F7FULL);
    std::uint64_t blanks = (z >> 7) * 0xFF;
    // The blanks must all come first (the low bytes are the first
    // characters) and at least one digit must follow.
    if ((blanks & (blanks + 1)) != 0 || blanks == ~std::uint64_t{0}) return false;
    // Leading blanks as zeros give the same number.
    w |= blanks & 0x1010101010101010ULL;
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
    // The identifier fields: 8 columns, or 10 whose first two are blank.
    double quick;
    if (s.size() == 8 && eight_digit_field(s.data(), quick)) return quick;
    if (s.size() == 10 && s[0] == ' ' && s[1] == ' ' && eight_digit_field(s.data() + 2, quick)) return quick;
    const char* p = s.data();
    const char* const e = p + s.size();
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
    // An exponent counts only when a digit follows "e", its sign included.
    if (p < e && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool eneg = false;
        if (q < e && (*q == '+' || *q == '-')) eneg = *q++ == '-';
        if (q < e && is_digit(*q)) {
            int x = 0;
            while (q < e && is_digit(*q)) {
                if (x < 10000) x = x * 10 + (*q - '0');
                ++q;
            }
            scale += eneg ? -x : x;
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
    auto res = std::from_chars(start, p, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero or a subnormal, as the
        // standard conversion does.
        std::string copy(start, p);
        v = std::strtod(copy.c_str(), nullptr);
    }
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

long to_long(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return 0;
    return static_cast<long>(t);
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
// Reads one field of `width` characters into buf. Returns false when the
// field yields nothing: the flag was already clear, or the line ended inside
// the field (flag cleared, newline left unread), or the last character is a
// blank.
bool read_field(Run& r, int width, int& flag, char* buf, int& len) {
    len = 0;
    if (flag != 1 || width <= 0) return false;
    if (width > max_width) width = max_width;
    Stream& in = r.infile;
    for (int k = 0; k < width; ++k) {
        int c = in.get();
        if (c == '\n') {
            flag = 0;
            in.unget();
            return false;
        }
        if (c == Stream::eof) {
            // A field cut short by the end of the deck converts from the
            // characters present.
            flag = 0;
            return len > 0;
        }
        buf[len++] = static_cast<char>(c);
    }
    return buf[len - 1] != ' ';
}

// The common case, a whole field on its line with the stream's buffer holding
// it: read in one step, with the same result as read_field. Empty when the
// field must be read character by character (it meets a line end or the end
// of the deck, or its width is out of the usual range).
std::string_view plain_field(Run& r, int width, int flag) {
    if (flag != 1 || width > max_width) return {};
    return r.infile.take_plain(static_cast<std::size_t>(width > 0 ? width : 0));
}
} // namespace

double fblanks(Run& r, int width, int& flag) {
    std::string_view f = plain_field(r, width, flag);
    if (!f.empty()) return f.back() == ' ' ? 0.0 : field_value(f);
    char buf[max_width];
    int len = 0;
    if (!read_field(r, width, flag, buf, len)) return 0.0;
    return field_value(std::string_view(buf, static_cast<std::size_t>(len)));
}

void readstring(Run& r, std::string& dest, int width, int& flag) {
    std::string_view f = plain_field(r, width, flag);
    if (!f.empty()) {
        if (f.back() == ' ')
            dest = " 0";
        else
            dest.assign(f);
        return;
    }
    char buf[max_width];
    int len = 0;
    if (!read_field(r, width, flag, buf, len))
        dest = " 0";
    else
        dest.assign(buf, static_cast<std::size_t>(len));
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
    for (;;) {
        c = in.get();
        if (c == '\n' || c == Stream::eof) break;
        if (dest.size() < 80) dest.push_back(static_cast<char>(c));
    }
}

int card_start(Run& r, int& flag) {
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
