/*
 * Moves the ids read from a deck by the offsets of the file they stand in, and works out those
 * offsets, the title affixes and the transformation ids of an included file.
 * read_include_transform reads the include's cards and hands them with the parent's attributes to
 * compose. Later reads find the attributes of the current file through attrs_here, and offset_id
 * and idtext add the offset of the id's kind. An id that would leave the output range goes to
 * offset_fault, which queues it while r.block_attrs is set and otherwise marks the run incomplete
 * and warns; merge_offset_faults passes queued faults on to a run.
 */
#include "deck/offsets.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "deck/fields.hpp"
#include "deck/model.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "driver/warn.hpp"

namespace dekcon {

// Multiplies with next's matrix on the left, since next acts on the result of this map. In one
// dimension, 2x + 1 followed by 3x + 4 gives 6x + 7: the factors multiply, and the translation is
// 4 + 3 * 1.
Affine Affine::then(const Affine& next) const {
    Affine c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += next.a[i][k] * a[k][j];
            c.a[i][j] = s;
        }
        double s = next.t[i];
        for (int k = 0; k < 3; ++k) s += next.a[i][k] * t[k];
        c.t[i] = s;
    }
    return c;
}

// The comparison is exact: a rounding residue of 1e-17 off the diagonal makes the map not aligned.
// Negative and zero factors on the diagonal pass.
bool Affine::axis_aligned() const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j && a[i][j] != 0.0) return false;
    return true;
}

bool Affine::identity() const {
    for (int i = 0; i < 3; ++i) {
        if (t[i] != 0.0) return false;
        for (int j = 0; j < 3; ++j)
            if (a[i][j] != (i == j ? 1.0 : 0.0)) return false;
    }
    return true;
}

long long IncludeAttrs::offset(IdKind k) const {
    switch (k) {
    case IdKind::node: return idnoff;
    case IdKind::element: return ideoff;
    case IdKind::part: return idpoff;
    case IdKind::material:
    case IdKind::eos: return idmoff;
    case IdKind::set: return idsoff;
    case IdKind::curve: return idfoff;
    case IdKind::define: return iddoff;
    case IdKind::other: return idroff;
    }
    // Reached only by a value outside the enumerators; a new kind needs its own case above, or its
    // ids get offset 0.
    return 0;
}

bool IncludeAttrs::any_offset() const {
    return idnoff != 0 || ideoff != 0 || idpoff != 0 || idmoff != 0 || idsoff != 0 || idfoff != 0 ||
           iddoff != 0 || idroff != 0;
}

// block_attrs wins over the read position, so a chunk's context uses its block's attributes
// whatever its stream's tag is. The result is a reference into the run or to a static default with
// offsets 0, not a copy.
const IncludeAttrs& attrs_here(const Run& r) {
    static const IncludeAttrs none;
    if (r.block_attrs) return *r.block_attrs;
    // A negative tag turns into a huge value here, fails the bound check below and so gets the
    // default attributes.
    const std::size_t tag = static_cast<std::size_t>(r.infile.line_tag());
    return tag < r.file_attrs.size() ? r.file_attrs[tag] : none;
}

long long offset_id(Run& r, long long id, IdKind k) { return plus_offset(r, id, attrs_here(r).offset(k), k); }

namespace {
const char* kind_name(IdKind k) {
    switch (k) {
    case IdKind::node: return "node";
    case IdKind::element: return "element";
    case IdKind::part: return "part";
    case IdKind::material: return "material";
    case IdKind::eos: return "equation of state";
    case IdKind::set: return "set";
    case IdKind::curve: return "curve";
    case IdKind::define: return "definition";
    case IdKind::other: return "identifier";
    }
    return "identifier";
}
} // namespace

void offset_fault(Run& r, const OffsetFault& f) {
    if (r.block_attrs) {
        // A chunk's context: the main run warns, once per kind.
        for (const OffsetFault& p : r.offset_faults.pending)
            if (p.kind == f.kind) return;
        r.offset_faults.pending.push_back(f);
        // The place is fixed now, because the run that later warns would otherwise use its own
        // read position.
        r.offset_faults.pending.back().at = place_here(r);
        return;
    }
    // An OffsetFault carries no file tag, so the tag comes from the read position, also for merged
    // faults: the stream must still stand in the block's file when they are merged.
    const int tag = r.model.files.size() > 1 ? r.infile.line_tag() : 0;
    // Set before the check for repeats, so a fault that gives no new warning still marks the run
    // incomplete.
    r.incomplete = true;
    if (!r.offset_faults.warned.insert({tag, static_cast<int>(f.kind)}).second) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "the %s id %lld moved by its file's offset %lld is %s; the ids of its kind that the offset "
                  "moves out of 1 to %lld are written as read",
                  kind_name(f.kind), f.id, f.off,
                  f.off > 0 ? "past the largest id the outputs hold" : "0 or negative", max_output_id);
    HeldText t;
    t.text = text;
    t.warning = true;
    // An empty file name means the fault was met in this run and not in a chunk, so the current
    // position is its place.
    t.at = f.at.file.empty() ? place_here(r) : f.at;
    t.fault_tag = tag;
    t.fault_kind = static_cast<int>(f.kind);
    give_held(r, std::move(t));
}

// To be called with r.block_attrs null; otherwise offset_fault would queue the faults again
// instead of warning. The list is emptied so that a second merge does not repeat them.
void merge_offset_faults(Run& r, std::vector<OffsetFault>& faults) {
    for (const OffsetFault& f : faults) offset_fault(r, f);
    faults.clear();
}

long long contact_side_id(Run& r, long long id, int styp) {
    if (styp == 5) return id;
    return offset_id(r, id, styp == 3 ? IdKind::part : IdKind::set);
}

long long idfield(Run& r, int& flag, IdKind k, int width) { return offset_id(r, to_long(fblanks(r, width, flag)), k); }

namespace {
// The text of a number field: blanks around an optional sign, digits and an
// optional fraction of zeros ("12", " -3", "7.", "7.0").
bool integer_text(const std::string& s) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    // At least one digit is needed before any point, so blank text, a lone sign and ".0" are
    // refused.
    if (digits == 0) return false;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] == '0') ++i;
    }
    while (i < n && s[i] == ' ') ++i;
    // Anything left over refuses the text: in "7.5" the scan stops at the 5.
    return i == n;
}
} // namespace

void idtext(Run& r, std::string& text, IdKind k) {
    const long long off = attrs_here(r).offset(k);
    if (off == 0 || !integer_text(text)) return;
    const long long id = to_long(field_value(text));
    // Zero and negative values keep their exact text, not just their value.
    if (id <= 0) return;
    if (!offset_fits(id, off)) {
        offset_fault(r, OffsetFault{k, id, off, Place{}});
        return;
    }
    char buf[32];
    // The old length is a minimum width: "    12" with offset 1000 becomes "  1012", while "99"
    // grows to "1099".
    std::snprintf(buf, sizeof buf, "%*lld", static_cast<int>(text.size()), id + off);
    text = buf;
}

void idstring(Run& r, std::string& dest, int width, int& flag, IdKind k) {
    readident(r, dest, width, flag);
    idtext(r, dest, k);
}

// An affix brings its point with it: prefix "A" and no suffix turn "door" into "A.door", and with
// neither the title comes back unchanged.
std::string with_affixes(const Run& r, const std::string& title) {
    const IncludeAttrs& a = attrs_here(r);
    if (a.prefix.empty() && a.suffix.empty()) return title;
    std::string s;
    if (!a.prefix.empty()) s = a.prefix + ".";
    s += title;
    if (!a.suffix.empty()) s += "." + a.suffix;
    return s;
}

namespace {
// A text field as written, blanks around it removed; "" when blank or when
// the card ends before it.
std::string text_field(Run& r, int width, int& flag) {
    std::string s;
    // The card has already ended, so nothing is consumed and the field is blank.
    if (flag != 1) return s;
    Stream& in = r.infile;
    for (int k = 0; k < width; ++k) {
        int c = in.get();
        if (c == '\n') {
            flag = 0;
            // The newline goes back to the stream, so that a later field or next_card still finds
            // the end of this card.
            in.unget();
            break;
        }
        if (c == Stream::eof) {
            flag = 0;
            break;
        }
        s.push_back(static_cast<char>(c));
    }
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool plain_factor(double f) { return f == 0.0 || f == 1.0; }

// FCTTEM is a flag of four characters: one of these (in any case) asks for
// a conversion of temperatures; any other value, a number too, for none.
bool temperature_conversion(const std::string& flag) {
    static constexpr std::string_view conversions[] = {"FTOC", "CTOF", "FTOK", "KTOF", "KTOC", "CTOK"};
    std::string f;
    // Blanks inside the flag are dropped too, so "f to c" matches FTOC.
    for (char c : flag)
        if (c != ' ' && c != '\t') f.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    for (std::string_view c : conversions)
        if (f == c) return true;
    return false;
}
} // namespace

// Offsets add up along the include chain: a parent's 1000 and an own 500 give 1500. Affixes nest:
// parent prefix "A" and own "B" give "A.B", while own suffix "S" and parent "P" give "S.P", so a
// title t reads "A.B.t.S.P".
IncludeAttrs compose(const IncludeAttrs& parent, const IncludeAttrs& own) {
    IncludeAttrs a;
    a.idnoff = parent.idnoff + own.idnoff;
    a.ideoff = parent.ideoff + own.ideoff;
    a.idpoff = parent.idpoff + own.idpoff;
    a.idmoff = parent.idmoff + own.idmoff;
    a.idsoff = parent.idsoff + own.idsoff;
    a.idfoff = parent.idfoff + own.idfoff;
    a.iddoff = parent.iddoff + own.iddoff;
    a.idroff = parent.idroff + own.idroff;
    // The included file's titles carry its own affixes inside the parent's.
    a.prefix = parent.prefix.empty() ? own.prefix
               : own.prefix.empty()  ? parent.prefix
                                     : parent.prefix + "." + own.prefix;
    a.suffix = parent.suffix.empty() ? own.suffix
               : own.suffix.empty()  ? parent.suffix
                                     : own.suffix + "." + parent.suffix;
    // The file's own transformation acts first. A new one is resolved with
    // the others once the definitions are known (resolve_transforms).
    a.tranids = own.tranids;
    // Own id 7 under a parent with {3} gives {7, 3}, the order in which the maps act.
    a.tranids.insert(a.tranids.end(), parent.tranids.begin(), parent.tranids.end());
    // Without an own transformation the parent's result holds as it is. With one, the map stays
    // the identity and transformed stays false until the list is resolved, as the parent's map
    // alone would be wrong.
    if (own.tranids.empty()) {
        a.transformed = parent.transformed;
        a.xf = parent.xf;
    }
    return a;
}

// The reads follow the card columns, so a field that is not used must still be read to reach the
// next one. Unsupported unit factors do not stop the reading: attributes are returned all the
// same, and refusing the file is left to include_factors_ok.
IncludeAttrs read_include_transform(Run& r, const IncludeAttrs& parent, IncludeCards& cards) {
    // Clears whatever an earlier include left, above all tranids, which is appended to below.
    cards = IncludeCards{};
    IncludeAttrs& own = cards.own;
    int flag = 0;
    card_start(r, flag);
    own.idnoff = to_long(fblanks(r, 10, flag));
    own.ideoff = to_long(fblanks(r, 10, flag));
    own.idpoff = to_long(fblanks(r, 10, flag));
    own.idmoff = to_long(fblanks(r, 10, flag));
    own.idsoff = to_long(fblanks(r, 10, flag));
    own.idfoff = to_long(fblanks(r, 10, flag));
    own.iddoff = to_long(fblanks(r, 10, flag));
    next_card(r, flag);
    own.idroff = to_long(fblanks(r, 10, flag));
    // Skips the ten columns between IDROFF and PREFIX.
    text_field(r, 10, flag);
    own.prefix = text_field(r, 10, flag);
    own.suffix = text_field(r, 10, flag);
    next_card(r, flag);
    cards.fctmas = fblanks(r, 10, flag);
    cards.fcttim = fblanks(r, 10, flag);
    cards.fctlen = fblanks(r, 10, flag);
    cards.fcttem = text_field(r, 10, flag);
    fblanks(r, 10, flag); // INCOUT1: no transformed copy is written
    next_card(r, flag);
    // The transformation is defined in the including file's numbering.
    const long long tranid = to_long(fblanks(r, 10, flag));
    // With a parent IDDOFF of 100, TRANID 5 is kept as 105. The include's own IDDOFF is not added,
    // since it applies to ids inside the included file.
    if (tranid != 0) own.tranids.push_back(tranid + parent.iddoff);
    // The line of the last card is consumed; the next keyword line stays.
    next_card(r, flag);
    cards.factors_ok = plain_factor(cards.fctmas) && plain_factor(cards.fcttim) && plain_factor(cards.fctlen) &&
                       !temperature_conversion(cards.fcttem);
    return compose(parent, own);
}

// Looks at the include's own cards only; offsets or a transformation inherited from the parent do
// not count.
bool trivial_include(const IncludeCards& cards) {
    return cards.factors_ok && !cards.own.any_offset() && cards.own.tranids.empty() && cards.own.prefix.empty() &&
           cards.own.suffix.empty();
}

bool include_factors_ok(Run& r, const IncludeCards& cards, const Place& at, const std::string& file) {
    if (cards.factors_ok) return true;
    char factors[200];
    std::snprintf(factors, sizeof factors, "FCTMAS %g, FCTTIM %g, FCTLEN %g, FCTTEM \"%s\"", cards.fctmas,
                  cards.fcttim, cards.fctlen, cards.fcttem.c_str());
    warn(r, at,
         "*INCLUDE_TRANSFORM of \"" + file + "\": unit factors (" + factors +
             ") are not supported; the file is not read");
    r.incomplete = true;
    return false;
}

// Expects composed attributes, so the offsets shown are totals over the include chain.
void log_include_transform(Run& r, const IncludeAttrs& a) {
    Out& o = r.outfile;
    o.w("id offsets: node %lld element %lld part %lld material %lld set %lld curve %lld define %lld other %lld\n",
        a.idnoff, a.ideoff, a.idpoff, a.idmoff, a.idsoff, a.idfoff, a.iddoff, a.idroff);
    if (!a.prefix.empty() || !a.suffix.empty())
        o.w("title prefix: \"%s\" suffix: \"%s\"\n", a.prefix.c_str(), a.suffix.c_str());
    if (a.tranids.empty()) {
        o.w("transformation: none\n");
        return;
    }
    o.w("transformation:");
    for (long long id : a.tranids) o.w(" %lld", id);
    o.w("\n");
    // The ids stand alone when the map is not resolved yet or composes to the identity; otherwise
    // one row per coordinate follows, x1' to x3', with the translation last.
    if (!a.transformed) return;
    for (int i = 0; i < 3; ++i)
        o.w("  x%d' = %14.7e x + %14.7e y + %14.7e z + %14.7e\n", i + 1, a.xf.a[i][0], a.xf.a[i][1], a.xf.a[i][2],
            a.xf.t[i]);
}

} // namespace dekcon
