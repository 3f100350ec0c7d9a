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
    // Its name as written, and its value as written or its expression: in
    // ParamTable::chars.
    std::uint32_t name_at = 0, name_len = 0;
    std::uint32_t text_at = 0, text_len = 0;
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
    std::uint32_t def = ParamGroup::none; // the name's first definition
    bool locals = false;                  // some file defines it locally
};

// The definitions, their texts and the names they define: about a hundred
// bytes a definition besides its texts.
class ParamTable {
public:
    std::vector<ParamDef> defs; // in deck order
    std::string chars;          // the names and texts of the definitions
    // The local groups, by upper-case name and file.
    std::unordered_map<std::string, ParamGroup> locals;
    // Every definition of a mutable group, in deck order, by its first.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> changes;

    std::string_view name(const ParamDef& d) const { return {chars.data() + d.name_at, d.name_len}; }
    std::string_view text(const ParamDef& d) const { return {chars.data() + d.text_at, d.text_len}; }
    // The entry of a name (upper case, without "&": names are
    // case-insensitive), or nullptr.
    const ParamName* find(std::string_view key) const;
    // The entry of the name `key` of definition `def`, made when new.
    ParamName& add(std::string_view key, std::uint32_t def);

private:
    // An open-addressed index of the names: 1 + an index into names_, or
    // 0 for a free slot; never more than half full.
    std::vector<ParamName> names_;
    std::vector<std::uint32_t> slots_;
    std::size_t slot_of(std::string_view key) const;
    bool same(const ParamName& n, std::string_view key) const;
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
