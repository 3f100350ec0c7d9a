// The load curve pass: its table and the converter of *DEFINE_CURVE.
#pragma once

#include <span>

namespace dekcon {

struct Run;
struct Rule;

void definecurve(Run& r);  // one *DEFINE_CURVE keyword: heading and points
std::span<const Rule> loadcurve_rules();

} // namespace dekcon
