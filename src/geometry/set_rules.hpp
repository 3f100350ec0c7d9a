// Sets defined by a rule: the _GENERATE and _GENERATE_INCREMENT ranges, the
// _ADD union and _INTERSECT intersection of other sets, and the _GENERAL rule
// rows (ALL, NODE/ELEM, PART, BOX, SET and their D- deletion forms) of node,
// part, shell and solid sets, and the _ADD, _INTERSECT and _GENERAL forms of
// segment sets (segments of shells, exterior faces of solids, single
// segments). Each is
// written to the set file as the list set with the same id, title and
// attributes would be: its identifiers in the order the rule gives them, each
// once.
//
// The sets of the model are catalogued once (one reading of each set block's
// head, found through the block index); a rule is resolved when its set is
// written, reading only the blocks it names, and the mesh (node and element
// blocks, boxes, parts) is read once for every rule of the model that needs
// it, keeping only the identifiers the rules ask for.
#pragma once

#include <memory>

namespace dekcon {

struct Run;
class SetBook;

// Set kinds, as the set pass hands them to setcard, and segment sets.
enum SetKind : int { node_sets = 1, solid_sets = 2, shell_sets = 3, part_sets = 4, segment_sets = 5 };

// The set pass's converter of every rule form (the kind and the form taken
// from the keyword line).
void rule_set(Run& r);

// Where the first *SET keyword line of the model that defines the set (kind,
// sid) starts, converted or not; -1 when none does. The working deck must be
// the model as read (the set section's); the catalogue is built at the first
// call.
long long set_definition(Run& r, int kind, long long sid);

// Releases what the rules resolved and read of the mesh (the catalogue of
// the sets stays).
void release_set_rules(Run& r);

} // namespace dekcon
