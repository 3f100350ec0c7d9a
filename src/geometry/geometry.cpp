// The geometry file: *NODE, *ELEMENT_SHELL (and _THICKNESS/_BETA),
// *ELEMENT_SOLID and *ELEMENT_SPH blocks of the source deck, read in four
// passes (nodes, shells, solids, SPH particles) and written to geomfile as
// fixed-column data lines. Each block's log entry goes to the debug file; the
// counts stay in the run (the SPH particle count is written back into the SPH
// control section at the end of the run).
#include "deck/passes.hpp"
#include "deck/blocks.hpp"
#include "geometry/geometry.hpp"

#include <cstdio>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"
#include "geometry/chunks.hpp"
#include "geometry/columns.hpp"

namespace dekcon {

namespace {

// Each converter is its block's header, its data-line loop (a Lines type of
// chunks.hpp, which may run on a chunk of the block in a worker's context)
// and its log entry.

// Blocks whose loop carries nothing: a chunk's output is written as it is.
struct NoState {};
bool merge_plain(Run& r, NoState&, const NoState&, std::string& geom, std::string& sets) {
    put_chunk(r, geom, sets);
    return true;
}

struct NodeLines {
    using State = NoState;
    static constexpr ElementCards cards = nullptr;
    static constexpr int max_cards = 1;
    static void lines(Run& r, int c, int flag, State& st);
    static constexpr auto merge = merge_plain;
};

} // namespace

void node(Run& r) {
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (r.nnode == 0) {
        g.w("\nNode Definition:\n");
        g.w("!--- nid %20s %20s %20s %5s %5s\n", "x", "y", "z", "tc", "rc");
    }
    NodeLines::State st;
    data_lines<NodeLines>(r, c, flag, st);
    log_recognized(r);
    log_noloss(r);
}

void NodeLines::lines(Run& r, int c, int flag, State&) {
    Out& g = r.geomfile;
    // The block's file: its node offset and transformation.
    const IncludeAttrs& file = attrs_here(r);
    const long long noff = file.idnoff;
    const Affine* xf = file.transformed ? &file.xf : nullptr;
    while (c != '*') {
        ++r.nnode;
        auto read = [&](auto& f) {
            long long nid = plus_offset(r, f.integer64(8), noff, IdKind::node);
            double xd = f.real(16), yd = f.real(16), zd = f.real(16);
            if (xf) xf->apply(xd, yd, zd);
            float x = static_cast<float>(xd);
            float y = static_cast<float>(yd);
            float z = static_cast<float>(zd);
            int tc = f.integer32(8);
            int rc = f.integer32(8);
            LineOut o; // "%8lli %20.13e %20.13e %20.13e %5i %5i\n"
            o.integer(nid, 8);
            o.ch(' ');
            o.sci(x, 20, 13);
            o.ch(' ');
            o.sci(y, 20, 13);
            o.ch(' ');
            o.sci(z, 20, 13);
            o.ch(' ');
            o.integer(tc, 5);
            o.ch(' ');
            o.integer(rc, 5);
            o.ch('\n');
            g.put(o.view());
        };
        if (fast_line(r, read)) {
            c = card_start(r, flag);
            continue;
        }
        long long nid = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        double xd = fblanks(r, 16, flag);
        double yd = fblanks(r, 16, flag);
        double zd = fblanks(r, 16, flag);
        if (xf) xf->apply(xd, yd, zd);
        float x = static_cast<float>(xd);
        float y = static_cast<float>(yd);
        float z = static_cast<float>(zd);
        int tc = to_int(fblanks(r, 8, flag));
        int rc = to_int(fblanks(r, 8, flag));
        c = next_card(r, flag);
        g.w("%8lli %20.13e %20.13e %20.13e %5i %5i\n", nid, x, y, z, tc, rc);
    }
}

// Both shell kinds share one block, headed once, before the first shell.
void shell_header(Run& r) {
    if (r.nshell != 0) return;
    Out& g = r.geomfile;
    g.w("\n Shell Element Definition:\n");
    g.w("!--- eid %8s %10s %10s %10s %10s\n", "pid", "n1", "n2", "n3", "n4");
    g.w("!------------- t1 %10s %10s %10s %10s\n", "t2", "t3", "t4", "beta");
}

// The id line of a shell, as "%8lli %8lli %10lli %10lli %10lli %10lli\n" writes
// it (the thickness shells' "%8i ..." gives the same bytes for their values).
void shell_ids(LineOut& o, const long long (&id)[6]) {
    o.integer(id[0], 8);
    o.ch(' ');
    o.integer(id[1], 8);
    for (int k = 2; k < 6; ++k) {
        o.ch(' ');
        o.integer(id[k], 10);
    }
    o.ch('\n');
}

namespace {

// The dropped nodes of the last shell (0 when there is none), for the log.
template <class T>
struct LastNodes {
    T n5 = 0, n6 = 0, n7 = 0, n8 = 0;
};

template <class State>
bool merge_last(Run& r, State& total, const State& chunk, std::string& geom, std::string& sets) {
    put_chunk(r, geom, sets);
    total = chunk; // every chunk holds an element
    return true;
}

struct ShellLines {
    using State = LastNodes<long long>;
    static constexpr ElementCards cards = nullptr;
    static constexpr int max_cards = 1;
    static void lines(Run& r, int c, int flag, State& st);
    static constexpr auto merge = merge_last<State>;
};

// A thickness shell is two cards, the id line and the thickness line, and
// the _OFFSET forms add an offset card.
int thick_cards(const Run& r, std::string_view) { return has_word(r.cbuffer, "OFFSET") ? 3 : 2; }

// The dropped nodes and the offset of the last thickness shell.
struct ThickLast : LastNodes<int> {
    float offset = 0.0f;
};

struct ThickShellLines {
    using State = ThickLast;
    static constexpr ElementCards cards = thick_cards;
    static constexpr int max_cards = 3;
    static void lines(Run& r, int c, int flag, State& st);
    static constexpr auto merge = merge_last<State>;
};

} // namespace

void eshell(Run& r) {
    const long long at = r.keyword_at;
    int flag = 0;
    int c = card_start(r, flag);
    shell_header(r);
    // The geometry format carries four nodes per shell; the log shows the
    // dropped nodes of the block's last element (0 for an empty block).
    ShellLines::State st;
    data_lines<ShellLines>(r, c, flag, st);
    note_block_parts(r, at);
    log_recognized(r);
    log_unused(r);
    log_truncated_long(r, "n5", st.n5);
    log_truncated_long(r, "n6", st.n6);
    log_truncated_long(r, "n7", st.n7);
    log_truncated_long(r, "n8", st.n8);
}

void ShellLines::lines(Run& r, int c, int flag, State& st) {
    Out& g = r.geomfile;
    const IncludeAttrs& file = attrs_here(r);
    const long long eoff = file.ideoff, poff = file.idpoff, noff = file.idnoff;
    const bool renumber = eoff != 0 || poff != 0 || noff != 0;
    long long& n5 = st.n5;
    long long& n6 = st.n6;
    long long& n7 = st.n7;
    long long& n8 = st.n8;
    while (c != '*') {
        ++r.nshell;
        auto read = [&](auto& f) {
            long long id[6];
            for (long long& v : id) v = f.integer64(8);
            n5 = f.integer64(8);
            n6 = f.integer64(8);
            n7 = f.integer64(8);
            n8 = f.integer64(8);
            if (renumber) {
                id[0] = plus_offset(r, id[0], eoff, IdKind::element);
                id[1] = plus_offset(r, id[1], poff, IdKind::part);
                for (int k = 2; k < 6; ++k) id[k] = plus_offset(r, id[k], noff, IdKind::node);
                n5 = plus_offset(r, n5, noff, IdKind::node);
                n6 = plus_offset(r, n6, noff, IdKind::node);
                n7 = plus_offset(r, n7, noff, IdKind::node);
                n8 = plus_offset(r, n8, noff, IdKind::node);
            }
            r.refs.parts.add(id[1]);
            LineOut o; // the id line, then the zero thickness line
            shell_ids(o, id);
            o.text("      ");
            for (int k = 0; k < 5; ++k) {
                o.ch(' ');
                o.sci(0.0, 10, 3);
            }
            o.ch('\n');
            g.put(o.view());
        };
        if (fast_line(r, read)) {
            c = card_start(r, flag);
            continue;
        }
        long long eid = plus_offset(r, to_long(fblanks(r, 8, flag)), eoff, IdKind::element);
        long long pid = plus_offset(r, to_long(fblanks(r, 8, flag)), poff, IdKind::part);
        long long n1 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n2 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n3 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n4 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        n5 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        n6 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        n7 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        n8 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        c = next_card(r, flag);
        r.refs.parts.add(pid);
        g.w("%8lli %8lli %10lli %10lli %10lli %10lli\n", eid, pid, n1, n2, n3, n4);
        g.w("%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", " ", 0.0, 0.0, 0.0, 0.0, 0.0);
    }
}

namespace {
// The offset card of the _OFFSET forms, which follows each thickness card:
// entered at its first character c, reads the offset and returns the first
// character of the next card.
int offset_card(Run& r, int c, int& flag, float& offset) {
    if (c == '*') return c;
    offset = static_cast<float>(fblanks(r, 16, flag));
    return next_card(r, flag);
}
} // namespace

void eshellt(Run& r) {
    const long long at = r.keyword_at;
    const bool offsets = has_word(r.cbuffer, "OFFSET");
    int flag = 0;
    int c = card_start(r, flag);
    shell_header(r);
    ThickShellLines::State st;
    data_lines<ThickShellLines>(r, c, flag, st);
    note_block_parts(r, at);
    log_recognized(r);
    log_unused(r);
    log_truncated(r, "n5", st.n5);
    log_truncated(r, "n6", st.n6);
    log_truncated(r, "n7", st.n7);
    log_truncated(r, "n8", st.n8);
    if (offsets) log_truncated_real(r, "offset", st.offset);
}

void ThickShellLines::lines(Run& r, int c, int flag, State& st) {
    Out& g = r.geomfile;
    const bool offsets = has_word(r.cbuffer, "OFFSET");
    float& offset = st.offset;
    const IncludeAttrs& file = attrs_here(r);
    const long long eoff = file.ideoff, poff = file.idpoff, noff = file.idnoff;
    const bool renumber = eoff != 0 || poff != 0 || noff != 0;
    int& n5 = st.n5;
    int& n6 = st.n6;
    int& n7 = st.n7;
    int& n8 = st.n8;
    while (c != '*') {
        ++r.nshell;
        // An element whose offset card the block's end cuts off has none
        // (not the one before it): the same in a chunk of its own.
        offset = 0.0f;
        LineOut o; // the id line, then the thickness line
        auto read_ids = [&](auto& f) {
            long long id[6];
            for (long long& v : id) v = f.integer32(8);
            n5 = f.integer32(8);
            n6 = f.integer32(8);
            n7 = f.integer32(8);
            n8 = f.integer32(8);
            if (renumber) {
                id[0] = plus_offset(r, id[0], eoff, IdKind::element);
                id[1] = plus_offset(r, id[1], poff, IdKind::part);
                for (int k = 2; k < 6; ++k) id[k] = plus_offset(r, id[k], noff, IdKind::node);
                n5 = static_cast<int>(plus_offset(r, n5, noff, IdKind::node));
                n6 = static_cast<int>(plus_offset(r, n6, noff, IdKind::node));
                n7 = static_cast<int>(plus_offset(r, n7, noff, IdKind::node));
                n8 = static_cast<int>(plus_offset(r, n8, noff, IdKind::node));
            }
            r.refs.parts.add(id[1]);
            shell_ids(o, id);
        };
        if (fast_line(r, read_ids)) {
            // The thickness card: "$" lines before it are skipped; the next
            // keyword standing there leaves the thicknesses at 0.
            float t[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
            auto read_thicknesses = [&](auto& f) {
                for (float& v : t) v = static_cast<float>(f.real(16));
            };
            if (card_start(r, flag) != '*' && fast_line(r, read_thicknesses)) {
                c = card_start(r, flag);
            } else {
                for (float& v : t) v = static_cast<float>(fblanks(r, 16, flag));
                c = next_card(r, flag);
            }
            if (offsets) c = offset_card(r, c, flag, offset);
            o.text("      "); // "%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n" with " "
            for (float v : t) {
                o.ch(' ');
                o.sci(v, 10, 3);
            }
            o.ch('\n');
            g.put(o.view());
            continue;
        }
        int eid = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), eoff, IdKind::element));
        int pid = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), poff, IdKind::part));
        int n1 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        int n2 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        int n3 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        int n4 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        n5 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        n6 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        n7 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        n8 = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        // The thickness card follows; "$" lines before it are skipped. When
        // the next keyword stands there instead, the thicknesses read 0.
        next_card(r, flag);
        float t1 = static_cast<float>(fblanks(r, 16, flag));
        float t2 = static_cast<float>(fblanks(r, 16, flag));
        float t3 = static_cast<float>(fblanks(r, 16, flag));
        float t4 = static_cast<float>(fblanks(r, 16, flag));
        float beta = static_cast<float>(fblanks(r, 16, flag));
        c = next_card(r, flag);
        if (offsets) c = offset_card(r, c, flag, offset);
        r.refs.parts.add(pid);
        g.w("%8i %8i %10i %10i %10i %10i\n", eid, pid, n1, n2, n3, n4);
        g.w("%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", " ", t1, t2, t3, t4, beta);
    }
}

namespace {
// The current line (at most 4096 characters) without its line end.
std::string_view current_line(Stream& in) {
    std::string_view v = in.peek(4096);
    std::size_t n = v.find('\n');
    if (n != std::string_view::npos) v = v.substr(0, n);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    return v;
}

// Whether a comma card holds nothing but EID and PID: every value after the
// second is blank.
bool ids_only(const CardLine& card) {
    for (std::size_t k = 2; k < card.values.size(); ++k)
        if (card.values[k].second != 0) return false;
    return true;
}

// Whether the element line at the current position is the first card of a
// two-card solid: nothing but blanks after the PID field, in fixed columns or
// in comma form (values taken apart as the card field reader takes them, so
// that commas inside "<...>" and parentheses belong to their value). A
// one-card element fills the fields after it with its nodes.
bool solid_id_card(std::string_view v, std::size_t columns) {
    bool ids = false;
    if (comma_values_blank_after(v, 2, ids)) return ids;
    return v.size() <= columns || v.find_first_not_of(" \t", columns) == std::string_view::npos;
}

// The same test on the line at the current position of the deck.
bool solid_id_card(Stream& in, std::size_t columns) { return solid_id_card(current_line(in), columns); }

// The columns of EID and PID in the layout in force.
std::size_t id_columns(const Run& r) { return 2 * static_cast<std::size_t>(field_width(line_format(r), 8)); }

// The node card of a two-card solid (the card after the id card, comment
// lines skipped): N1 to N10; zeros when the next keyword stands there.
void solid_nodes(Run& r, long long (&n)[10], int& c, int& flag) {
    for (long long& v : n) v = 0;
    if (card_start(r, flag) == '*') {
        c = '*';
        return;
    }
    // A card that names parameters goes through the card field reader.
    if (fast_line(r, [&](auto& f) {
            for (long long& v : n) v = f.integer64(8);
        })) {
        c = card_start(r, flag);
        return;
    }
    for (long long& v : n) v = to_long(fblanks(r, 8, flag));
    c = next_card(r, flag);
}
} // namespace

namespace {

// A solid is one card, or two when its first line holds only EID and PID.
int solid_cards(const Run& r, std::string_view first) {
    std::string_view v = first;
    std::size_t n = v.find('\n');
    if (n != std::string_view::npos) v = v.substr(0, n);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    return solid_id_card(v, id_columns(r)) ? 2 : 1;
}

struct SolidLines {
    using State = NoState;
    static constexpr ElementCards cards = solid_cards;
    static constexpr int max_cards = 2;
    static void lines(Run& r, int c, int flag, State& st);
    static constexpr auto merge = merge_plain;
};

struct SphLines {
    using State = NoState;
    static constexpr ElementCards cards = nullptr;
    static constexpr int max_cards = 1;
    static void lines(Run& r, int c, int flag, State& st);
    static constexpr auto merge = merge_plain;
};

} // namespace

void esolid(Run& r) {
    const long long at = r.keyword_at;
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (r.nsolid == 0) {
        g.w("\n Solid Element Definition:\n");
        g.w("!--- eid %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "pid", "n1", "n2", "n3", "n4", "n5", "n6", "n7",
            "n8");
    }
    SolidLines::State st;
    const long long before = r.nsolid10;
    data_lines<SolidLines>(r, c, flag, st);
    note_block_parts(r, at);
    if (before == 0 && r.nsolid10 > 0) r.solid10_at = keyword_place(r);
    log_recognized(r);
    log_noloss(r);
}

void SolidLines::lines(Run& r, int c, int flag, State&) {
    Out& g = r.geomfile;
    const IncludeAttrs& file = attrs_here(r);
    const long long eoff = file.ideoff, poff = file.idpoff, noff = file.idnoff;
    const bool renumber = eoff != 0 || poff != 0 || noff != 0;
    while (c != '*') {
        ++r.nsolid;
        std::string_view line;
        std::size_t used = 0;
        const bool whole = r.fast_columns && whole_line(r.infile, line, used);
        const bool fixed = whole && fixed_line(r.infile, line);
        const bool comma = whole && !fixed && comma_line(r.infile, line, r.card);
        const bool two_cards = comma   ? ids_only(r.card)
                               : whole ? solid_id_card(line, id_columns(r))
                                       : solid_id_card(r.infile, id_columns(r));
        if (two_cards) {
            // Two cards: EID and PID, then N1 to N10 on the next data line.
            long long eid = 0, pid = 0;
            if (comma) {
                CommaFields f(r.card);
                eid = plus_offset(r, f.integer64(8), eoff, IdKind::element);
                pid = plus_offset(r, f.integer64(8), poff, IdKind::part);
                r.infile.skip(used);
            } else {
                eid = plus_offset(r, to_long(fblanks(r, 8, flag)), eoff, IdKind::element);
                pid = plus_offset(r, to_long(fblanks(r, 8, flag)), poff, IdKind::part);
                r.infile.skip_line();
            }
            r.refs.parts.add(pid);
            long long n[10];
            solid_nodes(r, n, c, flag);
            if (n[8] != 0 || n[9] != 0) ++r.nsolid10;
            if (renumber)
                for (long long& v : n) v = plus_offset(r, v, noff, IdKind::node);
            LineOut o; // "%8lli" ten times, blank-separated
            o.integer(eid, 8);
            o.ch(' ');
            o.integer(pid, 8);
            for (int k = 0; k < 8; ++k) {
                o.ch(' ');
                o.integer(n[k], 8);
            }
            o.ch('\n');
            g.put(o.view());
            continue;
        }
        auto one_card = [&](auto& f) {
            LineOut o; // "%8lli" ten times, blank-separated
            for (int k = 0; k < 10; ++k) {
                long long v = f.integer64(8);
                if (renumber)
                    v = plus_offset(r, v, k == 0 ? eoff : k == 1 ? poff : noff,
                                    k == 0 ? IdKind::element : k == 1 ? IdKind::part : IdKind::node);
                if (k == 1) r.refs.parts.add(v);
                if (k > 0) o.ch(' ');
                o.integer(v, 8);
            }
            o.ch('\n');
            g.put(o.view());
            r.infile.skip(used);
            c = card_start(r, flag);
        };
        if (fixed) {
            fixed_card(r.infile, r.card);
            LineFields f(line, widen_to(line_format(r)));
            one_card(f);
            continue;
        }
        if (comma) {
            CommaFields f(r.card);
            one_card(f);
            continue;
        }
        long long eid = plus_offset(r, to_long(fblanks(r, 8, flag)), eoff, IdKind::element);
        long long pid = plus_offset(r, to_long(fblanks(r, 8, flag)), poff, IdKind::part);
        long long n1 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n2 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n3 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n4 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n5 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n6 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n7 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        long long n8 = plus_offset(r, to_long(fblanks(r, 8, flag)), noff, IdKind::node);
        c = next_card(r, flag);
        r.refs.parts.add(pid);
        g.w("%8lli %8lli %8lli %8lli %8lli %8lli %8lli %8lli %8lli %8lli\n", eid, pid, n1, n2, n3, n4, n5, n6, n7, n8);
    }
}

void esph(Run& r) {
    const long long at = r.keyword_at;
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (r.nsph == 0) {
        g.w("\n SPH Element Definition:\n");
        g.w("!--- nid %8s %16s\n", "pid", "mass");
    }
    SphLines::State st;
    data_lines<SphLines>(r, c, flag, st);
    note_block_parts(r, at);
    log_recognized(r);
    log_noloss(r);
}

void SphLines::lines(Run& r, int c, int flag, State&) {
    Out& g = r.geomfile;
    const IncludeAttrs& file = attrs_here(r);
    const long long noff = file.idnoff, poff = file.idpoff;
    while (c != '*') {
        ++r.nsph;
        auto read = [&](auto& f) {
            long long nid = plus_offset(r, f.integer32(8), noff, IdKind::node);
            long long pid = plus_offset(r, f.integer32(8), poff, IdKind::part);
            float mass = static_cast<float>(f.real(16));
            r.refs.parts.add(pid);
            LineOut o; // "%8i %8i %16.8e\n"
            o.integer(nid, 8);
            o.ch(' ');
            o.integer(pid, 8);
            o.ch(' ');
            o.sci(mass, 16, 8);
            o.ch('\n');
            g.put(o.view());
        };
        if (fast_line(r, read)) {
            c = card_start(r, flag);
            continue;
        }
        int nid = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), noff, IdKind::node));
        int pid = static_cast<int>(plus_offset(r, to_int(fblanks(r, 8, flag)), poff, IdKind::part));
        float mass = static_cast<float>(fblanks(r, 16, flag));
        c = next_card(r, flag);
        r.refs.parts.add(pid);
        g.w("%8i %8i %16.8e\n", nid, pid, mass);
    }
}

namespace {

constexpr Rule node_pass[] = {
    {"*NODE_MERGE_SET", Act::skip},
    {"*NODE_MERGE_TOLERANCE", Act::skip},
    {"*NODE_REFERENCE", Act::skip}, // a reference configuration, not model nodes
    {"*NODE_RIGID",     Act::skip},
    {"*NODE_SCALAR",    Act::skip},
    {"*NODE_THICKNESS", Act::skip},
    {"*NODE_TO_TARGET_VECTOR", Act::skip},
    {"*NODE_TRANSFORM", Act::skip},
    {"*NODE",           Act::convert, node},
    {"*END",            Act::end},
};

// Composite shells (ply cards of varying count after each element) and the
// isogeometric and source-sink forms are no shell blocks of the geometry file.
constexpr Rule shell_pass[] = {
    {"*ELEMENT_SHELL_BETA_COMPOSITE",        Act::convert, composite_shells},
    {"*ELEMENT_SHELL_BETA_OFFSET_COMPOSITE", Act::convert, composite_shells},
    {"*ELEMENT_SHELL_BETA",                  Act::convert, thickness_shells},
    {"*ELEMENT_SHELL_BEXT_PATCH",            Act::skip},
    {"*ELEMENT_SHELL_COMPOSITE",             Act::convert, composite_shells},
    {"*ELEMENT_SHELL_DOF",                   Act::skip},
    {"*ELEMENT_SHELL_MCID",                  Act::skip},
    {"*ELEMENT_SHELL_NURBS_PATCH",           Act::skip},
    {"*ELEMENT_SHELL_OFFSET_COMPOSITE",      Act::convert, composite_shells},
    {"*ELEMENT_SHELL_OFFSET",                Act::skip},
    {"*ELEMENT_SHELL_SOURCE_SINK",           Act::skip},
    {"*ELEMENT_SHELL_THICKNESS",             Act::convert, thickness_shells},
    {"*ELEMENT_SHELL",                       Act::convert, plain_shells},
    {"*END",                                 Act::end},
};

// Solids of more than eight nodes (several node cards per element), their
// _DOF forms (a scalar-node card more), the orthotropic forms (two more
// cards), reference-configuration, isogeometric and peridynamic solids.
// The one-card upgrade forms (_H8TOH20, _T4TOT10, ...) convert as 8-node
// solids.
constexpr Rule solid_pass[] = {
    {"*ELEMENT_SOLID_H20",           Act::skip},
    {"*ELEMENT_SOLID_H27",           Act::skip},
    {"*ELEMENT_SOLID_H64",           Act::skip},
    {"*ELEMENT_SOLID_H8TOH20_DOF",   Act::skip},
    {"*ELEMENT_SOLID_H8TOH20_ORTHO", Act::skip},
    {"*ELEMENT_SOLID_H8TOH27_DOF",   Act::skip},
    {"*ELEMENT_SOLID_H8TOH27_ORTHO", Act::skip},
    {"*ELEMENT_SOLID_NURBS_PATCH",   Act::skip},
    {"*ELEMENT_SOLID_ORTHO",         Act::skip},
    {"*ELEMENT_SOLID_DOF",           Act::skip},
    {"*ELEMENT_SOLID_P21",           Act::skip},
    {"*ELEMENT_SOLID_P40",           Act::skip},
    {"*ELEMENT_SOLID_PERI",          Act::skip},
    {"*ELEMENT_SOLID_REFERENCE",     Act::skip},
    {"*ELEMENT_SOLID_T15",           Act::skip},
    {"*ELEMENT_SOLID_T20",           Act::skip},
    {"*ELEMENT_SOLID_TET",           Act::skip},
    {"*ELEMENT_SOLID",               Act::convert, esolid},
    {"*END",                         Act::end},
};

constexpr Rule sph_pass[] = {
    {"*ELEMENT_SPH", Act::convert, esph},
    {"*END",         Act::end},
};

} // namespace

void geometry_section(Run& r) {
    Out& g = r.geomfile;
    g.w("!------------------------------------------------\n");
    g.w("! Geometry Definitions\n");
    g.w("!------------------------------------------------\n");
    run_block_pass(r, node_pass);
    run_block_pass(r, shell_pass);
    composite_warning(r);
    run_block_pass(r, solid_pass);
    if (r.nsolid10 > 0) {
        // Told once, at the first block that holds one.
        char text[160];
        std::snprintf(text, sizeof text, "%lld ten-node solid elements are written with their first eight nodes only",
                      r.nsolid10);
        warn(r, r.solid10_at, text);
    }
    run_block_pass(r, sph_pass);
    g.w("\n\n");
}

std::span<const Rule> node_table() { return node_pass; }
std::span<const Rule> shell_table() { return shell_pass; }
std::span<const Rule> solid_table() { return solid_pass; }
std::span<const Rule> sph_table() { return sph_pass; }

} // namespace dekcon
