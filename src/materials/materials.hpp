// Materials and equations of state of the Part Descriptions section: the EOS
// pass and the materials pass, with one converter per supported LS-DYNA
// equation of state and material model.
#pragma once

namespace dekcon {

struct Run;

// Each pass rewinds the working deck and converts its keywords up to "*END";
// it writes nothing before or after its definitions: the blank lines that
// follow each pass belong to the Part Descriptions section.
void eos_pass(Run& r);        // *EOS keywords into equation-of-state definitions
void materials_pass(Run& r);  // *MAT keywords into material definitions

} // namespace dekcon
