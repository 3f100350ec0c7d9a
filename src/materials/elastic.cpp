// Elastic and elastic-plastic materials: *MAT_ELASTIC, *MAT_PLASTIC_KINEMATIC,
// *MAT_ISOTROPIC_ELASTIC_PLASTIC and *MAT_ISOTROPIC_ELASTIC_FAILURE become
// material definitions of the main input deck with six property line pairs;
// the isotropic pair warns on standard output when the bulk modulus is 0.
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"
#include "materials/layout.hpp"

namespace dekcon {

namespace {
void warn_bulk(Run& r, float BULK) {
    if (BULK == 0.0f) r.console.w("\nWarning: Bulk Modulus set to 0.0!\n");
}
} // namespace

void matelastic(Run& r) {
    std::string title = title_or(r, "*MAT_ELASTIC_TITLE", "Elastic             ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), E = in.real(), PR = in.real(), DA = in.real(), DB = in.real(), K = in.real();

    material_definition(r, MID, 1, RO, title);
    line_pair(r, {{"e", E}});
    line_pair(r, {{"pr", PR}});
    fillers(r, 4);

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"da", DA}, {"db", DB}, {"k", K}});
}

void matplastickinematic(Run& r) {
    std::string title = title_or(r, "*MAT_PLASTIC_KINEMATIC_TITLE", "Kin/Iso-Elas-Plastic");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), E = in.real(), PR = in.real(), SIGY = in.real(), ETAN = in.real(), BETA = in.real();
    in.next();
    float SRC = in.real(), SRP = in.real(), FS = in.real(), VP = in.real();

    material_definition(r, MID, 3, RO, title);
    line_pair(r, {{"ymod", E}});
    line_pair(r, {{"pr", PR}});
    line_pair(r, {{"sigy", SIGY}});
    line_pair(r, {{"etan", ETAN}});
    line_pair(r, {{"beta", BETA}});
    fillers(r, 1);

    // FS goes into the material's failure definition, not here.
    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"src", SRC}, {"srp", SRP}, {"fs", FS}, {"vp", VP}});
}

void matisotropicelasticplas(Run& r) {
    std::string title = title_or(r, "*MAT_ISOTROPIC_ELASTIC_PLASTIC_TITLE", "Iso-Elastic-Plastic ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), G = in.real(), SIGY = in.real(), ETAN = in.real(), BULK = in.real();
    warn_bulk(r, BULK);

    material_definition(r, MID, 12, RO, title);
    line_pair(r, {{"smod", G}, {"sigy", SIGY}, {"etan", ETAN}});
    line_pair(r, {{"bulk", BULK}});
    fillers(r, 4);

    log_recognized(r);
    log_noloss(r);
}

void matisotropicelasticfail(Run& r) {
    std::string title = title_or(r, "*MAT_ISOTROPIC_ELASTIC_FAILURE_TITLE", "Iso-Elastic-Failure ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), G = in.real(), SIGY = in.real(), ETAN = in.real(), BULK = in.real();
    warn_bulk(r, BULK);
    in.next();
    float EPF = in.real(), PRF = in.real(), REM = in.real(), TREM = in.real();

    // Failure by plastic strain is on when a failure strain is given; failure
    // by pressure is never switched on.
    float eflag = EPF > 0.0f ? 1.0f : 0.0f;
    float pflag = 0.0f;

    material_definition(r, MID, 13, RO, title);
    line_pair(r, {{"smod", G}, {"sigy", SIGY}, {"etan", ETAN}, {"fs", EPF}, {"fp", PRF}});
    line_pair(r, {{"bulk", BULK}});
    line_pair(r, {{"eflag", eflag}, {"pflag", pflag}});
    fillers(r, 3);

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"rem", REM}, {"trem", TREM}});
}

} // namespace dekcon
