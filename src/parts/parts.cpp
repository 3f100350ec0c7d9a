// The Part Descriptions section of the main input deck and its PART pass:
// every part of a *PART block becomes one "Part definition:" line naming its
// formulation, material, EOS, failure, hourglass and thermal identifiers by the
// 10-character text of their fields; each part gets a debug-file entry.
#include "deck/passes.hpp"
#include "parts/parts.hpp"

#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"
#include "materials/materials.hpp"
#include "parts/part_cards.hpp"

namespace dekcon {

namespace {

constexpr Rule part_pass[] = {
    {"*PART_ADAPTIVE",         Act::skip},
    {"*PART_COMPOSITE",        Act::skip},
    {"*PART_MODES",            Act::skip},
    {"*PART_SENSOR",           Act::skip},
    {"*PART_MOVE",             Act::skip},
    {"*PART_ANNEAL",           Act::skip},
    {"*PART_DUPLICATE",        Act::skip},
    {"*PART_STACKED_ELEMENTS", Act::skip},
    {"*PARTICLE",              Act::skip}, // another keyword: *PARTICLE_BLAST, ...
    {"*PART",                  Act::convert, part},
    {"*END",                   Act::end},
};

} // namespace

std::span<const Rule> part_pass_rules() { return part_pass; }

// A plain *PART block holds any number of parts, read as pairs of cards up to
// the next keyword line; so does an option form (*PART_INERTIA, *PART_CONTACT,
// ...), each part followed by its option cards, which the log entry names as
// ignored. Another *PART_ variant converts its first part only, its further
// cards left to the keyword scanner.
void part(Run& r) {
    Out& o = r.inpfile;
    const PartCards cards = part_cards(r.cbuffer);
    const bool variant = cards.variant;
    int flag = 0;
    int c = card_start(r, flag);
    std::string title; // one buffer for the titles of the block
    while (c != '*') {
        readtitle(r, title);
        const IncludeAttrs& file = attrs_here(r);
        if (!file.prefix.empty() || !file.suffix.empty()) title = with_affixes(r, title);
        // A title card without its data card (a blank line before the next
        // keyword, or a block cut short) is no part: an all-zero part line
        // would define a part 0 that the deck never had.
        if (card_start(r, flag) == '*') return;
        int pid = static_cast<int>(idfield(r, flag, IdKind::part));
        std::string secid, mid, eosid, hgid, tmid;
        idstring(r, secid, 10, flag, IdKind::other);
        if (r.sphflag == 1) r.part_sections.push_back(PartSection{r.keyword_at, pid, secid});
        idstring(r, mid, 10, flag, IdKind::material);
        idstring(r, eosid, 10, flag, IdKind::eos);
        idstring(r, hgid, 10, flag, IdKind::other);
        int grav = ifield(r, flag);
        int adpopt = ifield(r, flag);
        idstring(r, tmid, 10, flag, IdKind::material);

        // The FAILID column repeats the material: every material has a
        // failure definition of its own, keyed by its identifier.
        // " Part definition: %7i%11s%11s%11s%11s%11s%11s%11i   %-81s\n"
        TextLine t;
        t.text(" Part definition: ").integer(pid, 7).right(secid.c_str(), 11).right(mid.c_str(), 11);
        t.right(eosid.c_str(), 11).right(mid.c_str(), 11).right(hgid.c_str(), 11).right(tmid.c_str(), 11);
        t.integer(grav, 11).text("   ").left(title.c_str(), 81).ch('\n');
        o.put(t.view());
        note_written(r, RefKind::part, pid);
        note_reference_text(r, RefKind::section, secid);
        note_reference_text(r, RefKind::material, mid);
        note_reference_text(r, RefKind::eos, eosid);
        note_reference_text(r, RefKind::hourglass, hgid);
        note_reference_text(r, RefKind::thermal_material, tmid);

        log_recognized(r);
        if (variant) log_note(r, Note::ignored_cards3up);
        log_unused(r);
        log_int(r, "adpopt", adpopt);

        if (variant && !cards.options) return;
        skip_part_options(r, cards, flag);
        c = next_card(r, flag);
    }
}

void part_descriptions(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Part Descriptions\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    o.w("!---------------- %7s%11s%11s%11s%11s%11s%11s%11s%8s -------------\n", "PID", "FORMID", "MID", "EOSID",
        "FAILID", "HGID", "TMID", "GRAV", "Title");
    r.part_sections.clear();
    r.part_sections_noted = false;
    run_pass(r, part_pass);
    // The SPH control section takes the parts from here.
    r.part_sections_noted = r.sphflag == 1;
    o.w("\n\n");

    r.sph_sections.clear();
    r.sph_sections_noted = false;
    run_pass(r, section_pass_rules());
    r.sph_sections_noted = r.sphflag == 1;
    o.w("\n");

    eos_pass(r);
    o.w("\n\n");

    o.w("!---------------------- FAILID%11s%11s%11s%11s%11s%11s%11s%11s\n", "FSTRAIN", "DTMIN", "MINRVOL",
        "MAXRVOL", "SKEW", "ASPECT", "PMAX", "SCALEJ");
    run_pass(r, failure_pass_rules());
    o.w("\n\n");

    o.w("!--------------------------------------- HGID%8s%8s%8s%8s%8s\n", "IHQ", "QH", "IBQ", "Q1", "Q2");
    o.w("!Hourglass formulation definition:          2%8i%8.2f%8i%8.2f%8.2f\n", 1, 0.10, 1, 1.50, 0.06);
    run_pass(r, hourglass_pass_rules());
    o.w("\n");

    materials_pass(r);
    o.w("\n\n");
}

std::span<const Rule> part_table() { return part_pass; }

} // namespace dekcon
