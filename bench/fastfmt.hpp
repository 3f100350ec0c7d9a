// Exact fast formatting for the hot geometry and set lines: the same bytes as
// the printf conversions "%<w>li" / "%<w>i" and "%<w>.<p>e", without parsing
// a format at run time. std::to_chars gives the shortest-exact digits that
// printf's correctly rounded conversion gives (ties to even on exact halves,
// as glibc does); bench/fmtcheck holds the two to the same bytes.
//
// Each function writes at `out` and returns the end of what it wrote; the
// caller's buffer must hold the field (at most width or 32 characters,
// whichever is more).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dekcon::fastfmt {

// "%<width>li": right-aligned in width columns, longer numbers in full.
inline char* integer(char* out, long v, int width) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    int n = static_cast<int>(end - digits);
    for (int k = n; k < width; ++k) *out++ = ' ';
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    return out + n;
}

namespace detail {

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
                                       10000000000000000ULL};

constexpr std::uint64_t pow5(int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 5;
    return p;
}

// The digits of a value that is a 32-bit float, for "%.<prec>e" with prec
// at most 15 and the decimal exponent from prec - 27 to prec: the float is
// m * 2^q with m below 2^24, so m * 5^k * 2^(q + k) = v * 10^k is an exact
// 128-bit quotient and remainder, and rounding it to prec + 1 digits (half
// to even on an exact half) is what printf's exact conversion does.
// Writes "d.ddd" and returns the decimal exponent through e10; false when
// the value is outside that range (the caller then converts it in full).
inline bool float_digits(double v, int prec, char* out, char** end, int* e10) {
    if (prec < 1 || prec > 15 || !(v > 0.0)) return false;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) != v || !std::isfinite(f)) return false;
    int bexp = 0;
    double frac = std::frexp(v, &bexp); // v = frac * 2^bexp, frac in [0.5, 1)
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(frac, 24));
    int q = bexp - 24;
    while (m % 2 == 0) { // the smallest mantissa keeps the products small
        m /= 2;
        ++q;
    }
    // Decimal exponent estimate from the binary one, then corrected.
    int e = static_cast<int>(std::floor((bexp - 1) * 0.30102999566398120));
    const std::uint64_t low = pow10_u64[prec], high = pow10_u64[prec + 1];
    for (int tries = 0; tries < 3; ++tries) {
        int k = prec - e;
        if (k < 0 || k > 27) return false;
        unsigned __int128 num = static_cast<unsigned __int128>(m) * pow5(k);
        int shift = q + k;
        unsigned __int128 quot, rem = 0, half = 0;
        bool exact;
        if (shift >= 0) {
            if (shift > 60) return false;
            quot = num << shift;
            exact = true;
        } else {
            if (-shift > 120) return false;
            quot = num >> -shift;
            rem = num - (quot << -shift);
            half = static_cast<unsigned __int128>(1) << (-shift - 1);
            exact = rem == 0;
        }
        if (quot < low) {
            --e;
            continue;
        }
        if (quot >= high) {
            ++e;
            continue;
        }
        std::uint64_t d = static_cast<std::uint64_t>(quot);
        if (!exact && (rem > half || (rem == half && (d & 1)))) ++d;
        if (d == high) {
            d = low;
            ++e;
        }
        // d has prec + 1 digits: the first, the point, the rest.
        for (int i = prec; i >= 1; --i) {
            out[1 + i] = static_cast<char>('0' + d % 10);
            d /= 10;
        }
        out[0] = static_cast<char>('0' + d);
        out[1] = '.';
        *end = out + 2 + prec;
        *e10 = e;
        return true;
    }
    return false;
}

} // namespace detail

// "%<width>.<prec>e".
inline char* exponent(char* out, double v, int width, int prec) {
    char digits[64];
    char* end = nullptr;
    int e10 = 0;
    char* body = digits;
    if (v < 0) *body++ = '-';
    if (detail::float_digits(v < 0 ? -v : v, prec, body, &end, &e10)) {
        *end++ = 'e';
        *end++ = e10 < 0 ? '-' : '+';
        int a = e10 < 0 ? -e10 : e10;
        if (a >= 100) *end++ = static_cast<char>('0' + a / 100);
        *end++ = static_cast<char>('0' + a / 10 % 10);
        *end++ = static_cast<char>('0' + a % 10);
    } else {
        end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific, prec).ptr;
    }
    int n = static_cast<int>(end - digits);
    for (int k = n; k < width; ++k) *out++ = ' ';
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    return out + n;
}

} // namespace dekcon::fastfmt
