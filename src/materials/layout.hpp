// The layout that every material and equation-of-state definition shares: the
// title (title card or default name), the card reader, the section and
// definition lines, the property line pairs with their fillers, and the
// unused-field lines of the log entry. Each converter is its cards and lines
// written with these pieces.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "deck/offsets.hpp"

namespace dekcon {

struct Run;

// Reads a definition's cards field by field: construction starts the first
// card, next() drops the rest of the line and starts the following card.
class Cards {
public:
    explicit Cards(Run& r);
    // An identifier field, kept as the 10-character text of the field
    // (" 0" when blank), offset as an id of its kind.
    std::string id(IdKind kind = IdKind::material);
    // A real field, held as a 32-bit float.
    float real();
    void next();

private:
    Run& r_;
    int flag_ = 0;
};

// Reads the title card that follows the keyword line.
std::string title_card(Run& r);
// The title card when the keyword line begins with `titled`, otherwise the
// default name.
std::string title_or(Run& r, std::string_view titled, std::string_view name);

// "\n!--- MID MTYP Density Title ---\n" and " Material Definition: ..." lines.
void material_definition(Run& r, const std::string& mid, int mtyp, float ro, const std::string& title);
// The EOS section line and " EOS definition: ..." line.
void eos_definition(Run& r, const std::string& eosid, int eostyp, const std::string& title);

// How one value of a property line is written.
enum class Fmt {
    e,    // "%10.3e"
    f1,   // "%10.1f"
    f2,   // "%10.2f"
    zero, // "%10i" with 0: a filler column
};

// One column of a property line pair: its label and its value.
struct Col {
    const char* label;
    float value = 0.0f;
    Fmt fmt = Fmt::e;
};
// A column without a value.
inline constexpr Col blank{"blank", 0.0f, Fmt::zero};

// What ends a value line: the newline alone, or a blank after every value.
enum class Tail { none, blank_each };

// A property line pair: the label line ("!%9s", then " %10s" per further
// label) and the value line (values ten wide, one blank between them). One
// column makes a single pair.
void line_pair(Run& r, std::span<const Col> cols, Tail tail = Tail::none);
void line_pair(Run& r, std::initializer_list<Col> cols);
// n single filler pairs: "!    blank" over "         0".
void fillers(Run& r, int n);

// An unused real field of the log entry.
struct Unused {
    const char* name;
    float value;
};
// One unused-real line per field, in order.
void log_reals(Run& r, std::initializer_list<Unused> fields);

} // namespace dekcon
