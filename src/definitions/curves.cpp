// The load curve section of the main input deck: every *DEFINE_CURVE of the
// deck with its scale factors and offsets applied to the points, then the
// fixed "Plot Curve". Other curve forms are logged as skipped.
#include "deck/passes.hpp"
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "definitions/curves.hpp"
#include "definitions/definitions.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

constexpr Rule rules[] = {
    {"*DEFINE_CURVE_BOX_ADAPTIVITY", Act::skip},
    {"*DEFINE_CURVE_COMPENSATION", Act::skip},
    {"*DEFINE_CURVE_DRAWBEAD",     Act::skip},
    {"*DEFINE_CURVE_DUPLICATE",    Act::skip},
    {"*DEFINE_CURVE_ENTITY",       Act::skip},
    {"*DEFINE_CURVE_FEEDBACK",     Act::skip},
    {"*DEFINE_CURVE_FLC",          Act::skip},
    {"*DEFINE_CURVE_FLD_FROM_TRIAXIAL_LIMIT", Act::skip},
    {"*DEFINE_CURVE_FUNCTION",     Act::skip},
    {"*DEFINE_CURVE_SMOOTH",       Act::skip},
    {"*DEFINE_CURVE_STRESS",       Act::skip},
    {"*DEFINE_CURVE_TRIAXIAL_LIMIT_FROM_FLD", Act::skip},
    {"*DEFINE_CURVE_TRIM",         Act::skip},
    {"*DEFINE_CURVE",              Act::convert, definecurve},
    {"*END",                       Act::end},
};

} // namespace

std::span<const Rule> loadcurve_rules() { return rules; }

// The points are written as (abscissa + offa) * sfa and (ordinate + offo) *
// sfo, the sum and the product each rounded to a 32-bit float; a scale factor
// of 0 means 1. The points end at the next keyword line or at the end of the
// deck.
void definecurve(Run& r) {
    Out& o = r.inpfile;
    std::string title = "load curve";
    if (begins(r.cbuffer, "*DEFINE_CURVE_TITLE")) {
        readtitle(r, title);
        title = with_affixes(r, title);
    }

    int flag = 0;
    card_start(r, flag);
    const int lcid = static_cast<int>(idfield(r, flag, IdKind::curve));
    const int sidr = ifield(r, flag);
    float sfa = rfield(r, flag);
    float sfo = rfield(r, flag);
    const float offa = rfield(r, flag);
    const float offo = rfield(r, flag);
    const int dattyp = ifield(r, flag);

    o.w("\n");
    o.w("!---------------------------------- LCID    TITLE\n");
    o.w(" Load curve definition: %16i    %20s\n", lcid, title.c_str());
    note_written(r, RefKind::curve, lcid);
    o.w("!---------- abscissa ---------- ordinate\n");

    if (sfa == 0.0f) sfa = 1.0f;
    if (sfo == 0.0f) sfo = 1.0f;

    for (int c = next_card(r, flag); c != '*'; c = next_card(r, flag)) {
        const float a = rfield(r, flag, 20);
        const float ord = rfield(r, flag, 20);
        const float as = a + offa;
        const float os = ord + offo;
        const float x = as * sfa;
        const float y = os * sfo;
        o.w("%20.3e%20.3e\n", x, y);
    }

    log_recognized(r);
    log_unused(r);
    log_int(r, "sidr", sidr);
    log_applied(r, "sfa", sfa);
    log_applied(r, "sfo", sfo);
    log_applied(r, "offa", offa);
    log_applied(r, "offo", offo);
    log_int(r, "dattyp", dattyp);
}

void loadcurve_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Load Curve Definitions\n");
    o.w("!------------------------------------------------\n");
    run_pass(r, rules);

    o.w("\n");
    o.w("!---------------------------------- LCID    TITLE\n");
    o.w(" Load curve definition:                1    Plot Curve\n");
    o.w("!---------- abscissa ---------- ordinate\n");
    for (int k = 0; k < 6; ++k) o.w("%20.4e%20.4e\n", 0.0, 0.0);
    o.w("\n\n");
}

std::span<const Rule> loadcurve_table() { return rules; }

} // namespace dekcon
