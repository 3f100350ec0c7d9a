// Initial conditions: *INITIAL_VELOCITY, *INITIAL_VELOCITY_GENERATION and
// *INITIAL_DETONATION. Each record becomes an initial velocity or detonation
// point definition in the boundary and initial conditions section, with its
// own entry in the debug file; refused options are announced on the console.
#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "conditions/converters.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "definitions/transform.hpp"

namespace dekcon {

// A record without box, excluded-node or rigid-body options becomes a node
// set velocity (type 0) without rotation; any other record is skipped.
void ivelocity(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int nsid = static_cast<int>(idfield(r, flag, IdKind::set));
        const int nsidex = static_cast<int>(idfield(r, flag, IdKind::set));
        const int boxid = static_cast<int>(idfield(r, flag, IdKind::define));
        const int irigid = ifield(r, flag);
        next_card(r, flag);
        float vx = rfield(r, flag);
        float vy = rfield(r, flag);
        float vz = rfield(r, flag);
        turn_direction(r, vx, vy, vz);
        const float vxr = rfield(r, flag);
        const float vyr = rfield(r, flag);
        const float vzr = rfield(r, flag);
        if (nsidex > 0) next_card(r, flag);  // velocities of the excluded nodes, not carried

        if (boxid == 0 && nsidex == 0 && irigid == 0) {
            log_recognized(r);
            log_unused(r);
            log_int(r, "nsidex", nsidex);
            log_int(r, "boxid", boxid);
            log_int(r, "irigid", irigid);
            log_real(r, "vxr", vxr);
            log_real(r, "vyr", vyr);
            log_real(r, "vzr", vzr);

            note_reference(r, RefKind::node_set, nsid);
            o.w("\n Initial velocity definition:\n");
            o.w("!%9s %10s %10s %10s %10s %10s%7s!--- styp: Define type of ID\n", "id", "styp", "vx", "vy", "vz",
                "omega", " ");
            o.w("%10i %10i %10.3e %10.3e %10.3e %10.3e%7s!---       0=Node Set ID\n", nsid, 0, vx, vy, vz, 0.0,
                " ");
            o.w("!%9s %10s %10s %10s %10s %10s%7s!---       1=Part Set ID\n", "px", "py", "pz", "qx", "qy", "qz",
                " ");
            o.w("%10.3e %10.3e %10.3e %10.3e %10.3e %10.3e%7s!---       2=Part ID\n", 0.0, 0.0, 0.0, 0.0, 0.0,
                0.0, " ");
        } else {
            r.console.w("\nWarning: The boxid, nsidex, and irigid options are not available on the\n");
            r.console.w("*INITIAL_VELOCITY card.  This keyword is being skipped.\n");
            log_skipped(r);
        }
    }
}

// LS-DYNA's styp 3 (node set) is Tessarin's type 0; part sets (1) and parts
// (2) keep their numbers, and any other value is written as read.
void ivelogen(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int id_read = ifield(r, flag);
        int styp = ifield(r, flag);
        const int id = static_cast<int>(offset_id(r, id_read, styp == 2 ? IdKind::part : IdKind::set));
        note_reference(r, styp == 1 ? RefKind::part_set : styp == 2 ? RefKind::part : styp == 3 ? RefKind::node_set : RefKind::none, id);
        const float omega = rfield(r, flag);
        float vx = rfield(r, flag);
        float vy = rfield(r, flag);
        float vz = rfield(r, flag);
        turn_direction(r, vx, vy, vz);
        rfield(r, flag);  // seventh field, not carried
        next_card(r, flag);
        float xc = rfield(r, flag);
        float yc = rfield(r, flag);
        float zc = rfield(r, flag);
        float nx = rfield(r, flag);
        float ny = rfield(r, flag);
        float nz = rfield(r, flag);
        place_point(r, xc, yc, zc);
        turn_direction(r, nx, ny, nz);
        const float phase = rfield(r, flag);

        if (styp == 3) styp = 0;

        log_recognized(r);
        log_unused(r);
        log_real(r, "phase", phase);

        o.w("\n Initial velocity definition:\n");
        o.w("!%9s %10s %10s %10s %10s %10s%7s!--- styp: Define type of ID\n", "id", "styp", "vx", "vy", "vz",
            "omega", " ");
        o.w("%10i %10i %10.3e %10.3e %10.3e %10.3e%7s!---       0=Node Set ID\n", id, styp, vx, vy, vz, omega,
            " ");
        o.w("!%9s %10s %10s %10s %10s %10s%7s!---       1=Part Set ID\n", "px", "py", "pz", "qx", "qy", "qz", " ");
        o.w("%10.3e %10.3e %10.3e %10.3e %10.3e %10.3e%7s!---       2=Part ID\n", xc, yc, zc, nx, ny, nz, " ");
    }
}

// A negative pid (a detonation by a plane wave, with its second card) is not
// available in Tessarin: the point is written with pid 0.
void idetonat(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        int pid = static_cast<int>(idfield(r, flag, IdKind::part));
        float x = rfield(r, flag);
        float y = rfield(r, flag);
        float z = rfield(r, flag);
        place_point(r, x, y, z);
        const float lt = rfield(r, flag);

        if (pid < 0) {
            next_card(r, flag);
            const float peak = rfield(r, flag);
            const float decay = rfield(r, flag);
            float xs = rfield(r, flag);
            float ys = rfield(r, flag);
            float zs = rfield(r, flag);
            place_point(r, xs, ys, zs);
            const int nid = static_cast<int>(idfield(r, flag, IdKind::node));

            log_recognized(r);
            log_unused(r);
            log_changed(r, "pid", pid, Changed::changed_to_0);
            log_real(r, "peak", peak);
            log_real(r, "decay", decay);
            log_real(r, "xs", xs);
            log_real(r, "ys", ys);
            log_real(r, "zs", zs);
            log_int(r, "nid", nid);
            r.console.w("\nWarning: pid = %i is not available for detonation point in Tessarin\n", pid);
            r.console.w("Changing pid to 0\n");
            pid = 0;
        } else {
            log_recognized(r);
            log_noloss(r);
        }

        o.w("\n Detonation point definition:\n");
        o.w("!%9s %10s %10s %10s %10s\n", "mid", "dx", "dy", "dz", "dtime");
        o.w("%10i %10.3e %10.3e %10.3e %10.3e\n", pid, x, y, z, lt);
    }
}

} // namespace dekcon
