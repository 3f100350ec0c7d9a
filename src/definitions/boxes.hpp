// Boxes and local coordinate systems, written inside the boundary and initial
// conditions section (the pass of that section calls these converters).
#pragma once

namespace dekcon {

struct Run;

void definebox(Run& r);          // *DEFINE_BOX...
void definecoordnodes(Run& r);   // *DEFINE_COORDINATE_NODES (accelflag 0)
void definecoordsystem(Run& r);  // *DEFINE_COORDINATE_SYSTEM

}  // namespace dekcon
