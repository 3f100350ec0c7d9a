// Johnson-Cook materials: *MAT_JOHNSON_COOK and *MAT_SIMPLIFIED_JOHNSON_COOK
// both become the Tessarin Johnson-Cook material (type 15) with the same six
// property line pairs; the simplified model gets a shear modulus computed from
// E and PR and fixed thermal, cut-off and damage values, with a warning.
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"
#include "materials/layout.hpp"

namespace dekcon {

namespace {
// The pairs that neither model fills: a filler and the three zeros of beta,
// eta and eps_0.
void unfilled_pairs(Run& r) {
    fillers(r, 1);
    line_pair(r, {{"beta", 0.0f, Fmt::f1}, {"eta", 0.0f, Fmt::f1}, {"eps_0", 0.0f, Fmt::f1}});
}
} // namespace

void matjohnsoncook(Run& r) {
    std::string title = title_or(r, "*MAT_JOHNSON_COOK_TITLE", "Johnson Cook        ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), G = in.real(), E = in.real(), PR = in.real(), DTF = in.real(), VP = in.real(),
          RATEOP = in.real();
    in.next();
    float A = in.real(), B = in.real(), N = in.real(), C = in.real(), M = in.real(), TM = in.real(),
          TR = in.real(), EPSO = in.real();
    in.next();
    float CP = in.real(), PC = in.real(), SPALL = in.real(), IT = in.real(), D1 = in.real(), D2 = in.real(),
          D3 = in.real(), D4 = in.real();
    in.next();
    float D5 = in.real(), C2P = in.real(); // the rest of card 4 is not read

    material_definition(r, MID, 15, RO, title);
    line_pair(r, {{"smod", G}, {"a", A}, {"b", B}, {"n", N}, {"c", C}, {"m", M}, {"tm", TM}, {"tr", TR}});
    line_pair(r, {{"epso", EPSO}, {"cp", CP}, {"pcut", PC}, {"ispall", SPALL}, {"iter", IT}, {"sflag", 0.0f}});
    line_pair(r, {{"d1", D1}, {"d2", D2}, {"d3", D3}, {"d4", D4}, {"d5", D5}, {"dflag", 1.0f}});
    unfilled_pairs(r);
    line_pair(r, {{"ymod", E}, {"pr", PR}, {"dtf", DTF}});

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"vp", VP}, {"rateop", RATEOP}, {"c2p", C2P}});
}

void matsimpjohnsoncook(Run& r) {
    r.console.w("\nWarning: Some variables are unavailable when transfering simplifed jc\n");
    r.console.w("to the full johnson cook model\n");

    std::string title = title_or(r, "*MAT_SIMPLIFIED_JOHNSON_COOK_TITLE", "Johnson Cook        ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), E = in.real(), PR = in.real(), VP = in.real();
    in.next();
    float A = in.real(), B = in.real(), N = in.real(), C = in.real(), PSFAIL = in.real(), SIGMAX = in.real(),
          SIGSAT = in.real(), EPSO = in.real();

    // Shear modulus E / (2 (1 + PR)) in single precision; PR = -1 gives an
    // IEEE infinity (not-a-number when E is 0 too).
    float t = 1.0f + PR;
    t = t + t;
    float smod = E / t;

    // What the simplified model lacks: no thermal softening, no pressure
    // cut-off, no spall; the failure strain is the only damage constant.
    float m = 1.0f, tm = 1.0e20f, tr = 298.0f, cp = 1.0e10f, pcut = -1.0e20f;
    float ispall = 0.0f, iter = 0.0f, sflag = 0.0f;
    float d2 = 0.0f, d3 = 0.0f, d4 = 0.0f, d5 = 0.0f, dflag = 1.0f, dtf = 0.0f;

    material_definition(r, MID, 15, RO, title);
    line_pair(r, {{"smod", smod}, {"a", A}, {"b", B}, {"n", N}, {"c", C}, {"m", m}, {"tm", tm}, {"tr", tr}});
    line_pair(r, {{"epso", EPSO}, {"cp", cp}, {"pcut", pcut}, {"ispall", ispall}, {"iter", iter}, {"sflag", sflag}});
    line_pair(r, {{"d1", PSFAIL}, {"d2", d2}, {"d3", d3}, {"d4", d4}, {"d5", d5}, {"dflag", dflag}});
    unfilled_pairs(r);
    line_pair(r, {{"ymod", E}, {"pr", PR}, {"dtf", dtf}});

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"smax", SIGMAX}, {"sigsat", SIGSAT}, {"vp", VP}});
}

} // namespace dekcon
