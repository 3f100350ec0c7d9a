// Failure definitions: every material keyword that the materials pass converts
// gets one "Failure definition:" line in the main input deck, keyed by its
// material identifier text. The values are fixed defaults except for the few
// material kinds whose cards carry an erosion criterion. Nothing is logged:
// the materials pass writes the entries of these keywords.
#include "deck/passes.hpp"
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"
#include "parts/parts.hpp"

namespace dekcon {

namespace {

// The same names in the same order as the materials pass, so that exactly the
// materials with a material definition get a failure definition.
constexpr Rule failure_pass[] = {
    {"*MAT_ELASTIC_PLASTIC_HYDRO",     Act::convert, failure_as<10>},
    // Other *MAT_ELASTIC_ variants have no material definition; the titled
    // elastic keyword is the plain elastic material with a title card.
    {"*MAT_ELASTIC_TITLE",             Act::convert, failure_as<1>},
    {"*MAT_ELASTIC_",                  Act::accept},
    {"*MAT_ELASTIC",                   Act::convert, failure_as<1>},
    {"*MAT_HIGH_EXPLOSIVE_BURN",       Act::convert, failure_as<8>},
    {"*MAT_ISOTROPIC_ELASTIC_FAILURE", Act::convert, failure_as<13>},
    {"*MAT_ISOTROPIC_ELASTIC_PLASTIC", Act::convert, failure_as<12>},
    {"*MAT_JOHNSON_COOK",              Act::convert, failure_as<15>},
    {"*MAT_JOHNSON_HOLMQUIST_CERAMICS", Act::convert, failure_as<43>},
    {"*MAT_MOONEY-RIVLIN_RUBBER_PHASE_CHANGE", Act::accept},
    {"*MAT_MOONEY-RIVLIN_RUBBER",      Act::convert, failure_as<6>},
    {"*MAT_NULL",                      Act::convert, failure_as<9>},
    {"*MAT_PLASTIC_KINEMATIC",         Act::convert, failure_as<3>},
    {"*MAT_RIGID_DISCRETE",            Act::accept},
    {"*MAT_RIGID",                     Act::convert, failure_as<20>},
    {"*MAT_SIMPLIFIED_JOHNSON_COOK",   Act::convert, failure_as<98>},
    {"*MAT_VISCOELASTIC_THERMAL",      Act::accept},
    {"*MAT_VISCOELASTIC_HILL_FOAM",    Act::accept},
    {"*MAT_VISCOELASTIC_FABRIC",       Act::accept},
    {"*MAT_VISCOELASTIC_LOOSE_FABRIC", Act::accept},
    {"*MAT_VISCOELASTIC",              Act::convert, failure_as<6>},
    // Compared without its last letter, as the materials pass compares it.
    {"*MAT_STEINBERG_TITLE",           Act::convert, failure_as<11>, 19},
    {"*END",                           Act::end},
};

// Reads on along the current card, where `at` fields have been read, up to
// field n and returns its value; the fields between are dropped.
float field_at(Run& r, int& flag, int& at, int n) {
    double v = 0.0;
    while (at < n) {
        v = fblanks(r, 10, flag);
        ++at;
    }
    return static_cast<float>(v);
}

} // namespace

std::span<const Rule> failure_pass_rules() { return failure_pass; }

void failure(Run& r, int selector) {
    float fstrain = 1.5f;
    float dtmin = -0.5f;
    float minrvol = 0.5f;
    float maxrvol = 5.0f;
    float skew = 0.0f;
    float aspect = 0.0f;
    float pmax = 0.0f;
    float scalej = 0.1f;

    if (ends_in(r.cbuffer, "TITLE")) {
        std::string title;
        readtitle(r, title);
    }
    int flag = 0;
    card_start(r, flag);
    std::string mid;
    idstring(r, mid, 10, flag, IdKind::material);
    int at = 1; // the last field read on the current card

    switch (selector) {
    case 3: // *MAT_PLASTIC_KINEMATIC: the failure strain
        next_card(r, flag);
        at = 0;
        fstrain = field_at(r, flag, at, 3);
        break;
    case 9: // *MAT_NULL: relative volumes for erosion in tension, compression
        maxrvol = field_at(r, flag, at, 5);
        minrvol = field_at(r, flag, at, 6);
        break;
    case 10: // *MAT_ELASTIC_PLASTIC_HYDRO
    case 13: // *MAT_ISOTROPIC_ELASTIC_FAILURE
        fstrain = 0.0f;
        break;
    case 98: // *MAT_SIMPLIFIED_JOHNSON_COOK: the plastic strain at failure
        next_card(r, flag);
        at = 0;
        fstrain = field_at(r, flag, at, 5);
        break;
    default: break;
    }

    // " Failure definition:%10s" then " %10.3e" per value
    TextLine t;
    t.text(" Failure definition:").right(mid.c_str(), 10);
    for (float v : {fstrain, dtmin, minrvol, maxrvol, skew, aspect, pmax, scalej}) t.ch(' ').sci(v, 10, 3);
    t.ch('\n');
    r.inpfile.put(t.view());
}

std::span<const Rule> failure_table() { return failure_pass; }

} // namespace dekcon
