// Output formatting shared by every output file: printf's integer, %e, %f
// and %s conversions written directly. The %e and %f digits come from an
// exact integer product where one fits (rounded half to even on the exact
// binary value, as printf rounds) and from std::to_chars with the precision
// (exact as well) past that; inf and nan are spelled by printf itself.
#include "driver/text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dekcon {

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
// remainder after the shift are exact in 128 bits (for |v| of more than
// prec+1 integer digits, s < 0: the quotient of m by 10^-s 2^-e and its
// remainder, exact in 64 bits); n is rounded half to even on that exact
// value, as printf rounds. False when v is outside that range.
[[gnu::always_inline]] inline bool exact_digits(double v, int prec, std::uint64_t& n, int& x10) {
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
    const int shift = -e;
    for (int tries = 0; tries < 3; ++tries) {
        int s = digits - 1 - x10;
        if (s > 19 || s < -19) return false;
        // q = |v| 10^s truncated, and where the dropped part stands against
        // one half.
        unsigned __int128 q = 0;
        bool above = false, tie = false;
        if (s < 0) {
            if (shift > 63) return false;
            // |v| at or above 10^digits: q = m / (10^-s 2^shift). That
            // divisor is below 2^64 whenever q can have `digits` digits
            // (m < 2^53); past it, q stays 0 and the scale is tried again.
            const unsigned __int128 wide = static_cast<unsigned __int128>(pow10_u64[-s]) << shift;
            if ((wide >> 64) == 0) {
                const auto d = static_cast<std::uint64_t>(wide);
                const std::uint64_t qd = m / d, rem = m - qd * d;
                q = qd;
                above = rem > d - rem;
                tie = rem == d - rem;
            }
        } else {
            const unsigned __int128 prod = static_cast<unsigned __int128>(m) * pow10_u64[s];
            q = prod >> shift;
            const unsigned __int128 rem = prod - (q << shift);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
            above = rem > half;
            tie = rem == half;
        }
        if (q >= high) {
            ++x10;
            continue;
        }
        if (q < low) {
            --x10;
            continue;
        }
        n = static_cast<std::uint64_t>(q);
        if (above || (tie && (n & 1))) ++n;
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
[[gnu::always_inline]] inline void put_digits(char* end, std::uint64_t n, int count) {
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

// "%.<prec>e" of the digits n (prec+1 of them) and decimal exponent x10 from
// exact_digits, with its sign: sign, d.ddd (no point when prec is 0), e, the
// exponent's sign and two or three digits. Returns the end.
[[gnu::always_inline]] inline char* put_sci(char* p, bool neg, std::uint64_t n, int x10, int prec) {
    const int ax = x10 < 0 ? -x10 : x10;
    if (neg) *p++ = '-';
    if (prec == 3) {
        // The files' usual precision: d.ddd from two pairs of digits.
        const auto k = static_cast<std::uint32_t>(n);
        const char* hi = digit_pairs + 2 * (k / 100);
        const char* lo = digit_pairs + 2 * (k % 100);
        p[0] = hi[0];
        p[1] = '.';
        p[2] = hi[1];
        p[3] = lo[0];
        p[4] = lo[1];
        p += 5;
    } else if (prec > 0) {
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
    const char* d = digit_pairs + 2 * (ax % 100);
    p[0] = d[0];
    p[1] = d[1];
    return p + 2;
}

// Bytes of put_sci's text.
inline int sci_length(bool neg, int x10, int prec) {
    const int ax = x10 < 0 ? -x10 : x10;
    return (neg ? 1 : 0) + (prec + 1) + (prec > 0 ? 1 : 0) + 2 + (ax >= 100 ? 3 : 2);
}

// The digits of "%.<prec>f" of a finite |v|: the integer n = |v| 10^prec
// rounded half to even on the exact value, as printf rounds, when the exact
// product fits: v = m 2^e, m 10^prec is below 2^117 (prec at most 19), and
// for e >= 0 the integer m 2^e 10^prec is below 2^64, for e < 0 its quotient
// after the shift below 2^63. Zero and subnormals round to 0 at every such
// precision. False for inf, nan and values outside that range.
bool exact_fixed(double v, int prec, std::uint64_t& n) {
    if (prec < 0 || prec > 19) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    if (biased == 0x7FF) return false;
    if (biased == 0) {
        n = 0;
        return true;
    }
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int e = biased - 1075; // |v| = m 2^e exactly
    unsigned __int128 x = static_cast<unsigned __int128>(m) * pow10_u64[prec];
    if (e >= 0) {
        if (e > 10) return false;
        x <<= e;
        if (x >> 64) return false;
        n = static_cast<std::uint64_t>(x);
        return true;
    }
    const int shift = -e;
    if (shift > 117) {
        // x < 2^117 <= half a unit: rounds to 0.
        n = 0;
        return true;
    }
    const unsigned __int128 q = x >> shift;
    if (q >> 63) return false;
    const unsigned __int128 rem = x - (q << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    n = static_cast<std::uint64_t>(q);
    if (rem > half || (rem == half && (n & 1))) ++n;
    return true;
}

// Decimal digits of n (1 for 0).
inline int digit_count(std::uint64_t n) {
    int d = 1;
    while (d < 20 && n >= pow10_u64[d]) ++d;
    return d;
}

// The decimal digits of u written leftwards from end, two at a step; the
// first digit's place.
[[gnu::always_inline]] inline char* digits_before(char* end, unsigned long long u) {
    char* p = end;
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
    return p;
}

} // namespace

void LineOut::integer(long long v, int width) {
    // The common case, a number that fits its field of at most 20 columns:
    // blanks, then the digits written from the right end in place.
    if (width > 0 && width <= 20 && n_ + 24 <= sizeof buf_) {
        unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        int room = width - (v < 0 ? 1 : 0); // columns for the digits
        if (room > 0 && (room >= 20 || u < pow10_u64[room])) {
            char* const start = buf_ + n_;
            std::memset(start, ' ', 24);
            char* p = digits_before(start + width, u);
            if (v < 0) *--p = '-';
            n_ += static_cast<std::size_t>(width);
            return;
        }
    }
    // Digits from the right, as "%<width>li" writes them.
    char tmp[24];
    char* const end = tmp + sizeof tmp;
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char* p = digits_before(end, u);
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
            p = put_sci(p, v < 0, n, x10, prec);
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

TextLine::~TextLine() {
    if (buf_ != local_) delete[] buf_;
}

void TextLine::grow(std::size_t k) {
    std::size_t cap = std::max(2 * cap_, n_ + k);
    char* b = new char[cap];
    std::memcpy(b, buf_, n_);
    if (buf_ != local_) delete[] buf_;
    buf_ = b;
    cap_ = cap;
}

char* TextLine::many_blanks(std::size_t pad, std::size_t len) {
    char* p = room(pad + len);
    std::memset(p, ' ', pad);
    return p;
}

TextLine& TextLine::many_digits(long long v, int width) {
    char tmp[24];
    char* const end = tmp + sizeof tmp;
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char* p = digits_before(end, u);
    if (v < 0) *--p = '-';
    padded(p, static_cast<std::size_t>(end - p), width);
    return *this;
}

void TextLine::other_real(double v, int width, int prec, char conv) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (!std::isfinite(v)) {
        // inf, -inf, nan or -nan as printf spells them.
        char tmp[32];
        const int k = conv == 'e' ? std::snprintf(tmp, sizeof tmp, "%.*e", prec, v)
                                  : std::snprintf(tmp, sizeof tmp, "%.*f", prec, v);
        const std::size_t len = k > 0 ? std::min(static_cast<std::size_t>(k), sizeof tmp - 1) : 0;
        padded(tmp, len, width);
        return;
    }
    // %e: sign, digit, point, prec digits, e, sign, at most three exponent
    // digits; %f: sign, at most 309 digits, point, prec digits.
    const std::size_t digits = static_cast<std::size_t>(prec > 0 ? prec : 0);
    const std::size_t most = conv == 'e' ? digits + 8 : digits + 312;
    char* p = room(std::max(w, most));
    auto res = std::to_chars(p, p + most, v, conv == 'e' ? std::chars_format::scientific : std::chars_format::fixed,
                             prec);
    const std::size_t len = static_cast<std::size_t>(res.ptr - p);
    if (len < w) {
        std::memmove(p + (w - len), p, len);
        std::memset(p, ' ', w - len);
        n_ += w;
    } else {
        n_ += len;
    }
}

TextLine& TextLine::sci(double v, int width, int prec) {
    std::uint64_t n = 0;
    int x10 = 0;
    const bool neg = std::signbit(v);
    const bool zero = v == 0.0 && prec >= 0 && prec <= 17;
    if (zero || exact_digits(v, prec, n, x10)) {
        if (zero) {
            n = 0;
            x10 = 0;
        }
        const int len = sci_length(neg, x10, prec);
        const int pad = width > len ? width - len : 0;
        char* p = blanks(static_cast<std::size_t>(pad), static_cast<std::size_t>(len));
        p = put_sci(p + pad, neg, n, x10, prec);
        n_ = static_cast<std::size_t>(p - buf_);
        return *this;
    }
    other_real(v, width, prec, 'e');
    return *this;
}

TextLine& TextLine::fixed(double v, int width, int prec) {
    std::uint64_t n = 0;
    const bool neg = std::signbit(v);
    if (exact_fixed(v, prec, n)) {
        // n's digits, at least one before the point, the point before the
        // last prec of them.
        const int digits = std::max(digit_count(n), prec + 1);
        const int whole = digits - prec;
        const int len = (neg ? 1 : 0) + digits + (prec > 0 ? 1 : 0);
        const int pad = width > len ? width - len : 0;
        char* p = blanks(static_cast<std::size_t>(pad), static_cast<std::size_t>(len));
        p += pad;
        if (neg) *p++ = '-';
        const std::uint64_t unit = pow10_u64[prec];
        put_digits(p + whole, n / unit, whole);
        p += whole;
        if (prec > 0) {
            *p++ = '.';
            put_digits(p + prec, n % unit, prec);
            p += prec;
        }
        n_ = static_cast<std::size_t>(p - buf_);
        return *this;
    }
    other_real(v, width, prec, 'f');
    return *this;
}

TextLine& TextLine::left(const char* s, int width) {
    const std::size_t len = std::strlen(s);
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t pad = w > len ? w - len : 0;
    char* p = room(len + pad);
    std::memcpy(p, s, len);
    std::memset(p + len, ' ', pad);
    n_ += len + pad;
    return *this;
}

TextLine& TextLine::str(const char* s) { return text(std::string_view(s)); }

} // namespace dekcon
