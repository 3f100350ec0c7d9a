// The keyword scanner, keyword matching and the filtered keyword file
// keywords.k (the source deck without the data lines of node, element and set
// blocks, which most passes scan instead of the whole deck).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "deck/card_state.hpp"

namespace dekcon {

struct Run;
class Stream;
class Out;
class BlockIndex;
class Places;

// The longest keyword line cbuffer holds; the rest of a longer line is read
// and dropped (the prefix tests need 54 characters at most).
constexpr std::size_t cbuffer_max = 65536;

// Reads up to and including the next keyword line (first character "*") and
// leaves it in r.cbuffer, upper-cased, without its line end, and the tag of
// the model file it stands in in r.keyword_tag. False at the end of the deck,
// which ends a pass as "*END" does.
bool keyword(Run& r);

// Skips lines up to the next line that begins with "*", leaving it unread.
void keyword_filter(Stream& in);
// Copies one file of the deck into keywords.k line by line, dropping the data
// lines of node, element and set blocks and every line of *SET_SOLID blocks.
// With `blocks`, notes there where each keyword line of the deck starts.
void keyword_writer(Stream& infile_geom, Out& keyword_of, BlockIndex* blocks = nullptr);

// keyword_writer's copy from the current position; with `watch`, it stops
// before a keyword line that begins with *END or *INCLUDE (any case), which
// stays unread. `copied`, when given, tells whether the last line passed was
// copied (false when it was dropped).
// With `places`, notes there where the lines copied part from the lines
// read (the model position of a line is its position in `in` plus `shift`).
enum class FilterStop { end_of_data, end_keyword, include_keyword };
FilterStop filter_lines(Stream& in, Out& out, bool watch, bool* copied = nullptr, BlockIndex* blocks = nullptr,
                        long long shift = 0, Places* places = nullptr);

// The layout that LONG=Y (long fields) or I10=Y (wide identifiers) on a
// *KEYWORD line in upper case sets; false when the line sets none.
bool keyword_layout(std::string_view line, Format& format);

// True when `line` begins with `name`, compared over n characters (the whole
// name when n is 0).
bool begins(std::string_view line, std::string_view name, std::size_t n = 0);
// True when `line`, trailing blanks aside, ends in `suffix`.
bool ends_in(std::string_view line, std::string_view suffix);

} // namespace dekcon
