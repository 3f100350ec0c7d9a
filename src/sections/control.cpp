// Pass 1: reads *TITLE, the *CONTROL_* and the *DATABASE_* output keywords
// into the values that the header, timing and global control sections print
// later (the title, solution type, output intervals, contact penalty,
// hourglass and bulk viscosity). Writes only the debug file and warnings.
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

constexpr Rule pass1_rules[] = {
    {"*TITLE",                      Act::convert, titlecard},
    {"*CONTROL_BULK_VISCOSITY",     Act::convert, cviscosity},
    {"*CONTROL_CONTACT",            Act::convert, ccontact},
    {"*CONTROL_HOURGLASS",          Act::convert, chourglass},
    {"*CONTROL_SOLUTION",           Act::convert, csolution},
    {"*CONTROL_SPH_INCOMPRESSIBLE", Act::skip},
    {"*CONTROL_SPH",                Act::accept},
    {"*CONTROL_TERMINATION",        Act::convert, term},
    {"*CONTROL_TIMESTEP",           Act::convert, tstep},
    {"*CONTROL",                    Act::skip},
    {"*DATABASE_BINARY_D3DUMP",     Act::convert, database_dump},
    {"*DATABASE_BINARY_D3PLOT",     Act::convert, database_plot},
    {"*DATABASE_BINARY_RUNRSF",     Act::convert, database_runrsf},
    {"*DATABASE_HISTORY_NODE_LOCAL_ID", Act::skip},
    {"*DATABASE_HISTORY_NODE_LOCAL", Act::accept},
    {"*DATABASE_HISTORY_NODE_SET",  Act::accept},
    {"*DATABASE_HISTORY_SOLID_SET", Act::accept},
    {"*DATABASE_HISTORY_SHELL_SET", Act::accept},
    {"*DATABASE_HISTORY_NODE",      Act::accept, nullptr, 0, '_'},
    {"*DATABASE_HISTORY_SOLID",     Act::accept, nullptr, 0, '_'},
    {"*DATABASE_HISTORY_SHELL",     Act::accept, nullptr, 0, '_'},
    {"*DATABASE_NODOUT",            Act::convert, database},
    {"*DATABASE_ELOUT",             Act::convert, database},
    {"*DATABASE",                   Act::skip},
    {"*END",                        Act::end},
};

} // namespace

void pass1(Run& r) { run_pass(r, pass1_rules); }

// The line after the keyword line is the title, cut to 46 characters. A
// keyword line there is not taken: the title is then empty and the keyword
// stays for the pass.
void titlecard(Run& r) {
    std::string line;
    readtitle(r, line);
    if (line.size() > 46) line.resize(46);
    if (line.compare(0, 7, "LS-DYNA") == 0) line = "Tessarin Input Deck";
    r.title = line;
    log_recognized(r);
    log_noloss(r);
}

void term(Run& r) {
    int flag = 0;
    card_start(r, flag);
    rfield(r, flag); // ENDTIM: read only
    int endcyc = ifield(r, flag);
    float dtmin = rfield(r, flag);
    float endeng = rfield(r, flag);
    float endmas = rfield(r, flag);
    log_recognized(r);
    log_unused(r);
    log_int(r, "endcyc", endcyc);
    log_real(r, "dtmin", dtmin);
    log_real(r, "endeng", endeng);
    log_real(r, "endmas", endmas);
}

// Card 1 only; the keyword scanner passes over card 2.
void tstep(Run& r) {
    int flag = 0;
    card_start(r, flag);
    rfield(r, flag); // DTINIT: read only
    rfield(r, flag); // TSSFAC: read only
    int isdo = ifield(r, flag);
    float tslimt = rfield(r, flag);
    float dt2ms = rfield(r, flag);
    float lctm = rfield(r, flag);
    int erode = ifield(r, flag);
    int ms1st = ifield(r, flag);
    r.lctm = static_cast<int>(offset_id(r, to_int(lctm), IdKind::curve));
    // The comprehensive deck's max time step line names the curve.
    if (r.defflag == 1) note_reference(r, RefKind::curve, r.lctm);
    log_recognized(r);
    log_note(r, Note::ignored_card2);
    log_unused(r);
    log_int(r, "isdo", isdo);
    log_real(r, "tslimit", tslimt);
    log_real(r, "dt2ms", dt2ms);
    log_int(r, "erode", erode);
    log_int(r, "msist", ms1st);
}

void csolution(Run& r) {
    int flag = 0;
    card_start(r, flag);
    int soln = ifield(r, flag);
    int nlq = ifield(r, flag);
    int isnan = ifield(r, flag);
    int lcint = ifield(r, flag);
    r.soln = soln;
    log_recognized(r);
    log_unused(r);
    log_int(r, "nlq", nlq);
    log_int(r, "isnan", isnan);
    log_int(r, "lcint", lcint);
}

// *DATABASE_NODOUT and *DATABASE_ELOUT feed the same history interval.
void database(Run& r) {
    int flag = 0;
    card_start(r, flag);
    float dt = rfield(r, flag);
    int binary = ifield(r, flag);
    int lcur = static_cast<int>(idfield(r, flag, IdKind::curve));
    int ioopt = ifield(r, flag);
    float dthff = rfield(r, flag);
    int binhf = ifield(r, flag);
    r.dthist = dt;
    log_recognized(r);
    log_unused(r);
    log_int(r, "binary", binary);
    log_int(r, "lcur", lcur);
    log_int(r, "ioopt", ioopt);
    log_real(r, "dthff", dthff);
    log_int(r, "binhf", binhf);
}

void database_dump(Run& r) {
    int flag = 0;
    card_start(r, flag);
    int cycl = ifield(r, flag);
    int lcdt = static_cast<int>(idfield(r, flag, IdKind::curve));
    int beam = ifield(r, flag);
    int npltc = ifield(r, flag);
    int psetid = static_cast<int>(idfield(r, flag, IdKind::set));
    r.dumpcycle = cycl;
    log_recognized(r);
    log_unused(r);
    log_int(r, "lcdt", lcdt);
    log_int(r, "beam", beam);
    log_int(r, "npltc", npltc);
    log_int(r, "psetid", psetid);
}

void database_runrsf(Run& r) {
    int flag = 0;
    card_start(r, flag);
    int cycl = ifield(r, flag);
    ifield(r, flag); // NR: read only
    int beam = ifield(r, flag);
    int npltc = ifield(r, flag);
    int psetid = static_cast<int>(idfield(r, flag, IdKind::set));
    r.rsfcycle = cycl;
    log_recognized(r);
    log_unused(r);
    log_int(r, "beam", beam);
    log_int(r, "npltc", npltc);
    log_int(r, "psetid", psetid);
}

// Card 2 is optional: a keyword line where it would stand leaves IOOPT 0.
void database_plot(Run& r) {
    int flag = 0;
    card_start(r, flag);
    float dt = rfield(r, flag);
    int lcdt = static_cast<int>(idfield(r, flag, IdKind::curve));
    int beam = ifield(r, flag);
    int npltc = ifield(r, flag);
    int psetid = static_cast<int>(idfield(r, flag, IdKind::set));
    int ioopt = 0;
    if (next_card(r, flag) != '*') ioopt = ifield(r, flag);
    log_recognized(r);
    log_unused(r);
    if (lcdt != 0)
        log_real(r, "dt", dt);
    else
        log_int(r, "lcdt", lcdt);
    log_int(r, "beam", beam);
    log_int(r, "npltc", npltc);
    log_int(r, "psetid", psetid);
    if (lcdt != 0 && ioopt == 2) {
        log_changed(r, "ioopt", ioopt, Changed::changed_ioopt);
        r.console.w("\nWarning: Assuming ioopt=1 for *DATABASE_BINARY_D3PLOT\n");
    }
}

// Tessarin has bulk viscosity type 1 only; any other type is replaced by it.
void cviscosity(Run& r) {
    int flag = 0;
    card_start(r, flag);
    float q1 = rfield(r, flag);
    float q2 = rfield(r, flag);
    int type = ifield(r, flag);
    r.q1 = q1;
    r.q2 = q2;
    r.qtype = type;
    log_recognized(r);
    if (type == 1) {
        log_noloss(r);
        return;
    }
    log_unused(r);
    log_changed(r, "qtype", type, Changed::changing_to_1);
    r.console.w("\nWarning: type %i is not available for bulk viscosity\n", type);
    r.console.w("Changing bulk viscosity type to 1\n");
    r.qtype = 1;
}

// Cards 1 and 2; the keyword scanner passes over cards 3 and up. A card 2
// that is missing reads as blank.
void ccontact(Run& r) {
    int flag = 0;
    card_start(r, flag);
    float slsfac = rfield(r, flag);
    float rwpnal = rfield(r, flag);
    int islchk = ifield(r, flag);
    int shlthk = ifield(r, flag);
    int penopt = ifield(r, flag);
    int thkchg = ifield(r, flag);
    int orien = ifield(r, flag);
    int enmass = ifield(r, flag);
    next_card(r, flag);
    int usrstr = ifield(r, flag);
    int usrfrc = ifield(r, flag);
    int nsbcs = ifield(r, flag);
    int interm = ifield(r, flag);
    float xpene = rfield(r, flag);
    int ssthk = ifield(r, flag);
    int ecdt = ifield(r, flag);
    int tiedprj = ifield(r, flag);
    r.slsfac = slsfac;
    log_recognized(r);
    log_note(r, Note::ignored_cards3up);
    log_unused(r);
    log_real(r, "rwpnal", rwpnal);
    log_int(r, "shlthk", shlthk);
    log_int(r, "islchk", islchk);
    log_int(r, "penopt", penopt);
    log_int(r, "thkchg", thkchg);
    log_int(r, "orien", orien);
    log_int(r, "enmass", enmass);
    log_int(r, "usrstr", usrstr);
    log_int(r, "usrfrc", usrfrc);
    log_int(r, "nsbcs", nsbcs);
    log_int(r, "interm", interm);
    log_real(r, "xpene", xpene);
    log_int(r, "ssthk", ssthk);
    log_int(r, "ecdt", ecdt);
    log_int(r, "tiedprj", tiedprj);
}

// Tessarin has hourglass types 1 to 5; a blank type is 1, types 6 and up are
// replaced by 1.
void chourglass(Run& r) {
    int flag = 0;
    card_start(r, flag);
    int ihq = ifield(r, flag);
    float qh = rfield(r, flag);
    if (ihq == 0) ihq = 1;
    r.ihq = ihq;
    r.qh = qh;
    log_recognized(r);
    if (ihq < 6) {
        log_noloss(r);
        return;
    }
    log_unused(r);
    log_changed(r, "ihq", ihq, Changed::changing_to_1);
    r.console.w("\nWarning: type %i is not available for hourglass\n", ihq);
    r.console.w("Changing hourlgass type to 1\n");
    r.ihq = 1;
}

std::span<const Rule> pass1_table() { return pass1_rules; }

} // namespace dekcon
