// Boundary conditions: *BOUNDARY_NON_REFLECTING, *BOUNDARY_PRESCRIBED_MOTION,
// *BOUNDARY_SPC, *BOUNDARY_SPH_SYMMETRY_PLANE and *BOUNDARY_SYMMETRY_FAILURE.
// Each data card becomes its own group of lines in the boundary and initial
// conditions section and its own entry in the debug file.
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "conditions/converters.hpp"
#include "deck/keywords.hpp"
#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "definitions/transform.hpp"

namespace dekcon {

// Only the set id reaches the deck; ad and as are read so that the debug file can list them as
// unused.
void bnonreflect(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        // Each field call reads on from where the previous one stopped, so the order of these
        // declarations is the card layout. Reordering them, or dropping one whose value seems
        // unneeded, would shift every later field.
        const int ssid = static_cast<int>(idfield(r, flag, IdKind::set));
        const float ad = rfield(r, flag);
        const float as = rfield(r, flag);

        o.w("\n Non-reflecting boundary set:\n");
        o.w("!     SSID\n");
        o.w("%10i\n", ssid);
        note_reference(r, RefKind::segment_set, ssid);

        log_recognized(r);
        log_unused(r);
        log_real(r, "ad", ad);
        log_real(r, "as", as);
    }
}

// The _SET_ID and _NODE_ID forms carry an ID card and exactly one data card;
// the lines after that card are left to the keyword scanner. A keyword of
// neither the _SET nor the _NODE form is written as the node kind.
void bprescribedmotion(Run& r) {
    Out& o = r.inpfile;
    const bool titled = begins(r.cbuffer, "*BOUNDARY_PRESCRIBED_MOTION_SET_ID") ||
                        begins(r.cbuffer, "*BOUNDARY_PRESCRIBED_MOTION_NODE_ID");
    // This prefix also matches the _SET_ID form, so an ID keyword can be both titled and set;
    // _NODE_ID is titled only.
    const bool set = begins(r.cbuffer, "*BOUNDARY_PRESCRIBED_MOTION_SET");
    std::string idcard;
    // The ID card has to be consumed before card_start, or the loop below would read it as the
    // first data card.
    if (titled) readtitle(r, idcard);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int id = static_cast<int>(idfield(r, flag, set ? IdKind::set : IdKind::node));
        const int dof = ifield(r, flag);
        const int vad = ifield(r, flag);
        const int lcid = static_cast<int>(idfield(r, flag, IdKind::curve));
        const float sf = rfield(r, flag);
        const int vid = static_cast<int>(idfield(r, flag, IdKind::define));
        // Death comes before birth on this card, the reverse of the birth and death card in bspc.
        const float death = rfield(r, flag);
        const float birth = rfield(r, flag);
        if (set) note_reference(r, RefKind::node_set, id);
        // References are noted before vad is checked, so a card that is skipped below still counts
        // as using its node set and curve.
        note_reference(r, RefKind::curve, lcid);
        float offset1 = 0.0f, offset2 = 0.0f;
        int mrb = 0, node1 = 0, node2 = 0;
        // The second card must be consumed even if the motion is then skipped, or the loop would
        // take it for a new record. With dof 3 and vad 4, for example, it is read here and the
        // record is refused below.
        if (dof > 8 || vad > 3) {
            next_card(r, flag);
            offset1 = rfield(r, flag);
            offset2 = rfield(r, flag);
            mrb = static_cast<int>(idfield(r, flag, IdKind::part));
            node1 = static_cast<int>(idfield(r, flag, IdKind::node));
            node2 = static_cast<int>(idfield(r, flag, IdKind::node));
        }

        if (vad < 2) {
            // Carried over as a filled-in commented template: velocities (0)
            // or accelerations (1), no direction, active from 0 to 2.0e-4.
            if (set) {
                // The padding lines up the notes on the right: 23 characters of heading plus 89
                // make 112, as do 19 plus 93 in the node form. A data row is also 112 wide: 10 for
                // the id, nine columns of 11, and 3 blanks.
                o.w("\n!Prescribed motion set:%89s!--- opt: Define type\n", " ");
                o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s %10s %10s   !---      0=velocities\n", "nsid",
                    "opt", "lcid", "dof", "sf", "qx", "qy", "qz", "t_start", "t_end");
            } else {
                o.w("\n!Prescribed motion:%93s!--- opt: Define type\n", " ");
                o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s %10s %10s   !---      0=velocities\n", "nid",
                    "opt", "lcid", "dof", "sf", "qx", "qy", "qz", "t_start", "t_end");
            }
            // The row starts with '!', so it stays a comment in the output. Here vad fills the opt
            // column and lcid moves ahead of dof. The time window is fixed, which is why the birth
            // and death read from the card are logged as unused.
            o.w("!%9i %10i %10i %10i %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e   !---      1=accelerations\n", id,
                vad, lcid, dof, sf, 0.0, 0.0, 0.0, 0.0, 2.0e-4);

            log_recognized(r);
            if (titled) log_note(r, Note::ignored_title);
            log_unused(r);
            log_int(r, "vid", vid);
            log_real(r, "death", death);
            log_real(r, "birth", birth);
            // In this branch vad is below 2, so dof above 8 is the only way the second card can
            // have been read.
            if (dof > 8) {
                log_real(r, "offset1", offset1);
                log_real(r, "offset2", offset2);
                log_int(r, "mrb", mrb);
                log_int(r, "node1", node1);
                log_int(r, "node2", node2);
            }
        } else {
            // Any vad of 2 or more ends here: nothing goes to the deck, and the loop carries on
            // with the next card.
            r.console.w("\nWarning: vad for prescribed motion must be less than 2\n");
            r.console.w("Skipping %s\n", r.cbuffer.c_str());
            log_skipped(r);
        }

        // Leaving by break bypasses the loop's own advance, so the step past the converted card is
        // made here.
        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

// As for prescribed motions: the _SET_ID and _NODE_ID forms hold one data
// card, and a keyword of neither form is written as the node kind. In the
// _BIRTH_DEATH forms a card of the birth and death times follows each
// constraint card; the Tessarin constraint has no time window.
void bspc(Run& r) {
    Out& o = r.inpfile;
    const bool birth_death = has_word(r.cbuffer, "BIRTH_DEATH");
    // The last test catches keywords where ID does not directly follow SET or NODE, such as
    // *BOUNDARY_SPC_SET_BIRTH_DEATH_ID.
    const bool titled = begins(r.cbuffer, "*BOUNDARY_SPC_SET_ID") || begins(r.cbuffer, "*BOUNDARY_SPC_NODE_ID") ||
                        (birth_death && has_word(r.cbuffer, "ID"));
    const bool set = begins(r.cbuffer, "*BOUNDARY_SPC_SET");
    std::string idcard;
    if (titled) readtitle(r, idcard);

    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int id = static_cast<int>(idfield(r, flag, set ? IdKind::set : IdKind::node));
        const int cid = static_cast<int>(idfield(r, flag, IdKind::define));
        const int dofx = ifield(r, flag);
        const int dofy = ifield(r, flag);
        const int dofz = ifield(r, flag);
        const int dofrx = ifield(r, flag);
        const int dofry = ifield(r, flag);
        const int dofrz = ifield(r, flag);
        if (set) note_reference(r, RefKind::node_set, id);
        float birth = 0.0f, death = 0.0f;
        // The times card belongs to the constraint just read. Taking it here leaves the loop's
        // next_card to move on to the next constraint instead of reading the times as an id.
        if (birth_death) {
            next_card(r, flag);
            birth = rfield(r, flag);
            death = rfield(r, flag);
        }

        log_recognized(r);
        if (titled) log_note(r, Note::ignored_title);
        // The times are the only values lost, so a form without them is logged as converted
        // without loss.
        if (birth_death) {
            log_unused(r);
            log_real(r, "birth", birth);
            log_real(r, "death", death);
        } else {
            log_noloss(r);
        }

        if (set) {
            o.w("\n Nodal SPC set:\n");
            // The '!' and a nine-wide name together fill ten columns, which keeps each heading
            // above its %10i value.
            o.w("!%9s %10s %10s %10s %10s %10s %10s %10s\n", "nsid", "csid", "tx", "ty", "tz", "rx", "ry", "rz");
        } else {
            o.w("\n Nodal SPC node:\n");
            o.w("!%9s %10s %10s %10s %10s %10s %10s %10s\n", "nid", "csid", "tx", "ty", "tz", "rx", "ry", "rz");
        }
        o.w("%10i %10i %10i %10i %10i %10i %10i %10i\n", id, cid, dofx, dofy, dofz, dofrx, dofry, dofrz);

        if (titled) {
            next_card(r, flag);
            break;
        }
    }
}

// Both triples are positions, so both go through place_point; neither is turned as a direction,
// unlike the velocities in ivelocity. The calls come before the output because the placed
// coordinates are the ones to write.
void bsphsym(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        float vtx = rfield(r, flag);
        float vty = rfield(r, flag);
        float vtz = rfield(r, flag);
        float vhx = rfield(r, flag);
        float vhy = rfield(r, flag);
        float vhz = rfield(r, flag);
        place_point(r, vtx, vty, vtz);
        place_point(r, vhx, vhy, vhz);

        log_recognized(r);
        log_noloss(r);

        o.w("\n SPH symmetry plane:\n");
        o.w("!%9s %10s %10s %10s %10s %10s\n", "px", "py", "pz", "qx", "qy", "qz");
        // A negative value such as -1.234e+00 fills all ten columns, so the blank between
        // conversions is what keeps neighbouring numbers apart.
        o.w("%10.3e %10.3e %10.3e %10.3e %10.3e %10.3e\n", vtx, vty, vtz, vhx, vhy, vhz);
    }
}

// The failure stress, second on the card, is written last.
void bsymwfail(Run& r) {
    Out& o = r.inpfile;
    int flag = 0;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        const int ssid = static_cast<int>(idfield(r, flag, IdKind::set));
        note_reference(r, RefKind::segment_set, ssid);
        // The stress is read here because it sits between the set id and the first point; reading
        // it later would shift all six coordinates by one field.
        const float fs = rfield(r, flag);
        float vtx = rfield(r, flag);
        float vty = rfield(r, flag);
        float vtz = rfield(r, flag);
        float vhx = rfield(r, flag);
        float vhy = rfield(r, flag);
        float vhz = rfield(r, flag);
        place_point(r, vtx, vty, vtz);
        place_point(r, vhx, vhy, vhz);

        o.w("\n Symmetry plane with failure set:\n");
        o.w("!%9s %10s %10s %10s %10s %10s %10s %10s\n", "ssid", "px", "py", "pz", "qx", "qy", "qz", "sigmfail");
        // The arguments follow the heading, not the card: fs moves from second place to last,
        // under sigmfail.
        o.w("%10i %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e\n", ssid, vtx, vty, vtz, vhx, vhy, vhz, fs);

        log_recognized(r);
        log_noloss(r);
    }
}

} // namespace dekcon
