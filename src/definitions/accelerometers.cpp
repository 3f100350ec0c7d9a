// The accelerometer file accel_def.zeph: with accelflag 1 every
// *DEFINE_COORDINATE_NODES (plain or _TITLE) becomes an accelerometer history
// and a node history definition instead of a local coordinate system. Lines go
// to accelfile, log entries to the debug file.
#include "deck/passes.hpp"
#include "definitions/accelerometers.hpp"

#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "definitions/definitions.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

void coordnodes2accel(Run& r) {
    bool titled = begins(r.cbuffer, "*DEFINE_COORDINATE_NODES_TITLE");
    std::string title;
    if (titled) {
        readtitle(r, title);
        title = with_affixes(r, title);
    }

    Out& a = r.accelfile;
    int flag = 0;
    int c = card_start(r, flag);
    while (c != '*') {
        int cid = static_cast<int>(idfield(r, flag, IdKind::define));
        int n1 = static_cast<int>(idfield(r, flag, IdKind::node));
        int n2 = static_cast<int>(idfield(r, flag, IdKind::node));
        int n3 = static_cast<int>(idfield(r, flag, IdKind::node));
        int nflag = ifield(r, flag);
        std::string dir;
        readstring(r, dir, 10, flag);
        (void)nflag;

        // Without a title card the accelerometer is named after its
        // coordinate system id ("accel12").
        std::string name = titled ? title : "accel" + std::to_string(cid);
        a.w("\n Accelerometer history        :\n");
        a.w("!%*s %10s %10s %10s %10s\n", static_cast<int>(name.size()), "ac_id", "nid", "n1", "n2", "n3");
        a.w(" %s %10i %10i %10i %10i\n\n", name.c_str(), n1, n1, n2, n3);
        a.w(" Node history                 : %10i%10i%10i%5s!  %-80s\n\n", n1, n2, n3, " ", name.c_str());

        log_recognized_accel(r);
        log_note(r, Note::printed_definitions);
        log_note(r, Note::accel_history);
        log_note(r, Note::node_history);

        // One accelerometer per titled keyword: further cards are passed
        // over by the keyword scanner.
        if (titled) break;
        c = next_card(r, flag);
    }
}

namespace {

constexpr Rule accel_pass[] = {
    {"*DEFINE_COORDINATE_NODES", Act::convert, coordnodes2accel},
    {"*END",                     Act::end},
};

} // namespace

void accel_section(Run& r) {
    Out& a = r.accelfile;
    a.w("!------------------------------------------------\n");
    a.w("! Accelerometer Definition\n");
    a.w("!------------------------------------------------\n\n");
    run_pass(r, accel_pass);
}

std::span<const Rule> accel_table() { return accel_pass; }

} // namespace dekcon
