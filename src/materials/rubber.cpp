// Viscoelastic, rubber and rigid materials: *MAT_VISCOELASTIC,
// *MAT_MOONEY-RIVLIN_RUBBER and *MAT_RIGID become material definitions of the
// main input deck with six property line pairs; the rigid converter derives
// its constraint option from CON1 and CON2.
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"
#include "materials/layout.hpp"

namespace dekcon {

// Takes five values after the identifier from one card and gives each property a pair of its own;
// the closing filler brings the count to six.
void matviscoelastic(Run& r) {
    std::string title = title_or(r, "*MAT_VISCOELASTIC_TITLE", "Viscoelastic        ");
    // Built only after title_or, because the constructor starts the first data card and a title
    // card, when present, comes before it.
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), BULK = in.real(), G0 = in.real(), GI = in.real(), BETA = in.real();

    material_definition(r, MID, 6, RO, title);
    line_pair(r, {{"bulk", BULK}});
    line_pair(r, {{"g0", G0}});
    line_pair(r, {{"ginf", GI}});
    // Written with two decimals instead of the default exponent form, so 12.5 appears as 12.50.
    line_pair(r, {{"beta", BETA, Fmt::f2}});
    line_pair(r, {{"mflag", 0.0f, Fmt::f1}});
    fillers(r, 1);

    log_recognized(r);
    log_noloss(r);
}

void matmooney(Run& r) {
    std::string title = title_or(r, "*MAT_MOONEY-RIVLIN_RUBBER_TITLE", "M-R Rubber            ");
    Cards in(r);
    std::string MID = in.id();
    // Each in.real() consumes the next ten-wide field, so the order of these declarators is the
    // card's field order and must not change.
    float RO = in.real(), PR = in.real(), A = in.real(), B = in.real(), REF = in.real();
    in.next();
    float SGL = in.real(), SW = in.real(), ST = in.real(), LCID = in.real();
    // LCID is read as a real, so the curve offset that id() would apply is added here; zero or
    // negative values stay as they are. With offset 100, curve 5 is logged as 105.
    if (const long long off = attrs_here(r).offset(IdKind::curve); off != 0 && LCID > 0.0f)
        LCID += static_cast<float>(off);

    material_definition(r, MID, 27, RO, title);
    line_pair(r, {{"a", A}, {"b", B}, {"nu", PR}});
    fillers(r, 5);

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"ref", REF}, {"sgl", SGL}, {"sw", SW}, {"st", ST}, {"lcid", LCID}});
}

void matrigid(Run& r) {
    std::string title = title_or(r, "*MAT_RIGID_TITLE", "Rigid               ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), E = in.real(), PR = in.real(), N = in.real(), COUPLE = in.real(), M = in.real(),
          ALIAS = in.real();
    in.next();
    float CMO = in.real(), CON1 = in.real(), CON2 = in.real();
    in.next();
    float A1 = in.real(), A2 = in.real(), A3 = in.real(), V1 = in.real(), V2 = in.real(), V3 = in.real();

    // The body is constrained when either constraint code is set.
    float icopt = CON1 != 0.0f || CON2 != 0.0f ? 1.0f : 0.0f;

    material_definition(r, MID, 20, RO, title);
    line_pair(r, {{"ymod", E}});
    line_pair(r, {{"pr", PR}});
    // CON1 = 0 with CON2 = 7 gives 1 here; both codes are still written unchanged below.
    line_pair(r, {{"icopt", icopt}});
    line_pair(r, {{"con1", CON1}});
    line_pair(r, {{"con2", CON2}});
    fillers(r, 1);

    log_recognized(r);
    log_unused(r);
    // CMO and the whole third card reach only the log, not the material definition.
    log_reals(r, {{"n", N}, {"couple", COUPLE}, {"m", M}, {"alias", ALIAS}, {"cmo", CMO}, {"a1", A1},
                  {"a2", A2}, {"a3", A3}, {"v1", V1}, {"v2", V2}, {"v3", V3}});
}

} // namespace dekcon
