// A conversion pass: rewind the working deck, read keyword lines up to "*END"
// (or the end of the deck) and act on the first row of the pass's table whose
// name the line begins with. Tables list longer names before the shorter names
// they begin with, exactly in the order the rows must be tried.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deck/card_state.hpp"

namespace dekcon {

struct Run;
class Stream;

enum class Act {
    convert, // call the row's converter
    skip,    // write a skipped entry
    accept,  // pass over silently (another pass handles the keyword)
    end,     // end the pass
};

using Converter = void (*)(Run&);

struct Rule {
    std::string_view name;        // keyword prefix, upper case
    Act act;
    Converter convert = nullptr;  // for Act::convert
    std::size_t compared = 0;     // characters compared; 0 = the whole name
    char next_not = 0;            // the row applies only when the character after
                                  // the name is not this one (0: no such test)
};

// The first row that the keyword line matches, or nullptr.
const Rule* find_rule(std::string_view line, std::span<const Rule> rules);
// Runs one pass of the given table over r.infile from its beginning.
void run_pass(Run& r, std::span<const Rule> rules);

// True when the stream stands at the start of a line (a position a reader
// stopped at may be inside one).
bool at_line_start(Stream& in);

// The keyword lines of a pass, in deck order, from the start of r.infile:
// each next() reads the next keyword line that a row of the table matches
// into r.cbuffer, as the keyword scanner reads it, and returns that row
// (nullptr at the end of the deck). That is `while (keyword(r))` with
// find_rule; over a deck that has a keyword index, the keyword lines no row
// matches are not read at all, only counted where the scanner counts them.
// Whatever a caller reads between two calls is passed over as the scanner
// passes over it.
class PassWalk {
public:
    // With `quiet_accepts`, the lines of Act::accept rows are passed over
    // like lines no row matches (a pass does nothing with them).
    PassWalk(Run& r, std::span<const Rule> rules, bool quiet_accepts = false);
    const Rule* next();

private:
    Run& r_;
    std::span<const Rule> rules_;
    // For each name of the index: whether its keyword lines must be read
    // (read_line), whether the scanner counts them as parameter keywords
    // (parameter_line). One byte per name, looked at for every entry.
    static constexpr unsigned char read_line = 1, parameter_line = 2;
    std::vector<unsigned char> lines_;
    bool started_ = false;
    // The entry after the last one read: where the next search mostly
    // ends, a converter having read its block's cards up to the next
    // keyword line.
    std::size_t after_ = 0;
};

// The working deck's reading state (position, keyword line, card, block
// layout, parameter count), kept while a converter looks at other blocks
// and given back at the end of the scope.
class ReadingSpot {
public:
    explicit ReadingSpot(Run& r);
    ~ReadingSpot();
    ReadingSpot(const ReadingSpot&) = delete;
    ReadingSpot& operator=(const ReadingSpot&) = delete;

private:
    Run& r_;
    long long pos_;
    std::string cbuffer_;
    bool at_keyword_;
    CardLine card_;
    int tag_;
    bool block_set_;
    Format block_;
    int place_;
    long long keyword_at_;
};

} // namespace dekcon
