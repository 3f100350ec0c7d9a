// The Contact section of the main input deck: its banner, the contact pass
// over the "*CONTACT_..." keywords and the templates written after it.
// `contact` converts the supported contact types: the first writes the global
// contact options block, every one a commented set pair line and its debug
// entry. Automatic contacts go to the tied-node converter when contflag is 2.
#include "deck/passes.hpp"
#include "contact/contact.hpp"

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

// Drops the rest of the current card line, unless the card's place held the
// next keyword line (or the end of the deck), which stays for the scanner.
void end_card(Run& r) {
    // Skipping in that case would swallow the next keyword line, and the pass would never dispatch
    // it to its own row.
    if (!r.at_keyword) r.infile.skip_line();
}

// The Tessarin global contact options, taken from the first converted contact
// keyword of the run.
void global_contact_options(Run& r, int scheme, int bsort, int soft, float psf, float sfst) {
    // In this block the first character decides whether a line counts: a blank makes it a live
    // option, a "!" leaves it in the deck as a comment for the user to enable. Values without a
    // parameter here are fixed defaults.
    Out& o = r.inpfile;
    o.w("!--- Global contact options\n");
    o.w(" Contact scheme                       : %10i", scheme);
    o.w("   !--- -1=off\n");
    // Padding a single blank to 53 characters lines the legend up with the one above: a
    // 40-character label, a 10-character value and 3 blanks also put the "!" in column 54.
    o.w("%53s!--- 0=Range search based single surface\n", " ");
    o.w("%53s!--- 1=Nearest node based single surface\n", " ");
    o.w("%53s!--- 2=Slave/Master multiple surfaces\n", " ");
    o.w("%53s!--- 3=Lagrange multiplier method\n", " ");
    o.w(" Max segments per node                : %10i\n", 16);
    o.w(" Iterations between NN search         : %10i\n", bsort);
    o.w(" Parallel efficiency threshold        : %10.1f\n", 0.9);
    o.w(" Fix initial penetration              :%3i %5.1e", 0, 0.0001);
    o.w("   !--- 0=off, 1=on;  Tolerance (final/initial penetration)\n");
    o.w("\n");
    o.w("!--- Contact type 3 options\n");
    o.w("!Contact constraint type              : %10i", 0);
    o.w("   !--- 0=velocity, 1=displacement\n");
    o.w("!Max number of contact iterations     : %10i\n", 4);
    o.w("\n");
    o.w("!--- Penalty based contact options\n");
    o.w(" Element penalty formulation          : %10i", soft);
    o.w("   !--- 0=Standard penalty, 1=Soft material penalty\n");
    o.w(" Element penalty scale factor         : %10.1f", psf);
    o.w("   !--- Defined for both standard and soft penalty formulations\n");
    o.w("!Part specific element scale factor   : %5i%5.1f", 2, 1.0);
    o.w("   !--- PID  PSF \n");
    // A factor of 0 (which a blank field also reads as) or 1 leaves the line commented out, while
    // sfst = 0.5 writes a live line with 0.5. The value is printed either way.
    if (sfst != 0.0f && sfst != 1.0f)
        o.w(" Shell thickness scale factor         : %10.1f\n", sfst);
    else
        o.w("!Shell thickness scale factor         : %10.1f\n", sfst);
    o.w(" Particle penalty formulation         : %10i", 0);
    o.w("   !--- 0=Standard penalty, 1=Soft material penalty\n");
    o.w(" Particle penalty scale factor        : %10.1f", 1.0);
    o.w("   !--- controls contact based on element surfaces\n");
    o.w("!Part specific particle scale factor  : %5i%5.1f", 4, 1.0);
    o.w("   !--- PID  PSF\n");
    o.w("\n");
    // This heading has to stay last, because contact() writes the first set pair line directly
    // below it. Later contacts add only their own pair line, so the pairs follow one another under
    // this one heading.
    o.w("!--- Contact type 2 options\n");
}

// The global contact options of a deck without any converted contact
// keyword: contact stays off (scheme 3 with no set pairs).
void no_contact_template(Run& r) {
    Out& o = r.inpfile;
    // The template has a short and a full form. The full one (defflag 1) puts its extra lines
    // between the common ones, so a line moved across an "if (full)" changes which decks receive
    // it.
    const bool full = r.defflag == 1;
    o.w("!--- Global contact options\n");
    o.w(" Contact scheme                             : %10i", 3);
    o.w("   !--- 1=off\n");
    // The labels here are six characters wider than in global_contact_options, so the legend
    // padding grows from 53 to 59: 46 for the label, 10 for the value, 3 blanks.
    o.w("%59s!--- 0=Range search based single surface\n", " ");
    o.w("%59s!--- 1=Nearest node based single surface\n", " ");
    o.w("%59s!--- 2=Slave/Master multiple surfaces\n", " ");
    o.w("%59s!--- 3=Lagrange multiplier method\n", " ");
    o.w("!--- Contact type 3 options\n");
    o.w("!Contact constraint type                    : %10i", 0);
    o.w("   !--- 0=velocity, 1=displacement\n");
    o.w(" Max number of contact iterations           : %10i\n", 15);
    o.w(" Curvature based adaptive contact option    : %10i", 0);
    o.w("   !--- 0=off(default), 1=center, 2=corners, 3=both; \n");
    if (full) {
        o.w("!Contact preconditioning scheme             : %10i", 0);
        o.w("   !--- 0=point Jacobian (default), 1=legacy\n");
        o.w("!Contact convergence tolerance              : %10.3e\n", 1.0e-6);
        o.w("!Aspect ratio based adaptive contact option : %10i", 0);
        o.w("   !--- 0=off(default), 1=on \n");
        o.w("!Part Set Excluded from Contact             : %5i%5i", 1, 2);
        o.w("   !---sid1, sid2, etc.\n");
        o.w("!--- Additional contact options\n");
        o.w("!Max segments per node                      : %10i\n", 16);
    }
    // Written live in both forms, with a fixed 1. When a contact is converted,
    // global_contact_options writes the bsort of that contact instead.
    o.w(" Iterations between NN search               : %10i\n", 1);
    if (full) {
        o.w("!Particle penalty formulation               : %10i", 0);
        o.w("   !--- 0=standard formulation, 1=soft material formulation\n");
        o.w("!Particle penalty scale factor              : %10.1f\n", 1.0);
        o.w("!Part specific particle penalty scale factor: %5i%5.1f", 1, 1.0);
        o.w("   !--- pid; scale factor\n");
        o.w("!Shell thickness scale factor               : %10.1f\n", 0.5);
        o.w("!Part specific shell thickness scale factor :%3i %5.1e", 0, 0.5);
        o.w("   !--- pid; scale factor\n\n");
        o.w("!Tied node outlier detection threshold      :  4.00000E+00\n");
        o.w(" Parallel efficiency threshold              : %10.1f\n", 0.8);
    }
    o.w("!Fix initial penetration                    :%3i %5.1e", 0, 0.0001);
    o.w("   !--- 0=off, 1=on;  Tolerance (final/initial penetration)\n");
    o.w("\n");
}

// Commented thermal contact options of the comprehensive deck.
void thermal_contact(Run& r) {
    Out& o = r.inpfile;
    o.w("!--- Thermal contact options\n");
    o.w("!Thermal contact gap tolerance              : %10.1f\n\n", 0.1);
    o.w("!-------------------------------------------  %10s%10s%10s%10s\n", "pid1", "pid2", "s_coef", "d_coef");
    // The precision in "%10.1i" only asks for at least one digit, so 1 and 2 print as they would
    // with "%10i", right-aligned under the pid1 and pid2 heads.
    o.w("!Friction pair definition                   : %10.1i%10.1i%10.2f%10.2f\n", 1, 2, 0.2, 0.15);
}

// Commented tied-node options of the comprehensive deck, in the column layout
// of the live tied-node lines.
void tied_node_options(Run& r) {
    // The column widths (9, five of 8, four of 7) repeat those of surfcon2tnodes in
    // tied_nodes.cpp. Change both together, or a user who enables this example gets a layout that
    // differs from the converted lines.
    Out& o = r.inpfile;
    o.w("\n!--- Tied node options\n");
    o.w("!Tied node definition:\n");
    o.w("!%9s %8s %8s %8s %8s %8s %7s %7s %7s %7s", "slvid", "stype", "mstrsid", "effstr", "pcut", "sn", "ss", "n",
        "m", "radius");
    o.w("    !---slave node/segment id; slave set type, 0=node 1=segment; master segment set id\n");
    o.w("!%9i %8i %8i %8.1f %8.1f %8.1f %7.1f %7.1f %7.1f %7.1f", 1, 1, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    o.w("    !---effective plastic fail strain; cutoff pressure; normal force at failure; shear force at failure\n");
    // The 91 blanks continue the legend column: the "!" and the first field take 10 characters,
    // five fields with their separators 45, four more 32, and the gap before the legend 4.
    o.w("%91s!---exponent for normal force; exponent for shear force\n", " ");
    o.w("%91s!---searching radius for searching tied slave-master node pairs\n", " ");
}

// A tied contact is never converted into a sliding one.
void contact_row(Run& r) {
    // The check is needed although the table has its own rows for some tied types: rows match by
    // prefix, so a keyword such as "*CONTACT_NODES_TO_SURFACE_TIEBREAK" arrives here through the
    // plain "*CONTACT_NODES_TO_SURFACE" row.
    if (tied_contact(r.cbuffer))
        log_skipped(r);
    else
        r.ncontact = contact(r, r.ncontact);
}

// The two automatic types whose conversion contflag chooses; with any other
// contflag they leave no trace, except that their tied forms, which only the
// tied-node conversion takes, are logged as skipped.
void automatic_row(Run& r) {
    // The order of the tests matters. contflag 2 is tested first so that tied forms reach the
    // tied-node converter, and the tied test comes before contflag 1 so that they never reach
    // contact(). With contflag 0 a plain automatic contact matches no branch and is not logged.
    if (r.contflag == 2)
        r.ntied = surfcon2tnodes(r, r.ntied);
    else if (tied_contact(r.cbuffer))
        log_skipped(r);
    else if (r.contflag == 1)
        r.ncontact = contact(r, r.ncontact);
}

// Longer names first: a name also matches every keyword it begins with.
constexpr Rule contact_table[] = {
    {"*CONTACT_AUTOMATIC_GENERAL_INTERIOR",                    Act::skip},
    {"*CONTACT_AUTOMATIC_GENERAL",                             Act::convert, contact_row},
    {"*CONTACT_AUTOMATIC_NODES_TO_SURFACE",                    Act::convert, automatic_row},
    {"*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIEBREAK", Act::skip},
    {"*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE",          Act::convert, contact_row},
    {"*CONTACT_AUTOMATIC_SINGLE_SURFACE",                      Act::convert, contact_row},
    {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK",         Act::skip},
    {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE",                  Act::convert, automatic_row},
    {"*CONTACT_ERODING_NODES_TO_SURFACE",                      Act::convert, contact_row},
    {"*CONTACT_ERODING_SINGLE_SURFACE",                        Act::convert, contact_row},
    {"*CONTACT_ERODING_SURFACE_TO_SURFACE",                    Act::convert, contact_row},
    {"*CONTACT_NODES_TO_SURFACE_INTERFERENCE",                 Act::skip},
    {"*CONTACT_NODES_TO_SURFACE",                              Act::convert, contact_row},
    {"*CONTACT_ONE_WAY_SURFACE_TO_SURFACE_INTERFERENCE",       Act::skip},
    {"*CONTACT_ONE_WAY_SURFACE_TO_SURFACE",                    Act::convert, contact_row},
    {"*CONTACT_SINGLE_SURFACE",                                Act::convert, contact_row},
    {"*CONTACT_SURFACE_TO_SURFACE_CONTRACTION_JOINT",          Act::skip},
    {"*CONTACT_SURFACE_TO_SURFACE_INTERFERENCE",               Act::skip},
    {"*CONTACT_SURFACE_TO_SURFACE",                            Act::convert, contact_row},
    {"*CONTACT",                                               Act::skip}, // every other contact type
    {"*END",                                                   Act::end},
};

} // namespace

// The span views a constexpr array of static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const Rule> contact_rules() { return contact_table; }

bool has_id_card(const std::string& line) {
    // The plain suffix test settles the usual forms. A name with "ID" or "TITLE" elsewhere counts
    // only together with "MPP", which the return below checks.
    if (ends_in(line, "ID") || ends_in(line, "TITLE")) return true;
    // *CONTACT_..._ID_MPP: the ID card still comes first.
    return has_word(line, "MPP") && (has_word(line, "ID") || has_word(line, "TITLE"));
}

bool tied_contact(const std::string& line) {
    // The search runs over the keyword name alone and accepts the two parts at any position, so
    // further suffixes after "_TIEBREAK" do not hide a tied contact.
    std::string_view name = keyword_name(line);
    return name.find("_TIED") != std::string_view::npos || name.find("_TIEBREAK") != std::string_view::npos;
}

// Call this after the ID card is consumed and before card 1 is read; in any other order an ID card
// or card 1 would be dropped as an MPP card. The result reports the form of the keyword, and is
// true even when the next keyword line stands where the cards should be and nothing is skipped.
bool skip_mpp_cards(Run& r) {
    if (!has_word(r.cbuffer, "MPP")) return false;
    int flag = 0;
    if (card_start(r, flag) != '*') {
        r.infile.skip_line();
        // The second card is optional, and only its leading "&" tells it from card 1. If the line
        // after the first MPP card starts with anything else, it stays unread for the caller.
        if (card_start(r, flag) == '&') r.infile.skip_line();
    }
    return true;
}

int option_cards(const std::string& line) {
    // The first match decides and the counts are not added up: a name with both ORTHO_FRICTION and
    // COMPOSITE gives 4, not 5.
    if (has_word(line, "ORTHO_FRICTION")) return 4;
    if (has_word(line, "THERMAL_FRICTION")) return 2;
    if (has_word(line, "COMPOSITE") || has_word(line, "LUBRICATION")) return 1;
    return 0;
}

int contact(Run& r, int count) {
    // The number of this contact, counted from 1. With a count of 0 it is 1, which makes this call
    // write the global options block; the caller must store the returned value, or the block would
    // be written again.
    const int n = count + 1;
    const bool has_id = has_id_card(r.cbuffer);
    const bool eroding = begins(r.cbuffer, "*CONTACT_ERODING");
    int flag = 0;

    // The ID card (contact id and heading) is not carried over. When the
    // next keyword line stands in its place, nothing is consumed.
    if (has_id && card_start(r, flag) != '*') r.infile.skip_line();
    const bool mpp = skip_mpp_cards(r);

    card_start(r, flag);
    // Fields are read strictly in card order, each call taking the next one, so values the deck
    // has no use for must still be read to reach those behind them.
    const int ssid_read = ifield(r, flag);
    const int msid_read = ifield(r, flag);
    const int sstyp = ifield(r, flag);
    const int mstyp = ifield(r, flag);
    // The ids can be resolved only now, because contact_side_id needs the set type and the two
    // type fields stand after both ids on the card.
    const int ssid = static_cast<int>(contact_side_id(r, ssid_read, sstyp));
    const int msid = static_cast<int>(contact_side_id(r, msid_read, mstyp));
    note_contact_side(r, ssid, sstyp);
    note_contact_side(r, msid, mstyp);
    const int sboxid = static_cast<int>(idfield(r, flag, IdKind::define));
    const int mboxid = static_cast<int>(idfield(r, flag, IdKind::define));
    const int spr = ifield(r, flag);
    const int mpr = ifield(r, flag);

    next_card(r, flag);
    const float fs = rfield(r, flag);
    const float fd = rfield(r, flag);
    const float dc = rfield(r, flag);
    const float vc = rfield(r, flag);
    const float vdc = rfield(r, flag);
    const int penchk = ifield(r, flag);
    const float bt = rfield(r, flag);
    const float dt = rfield(r, flag);

    next_card(r, flag);
    const float sfs = rfield(r, flag);
    const float sfm = rfield(r, flag);
    const float sst = rfield(r, flag);
    const float mst = rfield(r, flag);
    const float sfst = rfield(r, flag);
    const float sfmt = rfield(r, flag);
    const float fsf = rfield(r, flag);
    const float vsf = rfield(r, flag);

    // The option cards after card 3 (orthotropic or thermal friction, ...)
    // carry nothing for the Tessarin deck.
    const int options = option_cards(r.cbuffer);
    // The loop stops on the last option card, and the next_card call that follows moves past it.
    // With THERMAL_FRICTION two cards are passed, and the third is the eroding card or card A.
    for (int k = 0; k < options; ++k) next_card(r, flag);

    int isym = 0, erosop = 0, iadj = 0;
    // Only the eroding types have this card, and it stands before card A. Reading it for another
    // type would take card A for it and lose soft, sofscl and bsort.
    if (eroding) {
        next_card(r, flag);
        isym = ifield(r, flag);
        erosop = ifield(r, flag);
        iadj = ifield(r, flag);
    }

    // Optional card A, when the next non-comment line is no keyword line.
    // Its blank fields read as 0, bsort included.
    int soft = 0, lcidab = 0, depth = 0, bsort = 10, frcfrq = 0;
    // These initial values stand when card A is missing. soft then stays 0, so the penalty factor
    // comes from sfs, and the global block gets a bsort of 10.
    float sofscl = 1.0f, maxpar = 0.0f, sbopt = 0.0f;
    const bool card_a = next_card(r, flag) != '*';
    if (card_a) {
        soft = ifield(r, flag);
        sofscl = rfield(r, flag);
        lcidab = static_cast<int>(idfield(r, flag, IdKind::curve));
        maxpar = rfield(r, flag);
        sbopt = rfield(r, flag);
        depth = ifield(r, flag);
        bsort = ifield(r, flag);
        frcfrq = ifield(r, flag);
    }
    end_card(r);

    // Slave/master contact (scheme 2) is written as global contact, scheme 0.
    const int scheme = 0;
    // The warning goes to the console once at most, for the first contact and only if it names a
    // slave set. The scheme written is 0 in either case.
    if (n == 1 && ssid != 0)
        r.console.w("\nWarning: Contact Scheme 2 being used. Changing to global contact scheme 0.\n");
    // soft chooses the source of the factor, and a 0 from either source becomes 1. With soft = 0
    // and sfs = 0 the result is 1.0; with soft = 1 and sofscl = 0.1 it is 0.1, whatever sfs holds.
    float psf = soft != 0 ? sofscl : sfs;
    if (psf == 0.0f) psf = 1.0f;

    Out& o = r.inpfile;
    if (n == 1) global_contact_options(r, scheme, bsort, soft, psf, sfst);
    // The numbers are a fixed example, not the ssid and msid of this keyword, and the leading "!"
    // keeps the line a comment.
    o.w("!Contact set pair                     : %5i %4i %4i %4.1f", 1, 1, 2, 1.0);
    o.w("   !--- CID  SSID  MSID  PSF\n");

    // The log calls build one entry in order: the recognized keyword, its notes, then the list of
    // unused values opened by log_unused. Keep new values below that call.
    log_recognized(r);
    if (has_id) log_note(r, Note::ignored_title);
    if (mpp) log_note(r, Note::ignored_mpp_cards);
    if (options > 0) log_note(r, Note::ignored_option_cards);
    log_note(r, Note::ignored_cards_b_c);
    log_unused(r);
    log_int(r, "msid", msid);
    log_int(r, "sstyp", sstyp);
    log_int(r, "mstyp", mstyp);
    log_int(r, "sboxid", sboxid);
    log_int(r, "mboxid", mboxid);
    log_int(r, "spr", spr);
    log_int(r, "mpr", mpr);
    log_real(r, "fs", fs);
    log_real(r, "fd", fd);
    log_real(r, "dc", dc);
    log_real(r, "vc", vc);
    log_real(r, "vdc", vdc);
    log_int(r, "penchk", penchk);
    log_real(r, "bt", bt);
    log_real(r, "dt", dt);
    // sfs is listed as unused only when sofscl took its place as the penalty factor. The sofscl
    // line further down is the mirror case, so at most one of the two is listed.
    if (soft != 0) log_real(r, "sfs", sfs);
    log_real(r, "sfm", sfm);
    log_real(r, "sst", sst);
    log_real(r, "mst", mst);
    log_real(r, "sfmt", sfmt);
    log_real(r, "fsf", fsf);
    log_real(r, "vsf", vsf);
    if (eroding) {
        log_int(r, "isym", isym);
        log_int(r, "erosop", erosop);
        log_int(r, "iadj", iadj);
    }
    // Without card A these variables hold only their initial values, which the deck never gave, so
    // they are kept out of the log.
    if (card_a) {
        if (soft == 0) log_real(r, "sofscl", sofscl);
        log_int(r, "lcidab", lcidab);
        log_real(r, "maxpar", maxpar);
        log_real(r, "sbopt", sbopt);
        log_int(r, "depth", depth);
        log_int(r, "frcfrq", frcfrq);
    }
    return n;
}

void contact_section(Run& r) {
    Out& o = r.inpfile;
    if (r.stndflag == 0 || r.defflag == 1) {
        o.w("!------------------------------------------------\n");
        o.w("! Contact Section\n");
        o.w("!------------------------------------------------\n");
        o.w("\n");
    }

    // The pass writes its lines into the deck as it meets the keywords and updates ncontact and
    // ntied, so everything below that depends on the two counts must come after it.
    run_pass(r, contact_table);

    if (r.ntied > 0) o.w("\n");
    // Only contact() raises ncontact. A deck whose automatic contacts all became tied nodes
    // therefore still gets the warning and the templates, after its live tied-node lines.
    if (r.ncontact == 0) {
        r.console.w("\nWarning: No contact card found - Contact turned off\n");
        if (r.stndflag == 0) no_contact_template(r);
        if (r.defflag == 1) thermal_contact(r);
    }
    // With contflag 2 the tied-node converter writes the live definition itself, so the commented
    // example is left out.
    if (r.defflag == 1 && r.contflag != 2) tied_node_options(r);
    o.w("\n\n");
}

// Returns the same table that contact_section runs, so a row added there shows up here without
// further change.
std::span<const Rule> contact_pass_table() { return contact_table; }

} // namespace dekcon
