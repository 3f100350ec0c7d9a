// Placeholder until the section is written.
#include "parts/parts.hpp"

namespace dekcon {
void part_descriptions(Run&) {}
} // namespace dekcon
