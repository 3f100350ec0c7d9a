// Loads: *LOAD_BLAST (CONWEP air blast), *LOAD_NODE_POINT / *LOAD_NODE_SET
// (nodal forces), *LOAD_SEGMENT_SET and *LOAD_SEGMENT (pressures). Lines go
// to the boundary and initial conditions section, one entry per record to the
// debug file. A blast names the segment set that the deck marks with load
// curve -2; that set's own load is only logged.
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "conditions/converters.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "definitions/transform.hpp"

namespace dekcon {

// The blast's segment set: the first card of every *LOAD_SEGMENT_SET block
// (after the ID card of the _ID form) names a set and its load curve; the
// search stops at the first one loaded with curve -2, else the last one read
// counts. A block holding only comment lines names no set. The result depends
// on nothing but the deck, so it is found once and kept in the run.
int blast_segment_set(Run& r) {
    if (r.blastsearched) return r.blastssid;

    int ssid = 0;
    static constexpr Rule loads[] = {
        {"*END", Act::end},
        {"*LOAD_SEGMENT_SET", Act::accept},
    };
    {
        ReadingSpot keep(r);
        PassWalk walk(r, loads);
        for (const Rule* rule; (rule = walk.next()) && rule->act != Act::end;) {
            // Loads by rotation angle have other cards and are not converted.
            if (begins(r.cbuffer, "*LOAD_SEGMENT_SET_ANGLE")) continue;
            if (begins(r.cbuffer, "*LOAD_SEGMENT_SET_ID")) {
                std::string idcard;
                readtitle(r, idcard);
            }
            int flag = 0;
            if (card_start(r, flag) == '*') continue;
            ssid = static_cast<int>(idfield(r, flag, IdKind::set));
            if (ifield(r, flag) == -2) break;
        }
    }
    r.blastsearched = true;
    r.blastssid = ssid;
    return ssid;
}

void loadblast(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const float wgt = rfield(r, flag);
        float xbo = rfield(r, flag);
        float ybo = rfield(r, flag);
        float zbo = rfield(r, flag);
        place_point(r, xbo, ybo, zbo);
        const float tbo = rfield(r, flag);
        const int iunit = ifield(r, flag);
        const int isurf = ifield(r, flag);
        next_card(r, flag);
        const float cfm = rfield(r, flag);
        const float cfl = rfield(r, flag);
        const float cft = rfield(r, flag);
        const float cfp = rfield(r, flag);

        log_recognized(r);
        log_noloss(r);

        const int ssid = blast_segment_set(r);
        note_reference(r, RefKind::segment_set, ssid);

        o.w("\n Blast Load (CONWEP) Definition:\n");
        o.w("!%9s %10s %10s %10s %10s\n", "ssid", "wgt", "xbo", "ybo", "zbo");
        o.w("%10i %10.3e %10.3e %10.3e %10.3e\n", ssid, wgt, xbo, ybo, zbo);
        o.w("!%9s %10s\n", "tbo", "isurf");
        o.w("%10.3e %10i\n", tbo, isurf);
        o.w("!%9s %10s %10s %10s %10s\n", "iunit", "cfm", "cfl", "cft", "cfp");
        o.w("%10i %10.3e %10.3e %10.3e %10.3e\n", iunit, cfm, cfl, cft, cfp);
    }
}

// Only the _POINT and _SET forms are written; every form is logged.
void loadnode(Run& r) {
    Out& o = r.inpfile;
    const bool point = begins(r.cbuffer, "*LOAD_NODE_POINT");
    const bool set = begins(r.cbuffer, "*LOAD_NODE_SET");
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int id = static_cast<int>(idfield(r, flag, set ? IdKind::set : IdKind::node));
        const int dof = ifield(r, flag);
        const int lcid = static_cast<int>(idfield(r, flag, IdKind::curve));
        const float sf = rfield(r, flag);
        const int cid = static_cast<int>(idfield(r, flag, IdKind::define));
        const int m1 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int m2 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int m3 = static_cast<int>(idfield(r, flag, IdKind::node));
        if (set) note_reference(r, RefKind::node_set, id);
        if (point || set) note_reference(r, RefKind::curve, lcid);

        if (point) {
            o.w("\n Nodal forces:\n");
            o.w("!%9s %10s %10s %10s %10s %10s %10s %10s\n", "nid", "dir", "lcid", "sf", "csid", "m1", "m2", "m3");
            o.w("%10i %10i %10i %10.3e %10i %10i %10i %10i\n", id, dof, lcid, sf, cid, m1, m2, m3);
        } else if (set) {
            o.w("\n Nodal forces set:\n");
            o.w("!%9s %10s %10s %10s %10s %10s %10s %10s\n", "nsid", "dir", "lcid", "sf", "csid", "m1", "m2", "m3");
            o.w("%10i %10i %10i %10.3e %10i %10i %10i %10i\n", id, dof, lcid, sf, cid, m1, m2, m3);
        }

        log_recognized(r);
        log_noloss(r);
    }
}

// A load with curve -2 marks the segments of a blast: the blast converter
// names the set, so the load itself is only logged.
void loadsegset(Run& r) {
    Out& o = r.inpfile;
    const bool titled = begins(r.cbuffer, "*LOAD_SEGMENT_SET_ID");
    std::string idcard;
    if (titled) readtitle(r, idcard);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int ssid = static_cast<int>(idfield(r, flag, IdKind::set));
        const int lcid = static_cast<int>(idfield(r, flag, IdKind::curve));
        const float sf = rfield(r, flag);
        const float at = rfield(r, flag);
        const float dt = rfield(r, flag);

        if (lcid == -2) {
            log_recognized(r);
            log_note(r, Note::conwep_not_needed);
        } else {
            log_recognized(r);
            if (titled) log_note(r, Note::ignored_title);
            log_unused(r);
            log_real(r, "dt", dt);

            note_reference(r, RefKind::segment_set, ssid);
            note_reference(r, RefKind::curve, lcid);
            o.w("\n Pressure loads set:\n");
            o.w("!%9s %10s %10s %10s\n", "ssid", "lcid", "sf", "t0");
            o.w("%10i %10i %10.3e %10.3e\n", ssid, lcid, sf, at);
        }

        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

// A segment keeps its first four nodes; the scale factor is written once per
// corner node. A blast curve (-2) on a single segment is only logged.
void loadseg(Run& r) {
    Out& o = r.inpfile;
    const bool titled = begins(r.cbuffer, "*LOAD_SEGMENT_ID");
    std::string idcard;
    if (titled) readtitle(r, idcard);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int lcid = static_cast<int>(idfield(r, flag, IdKind::curve));
        const float sf = rfield(r, flag);
        const float at = rfield(r, flag);
        const int n1 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int n2 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int n3 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int n4 = static_cast<int>(idfield(r, flag, IdKind::node));
        const int n5 = static_cast<int>(idfield(r, flag, IdKind::node));
        int n6 = 0, n7 = 0, n8 = 0;
        if (n5 != 0) {
            next_card(r, flag);
            n6 = static_cast<int>(idfield(r, flag, IdKind::node));
            n7 = static_cast<int>(idfield(r, flag, IdKind::node));
            n8 = static_cast<int>(idfield(r, flag, IdKind::node));
        }

        if (lcid == -2) {
            log_recognized(r);
            log_note(r, Note::conwep_segment_sets);
        } else {
            log_recognized(r);
            if (titled) log_note(r, Note::ignored_title);
            if (n5 == 0) {
                log_noloss(r);
            } else {
                log_unused(r);
                log_int(r, "n5", n5);
                log_int(r, "n6", n6);
                log_int(r, "n7", n7);
                log_int(r, "n8", n8);
            }

            note_reference(r, RefKind::curve, lcid);
            o.w("\n Pressure loads:\n");
            o.w("!%9s %10s %10s %10s %10s %10s %10s %10s %10s %10s\n", "lcid", "n1", "n2", "n3", "n4", "sf", "sf",
                "sf", "sf", "t0");
            o.w("%10i %10i %10i %10i %10i %10.3e %10.3e %10.3e %10.3e %10.3e\n", lcid, n1, n2, n3, n4, sf, sf, sf,
                sf, at);
        }

        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

} // namespace dekcon
