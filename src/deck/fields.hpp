// The card field reader: fixed-width fields read character by character from
// the working deck, so that a converter notices where a card ends early and
// leaves the stream exactly at the next line or keyword.
//
// Card protocol, as every converter uses it:
//   int c = card_start(r, flag);          // first character of the card line
//   double a = fblanks(r, 10, flag);      // fields, in order, with their widths
//   ...
//   c = next_card(r, flag);               // rest of the line dropped, next card
// A card that should begin where the next keyword line (or the end of the
// deck) stands makes card_start return '*' and sets r.at_keyword: that card and
// every later card of the keyword read as blank fields, and nothing more is
// consumed, so the keyword line stays for the keyword scanner.
#pragma once

#include <string>
#include <string_view>

#include "deck/card_state.hpp"

namespace dekcon {

struct Run;

// Skips lines that begin with "$", starting with the character c just read;
// returns the first character of the first other line and steps back onto it.
int comments(Run& r, int c);

// One numeric field of `width` characters: the number wherever it stands in
// them (blanks before and after it passed over); a field that the line end
// cuts short reads the characters before it, the fields after it 0.
double fblanks(Run& r, int width, int& flag);
// One text field of `width` characters as written (an option name); a field
// whose last column is blank, or that the line end cuts short, is " 0".
void readstring(Run& r, std::string& dest, int width, int& flag);
// One identifier carried as text: read wherever it stands in its columns
// (blanks around it passed over, a field cut short by the line end holding
// what stands before it) and right-justified in its width, as the same
// value of a comma card is; a blank field is " 0".
void readident(Run& r, std::string& dest, int width, int& flag);
// One title line after any "$" lines: at most 80 characters.
void readtitle(Run& r, std::string& dest);

// Card start: skips comment lines, sets flag to 1 and returns the first
// character of the card line, which stays unread. Returns '*' (flag 0) at a
// keyword line or at the end of the deck.
int card_start(Run& r, int& flag);
// Next card: drops the rest of the current line, then card start.
int next_card(Run& r, int& flag);

// The value of a field's text: decimal only (sign, digits, point, exponent),
// the longest leading part that converts; 0 when no digit converts. The
// exponent may be written the Fortran way: "1.5D3", "1.5d-3", and a sign
// right after a digit or the point of the mantissa ("1.5-3", "1.5+3").
double field_value(std::string_view text);

// Comma cards. A line that holds a comma outside "<...>" and parentheses is
// free format: its k-th comma-separated value, blanks around it removed, is
// its k-th field. split_values() takes such a line apart into card.text and
// card.values; false for a line in fixed columns (card.values then holds
// nothing of use).
bool split_values(std::string_view line, CardLine& card);
// split_values for a comma card that names no parameter and holds no
// expression: false, with card.values of no use, for a line that holds "&",
// "<" or a parenthesis, or no comma; otherwise the card split_values makes.
bool split_plain_values(std::string_view line, CardLine& card);
// For a line the card field reader reads as a comma card (split_values takes
// it apart): true, with `blank` telling whether every value after the first
// `n` is blank. False for a line it reads in fixed columns.
bool comma_values_blank_after(std::string_view line, std::size_t n, bool& blank);

// The field layout in force for the current line: the block's own ("+"
// long, "%" wide, "-" the file's) or else the main deck's.
Format line_format(const Run& r);
// The width a field of `width` standard columns takes in that layout.
inline int field_width(Format f, int width) {
    if (f == Format::large) return width < 20 ? 20 : width;
    if (f == Format::wide) return width < 10 ? 10 : width;
    return width;
}

// One field as written, blanks around it kept in fixed columns and removed
// in a comma card, without references looked up ("" when there is none).
// The parameter pass reads definitions with it.
std::string raw_field(Run& r, int width, int& flag);
// An integer field: the value truncated toward zero; 0 when it is not finite
// or does not fit the type.
int to_int(double v);
long long to_long(double v);

// The two field kinds of most cards: an integer field (truncated toward zero)
// and a real field (held as a 32-bit float), 10 columns unless said otherwise.
inline int ifield(Run& r, int& flag, int width = 10) { return to_int(fblanks(r, width, flag)); }
inline float rfield(Run& r, int& flag, int width = 10) { return static_cast<float>(fblanks(r, width, flag)); }

} // namespace dekcon
