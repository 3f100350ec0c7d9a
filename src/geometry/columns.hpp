// Fast reading of geometry data lines: a data line that stands whole in the
// deck's read buffer is taken apart with the same field rules as the card
// field reader (fblanks); its output line is formatted with LineOut
// (driver/text.hpp) byte for byte as the printf formats would write it. Lines
// that do not fit (overlong, or the last line of a deck without a line end)
// take the card field reader's path.
#pragma once

#include <cstddef>
#include <string_view>

#include "deck/card_state.hpp"
#include "deck/stream.hpp"

namespace dekcon {


// Whether the geometry converters take the fast path (tests compare both).
extern bool fast_columns;

// The fields of one whole data line, read as fblanks reads them with the
// continuation flag starting at 1.
class LineFields {
public:
    // Fields of the standard widths given below, widened to the layout's:
    // every field narrower than `widen` columns (20 long, 10 wide, 0 none).
    LineFields(std::string_view line, int widen) : line_(line), widen_(static_cast<std::size_t>(widen)) {}
    // The next field of `width` columns as a double (fblanks).
    double real(std::size_t width);
    // The next field truncated toward zero (to_long / to_int of fblanks).
    long integer64(std::size_t width);
    int integer32(std::size_t width);

private:
    // The next field's text; false when it yields 0 (line ended inside the
    // field, or last column blank).
    bool take(std::size_t width, std::string_view& text);

    std::string_view line_;
    std::size_t off_ = 0;
    bool live_ = true;
    std::size_t widen_;
};

// The current line of `in` without its line end (a carriage return before
// the newline belongs to the line end), and the bytes to consume with it.
// False when the line is not whole in the buffer.
bool whole_line(Stream& in, std::string_view& line, std::size_t& consumed);
// A line the fast path reads in fixed columns: the current line of `in`
// (from whole_line) holds no comma and no "&" (comma cards and parameter
// references take the card field reader).
inline bool fixed_line(Stream& in, std::string_view line) { return in.fixed_columns(line.size()); }
// The `widen` of LineFields for a layout.
inline int widen_to(Format f) { return f == Format::large ? 20 : f == Format::wide ? 10 : 0; }

} // namespace dekcon
