// Deck parameters: *PARAMETER (and _NOECHO, _MUTABLE, _LOCAL, _TYPE),
// *PARAMETER_EXPRESSION (and _NOECHO, _LOCAL) and *PARAMETER_DUPLICATION,
// collected in one pass over the working deck before the conversion passes,
// and the look-ups the card field reader makes for "&name" fields and inline
// "<...>" values.
//
// A definition's place is the ordinal of its parameter keyword in deck order;
// a card read after the P-th parameter keyword stands at place P (the keyword
// scanner counts them, Run::place).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deck/expr.hpp"
#include "deck/places.hpp"

namespace dekcon {

struct Run;

struct ParamDef {
    std::string name;         // as written
    std::string key;          // upper case: names are case-insensitive
    char type = 'R';          // 'R', 'I' or 'C'
    std::string text;         // the value as written, or the expression
    bool expression = false;
    bool changeable = false;  // defined by *PARAMETER_MUTABLE
    bool local = false;       // *PARAMETER_LOCAL / *PARAMETER_EXPRESSION_LOCAL
    int scope = 0;            // the file a local definition holds in
    int place = 0;            // ordinal of its parameter keyword
    // Where the card it was read from starts in the working deck it was
    // read from (warnings about it are given while that deck is read).
    long long at = -1;
    enum class State { pending, busy, done, failed } state = State::pending;
    Number value;
    std::string subst;        // the field text the parameter stands for
};

struct Params {
    std::vector<ParamDef> defs; // in deck order
    std::unordered_map<std::string, std::vector<std::size_t>> by_key;
    // The definition that holds for a name that is not mutable.
    std::unordered_map<std::string, std::size_t> winner;
    int dflag = 1;              // *PARAMETER_DUPLICATION
    std::set<std::string> warned;
};

// The early pass: every parameter definition of the working deck, then every
// expression evaluated. Rewinds the working deck.
void collect_parameters(Run& r);
// The same from position `from` of the working deck on, `place` parameter
// keywords standing before it, adding to the definitions already in
// r.params: where the reading ended, and in `place` the parameter keywords
// up to there.
long long collect_parameters_from(Run& r, long long from, int& place);

// The field text that "&name" stands for at the current place (true), or a
// warning and false when the name is not defined or does not evaluate.
bool parameter_text(Run& r, std::string_view name, std::string& text);
// An inline expression "<...>" of a comma card: its value as field text
// (true), or a warning and false.
bool expression_text(Run& r, std::string_view expr, std::string& text);

// The file scope of the line being read (file tag of the current file).
int param_scope(const Run& r);
// The file that includes file `tag` (-1 for the main deck).
int including_file(const Run& r, int tag);
// A warning on standard error about the deck at place `at` (or the line
// being read), each distinct place and text once.
void deck_warning(Run& r, const Place& at, const std::string& what);
void deck_warning(Run& r, const std::string& what);

// Final-pass entry of a parameter keyword: recognized, then one line per
// parameter it defines.
void parameter_entry(Run& r);

} // namespace dekcon
