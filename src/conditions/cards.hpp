// Field helpers of the condition and definition converters: an integer field
// (truncated toward zero) and a real field (held as a 32-bit float).
#pragma once

#include "deck/fields.hpp"

namespace dekcon {

inline int ifield(Run& r, int& flag, int width = 10) { return to_int(fblanks(r, width, flag)); }
inline float rfield(Run& r, int& flag, int width = 10) { return static_cast<float>(fblanks(r, width, flag)); }

} // namespace dekcon
