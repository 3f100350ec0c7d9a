// Element formulations: *SECTION_SOLID, *SECTION_SHELL and *SECTION_SPH become
// "Element formulation definition:" lines of the main input deck, keyed by the
// section identifier text, with the LS-DYNA formulation mapped to a Tessarin
// EFORM; shells add their integration and thickness lines. An unsupported
// formulation falls back to the default, with a warning on standard output.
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

constexpr Rule section_pass[] = {
    {"*SECTION_SOLID_PERI", Act::skip}, // peridynamics: other cards
    {"*SECTION_SOLID", Act::convert, sectionsolid},
    {"*SECTION_SHELL", Act::convert, sectionshell},
    {"*SECTION_SPH",   Act::convert, sectionsph},
    {"*SECTION",       Act::skip},
    {"*END",           Act::end},
};

// Reads and drops the title card of a titled keyword; true for the keyword's
// own titled form. A longer variant whose line ends in TITLE carries a title
// card too: it is dropped as well, so it is never read as the section card,
// but the entry keeps the variant's note.
bool drop_title(Run& r, const char* titled) {
    const bool own = begins(r.cbuffer, titled);
    if (!own && !ends_in(r.cbuffer, "TITLE")) return false;
    std::string title;
    readtitle(r, title);
    return own;
}

// "\n", the heading and " Element formulation definition:%10s%10i\n".
void formulation_line(TextLine& t, const std::string& secid, int eform) {
    t.ch('\n');
    t.text("!---------------------------------- FORMID     EFORM\n");
    t.text(" Element formulation definition:").right(secid.c_str(), 10).integer(eform, 10).ch('\n');
}

void formulation_line(Run& r, const std::string& secid, int eform) {
    TextLine t;
    formulation_line(t, secid, eform);
    r.inpfile.put(t.view());
    note_written_text(r, RefKind::section, secid);
}

} // namespace

std::span<const Rule> section_pass_rules() { return section_pass; }

void sectionsolid(Run& r) {
    const bool titled = drop_title(r, "*SECTION_SOLID_TITLE");
    int flag = 0;
    card_start(r, flag);
    std::string secid;
    idstring(r, secid, 10, flag, IdKind::other);
    int elform = ifield(r, flag);
    int aet = ifield(r, flag);

    const bool mapped = elform == 1 || elform == 2;
    log_recognized(r);
    if (titled)
        log_note(r, Note::ignored_title);
    else if (begins(r.cbuffer, "*SECTION_SOLID_"))
        log_note(r, Note::ignored_cards2up);
    log_unused(r);
    log_int(r, "aet", aet);
    if (!mapped) log_changed(r, "elform", elform, Changed::changed_to_1);

    int eform = mapped ? elform : 1;
    if (!mapped) {
        r.console.w("\nWarning: Element formulation %i not available\n", elform);
        r.console.w("Assuming default element form for section solid %s\n", secid.c_str());
    }
    formulation_line(r, secid, eform);
}

void sectionshell(Run& r) {
    const bool titled = drop_title(r, "*SECTION_SHELL_TITLE");
    int flag = 0;
    card_start(r, flag);
    std::string secid;
    idstring(r, secid, 10, flag, IdKind::other);
    int elform = ifield(r, flag);
    float shf = rfield(r, flag);
    int nip = ifield(r, flag);
    int output = ifield(r, flag);
    int irid = static_cast<int>(idfield(r, flag, IdKind::other));
    int icomp = ifield(r, flag);
    int settyp = ifield(r, flag);
    next_card(r, flag);
    float t1 = rfield(r, flag);
    float t2 = rfield(r, flag);
    float t3 = rfield(r, flag);
    float t4 = rfield(r, flag);
    int refloc = ifield(r, flag);
    float marea = rfield(r, flag);
    float idof = rfield(r, flag);
    int edgset = static_cast<int>(idfield(r, flag, IdKind::set));

    // LS-DYNA shell formulations 0 to 5 are Tessarin's 100 to 105.
    const bool mapped = elform >= 0 && elform <= 5;
    log_recognized(r);
    if (titled)
        log_note(r, Note::ignored_title);
    else if (begins(r.cbuffer, "*SECTION_SHELL_"))
        log_note(r, Note::ignored_cards3up);
    log_unused(r);
    log_int(r, "icomp", icomp);
    log_int(r, "settyp", settyp);
    log_real(r, "marea", marea);
    log_real(r, "idof", idof);
    log_int(r, "edgset", edgset);
    if (!mapped) log_changed(r, "elform", elform, Changed::changed_to_100);

    int eform = mapped ? 100 + elform : 100;
    if (!mapped) {
        r.console.w("\nWarning: Element formulation %i not available\n", elform);
        r.console.w("Assuming default element form for section shell %s\n", secid.c_str());
    }
    TextLine t;
    formulation_line(t, secid, eform);
    note_written_text(r, RefKind::section, secid);
    // "!%11s%10s%10s%10s%10s\n" of the labels, "%12.1f%10i%10i%10i%10i\n"
    t.ch('!').right("shf", 11).right("nip", 10).right("output", 10).right("irid", 10).right("refloc", 10).ch('\n');
    t.fixed(shf, 12, 1).integer(nip, 10).integer(output, 10).integer(irid, 10).integer(refloc, 10).ch('\n');
    // "!%11s%10s%10s%10s\n" of the labels, "%12.3e%10.3e%10.3e%10.3e\n"
    t.ch('!').right("t1", 11).right("t2", 10).right("t3", 10).right("t4", 10).ch('\n');
    t.sci(t1, 12, 3).sci(t2, 10, 3).sci(t3, 10, 3).sci(t4, 10, 3).ch('\n');
    r.inpfile.put(t.view());
}

// Tessarin has one SPH formulation, 200, whatever the section says.
void sectionsph(Run& r) {
    const bool titled = drop_title(r, "*SECTION_SPH_TITLE");
    int flag = 0;
    card_start(r, flag);
    std::string secid;
    idstring(r, secid, 10, flag, IdKind::other);
    float cslh = rfield(r, flag);
    float hmin = rfield(r, flag);
    float hmax = rfield(r, flag);
    float sphini = rfield(r, flag);
    float death = rfield(r, flag);
    float start = rfield(r, flag);
    if (r.sphflag == 1) r.sph_sections.push_back(secid);

    log_recognized(r);
    if (titled) log_note(r, Note::ignored_title);
    if (begins(r.cbuffer, "*SECTION_SPH_TENSOR")) log_note(r, Note::ignored_cards2up);
    log_unused(r);
    log_real(r, "cslh", cslh);
    log_real(r, "hmin", hmin);
    log_real(r, "hmax", hmax);
    log_real(r, "sphini", sphini);
    log_real(r, "death", death);
    log_real(r, "start", start);

    formulation_line(r, secid, 200);
}

std::span<const Rule> section_table() { return section_pass; }

} // namespace dekcon
