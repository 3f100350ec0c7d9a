// Converters of the SPH control section.
#pragma once

#include <string>
#include <vector>

namespace dekcon {

struct Run;

// *CONTROL_SPH: box identifier, death time, neighbours per particle, start
// time and maximum velocity into the run; logs the rest.
void csph(Run& r);
// The identifier texts (10 characters) of every *SECTION_SPH before "*END",
// in one scan of the working deck, sorted and each once; its position and
// cbuffer are restored.
std::vector<std::string> sph_section_ids(Run& r);
// A part block: a smoothing length line for each part whose section
// identifier text is one of sph_ids (sorted, as sph_section_ids gives them).
void partsph(Run& r, const std::vector<std::string>& sph_ids);
// The same lines for every part the part pass noted (r.part_sections), in
// its order, with the same references.
void noted_partsph(Run& r, const std::vector<std::string>& sph_ids);

} // namespace dekcon
