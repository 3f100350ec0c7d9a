// Fluid, explosive and hydrodynamic elastic-plastic materials: *MAT_NULL,
// *MAT_HIGH_EXPLOSIVE_BURN and *MAT_ELASTIC_PLASTIC_HYDRO (with its _SPALL
// form) become material definitions of the main input deck; the burn
// converter warns on standard output when the burn option has no Tessarin form.
#include <array>

#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"
#include "materials/layout.hpp"

namespace dekcon {

void matnull(Run& r) {
    std::string title = title_or(r, "*MAT_NULL_TITLE", "Fluid               ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), PC = in.real(), MU = in.real();
    in.real(); // TEROD and CEROD: carried by the failure definition
    in.real();
    float YM = in.real(), PR = in.real();

    material_definition(r, MID, 9, RO, title);
    line_pair(r, {{"pc", PC}, {"mu", MU}});
    fillers(r, 5);

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"ym", YM}, {"pr", PR}});
}

void matheburn(Run& r) {
    std::string title = title_or(r, "*MAT_HIGH_EXPLOSIVE_BURN_TITLE", "HE Burn             ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), D = in.real(), PCJ = in.real(), BETA = in.real(), K = in.real(), G = in.real(),
          SIGY = in.real();

    // Burn option: LS-DYNA 2 (programmed burn) is Tessarin 0, 1 is 1; any
    // other value becomes 0 with a warning.
    bool convertible = BETA == 2.0f || BETA == 1.0f;
    float ilopt = BETA == 1.0f ? 1.0f : 0.0f;
    if (!convertible) {
        r.console.w("\nWarning: Beta=%f is not an available option in Tessarin.\n", static_cast<double>(BETA));
        r.console.w("Assuming ilopt=0.0\n");
    }

    material_definition(r, MID, 8, RO, title);
    line_pair(r, {{"d", D}, {"pcj", PCJ}, {"ilopt", ilopt}});
    fillers(r, 5);

    log_recognized(r);
    log_unused(r);
    if (!convertible) log_changed_ilopt(r, "beta", static_cast<double>(BETA));
    log_reals(r, {{"k", K}, {"g", G}, {"sigy", SIGY}});
}

namespace {
// The two cards of a 16-point table, each after next card, read whole.
std::array<float, 16> table_cards(Cards& in) {
    std::array<float, 16> points{};
    for (int i = 0; i < 16; ++i) {
        if (i % 8 == 0) in.next();
        points[i] = in.real();
    }
    return points;
}

// A hardening table of 16 points, written as two pairs of eight columns whose
// value lines have a blank after every value.
void points_pairs(Run& r, const char* const (&labels)[16], const std::array<float, 16>& points) {
    for (int half = 0; half < 2; ++half) {
        std::array<Col, 8> cols{};
        for (int i = 0; i < 8; ++i) cols[i] = {labels[8 * half + i], points[8 * half + i]};
        line_pair(r, cols, Tail::blank_each);
    }
}

constexpr const char* eps_labels[16] = {"eps1", "eps2",  "eps3",  "eps4",  "eps5",  "eps6",  "eps7",  "eps8",
                                        "eps9", "eps10", "eps11", "eps12", "eps13", "eps14", "eps15", "eps16"};
constexpr const char* es_labels[16] = {"es1", "es2",  "es3",  "es4",  "es5",  "es6",  "es7",  "es8",
                                       "es9", "es10", "es11", "es12", "es13", "es14", "es15", "es16"};
} // namespace

void matelasticplastichydro(Run& r) {
    bool spall = begins(r.cbuffer, "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL");
    bool titled = begins(r.cbuffer, "*MAT_ELASTIC_PLASTIC_HYDRO_TITLE") ||
                  begins(r.cbuffer, "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL_TITLE");
    std::string title = titled ? title_card(r) : "Iso-Elas-Plas-Hydro ";
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), G = in.real(), SIGY = in.real(), EH = in.real(), PC = in.real(), FS = in.real(),
          CHARL = in.real();
    float A1 = 0.0f, A2 = 0.0f, SPALL = 0.0f;
    if (spall) {
        in.next();
        A1 = in.real();
        A2 = in.real();
        SPALL = in.real();
    }
    std::array<float, 16> EPS = table_cards(in);
    std::array<float, 16> ES = table_cards(in);

    float epflag = FS > 0.0f ? 1.0f : 0.0f;

    material_definition(r, MID, 10, RO, title);
    line_pair(r, {{"g", G}, {"sigy", SIGY}, {"ep", EH}, {"pc", PC}, {"a1", A1}, {"a2", A2}, {"ispall", SPALL}, blank});
    line_pair(r, {{"fs", FS}, {"epflag", epflag}, {"sflag", 0.0f, Fmt::zero}, blank, blank, blank, blank, blank});
    points_pairs(r, eps_labels, EPS);
    points_pairs(r, es_labels, ES);

    log_recognized(r);
    log_unused(r);
    log_reals(r, {{"charl", CHARL}});
}

} // namespace dekcon
