/*
 * Turns the set blocks of a finite-element keyword deck into set listings in the output, working
 * rule-made sets (ranges, other sets, parts, boxes) out into plain lists of ids. rule_set()
 * handles the block the reader stands in: it looks the block up in the run's SetBook, an index of
 * the model's set blocks, and writes the members the book returns. The book resolves a block by
 * going back to its cards, follows named sets through the same cache, and gets mesh data through
 * ensure(), which scans the deck for what earlier scans did not bring. All this moves the one
 * input stream in Run, so a ReadingSpot must guard each excursion and r.place must be set before a
 * block is read again. release_set_rules() drops members and mesh data but keeps the index.
 */
#include "geometry/set_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "deck/blocks.hpp"
#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "deck/variant.hpp"
#include "definitions/transform.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "geometry/columns.hpp"
#include "parts/part_cards.hpp"
#include "parts/parts.hpp"

namespace dekcon {

namespace {

// How the data cards of a block are laid out, and so which branch of SetBook::resolve() reads
// them. A block of form `other` is still indexed, so that a set naming it is told its form is not
// converted rather than that it is undefined.
enum class Form { list, generate, increment, add, intersect, general, other };

struct Shape {
    int kind = 0; // 0: no set of the kinds written
    Form form = Form::other;
};

// The set keywords by kind and form, in the order the set pass tries them
// (first match wins); "other" forms are not converted.
Shape shape_of(std::string_view line) {
    struct Row {
        std::string_view name;
        int kind;
        Form form;
    };
    // The names are compared as prefixes, so a longer name must stand above the shorter one it
    // begins with: with "*SET_NODE" first, "*SET_NODE_ADD" would be read as a plain list. The bare
    // names close each kind and also take spellings such as "*SET_NODE_LIST_TITLE".
    static constexpr Row rows[] = {
        {"*SET_NODE_ADD_ADVANCED",             node_sets,    Form::other},
        {"*SET_NODE_ADD",                      node_sets,    Form::add},
        {"*SET_NODE_COLUMN",                   node_sets,    Form::other},
        {"*SET_NODE_GENERAL",                  node_sets,    Form::general},
        {"*SET_NODE_INTERSECT",                node_sets,    Form::intersect},
        {"*SET_NODE_LIST_GENERATE_INCREMENT",  node_sets,    Form::increment},
        {"*SET_NODE_LIST_GENERATE",            node_sets,    Form::generate},
        {"*SET_NODE",                          node_sets,    Form::list},
        {"*SET_PART_ADD",                      part_sets,    Form::add},
        {"*SET_PART_COLUMN",                   part_sets,    Form::other},
        {"*SET_PART_GENERAL",                  part_sets,    Form::general},
        {"*SET_PART_INTERSECT",                part_sets,    Form::other},
        {"*SET_PART_LIST_GENERATE_INCREMENT",  part_sets,    Form::increment},
        {"*SET_PART_LIST_GENERATE",            part_sets,    Form::generate},
        {"*SET_PART_TREE",                     part_sets,    Form::other},
        {"*SET_PART",                          part_sets,    Form::list},
        {"*SET_SEGMENT_ADD",                   segment_sets, Form::add},
        {"*SET_SEGMENT_GENERAL",               segment_sets, Form::general},
        {"*SET_SEGMENT_INTERSECT",             segment_sets, Form::intersect},
        {"*SET_SEGMENT_N8",                    segment_sets, Form::other},
        {"*SET_SEGMENT",                       segment_sets, Form::list},
        {"*SET_SHELL_ADD",                     shell_sets,   Form::add},
        {"*SET_SHELL_COLUMN",                  shell_sets,   Form::other},
        {"*SET_SHELL_GENERAL",                 shell_sets,   Form::general},
        {"*SET_SHELL_INTERSECT",               shell_sets,   Form::intersect},
        {"*SET_SHELL_LIST_GENERATE_INCREMENT", shell_sets,   Form::increment},
        {"*SET_SHELL_LIST_GENERATE",           shell_sets,   Form::generate},
        {"*SET_SHELL",                         shell_sets,   Form::list},
        {"*SET_SOLID_ADD",                     solid_sets,   Form::add},
        {"*SET_SOLID_GENERAL",                 solid_sets,   Form::general},
        {"*SET_SOLID_GENERATE_INCREMENT",      solid_sets,   Form::increment},
        {"*SET_SOLID_GENERATE",                solid_sets,   Form::generate},
        {"*SET_SOLID_INTERSECT",               solid_sets,   Form::intersect},
        {"*SET_SOLID",                         solid_sets,   Form::list},
    };
    for (const Row& row : rows)
        if (begins(line, row.name)) return {row.kind, row.form};
    // Kind 0 tells the callers that the keyword is no set of a kind handled here; the SetBook
    // constructor skips such a block.
    return {};
}

// Whether a block of the form carries a title card: the list forms as the
// list converters read them, the rule forms with TITLE among their words.
bool titled(std::string_view line, const Shape& s) {
    if (has_word(line, "COLLECT") && has_word(line, "TITLE")) return true;
    // For the rule forms TITLE may stand anywhere among the words, while the list forms below need
    // it straight after the name or after LIST. A wrong answer shifts the whole block by one card:
    // the title would be read as the SID card, or the SID card as the title.
    if (s.form != Form::list) return has_word(line, "TITLE");
    if (s.kind == segment_sets) return begins(line, "*SET_SEGMENT_TITLE") || begins(line, "*SET_SEGMENT_LIST_TITLE");
    static constexpr std::string_view names[] = {
        "*SET_NODE_TITLE",  "*SET_NODE_LIST_TITLE",  "*SET_SOLID_TITLE", "*SET_SOLID_LIST_TITLE",
        "*SET_PART_TITLE",  "*SET_PART_LIST_TITLE",  "*SET_SHELL_TITLE", "*SET_SHELL_LIST_TITLE",
    };
    for (std::string_view n : names)
        if (begins(line, n)) return true;
    return false;
}

const char* kind_name(int kind) {
    switch (kind) {
    case node_sets: return "node set";
    case solid_sets: return "solid set";
    case shell_sets: return "shell set";
    case part_sets: return "part set";
    case segment_sets: return "segment set";
    }
    return "set";
}

// The identifiers a set of the kind holds.
IdKind entry_kind(int kind) {
    // A segment is stored as four node ids, so its entries take the node kind just as those of a
    // node set do.
    if (kind == node_sets || kind == segment_sets) return IdKind::node;
    if (kind == part_sets) return IdKind::part;
    return IdKind::element;
}

// The keyword lines of the model, in deck order, whose block-index kind is in
// `mask`; `visit` reads each from its keyword line (in r.cbuffer, the stream
// after it). Without a complete index, the whole model is scanned.
template <typename Visit>
void model_keywords(Run& r, unsigned mask, Visit visit) {
    // The `visit` callback may stop reading anywhere in its block. With an index the next block is
    // reached by a seek; without one keyword() goes on from where the callback stopped, so a
    // callback must not leave the stream before its own block, or the scan would meet that block
    // again.
    const BlockIndex& index = r.blocks;
    if (index.complete()) {
        // The parameter keywords before a block: the definitions its
        // references see, as the passes count them.
        int place = 0;
        for (std::size_t i = 0; i < index.size(); ++i) {
            // Counted before the mask test, because parameter blocks matter to the blocks after
            // them even when the caller did not ask for them. With blocks parameter, set,
            // parameter, set, the two sets are visited with place 1 and 2.
            if (index.kind(i) == BlockIndex::parameter) ++place;
            // The shift binds tighter than the `&`, so this tests the one bit of the block's kind.
            // Callers build the mask the same way, as `1u << BlockIndex::set`.
            if (!(mask & 1u << index.kind(i))) continue;
            r.infile.seek(index.pos(i));
            r.place = place;
            if (!keyword(r)) break;
            if (begins(r.cbuffer, "*END")) break;
            visit();
        }
        return;
    }
    // The same walk without seeks: the kind is worked out from each keyword line as it comes up,
    // and r.place is not set here.
    r.infile.rewind();
    while (keyword(r)) {
        if (begins(r.cbuffer, "*END")) break;
        if (mask & 1u << BlockIndex::kind_of(r.cbuffer)) visit();
    }
}

// The head of a set block, read after its keyword line: the title card, the
// SID card with its attributes; the card state is left inside the SID card.
struct Head {
    long long sid = 0;
    std::string title = " ";
    float da[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool blank = false; // no SID card before the next keyword
};

// Reads the cards in their fixed order, title first and then SID. The caller must have just read
// the keyword line, since r.cbuffer is still examined for COLLECT; `flag` comes back as the card
// state that rows() needs to find the first data card.
Head read_head(Run& r, const Shape& s, bool has_title, int& flag) {
    Head h;
    if (has_title) {
        readtitle(r, h.title);
        h.title = with_affixes(r, h.title);
    }
    flag = 0;
    if (card_start(r, flag) == '*') h.blank = true;
    // A _COLLECT block takes its number through the plain field reader, the others through the id
    // reader for sets. The index and rule_set() both get their number from here, so the two always
    // agree on the key of a set.
    h.sid = has_word(r.cbuffer, "COLLECT") ? ifield(r, flag) : idfield(r, flag, IdKind::set);
    // Solid sets have no attribute fields after the SID, so da stays 0 for them and rule_set()
    // leaves the da values out of the log.
    if (s.kind != solid_sets)
        for (float& a : h.da) a = rfield(r, flag);
    return h;
}

// One set block of the model.
struct Block {
    // What the index remembers of a block: enough to seek back to it and read it again under the
    // same conditions, but none of its data cards.
    Shape shape;
    bool collect = false;
    bool has_title = false;
    long long sid = 0;
    // Used twice: as the place to seek to when the block is read again, and as the position its
    // warnings are reported at.
    long long keyline = 0; // its keyword line
    // The key of by_start_. rule_set() takes the same position before it reads the head, which is
    // how it finds its own block in the book.
    long long start = 0;   // the line after it
    int place = 0;         // the parameter keywords before it
};

// A rule of a _GENERAL row.
struct GeneralRow {
    std::string option; // upper case, blanks removed
    // What the entries mean depends on the option: ids of nodes, elements, parts, boxes or sets.
    // Unused fields are 0 and are passed over.
    long long e[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Mesh kinds used by the needs: nodes, shells, solids, parts, and the shells
// and solids of segments, which keep the nodes of each element as read.
enum MeshKind : int { m_node = 1, m_shell = 2, m_solid = 3, m_part = 4, m_seg_shell = 5, m_seg_solid = 6 };
// One more than the highest MeshKind, so that a kind can index the arrays directly. Slot 0 belongs
// to no kind, and the loops of ensure() start at 1.
constexpr int mesh_kinds = 7;

// What the mesh must give: per kind, whether every id, the ids in ranges,
// the members of parts, the entities in boxes, and the nodes of given
// elements.
struct Needs {
    // The same structure serves as a request, as the part of a request still open, and as the
    // record of what was already read (have_). Comparing like with like is what lets ensure()
    // subtract one from the other.
    bool all[mesh_kinds] = {};
    std::vector<std::pair<long long, long long>> ranges[mesh_kinds];
    std::set<long long> parts[mesh_kinds];
    std::set<long long> boxes[mesh_kinds];
    std::set<long long> element_nodes[mesh_kinds]; // shell and solid ids

    // Decides whether ensure() has to touch the deck at all, so a new member of Needs must be
    // tested here too, or requests for it alone would be dropped.
    bool empty() const {
        for (int k = 0; k < mesh_kinds; ++k)
            if (all[k] || !ranges[k].empty() || !parts[k].empty() || !boxes[k].empty() || !element_nodes[k].empty())
                return false;
        return true;
    }
};

int mesh_kind(int set_kind) {
    switch (set_kind) {
    case node_sets: return m_node;
    case shell_sets: return m_shell;
    case solid_sets: return m_solid;
    case part_sets: return m_part;
    }
    // Segment sets get 0: they draw on two mesh kinds at once, m_seg_shell and m_seg_solid, which
    // plan() and general_segments() name themselves.
    return 0;
}

struct Box {
    double lo[3], hi[3];
    bool inside(double x, double y, double z) const {
        // The limits belong to the box, so a node lying exactly on a face counts as inside. With
        // lo above hi on an axis nothing is inside, which is why scan_boxes() puts the limits back
        // in order after a transform.
        return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2];
    }
};

// The ids in order, each once: what a rule builds. A deletion takes an id
// out; a later addition puts it back at the end.
class Ordered {
public:
    void add(long long id) {
        // 0 is an empty field on a card, and inside ids_ it marks a deleted entry, so it must
        // never be stored as an id. Callers rely on this and pass blank fields without checking.
        if (id == 0) return;
        // The position is the one the id gets if it is new; for an id already held, emplace
        // changes nothing and the first position stands.
        auto [it, fresh] = at_.emplace(id, ids_.size());
        if (!fresh) return;
        ids_.push_back(id);
    }
    void remove(long long id) {
        auto it = at_.find(id);
        if (it == at_.end()) return;
        // The slot is blanked instead of erased, since at_ holds positions that an erase would
        // shift. Adding 5 and 7, removing 5 and adding 5 again leaves ids_ as 0 7 5, and take()
        // returns 7 5.
        ids_[it->second] = 0;
        at_.erase(it);
    }
    bool has(long long id) const { return at_.count(id) != 0; }
    std::vector<long long> take() {
        std::vector<long long> out;
        // at_ holds exactly the live ids, so its size is the length of the result, while ids_ may
        // be longer by the blanked slots.
        out.reserve(at_.size());
        for (long long id : ids_)
            if (id != 0) out.push_back(id);
        return out;
    }

private:
    std::vector<long long> ids_;
    std::unordered_map<long long, std::size_t> at_;
};

using Quad = std::array<long long, 4>;

struct QuadHash {
    // The hash depends on the order of the four values, as array equality does. Lookups that
    // should ignore the order must therefore pass both sides through loose() first.
    std::size_t operator()(const Quad& q) const {
        std::size_t h = 0;
        for (long long v : q) h = h * 1000003u ^ std::hash<long long>()(v);
        return h;
    }
};

// A segment's nodes without their order: sorted, each once, 0 after them.
Quad loose(const Quad& q) {
    Quad k = q;
    std::sort(k.begin(), k.end());
    auto end = std::unique(k.begin(), k.end());
    std::fill(end, k.end(), 0);
    return k;
}

// The segments a rule builds, in order, each once (the same nodes in the
// same order). A deletion takes out every segment of the same nodes in any
// order.
class Segments {
public:
    void add(const Quad& q) {
        // Equality here is exact, so 1 2 3 4 and 2 3 4 1 are two segments and both are kept,
        // although they share one entry of by_nodes_.
        if (!exact_.insert(q).second) return;
        // The index is taken before the push, so it is the position the segment is about to get in
        // both list_ and alive_; the two must grow together.
        by_nodes_[loose(q)].push_back(list_.size());
        list_.push_back(q);
        alive_.push_back(true);
    }
    void add(const long long* n) { add(Quad{n[0], n[1], n[2], n[3]}); }
    void remove(const Quad& q) {
        auto it = by_nodes_.find(loose(q));
        if (it == by_nodes_.end()) return;
        for (std::size_t i : it->second) {
            alive_[i] = false;
            // Forgetting the exact form lets a later row add the same segment again; it then goes
            // to the end of the list, as with Ordered.
            exact_.erase(list_[i]);
        }
        // All positions under this key are dead now, and dead positions are never revived, so the
        // entry goes as a whole.
        by_nodes_.erase(it);
    }
    // The result is flat, four ids to a segment and no separators, which is why users of a segment
    // set step through it by 4.
    std::vector<long long> take() const {
        std::vector<long long> out;
        for (std::size_t i = 0; i < list_.size(); ++i)
            if (alive_[i]) out.insert(out.end(), list_[i].begin(), list_[i].end());
        return out;
    }

private:
    std::vector<Quad> list_;
    std::vector<bool> alive_;
    std::unordered_set<Quad, QuadHash> exact_;
    std::unordered_map<Quad, std::vector<std::size_t>, QuadHash> by_nodes_;
};

// The faces of a solid, by its nodes n1..n8 as read: the six faces of the
// brick (n1..n4 one face, n5..n8 the opposite one, n1 joined to n5 and so
// on), each written counter-clockwise seen from outside the element; a face
// whose nodes coincide keeps its distinct nodes (a triangle as n1 n2 n3 n3),
// and one of fewer than three is none. A four-node tetrahedron, n4 repeated
// to n8, has its four triangles.
std::vector<Quad> solid_faces(const std::array<long long, 8>& n) {
    static constexpr int brick[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                        {0, 4, 7, 3}, {0, 3, 2, 1}, {4, 5, 6, 7}};
    static constexpr int tetra[4][4] = {{0, 2, 1, 1}, {0, 1, 3, 3}, {1, 2, 3, 3}, {0, 3, 2, 2}};
    // Tested apart because the brick table would give a wrong bottom face. With nodes 1 2 3 4 4 4
    // 4 4 the brick face {0, 3, 2, 1} reads 1 4 3 2, a four-node face, where the tetrahedron has
    // the triangles 1 3 2 and 1 4 3.
    const bool tet = n[2] != n[3] && n[3] == n[4] && n[4] == n[5] && n[5] == n[6] && n[6] == n[7];
    std::vector<Quad> out;
    auto face = [&](const int (&f)[4]) {
        // Neighbouring repeats are dropped first, then repeats across the end of the ring. A face
        // reading 1 2 2 1 becomes 1 2 1, then 1 2, and with two nodes left it is no face; one
        // reading 1 2 4 4 becomes 1 2 4 and is written 1 2 4 4.
        std::vector<long long> v;
        for (int k : f)
            if (v.empty() || v.back() != n[static_cast<std::size_t>(k)]) v.push_back(n[static_cast<std::size_t>(k)]);
        while (v.size() > 1 && v.back() == v.front()) v.pop_back();
        if (v.size() == 3) out.push_back({v[0], v[1], v[2], v[2]});
        if (v.size() == 4) out.push_back({v[0], v[1], v[2], v[3]});
    };
    if (tet)
        for (const auto& f : tetra) face(f);
    else
        for (const auto& f : brick) face(f);
    return out;
}

} // namespace

// The index of the model's set blocks together with a cache of their members and of the mesh data
// they need. members() is the way in; it calls resolve(), which calls of_set() for named sets and
// so comes back to members(), while general() and general_segments() carry out the _GENERAL rows.
// Blocks are referred to by their position in blocks_, which does not change after construction.
class SetBook {
public:
    explicit SetBook(Run& r);

    // The block the set pass stands in (by the position after its keyword
    // line), or -1.
    long long block_at(long long start) const {
        // A block without a SID card was never indexed, so -1 is an ordinary answer here and
        // rule_set() writes an empty set for it.
        auto it = by_start_.find(start);
        return it == by_start_.end() ? -1 : static_cast<long long>(it->second);
    }
    const Block& block(std::size_t i) const { return blocks_[i]; }
    // Where several blocks define the set, the first in the deck is reported.
    long long defined_at(int kind, long long sid) const {
        auto it = by_id_.find({kind, sid});
        return it == by_id_.end() ? -1 : blocks_[it->second.front()].keyline;
    }
    // Clears the data together with the records of what was read. Clearing the data but not have_,
    // planned_ or missing_boxes_ would make ensure() believe it still holds what is gone.
    // References returned by members() end here.
    void release() {
        resolved_.clear();
        planned_ = false;
        have_ = Needs{};
        for (int k = 0; k < mesh_kinds; ++k) {
            raw_[k].clear();
            exist_[k].clear();
            all_[k].clear();
            of_part_[k].clear();
            in_box_[k].clear();
            element_nodes_[k].clear();
        }
        boxes_.clear();
        missing_boxes_.clear();
    }
    // The blocks of the set (kind, sid): a _COLLECT group, or the first
    // definition.
    std::vector<std::size_t> definition(int kind, long long sid) const;

    // The members of the set of block i (segments: four node ids each);
    // warnings name `from` (a keyword line) for what cannot be resolved.
    const std::vector<long long>& members(Run& r, std::size_t i);

private:
    struct Resolved {
        // Set while the members are being worked out. Meeting a busy set again through of_set()
        // means the sets name each other in a ring.
        bool busy = false;
        bool done = false;
        std::vector<long long> ids;
    };

    // Works out the members from the cards on every call; members() stands in front of it so that
    // this happens once per set until release().
    std::vector<long long> resolve(Run& r, std::size_t i);
    std::vector<long long> of_set(Run& r, int kind, long long sid, std::size_t from);
    void general(Run& r, std::size_t i, const std::vector<GeneralRow>& rows, Ordered& out);
    void general_segments(Run& r, std::size_t i, const std::vector<GeneralRow>& rows, Segments& out);
    void box_missing(Run& r, std::size_t i, long long box);
    void plan(Run& r);
    void ensure(Run& r, const Needs& n);
    void scan_mesh(Run& r, const Needs& n);
    void scan_boxes(Run& r, const std::set<long long>& wanted);
    void scan_parts(Run& r, const Needs& n);
    // The ids of the mesh that lie between beg and end, both included. They are there only after
    // ensure() was asked for a range covering these.
    std::vector<long long> existing(int mk, long long beg, long long end) const;

    // Filled by the constructor alone, in deck order. by_start_, by_id_, resolved_ and the group
    // lists all hold positions in this vector.
    std::vector<Block> blocks_;
    std::unordered_map<long long, std::size_t> by_start_;
    std::map<std::pair<int, long long>, std::vector<std::size_t>> by_id_;
    // Nested sets add entries here while an outer set is being resolved. A std::map keeps
    // references to its elements valid through insertion, so a list handed out by members() stays
    // good until release().
    std::map<std::size_t, Resolved> resolved_;

    // The mesh as the rules asked for it.
    bool planned_ = false;
    // What the scans so far have covered, including ids that turned out not to exist, so that
    // these are not searched for again.
    Needs have_;
    std::vector<long long> exist_[mesh_kinds]; // sorted
    std::vector<long long> all_[mesh_kinds];   // deck order
    // By part id: for the shell and solid kinds the elements of the part, for m_node the distinct
    // nodes of its elements and particles.
    std::map<long long, std::vector<long long>> of_part_[mesh_kinds];
    std::map<long long, std::vector<long long>> in_box_[mesh_kinds];
    // By element id, filled for m_shell and m_solid: the distinct nodes without zeros. raw_ keeps
    // repeats and order, which the faces of a segment depend on.
    std::map<long long, std::vector<long long>> element_nodes_[mesh_kinds];
    // The nodes of the segment kinds' elements, as read (shells: four).
    std::unordered_map<long long, std::array<long long, 8>> raw_[mesh_kinds];
    std::map<long long, Box> boxes_;
    // Boxes that were looked for and not found, so that a second rule naming one does not send
    // scan_boxes() through the deck again.
    std::set<long long> missing_boxes_;
};

namespace {

// The rows of a set block from its first data card on.
template <typename Row>
void rows(Run& r, int flag, Row row) {
    // Starts with next_card(), so it must be handed the state left inside the card before the
    // first data card, as read_head() leaves it. The callback gets `flag` by reference and has to
    // read its fields through it, or the step to the next card would start from a stale state.
    for (int c = next_card(r, flag); c != '*'; c = next_card(r, flag)) row(flag);
}

std::string upper_trimmed(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t') s.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    // A field holding just 0 counts as blank. So " dpart " becomes "DPART", while "0" becomes the
    // empty string, which read_general() takes as a continued row.
    return s == "0" ? std::string() : s;
}

std::vector<GeneralRow> read_general(Run& r, int flag) {
    std::vector<GeneralRow> out;
    rows(r, flag, [&](int& f) {
        GeneralRow row;
        // The option as written, a line shorter than its field included.
        row.option = upper_trimmed(raw_field(r, 10, f));
        // Read as a number and then turned into an id, without the offset of the block's file;
        // resolve() and plan() add that later, once the option tells what kind of id it is.
        for (long long& e : row.e) e = to_long(fblanks(r, 10, f));
        if (row.option.empty()) {
            // A row without an option goes on with the ids of the row before.
            bool any = false;
            for (long long e : row.e) any = any || e != 0;
            if (!any) return;
            // The row before already carries its inherited option, so several continuation rows in
            // a row work: PART 1..7, then a row with only 8, then one with only 9, are three PART
            // rows. A first row without an option keeps it empty and is turned down later by
            // option_of().
            if (!out.empty()) row.option = out.back().option;
        }
        out.push_back(row);
    });
    return out;
}

// The id kind of a _GENERAL option's entries.
IdKind option_ids(std::string_view base) {
    if (base == "NODE" || base == "SEG") return IdKind::node;
    if (base == "ELEM" || base == "SHELL") return IdKind::element;
    if (base == "PART") return IdKind::part;
    if (begins(base, "BOX")) return IdKind::define;
    return IdKind::set;
}

// A _GENERAL option as a base option and whether it deletes: "DPART" is
// PART deleting. Empty base: not an option of the kind.
struct Option {
    std::string base;
    bool deletes = false;
};

// Part sets know no more than the three common options. Node sets can also be built from the nodes
// of parts and elements, so only they have the SET_PART, SET_SHELL and SET_SOLID forms.
bool known_option(int kind, std::string_view o) {
    if (o == "ALL" || o == "PART" || o == "SET") return true;
    switch (kind) {
    case node_sets:
        return o == "NODE" || o == "BOX" || o == "SET_NODE" || o == "SET_PART" || o == "SET_SHELL" ||
               o == "SET_SOLID";
    case shell_sets:
    case solid_sets: return o == "ELEM" || o == "BOX";
    }
    return false;
}

// The segment options: segments of shells (one each) and the exterior
// faces of solids, of every element, of parts, of boxes (of shells or solids
// only with _SHELL, _SOLID), of shells and of shell and solid sets; the
// members of segment sets; one segment of four nodes. The deletion forms
// are those of parts, boxes, segment sets and single segments.
bool segment_option(std::string_view o, bool deletes) {
    if (o == "PART" || o == "BOX" || o == "BOX_SHELL" || o == "BOX_SOLID" || o == "SET" || o == "SEG") return true;
    return !deletes && (o == "ALL" || o == "SHELL" || o == "SET_SHELL" || o == "SET_SOLID");
}

// Turns the text of a row into what general() and general_segments() act on. The whole text is
// tried first and the leading D taken off only after that fails: "DPART" is no option by itself,
// so it becomes PART with deletes set.
Option option_of(int kind, const std::string& text) {
    if (kind == segment_sets) {
        if (segment_option(text, false)) return {text, false};
        if (text.size() > 1 && text[0] == 'D' && segment_option(std::string_view(text).substr(1), true))
            return {text.substr(1), true};
        return {};
    }
    if (known_option(kind, text)) return {text, false};
    // DALL is shut out by name, as without the D it would pass for ALL. It comes back with an
    // empty base, and the row is reported and left out.
    if (text.size() > 1 && text[0] == 'D' && text != "DALL" && known_option(kind, std::string_view(text).substr(1)))
        return {text.substr(1), true};
    return {};
}

} // namespace

SetBook::SetBook(Run& r) {
    // The book is first made in the middle of the set pass, so the reading position has to be put
    // back once the whole model has been walked.
    ReadingSpot keep(r);
    model_keywords(r, 1u << BlockIndex::set, [&] {
        Block b;
        b.shape = shape_of(r.cbuffer);
        if (b.shape.kind == 0) return;
        b.keyline = r.keyword_at;
        b.start = r.infile.tell();
        // Kept because ids may be given through parameters: reading the block again with another
        // place could see different definitions and give other numbers.
        b.place = r.place;
        b.collect = has_word(r.cbuffer, "COLLECT");
        b.has_title = titled(r.cbuffer, b.shape);
        int flag = 0;
        Head h = read_head(r, b.shape, b.has_title, flag);
        // Not indexed, so no set can name this block, and block_at() answers -1 for it.
        if (h.blank) return;
        b.sid = h.sid;
        by_start_[b.start] = blocks_.size();
        // Pushed in deck order, so front() of a list is the first definition, the one definition()
        // goes by.
        by_id_[{b.shape.kind, b.sid}].push_back(blocks_.size());
        blocks_.push_back(b);
    });
}

std::vector<std::size_t> SetBook::definition(int kind, long long sid) const {
    auto it = by_id_.find({kind, sid});
    if (it == by_id_.end()) return {};
    const std::vector<std::size_t>& all = it->second;
    const Block& first = blocks_[all.front()];
    // Later blocks with the same number are left aside unless the first is a _COLLECT block. The
    // result is empty only for an undefined set, so callers may use front() once they know the set
    // exists.
    if (!first.collect) return {all.front()};
    // The _COLLECT blocks of the first one's form make one set.
    std::vector<std::size_t> group;
    // The first block always passes its own test and so leads the group. Two _LIST_COLLECT blocks
    // with number 5 give both positions, and resolve() joins their rows in that order.
    for (std::size_t i : all)
        if (blocks_[i].collect && blocks_[i].shape.form == first.shape.form) group.push_back(i);
    return group;
}

const std::vector<long long>& SetBook::members(Run& r, std::size_t i) {
    // A _COLLECT set is resolved once, under its first block.
    const Block& b = blocks_[i];
    // Whichever block of the group is asked for, the work is done and cached under the group's
    // first position, the same one of_set() checks for a cycle.
    if (b.collect) i = definition(b.shape.kind, b.sid).front();
    Resolved& res = resolved_[i];
    if (res.done) return res.ids;
    // Must be set before resolve() is called, as the cycle test in of_set() reads it from inside
    // that call. Without it two sets naming each other would recurse without end.
    res.busy = true;
    std::vector<long long> ids = resolve(r, i);
    // Looked up again after the nested work, which may itself have added entries to resolved_.
    Resolved& after = resolved_[i];
    after.ids = std::move(ids);
    after.busy = false;
    after.done = true;
    return after.ids;
}

// Gives the members of a set named by another, or nothing with a warning when it is undefined, not
// converted or part of a cycle. Warnings are reported at the block that names the set, which may
// lie several sets below the one being written.
std::vector<long long> SetBook::of_set(Run& r, int kind, long long sid, std::size_t from_block) {
    const Block& from = blocks_[from_block];
    const std::string who = std::string(kind_name(from.shape.kind)) + " " + std::to_string(from.sid) + " ";
    auto it = by_id_.find({kind, sid});
    if (it == by_id_.end()) {
        set_warning(r, from.keyline,
                    who + "names " + std::string(kind_name(kind)) + " " + std::to_string(sid) +
                        ", which the model does not define; the set is written without it",
                    true);
        return {};
    }
    const std::size_t first = definition(kind, sid).front();
    const Block& b = blocks_[first];
    if (b.shape.form == Form::other) {
        set_warning(r, from.keyline,
                    who + "names " + std::string(kind_name(kind)) + " " + std::to_string(sid) +
                        ", whose form is not converted; the set is written without it",
                    true);
        return {};
    }
    auto at = resolved_.find(first);
    // Example: set 1 adds set 2 and set 2 adds set 1. members() marks 1 busy, then 2 busy, and the
    // row of set 2 finds 1 busy here, so it is given an empty list and the recursion ends.
    if (at != resolved_.end() && at->second.busy) {
        set_warning(r, from.keyline,
                    who + "names " + std::string(kind_name(kind)) + " " + std::to_string(sid) +
                        ", which contains the set itself (a cycle); the set is written without it",
                    true);
        return {};
    }
    return members(r, first);
}

std::vector<long long> SetBook::resolve(Run& r, std::size_t i) {
    // The blocks of a _COLLECT set share `out` and `segs`, so an id listed in two of them appears
    // once, at its first place.
    std::vector<std::size_t> group = {i};
    if (blocks_[i].collect) group = definition(blocks_[i].shape.kind, blocks_[i].sid);
    const int kind = blocks_[i].shape.kind;
    const int mk = mesh_kind(kind);
    const bool segments = kind == segment_sets;

    Ordered out;
    Segments segs;
    auto add_segment = [&](const long long* n) { segs.add(n); };
    bool intersect_started = false;
    std::vector<long long> common; // _INTERSECT: what every set so far holds

    for (std::size_t g : group) {
        const Block& b = blocks_[g];
        // One per block: following a named set or scanning the mesh moves the stream, and each
        // level of the recursion has to hand it back where its caller was reading.
        ReadingSpot keep(r);
        r.infile.seek(b.keyline);
        r.place = b.place;
        // Reads the keyword line again, which puts it back into r.cbuffer; read_head() looks for
        // COLLECT there, and the position is then right for the title and SID cards.
        if (!keyword(r)) continue;
        int flag = 0;
        read_head(r, b.shape, b.has_title, flag);
        const IdKind ek = entry_kind(kind);
        switch (b.shape.form) {
        case Form::list:
            rows(r, flag, [&](int& f) {
                if (segments) {
                    long long n[4];
                    for (long long& v : n) v = idfield(r, f, IdKind::node);
                    // The four values after the nodes belong to the segment and are not kept, but
                    // they are read so that the card state moves past them.
                    for (int k = 0; k < 4; ++k) rfield(r, f);
                    add_segment(n);
                    return;
                }
                // Eight ids to a card; blank fields come as 0 and are dropped by Ordered.
                for (int k = 0; k < 8; ++k) out.add(idfield(r, f, ek));
            });
            break;
        case Form::generate:
        case Form::increment: {
            // The ranges are collected from all cards first, so that one call of ensure() serves
            // the whole block.
            std::vector<std::array<long long, 3>> ranges;
            const bool incr = b.shape.form == Form::increment;
            rows(r, flag, [&](int& f) {
                if (incr) {
                    long long beg = idfield(r, f, ek), end = idfield(r, f, ek);
                    long long step = ifield(r, f);
                    ranges.push_back({beg, end, step});
                    return;
                }
                for (int k = 0; k < 4; ++k) {
                    long long beg = idfield(r, f, ek), end = idfield(r, f, ek);
                    ranges.push_back({beg, end, 1});
                }
            });
            Needs n;
            // The same test as in the loop below: a range must begin above 0 and not end before it
            // begins. Blank pairs on a card read as 0 0 and fall out here.
            for (const auto& g3 : ranges)
                if (g3[0] > 0 && g3[1] >= g3[0]) n.ranges[mk].push_back({g3[0], g3[1]});
            ensure(r, n);
            for (const auto& g3 : ranges) {
                if (g3[0] <= 0 || g3[1] < g3[0]) continue;
                // A step of 0 or less counts as 1, which also keeps the remainder below from
                // dividing by 0.
                const long long step = g3[2] > 0 ? g3[2] : 1;
                // Only ids the mesh has are taken, and the step is counted from the start of the
                // range, not from the first id found. Range 10 to 20 by 4 over the elements 10 12
                // 14 15 18 gives 10, 14 and 18.
                for (long long id : existing(mk, g3[0], g3[1]))
                    if ((id - g3[0]) % step == 0) out.add(id);
            }
            break;
        }
        case Form::add:
        case Form::intersect: {
            // All set numbers are read before the first is followed, so no nested set is resolved
            // while the cards of this block are still being read.
            std::vector<long long> sids;
            rows(r, flag, [&](int& f) {
                for (int k = 0; k < 8; ++k) {
                    // Zeros are dropped, since a blank field names no set; otherwise each would
                    // end in a warning about set 0.
                    long long sid = idfield(r, f, IdKind::set);
                    if (sid != 0) sids.push_back(sid);
                }
            });
            for (long long sid : sids) {
                std::vector<long long> m = of_set(r, kind, sid, g);
                if (b.shape.form == Form::add) {
                    if (segments)
                        for (std::size_t k = 0; k + 3 < m.size(); k += 4) add_segment(&m[k]);
                    else
                        for (long long id : m) out.add(id);
                    continue;
                }
                if (!intersect_started) {
                    // The first set is the starting point and gives the order of the result: later
                    // sets only take members out of it. Sets 5 3 9 and 9 5 give 5 9.
                    common = m;
                    intersect_started = true;
                    continue;
                }
                std::vector<long long> kept;
                if (segments) {
                    // Segments are matched on their four nodes in the same order, so 1 2 3 4 here
                    // does not match 2 3 4 1 there.
                    std::set<std::array<long long, 4>> in;
                    for (std::size_t k = 0; k + 3 < m.size(); k += 4) in.insert({m[k], m[k + 1], m[k + 2], m[k + 3]});
                    for (std::size_t k = 0; k + 3 < common.size(); k += 4)
                        if (in.count({common[k], common[k + 1], common[k + 2], common[k + 3]}))
                            kept.insert(kept.end(), common.begin() + static_cast<std::ptrdiff_t>(k),
                                        common.begin() + static_cast<std::ptrdiff_t>(k) + 4);
                } else {
                    std::unordered_set<long long> in(m.begin(), m.end());
                    for (long long id : common)
                        if (in.count(id)) kept.push_back(id);
                }
                common = std::move(kept);
            }
            if (b.shape.form == Form::intersect) {
                if (segments)
                    for (std::size_t k = 0; k + 3 < common.size(); k += 4) add_segment(&common[k]);
                else
                    for (long long id : common) out.add(id);
                // Each block of a _COLLECT group intersects its own sets, and the results are then
                // joined. Without this reset the second block would go on narrowing what the first
                // left.
                common.clear();
                intersect_started = false;
            }
            break;
        }
        case Form::general: {
            std::vector<GeneralRow> gr = read_general(r, flag);
            // The ids of the rows, offset as the block's file gives them.
            for (GeneralRow& row : gr) {
                Option o = option_of(kind, row.option);
                // ALL has no ids, and a row with an unknown option is only reported later, so
                // neither needs its entries offset.
                if (o.base.empty() || o.base == "ALL") continue;
                // The ids are final from here on; general() and general_segments() must not offset
                // them again.
                for (long long& e : row.e) e = offset_id(r, e, option_ids(o.base));
            }
            if (segments)
                general_segments(r, g, gr, segs);
            else
                general(r, g, gr, out);
            break;
        }
        case Form::other: break;
        }
    }
    return segments ? segs.take() : out.take();
}

// Carries out the rows strictly in order, each on what the rows before it left: PART 1 and then
// DNODE 12 gives the nodes of part 1 without node 12, while the reverse order keeps node 12.
void SetBook::general(Run& r, std::size_t i, const std::vector<GeneralRow>& gr, Ordered& out) {
    const Block& b = blocks_[i];
    const int kind = b.shape.kind;
    const int mk = mesh_kind(kind);
    // The first _GENERAL set collects the mesh needs of all blocks, so the ensure() calls below
    // mostly find their data at hand.
    if (!planned_) plan(r);
    for (const GeneralRow& row : gr) {
        Option o = option_of(kind, row.option);
        if (o.base.empty()) {
            set_warning(r, b.keyline,
                        "the rule option \"" + row.option + "\" of " + kind_name(kind) + " " + std::to_string(b.sid) +
                            " is not converted; the set is written without its row",
                        true);
            continue;
        }
        // The one place where adding and deleting part ways; the branches below just work out
        // which ids a row selects.
        auto put = [&](long long id) {
            if (o.deletes) out.remove(id);
            else out.add(id);
        };
        auto put_all = [&](const std::vector<long long>& ids) {
            for (long long id : ids) put(id);
        };
        if (o.base == "ALL") {
            Needs n;
            n.all[mk] = true;
            ensure(r, n);
            put_all(all_[mk]);
            continue;
        }
        for (long long e : row.e) {
            if (e == 0) continue;
            if (o.base == "NODE" || o.base == "ELEM") {
                // Taken as written, without asking whether the mesh has such a node or element,
                // unlike the ids of a range.
                put(e);
            } else if (o.base == "PART") {
                if (kind == part_sets) {
                    // In a part set the entry is the member itself, so no mesh data is needed.
                    put(e);
                    continue;
                }
                Needs n;
                n.parts[mk].insert(e);
                ensure(r, n);
                // A part without entries is no error: it is unknown or has no elements of this
                // kind, and the row then changes nothing.
                auto it = of_part_[mk].find(e);
                if (it != of_part_[mk].end()) put_all(it->second);
            } else if (o.base == "BOX") {
                Needs n;
                n.boxes[mk].insert(e);
                ensure(r, n);
                // Must come after ensure(), which reads the boxes. A box that exists but holds
                // nothing has an entry in boxes_ and none in in_box_, so it passes without a
                // warning.
                if (!boxes_.count(e)) {
                    set_warning(r, b.keyline,
                                std::string(kind_name(kind)) + " " + std::to_string(b.sid) + " names box " +
                                    std::to_string(e) + ", which the model does not define",
                                true);
                    continue;
                }
                auto it = in_box_[mk].find(e);
                if (it != in_box_[mk].end()) put_all(it->second);
            } else if (o.base == "SET" || o.base == "SET_NODE") {
                put_all(of_set(r, kind, e, i));
            } else if (o.base == "SET_PART") {
                // The nodes of the parts of a part set.
                std::vector<long long> parts = of_set(r, part_sets, e, i);
                // The parts of a named set are known only once that set is resolved, so plan()
                // cannot foresee them, and this may cost a further scan of the mesh.
                Needs n;
                n.parts[m_node].insert(parts.begin(), parts.end());
                ensure(r, n);
                for (long long p : parts) {
                    auto it = of_part_[m_node].find(p);
                    if (it != of_part_[m_node].end()) put_all(it->second);
                }
            } else if (o.base == "SET_SHELL" || o.base == "SET_SOLID") {
                // The nodes of the elements of an element set.
                const bool shells = o.base == "SET_SHELL";
                const int ek = shells ? m_shell : m_solid;
                std::vector<long long> elems = of_set(r, shells ? shell_sets : solid_sets, e, i);
                Needs n;
                n.element_nodes[ek].insert(elems.begin(), elems.end());
                ensure(r, n);
                for (long long el : elems) {
                    auto it = element_nodes_[ek].find(el);
                    if (it != element_nodes_[ek].end()) put_all(it->second);
                }
            }
        }
    }
}

// The warning of the segment rules for an undefined box, reported at the keyword line of the block
// that names it.
void SetBook::box_missing(Run& r, std::size_t i, long long box) {
    const Block& b = blocks_[i];
    set_warning(r, b.keyline,
                std::string(kind_name(b.shape.kind)) + " " + std::to_string(b.sid) + " names box " +
                    std::to_string(box) + ", which the model does not define",
                true);
}

// A segment rule's row adds (or deletes) the segments of what it selects:
// each shell gives its segment, and the solids it selects their exterior
// faces, those that no other solid of the row's selection shares. Its ids
// are E1..E3 (E4..E7 set the new segments' attributes); a deletion's are
// E1..E7; a single segment's nodes are E1..E4.
void SetBook::general_segments(Run& r, std::size_t i, const std::vector<GeneralRow>& gr, Segments& out) {
    const Block& b = blocks_[i];
    if (!planned_) plan(r);
    for (const GeneralRow& row : gr) {
        Option o = option_of(segment_sets, row.option);
        if (o.base.empty()) {
            set_warning(r, b.keyline,
                        "the rule option \"" + row.option + "\" of " + kind_name(segment_sets) + " " +
                            std::to_string(b.sid) + " is not converted; the set is written without its row",
                        true);
            continue;
        }
        // What one row selects, gathered in full before anything is added or taken out.
        std::vector<Quad> made;
        if (o.base == "SEG") {
            made.push_back({row.e[0], row.e[1], row.e[2], row.e[3]});
        } else {
            std::vector<long long> ids;
            if (o.base == "ALL") ids.push_back(0);
            // An adding row stops after E3 because its later fields are attributes, and reading
            // them as ids would select unrelated parts or boxes. plan() uses the same limits and
            // has to be kept in step.
            for (int k = 0; k < (o.deletes ? 7 : 3) && o.base != "ALL"; ++k)
                if (row.e[k] != 0) ids.push_back(row.e[k]);
            if (o.base == "SET") {
                for (long long sid : ids) {
                    std::vector<long long> m = of_set(r, segment_sets, sid, i);
                    for (std::size_t k = 0; k + 3 < m.size(); k += 4) made.push_back({m[k], m[k + 1], m[k + 2], m[k + 3]});
                }
            } else {
                // The shells and solids each id selects.
                std::vector<std::pair<std::vector<long long>, std::vector<long long>>> picked;
                const bool shells = o.base != "BOX_SOLID" && o.base != "SET_SOLID";
                const bool solids = o.base != "BOX_SHELL" && o.base != "SHELL" && o.base != "SET_SHELL";
                for (long long id : ids) {
                    Needs n;
                    std::vector<long long> sh, so;
                    auto from = [](const std::map<long long, std::vector<long long>>& m, long long key) {
                        auto it = m.find(key);
                        return it == m.end() ? std::vector<long long>() : it->second;
                    };
                    if (o.base == "ALL") {
                        n.all[m_seg_shell] = n.all[m_seg_solid] = true;
                        ensure(r, n);
                        sh = all_[m_seg_shell];
                        so = all_[m_seg_solid];
                    } else if (o.base == "PART") {
                        n.parts[m_seg_shell].insert(id);
                        n.parts[m_seg_solid].insert(id);
                        ensure(r, n);
                        sh = from(of_part_[m_seg_shell], id);
                        so = from(of_part_[m_seg_solid], id);
                    } else if (begins(o.base, "BOX")) {
                        if (shells) n.boxes[m_seg_shell].insert(id);
                        if (solids) n.boxes[m_seg_solid].insert(id);
                        ensure(r, n);
                        if (!boxes_.count(id)) {
                            box_missing(r, i, id);
                            continue;
                        }
                        if (shells) sh = from(in_box_[m_seg_shell], id);
                        if (solids) so = from(in_box_[m_seg_solid], id);
                    } else if (o.base == "SHELL") {
                        sh.push_back(id);
                    } else if (o.base == "SET_SHELL") {
                        sh = of_set(r, shell_sets, id, i);
                    } else if (o.base == "SET_SOLID") {
                        so = of_set(r, solid_sets, id, i);
                    }
                    // The other options name what they select through parts, boxes or ALL, and the
                    // scan keeps the nodes of those elements by itself. Here the elements are
                    // named one by one, so their nodes must be asked for.
                    if (o.base == "SHELL" || o.base == "SET_SHELL" || o.base == "SET_SOLID") {
                        n.element_nodes[m_seg_shell].insert(sh.begin(), sh.end());
                        n.element_nodes[m_seg_solid].insert(so.begin(), so.end());
                        ensure(r, n);
                    }
                    if (!shells) sh.clear();
                    if (!solids) so.clear();
                    picked.emplace_back(std::move(sh), std::move(so));
                }
                // How many solids of the selection share each face.
                std::unordered_map<Quad, int, QuadHash> shared;
                // A solid selected by two ids of the row is counted once. Counted twice, each of
                // its faces would reach 2 and the solid would vanish from its own surface.
                std::unordered_set<long long> counted;
                for (const auto& p : picked)
                    for (long long e : p.second) {
                        auto it = raw_[m_seg_solid].find(e);
                        if (it == raw_[m_seg_solid].end() || !counted.insert(e).second) continue;
                        // Two bricks sharing the face 5 6 7 8 both add to the same key, as loose()
                        // ignores the opposite directions in which they list it. That key reaches
                        // 2 and the other ten faces stay at 1.
                        for (const Quad& f : solid_faces(it->second)) ++shared[loose(f)];
                    }
                // Keeps a solid selected twice from giving its faces twice. The counting loop must
                // have finished for all ids before this one starts.
                std::unordered_set<long long> done;
                for (const auto& p : picked) {
                    for (long long e : p.first)
                        if (auto it = raw_[m_seg_shell].find(e); it != raw_[m_seg_shell].end())
                            made.push_back({it->second[0], it->second[1], it->second[2], it->second[3]});
                    for (long long e : p.second) {
                        auto it = raw_[m_seg_solid].find(e);
                        if (it == raw_[m_seg_solid].end() || !done.insert(e).second) continue;
                        for (const Quad& f : solid_faces(it->second))
                            if (shared[loose(f)] == 1) made.push_back(f);
                    }
                }
            }
        }
        for (const Quad& q : made) {
            if (o.deletes)
                out.remove(q);
            else
                out.add(q);
        }
    }
}

// What every _GENERAL and generate block of the model asks of the mesh,
// gathered before the first reading of it, so that one reading serves them
// all.
void SetBook::plan(Run& r) {
    // Set at the start, so general() and general_segments() do not plan again until release()
    // clears it.
    planned_ = true;
    Needs n;
    ReadingSpot keep(r);
    for (const Block& b : blocks_) {
        const int kind = b.shape.kind;
        const int mk = mesh_kind(kind);
        if (mk == 0 && kind != segment_sets) continue;
        // The list, _ADD and _INTERSECT forms need nothing from the mesh by themselves; the sets
        // they name are blocks of their own and are met in this loop.
        if (b.shape.form != Form::general && b.shape.form != Form::generate && b.shape.form != Form::increment)
            continue;
        r.infile.seek(b.keyline);
        r.place = b.place;
        if (!keyword(r)) continue;
        int flag = 0;
        read_head(r, b.shape, b.has_title, flag);
        const IdKind ek = entry_kind(kind);
        if (b.shape.form == Form::generate || b.shape.form == Form::increment) {
            const bool incr = b.shape.form == Form::increment;
            rows(r, flag, [&](int& f) {
                // Reads one pair per card for an increment block and four otherwise, as resolve()
                // does. The step is left out, since the whole range is asked for and thinned out
                // later.
                for (int k = 0; k < (incr ? 1 : 4); ++k) {
                    long long beg = idfield(r, f, ek), end = idfield(r, f, ek);
                    if (beg > 0 && end >= beg) n.ranges[mk].push_back({beg, end});
                }
            });
            continue;
        }
        for (GeneralRow& row : read_general(r, flag)) {
            Option o = option_of(kind, row.option);
            if (kind == segment_sets) {
                if (o.base == "ALL") n.all[m_seg_shell] = n.all[m_seg_solid] = true;
                // Options that work through sets or single elements are left to
                // general_segments(), which asks for their nodes once the elements are known.
                if (o.base != "PART" && !begins(o.base, "BOX")) continue;
                for (int k = 0; k < (o.deletes ? 7 : 3); ++k) {
                    const long long e = row.e[k] != 0 ? offset_id(r, row.e[k], option_ids(o.base)) : 0;
                    if (e == 0) continue;
                    if (o.base == "PART" || o.base == "BOX") {
                        (o.base == "PART" ? n.parts : n.boxes)[m_seg_shell].insert(e);
                        (o.base == "PART" ? n.parts : n.boxes)[m_seg_solid].insert(e);
                    } else {
                        n.boxes[o.base == "BOX_SHELL" ? m_seg_shell : m_seg_solid].insert(e);
                    }
                }
                continue;
            }
            if (o.base == "ALL") n.all[mk] = true;
            if (o.base != "PART" && o.base != "BOX") continue;
            for (long long e : row.e) {
                if (e == 0) continue;
                // The rows are read afresh here and do not carry the offsets that resolve() adds,
                // so they are added again. Leaving them out would ask for the wrong parts, and the
                // mesh would be scanned a second time for the right ones.
                e = offset_id(r, e, option_ids(o.base));
                if (o.base == "PART" && kind != part_sets) n.parts[mk].insert(e);
                if (o.base == "BOX") n.boxes[mk].insert(e);
            }
        }
    }
    ensure(r, n);
}

// Two binary searches, so exist_ must be sorted; ensure() sorts it after each scan. The result is
// in ascending order whatever the order in the deck.
std::vector<long long> SetBook::existing(int mk, long long beg, long long end) const {
    const std::vector<long long>& v = exist_[mk];
    auto lo = std::lower_bound(v.begin(), v.end(), beg);
    auto hi = std::upper_bound(v.begin(), v.end(), end);
    return std::vector<long long>(lo, hi);
}

namespace {

bool in_ranges(const std::vector<std::pair<long long, long long>>& ranges, long long id) {
    // Merged and sorted: the last range that begins at or below id.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(id, std::numeric_limits<long long>::max()));
    if (it == ranges.begin()) return false;
    --it;
    return id >= it->first && id <= it->second;
}

// Sorts the ranges and joins those that overlap or touch: 1-5 and 6-9 become 1-9, while 1-5 and
// 7-9 stay apart. in_ranges() looks at a single range and is right only on such a list.
std::vector<std::pair<long long, long long>> merged(std::vector<std::pair<long long, long long>> v) {
    std::sort(v.begin(), v.end());
    std::vector<std::pair<long long, long long>> out;
    for (const auto& p : v) {
        if (!out.empty() && p.first <= out.back().second + 1) out.back().second = std::max(out.back().second, p.second);
        else out.push_back(p);
    }
    return out;
}

// The element keywords whose elements are in the geometry file, and how
// many cards an element takes.
enum class Elem { none, shell, thick_shell, solid, sph };

// Tells scan_mesh() how to read a block, with `none` for those it must pass over. An element id
// taken from such a block would put an element into a set that the written geometry lacks.
Elem element_form(std::string_view line, int& cards) {
    cards = 1;
    if (begins(line, "*ELEMENT_SPH")) return Elem::sph;
    if (begins(line, "*ELEMENT_SHELL")) {
        if (has_word(line, "COMPOSITE")) return Elem::none;
        for (std::string_view skipped : {"*ELEMENT_SHELL_BEXT_PATCH", "*ELEMENT_SHELL_DOF", "*ELEMENT_SHELL_MCID",
                                         "*ELEMENT_SHELL_NURBS_PATCH", "*ELEMENT_SHELL_SOURCE_SINK"})
            if (begins(line, skipped)) return Elem::none;
        // Stands before the test for _OFFSET below, so that an offset combined with thickness or
        // beta is accepted, with one more card per element, while a plain _OFFSET block is not.
        if (begins(line, "*ELEMENT_SHELL_THICKNESS") || begins(line, "*ELEMENT_SHELL_BETA")) {
            cards = has_word(line, "OFFSET") ? 3 : 2;
            return Elem::thick_shell;
        }
        if (begins(line, "*ELEMENT_SHELL_OFFSET")) return Elem::none;
        return Elem::shell;
    }
    if (begins(line, "*ELEMENT_SOLID")) {
        for (std::string_view skipped :
             {"*ELEMENT_SOLID_H20", "*ELEMENT_SOLID_H27", "*ELEMENT_SOLID_H64", "*ELEMENT_SOLID_H8TOH20_DOF",
              "*ELEMENT_SOLID_H8TOH20_ORTHO", "*ELEMENT_SOLID_H8TOH27_DOF", "*ELEMENT_SOLID_H8TOH27_ORTHO",
              "*ELEMENT_SOLID_NURBS_PATCH", "*ELEMENT_SOLID_ORTHO", "*ELEMENT_SOLID_DOF", "*ELEMENT_SOLID_P21",
              "*ELEMENT_SOLID_P40", "*ELEMENT_SOLID_PERI", "*ELEMENT_SOLID_REFERENCE", "*ELEMENT_SOLID_T15",
              "*ELEMENT_SOLID_T20", "*ELEMENT_SOLID_TET"})
            if (begins(line, skipped)) return Elem::none;
        return Elem::solid;
    }
    return Elem::none;
}

// These keywords begin with *NODE too, but scan_mesh() must not read their cards as an id with
// coordinates, since that would bring in nodes the model does not have.
bool node_pass_skips(std::string_view line) {
    for (std::string_view skipped : {"*NODE_MERGE_SET", "*NODE_MERGE_TOLERANCE", "*NODE_REFERENCE", "*NODE_RIGID",
                                     "*NODE_SCALAR", "*NODE_THICKNESS", "*NODE_TO_TARGET_VECTOR", "*NODE_TRANSFORM"})
        if (begins(line, skipped)) return true;
    return false;
}

} // namespace

// Makes sure the caches hold what `want` asks for. Asking twice costs nothing, so callers ask
// right before each use. What is already held must be taken out of the request, because the scans
// append: reading a part again would list its elements twice.
void SetBook::ensure(Run& r, const Needs& want) {
    // What is not had yet.
    Needs n;
    for (int k = 1; k < mesh_kinds; ++k) {
        n.all[k] = want.all[k] && !have_.all[k];
        for (const auto& p : want.ranges[k]) {
            bool covered = false;
            // A range counts as covered when one earlier range holds it whole. With 1-10 and 15-20
            // read before, 3-8 is covered, and 8-16 is read again in full.
            for (const auto& h : have_.ranges[k]) covered = covered || (p.first >= h.first && p.second <= h.second);
            if (!covered) n.ranges[k].push_back(p);
        }
        for (long long p : want.parts[k])
            if (!have_.parts[k].count(p)) n.parts[k].insert(p);
        for (long long b : want.boxes[k])
            if (!have_.boxes[k].count(b)) n.boxes[k].insert(b);
        for (long long e : want.element_nodes[k])
            if (!have_.element_nodes[k].count(e)) n.element_nodes[k].insert(e);
    }
    if (n.empty()) return;
    for (int k = 1; k < mesh_kinds; ++k) n.ranges[k] = merged(n.ranges[k]);

    ReadingSpot keep(r);
    // The boxes not read yet.
    std::set<long long> boxes;
    for (int k = 1; k < mesh_kinds; ++k)
        for (long long b : n.boxes[k])
            if (!boxes_.count(b) && !missing_boxes_.count(b)) boxes.insert(b);
    // Boxes must be known before the mesh is scanned, as the scan tests each node against the
    // limits in boxes_.
    if (!boxes.empty()) scan_boxes(r, boxes);
    scan_mesh(r, n);
    if (n.all[m_part] || !n.ranges[m_part].empty()) scan_parts(r, n);

    for (int k = 1; k < mesh_kinds; ++k) {
        // Recorded also for ids that were not found. Their entries in the caches stay absent,
        // which the rules read as an empty selection.
        have_.all[k] = have_.all[k] || n.all[k];
        for (const auto& p : n.ranges[k]) have_.ranges[k].push_back(p);
        have_.parts[k].insert(n.parts[k].begin(), n.parts[k].end());
        have_.boxes[k].insert(n.boxes[k].begin(), n.boxes[k].end());
        have_.element_nodes[k].insert(n.element_nodes[k].begin(), n.element_nodes[k].end());
        std::sort(exist_[k].begin(), exist_[k].end());
        // Ranges from different scans may overlap, so the same id can have been appended more than
        // once.
        exist_[k].erase(std::unique(exist_[k].begin(), exist_[k].end()), exist_[k].end());
    }
}

void SetBook::scan_boxes(Run& r, const std::set<long long>& wanted) {
    model_keywords(r, 1u << BlockIndex::other, [&] {
        if (!begins(r.cbuffer, "*DEFINE_BOX")) return;
        const bool adaptive = begins(r.cbuffer, "*DEFINE_BOX_ADAPTIVE");
        const bool sph = begins(r.cbuffer, "*DEFINE_BOX_SPH");
        std::string title;
        if (has_word(r.cbuffer, "TITLE")) readtitle(r, title);
        int flag = 0;
        for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
            const long long id = idfield(r, flag, IdKind::define);
            Box b;
            // The card gives the limits in pairs, low and high for each axis in turn, not the two
            // corners one after the other.
            b.lo[0] = fblanks(r, 10, flag);
            b.hi[0] = fblanks(r, 10, flag);
            b.lo[1] = fblanks(r, 10, flag);
            b.hi[1] = fblanks(r, 10, flag);
            b.lo[2] = fblanks(r, 10, flag);
            b.hi[2] = fblanks(r, 10, flag);
            // The box where its file's translation and scaling move it, as
            // the boxes of the main deck are written.
            if (const Affine* xf = transform_here(r); xf && xf->axis_aligned())
                for (int k = 0; k < 3; ++k) {
                    // A negative scale turns the limits round: with scale -1 and shift 10, the box
                    // from 2 to 4 gives 8 and 6 and is stored as 6 to 8. Kept as 8 to 6 it would
                    // hold nothing.
                    double a = xf->a[k][k] * b.lo[k] + xf->t[k], h = xf->a[k][k] * b.hi[k] + xf->t[k];
                    b.lo[k] = std::min(a, h);
                    b.hi[k] = std::max(a, h);
                }
            // The first definition of a box number stands, as for sets.
            if (wanted.count(id) && !boxes_.count(id)) boxes_[id] = b;
            // These two forms have a second card per box, which would otherwise be read as the
            // next box.
            if (adaptive || sph) next_card(r, flag);
            // A title form holds one box.
            if (has_word(r.cbuffer, "TITLE")) break;
        }
    });
    for (long long b : wanted)
        if (!boxes_.count(b)) missing_boxes_.insert(b);
}

// Goes through the nodes and then the elements, and leaves out whichever pass the request does not
// need. The request must already be free of what is cached, and its ranges merged, both of which
// ensure() sees to.
void SetBook::scan_mesh(Run& r, const Needs& n) {
    // Nodes first: the ids asked for, and which nodes each box holds (an
    // element is in a box when all its nodes are).
    std::set<long long> element_boxes;
    for (int mk : {m_shell, m_solid, m_seg_shell, m_seg_solid})
        element_boxes.insert(n.boxes[mk].begin(), n.boxes[mk].end());
    const bool nodes_needed =
        n.all[m_node] || !n.ranges[m_node].empty() || !n.boxes[m_node].empty() || !element_boxes.empty();
    // Lives for this one scan, so a later request for an element box reads the nodes again.
    std::map<long long, std::unordered_set<long long>> inside; // box -> nodes, for element boxes
    if (nodes_needed) {
        model_keywords(r, 1u << BlockIndex::node, [&] {
            if (!begins(r.cbuffer, "*NODE") || node_pass_skips(r.cbuffer)) return;
            int flag = 0;
            const long long noff = attrs_here(r).offset(IdKind::node);
            const Affine* xf = transform_here(r);
            // Both branches below move `c` on to the next card before the values are used, so the
            // `continue` for an id of 0 cannot get stuck on one card.
            for (int c = card_start(r, flag); c != '*';) {
                // A line whole in the read buffer through the geometry's
                // fast path, else through the card field reader.
                long long nid = 0;
                double x = 0.0, y = 0.0, z = 0.0;
                auto read = [&](auto& f) {
                    nid = f.integer64(8);
                    x = f.real(16);
                    y = f.real(16);
                    z = f.real(16);
                };
                if (fast_line(r, read)) {
                    c = card_start(r, flag);
                } else {
                    nid = to_long(fblanks(r, 8, flag));
                    x = fblanks(r, 16, flag);
                    y = fblanks(r, 16, flag);
                    z = fblanks(r, 16, flag);
                    c = next_card(r, flag);
                }
                nid = plus_offset(nid, noff);
                // Coordinates are tested as the node's file places them in the model, which
                // matches the boxes, moved in the same way in scan_boxes().
                if (xf) xf->apply(x, y, z);
                if (nid == 0) continue;
                if (n.all[m_node]) all_[m_node].push_back(nid);
                if (!n.ranges[m_node].empty() && in_ranges(n.ranges[m_node], nid)) exist_[m_node].push_back(nid);
                for (long long b : n.boxes[m_node]) {
                    auto it = boxes_.find(b);
                    if (it != boxes_.end() && it->second.inside(x, y, z)) in_box_[m_node][b].push_back(nid);
                }
                for (long long b : element_boxes) {
                    auto it = boxes_.find(b);
                    if (it != boxes_.end() && it->second.inside(x, y, z)) inside[b].insert(nid);
                }
            }
        });
    }

    // The nodes of a part are known only through its elements, so a request for them needs the
    // element pass although it concerns nodes.
    bool elements_needed = !n.parts[m_node].empty() || !element_boxes.empty();
    for (int mk : {m_shell, m_solid, m_seg_shell, m_seg_solid})
        elements_needed = elements_needed || n.all[mk] || !n.ranges[mk].empty() || !n.parts[mk].empty() ||
                          !n.element_nodes[mk].empty();
    if (!elements_needed) return;
    // Used to drop nodes that neighbouring elements share. It can be local because ensure() asks
    // for a part once, so one scan fills that part's list from beginning to end.
    std::map<long long, std::unordered_set<long long>> part_nodes; // for the order of first appearance
    // Files one element under everything the request wants of its kind. It is called twice per
    // element, once for the plain kind and once for the segment kind, which have separate needs
    // and caches.
    auto element = [&](int mk, long long eid, long long pid, const long long* nodes, int count) {
        // The segment kinds keep the nodes of every element they take.
        const bool raw = mk == m_seg_shell || mk == m_seg_solid;
        bool taken = false;
        if (n.all[mk]) {
            all_[mk].push_back(eid);
            taken = true;
        }
        if (!n.ranges[mk].empty() && in_ranges(n.ranges[mk], eid)) exist_[mk].push_back(eid);
        if (n.parts[mk].count(pid)) {
            of_part_[mk][pid].push_back(eid);
            taken = true;
        }
        // Done in the call for the plain kind alone; the segment call for the same element would
        // find the same nodes again.
        if (!raw && n.parts[m_node].count(pid)) {
            std::unordered_set<long long>& seen = part_nodes[pid];
            for (int k = 0; k < count; ++k)
                if (nodes[k] != 0 && seen.insert(nodes[k]).second) of_part_[m_node][pid].push_back(nodes[k]);
        }
        for (long long b : n.boxes[mk]) {
            auto it = inside.find(b);
            // No entry means that the box holds no node at all, or is not defined, so no element
            // can lie in it.
            if (it == inside.end()) continue;
            bool all_in = true, any = false;
            for (int k = 0; k < count && all_in; ++k) {
                // Empty node fields do not count against the element, but `any` keeps one without
                // nodes from passing as lying inside.
                if (nodes[k] == 0) continue;
                any = true;
                all_in = it->second.count(nodes[k]) != 0;
            }
            if (any && all_in) {
                in_box_[mk][b].push_back(eid);
                taken = true;
            }
        }
        if (raw) {
            // Covers elements taken through ALL, a part or a box as well as those asked for by
            // number, so general_segments() finds nodes for all of them in raw_.
            if (taken || n.element_nodes[mk].count(eid)) {
                std::array<long long, 8> a{};
                std::copy(nodes, nodes + count, a.begin());
                // If an element number occurs twice in the deck, the nodes of its first occurrence
                // are kept.
                raw_[mk].emplace(eid, a);
            }
            return;
        }
        if (n.element_nodes[mk].count(eid)) {
            // Each node once, in the order of the element's card. The list is at most eight long,
            // so a linear search is enough.
            std::vector<long long>& v = element_nodes_[mk][eid];
            for (int k = 0; k < count; ++k)
                if (nodes[k] != 0 && std::find(v.begin(), v.end(), nodes[k]) == v.end()) v.push_back(nodes[k]);
        }
    };
    model_keywords(r, 1u << BlockIndex::element, [&] {
        int cards = 1;
        const Elem form = element_form(r.cbuffer, cards);
        if (form == Elem::none) return;
        int flag = 0;
        const IncludeAttrs& file = attrs_here(r);
        const long long eoff = file.offset(IdKind::element), poff = file.offset(IdKind::part);
        const long long noff = file.offset(IdKind::node);
        // The ids of one line, `count` of them (element, part, nodes), through
        // the geometry's fast path when the line is whole in the read buffer;
        // the first character of the next card.
        long long ids[10];
        auto line = [&](int count) {
            auto read = [&](auto& f) {
                for (int k = 0; k < count; ++k) ids[k] = f.integer64(8);
            };
            if (fast_line(r, read)) return card_start(r, flag);
            for (int k = 0; k < count; ++k) ids[k] = to_long(fblanks(r, 8, flag));
            return next_card(r, flag);
        };
        for (int c = card_start(r, flag); c != '*';) {
            if (form == Elem::sph) {
                c = line(2);
                // The first field is a node number and so takes the node offset, not the element
                // one. Particles never reach `element`, so they count for the nodes of a part but
                // not for element sets or segments.
                const long long nid = plus_offset(ids[0], noff), pid = plus_offset(ids[1], poff);
                // A particle is a node of its part.
                if (nid != 0 && n.parts[m_node].count(pid) && part_nodes[pid].insert(nid).second)
                    of_part_[m_node][pid].push_back(nid);
                continue;
            }
            c = line(10);
            const long long eid = plus_offset(ids[0], eoff), pid = plus_offset(ids[1], poff);
            long long nodes[8];
            for (int k = 0; k < 8; ++k) nodes[k] = plus_offset(ids[2 + k], noff);
            if (form == Elem::solid) {
                // A first card with only element and part leaves all eight nodes 0. The test runs
                // after the offsets are added, so it relies on plus_offset() leaving a 0 as it is.
                bool none = true;
                for (long long v : nodes) none = none && v == 0;
                // A two-card solid: its nodes on the next card.
                if (none && c != '*') {
                    c = line(8);
                    for (int k = 0; k < 8; ++k) nodes[k] = plus_offset(ids[k], noff);
                }
                element(m_solid, eid, pid, nodes, 8);
                element(m_seg_solid, eid, pid, nodes, 8);
                continue;
            }
            // Shells: four nodes in the geometry file (the others dropped).
            for (int k = 1; k < cards && c != '*'; ++k) c = next_card(r, flag);
            element(m_shell, eid, pid, nodes, 4);
            element(m_seg_shell, eid, pid, nodes, 4);
        }
    });
}

void SetBook::scan_parts(Run& r, const Needs& n) {
    model_keywords(r, 1u << BlockIndex::other, [&] {
        const Rule* rule = find_rule(r.cbuffer, part_pass_rules());
        // Only part keywords that the part pass converts are counted, so that a range or ALL picks
        // parts the output has.
        if (!rule || rule->act != Act::convert) return;
        each_part(r, part_cards(r.cbuffer), [&](int& flag) {
            const long long pid = idfield(r, flag, IdKind::part);
            if (pid != 0) {
                if (n.all[m_part]) all_[m_part].push_back(pid);
                if (!n.ranges[m_part].empty() && in_ranges(n.ranges[m_part], pid)) exist_[m_part].push_back(pid);
            }
            return true;
        });
    });
}

namespace {

SetBook& book(Run& r) {
    // Made on first use, since making it walks the whole model. It stays with the run, and
    // release_set_rules() empties its caches without discarding the index.
    if (!r.set_book) r.set_book = std::make_shared<SetBook>(r);
    return *r.set_book;
}

// The rule's own fields, for the debug entry: the values of its rows.
void log_rule_fields(Run& r, const Shape& s, int flag) {
    switch (s.form) {
    case Form::generate:
        rows(r, flag, [&](int& f) {
            for (int k = 0; k < 4; ++k) {
                int beg = ifield(r, f), end = ifield(r, f);
                // Pairs left blank on a card are not logged; a pair with one value is.
                if (beg == 0 && end == 0) continue;
                log_int(r, "bbeg", beg);
                log_int(r, "bend", end);
            }
        });
        break;
    case Form::increment:
        rows(r, flag, [&](int& f) {
            int beg = ifield(r, f), end = ifield(r, f), incr = ifield(r, f);
            log_int(r, "bbeg", beg);
            log_int(r, "bend", end);
            log_int(r, "incr", incr);
        });
        break;
    case Form::add:
    case Form::intersect:
        rows(r, flag, [&](int& f) {
            for (int k = 0; k < 8; ++k)
                if (int sid = ifield(r, f); sid != 0) log_int(r, "sid", sid);
        });
        break;
    case Form::general:
        rows(r, flag, [&](int& f) {
            log_text(r, "option", upper_trimmed(raw_field(r, 10, f)));
            static constexpr const char* names[] = {"e1", "e2", "e3", "e4", "e5", "e6", "e7"};
            for (const char* name : names)
                if (int e = ifield(r, f); e != 0) log_int(r, name, e);
        });
        break;
    default: break;
    }
}

} // namespace

// Writes the set of the block whose keyword line was just read, then logs its fields. A _COLLECT
// set is written once, at its first block, but each of its blocks is logged.
void rule_set(Run& r) {
    // Indexed by the set kind, so the constants must run node 1, solid 2, shell 3, part 4. Segment
    // sets print their own word and do not use the table.
    static constexpr const char* kind_word[] = {"", "node", "solid", "shell", "part"};
    const Shape s = shape_of(r.cbuffer);
    const long long keyword_pos = r.keyword_at;
    // Must be taken before read_head() moves on, as this position is the key under which the book
    // knows the block.
    const long long start = r.infile.tell();
    const bool has_title = titled(r.cbuffer, s);
    int flag = 0;
    const Head h = read_head(r, s, has_title, flag);
    const int sid = static_cast<int>(h.sid);

    // Called after the head is read and before the rows are logged, so the first use walks the
    // model between the two; the book has to restore the reading position for the logging below.
    SetBook& b = book(r);
    const long long at = b.block_at(start);
    // A later block of a _COLLECT set: its rows were written with the set's
    // first block.
    bool later = false;
    if (at >= 0 && b.block(static_cast<std::size_t>(at)).collect)
        later = b.definition(s.kind, h.sid).front() != static_cast<std::size_t>(at);

    Out& o = r.setfile;
    if (!later) {
        // A block without its SID card is an empty set 0, as a list set's.
        static const std::vector<long long> none;
        // Both choices are existing vectors, so no copy is made and `ids` points into the book's
        // cache, which holds until release().
        const std::vector<long long>& ids = at >= 0 ? b.members(r, static_cast<std::size_t>(at)) : none;
        if (s.kind == segment_sets) {
            o.w("\n Segment set definition :%5i%10s %-80s\n", sid, " ", h.title.c_str());
            if (r.cardflag == 1) r.inpfile.w("!%7i%8s   %40s|\n", sid, "segment", h.title.c_str());
            for (std::size_t k = 0; k + 3 < ids.size(); k += 4)
                o.w("%10i%10i%10i%10i\n", static_cast<int>(ids[k]), static_cast<int>(ids[k + 1]),
                    static_cast<int>(ids[k + 2]), static_cast<int>(ids[k + 3]));
        } else {
            switch (s.kind) {
            case node_sets: o.w("\n Node set definition    :%5i%10s %-80s\n", sid, " ", h.title.c_str()); break;
            case solid_sets:
            case shell_sets: o.w("\n Element set definition :%5i%10s %-80s\n", sid, " ", h.title.c_str()); break;
            case part_sets: o.w("\n Part set definition    :%5i%10s %-80s\n", sid, " ", h.title.c_str()); break;
            }
            if (r.cardflag == 1) r.inpfile.w("!%7i%8s   %-80s|\n", sid, kind_word[s.kind], h.title.c_str());
            std::size_t n = 0;
            for (long long id : ids) {
                o.w("%10lli", id);
                // Eight ids to a line, and the line below ends a part-filled one: ten ids give
                // lines of eight and two, sixteen give two full lines with no empty one after
                // them, and an empty set gives its heading alone.
                if (++n % 8 == 0) o.w("\n");
            }
            if (n % 8 != 0) o.w("\n");
            if (s.kind == part_sets) {
                // The parts of a written part set are recorded as referenced, with every part its
                // rules brought in and not just those named on the cards.
                for (long long id : ids) r.refs.parts.add(id);
                note_block_parts(r, keyword_pos);
            }
        }
        // Inside the test for later blocks, so a _COLLECT set is noted as written once.
        note_written(r, set_ref_kind(s.kind), h.sid);
    }

    log_recognized(r);
    if (has_title) log_note(r, Note::ignored_title);
    log_unused(r);
    if (s.kind != solid_sets) {
        log_real(r, "da1", h.da[0]);
        log_real(r, "da2", h.da[1]);
        log_real(r, "da3", h.da[2]);
        log_real(r, "da4", h.da[3]);
    }
    log_rule_fields(r, s, flag);
    if (s.kind == segment_sets) {
        log_truncated_real(r, "a1", 0.0);
        log_truncated_real(r, "a2", 0.0);
        log_truncated_real(r, "a3", 0.0);
        log_truncated_real(r, "a4", 0.0);
    }
}

// The keyword position of the first block that defines the set, or -1 when there is none. The
// first call in a run may have to build the index.
long long set_definition(Run& r, int kind, long long sid) { return book(r).defined_at(kind, sid); }

void release_set_rules(Run& r) {
    // Does nothing when no book was made, so it can be called whether or not the deck had sets. A
    // set asked for afterwards is worked out again from its cards.
    if (r.set_book) r.set_book->release();
}

} // namespace dekcon
