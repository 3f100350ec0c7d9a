// The history pass: *DATABASE_HISTORY_NODE, _SOLID, _SHELL (lists of IDs,
// eight to a line under a heading) and their _SET forms (one history set line
// per set ID) become the history lines of the main input deck.
#include "deck/passes.hpp"
#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "sections/controls.hpp"
#include "sections/sections.hpp"

namespace dekcon {

namespace {

void node_set(Run& r) { histset(r, History::node, 1); }
void solid_set(Run& r) { histset(r, History::solid, 1); }
void shell_set(Run& r) { histset(r, History::shell, 1); }
void node_list(Run& r) { histset(r, History::node, 0); }
void solid_list(Run& r) { histset(r, History::solid, 0); }
void shell_list(Run& r) { histset(r, History::shell, 0); }

// The _LOCAL node forms: one node (or node set) a line, its id in the first
// field, then the fields of the local system the output is taken in (CID,
// REF, HFO), which the Tessarin history has no place for. The log shows
// those of the last line.
void histlocal(Run& r, int setform) {
    Out& o = r.inpfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (setform == 0) {
        o.w(" Node history: \n");
        o.w("!---- NID1 %10s %10s %10s %10s %10s %10s %10s\n", "NID2", "NID3", "NID4", "NID5", "NID6", "NID7",
            "NID8");
    }
    int count = 0;
    int cid = 0, ref = 0, hfo = 0;
    while (c != '*') {
        const int id = static_cast<int>(idfield(r, flag, setform == 0 ? IdKind::node : IdKind::set));
        cid = static_cast<int>(idfield(r, flag, IdKind::define));
        ref = ifield(r, flag);
        hfo = ifield(r, flag);
        if (id != 0) {
            if (setform == 0) {
                o.w("%10i ", id);
                ++count;
                if (count % 8 == 0) o.w("\n");
            } else {
                o.w(" Node history set               : %10i\n", id);
                note_reference(r, RefKind::node_set, id);
            }
        }
        c = next_card(r, flag);
    }
    if (count % 8 != 0) o.w("\n");
    o.w("\n");
    log_recognized(r);
    log_unused(r);
    log_truncated(r, "cid", cid);
    log_truncated(r, "ref", ref);
    log_truncated(r, "hfo", hfo);
}

void node_local(Run& r) { histlocal(r, 0); }
void node_set_local(Run& r) { histlocal(r, 1); }

// The _LOCAL_ID form (a heading card after each node) is logged as skipped
// by pass 1.
constexpr Rule history_rules[] = {
    {"*DATABASE_HISTORY_NODE_LOCAL_ID",  Act::accept},
    {"*DATABASE_HISTORY_NODE_LOCAL",     Act::convert, node_local},
    {"*DATABASE_HISTORY_NODE_SET_LOCAL", Act::convert, node_set_local},
    {"*DATABASE_HISTORY_NODE_SET",  Act::convert, node_set},
    {"*DATABASE_HISTORY_SOLID_SET", Act::convert, solid_set},
    {"*DATABASE_HISTORY_SHELL_SET", Act::convert, shell_set},
    {"*DATABASE_HISTORY_NODE",      Act::convert, node_list,  0, '_'},
    {"*DATABASE_HISTORY_SOLID",     Act::convert, solid_list, 0, '_'},
    {"*DATABASE_HISTORY_SHELL",     Act::convert, shell_list, 0, '_'},
    {"*END",                        Act::end},
};

} // namespace

void history_pass(Run& r) {
    run_pass(r, history_rules);
    r.inpfile.w("\n");
}

// Every data card holds up to eight 10-column IDs; blank and zero fields are
// no ID. The list lines break after every eighth ID of the keyword, whatever
// card the IDs came from.
void histset(Run& r, History kind, int setform) {
    Out& o = r.inpfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (setform == 0) {
        if (kind == History::node) {
            o.w(" Node history: \n");
            o.w("!---- NID1 %10s %10s %10s %10s %10s %10s %10s\n", "NID2", "NID3", "NID4", "NID5", "NID6", "NID7",
                "NID8");
        } else {
            o.w(" Element history: \n");
            o.w("!---- EID1 %10s %10s %10s %10s %10s %10s %10s\n", "EID2", "EID3", "EID4", "EID5", "EID6", "EID7",
                "EID8");
        }
    }
    int count = 0;
    while (c != '*') {
        for (int k = 0; k < 8; ++k) {
            int id = static_cast<int>(idfield(r, flag, setform != 0          ? IdKind::set
                                                       : kind == History::node ? IdKind::node
                                                                               : IdKind::element));
            if (id == 0) continue;
            if (setform == 0) {
                o.w("%10i ", id);
                ++count;
                if (count % 8 == 0) o.w("\n");
            } else if (kind == History::node) {
                o.w(" Node history set               : %10i\n", id);
                note_reference(r, RefKind::node_set, id);
            } else {
                o.w(" Element history set            : %10i\n", id);
                note_reference(r, kind == History::solid ? RefKind::solid_set : RefKind::shell_set, id);
            }
        }
        c = next_card(r, flag);
    }
    if (count % 8 != 0) o.w("\n");
    o.w("\n");
    log_recognized(r);
    log_noloss(r);
}

std::span<const Rule> history_table() { return history_rules; }

} // namespace dekcon
