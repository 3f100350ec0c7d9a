// Placeholder until the section is written.
#include "sections/sections.hpp"

namespace dekcon {
void sph_section(Run&) {}
} // namespace dekcon
