// The Contact section of the main input deck: the contact pass and its
// converters (contacts, and automatic contacts turned into tied nodes).
#pragma once

#include <span>
#include <string>

namespace dekcon {

struct Run;
struct Rule;

void contact_section(Run& r);  // banner, contact pass, templates

// The contact pass's dispatch table, in the order its rows are tried.
std::span<const Rule> contact_rules();

// True when a contact keyword line announces an ID card (contact id and
// heading) before card 1: it ends in "ID" or in "TITLE", trailing blanks
// aside. The "_TITLE" form carries the same card as the "_ID" form; reading
// that card as card 1 would shift every value of the keyword by one card.
// An _MPP form (..._ID_MPP) has its ID card too.
bool has_id_card(const std::string& line);

// True when the keyword name holds "_TIED" or "_TIEBREAK": a tied contact.
bool tied_contact(const std::string& line);

// The MPP cards of an _MPP form, after the ID card: the first, and a second
// when its line begins with "&"; both passed over. False for other forms.
bool skip_mpp_cards(Run& r);

// The option cards between card 3 and optional card A: 4 for
// _ORTHO_FRICTION, 2 for _THERMAL_FRICTION, 1 for _COMPOSITE and
// _LUBRICATION, else 0.
int option_cards(const std::string& line);

// A converted "*CONTACT_..." keyword: the global contact options block (first
// keyword of the run only), a commented set pair line and the log entry.
// Takes the contact count and returns it plus one.
int contact(Run& r, int count);

// An automatic contact turned into a live tied-node line. Takes the tied-node
// count and returns it plus one; writes no log entry.
int surfcon2tnodes(Run& r, int count);

} // namespace dekcon
