// Placeholder until the section is written.
#include "conditions/conditions.hpp"

namespace dekcon {
void conditions_section(Run&) {}
} // namespace dekcon
