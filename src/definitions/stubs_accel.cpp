// Placeholder until the section is written.
#include "definitions/definitions.hpp"

namespace dekcon {
void accel_section(Run&) {}
} // namespace dekcon
