// Equations of state: *EOS_GRUNEISEN, *EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE,
// *EOS_JWL and *EOS_LINEAR_POLYNOMIAL_TITLE become EOS definitions of the main
// input deck (section line, definition line, labelled rows of parameters); each
// logs a recognized entry and "no unused variables".
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "materials/converters.hpp"
#include "materials/layout.hpp"

namespace dekcon {

void eosmgrun(Run& r) {
    std::string title = title_or(r, "*EOS_GRUNEISEN_TITLE", "Mie Gruneisen     ");
    Cards in(r);
    std::string EOSID = in.id(IdKind::eos);
    float C = in.real(), S1 = in.real(), S2 = in.real(), S3 = in.real(), GAMAO = in.real(), A = in.real(),
          E0 = in.real();
    in.next();
    float V0 = in.real();

    eos_definition(r, EOSID, 4, title);
    line_pair(r, {{"C", C}, {"s1", S1}, {"s2", S2}, {"s3", S3}, {"gamma", GAMAO}, {"a", A}, {"e0", E0}, {"v0", V0}});

    log_recognized(r);
    log_noloss(r);
}

void eosigrb(Run& r) {
    std::string title = title_or(r, "*EOS_IGNITION_AND_GROWTH_OF_REACTION_IN_HE_TITLE", "Ignition and Growth");
    Cards in(r);
    std::string EOSID = in.id(IdKind::eos);
    float A = in.real(), B = in.real(), XP1 = in.real(), XP2 = in.real(), FRER = in.real(), G = in.real(),
          R1 = in.real();
    in.next();
    float R2 = in.real(), R3 = in.real(), R5 = in.real(), R6 = in.real(), FMXIG = in.real(), FREQ = in.real(),
          GROW1 = in.real(), EM = in.real();
    in.next();
    float AR1 = in.real(), ES1 = in.real(), CVP = in.real(), CVR = in.real(), EETAL = in.real(),
          CCRIT = in.real(), ENQ = in.real(), TMP0 = in.real();
    in.next();
    float GROW2 = in.real(), AR2 = in.real(), ES2 = in.real(), EN = in.real(), FMXGR = in.real(),
          FMNGR = in.real();

    // Gruneisen coefficients of the unreacted explosive and of the products;
    // a zero heat capacity gives an IEEE infinity or not-a-number.
    float we = R3 / CVR;
    float wp = G / CVP;

    eos_definition(r, EOSID, 7, title);
    line_pair(r, {{"ae", R1}, {"be", R2}, {"r1e", R5}, {"r2e", R6}, {"we", we}, {"cve", CVR}, blank, blank});
    line_pair(r, {{"ap", A}, {"bp", B}, {"r1p", XP1}, {"r2p", XP2}, {"wp", wp}, {"cvp", CVP}, blank, blank});
    line_pair(r, {{"I", FREQ}, {"a", CCRIT}, {"b", FRER}, {"x", EETAL}, {"Figmax", FMXIG}, blank, blank, blank});
    line_pair(r, {{"G1", GROW1}, {"c", ES1}, {"d", AR1}, {"y", EM}, {"FG1max", FMXGR}, blank, blank, blank});
    line_pair(r, {{"G2", GROW2}, {"e", ES2}, {"g", AR2}, {"z", EN}, {"FG2max", FMNGR}, blank, blank, blank});
    line_pair(r, {{"enq", ENQ}, {"temp0", TMP0}, {"switch", 0.0f, Fmt::zero}, blank, blank, blank, blank, blank});

    log_recognized(r);
    log_noloss(r);
}

void eosjwl(Run& r) {
    std::string title = title_or(r, "*EOS_JWL_TITLE", "JWL                ");
    Cards in(r);
    std::string EOSID = in.id(IdKind::eos);
    float A = in.real(), B = in.real(), R1 = in.real(), R2 = in.real(), OMEG = in.real(), E0 = in.real(),
          V0 = in.real();

    eos_definition(r, EOSID, 2, title);
    line_pair(r, {{"a", A}, {"b", B}, {"r1", R1}, {"r2", R2}, {"omega", OMEG}, {"e0", E0}, {"v0", V0}, blank});

    log_recognized(r);
    log_noloss(r);
}

// Only the titled keyword reaches this converter, so it always reads a title
// card. V0 is read and not carried: the Tessarin v0 is always 1.
void eoslinearpoly(Run& r) {
    std::string title = title_card(r);
    Cards in(r);
    std::string EOSID = in.id(IdKind::eos);
    float C0 = in.real(), C1 = in.real(), C2 = in.real(), C3 = in.real(), C4 = in.real(), C5 = in.real(),
          C6 = in.real();
    in.next();
    float E0 = in.real();
    [[maybe_unused]] float V0 = in.real();

    eos_definition(r, EOSID, 1, title);
    line_pair(r, {{"c0", C0}, {"c1", C1}, {"c2", C2}, {"c3", C3}, {"c4", C4}, {"c5", C5}, {"c6", C6}, {"e0", E0}});
    line_pair(r, {{"v0", 1.0f}});

    log_recognized(r);
    log_noloss(r);
}

} // namespace dekcon
