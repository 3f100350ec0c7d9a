// The entry forms of the debug file debug.dekcon. A converted keyword's entry
// is: log_recognized, its notes, then log_noloss or log_unused followed by one
// field line per field the Tessarin deck does not carry.
#pragma once

#include <span>
#include <string>

namespace dekcon {

struct Run;
struct Rule;
struct HeldText;

// The notes that stand between an entry's recognized line and its fields.
enum class Note {
    ignored_title,        // "ignored title line"
    ignored_card2,        // "additional options ignored on card 2"
    ignored_cards2up,     // "additional options ignored on cards 2 and up"
    ignored_cards3up,     // "additional options ignored on cards 3 and up"
    ignored_cards_b_c,    // "ignored optional cards b and c"
    ignored_mpp_cards,    // "ignored mpp cards"
    ignored_option_cards, // "ignored option cards after card 3"
    ignore_card2,         // "ignore optional card 2"
    conwep_not_needed,    // "not needed for CONWEP in Tessarin"
    conwep_segment_sets,  // "CONWEP only available for segment sets in Tessarin"
    printed_definitions,  // "printed definitions"
    accel_history,        // "Accelerometer history:"
    node_history,         // "Node history:"
};

// The values a changed-value line announces.
enum class Changed {
    changing_to_1,  // " . . . Changing to 1 in Tessarin input"
    changed_to_1,   // " . . . Changed to 1 for Tessarin input"
    changed_to_100, // " . . . Changed to 100 for Tessarin input"
    changed_to_0,   // " . . . Changed to 0 for Tessarin input"
    changed_ioopt,  // " . . . Changed to ioopt=1 for Tessarin input"
};

void log_opening(Run& r, const std::string& source);
void log_recognized(Run& r);
// The recognized entry of a keyword that carries no model data (a read
// include or parameter keyword, an applied transformation): not counted as
// converted.
void log_handled(Run& r);
void log_recognized_accel(Run& r);
void log_skipped(Run& r);
void log_noloss(Run& r);
// The ceramic material's own closing line, "no unused variable:".
void log_noloss_ceramic(Run& r);
void log_unused(Run& r);
void log_real(Run& r, const char* name, double v);
void log_int(Run& r, const char* name, int v);
void log_text(Run& r, const char* name, const std::string& text);
void log_changed(Run& r, const char* name, int v, Changed how);
void log_changed_ilopt(Run& r, const char* name, double v);
void log_applied(Run& r, const char* name, double v);
void log_truncated(Run& r, const char* name, int v);
void log_truncated_long(Run& r, const char* name, long long v);
void log_truncated_real(Run& r, const char* name, double v);
void log_note(Run& r, Note note);
void log_closing(Run& r);

// A text for standard error (a warning): written there, or held when the
// run's context holds them (deck marks a deck warning, written once).
void stderr_text(Run& r, const std::string& text, bool deck = false);
// A text held by a context (or made now) given to the run: held again when
// this context holds its texts too, else written (and, for a warning, kept
// in r.warnings); one marked `deck` only when not given before.
void give_held(Run& r, HeldText t);

// Final pass: a skipped entry for every keyword that no family handles.
void final_pass(Run& r);
std::span<const Rule> final_pass_rules();

} // namespace dekcon
