// The block index: where each keyword line of the source deck starts, noted
// once by the scan that writes keywords.k, so that the passes over the source
// deck (geometry and sets) go straight to the blocks they convert instead of
// reading the whole deck for keyword lines. An entry is eight bytes (the
// position and a kind drawn from the first characters of the line), so the
// index grows with the number of keyword lines, not with the deck's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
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

// Runs one pass of the given table over the source deck as run_pass does,
// with the same actions and log entries in the same order, but visiting only
// the keyword lines in r.blocks whose kind a row can match. Without a
// complete index (or for a table with a row no kind covers) it is run_pass.
void run_block_pass(Run& r, std::span<const Rule> rules);

} // namespace dekcon
