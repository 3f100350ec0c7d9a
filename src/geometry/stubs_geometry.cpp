// Placeholder until the section is written.
#include "geometry/geometry.hpp"

namespace dekcon {
void set_section(Run&) {}
void geometry_section(Run&) {}
} // namespace dekcon
