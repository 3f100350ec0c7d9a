// A table row for one converter call: the deck from the keyword line on, and
// everything the converter writes and leaves unread.
#pragma once

#include <span>
#include <string>

#include "deck/pass.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {

struct ConvertCase {
    const char* name;
    std::string deck;     // the keyword line, its cards, the next keyword
    std::string inp;      // lines of the main input deck
    std::string debug;    // entries of the debug file
    std::string console;  // warnings on standard output
    std::string rest;     // what is left unread for the keyword scanner
};

// Reads each case's keyword line as the pass does, calls the converter and
// compares every stream.
inline void run_cases(std::span<const ConvertCase> cases, Converter convert) {
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        ASSERT_TRUE(f.scan());
        convert(f.r);
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT(c.debug, f.debug());
        EXPECT_TEXT(c.console, f.console());
        EXPECT_TEXT(c.rest, f.rest());
    }
}

} // namespace dekcon::test
