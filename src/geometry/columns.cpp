#include "geometry/columns.hpp"

#include <cstring>

#include "deck/fields.hpp"
#include "deck/stream.hpp"

namespace dekcon {


namespace {
// Longest line the fast path looks at; longer ones take the field reader.
constexpr std::size_t max_line = 4096;
} // namespace

bool whole_line(Stream& in, std::string_view& line, std::size_t& consumed) {
    std::string_view v = in.peek(max_line);
    const void* nl = std::memchr(v.data(), '\n', v.size());
    if (!nl) return false;
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - v.data());
    consumed = n + 1;
    if (n > 0 && v[n - 1] == '\r') --n;
    line = v.substr(0, n);
    return true;
}

bool comma_line(Stream& in, std::string_view line, CardLine& card) {
    // The card field reader takes a line apart when its first field is read
    // at the line's start (free_line); a card it still holds there is its own.
    const long long pos = in.tell();
    if (!in.at_line_start() || (card.live && card.end == pos)) return false;
    // A line without a comma the field reader reads in fixed columns and
    // leaves the card's values as they are; one it takes apart itself (a
    // reference, an expression, a parenthesis) it takes apart anew.
    if (!std::memchr(line.data(), ',', line.size())) return false;
    // As free_line leaves the card once the line is consumed up to its line
    // end.
    card.live = false;
    card.line_start = pos;
    if (!split_plain_values(line, card)) return false;
    card.live = true;
    card.end = pos + static_cast<long long>(line.size());
    card.next = 0;
    return true;
}

bool CommaFields::take(std::string_view& text) {
    // As next_value: a value past the last one, or an empty one, is blank.
    if (card_.next >= card_.values.size()) return false;
    auto [b, n] = card_.values[card_.next++];
    if (n == 0) return false;
    text = std::string_view(card_.text.data() + b, n);
    return true;
}

double CommaFields::real(std::size_t) {
    std::string_view t;
    return take(t) ? field_value(t) : 0.0;
}

long long CommaFields::integer64(std::size_t) {
    std::string_view t;
    return take(t) ? to_long(field_value(t)) : 0;
}

int CommaFields::integer32(std::size_t) {
    std::string_view t;
    return take(t) ? to_int(field_value(t)) : 0;
}

bool LineFields::take(std::size_t width, std::string_view& text) {
    if (!live_) return false;
    if (width < widen_) width = widen_;
    if (off_ + width > line_.size()) {
        // The line ends inside the field: it holds what stands before the
        // line end, and every later field of the line reads 0.
        live_ = false;
        if (off_ >= line_.size()) return false;
        text = line_.substr(off_);
        return true;
    }
    text = line_.substr(off_, width);
    off_ += width;
    return true;
}

double LineFields::real(std::size_t width) {
    std::string_view t;
    return take(width, t) ? field_value(t) : 0.0;
}

namespace {
// A field of an optional sign and digits with blanks around them: its
// integer value directly; otherwise false and the field's value goes through
// field_value.
bool plain_integer(std::string_view t, long long& v) {
    std::size_t i = 0, n = t.size();
    while (n > 0 && t[n - 1] == ' ') --n;
    while (i < n && t[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == n || n - i > 15) return false;
    long long x = 0;
    for (; i < n; ++i) {
        char c = t[i];
        if (c < '0' || c > '9') return false;
        x = x * 10 + (c - '0');
    }
    v = neg ? -x : x;
    return true;
}
} // namespace

long long LineFields::integer64(std::size_t width) {
    std::string_view t;
    if (!take(width, t)) return 0;
    long long v = 0;
    if (plain_integer(t, v)) return v;
    return to_long(field_value(t));
}

int LineFields::integer32(std::size_t width) {
    std::string_view t;
    if (!take(width, t)) return 0;
    long long v = 0;
    if (plain_integer(t, v) && v >= -2147483647LL - 1 && v <= 2147483647LL) return static_cast<int>(v);
    return to_int(field_value(t));
}

} // namespace dekcon
