// The EOS pass and the materials pass of the Part Descriptions section: which
// *EOS and *MAT keywords reach which converter, in the order they are tried,
// and which are logged as skipped.
#include "deck/passes.hpp"
#include "materials/materials.hpp"

#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"

namespace dekcon {

namespace {

constexpr Rule eos_rules[] = {
    {"*EOS_GRUNEISEN",                             Act::convert, eosmgrun},
    {"*EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE", Act::convert, eosigrb},
    {"*EOS_JWLB",                                  Act::skip}, // JWL-Baker: other cards
    {"*EOS_JWL",                                   Act::convert, eosjwl},
    {"*EOS_LINEAR_POLYNOMIAL_TITLE",               Act::convert, eoslinearpoly},
    {"*EOS",                                       Act::skip},
    {"*END",                                       Act::end},
};

// "*MAT_ELASTIC_" variants other than the titled elastic keyword are skipped;
// the titled one goes on to the elastic converter.
void elastic_variant(Run& r) {
    if (begins(r.cbuffer, "*MAT_ELASTIC_TITLE"))
        matelastic(r);
    else
        log_skipped(r);
}

constexpr Rule material_rules[] = {
    {"*MAT_ELASTIC_PLASTIC_HYDRO",      Act::convert, matelasticplastichydro},
    {"*MAT_ELASTIC_",                   Act::convert, elastic_variant},
    {"*MAT_ELASTIC",                    Act::convert, matelastic},
    {"*MAT_HIGH_EXPLOSIVE_BURN",        Act::convert, matheburn},
    {"*MAT_ISOTROPIC_ELASTIC_FAILURE",  Act::convert, matisotropicelasticfail},
    {"*MAT_ISOTROPIC_ELASTIC_PLASTIC",  Act::convert, matisotropicelasticplas},
    {"*MAT_JOHNSON_COOK",               Act::convert, matjohnsoncook},
    {"*MAT_JOHNSON_HOLMQUIST_CERAMICS", Act::convert, matjohnsonholmquistceramic},
    {"*MAT_MOONEY-RIVLIN_RUBBER_PHASE_CHANGE", Act::skip},
    {"*MAT_MOONEY-RIVLIN_RUBBER",       Act::convert, matmooney},
    {"*MAT_NULL",                       Act::convert, matnull},
    {"*MAT_PLASTIC_KINEMATIC",          Act::convert, matplastickinematic},
    {"*MAT_RIGID_DISCRETE",             Act::skip},
    {"*MAT_RIGID",                      Act::convert, matrigid},
    {"*MAT_SIMPLIFIED_JOHNSON_COOK",    Act::convert, matsimpjohnsoncook},
    {"*MAT_VISCOELASTIC_THERMAL",       Act::skip},
    {"*MAT_VISCOELASTIC_HILL_FOAM",     Act::skip},
    {"*MAT_VISCOELASTIC_FABRIC",        Act::skip},
    {"*MAT_VISCOELASTIC_LOOSE_FABRIC",  Act::skip},
    {"*MAT_VISCOELASTIC",               Act::convert, matviscoelastic},
    {"*MAT_STEINBERG_TITLE",            Act::convert, matsteinberg, 19}, // "*MAT_STEINBERG_TITL"
    {"*MAT",                            Act::skip},
    {"*END",                            Act::end},
};

} // namespace

void eos_pass(Run& r) { run_pass(r, eos_rules); }

void materials_pass(Run& r) { run_pass(r, material_rules); }

std::span<const Rule> eos_table() { return eos_rules; }
std::span<const Rule> materials_table() { return material_rules; }

} // namespace dekcon
