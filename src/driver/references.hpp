// References between the lines the run writes: every set, part, material,
// equation-of-state, section, curve, box, hourglass and thermal material id that a written Tessarin line
// names is noted where the line is written (with the keyword line it comes
// from), and so is every id the run writes a definition for. At the end of the
// run each reference is checked once against the ids written: one that names
// nothing written is a warning naming the referring keyword, the kind and the
// id, counted in the run report. When the model defines the id by a keyword
// that was not converted, part of the model was not read (exit status 3);
// when it defines it nowhere, the model itself is at fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dekcon {

struct Run;

// The kinds of referenced id; the five set kinds share the set pass's
// numbers (1 node, 2 solid, 3 shell, 4 part, 5 segment).
enum class RefKind : unsigned char {
    none = 0,
    node_set = 1,
    solid_set = 2,
    shell_set = 3,
    part_set = 4,
    segment_set = 5,
    part,
    material,
    eos,
    section,
    curve,
    box,
    hourglass,
    thermal_material,
};
inline RefKind set_ref_kind(int set_kind) { return static_cast<RefKind>(set_kind); }

struct RefNote {
    long long at = 0; // the referring keyword line, in keywords.k
    long long id = 0;
    RefKind kind = RefKind::none;
};

// The distinct ids that a run of written lines names, gathered at the cost
// of a comparison a line: an id that repeats the one before is passed over,
// and the list is sorted and made distinct whenever it grows past its bound
// (which grows with the ids kept), so that it holds about as many ids as
// there are distinct ones.
class IdGather {
public:
    void add(long long id) {
        if (id == last_) return;
        last_ = id;
        ids_.push_back(id);
        if (ids_.size() >= bound_) tidy();
    }
    void add(const std::vector<long long>& ids) {
        for (long long id : ids) add(id);
    }
    // The ids gathered, sorted and each once; the gathering starts again.
    std::vector<long long> take();

private:
    void tidy();
    long long last_ = 0; // 0 names nothing
    std::vector<long long> ids_;
    std::size_t bound_ = 256;
};

// The definitions written, each (kind, id) once, looked up by value only: an
// open-addressed table of 8-byte keys (the kind in the top byte, the id in
// the rest), at most 0.7 full, so that a note or a look-up is about one step
// into memory (a node-based set took a trip to memory for the node and
// another for the bucket). The rare id too large for its seven bytes is kept
// in a set of its own.
class WrittenIds {
public:
    void insert(int kind, long long id);
    bool contains(int kind, long long id) const;
    // Adds every definition of another table.
    void merge(const WrittenIds& other);
    std::size_t size() const { return count_ + wide_.size(); }
    // The same definitions, whatever the order they were noted in.
    bool operator==(const WrittenIds& other) const;

private:
    // The key of (kind, id), or 0 when it has none (kept in wide_).
    static std::uint64_t key(int kind, long long id);
    // The slot that holds `key`, or the free one where it would go.
    std::size_t find(std::uint64_t key) const;
    void put(std::uint64_t key);
    void grow();
    std::vector<std::uint64_t> slots_; // 0: free
    std::size_t count_ = 0;
    std::set<std::pair<int, long long>> wide_;
};

struct References {
    std::vector<RefNote> named;
    WrittenIds written;
    // The part ids that the element lines and part-set lines of the block
    // being written name (chunks converted on other threads hand theirs in).
    IdGather parts;
    // The references of the lines of the geometry and set passes, made at
    // positions in the model as read (not keywords.k).
    std::vector<RefNote> model_named;
};

// A definition the run writes.
void note_written(Run& r, RefKind kind, long long id);
void note_written_text(Run& r, RefKind kind, std::string_view text);
// A reference the current keyword's written line makes (ids 0 and below name
// nothing). The text form takes a field as carried (" 0" blank).
void note_reference(Run& r, RefKind kind, long long id);
// The same for a keyword line read before, starting at `at` in keywords.k.
void note_reference_at(Run& r, RefKind kind, long long id, long long at);
void note_reference_text(Run& r, RefKind kind, std::string_view text);
// The set named by a contact side of type `styp` (SSTYP/MSTYP), the id as
// written: a part for type 3, nothing for type 5, otherwise a segment (0),
// shell (2), part (2 on some forms is a part set) or node (4) set.
void note_contact_side(Run& r, long long id, int styp);

// The part ids gathered in r.refs.parts, as references of the block whose
// keyword line starts at `keyword_pos` of the model as read (the working
// deck of the geometry and set passes), each once.
void note_block_parts(Run& r, long long keyword_pos);
// Takes over the references that the context `from` (the geometry section
// converted on its own thread) made.
void take_references(Run& into, Run& from);

// A warning about a line of the model: "dekcon: FILE:LINE: warning: TEXT",
// the place taken from a position in the model as read (the working deck of
// the set and geometry passes); `incomplete` marks the run as not having read
// part of the model.
void set_warning(Run& r, long long model_pos, const std::string& text, bool incomplete);

// Checks every reference noted against the ids written (the kinds whose
// section the run wrote), warns about the dangling ones and counts them in
// the run's tally: those of keywords.k's lines in their order, then those of
// the geometry and set passes in the model's. The working deck is
// keywords.k, before and after.
void check_references(Run& r);

} // namespace dekcon
