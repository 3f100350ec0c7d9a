// Deck parameters: *PARAMETER (and _NOECHO, _MUTABLE, _LOCAL, _TYPE),
// *PARAMETER_EXPRESSION (and _NOECHO, _LOCAL) and *PARAMETER_DUPLICATION,
// collected in one pass over the working deck before the conversion passes,
// and the look-ups the card field reader makes for "&name" fields and inline
// "<...>" values.
//
// A definition's place is the ordinal of its parameter keyword in deck order;
// a card read after the P-th parameter keyword stands at place P (the keyword
// scanner counts them, Run::place).
//
// A plain definition is global: one name has one set of definitions in the
// whole model, whichever file they come from, and the duplicate rules apply
// across files as within one. A local one (_LOCAL) belongs to its file.
//
// Expressions are evaluated without recursion (an explicit stack of the
// definitions waiting for the ones they use), so a chain of definitions may
// be as long as the deck holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    std::string text;         // the value as written, or the expression
    Number value;
    // Where the card it was read from starts in the working deck it was
    // read from (warnings about it are given while that deck is read).
    long long pos = -1;
    int scope = 0;            // the file it was read from
    int place = 0;            // ordinal of its parameter keyword
    char type = 'R';          // 'R', 'I' or 'C'
    bool expression = false;
    bool changeable = false;  // defined by *PARAMETER_MUTABLE
    bool local = false;       // *PARAMETER_LOCAL / *PARAMETER_EXPRESSION_LOCAL
    enum class State : std::uint8_t { pending, busy, done, failed } state = State::pending;
};

// The definitions of one name in one scope (the global one, or the local
// one of a file): the first, and the one that holds when the name is not
// mutable. Indexes into ParamTable::defs.
struct ParamGroup {
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    std::uint32_t first = none;
    std::uint32_t holds = none;
};

struct ParamName {
    ParamGroup global;
    bool locals = false;      // some file defines it locally
};

struct ParamTable {
    std::vector<ParamDef> defs; // in deck order
    // By upper-case name (names are case-insensitive).
    std::unordered_map<std::string, ParamName> names;
    // The local groups, by upper-case name and file.
    std::unordered_map<std::string, ParamGroup> locals;
    // Every definition of a mutable group, in deck order, by its first.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> changes;
};

struct Params {
    // The definitions. Once collected (every one evaluated) they are only
    // read: the copy a section running ahead on another thread takes shares
    // them, and keeps its own warnings.
    std::shared_ptr<ParamTable> table = std::make_shared<ParamTable>();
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
// warning and false when the name is not defined or has no value, or, for a
// number field (`number`), is a text parameter.
bool parameter_text(Run& r, std::string_view name, std::string& text, bool number);
// An inline expression "<...>" of a comma card, written with its brackets:
// its value as field text (true), or a warning and false (it does not
// evaluate, or its closing ">" is missing).
bool expression_text(Run& r, std::string_view value, std::string& text);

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
