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

// "%<width>.<prec>e".
inline char* exponent(char* out, double v, int width, int prec) {
    char digits[64];
    char* end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific, prec).ptr;
    int n = static_cast<int>(end - digits);
    for (int k = n; k < width; ++k) *out++ = ' ';
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    return out + n;
}

} // namespace dekcon::fastfmt
