#include "geometry/columns.hpp"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "deck/fields.hpp"
#include "deck/stream.hpp"

namespace dekcon {

bool fast_columns = true;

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

bool LineFields::take(std::size_t width, std::string_view& text) {
    if (!live_) return false;
    if (width < widen_) width = widen_;
    if (off_ + width > line_.size()) {
        // The line ends inside the field: it reads 0, and so does every
        // later field of the line.
        live_ = false;
        return false;
    }
    text = line_.substr(off_, width);
    off_ += width;
    return text.back() != ' ';
}

double LineFields::real(std::size_t width) {
    std::string_view t;
    return take(width, t) ? field_value(t) : 0.0;
}

namespace {
// A field of blanks, an optional sign and digits only: its integer value
// directly; otherwise false and the field's value goes through field_value.
bool plain_integer(std::string_view t, long& v) {
    std::size_t i = 0, n = t.size();
    while (i < n && t[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == n || n - i > 15) return false;
    long x = 0;
    for (; i < n; ++i) {
        char c = t[i];
        if (c < '0' || c > '9') return false;
        x = x * 10 + (c - '0');
    }
    v = neg ? -x : x;
    return true;
}
} // namespace

long LineFields::integer64(std::size_t width) {
    std::string_view t;
    if (!take(width, t)) return 0;
    long v = 0;
    if (plain_integer(t, v)) return v;
    return to_long(field_value(t));
}

int LineFields::integer32(std::size_t width) {
    std::string_view t;
    if (!take(width, t)) return 0;
    long v = 0;
    if (plain_integer(t, v) && v >= -2147483647L - 1 && v <= 2147483647L) return static_cast<int>(v);
    return to_int(field_value(t));
}

namespace {

constexpr std::uint64_t pow10_u64[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL,
                                       100000000000000000ULL,
                                       1000000000000000000ULL,
                                       10000000000000000000ULL};

// The prec+1 significant digits of "%.<prec>e" of a finite nonzero v, as
// an integer n, and the decimal exponent x10, when an exact integer product
// gives them: v = m 2^e with e < 0, and v 10^s (s the scale that leaves
// prec+1 digits before the point) below 2^117, so that m 10^s and its
// remainder after the shift are exact in 128 bits; n is rounded half to even
// on that exact value, as printf rounds. False when v is outside that range.
bool exact_digits(double v, int prec, std::uint64_t& n, int& x10) {
    if (prec < 0 || prec > 17) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    int biased = static_cast<int>(bits >> 52 & 0x7FF);
    if (biased == 0 || biased == 0x7FF) return false; // subnormal, zero, inf, nan
    std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    int e = biased - 1075;  // |v| = m 2^e exactly
    int e2 = e + 53;        // |v| in [2^(e2-1), 2^e2)
    if (e >= 0 || -e > 116) return false;
    const int digits = prec + 1;
    // floor(log10 2^(e2-1)): the decimal exponent or one below it.
    x10 = (e2 - 1) >= 0 ? ((e2 - 1) * 78913) >> 18 : -((-(e2 - 1) * 78913 + (1 << 18) - 1) >> 18);
    const std::uint64_t low = pow10_u64[digits - 1];
    const std::uint64_t high = pow10_u64[digits];
    for (int tries = 0; tries < 3; ++tries) {
        int s = digits - 1 - x10;
        if (s < 0 || s > 19) return false;
        unsigned __int128 prod = static_cast<unsigned __int128>(m) * pow10_u64[s];
        const int shift = -e;
        unsigned __int128 q = prod >> shift;
        if (q >= high) {
            ++x10;
            continue;
        }
        if (q < low) {
            --x10;
            continue;
        }
        unsigned __int128 rem = prod - (q << shift);
        unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        n = static_cast<std::uint64_t>(q);
        if (rem > half || (rem == half && (n & 1))) ++n;
        if (n == high) {
            // Rounded up to the next power of ten.
            n = low;
            ++x10;
        }
        return true;
    }
    return false;
}

constexpr char digit_pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// The `count` decimal digits of n (leading zeros included) ending at end.
void put_digits(char* end, std::uint64_t n, int count) {
    // Eight digits at a time in 32 bits, two digits at a step.
    while (count > 8) {
        auto lo = static_cast<std::uint32_t>(n % 100000000);
        n /= 100000000;
        for (int k = 0; k < 4; ++k) {
            const char* d = digit_pairs + 2 * (lo % 100);
            lo /= 100;
            *--end = d[1];
            *--end = d[0];
        }
        count -= 8;
    }
    auto hi = static_cast<std::uint32_t>(n);
    for (; count >= 2; count -= 2) {
        const char* d = digit_pairs + 2 * (hi % 100);
        hi /= 100;
        *--end = d[1];
        *--end = d[0];
    }
    if (count == 1) *--end = static_cast<char>('0' + hi % 10);
}

} // namespace

void LineOut::integer(long v, int width) {
    // The common case, a number that fits its field of at most 20 columns:
    // blanks, then the digits written from the right end in place.
    if (width > 0 && width <= 20 && n_ + 24 <= sizeof buf_) {
        unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        int room = width - (v < 0 ? 1 : 0); // columns for the digits
        if (room > 0 && (room >= 20 || u < pow10_u64[room])) {
            char* const start = buf_ + n_;
            std::memset(start, ' ', 24);
            char* p = start + width;
            while (u >= 100) {
                const char* d = digit_pairs + 2 * (u % 100);
                u /= 100;
                *--p = d[1];
                *--p = d[0];
            }
            if (u >= 10) {
                const char* d = digit_pairs + 2 * u;
                *--p = d[1];
                *--p = d[0];
            } else {
                *--p = static_cast<char>('0' + u);
            }
            if (v < 0) *--p = '-';
            n_ += static_cast<std::size_t>(width);
            return;
        }
    }
    // Digits from the right, as "%<width>li" writes them.
    char tmp[24];
    char* const end = tmp + sizeof tmp;
    char* p = end;
    unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) *--p = '-';
    std::size_t len = static_cast<std::size_t>(end - p);
    if (len < static_cast<std::size_t>(width)) {
        std::memset(buf_ + n_, ' ', static_cast<std::size_t>(width) - len);
        n_ += static_cast<std::size_t>(width) - len;
    }
    std::memcpy(buf_ + n_, p, len);
    n_ += len;
}

void LineOut::sci(double v, int width, int prec) {
    std::uint64_t n = 0;
    int x10 = 0;
    if (v != 0.0 && std::isfinite(v) && width <= 32 && exact_digits(v, prec, n, x10)) {
        // Written in place: blanks, sign, d.ddd, e, sign, two or three digits.
        int ax = x10 < 0 ? -x10 : x10;
        int len = (v < 0) + (prec + 1) + (prec > 0) + 2 + (ax >= 100 ? 3 : 2);
        int pad = width > len ? width - len : 0;
        if (n_ + 64 <= sizeof buf_) {
            char* p = buf_ + n_;
            std::memset(p, ' ', 32);
            p += pad;
            if (v < 0) *p++ = '-';
            if (prec > 0) {
                put_digits(p + 2 + prec, n, prec); // the digits after the point
                p[0] = static_cast<char>('0' + n / pow10_u64[prec]);
                p[1] = '.';
                p += 2 + prec;
            } else {
                *p++ = static_cast<char>('0' + n);
            }
            *p++ = 'e';
            *p++ = x10 < 0 ? '-' : '+';
            if (ax >= 100) *p++ = static_cast<char>('0' + ax / 100);
            *p++ = static_cast<char>('0' + ax / 10 % 10);
            *p++ = static_cast<char>('0' + ax % 10);
            n_ = static_cast<std::size_t>(p - buf_);
            return;
        }
    }
    char tmp[64];
    std::size_t len;
    if (std::isfinite(v)) {
        auto res = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific, prec);
        len = static_cast<std::size_t>(res.ptr - tmp);
    } else {
        // inf and -inf as printf spells them.
        int k = std::snprintf(tmp, sizeof tmp, "%.*e", prec, v);
        len = k > 0 ? static_cast<std::size_t>(k) : 0;
    }
    for (std::size_t k = len; k < static_cast<std::size_t>(width); ++k) buf_[n_++] = ' ';
    std::memcpy(buf_ + n_, tmp, len);
    n_ += len;
}

void LineOut::text(std::string_view s) {
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
}

} // namespace dekcon
