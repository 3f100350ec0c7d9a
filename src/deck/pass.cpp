/*
 * Walks the working deck's keyword lines and hands each one that matches a table row to that row's
 * action. run_pass drives a PassWalk, whose next() either lets the scanner read line after line
 * or, when the deck has a keyword index, jumps straight to the entries worth reading. Both share
 * the stream position and the parameter count in Run, so converters may read on freely between
 * calls. ReadingSpot brings that state back after a look elsewhere.
 */
#include "deck/pass.hpp"

#include <cstdint>
#include <cstring>

#include "deck/blocks.hpp"
#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

const Rule* find_rule(std::string_view line, std::span<const Rule> rules) {
    for (const Rule& rule : rules) {
        // begins(line, rule.name, rule.compared), the first eight characters
        // compared as one word (most rules differ there), the rest after.
        const std::size_t k = rule.compared == 0 || rule.compared > rule.name.size() ? rule.name.size() : rule.compared;
        if (line.size() < k) continue;
        // Both loads stay in bounds because k is at least 8 and neither text is shorter than k.
        if (k >= 8) {
            std::uint64_t a, b;
            std::memcpy(&a, line.data(), 8);
            std::memcpy(&b, rule.name.data(), 8);
            if (a != b || std::memcmp(line.data() + 8, rule.name.data() + 8, k - 8) != 0) continue;
        } else if (std::memcmp(line.data(), rule.name.data(), k) != 0) {
            continue;
        }
        // With name "*PART" and next_not '_', "*PART_X" falls through to later rows, while a bare
        // "*PART" matches, having no character at index 5 to test.
        if (rule.next_not) {
            std::size_t n = rule.compared ? rule.compared : rule.name.size();
            if (line.size() > n && line[n] == rule.next_not) continue;
        }
        return &rule;
    }
    return nullptr;
}

// Steps back one character to look for a newline, then returns the stream to where it stood.
bool at_line_start(Stream& in) {
    long long p = in.tell();
    if (p == 0) return true;
    in.seek(p - 1);
    int c = in.get();
    in.seek(p);
    return c == '\n';
}

PassWalk::PassWalk(Run& r, std::span<const Rule> rules, bool quiet_accepts) : r_(r), rules_(rules) {
    r.infile.rewind();
    if (const KeywordIndex* index = r.infile.index()) {
        lines_.resize(index->names());
        for (unsigned id = 0; id < lines_.size(); ++id) {
            const Rule* rule = find_rule(index->name_text(id), rules);
            // Decided once per distinct name, so next() needs only a byte look-up for each entry.
            const bool read = index->keyword_line(id) || (rule && !(quiet_accepts && rule->act == Act::accept));
            lines_[id] = static_cast<unsigned char>((read ? read_line : 0) | (index->parameter(id) ? parameter_line : 0));
        }
    }
}

const Rule* PassWalk::next() {
    Stream& in = r_.infile;
    const KeywordIndex* index = in.index();
    if (!index) {
        while (keyword(r_))
            if (const Rule* rule = find_rule(r_.cbuffer, rules_)) return rule;
        return nullptr;
    }
    for (;;) {
        // What was read since the last line: a caller that stopped inside a
        // line, on a "*", leaves a keyword line there for the scanner that
        // no entry holds.
        if (started_ && !in.at_end() && in.peek(1)[0] == '*' && !at_line_start(in)) {
            if (!keyword(r_)) return nullptr;
            if (const Rule* rule = find_rule(r_.cbuffer, rules_)) return rule;
            continue;
        }
        if (!started_) r_.place = 0;
        started_ = true;
        // The scanner goes on from where the reading stopped: the keyword
        // lines before that were never its to see.
        const long long at = in.tell();
        const std::size_t entries = index->size();
        std::size_t i = after_;
        // The remembered entry is right only if it is the first at or after the stream position:
        // its predecessor must lie before that position. A caller that read past further keywords,
        // or moved back, makes this fail, and the index is searched instead.
        if (!(i > 0 && i < entries && index->pos(i - 1) < at && index->pos(i) >= at)) i = index->first_from(at);
        for (; i < entries; ++i) {
            const unsigned char lines = lines_[index->name(i)];
            if (lines & read_line) break;
            // The scanner never sees a line passed over here, so its parameter keyword is counted
            // by hand; otherwise later cards would look up definitions at too early a place.
            if (lines & parameter_line) ++r_.place;
        }
        if (i == entries) {
            in.seek(index->end());
            keyword(r_);
            return nullptr;
        }
        in.seek(index->pos(i));
        after_ = i + 1;
        if (!keyword(r_)) return nullptr;
        // A line can be read without matching a row; the loop then goes on to the next entry.
        if (const Rule* rule = find_rule(r_.cbuffer, rules_)) return rule;
    }
}

void run_pass(Run& r, std::span<const Rule> rules) {
    PassWalk walk(r, rules, true);
    while (const Rule* rule = walk.next()) {
        switch (rule->act) {
        case Act::convert: rule->convert(r); break;
        case Act::skip: log_skipped(r); break;
        // Still reached when the deck has no index, since quiet_accepts only affects the indexed
        // walk.
        case Act::accept: break;
        case Act::end: return;
        }
    }
}

ReadingSpot::ReadingSpot(Run& r)
    : r_(r), pos_(r.infile.tell()), cbuffer_(r.cbuffer), at_keyword_(r.at_keyword), card_(r.card),
      tag_(r.keyword_tag), block_set_(r.block_format_set), block_(r.block_format), place_(r.place),
      keyword_at_(r.keyword_at) {}

// Runs on early returns too, so a converter can leave its scope anywhere.
ReadingSpot::~ReadingSpot() {
    r_.infile.seek(pos_);
    r_.cbuffer = cbuffer_;
    r_.at_keyword = at_keyword_;
    r_.card = card_;
    r_.keyword_tag = tag_;
    r_.block_format_set = block_set_;
    r_.block_format = block_;
    r_.place = place_;
    r_.keyword_at = keyword_at_;
}

} // namespace dekcon
