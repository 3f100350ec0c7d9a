// The set file: *SET_NODE, *SET_SOLID, *SET_SHELL, *SET_PART (and their _LIST
// and _TITLE forms) and *SET_SEGMENT blocks of the source deck, written to
// setfile; node, solid, shell and part sets are repacked eight identifiers a
// line. With cardflag 1 the main input deck gets a commented table of contents
// of the sets. Log entries go to the debug file.
#include "deck/passes.hpp"
#include "deck/blocks.hpp"
#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"
#include "geometry/chunks.hpp"
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "geometry/set_rules.hpp"
#include "driver/references.hpp"

namespace dekcon {

namespace {

bool set_title_variant(const std::string& line) {
    static constexpr std::string_view titled[] = {
        "*SET_NODE_TITLE",  "*SET_NODE_LIST_TITLE",  "*SET_SOLID_TITLE", "*SET_SOLID_LIST_TITLE",
        "*SET_PART_TITLE",  "*SET_PART_LIST_TITLE",  "*SET_SHELL_TITLE", "*SET_SHELL_LIST_TITLE",
    };
    for (std::string_view name : titled)
        if (begins(line, name)) return true;
    // A _COLLECT form carries its title card with _TITLE anywhere among its
    // option words (*SET_NODE_LIST_COLLECT_TITLE).
    return has_word(line, "COLLECT") && has_word(line, "TITLE");
}

bool segment_title_variant(const std::string& line) {
    return begins(line, "*SET_SEGMENT_TITLE") || begins(line, "*SET_SEGMENT_LIST_TITLE") ||
           (has_word(line, "COLLECT") && has_word(line, "TITLE"));
}

// The set kinds as the set pass hands them to setcard, and segment sets.
constexpr int segment_kind = 5;

// The blocks of the _COLLECT set (kind, sid), when the block that starts at
// `start` is one of them; nullptr otherwise.
const std::vector<CollectBlock>* collect_group(Run& r, int kind, int sid, long long start);

// The first character of the next line, "$" lines skipped; the end of the
// deck ends the block as a keyword line does.
int next_line_start(Run& r) {
    int c = r.infile.get();
    if (c == Stream::eof) return '*';
    c = comments(r, c);
    return c == Stream::eof ? '*' : c;
}

// After the eight fields of a data line: the line's newline and the first
// character of the next line. A line running past column 80 costs one more
// reading of eight fields there.
int next_set_line(Run& r) {
    if (r.infile.get() == Stream::eof) return '*';
    return next_line_start(r);
}

} // namespace

namespace {

// The data lines of node, solid, shell and part sets: the identifiers of a
// set are written eight to a line, so where a chunk's lines break depends on
// the entries before it. A chunk is converted as if it began a set; its
// lines are broken again where they fall after the entries before it.
struct SetLines {
    struct State {
        int entries = 0;
    };
    static constexpr ElementCards cards = nullptr;
    static constexpr int max_cards = 1;
    static void lines(Run& r, int c, int flag, State& st);
    static bool merge(Run& r, State& total, const State& chunk, std::string& geom, std::string& sets);
};

bool SetLines::merge(Run& r, State& total, const State& chunk, std::string& geom, std::string& sets) {
    int phase = total.entries % 8;
    std::size_t n = static_cast<std::size_t>(chunk.entries);
    // "%10i" writes ten characters except for identifiers below
    // -999999999; a chunk with one of those is converted again in order.
    if (sets.size() != 10 * n + n / 8) return false;
    total.entries += chunk.entries;
    if (phase == 0) {
        put_chunk(r, geom, sets);
        return true;
    }
    std::string out;
    out.reserve(sets.size() + 1);
    const std::string_view ids = sets;
    std::size_t at = 0; // identifiers written
    for (std::size_t k = 0; k < n; ++k) {
        out.append(ids.substr(at, 10));
        at += (k % 8 == 7) ? 11 : 10; // the chunk's own line end is passed over
        if ((static_cast<std::size_t>(phase) + k + 1) % 8 == 0) out.push_back('\n');
    }
    put_chunk(r, geom, out);
    return true;
}

struct SegmentLines {
    struct State {
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, a4 = 0.0f;
    };
    static constexpr ElementCards cards = nullptr;
    static constexpr int max_cards = 1;
    static void lines(Run& r, int c, int flag, State& st);
    static bool merge(Run& r, State& total, const State& chunk, std::string& geom, std::string& sets) {
        put_chunk(r, geom, sets);
        total = chunk; // every chunk holds a segment
        return true;
    }
};

// The identifiers of a set entry: nodes, parts, or elements.
IdKind entry_kind(const std::string& keyword) {
    if (begins(keyword, "*SET_NODE")) return IdKind::node;
    if (begins(keyword, "*SET_PART")) return IdKind::part;
    return IdKind::element;
}

void SetLines::lines(Run& r, int c, int flag, State& st) {
    Out& s = r.setfile;
    int& entries = st.entries;
    // Each id offset as one of its kind in the file the block stands in.
    const IdKind kind = entry_kind(r.cbuffer);
    const long long off = attrs_here(r).offset(kind);
    const bool parts = kind == IdKind::part;
    while (c != '*') {
        // A line whole in the read buffer, of at most 80 columns or a comma
        // card: the same fields and entries, formatted into one buffer.
        const Format layout = line_format(r);
        auto read = [&](auto& f) {
            LineOut o;
            for (int k = 0; k < 8; ++k) {
                long long id = f.integer32(10);
                if (id == 0) continue;
                id = plus_offset(r, id, off, kind);
                if (parts) r.refs.parts.add(id);
                ++entries;
                o.integer(id, 10); // "%10i"
                if (entries % 8 == 0) o.ch('\n');
            }
            s.put(o.view());
        };
        if (fast_line(r, read, 8 * static_cast<std::size_t>(field_width(layout, 10)))) {
            c = next_line_start(r);
            continue;
        }
        flag = 1;
        for (int k = 0; k < 8; ++k) {
            long long id = ifield(r, flag);
            if (id == 0) continue;
            id = plus_offset(r, id, off, kind);
            if (parts) r.refs.parts.add(id);
            ++entries;
            s.w("%10lli", id);
            if (entries % 8 == 0) s.w("\n");
        }
        c = next_set_line(r);
    }
}

void SegmentLines::lines(Run& r, int c, int flag, State& st) {
    Out& s = r.setfile;
    while (c != '*') {
        int n1 = static_cast<int>(idfield(r, flag, IdKind::node));
        int n2 = static_cast<int>(idfield(r, flag, IdKind::node));
        int n3 = static_cast<int>(idfield(r, flag, IdKind::node));
        int n4 = static_cast<int>(idfield(r, flag, IdKind::node));
        st.a1 = rfield(r, flag);
        st.a2 = rfield(r, flag);
        st.a3 = rfield(r, flag);
        st.a4 = rfield(r, flag);
        s.w("%10i%10i%10i%10i\n", n1, n2, n3, n4);
        c = next_card(r, flag);
    }
}

// The data lines of a node, solid, shell or part set block from the card
// start c on: the nonzero identifiers, eight a line, counted in `entries`
// (large blocks in chunks on the worker threads).
void set_ids(Run& r, int c, int& entries) {
    SetLines::State st;
    st.entries = entries;
    data_lines<SetLines>(r, c, c == '*' ? 0 : 1, st);
    entries = st.entries;
}

// The segments of a segment set block from the card start c on, one line
// each; `a` keeps the attributes of the last one.
void segment_lines(Run& r, int c, float (&a)[4]) {
    SegmentLines::State st{a[0], a[1], a[2], a[3]};
    data_lines<SegmentLines>(r, c, c == '*' ? 0 : 1, st);
    a[0] = st.a1;
    a[1] = st.a2;
    a[2] = st.a3;
    a[3] = st.a4;
}

// The data lines of the later blocks of a _COLLECT set, read where they
// stand, written after the first block's; the deck position is kept.
template <typename Read>
void later_blocks(Run& r, const std::vector<CollectBlock>* group, Read read) {
    if (!group) return;
    const long long back = r.infile.tell();
    const bool at_keyword = r.at_keyword;
    for (std::size_t k = 1; k < group->size(); ++k) {
        r.infile.seek((*group)[k].data);
        r.at_keyword = false;
        read(next_line_start(r));
    }
    r.infile.seek(back);
    r.at_keyword = at_keyword;
}

// The head of a set block: its title card when the form has one (with the
// file's title affixes) and its SID, the card left open for the attributes
// after it. A _COLLECT set keeps its id: its blocks gather into one set.
int set_head(Run& r, bool titled, std::string& title, int& flag) {
    title.assign(1, ' ');
    if (titled) {
        readtitle(r, title);
        title = with_affixes(r, title);
    }
    flag = 0;
    card_start(r, flag);
    return has_word(r.cbuffer, "COLLECT") ? ifield(r, flag) : static_cast<int>(idfield(r, flag, IdKind::set));
}

} // namespace

void setcard(Run& r, int kind) {
    static constexpr const char* kind_word[] = {"", "node", "solid", "shell", "part"};
    const long long at = r.keyword_at;
    const long long start = r.infile.tell();
    const bool titled = set_title_variant(r.cbuffer);
    std::string title;
    int flag = 0;
    const int sid = set_head(r, titled, title, flag);
    float da1 = 0.0f, da2 = 0.0f, da3 = 0.0f, da4 = 0.0f;
    if (kind != 2) {
        da1 = rfield(r, flag);
        da2 = rfield(r, flag);
        da3 = rfield(r, flag);
        da4 = rfield(r, flag);
    }

    // A later block of a _COLLECT set: its identifiers were written with the
    // set's first block.
    const std::vector<CollectBlock>* group = nullptr;
    if (has_word(r.cbuffer, "COLLECT")) group = collect_group(r, kind, sid, start);
    const bool later = group && group->front().start != start;

    Out& s = r.setfile;
    if (!later) {
        switch (kind) {
        case 1: s.w("\n Node set definition    :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
        case 2: s.w("\n Element set definition :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
        case 3: s.w("\n Element set definition :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
        case 4: s.w("\n Part set definition    :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
        }
        if (r.cardflag == 1) r.inpfile.w("!%7i%8s   %-80s|\n", sid, kind_word[kind], title.c_str());

        int entries = 0;
        set_ids(r, next_card(r, flag), entries);
        later_blocks(r, group, [&](int c) { set_ids(r, c, entries); });
        if (entries % 8 != 0) s.w("\n");
        note_written(r, set_ref_kind(kind), sid);
        note_block_parts(r, at);
    }

    log_recognized(r);
    if (titled) log_note(r, Note::ignored_title);
    if (kind == 2) {
        log_noloss(r);
        return;
    }
    log_unused(r);
    log_real(r, "da1", da1);
    log_real(r, "da2", da2);
    log_real(r, "da3", da3);
    log_real(r, "da4", da4);
}

void setsegment(Run& r) {
    const long long start = r.infile.tell();
    const bool titled = segment_title_variant(r.cbuffer);
    std::string title;
    int flag = 0;
    const int sid = set_head(r, titled, title, flag);
    float da1 = rfield(r, flag);
    float da2 = rfield(r, flag);
    float da3 = rfield(r, flag);
    float da4 = rfield(r, flag);

    const std::vector<CollectBlock>* group = nullptr;
    if (has_word(r.cbuffer, "COLLECT")) group = collect_group(r, segment_kind, sid, start);
    const bool later = group && group->front().start != start;

    // The log shows the attributes of the last segment (0 for an empty set);
    // for a _COLLECT set, of the set's last segment in its first block's
    // entry, and 0 in the entries of its later blocks.
    float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!later) {
        r.setfile.w("\n Segment set definition :%5i%10s %-80s\n", sid, " ", title.c_str());
        if (r.cardflag == 1) r.inpfile.w("!%7i%8s   %40s|\n", sid, "segment", title.c_str());
        segment_lines(r, next_card(r, flag), a);
        later_blocks(r, group, [&](int c) { segment_lines(r, c, a); });
        note_written(r, RefKind::segment_set, sid);
    }
    const float a1 = a[0], a2 = a[1], a3 = a[2], a4 = a[3];

    log_recognized(r);
    if (titled) log_note(r, Note::ignored_title);
    log_unused(r);
    log_real(r, "da1", da1);
    log_real(r, "da2", da2);
    log_real(r, "da3", da3);
    log_real(r, "da4", da4);
    log_truncated_real(r, "a1", a1);
    log_truncated_real(r, "a2", a2);
    log_truncated_real(r, "a3", a3);
    log_truncated_real(r, "a4", a4);
}

namespace {

void node_set(Run& r) { setcard(r, 1); }
void solid_set(Run& r) { setcard(r, 2); }
void shell_set(Run& r) { setcard(r, 3); }
void part_set(Run& r) { setcard(r, 4); }

// The rule forms (ranges, unions, intersections, _GENERAL rules) are
// resolved into the sets they stand for (set_rules.hpp). The _COLUMN forms
// carry attributes per entity, _ADD_ADVANCED sets of other kinds, _TREE part
// trees, and _SEGMENT_N8 eight-node segments: none of them is converted.
constexpr Rule set_pass[] = {
    {"*SET_NODE_ADD_ADVANCED",   Act::skip},
    {"*SET_NODE_ADD",            Act::convert, rule_set},
    {"*SET_NODE_COLUMN",         Act::skip},
    {"*SET_NODE_GENERAL",        Act::convert, rule_set},
    {"*SET_NODE_INTERSECT",      Act::convert, rule_set},
    {"*SET_NODE_LIST_GENERATE",  Act::convert, rule_set},
    {"*SET_NODE",                Act::convert, node_set},
    {"*SET_PART_ADD",            Act::convert, rule_set},
    {"*SET_PART_COLUMN",         Act::skip},
    {"*SET_PART_GENERAL",        Act::convert, rule_set},
    {"*SET_PART_INTERSECT",      Act::skip},
    {"*SET_PART_LIST_GENERATE",  Act::convert, rule_set},
    {"*SET_PART_TREE",           Act::skip},
    {"*SET_PART",                Act::convert, part_set},
    {"*SET_SEGMENT_ADD",         Act::convert, rule_set},
    {"*SET_SEGMENT_GENERAL",     Act::convert, rule_set},
    {"*SET_SEGMENT_INTERSECT",   Act::convert, rule_set},
    {"*SET_SEGMENT_N8",          Act::skip},
    {"*SET_SEGMENT",             Act::convert, setsegment},
    {"*SET_SHELL_ADD",           Act::convert, rule_set},
    {"*SET_SHELL_COLUMN",        Act::skip},
    {"*SET_SHELL_GENERAL",       Act::convert, rule_set},
    {"*SET_SHELL_INTERSECT",     Act::convert, rule_set},
    {"*SET_SHELL_LIST_GENERATE", Act::convert, rule_set},
    {"*SET_SHELL",               Act::convert, shell_set},
    {"*SET_SOLID_ADD",           Act::convert, rule_set},
    {"*SET_SOLID_GENERAL",       Act::convert, rule_set},
    {"*SET_SOLID_GENERATE",      Act::convert, rule_set},
    {"*SET_SOLID_INTERSECT",     Act::convert, rule_set},
    {"*SET_SOLID",               Act::convert, solid_set},
    {"*SET",                     Act::skip},
    {"*END",                     Act::end},
};

int converted_kind(const Rule* rule) {
    if (!rule || rule->act != Act::convert) return 0;
    if (rule->convert == node_set) return 1;
    if (rule->convert == solid_set) return 2;
    if (rule->convert == shell_set) return 3;
    if (rule->convert == part_set) return 4;
    if (rule->convert == setsegment) return segment_kind;
    return 0;
}

// Every _COLLECT block the set pass converts, from the first one met to the
// end of the deck, found in one forward scan: its kind and SID card, and
// where it and its data lines start. The deck position, cbuffer and the card
// state are kept.
void index_collect_blocks(Run& r, long long from) {
    r.collect_indexed = true;
    const long long pos = r.infile.tell();
    const std::string line = r.cbuffer;
    const bool at_keyword = r.at_keyword;

    // The scan begins with the block the pass stands in, read again from the
    // line after its keyword line.
    r.infile.seek(from);
    r.at_keyword = false;
    do {
        if (begins(r.cbuffer, "*END")) break;
        const int kind = converted_kind(find_rule(r.cbuffer, set_pass));
        if (kind == 0 || !has_word(r.cbuffer, "COLLECT")) continue;
        const long long start = r.infile.tell();
        std::string title;
        if (kind == segment_kind ? segment_title_variant(r.cbuffer) : set_title_variant(r.cbuffer))
            readtitle(r, title);
        int flag = 0;
        if (card_start(r, flag) == '*') continue;
        const int sid = ifield(r, flag);
        r.infile.skip_line();
        r.collect_blocks[{kind, sid}].push_back({start, r.infile.tell()});
    } while (keyword(r));

    r.infile.seek(pos);
    r.cbuffer = line;
    r.at_keyword = at_keyword;
}

const std::vector<CollectBlock>* collect_group(Run& r, int kind, int sid, long long start) {
    if (!r.collect_indexed) index_collect_blocks(r, start);
    auto it = r.collect_blocks.find({kind, sid});
    if (it == r.collect_blocks.end()) return nullptr;
    for (const CollectBlock& b : it->second)
        if (b.start == start) return &it->second;
    return nullptr;
}

} // namespace

void set_section(Run& r) {
    Out& s = r.setfile;
    s.w("!------------------------------------------------\n");
    s.w("! Set Definitions\n");
    s.w("!------------------------------------------------\n");
    if (r.cardflag == 1) {
        Out& o = r.inpfile;
        o.w("!-----------------------------------------------------------\n");
        o.w("! Set Definitions in %80s                  |\n", r.setname.c_str());
        o.w("!-----------------------------------------------------------\n");
        o.w("!    SID    TYPE   TITLE                                   |\n");
    }
    run_block_pass(r, set_pass);
    release_set_rules(r);
    if (r.cardflag == 1) {
        r.inpfile.w("!-----------------------------------------------------------\n");
        r.inpfile.w("\n\n");
    }
    s.w("\n\n");
}

std::span<const Rule> set_table() { return set_pass; }

} // namespace dekcon
