// *DEFINE_TRANSFORMATION: the positioning of included files. A definition's
// rows (TRANSL, SCALE, ROTATE, POINT, MIRROR, MATRIX, POS6P) act in the order
// written, first row first, and compose into one map of points in double
// precision. The definitions are collected in one pass over the working deck
// when an include names one; each file's TRANIDs are then resolved into its
// composed transformation.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "deck/offsets.hpp"

namespace dekcon {

struct Run;

// One row of a definition as read: its option, A1..A7 (node ids offset as
// ids of the definition's file) and, for MATRIX, its sixteen values.
struct TransformRow {
    long long at = -1; // where its card starts in the working deck
    std::string option;
    double a[7] = {0, 0, 0, 0, 0, 0, 0};
    double m[16] = {};
};
struct TransformRows {
    long long id = 0; // TRANID, offset by the file's IDDOFF
    std::vector<TransformRow> rows;
};

// Node coordinates by node id, as the node blocks give them.
struct NodeAt {
    double x = 0, y = 0, z = 0;
    bool found = false;
};
using NodeCoordinates = std::map<long long, NodeAt>;

// Reads the cards of one *DEFINE_TRANSFORMATION (keyword line in r.cbuffer).
TransformRows read_rows(Run& r);
// The node ids that the rows position by (POS6N, TRANSL2ND, ROTATE3NA).
std::vector<long long> row_nodes(const TransformRows& t);
// Composes the rows, first row first. A row that changes nothing (a
// rotation by no angle, a translation by nothing, a scaling by 1) is applied
// as it is, whatever else it names. False, with a warning in `r` (at the
// row's line in its working deck), when a row that would move the model
// cannot be applied (unknown option, undefined point, a node not in
// `nodes`): the map then holds the rows that could.
bool compose_rows(const TransformRows& t, const NodeCoordinates& nodes, Affine& m, Run* r = nullptr);
// read_rows and compose_rows without node coordinates.
bool read_transformation(Run& r, long long& tranid, Affine& m);

// Fills the coordinates of the nodes asked for (the keys of `nodes`) from
// the node blocks of the working deck, ids offset as the geometry pass
// offsets them; rewinds the deck before and after.
void find_nodes(Run& r, NodeCoordinates& nodes);
// How the driver reaches the node blocks (the source deck): switches the
// working deck to them, calls find_nodes and switches back.
using NodeLookup = void (*)(Run&, NodeCoordinates&);

// Collects every definition of the working deck and composes each file's
// transformation; does nothing (no pass) when no file names one. An
// undefined TRANID or a row that cannot be applied is warned about and marks
// the run incomplete. Node coordinates come through `lookup` (none without).
void resolve_transforms(Run& r, NodeLookup lookup = nullptr);

// The final pass's entry of a *DEFINE_TRANSFORMATION: recognized, with its
// rows and the map they compose into, when an include applies it; skipped
// when nothing names it.
void transformation_entry(Run& r);

// The transformation of the current file, or nullptr when it has none.
inline const Affine* transform_here(const Run& r) {
    const IncludeAttrs& a = attrs_here(r);
    return a.transformed ? &a.xf : nullptr;
}

// A point of the current file (a detonation point, a charge location, a
// point of a plane), moved with the file.
void place_point(const Run& r, float& x, float& y, float& z);
// A direction of the current file (a velocity, an axis), turned with the
// file when its transformation is rigid (rotations, mirrors, translations);
// under a scaling it is written as read, with a warning.
void turn_direction(Run& r, float& x, float& y, float& z);

} // namespace dekcon
