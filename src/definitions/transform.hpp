// *DEFINE_TRANSFORMATION: the positioning of included files. A definition's
// rows (TRANSL, SCALE, ROTATE, POINT, MIRROR, MATRIX, POS6P) act in the order
// written, first row first, and compose into one map of points in double
// precision. The definitions are collected in one pass over the working deck
// when an include names one; each file's TRANIDs are then resolved into its
// composed transformation.
#pragma once

#include <string>

#include "deck/offsets.hpp"

namespace dekcon {

struct Run;

// Reads the cards of one *DEFINE_TRANSFORMATION (keyword line in r.cbuffer)
// into its TRANID (offset by the file's IDDOFF) and composed map. False, with
// a warning on standard error, when a row cannot be applied (unknown option,
// a row that needs node coordinates, an undefined point): the map then holds
// the rows that could.
bool read_transformation(Run& r, long& tranid, Affine& m);

// Collects every definition of the working deck into r.transformations and
// composes each file's transformation; does nothing (no pass) when no file
// names one. An undefined TRANID is warned about and marks the run incomplete.
void resolve_transforms(Run& r);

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
void turn_direction(const Run& r, float& x, float& y, float& z);

} // namespace dekcon
