// Helpers of the material and EOS converter tests: a card built from
// right-justified 10-column fields, and one converter run on a small deck.
#pragma once

#include <initializer_list>
#include <string>

#include "support/fixture.hpp"

namespace dekcon::test {

// One card line: each field right-justified in 10 columns ("" is blank).
inline std::string card(std::initializer_list<const char*> fields) {
    std::string s;
    for (const char* f : fields) {
        std::string t(f);
        s += std::string(t.size() < 10 ? 10 - t.size() : 0, ' ') + t;
    }
    return s + "\n";
}

// What one converter wrote, and what it left of the deck.
struct Converted {
    std::string inp, debug, console, rest;
};

// Reads the deck's first keyword line, as the pass does, and calls the
// converter on it.
inline Converted convert(void (*converter)(Run&), const std::string& deck) {
    Fixture f(deck);
    f.scan();
    converter(f.r);
    Converted c;
    c.inp = f.inp();
    c.debug = f.debug();
    c.console = f.console();
    c.rest = f.rest();
    return c;
}

// The section line that opens every material definition.
inline const char* const mat_section =
    "\n"
    "!--------------------------- MID       MTYP    Density   Title ------------------------\n";

// The section line that opens every EOS definition.
inline const char* const eos_section =
    "\n"
    "!------------------------- EOSID     EOSTYP      Title --------------------------------\n";

// One material converter case: the deck, and what it writes after the
// section line, to the debug file and on standard output.
struct MatCase {
    const char* name;
    void (*converter)(Run&);
    std::string deck;
    std::string inp;
    std::string debug;
    std::string console;
};

inline void check(const MatCase& c) {
    SCOPED_TRACE(c.name);
    Converted out = convert(c.converter, c.deck);
    EXPECT_TEXT(mat_section + c.inp, out.inp);
    EXPECT_TEXT(c.debug, out.debug);
    EXPECT_TEXT(c.console, out.console);
}

} // namespace dekcon::test
