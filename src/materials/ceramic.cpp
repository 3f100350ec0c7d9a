// Steinberg and Johnson-Holmquist ceramic materials: *MAT_STEINBERG_TITLE
// (type 11, no debug entry at all) and *MAT_JOHNSON_HOLMQUIST_CERAMICS
// (type 43, four property line pairs, "no unused variable:" in its entry).
#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"
#include "materials/layout.hpp"

namespace dekcon {

// Only the titled keyword (compared without its last letter) reaches this
// converter, so it always reads a title card. FLAG is read and used nowhere.
void matsteinberg(Run& r) {
    std::string title = begins(r.cbuffer, "*MAT_STEINBERG_TITLE", 19) ? title_card(r) : std::string();
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), G0 = in.real(), SIGO = in.real(), BETA = in.real(), N = in.real(), GAMA = in.real(),
          SIGM = in.real();
    in.next();
    float B = in.real(), BP = in.real(), H = in.real(), F = in.real(), A = in.real(), TMO = in.real(),
          GAMO = in.real(), SA = in.real();
    in.next();
    float PC = in.real(), SPALL = in.real(), RP = in.real();
    in.real(); // FLAG
    float MMN = in.real(), MMX = in.real(), ECO = in.real(), EC1 = in.real();
    in.next();
    float EC2 = in.real(), EC3 = in.real(), EC4 = in.real(), EC5 = in.real(), EC6 = in.real(), EC7 = in.real(),
          EC8 = in.real(), EC9 = in.real();

    material_definition(r, MID, 11, RO, title);
    line_pair(r, {{"G0", G0}, {"sigma0", SIGO}, {"beta", BETA}, {"n", N}, {"gammai", GAMA}, {"epsflag", 0.0f},
                  {"sflag", 0.0f}, {"volflag", 0.0f}});
    line_pair(r, {{"sigmam", SIGM}, {"b", B}, {"bprime", BP}, {"h", H}, {"f", F}});
    line_pair(r, {{"A", A}, {"Tm0", TMO}, {"gamma0", GAMO}, {"a", SA}, {"pcut", PC}, {"Troom", 0.0f},
                  {"Debye", 0.0f}, {"fvol", 0.0f}});
    line_pair(r, {{"ispall", SPALL}, {"Rprime", RP}, {"fstrain", 0.0f}, {"nfit", 0.0f}, {"ivar", 0.0f},
                  {"minl", MMN}, {"maxl", MMX}});
    line_pair(r, {{"ec0", ECO}, {"ec1", EC1}, {"ec2", EC2}, {"ec3", EC3}, {"ec4", EC4}});
    line_pair(r, {{"ec5", EC5}, {"ec6", EC6}, {"ec7", EC7}, {"ec8", EC8}, {"ec9", EC9}});
    // No debug entry: the final pass accepts *MAT keywords silently.
}

void matjohnsonholmquistceramic(Run& r) {
    std::string title = title_or(r, "*MAT_JOHNSON_HOLMQUIST_CERAMICS_TITLE", "JH Ceramic          ");
    Cards in(r);
    std::string MID = in.id();
    float RO = in.real(), G = in.real(), A = in.real(), B = in.real(), C = in.real(), M = in.real(),
          N = in.real();
    in.next();
    float EPSI = in.real(), T = in.real(), SFMAX = in.real(), HEL = in.real(), PHEL = in.real(), BETA = in.real();
    in.next();
    float D1 = in.real(), D2 = in.real(), K1 = in.real(), K2 = in.real(), K3 = in.real(), FS = in.real();

    material_definition(r, MID, 43, RO, title);
    line_pair(r, {{"g", G}, {"a", A}, {"b", B}, {"c", C}, {"m", M}, {"n", N}});
    line_pair(r, {{"epsi", EPSI}, {"t", T}, {"sfmax", SFMAX}, {"hel", HEL}, {"phel", PHEL}, {"beta", BETA}});
    line_pair(r, {{"d1", D1}, {"d2", D2}, {"k1", K1}, {"k2", K2}, {"k3", K3}, {"fs", FS}});
    line_pair(r, {{"ten_fail", 1.0f, Fmt::f1}, {"plst_str", 1.0f, Fmt::f1}});

    log_recognized(r);
    log_noloss_ceramic(r);
}

} // namespace dekcon
