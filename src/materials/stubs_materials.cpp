// Placeholder until the section is written.
#include "materials/materials.hpp"

namespace dekcon {
void eos_pass(Run&) {}
void materials_pass(Run&) {}
} // namespace dekcon
