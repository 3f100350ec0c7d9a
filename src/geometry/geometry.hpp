// The set file with its table of contents in the main input deck, and the
// geometry file (nodes, shells, solids, SPH particles). Both read the source
// deck itself, since keywords.k lacks the data lines.
#pragma once

namespace dekcon {

struct Run;

void set_section(Run& r);       // set pass into the set file
void geometry_section(Run& r);  // geometry passes into the geometry file

} // namespace dekcon
