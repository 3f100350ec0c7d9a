// Output formatting shared by every output file: the conversions of the
// printf formats the files are defined by, written byte for byte as printf
// writes them but without going through printf.
//
// LineOut is the geometry and set lines' fixed buffer (a data line of known
// bounded length); TextLine is the growable builder for everything else (a
// line or a whole definition whose titles and identifiers may be of any
// length). Both are meant to be filled and handed to Out::put in one piece.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace dekcon {

// A geometry or set data line under construction: at most 512 bytes, which
// its callers' fixed layouts never reach.
class LineOut {
public:
    // "%<width>li" / "%<width>i"
    void integer(long long v, int width);
    // "%<width>.<prec>e" of a double
    void sci(double v, int width, int prec);
    void text(std::string_view s);
    void ch(char c) { buf_[n_++] = c; }
    std::string_view view() const { return {buf_, n_}; }

private:
    char buf_[512];
    std::size_t n_ = 0;
};

// A line (or several) under construction, of any length: every conversion
// makes room for what it writes, in a local buffer first and on the heap
// past it. Each conversion writes the bytes of the printf conversion named
// beside it, for every value (negative zero, inf, nan and subnormals
// included). Widths and precisions are those written in the format (0 or
// more).
class TextLine {
public:
    TextLine() = default;
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;
    ~TextLine();

    // "%<width>li" (and "%<width>i" of an int)
    TextLine& integer(long long v, int width) {
        if (v >= 0 && v < 10) {
            // One digit, the most common value of a flag or a count.
            const char d = static_cast<char>('0' + v);
            padded(&d, 1, width);
            return *this;
        }
        return many_digits(v, width);
    }
    // "%<width>.<prec>e"
    TextLine& sci(double v, int width, int prec);
    // "%<width>.<prec>f"
    TextLine& fixed(double v, int width, int prec);
    // "%<width>s": right-justified, a longer text written whole. The text
    // ends at its first NUL, as for printf.
    TextLine& right(const char* s, int width) {
        padded(s, std::strlen(s), width);
        return *this;
    }
    // "%-<width>s": left-justified, a longer text written whole.
    TextLine& left(const char* s, int width);
    // "%s"
    TextLine& str(const char* s);
    // The bytes of s as they are (the literal text of a format).
    TextLine& text(std::string_view s) {
        copy_bytes(room(s.size()), s.data(), s.size());
        n_ += s.size();
        return *this;
    }
    TextLine& ch(char c) {
        *room(1) = c;
        ++n_;
        return *this;
    }

    std::string_view view() const { return {buf_, n_}; }
    std::size_t size() const { return n_; }
    void clear() { n_ = 0; }

    // n bytes from s to d, without a call for the short texts of most
    // fields (a few overlapping fixed-size copies).
    static void copy_bytes(char* d, const char* s, std::size_t n) {
        if (n >= 8 && n <= 16) {
            std::memcpy(d, s, 8);
            std::memcpy(d + n - 8, s + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(d, s, 4);
            std::memcpy(d + n - 4, s + n - 4, 4);
        } else if (n > 16) {
            std::memcpy(d, s, n);
        } else {
            for (std::size_t k = 0; k < n; ++k) d[k] = s[k];
        }
    }

private:
    // Room for k more bytes at the end; returns where they go.
    char* room(std::size_t k) {
        if (cap_ - n_ < k) grow(k);
        return buf_ + n_;
    }
    void grow(std::size_t k);
    // Room for `pad` blanks and `len` more bytes after them, the blanks
    // written; returns where the blanks begin.
    char* blanks(std::size_t pad, std::size_t len) {
        if (pad > 32) return many_blanks(pad, len);
        // The blanks of the usual widths as one fixed-size fill; what
        // follows them is written over its end.
        char* p = room(32 + len);
        std::memset(p, ' ', 32);
        return p;
    }
    char* many_blanks(std::size_t pad, std::size_t len);
    TextLine& many_digits(long long v, int width);
    // Blanks up to `width` before a conversion of len bytes, then the bytes.
    void padded(const char* s, std::size_t len, int width) {
        const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
        const std::size_t pad = w > len ? w - len : 0;
        copy_bytes(blanks(pad, len) + pad, s, len);
        n_ += pad + len;
    }
    // "%<width>.<prec>e" (conv 'e') or "%<width>.<prec>f" (conv 'f') of the
    // values outside the exact integer paths: std::to_chars, inf and nan
    // by printf.
    void other_real(double v, int width, int prec, char conv);

    char local_[256];
    char* buf_ = local_;
    std::size_t n_ = 0;
    std::size_t cap_ = sizeof local_;
};

} // namespace dekcon
