// Placeholder until the section is written.
#include "definitions/definitions.hpp"

namespace dekcon {
void discrete_section(Run&) {}
void transformation_section(Run&) {}
} // namespace dekcon
