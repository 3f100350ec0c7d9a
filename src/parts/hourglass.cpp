// Hourglass definitions: each *HOURGLASS card becomes one "Hourglass
// formulation definition:" line of the main input deck, keyed by the HGID
// text. Hourglass and bulk viscosity types that Tessarin lacks become type 1,
// announced in the debug file and on standard output.
#include "deck/passes.hpp"
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"
#include "parts/parts.hpp"

namespace dekcon {

namespace {

constexpr Rule hourglass_pass[] = {
    {"*HOURGLASS", Act::convert, hourglass},
    {"*END",       Act::end},
};

} // namespace

std::span<const Rule> hourglass_pass_rules() { return hourglass_pass; }

void hourglass(Run& r) {
    const bool titled = begins(r.cbuffer, "*HOURGLASS_TITLE");
    if (titled) {
        std::string title;
        readtitle(r, title);
    }
    int flag = 0;
    card_start(r, flag);
    std::string hgid;
    idstring(r, hgid, 10, flag, IdKind::other);
    int ihq = ifield(r, flag);
    float qh = rfield(r, flag);
    int qtype = ifield(r, flag);
    float q1 = rfield(r, flag);
    float q2 = rfield(r, flag);
    float qb = rfield(r, flag);
    float qw = rfield(r, flag);

    log_recognized(r);
    if (titled) log_note(r, Note::ignored_title);
    log_unused(r);
    log_real(r, "qb", qb);
    log_real(r, "qw", qw);

    // Types up to 5 are Tessarin's own, zero and negative values included.
    if (ihq > 5) {
        log_changed(r, "ihq", ihq, Changed::changing_to_1);
        r.console.w("\nWarning: type %i is not available for hourglass\n", ihq);
        r.console.w("Changing hourglass type to 1\n");
        ihq = 1;
    }
    // A blank bulk viscosity type is the standard type 1.
    if (qtype == 0) qtype = 1;
    if (qtype != 1) {
        log_changed(r, "qtype", qtype, Changed::changing_to_1);
        r.console.w("\nWarning: type %i is not available for bulk viscosity\n", qtype);
        r.console.w("Changing bulk viscosity type to 1\n");
        qtype = 1;
    }

    // " Hourglass formulation definition: %10s %7i %7.2f %7i %7.2f %7.2f\n"
    TextLine t;
    t.text(" Hourglass formulation definition: ").right(hgid.c_str(), 10).ch(' ').integer(ihq, 7).ch(' ');
    t.fixed(qh, 7, 2).ch(' ').integer(qtype, 7).ch(' ').fixed(q1, 7, 2).ch(' ').fixed(q2, 7, 2).ch('\n');
    r.inpfile.put(t.view());
    note_written_text(r, RefKind::hourglass, hgid);
}

std::span<const Rule> hourglass_table() { return hourglass_pass; }

} // namespace dekcon
