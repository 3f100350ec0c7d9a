#include "deck/blocks.hpp"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <utility>

#include "deck/keywords.hpp"
#include "deck/line_index.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/platform.hpp"
#include "driver/run.hpp"
#include "driver/threads.hpp"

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

void KeywordIndex::clear() {
    entries_.clear();
    names_.clear();
    ids_.clear();
    end_ = -1;
    complete_ = false;
}

namespace {
// The name a keyword line is noted by: its first word, at most `max`
// characters of it.
std::string_view name_of(std::string_view line, std::size_t max) {
    return line.substr(0, std::min(line.find_first_of(" \t"), max));
}
} // namespace

bool KeywordIndex::number(std::string_view name, unsigned& id) {
    auto it = ids_.find(name);
    if (it != ids_.end()) {
        id = it->second;
        return true;
    }
    if (names_.size() > name_mask) return false;
    id = static_cast<unsigned>(names_.size());
    Name& n = names_.emplace_back();
    n.text = name;
    n.parameter = begins(n.text, "*PARAMETER");
    n.keyword_line = begins(n.text, "*KEYWORD");
    ids_.emplace(n.text, id);
    return true;
}

bool KeywordIndex::note(long long pos, std::string_view line) {
    if (pos < 0 || pos >= (1LL << (64 - name_bits))) return false;
    unsigned id;
    if (!number(name_of(line, name_max), id)) return false;
    entries_.push_back(static_cast<std::uint64_t>(pos) << name_bits | id);
    return true;
}

namespace {
// The keyword lines that begin in bytes [begin, end) of the working deck:
// each line's position and the number of its name among the piece's names,
// in the order the piece meets them.
struct IndexPiece {
    long long begin = 0;
    long long end = 0;
    std::vector<std::pair<long long, unsigned>> lines;
    std::deque<std::string> names; // stable: the look-up views their texts
    bool read = false;
};

// The name the scanner notes a keyword line by (keyword() and note()), from
// the line's first bytes: up to its newline, the file's end, or at least
// `max` + 2 bytes of it (cut). The line read by the scanner drops a
// carriage return before its newline and is upper-cased; a "+", "%" or "-"
// that ends its first word (of three characters or more) is its layout
// suffix, not part of the name; the name is that word, at most `max`
// characters of it.
void head_name(std::string_view head, LineEnd end, std::size_t max, std::string& name) {
    if (end == LineEnd::newline && !head.empty() && head.back() == '\r') head.remove_suffix(1);
    std::size_t n = 0;
    while (n < head.size() && head[n] != ' ' && head[n] != '\t') ++n;
    // A word cut before its end is longer than the name kept: its suffix,
    // if any, is past it.
    const bool whole_word = n < head.size() || end != LineEnd::cut;
    if (whole_word && n >= 3 && (head[n - 1] == '+' || head[n - 1] == '%' || head[n - 1] == '-')) --n;
    if (n > max) n = max;
    name.assign(head.data(), n);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// Reads piece p, each line that begins with "*" named from its first bytes;
// p.read stays false when the file is shorter than it was.
void index_piece(const platform::ReadAt& in, std::size_t max, IndexPiece& p) {
    std::vector<char> buf;
    std::unordered_map<std::string_view, unsigned> ids;
    std::string name;
    p.read = star_lines(in, p.begin, p.end, max + 2, buf, [&](long long at, std::string_view head, LineEnd end) {
        head_name(head, end, max, name);
        auto it = ids.find(name);
        if (it == ids.end()) {
            p.names.push_back(name);
            it = ids.emplace(p.names.back(), static_cast<unsigned>(p.names.size() - 1)).first;
        }
        p.lines.emplace_back(at, it->second);
    });
}
} // namespace

bool KeywordIndex::build_split(Run& r) {
    Stream& in = r.infile;
    if (!in.plain_file_lines()) return false;
    platform::ReadAt file;
    if (!file.open(in.name())) return false;
    const long long size = file.size();
    if (size < r.keyword_index_split_min) return false;
    // The run's threads (nothing else runs yet), at most sixteen, and two
    // pieces a thread, which evens out their shares of keyword lines.
    const int jobs = r.jobs > 0 ? r.jobs : static_cast<int>(std::thread::hardware_concurrency());
    const int threads = std::min(jobs, 16);
    if (threads < 2) return false;

    const long long n = 2LL * threads;
    std::vector<IndexPiece> pieces(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].begin = size * static_cast<long long>(k) / n;
        pieces[k].end = size * static_cast<long long>(k + 1) / n;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < pieces.size();) {
            // A piece not read (memory, a file shorter than it was) leaves
            // the deck to the one scanner.
            try {
                index_piece(file, name_max, pieces[k]);
            } catch (const std::bad_alloc&) {
                pieces[k].read = false;
            }
        }
    };
    const int allowance = r.thread_allowance;
    {
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) {
            std::thread th;
            if (!start_thread(th, work, &r.thread_allowance)) break;
            helpers.push_back(std::move(th));
        }
        if (helpers.empty()) return false;
        work();
        for (std::thread& t : helpers) t.join();
    }
    // The threads are gone: the run may start as many again.
    r.thread_allowance = allowance;
    // The pieces' names numbered in the order the one reading meets them.
    std::size_t lines = 0;
    for (const IndexPiece& p : pieces) lines += p.lines.size();
    entries_.reserve(lines);
    for (const IndexPiece& p : pieces) {
        if (!p.read) {
            clear();
            return false;
        }
        std::vector<unsigned> ids(p.names.size());
        for (std::size_t k = 0; k < p.names.size(); ++k)
            if (!number(p.names[k], ids[k])) {
                clear();
                return false;
            }
        for (const auto& [at, id] : p.lines) {
            if (at >= (1LL << (64 - name_bits))) {
                clear();
                return false;
            }
            entries_.push_back(static_cast<std::uint64_t>(at) << name_bits | ids[id]);
        }
    }
    end_ = size;
    complete_ = true;
    return true;
}

void KeywordIndex::build(Run& r) {
    clear();
    Stream& in = r.infile;
    const std::string line = r.cbuffer;
    const bool at_keyword = r.at_keyword;
    const bool live = r.card.live;
    const int place = r.place;
    const int tag = r.keyword_tag;
    const long long keyword_at = r.keyword_at;
    const long long line_start = r.card.line_start;
    const bool block_set = r.block_format_set;
    const Format block = r.block_format;
    const Format deck = r.deck_format;

    if (!build_split(r)) {
        bool fits = true;
        in.rewind();
        while (in.skip_to_line_starting('*')) {
            const long long at = in.tell();
            if (!keyword(r)) break;
            if (!note(at, r.cbuffer)) {
                fits = false;
                break;
            }
        }
        if (fits) {
            end_ = in.tell();
            complete_ = true;
        } else {
            clear();
        }
    }

    r.cbuffer = line;
    r.at_keyword = at_keyword;
    r.card.live = live;
    r.place = place;
    r.keyword_tag = tag;
    r.keyword_at = keyword_at;
    r.card.line_start = line_start;
    r.block_format_set = block_set;
    r.block_format = block;
    r.deck_format = deck;
    in.rewind();
}

std::size_t KeywordIndex::first_from(long long at) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), at, [](std::uint64_t e, long long p) {
        return static_cast<long long>(e >> name_bits) < p;
    });
    return static_cast<std::size_t>(it - entries_.begin());
}

void index_keywords(Run& r) {
    r.keyword_index.clear();
    if (!r.use_keyword_index) return;
    r.keyword_index.build(r);
    if (r.keyword_index.complete()) r.infile.attach_index(&r.keyword_index);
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
