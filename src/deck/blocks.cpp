#include "deck/blocks.hpp"

#include <algorithm>

#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

constexpr std::string_view kind_prefix[BlockIndex::kinds] = {"", "*NODE", "*ELEMENT", "*SET", "*END", "*PARAMETER"};

bool begins_upper(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        char c = line[k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[k]) return false;
    }
    return true;
}

// The kinds of keyword line a table's rows can match; every kind (other
// included) when a row's compared name is shorter than a kind's prefix or
// begins with none.
unsigned kinds_matched(std::span<const Rule> rules) {
    unsigned mask = 0;
    for (const Rule& rule : rules) {
        std::size_t n = rule.compared && rule.compared < rule.name.size() ? rule.compared : rule.name.size();
        mask |= 1u << BlockIndex::kind_of(rule.name.substr(0, n));
    }
    if (mask & 1u << BlockIndex::other) mask = (1u << BlockIndex::kinds) - 1;
    return mask;
}

// Acts on the keyword line in r.cbuffer as run_pass does; false at the row
// that ends the pass.
bool act(Run& r, std::span<const Rule> rules) {
    const Rule* rule = find_rule(r.cbuffer, rules);
    if (!rule) return true;
    switch (rule->act) {
    case Act::convert: rule->convert(r); break;
    case Act::skip: log_skipped(r); break;
    case Act::accept: break;
    case Act::end: return false;
    }
    return true;
}

// True when the stream stands at the start of a line of the deck.
bool at_line_start(Stream& in) {
    long long p = in.tell();
    if (p == 0) return true;
    in.seek(p - 1);
    int c = in.get();
    in.seek(p);
    return c == '\n';
}

} // namespace

BlockIndex::Kind BlockIndex::kind_of(std::string_view line) {
    for (unsigned k = 1; k < kinds; ++k)
        if (begins_upper(line, kind_prefix[k])) return static_cast<Kind>(k);
    return other;
}

void BlockIndex::note(long long pos, std::string_view head) {
    if (head.empty()) {
        deck_end_ = pos;
        complete_ = true;
        return;
    }
    if (head[0] != '*') return;
    entries_.push_back(static_cast<std::uint64_t>(pos) << 3 | kind_of(head));
}

void BlockIndex::clear() {
    entries_.clear();
    deck_end_ = -1;
    complete_ = false;
}

long long BlockIndex::end_after(long long pos) const {
    if (!complete_) return -1;
    // Entries are in deck order: the first one past pos.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), pos,
                               [](long long p, std::uint64_t e) { return p < static_cast<long long>(e >> 3); });
    return it == entries_.end() ? deck_end_ : static_cast<long long>(*it >> 3);
}

void run_block_pass(Run& r, std::span<const Rule> rules) {
    const BlockIndex& index = r.blocks;
    unsigned mask = kinds_matched(rules);
    if (!index.complete() || (mask & 1u << BlockIndex::other)) {
        run_pass(r, rules);
        return;
    }
    Stream& in = r.infile;
    // What the converters have read so far: a keyword line before it was
    // never seen by the scanner of run_pass either.
    long long read = 0;
    // The parameter keywords before a block: its place in deck order, as
    // the scanner of a whole pass would have counted it.
    int place = 0;
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (index.kind(i) == BlockIndex::parameter) ++place;
        if (!(mask & 1u << index.kind(i)) || index.pos(i) < read) continue;
        in.seek(index.pos(i));
        r.place = place;
        if (!keyword(r)) break;
        if (!act(r, rules)) {
            r.at_keyword = false;
            return;
        }
        read = in.tell();
        // A converter that stopped inside a line, on a "*", leaves a keyword
        // line there for the scanner that no index entry holds.
        while (!in.at_end() && in.peek(1)[0] == '*' && !at_line_start(in)) {
            if (!keyword(r)) break;
            if (!act(r, rules)) {
                r.at_keyword = false;
                return;
            }
            read = in.tell();
        }
    }
    r.at_keyword = false;
}

} // namespace dekcon
