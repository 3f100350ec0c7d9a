// The block index: where each keyword line of the source deck starts, noted
// once by the scan that writes keywords.k, so that the passes over the source
// deck (geometry and sets) go straight to the blocks they convert instead of
// reading the whole deck for keyword lines. An entry is eight bytes (the
// position and a kind drawn from the first characters of the line), so the
// index grows with the number of keyword lines, not with the deck's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dekcon {

struct Run;
struct Rule;

class BlockIndex {
public:
    // Kinds of keyword line, from the line's first characters in any case.
    enum Kind : unsigned {
        other = 0,   // none of the below
        node = 1,    // *NODE...
        element = 2, // *ELEMENT...
        set = 3,     // *SET...
        end = 4,     // *END...
        parameter = 5, // *PARAMETER... (counted for the place of a block)
    };
    static constexpr unsigned kinds = 6;

    // Called by the keyword-file scan at each step, with the stream position
    // and the bytes there: a line that begins with "*" is a keyword line and
    // is noted; no bytes at all is the end of the deck, and completes the
    // index. Anything else is passed over.
    void note(long long pos, std::string_view head);

    // True once the scan has reached the end of the deck.
    bool complete() const { return complete_; }
    void clear();

    std::size_t size() const { return entries_.size(); }
    long long pos(std::size_t i) const { return static_cast<long long>(entries_[i] >> 3); }
    Kind kind(std::size_t i) const { return static_cast<Kind>(entries_[i] & 7); }
    // The kind of a keyword line (its first characters, in any case).
    static Kind kind_of(std::string_view line);

    // Where the block that holds position `pos` ends: the position of the
    // first keyword line after it, or the end of the deck; -1 when the index
    // is not complete.
    long long end_after(long long pos) const;

private:
    std::vector<std::uint64_t> entries_; // position << 3 | kind
    long long deck_end_ = -1;
    bool complete_ = false;
};

// The keyword index of the working deck (keywords.k): where each of its
// keyword lines starts and the line's name as the keyword scanner reads it
// (upper case, a layout suffix taken off, up to the first blank). The passes
// over keywords.k go by it from one keyword line that a row of their table
// matches to the next, so that a pass costs what its own blocks cost, not
// the bytes of the whole working deck. An entry is eight bytes (position and
// name number); the names are kept once each.
class KeywordIndex {
public:
    // Reads the working deck (r.infile, at any position) from its start to
    // its end with the keyword scanner and notes every keyword line (a file
    // of r.keyword_index_split_min bytes or more in pieces, on up to sixteen
    // threads, each piece's lines noted as the one reading meets them). The
    // scanner's state in r (the current line, the parameter count, the
    // deck's layout) is left as it was and the deck is rewound. A deck past
    // what an entry can hold (2^40 bytes, 2^24 names) leaves the index
    // incomplete: the passes then scan the deck as they always did.
    void build(Run& r);

    bool complete() const { return complete_; }
    void clear();

    std::size_t size() const { return entries_.size(); }
    long long pos(std::size_t i) const { return static_cast<long long>(entries_[i] >> name_bits); }
    unsigned name(std::size_t i) const { return static_cast<unsigned>(entries_[i] & name_mask); }
    // The names met, by number, and what the scanner does with them beside
    // a table's rows: counts the parameter keywords, takes the deck's layout
    // from a *KEYWORD line.
    std::size_t names() const { return names_.size(); }
    std::string_view name_text(unsigned id) const { return names_[id].text; }
    bool parameter(unsigned id) const { return names_[id].parameter; }
    bool keyword_line(unsigned id) const { return names_[id].keyword_line; }
    // The end of the deck.
    long long end() const { return end_; }
    // The first entry at or after position `at`.
    std::size_t first_from(long long at) const;

private:
    static constexpr unsigned name_bits = 24;
    static constexpr std::uint64_t name_mask = (std::uint64_t{1} << name_bits) - 1;
    // Names are compared by the rows over their first characters only: a
    // longer name is kept to this length.
    static constexpr std::size_t name_max = 128;
    struct Name {
        std::string text;
        bool parameter = false;
        bool keyword_line = false;
    };
    bool note(long long pos, std::string_view line);
    // The number of a name (made when new); false past the names an entry
    // can hold.
    bool number(std::string_view name, unsigned& id);
    // The keyword lines of a plain file of r.keyword_index_split_min bytes
    // or more found by several threads, each reading pieces of it with
    // positioned reads and naming the lines as the scanner does: false
    // (nothing built) where that cannot be done.
    bool build_split(Run& r);

    std::vector<std::uint64_t> entries_; // position << name_bits | name
    std::deque<Name> names_;             // stable: ids_ views their texts
    std::unordered_map<std::string_view, unsigned> ids_;
    long long end_ = -1;
    bool complete_ = false;
};

// Builds r.keyword_index over the working deck and hands it to r.infile.
void index_keywords(Run& r);

// Runs one pass of the given table over the source deck as run_pass does,
// with the same actions and log entries in the same order, but visiting only
// the keyword lines in r.blocks whose kind a row can match. Without a
// complete index (or for a table with a row no kind covers) it is run_pass.
void run_block_pass(Run& r, std::span<const Rule> rules);

} // namespace dekcon
