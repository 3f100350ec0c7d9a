// The converters of the boundary and initial conditions pass. Each is entered
// with the keyword line in cbuffer and the working deck at the line after it,
// converts every record of the block and leaves the deck at the next keyword.
// A record loop ends where card start finds a keyword line or the end of the
// deck, so a deck that ends inside a block converts the records it holds.
#pragma once

#include <span>

namespace dekcon {

struct Run;
struct Rule;

// Boundary conditions (boundary.cpp).
void bnonreflect(Run& r);        // *BOUNDARY_NON_REFLECTING
void bprescribedmotion(Run& r);  // *BOUNDARY_PRESCRIBED_MOTION...
void bspc(Run& r);               // *BOUNDARY_SPC...
void bsphsym(Run& r);            // *BOUNDARY_SPH_SYMMETRY_PLANE
void bsymwfail(Run& r);          // *BOUNDARY_SYMMETRY_FAILURE

// Initial conditions (initial.cpp).
void ivelocity(Run& r);  // *INITIAL_VELOCITY
void ivelogen(Run& r);   // *INITIAL_VELOCITY_GENERATION
void idetonat(Run& r);   // *INITIAL_DETONATION

// Loads (loads.cpp).
void loadblast(Run& r);   // *LOAD_BLAST
void loadnode(Run& r);    // *LOAD_NODE_POINT, *LOAD_NODE_SET
void loadsegset(Run& r);  // *LOAD_SEGMENT_SET
void loadseg(Run& r);     // *LOAD_SEGMENT

// The segment set of the deck's blasts: the first *LOAD_SEGMENT_SET load with
// curve -2, else the last such load of the deck, 0 when there is none. Looked
// up once per run; the deck position, cbuffer and the card state are kept.
int blast_segment_set(Run& r);

// The table of the boundary and initial conditions pass, in the order its
// rows are tried.
std::span<const Rule> conditions_rules();

}  // namespace dekcon
