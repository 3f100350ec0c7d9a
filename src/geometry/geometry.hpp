// The set file with its table of contents in the main input deck, and the
// geometry file (nodes, shells, solids, SPH particles). Both read the source
// deck itself, since keywords.k lacks the data lines.
#pragma once

namespace dekcon {

struct Run;

void set_section(Run& r);       // set pass into the set file
void geometry_section(Run& r);  // geometry passes into the geometry file

// Converters of the geometry passes: each reads one block after its keyword
// line, writes its lines to geomfile (the block header while the count of its
// kind is 0), adds its lines to the count and logs the block.
void node(Run& r);     // *NODE                      -> r.nnode
void eshell(Run& r);   // *ELEMENT_SHELL             -> r.nshell
void eshellt(Run& r);  // *ELEMENT_SHELL_THICKNESS/_BETA -> r.nshell
void esolid(Run& r);   // *ELEMENT_SOLID             -> r.nsolid
void esph(Run& r);     // *ELEMENT_SPH               -> r.nsph

// Shell rows of the shell pass (shell_variants.cpp): composite forms are
// skipped and counted, others go to eshell or eshellt.
void plain_shells(Run& r);      // *ELEMENT_SHELL
void thickness_shells(Run& r);  // *ELEMENT_SHELL_THICKNESS/_BETA (and _OFFSET)
void composite_shells(Run& r);  // *ELEMENT_SHELL_..._COMPOSITE...
// The standard-error warning of the skipped composite shell blocks, if any.
void composite_warning(Run& r);

// Converters of the set pass. setcard's kind: 1 node, 2 solid, 3 shell, 4 part.
void setcard(Run& r, int kind);
void setsegment(Run& r);

} // namespace dekcon
