// Placeholder until the section is written.
#include "definitions/definitions.hpp"

namespace dekcon {
void loadcurve_section(Run&) {}
} // namespace dekcon
