// Identifier offsets and positioning of included files (*INCLUDE_TRANSFORM).
//
// Every file of the model has its attributes: the offsets added to each kind
// of identifier read in it, and the transformation applied to its
// coordinates. A converter reads an identifier with idfield (or idtext for
// ids carried as text) naming its kind; the offset of the file the read
// position stands in is added, and an identifier 0 (none) stays 0.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "deck/places.hpp"

namespace dekcon {

struct Run;
struct Place;

enum class IdKind { node, element, part, material, eos, set, curve, define, other };

// A rigid or affine map of points, x' = a x + t, in double precision.
struct Affine {
    double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};

    void apply(double& x, double& y, double& z) const {
        const double px = x, py = y, pz = z;
        x = a[0][0] * px + a[0][1] * py + a[0][2] * pz + t[0];
        y = a[1][0] * px + a[1][1] * py + a[1][2] * pz + t[1];
        z = a[2][0] * px + a[2][1] * py + a[2][2] * pz + t[2];
    }
    // A direction: the linear part only.
    void apply_direction(double& x, double& y, double& z) const {
        const double px = x, py = y, pz = z;
        x = a[0][0] * px + a[0][1] * py + a[0][2] * pz;
        y = a[1][0] * px + a[1][1] * py + a[1][2] * pz;
        z = a[2][0] * px + a[2][1] * py + a[2][2] * pz;
    }
    // This map followed by `next`.
    Affine then(const Affine& next) const;
    // True when the linear part is diagonal: a translation and a scaling of
    // the axes (what an axis-aligned box can follow).
    bool axis_aligned() const;
    bool identity() const;
};

// The attributes of one file of the model.
struct IncludeAttrs {
    // IDNOFF, IDEOFF, IDPOFF, IDMOFF, IDSOFF, IDFOFF, IDDOFF, IDROFF.
    long long idnoff = 0, ideoff = 0, idpoff = 0, idmoff = 0, idsoff = 0, idfoff = 0, iddoff = 0, idroff = 0;
    std::string prefix, suffix;
    // The transformations of the file, in the order they act: its own TRANID
    // first, then those of the files that include it (ids as offset in the
    // including file). Empty when none is set.
    std::vector<long long> tranids;
    // The composed transformation, filled once the definitions are known
    // (resolve_transforms); `transformed` is false until then, and when the
    // file has none or its transformations compose to the identity.
    bool transformed = false;
    Affine xf;

    long long offset(IdKind k) const;
    bool any_offset() const;
};

// The attributes of the file the working deck's read position stands in
// (r.file_attrs by the file tag of the line being read, Stream::line_tag();
// none past its end): a card cut short by the next keyword line still reads
// with its own block's file. Cheap: a converter may ask per field, though
// one that reads a block of one file asks once, after its card start.
const IncludeAttrs& attrs_here(const Run& r);

// An identifier plus an offset. Only ids above 0 move: 0 is none, and a
// negative value is a flag (a blast curve -2, a plane-wave detonation).
inline long long plus_offset(long long id, long long off) { return id > 0 ? id + off : id; }

// The largest identifier the outputs hold (they carry ids as 32-bit
// integers); an id that an offset pushes past it, or to 0 or below, is
// written as read, with a warning.
constexpr long long max_output_id = 2147483647;

// True when `id` moved by `off` is still an id the outputs hold, or does not
// move (0, a flag, no offset), or was past their range as written (the
// deck's own value, moved as any other).
inline bool offset_fits(long long id, long long off) {
    long long moved = 0;
    return id <= 0 || off == 0 || id > max_output_id ||
           (!__builtin_add_overflow(id, off, &moved) && moved >= 1 && moved <= max_output_id);
}

// An id of kind k that the offset of the file being read pushes out of range.
struct OffsetFault {
    IdKind kind = IdKind::other;
    long long id = 0;
    long long off = 0;
    Place at;  // where it stands (filled in a chunk's context)
};

// The faults a chunk's context on a worker thread met (one per kind), for
// the main run to warn of; and the files and kinds the main run has warned
// of.
struct OffsetFaults {
    std::vector<OffsetFault> pending;
    std::set<std::pair<int, int>> warned;
};

// plus_offset, checked: an id the offset pushes out of range is written as
// read, and warned of once per file and kind (on a worker thread, kept for
// the main run: merge_offset_faults).
inline long long plus_offset(Run& r, long long id, long long off, IdKind k);
// Warns of the faults a chunk's context met, as the main run's own (the
// block's file is the one being read).
void merge_offset_faults(Run& r, std::vector<OffsetFault>& faults);
// Notes (or warns of) one fault.
void offset_fault(Run& r, const OffsetFault& f);

inline long long plus_offset(Run& r, long long id, long long off, IdKind k) {
    if (offset_fits(id, off)) return plus_offset(id, off);
    offset_fault(r, OffsetFault{k, id, off, Place{}});
    return id;
}

// An identifier with the current file's offset of its kind (see plus_offset).
long long offset_id(Run& r, long long id, IdKind k);
// The id of one side of a contact, by its type (SSTYP/MSTYP): a part for
// type 3, none for type 5 (the whole model), a set otherwise.
long long contact_side_id(Run& r, long long id, int styp);
// An identifier field read with ifield's rules, offset by its kind.
long long idfield(Run& r, int& flag, IdKind k, int width = 10);
// An identifier carried as text (readident): a number is replaced by the
// offset number, right-justified in the width the text had; a blank field
// (" 0"), a zero or a text that is no number stays as it is.
void idtext(Run& r, std::string& text, IdKind k);
// readident followed by idtext.
void idstring(Run& r, std::string& dest, int width, int& flag, IdKind k);
// A title of the file with its PREFIX and SUFFIX ("PREFIX.title.SUFFIX").
std::string with_affixes(const Run& r, const std::string& title);

// What the cards of one *INCLUDE_TRANSFORM give by themselves.
struct IncludeCards {
    IncludeAttrs own;      // its own offsets, affixes and TRANID (tranids: 0 or 1 entry)
    double fctmas = 0, fcttim = 0, fctlen = 0;
    std::string fcttem;    // as written, blank when none
    bool factors_ok = true; // no unit factor other than blank, 0 or 1, no temperature conversion
};

// Reads the cards of *INCLUDE_TRANSFORM that follow its file name card(s) from
// the working deck: the offsets card, the IDROFF/PREFIX/SUFFIX card, the unit
// factors card and the TRANID card. Returns the included file's attributes:
// `parent`'s offsets plus its own, its transformation followed by the
// parent's. The TRANID names a definition of the including file, so the
// parent's IDDOFF is added to it.
IncludeAttrs read_include_transform(Run& r, const IncludeAttrs& parent, IncludeCards& cards);
// The attributes of a file included with `own` by a file with `parent`.
IncludeAttrs compose(const IncludeAttrs& parent, const IncludeAttrs& own);
// True when the include changes nothing: offsets 0, unit factors blank, 0 or
// 1, TRANID 0, no PREFIX or SUFFIX (the file reads as a plain *INCLUDE).
bool trivial_include(const IncludeCards& cards);

// False, with a warning on standard error and the run marked incomplete,
// when the include's unit factors leave `file` unread (each value would have
// to be scaled by its dimension). The warning names `file` at place `at`
// (the line that names it).
bool include_factors_ok(Run& r, const IncludeCards& cards, const Place& at, const std::string& file);

// The debug-file lines of an include's attributes: its offsets and the
// transformations applied.
void log_include_transform(Run& r, const IncludeAttrs& a);

} // namespace dekcon
