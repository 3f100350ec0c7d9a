// Fast reading of geometry data lines: a data line that stands whole in the
// deck's read buffer is taken apart with the same field rules as the card
// field reader (fblanks), in fixed columns or, for a comma card, value by
// value; its output line is formatted with LineOut (driver/text.hpp) byte for
// byte as the printf formats would write it. Lines that do not fit (overlong,
// the last line of a deck without a line end, a line that names parameters or
// holds an expression) take the card field reader's path.
#pragma once

#include <cstddef>
#include <string_view>

#include "deck/card_state.hpp"
#include "deck/fields.hpp"
#include "deck/stream.hpp"
#include "driver/run.hpp"

namespace dekcon {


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
    long long integer64(std::size_t width);
    int integer32(std::size_t width);

private:
    // The next field's text (cut short where the line ends inside it);
    // false when the line ended before it.
    bool take(std::size_t width, std::string_view& text);

    std::string_view line_;
    std::size_t off_ = 0;
    bool live_ = true;
    std::size_t widen_;
};

// The values of a comma card taken apart by comma_line, read as fblanks
// reads the fields of a comma card: the k-th field is the k-th value; an
// empty or missing value is blank (0); a number is read whole whatever the
// field's width. The widths are those of LineFields, for loops written once
// for both; the values are handed out from the card as the field reader hands
// them out (its `next`), so that the card is left as the reader leaves it.
class CommaFields {
public:
    explicit CommaFields(CardLine& card) : card_(card) {}
    double real(std::size_t width);
    long long integer64(std::size_t width);
    int integer32(std::size_t width);

private:
    // The next value's text; false when it is blank.
    bool take(std::string_view& text);

    CardLine& card_;
};

// The current line of `in` without its line end (a carriage return before
// the newline belongs to the line end), and the bytes to consume with it.
// False when the line is not whole in the buffer.
bool whole_line(Stream& in, std::string_view& line, std::size_t& consumed);
// A line the fast path reads in fixed columns: the current line of `in`
// (from whole_line) holds no comma and no "&" (comma cards and parameter
// references take the card field reader).
inline bool fixed_line(Stream& in, std::string_view line) { return in.fixed_columns(line.size()); }
// The card state the card field reader leaves after a line it reads in fixed
// columns: the first field read at the start of a line notes where the line
// begins and drops the comma card it held (free_line).
inline void fixed_card(Stream& in, CardLine& card) {
    if (!in.at_line_start()) return;
    card.live = false;
    card.line_start = in.tell();
}
// A line the fast path reads as a comma card: the current line of `in` (from
// whole_line), which stands at the start of its line, holds a comma and no
// "&", "<" or parenthesis (references and expressions are looked up by the
// card field reader, where they stand). The line is then taken apart into
// `card` exactly as the card field reader takes a comma card apart, and the
// card is left as it leaves it once the line is consumed (the caller consumes
// the line with its line end).
bool comma_line(Stream& in, std::string_view line, CardLine& card);
// The `widen` of LineFields for a layout.
inline int widen_to(Format f) { return f == Format::large ? 20 : f == Format::wide ? 10 : 0; }

// Reads the current line of r.infile through the fast path when it can:
// `read` is called with the line's fields, a LineFields for a line in fixed
// columns (of at most `fixed_max` characters) or a CommaFields for a comma
// card, and the line is then consumed with its line end. False, with nothing
// read or consumed, when the line must go through the card field reader.
template <class Read>
bool fast_line(Run& r, Read&& read, std::size_t fixed_max = std::string_view::npos) {
    if (!r.fast_columns) return false;
    std::string_view line;
    std::size_t used = 0;
    if (!whole_line(r.infile, line, used)) return false;
    if (line.size() <= fixed_max && fixed_line(r.infile, line)) {
        fixed_card(r.infile, r.card);
        LineFields f(line, widen_to(line_format(r)));
        read(f);
    } else if (comma_line(r.infile, line, r.card)) {
        CommaFields f(r.card);
        read(f);
    } else {
        return false;
    }
    r.infile.skip(used);
    return true;
}

} // namespace dekcon
