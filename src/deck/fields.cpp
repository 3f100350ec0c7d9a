#include "deck/fields.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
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

double field_value(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && is_space(s[i])) ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t digits = 0;
    while (i < n && is_digit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when a digit follows "e", its sign included.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < n && is_digit(s[j])) {
            while (j < n && is_digit(s[j])) ++j;
            i = j;
        }
    }
    double v = 0.0;
    auto res = std::from_chars(s.data() + start, s.data() + i, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity and underflow zero or a subnormal, as the
        // standard conversion does.
        std::string copy(s.substr(start, i - start));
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
    if (flag != 1) return false;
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
} // namespace

double fblanks(Run& r, int width, int& flag) {
    char buf[max_width];
    int len = 0;
    if (!read_field(r, width, flag, buf, len)) return 0.0;
    return field_value(std::string_view(buf, static_cast<std::size_t>(len)));
}

void readstring(Run& r, std::string& dest, int width, int& flag) {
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
