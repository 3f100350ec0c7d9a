// What the card field reader keeps about the line it reads: the values of a
// comma card taken apart, the start of the current card line, and the field
// layout in force (standard, long or wide fields).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dekcon {

// Field layouts: standard widths, long (every field narrower than 20 columns
// is 20) and wide identifiers (every field narrower than 10 is 10).
enum class Format { standard, large, wide };

struct CardLine {
    // A comma card: its text, the spans of its values (blanks around them
    // removed), and the next value to hand out. The line is consumed up to its
    // line end when it is taken apart; `end` is the stream position there, and
    // the values are handed out while the stream stands at it.
    bool live = false;
    long long end = -1;
    std::string text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values;
    std::size_t next = 0;
    // Where the last card line whose first field was read begins (for
    // warnings that quote the line).
    long long line_start = -1;
    // The line in fixed columns whose first field was read at its start:
    // the fields after that one, up to its line end, read it without
    // looking for commas again, and take its layout as looked up once.
    long long fixed_from = -1; // the line start
    long long fixed_to = -1;   // the position of its line end (-1: no such line)
    bool fixed_amp = true;     // the line holds "&" (a reference may stand in a field)
    bool fixed_known = false;  // fixed_layout looked up
    Format fixed_layout = Format::standard;
};

} // namespace dekcon
