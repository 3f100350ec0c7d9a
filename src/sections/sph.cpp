// The SPH control section of the main input deck: *CONTROL_SPH values (csph),
// one smoothing length line per part whose section is a *SECTION_SPH
// (partsph), the solver template, the reserved line for the SPH particle count
// (written back at the end of the run) and the particle deactivation criteria.
// Lines go to inpfile; csph logs to the debug file.
#include <algorithm>

#include "deck/passes.hpp"
#include "sections/sph.hpp"

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "parts/part_cards.hpp"
#include "sections/sections.hpp"

namespace dekcon {

// Carries five card values into the run, where the later steps of the section pick them up:
// partsph and solver_lines use sphnbr, deactivation_lines the other four. Nothing is reset first,
// so a deck without this keyword leaves the fields as they were, and a further call overwrites
// them.
void csph(Run& r) {
    int flag = 0;
    card_start(r, flag);
    // The readers take no column argument and move along the card, so the fields must be read in
    // this order. ncbs, idim and form are read even though no deck line uses them, since leaving
    // one out would shift every value after it.
    int ncbs = ifield(r, flag);
    int boxid = static_cast<int>(idfield(r, flag, IdKind::define));
    float dt = rfield(r, flag);
    int idim = ifield(r, flag);
    int nmneigh = ifield(r, flag);
    int form = ifield(r, flag);
    float start = rfield(r, flag);
    float maxv = rfield(r, flag);
    // Only whether this is zero matters to deactivation_lines: zero brings in the default box, any
    // other value leaves that block out.
    r.sphbox = boxid;
    r.sphdeath = dt;
    r.sphnbr = nmneigh;
    r.sphstart = start;
    r.sphmaxv = maxv;

    // The log names the three values that were read but not stored; the five stored ones are not
    // listed.
    log_recognized(r);
    log_note(r, Note::ignore_card2);
    log_unused(r);
    log_int(r, "ncbs", ncbs);
    log_int(r, "idim", idim);
    log_int(r, "form", form);
}

std::vector<std::string> sph_section_ids(Run& r) {
    std::vector<std::string> ids;
    if (r.sph_sections_noted) {
        // As the section pass of the part descriptions read them: the same
        // keywords, the same title rule, the same field.
        ids = r.sph_sections;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    static constexpr Rule sections[] = {
        {"*END", Act::end},
        {"*SECTION_SPH", Act::accept},
    };
    {
        ReadingSpot keep(r);
        PassWalk walk(r, sections);
        for (const Rule* rule; (rule = walk.next()) && rule->act != Act::end;) {
            std::string title;
            if (begins(r.cbuffer, "*SECTION_SPH_TITLE") || ends_in(r.cbuffer, "TITLE")) readtitle(r, title);
            int flag = 0;
            card_start(r, flag);
            std::string secid;
            idstring(r, secid, 10, flag, IdKind::other);
            ids.push_back(secid);
        }
    }
    // Sorted, so that each part looks its section up in log time: a deck
    // of many parts and many SPH sections costs no product of the two.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// A part whose section is an SPH section: its smoothing length line.
void smoothing_line(Run& r, int pid) {
    r.inpfile.w(" Smoothing length                     : %5i%5.1f%5i", pid, 1.5, r.sphnbr);
    r.inpfile.w("   !--- pid; factor; neighbors\n");
}

void partsph(Run& r, const std::vector<std::string>& sph_ids) {
    // The parts of the block are title and data card pairs, each followed by
    // the option cards of an option form. Another "*PART_" variant carries
    // further cards per part that cannot be told from another part's cards,
    // so only its first part is examined.
    each_part(r, part_cards(r.cbuffer), [&](int& flag) {
        int pid = static_cast<int>(idfield(r, flag, IdKind::part));
        std::string secid;
        idstring(r, secid, 10, flag, IdKind::other);
        if (std::binary_search(sph_ids.begin(), sph_ids.end(), secid)) {
            smoothing_line(r, pid);
            note_reference(r, RefKind::part, pid);
        }
        return true;
    });
}

void noted_partsph(Run& r, const std::vector<std::string>& sph_ids) {
    for (const PartSection& p : r.part_sections)
        if (std::binary_search(sph_ids.begin(), sph_ids.end(), p.secid)) {
            smoothing_line(r, p.pid);
            note_reference_at(r, RefKind::part, p.pid, p.at);
        }
}

namespace {

void part_in_sph_pass(Run& r) { partsph(r, *r.sph_section_ids); }

// *CONTROL_SPH is also the beginning of the longer name, which therefore has its own entry ahead
// of it and no handler, keeping its cards away from csph.
constexpr Rule control_sph_pass[] = {
    {"*CONTROL_SPH_INCOMPRESSIBLE", Act::accept}, // logged by pass 1
    {"*CONTROL_SPH", Act::convert, csph},
    {"*END",         Act::end},
};

// The accepted names all begin with *PART but are not to be read as title and data pairs. They
// stand before the plain *PART entry, the only one that leads to partsph.
constexpr Rule part_pass[] = {
    {"*PART_ADAPTIVE",         Act::accept},
    {"*PART_COMPOSITE",        Act::accept},
    {"*PART_MODES",            Act::accept},
    {"*PART_SENSOR",           Act::accept},
    {"*PART_MOVE",             Act::accept},
    {"*PART_ANNEAL",           Act::accept},
    {"*PART_DUPLICATE",        Act::accept},
    {"*PART_STACKED_ELEMENTS", Act::accept},
    {"*PARTICLE",              Act::accept}, // another keyword: *PARTICLE_BLAST, ...
    {"*PART",                  Act::convert, part_in_sph_pass},
    {"*END",                   Act::end},
};

// With a standards file chosen, only the velocity gradient renormalization line remains.
void solver_lines(Run& r) {
    Out& o = r.inpfile;
    if (r.stndflag == 0) {
        o.w(" Global smoothing length limits       : %5.1f%5.1f", 0.1, 10.0);
        o.w("        !--- minimum smoothing length; maximum smoothing length\n");
        // A blank string padded to 58 columns carries the note on to a second line.
        o.w("%58s!--- (ratio relative to initial smoothing length)\n", " ");
        o.w(" SPH artificial viscosity             : %2i%5.1f%5.1f%5.1f", 1, 1.0, 2.0, 0.1);
        o.w(" !--- 0=off,1=on; alpha; beta; epsilon\n");
        o.w(" SPH formulation                      : %10i", 1);
        o.w("        !--- 0=conservative, 1=non-conservative\n");
        o.w(" SPH part interaction                 : %10i", 1);
        o.w("        !--- 0=HE 1=All Others \n");
        o.w(" SPH particle contact scheme          : %10i", 1);
        o.w("        !--- 0= Penalty Based ; 1= LaGrangian\n");
        o.w(" SPH lagrange multiplier max iteration: %10i\n", 7);
        o.w(" Renormalization frequency            : %10i", 10);
        o.w("        !--- integer, cycles between sph renormalization\n");
    }
    o.w(" SPH velocity gradient renormalization: %10i", 0);
    o.w("        !--- 0=off, 1=on\n");
    // These extra lines need both defflag 1 and no standards file. They show settings behind "!",
    // except the last, "Reset lonely particles", which starts with a blank and is live.
    if (r.defflag == 1 && r.stndflag == 0) {
        o.w("!SPH multistep scheme                 : %10i", 0);
        o.w("        !--- 0=off, 1=on\n");
        o.w("!Smoothing length                     : %5i%5.1f%5i", 1, 1.5, r.sphnbr);
        o.w("   !--- pid; factor; neighbors\n");
        o.w("!SPH particle contact scale factor    : %10.2f", 0.01);
        o.w("        !--- penalty scale factor for SPH particle-to-particle penalty-based contact force\n");
        o.w("!SPH lagrange multiplier max iteration: %10i\n", 7);
        o.w("!SPH boundary particle unit threshold : %10.1f", 0.9);
        o.w("        !--- threshold value used to determine if a particle is on boundary\n");
        o.w("!SPH particle thickness factor        : %10.1f", 1.0);
        o.w("        !--- scale factor for SPH particle thickness to calculate solid contact\n");
        o.w("!SPH exclude partition direction      : %10.1f", 1.0);
        o.w("        !--- 0=no exclusion; 1=exclude x-dir, 2=exclude y-dir, 3=exclude z-dir, <0=random selection\n");
        o.w("!Repartition frequency                : %10i\n", 500);
        o.w("!Repartition overlap threshold        : %10.1f\n", 1.0);
        o.w("!SPH repartition for memory           : %10i\n", 1);
        o.w(" Reset lonely particles               : %10i", 0);
        o.w("        !--- 0=off, 1=on\n");
    }
}

// The count of SPH particles is known only after the geometry section; the
// driver writes the first 50 characters of this line again at the end.
void reserved_lines(Run& r) {
    Out& o = r.inpfile;
    // Taken before anything is written, so that it marks the first character of the particle count
    // line.
    r.sphpos = o.tell();
    if (r.defflag == 1 && r.stndflag == 0) {
        // The label is 40 characters and the number 10, together exactly the 50 that are written
        // again later. Changing the label's length or the width would make that rewrite miss the
        // number or run into the note.
        o.w(" Initial number of SPH per processor  : %10i", r.nsph);
        o.w("        !--- initial guess of number of particle in each processor\n");
        o.w("%58s!--- (current number assumes one processor)\n", " ");
        o.w(" SPH max number of nearest neighbors  : %10i", 200);
        o.w("\n");
    }
}

// Writes the volume, velocity and timestep criteria, all with the birth and death times stored by
// csph. With defflag 1 it adds further criteria behind "!" as patterns to copy.
void deactivation_lines(Run& r) {
    Out& o = r.inpfile;
    float start = r.sphstart;
    float death = r.sphdeath;
    if (r.sphbox == 0) {
        o.w("\n");
        o.w(" SPH deactivation:                           %10s", " ");
        o.w("   !--- vtype:  0=box volume ID (BVID),\n");
        o.w("!---   vid     vtype    option     birth     death       ");
        o.w(" !---         1=sphere volume ID (SVID)\n");
        // Under the headings above, this is volume 1, type 0 (box), option 2 (convert to simple
        // particles). The 1 must agree with the bvid of the box written below.
        o.w("%10i%10i%10i%10.3e%10.3e", 1, 0, 2, start, death);
        o.w("        !--- option: 0=no deactivation,\n");
        o.w("%58s!---         1=delete from domain,\n", " ");
        o.w("%58s!---         2=convert to simple particles\n", " ");
        o.w("\n");
        o.w(" Box Definition:\n");
        o.w("!---  bvid      Xmin      Xmax      Ymin      Ymax      Zmin      Zmax\n");
        o.w("%10i%10i%10i%10i%10i%10i%10i", 1, -100, 100, -100, 100, -100, 100);
        o.w("\n");
        o.w("\n");
        if (r.defflag == 1) {
            o.w("!Sphere Definition:\n");
            o.w("!---  svid         x         y         z    radius\n");
            // The "!" takes one column, so the first field is 9 wide instead of 10 and the rest
            // stay under their headings.
            o.w("!%9i%10i%10i%10i%10i", 1, 0, 0, 0, 1);
            o.w("\n");
        }
    }

    // Zero means no velocity was given and becomes 1.0e6; any nonzero value is passed on
    // unchanged.
    float deact = r.sphmaxv != 0.0f ? r.sphmaxv : 1.0e6f;
    o.w("\n");
    o.w(" SPH deactivation velocity:                  %10s", " ");
    o.w("       !--- option: 0=no deactivation and deletion,\n");
    o.w("!---option   deact_vel  delete_vel   t_start     t_end       ");
    o.w(" !---         1=particle deactivation and deletion,\n");
    // Only deact_vel follows the deck; delete_vel is 1.0e7 in every case.
    o.w("%10i%12.3e%12.3e%10.3e%10.3e\n", 1, deact, 1.0e7, start, death);

    o.w("\n");
    o.w(" SPH deactivation timestep:                  %10s", " ");
    o.w("       !--- option: 0=no deactivation,\n");
    o.w("!---option  timestep     birth     death                 ");
    o.w("     !---         1=delete from domain,\n");
    // The line is left open so that the next call can add the last part of the option note.
    o.w("%10i%10.1f%10.3e%10.3e", 2, -0.5, start, death);
    o.w("                      !---         2=convert to simple particles\n");

    if (r.defflag == 1) {
        o.w("\n");
        o.w("!SPH deactivation density:                  %10s", " ");
        o.w("        !--- option: 0=no deactivation,\n");
        o.w("!---option     min_den     max_den   t_start     t_end       ");
        o.w(" !---         1=delete from domain,\n");
        o.w("!%9i%12.3e%12.3e%10.3e%10.3e", 1, 1.0, 1.0e10, start, death);
        o.w("        !---         2=convert to simple particles\n");
        o.w("\n");
        o.w("!SPH deactivation pressure:                %9s", " ");
        o.w("         !--- option: 0=no deactivation,\n");
        o.w("!---option    min_pres    max_pres   t_start     t_end       ");
        o.w(" !---         1=delete from domain,\n");
        o.w("!%9i%12.3e%12.3e%10.3e%10.3e", 1, 1.0e10, 1.0e20, start, death);
        o.w("        !---         2=convert to simple particles\n");
        o.w("\n");
        o.w("!SPH deactivation energy:                   %9s", " ");
        o.w("         !--- option: 0=no deactivation,\n");
        o.w("!---option      min_ie      max_ie   t_start     t_end       ");
        o.w(" !---         1=delete from domain,\n");
        o.w("!%9i%12.3e%12.3e%10.3e%10.3e", 1, 1.0e10, 1.0e20, start, death);
        o.w("        !---         2=convert to simple particles\n");
        o.w("\n\n");
    }
}

} // namespace

void sph_section(Run& r) {
    if (r.sphflag != 1) {
        // No section; the position is still taken, as the driver expects.
        r.sphpos = r.inpfile.tell();
        return;
    }
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! SPH Control Section\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");

    run_pass(r, control_sph_pass);

    std::vector<std::string> ids = sph_section_ids(r);
    if (r.part_sections_noted) {
        // The parts as the part descriptions read them: the same cards,
        // the same fields, in the same order.
        noted_partsph(r, ids);
    } else {
        r.sph_section_ids = &ids;
        run_pass(r, part_pass);
        r.sph_section_ids = nullptr;
    }

    solver_lines(r);
    reserved_lines(r);
    deactivation_lines(r);
}

// The tables have internal linkage, so other files reach them through these two functions. The
// spans point at static arrays and stay valid for the whole run.
std::span<const Rule> control_sph_table() { return control_sph_pass; }
std::span<const Rule> sph_part_table() { return part_pass; }

} // namespace dekcon
