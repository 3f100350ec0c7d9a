/*
 * Collects the ids that written lines name and the ids that were defined, then reports the names
 * with no definition. During the run the note_ functions fill two lists in r.refs: named, with
 * positions in keywords.k, and model_named, with positions in the model as read; definitions go to
 * the hash table WrittenIds. check_references runs after the noting: it filters both lists, looks
 * up the referring lines and any definition in the deck their positions belong to, and warns. It
 * switches the working deck between the two files on the way, so each seek depends on which one is
 * open.
 */
#include "driver/references.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "deck/blocks.hpp"
#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/model.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "driver/warn.hpp"
#include "geometry/set_rules.hpp"
#include "parts/part_cards.hpp"
#include "parts/parts.hpp"

namespace dekcon {

// The kind is stored plus one, so that no valid key is 0, the mark of a free slot; kind 6 with id
// 12 gives 0x070000000000000C. The id keeps its low 56 bits in two's complement, which is one to
// one just within the range tested here. Anything outside it returns 0, and the callers turn to
// wide_.
std::uint64_t WrittenIds::key(int kind, long long id) {
    constexpr long long half = 1LL << 55;
    if (kind < 0 || kind >= 255 || id < -half || id >= half) return 0;
    return static_cast<std::uint64_t>(kind + 1) << 56 | (static_cast<std::uint64_t>(id) & ((std::uint64_t{1} << 56) - 1));
}

// Needs a table that is allocated, has a power of two of slots and holds a free one: the mask
// replaces a modulo, and the probing loop ends at the key or at a free slot. put grows the table
// beforehand, and contains tests count_ first.
std::size_t WrittenIds::find(std::uint64_t k) const {
    const std::size_t mask = slots_.size() - 1;
    std::uint64_t h = k * 0x9E3779B97F4A7C15ULL;
    // The mask keeps the low bits, so the shift folds the high bits of the product into them.
    std::size_t at = static_cast<std::size_t>(h ^ (h >> 29)) & mask;
    while (slots_[at] != 0 && slots_[at] != k) at = (at + 1) & mask;
    return at;
}

// Every key is placed anew, since its slot depends on the table size. Doubling from 1024 keeps the
// size a power of two, as find requires; count_ stays as it was because no key is added.
void WrittenIds::grow() {
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    for (std::uint64_t k : old)
        if (k != 0) slots_[find(k)] = k;
}

void WrittenIds::put(std::uint64_t k) {
    // The size test comes before the look-up, so that find has a free slot to stop at and the
    // reference taken next does not point into a table that grow has replaced. An unallocated
    // table grows here too, as 10 > 0. With 1024 slots the limit is 7168, so a put made with 716
    // keys held (7170) doubles the table, even when its key is already there.
    if ((count_ + 1) * 10 > slots_.size() * 7) grow();
    std::uint64_t& s = slots_[find(k)];
    if (s != 0) return;
    s = k;
    ++count_;
}

void WrittenIds::insert(int kind, long long id) {
    if (const std::uint64_t k = key(kind, id)) put(k);
    else wide_.insert({kind, id});
}

bool WrittenIds::contains(int kind, long long id) const {
    const std::uint64_t k = key(kind, id);
    if (k == 0) return wide_.count({kind, id}) > 0;
    return count_ > 0 && slots_[find(k)] != 0;
}

void WrittenIds::merge(const WrittenIds& other) {
    for (std::uint64_t k : other.slots_)
        if (k != 0) put(k);
    wide_.insert(other.wide_.begin(), other.wide_.end());
}

// Each key is stored once, so with equal counts it is enough to look in one direction. The slots
// themselves can't be compared, as their order depends on the insertions and the table size.
bool WrittenIds::operator==(const WrittenIds& other) const {
    if (count_ != other.count_ || wide_ != other.wide_) return false;
    for (std::uint64_t k : slots_)
        if (k != 0 && other.slots_[other.find(k)] == 0) return false;
    return true;
}

void note_written(Run& r, RefKind kind, long long id) { r.refs.written.insert(static_cast<int>(kind), id); }

void note_reference(Run& r, RefKind kind, long long id) { note_reference_at(r, kind, id, r.keyword_at); }

// Ids of 0 and below are dropped here, so callers can pass a field's value without testing it.
void note_reference_at(Run& r, RefKind kind, long long id, long long at) {
    if (id <= 0 || kind == RefKind::none) return;
    r.refs.named.push_back(RefNote{at, id, kind});
}

// The bound is kept at twice the ids left or more, so that the next sort comes after at least as
// many new ids as were kept. With 200 distinct ids left of 256 it rises to 400; with 100 left it
// stays at 256.
void IdGather::tidy() {
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    if (ids_.size() * 2 > bound_) bound_ = ids_.size() * 2;
}

std::vector<long long> IdGather::take() {
    tidy();
    std::vector<long long> out;
    out.swap(ids_);
    // Without this reset, a next block that starts with the id this one ended with would lose it,
    // because add passes over a repeat of last_.
    last_ = 0;
    bound_ = 256;
    return out;
}

void note_block_parts(Run& r, long long keyword_pos) {
    for (long long id : r.refs.parts.take())
        if (id > 0) r.refs.model_named.push_back(RefNote{keyword_pos, id, RefKind::part});
}

// Moves the model_named list alone; the named and written ids of the other context stay there. The
// source is cleared so that a second call adds nothing twice.
void take_references(Run& into, Run& from) {
    std::vector<RefNote>& to = into.refs.model_named;
    to.insert(to.end(), from.refs.model_named.begin(), from.refs.model_named.end());
    from.refs.model_named.clear();
}

namespace {
// The id a field carried as text holds: 0 for a blank field, a name or a
// value no id is.
long long text_id(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return 0;
    long long id = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        // Tested before the multiplication, which therefore can't overflow: a number of 13 digits
        // such as 9999999999999 still passes, and a further digit makes the result 0. A sign or a
        // decimal point also gives 0, so "-5" and "12.0" name nothing.
        if (id > 999999999999LL) return 0;
        id = id * 10 + (c - '0');
    }
    return id;
}
} // namespace

void note_reference_text(Run& r, RefKind kind, std::string_view text) { note_reference(r, kind, text_id(text)); }

void note_written_text(Run& r, RefKind kind, std::string_view text) {
    if (long long id = text_id(text); id > 0) note_written(r, kind, id);
}

// Types 2 and 6 both name a part set. A type without a case, such as 5, notes nothing.
void note_contact_side(Run& r, long long id, int styp) {
    switch (styp) {
    case 0: note_reference(r, RefKind::segment_set, id); break;
    case 1: note_reference(r, RefKind::shell_set, id); break;
    case 2:
    case 6: note_reference(r, RefKind::part_set, id); break;
    case 3: note_reference(r, RefKind::part, id); break;
    case 4: note_reference(r, RefKind::node_set, id); break;
    default: break;
    }
}

namespace {

std::string place_text(const Place& p) { return p.line > 0 ? p.file + ":" + std::to_string(p.line) : p.file; }

const char* kind_text(RefKind k) {
    switch (k) {
    case RefKind::node_set: return "node set";
    case RefKind::solid_set: return "solid set";
    case RefKind::shell_set: return "shell set";
    case RefKind::part_set: return "part set";
    case RefKind::segment_set: return "segment set";
    case RefKind::part: return "part";
    case RefKind::material: return "material";
    case RefKind::eos: return "equation of state";
    case RefKind::section: return "section";
    case RefKind::curve: return "curve";
    case RefKind::box: return "box";
    case RefKind::hourglass: return "hourglass";
    case RefKind::thermal_material: return "thermal material";
    case RefKind::none: break;
    }
    return "id";
}

// Relies on the set kinds being numbered 1 to 5 without a gap.
bool is_set(RefKind k) { return static_cast<int>(k) >= 1 && static_cast<int>(k) <= 5; }

// Whether the run wrote the section that holds definitions of the kind.
bool checked(const Run& r, RefKind k) {
    // Sets depend on setflag alone; the other kinds need cardflag, and curves and boxes their own
    // flag besides. With cardflag 1 and lcflag 0, materials are checked and curves are not, since
    // no curve could have been noted as written.
    if (is_set(k)) return r.setflag == 1;
    if (r.cardflag != 1) return false;
    if (k == RefKind::curve) return r.lcflag == 1;
    if (k == RefKind::box) return r.icflag == 1;
    return true;
}

// The definitions the model makes of ids of the kinds asked for outside the
// set blocks, found in one scan of keywords.k: (kind, id) -> the position of
// the defining keyword line in keywords.k and its name.
struct Definition {
    // An empty keyword stands for no definition found; check_references tests that.
    Place at;
    std::string keyword;
};

std::string first_word(const std::string& line) { return line.substr(0, line.find_first_of(" \t,")); }

// Bit n of kinds asks for the RefKind of value n. The first definition of an id is kept and later
// ones are ignored. The scan moves the working deck and overwrites r.cbuffer, which the caller
// must have saved.
void find_definitions(Run& r, unsigned kinds, std::map<std::pair<int, long long>, Definition>& out) {
    auto want = [&](RefKind k) { return (kinds >> static_cast<int>(k)) & 1u; };
    auto note = [&](RefKind k, long long id) {
        if (id <= 0) return;
        if (out.count({static_cast<int>(k), id})) return;
        out.emplace(std::make_pair(static_cast<int>(k), id), Definition{place_at(r, r.keyword_at), first_word(r.cbuffer)});
    };
    r.infile.rewind();
    while (keyword(r)) {
        const std::string& kw = r.cbuffer;
        if (begins(kw, "*END")) break;
        RefKind k = RefKind::none;
        IdKind ik = IdKind::other;
        if (begins(kw, "*PART")) {
            if (!want(RefKind::part)) continue;
            const Rule* rule = find_rule(kw, part_pass_rules());
            // Only the first part of a block the part pass does not convert.
            const bool every = rule && rule->act == Act::convert;
            each_part(r, part_cards(kw), [&](int& flag) {
                note(RefKind::part, idfield(r, flag, IdKind::part));
                return every;
            });
            continue;
        }
        // Has to be tested before *MAT, a prefix of this name too, or thermal materials would be
        // filed as ordinary ones.
        if (begins(kw, "*MAT_THERMAL_")) {
            // Thermal materials are numbered apart from the others.
            k = RefKind::thermal_material;
            ik = IdKind::material;
        } else if (begins(kw, "*MAT")) {
            k = RefKind::material;
            ik = IdKind::material;
        } else if (begins(kw, "*EOS")) {
            k = RefKind::eos;
            ik = IdKind::eos;
        } else if (begins(kw, "*SECTION")) {
            k = RefKind::section;
        } else if (begins(kw, "*DEFINE_CURVE") || begins(kw, "*DEFINE_TABLE")) {
            k = RefKind::curve;
            ik = IdKind::curve;
        } else if (begins(kw, "*DEFINE_BOX")) {
            k = RefKind::box;
            ik = IdKind::define;
        } else if (begins(kw, "*HOURGLASS")) {
            k = RefKind::hourglass;
        }
        if (k == RefKind::none || !want(k)) continue;
        if (has_word(kw, "TITLE")) {
            std::string title;
            readtitle(r, title);
        }
        int flag = 0;
        // A '*' here means the next keyword came before any card, so the block has no id to read.
        if (card_start(r, flag) == '*') continue;
        note(k, idfield(r, flag, ik));
    }
    r.infile.rewind();
}

} // namespace

void set_warning(Run& r, long long model_pos, const std::string& text, bool incomplete) {
    warn(r, place_at(r, model_pos), text);
    if (incomplete) r.incomplete = true;
}

namespace {

// The notes that name nothing written, in the order of their places, each
// (place, kind, id) once.
std::vector<RefNote> dangling_of(const Run& r, std::vector<RefNote>& named) {
    // Empties the list it is given, so a second check would find no notes. Sorting by place, kind
    // and id brings equal notes together for unique; the same id named from two keyword lines
    // stays as two notes and gives two warnings.
    std::vector<RefNote> out;
    for (const RefNote& n : named) {
        if (!checked(r, n.kind)) continue;
        if (r.refs.written.contains(static_cast<int>(n.kind), n.id)) continue;
        out.push_back(n);
    }
    named.clear();
    named.shrink_to_fit();
    std::sort(out.begin(), out.end(), [](const RefNote& a, const RefNote& b) {
        return std::tie(a.at, a.kind, a.id) < std::tie(b.at, b.kind, b.id);
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const RefNote& a, const RefNote& b) {
                              return a.at == b.at && a.kind == b.kind && a.id == b.id;
                          }),
              out.end());
    return out;
}

// The referring keyword of each note and its place, from the working deck.
void referrers(Run& r, const std::vector<RefNote>& notes, std::vector<std::string>& names,
               std::vector<Place>& places) {
    // Appends one name and one place for each note, in the order of the notes; check_references
    // pairs them by index. The open deck must be the one the positions were taken from.
    for (const RefNote& n : notes) {
        r.infile.seek(n.at);
        names.push_back(keyword(r) ? first_word(r.cbuffer) : std::string("*"));
        places.push_back(place_at(r, n.at));
    }
}

} // namespace

void check_references(Run& r) {
    const std::vector<RefNote> dangling = dangling_of(r, r.refs.named);
    const std::vector<RefNote> model_dangling = dangling_of(r, r.refs.model_named);
    if (dangling.empty() && model_dangling.empty()) return;

    // From keywords.k: the referring keywords, their places, and the
    // definitions outside the set blocks.
    const std::string kept_line = r.cbuffer;
    // The look-ups below move the file and overwrite the current line, so these are put back at
    // the end for the caller to read on from the same point.
    const bool kept_at_keyword = r.at_keyword;
    const long long kept_pos = r.infile.tell();
    std::vector<std::string> names;
    std::vector<Place> places;
    referrers(r, dangling, names, places);
    unsigned kinds = 0;
    for (const std::vector<RefNote>* v : {&dangling, &model_dangling})
        for (const RefNote& n : *v)
            if (!is_set(n.kind)) kinds |= 1u << static_cast<int>(n.kind);
    std::map<std::pair<int, long long>, Definition> defs;
    if (kinds) find_definitions(r, kinds, defs);

    // From the model as read: the referring keywords of the geometry and
    // set passes, and the set definitions.
    r.infile.close();
    open_model(r, false);
    referrers(r, model_dangling, names, places);
    // The order must match that of the two referrers calls, keywords.k first and the model second,
    // or names[k] and places[k] would belong to another note.
    std::vector<const RefNote*> all;
    for (const RefNote& n : dangling) all.push_back(&n);
    for (const RefNote& n : model_dangling) all.push_back(&n);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const RefNote& n = *all[k];
        ++r.tally.dangling;
        std::string text = names[k] + " names " + kind_text(n.kind) + " " + std::to_string(n.id) +
                           ", which this run did not write";
        Definition def;
        if (is_set(n.kind)) {
            const long long at = set_definition(r, static_cast<int>(n.kind), n.id);
            if (at >= 0) {
                r.infile.seek(at);
                def.keyword = keyword(r) ? first_word(r.cbuffer) : std::string("*SET");
                def.at = place_at(r, at);
            }
        } else if (auto d = defs.find({static_cast<int>(n.kind), n.id}); d != defs.end()) {
            def = d->second;
        }
        if (!def.keyword.empty()) {
            // A full text reads, for example: "*LOAD_NODE names curve 7, which this run did not
            // write: the model defines it by *DEFINE_CURVE (a.k:120), which was not converted". Of
            // the three endings this is the one that marks the run incomplete.
            text += ": the model defines it by " + def.keyword + " (" + place_text(def.at) +
                    "), which was not converted";
            r.incomplete = true;
        } else if (r.model.problems > 0) {
            // A file of the model that was not read may hold it.
            text += ": the model as read does not define it (a file of the model was not read)";
        } else {
            text += ": the model does not define it (the model itself is at fault)";
        }
        warn(r, places[k], text);
    }
    r.infile.close();
    open_model(r, true);
    r.infile.seek(kept_pos);
    r.cbuffer = kept_line;
    r.at_keyword = kept_at_keyword;
}

} // namespace dekcon
