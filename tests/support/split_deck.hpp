// A deck written as a model spread over files: cut at keyword lines into a
// main deck and included files in sub-folders, and the single deck that the
// split model means (each *INCLUDE block replaced by the lines of the file up
// to its *END). Converting either must give the same outputs, the debug
// entries of the include keywords and keywords.k's include blocks aside.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace dekcon::test {

struct SplitDeck {
    std::string single;                        // the one-file twin
    std::map<std::string, std::string> files;  // path below the main folder -> content (main deck included)
    int included = 0;                          // included files written
};

// The files are found in turn through the main deck's folder, through the
// including file's folder (a file included from an included one) and through
// an *INCLUDE_PATH folder; every included file has *KEYWORD and *END lines
// and lines after its *END that are not part of the model; one of them has
// CR LF line ends; one name is continued over two lines; a part that holds
// a *KEYWORD line stays in the main deck (the layout it sets holds there
// only). Decks holding
// *INCLUDE keywords of their own are not split (included is 0).
// With `exact`, the included files hold their part of the deck alone (no
// *KEYWORD line, no CR LF), so that the single twin is the deck itself.
SplitDeck split_deck(const std::string& deck, const std::string& main_name, std::uint64_t seed, bool exact = false);

// A small deterministic generator (splitmix64) for the generated decks.
struct SplitMix {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// The text with each newline that has none made a carriage return and a
// newline.
std::string crlf(const std::string& s);

// The debug file without the entries of include keywords.
std::string without_include_entries(const std::string& debug);
// keywords.k without the lines of include blocks.
std::string without_include_blocks(const std::string& keywords);

} // namespace dekcon::test
