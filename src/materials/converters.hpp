// The equation-of-state and material converters that the EOS and materials
// passes call with the keyword line in cbuffer. Each reads its title card (if
// any) and cards, writes one definition to the main input deck and its entry
// to the debug file.
#pragma once

namespace dekcon {

struct Run;

// Equations of state (eos.cpp).
void eosmgrun(Run& r);
void eosigrb(Run& r);
void eosjwl(Run& r);
void eoslinearpoly(Run& r);

// Elastic and elastic-plastic materials (elastic.cpp).
void matelastic(Run& r);
void matplastickinematic(Run& r);
void matisotropicelasticplas(Run& r);
void matisotropicelasticfail(Run& r);

// Fluid, explosive and hydrodynamic elastic-plastic materials (hydro.cpp).
void matnull(Run& r);
void matheburn(Run& r);
void matelasticplastichydro(Run& r);

// Johnson-Cook materials (johnson_cook.cpp).
void matjohnsoncook(Run& r);
void matsimpjohnsoncook(Run& r);

// Steinberg and Johnson-Holmquist ceramic materials (ceramic.cpp).
void matsteinberg(Run& r);
void matjohnsonholmquistceramic(Run& r);

// Viscoelastic, rubber and rigid materials (rubber.cpp).
void matviscoelastic(Run& r);
void matmooney(Run& r);
void matrigid(Run& r);

} // namespace dekcon
