// Materials and equations of state of the Part Descriptions section: the EOS
// pass and the materials pass, with one converter per supported LS-DYNA
// equation of state and material model.
#pragma once

namespace dekcon {

struct Run;

void eos_pass(Run& r);        // *EOS keywords into equation-of-state definitions
void materials_pass(Run& r);  // *MAT keywords into material definitions

} // namespace dekcon
