// The boundary and initial conditions section of the main input deck: its pass
// (constraints, prescribed motions, symmetry planes, non-reflecting boundaries,
// initial velocities, detonation points, loads, boxes, coordinate systems) and
// the template block that follows it.
#pragma once

namespace dekcon {

struct Run;

void conditions_section(Run& r);  // banner, boundary/initial/load pass, templates

} // namespace dekcon
