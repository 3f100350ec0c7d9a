// Boxes and local coordinate systems: *DEFINE_BOX (and its _ADAPTIVE,
// _COARSEN, _SPH and _TITLE forms), *DEFINE_COORDINATE_NODES and
// *DEFINE_COORDINATE_SYSTEM. Written inside the boundary and initial
// conditions section of the main input deck, one debug entry per record.
#include "definitions/boxes.hpp"

#include <cstdio>
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "definitions/transform.hpp"

namespace dekcon {

namespace {
// A box of a positioned file: a translation and a scaling of the axes move
// its corners (a negative factor swaps them); any other transformation
// leaves it where it is, with a warning.
void move_box(Run& r, int boxid, double (&lo)[3], double (&hi)[3]) {
    const Affine* xf = transform_here(r);
    if (!xf) return;
    if (!xf->axis_aligned()) {
        warn(r, place_here(r),
             "*DEFINE_BOX " + std::to_string(boxid) +
                 ": the transformation of its file is not a translation and scaling; the box is written "
                 "untransformed",
             true);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        double a = xf->a[i][i] * lo[i] + xf->t[i], b = xf->a[i][i] * hi[i] + xf->t[i];
        lo[i] = a < b ? a : b;
        hi[i] = a < b ? b : a;
    }
}
} // namespace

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
        const int boxid = static_cast<int>(idfield(r, flag, IdKind::define));
        double lo[3], hi[3];
        lo[0] = fblanks(r, 10, flag);
        hi[0] = fblanks(r, 10, flag);
        lo[1] = fblanks(r, 10, flag);
        hi[1] = fblanks(r, 10, flag);
        lo[2] = fblanks(r, 10, flag);
        hi[2] = fblanks(r, 10, flag);
        move_box(r, boxid, lo, hi);
        const float xmn = static_cast<float>(lo[0]);
        const float xmx = static_cast<float>(hi[0]);
        const float ymn = static_cast<float>(lo[1]);
        const float ymx = static_cast<float>(hi[1]);
        const float zmn = static_cast<float>(lo[2]);
        const float zmx = static_cast<float>(hi[2]);
        // iflag (_COARSEN) or vid (_SPH)
        const int eighth = sph ? static_cast<int>(idfield(r, flag, IdKind::define)) : ifield(r, flag);
        int second1 = 0, second2 = 0;        // pid, level (_ADAPTIVE) or lcid, vd (_SPH)
        if (adaptive || sph) {
            next_card(r, flag);
            second1 = static_cast<int>(idfield(r, flag, adaptive ? IdKind::part : IdKind::curve));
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
        const int cid = static_cast<int>(idfield(r, flag, IdKind::define));
        const int n1 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int n2 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int n3 = static_cast<int>(idfield(r, flag, IdKind::node));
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
        const int cid = static_cast<int>(idfield(r, flag, IdKind::define));
        // Three points: the origin, one on the local x axis, one in the
        // local x-y plane; a positioned file moves them with its nodes.
        double p[9];
        for (int k = 0; k < 6; ++k) p[k] = fblanks(r, 10, flag);
        next_card(r, flag);
        for (int k = 6; k < 9; ++k) p[k] = fblanks(r, 10, flag);
        if (const Affine* xf = transform_here(r))
            for (int k = 0; k < 9; k += 3) xf->apply(p[k], p[k + 1], p[k + 2]);
        const float xo = static_cast<float>(p[0]);
        const float yo = static_cast<float>(p[1]);
        const float zo = static_cast<float>(p[2]);
        const float xl = static_cast<float>(p[3]);
        const float yl = static_cast<float>(p[4]);
        const float zl = static_cast<float>(p[5]);
        const float xp = static_cast<float>(p[6]);
        const float yp = static_cast<float>(p[7]);
        const float zp = static_cast<float>(p[8]);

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
