// Boxes and local coordinate systems: *DEFINE_BOX (and its _ADAPTIVE,
// _COARSEN, _SPH and _TITLE forms), *DEFINE_COORDINATE_NODES and
// *DEFINE_COORDINATE_SYSTEM. Written inside the boundary and initial
// conditions section of the main input deck, one debug entry per record.
#include "definitions/boxes.hpp"

#include <string>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

// A title form holds its title card and exactly one box; the lines after it
// are left to the keyword scanner.
void definebox(Run& r) {
    Out& o = r.inpfile;
    const std::string& kw = r.cbuffer;
    const bool titled = begins(kw, "*DEFINE_BOX_TITLE") || begins(kw, "*DEFINE_BOX_ADAPTIVE_TITLE") ||
                        begins(kw, "*DEFINE_BOX_COARSEN_TITLE") || begins(kw, "*DEFINE_BOX_SPH_TITLE");
    const bool adaptive = begins(kw, "*DEFINE_BOX_ADAPTIVE");
    const bool coarsen = begins(kw, "*DEFINE_BOX_COARSEN");
    const bool sph = begins(kw, "*DEFINE_BOX_SPH");
    std::string title;
    if (titled) readtitle(r, title);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int boxid = ifield(r, flag);
        const float xmn = rfield(r, flag);
        const float xmx = rfield(r, flag);
        const float ymn = rfield(r, flag);
        const float ymx = rfield(r, flag);
        const float zmn = rfield(r, flag);
        const float zmx = rfield(r, flag);
        const int eighth = ifield(r, flag);  // iflag (_COARSEN) or vid (_SPH)
        int second1 = 0, second2 = 0;        // pid, level (_ADAPTIVE) or lcid, vd (_SPH)
        if (adaptive || sph) {
            next_card(r, flag);
            second1 = ifield(r, flag);
            second2 = ifield(r, flag);
        }

        o.w("\n Box definition:\n");
        o.w("!%9s %10s %10s %10s %10s %10s %10s\n", "bvid", "xmin", "xmax", "ymin", "ymax", "zmin", "zmax");
        o.w("%10i %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e\n", boxid, xmn, xmx, ymn, ymx, zmn, zmx);

        log_recognized(r);
        if (titled) log_note(r, Note::ignored_title);
        if (adaptive) {
            log_unused(r);
            log_int(r, "pid", second1);
            log_int(r, "level", second2);
        } else if (coarsen) {
            log_unused(r);
            log_int(r, "iflag", eighth);
        } else if (sph) {
            log_unused(r);
            log_int(r, "vid", eighth);
            log_int(r, "lcid", second1);
            log_int(r, "vd", second2);
        } else {
            log_noloss(r);
        }

        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

void definecoordnodes(Run& r) {
    Out& o = r.inpfile;
    const bool titled = begins(r.cbuffer, "*DEFINE_COORDINATE_NODES_TITLE");
    std::string title;
    if (titled) readtitle(r, title);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int cid = ifield(r, flag);
        const int n1 = ifield(r, flag);
        const int n2 = ifield(r, flag);
        const int n3 = ifield(r, flag);
        const int nflag = ifield(r, flag);
        std::string dir;
        readstring(r, dir, 10, flag);

        o.w("\n Local coordinate system nodes:\n");
        o.w("!%9s %10s %10s %10s\n", "csid", "n1", "n2", "n3");
        o.w("%10i %10i %10i %10i\n", cid, n1, n2, n3);

        log_recognized(r);
        if (titled) log_note(r, Note::ignored_title);
        log_unused(r);
        log_int(r, "flag", nflag);
        log_text(r, "dir", dir);

        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

void definecoordsystem(Run& r) {
    Out& o = r.inpfile;
    const bool titled = begins(r.cbuffer, "*DEFINE_COORDINATE_SYSTEM_TITLE");
    std::string title;
    if (titled) readtitle(r, title);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int cid = ifield(r, flag);
        const float xo = rfield(r, flag);
        const float yo = rfield(r, flag);
        const float zo = rfield(r, flag);
        const float xl = rfield(r, flag);
        const float yl = rfield(r, flag);
        const float zl = rfield(r, flag);
        next_card(r, flag);
        const float xp = rfield(r, flag);
        const float yp = rfield(r, flag);
        const float zp = rfield(r, flag);

        o.w("\n Local coordinate system:\n");
        o.w("!%9s %10s %10s %10s %10s %10s %10s %10s %10s %10s\n", "csid", "ox", "oy", "oz", "px", "py", "pz", "qx",
            "qy", "qz");
        o.w("%10i %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e\n", cid, xo, yo, zo, xl, yl, zl, xp,
            yp, zp);

        log_recognized(r);
        if (titled) log_note(r, Note::ignored_title);
        log_noloss(r);

        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

} // namespace dekcon
