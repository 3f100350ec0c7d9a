#include "deck/passes.hpp"
#include "driver/log.hpp"

#include "deck/model.hpp"
#include "deck/params.hpp"
#include "deck/pass.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"

#include <cstdio>
#include <string_view>

namespace dekcon {

namespace {

// "<text>" to the debug file.
void put(Run& r, const TextLine& t) { r.outfile.put(t.view()); }

// "\n%s<text>" of the keyword line.
void keyword_entry(Run& r, std::string_view text) {
    TextLine t;
    t.ch('\n').str(r.cbuffer.c_str()).text(text);
    put(r, t);
}

// "%10s:%10i<text>" / "%10s:%10li<text>"
void int_entry(Run& r, const char* name, long v, std::string_view text) {
    TextLine t;
    t.right(name, 10).ch(':').integer(v, 10).text(text);
    put(r, t);
}

// "%10s:%10.3e<text>"
void real_entry(Run& r, const char* name, double v, std::string_view text) {
    TextLine t;
    t.right(name, 10).ch(':').sci(v, 10, 3).text(text);
    put(r, t);
}

} // namespace

void log_opening(Run& r, const std::string& source) {
    TextLine t;
    t.text("Opening ").str(source.c_str()).text(" file\n");
    put(r, t);
}

void log_recognized(Run& r) {
    ++r.tally.converted;
    keyword_entry(r, " . . . recognized keyword\n");
}

void log_recognized_accel(Run& r) {
    ++r.tally.converted;
    keyword_entry(r, " . . . recognized keyword using accelerometer functionality\n");
}

void log_skipped(Run& r) {
    r.tally.skip(r.cbuffer);
    keyword_entry(r, " . . . skipped\n");
}

void log_noloss(Run& r) { r.outfile.put("no unused variables\n"); }

void log_noloss_ceramic(Run& r) { r.outfile.put("no unused variable:\n"); }

void log_unused(Run& r) { r.outfile.put("unused variables:\n"); }

void log_real(Run& r, const char* name, double v) { real_entry(r, name, v, "\n"); }

void log_int(Run& r, const char* name, int v) { int_entry(r, name, v, "\n"); }

void log_text(Run& r, const char* name, const std::string& text) {
    TextLine t;
    t.right(name, 10).ch(':').right(text.c_str(), 10).ch('\n');
    put(r, t);
}

void log_changed(Run& r, const char* name, int v, Changed how) {
    ++r.tally.changed;
    switch (how) {
    case Changed::changing_to_1: int_entry(r, name, v, " . . . Changing to 1 in Tessarin input\n"); break;
    case Changed::changed_to_1: int_entry(r, name, v, " . . . Changed to 1 for Tessarin input\n"); break;
    case Changed::changed_to_100: int_entry(r, name, v, " . . . Changed to 100 for Tessarin input\n"); break;
    case Changed::changed_to_0: int_entry(r, name, v, " . . . Changed to 0 for Tessarin input\n"); break;
    case Changed::changed_ioopt: int_entry(r, name, v, " . . . Changed to ioopt=1 for Tessarin input\n"); break;
    }
}

void log_changed_ilopt(Run& r, const char* name, double v) {
    ++r.tally.changed;
    real_entry(r, name, v, " . . . Changed ilopt to 0.0 in Tessarin input\n");
}

void log_applied(Run& r, const char* name, double v) {
    real_entry(r, name, v, " . . . Applied to data points\n");
}

void log_truncated(Run& r, const char* name, int v) {
    ++r.tally.truncated;
    int_entry(r, name, v, " . . . Not all values printed\n");
}

void log_truncated_long(Run& r, const char* name, long v) {
    ++r.tally.truncated;
    int_entry(r, name, v, " . . . Not all values printed\n");
}

void log_truncated_real(Run& r, const char* name, double v) {
    ++r.tally.truncated;
    real_entry(r, name, v, " . . . Not all values printed\n");
}

void log_note(Run& r, Note note) {
    const char* text = "";
    switch (note) {
    case Note::ignored_title: text = "ignored title line\n"; break;
    case Note::ignored_card2: text = "additional options ignored on card 2\n"; break;
    case Note::ignored_cards2up: text = "additional options ignored on cards 2 and up\n"; break;
    case Note::ignored_cards3up: text = "additional options ignored on cards 3 and up\n"; break;
    case Note::ignored_cards_b_c: text = "ignored optional cards b and c\n"; break;
    case Note::ignored_mpp_cards: text = "ignored mpp cards\n"; break;
    case Note::ignored_option_cards: text = "ignored option cards after card 3\n"; break;
    case Note::ignore_card2: text = "ignore optional card 2\n"; break;
    case Note::conwep_not_needed: text = "not needed for CONWEP in Tessarin\n"; break;
    case Note::conwep_segment_sets: text = "CONWEP only available for segment sets in Tessarin\n"; break;
    case Note::printed_definitions: text = "printed definitions\n"; break;
    case Note::accel_history: text = "Accelerometer history:\n"; break;
    case Note::node_history: text = "Node history:\n"; break;
    }
    r.outfile.put(text);
}

void log_closing(Run& r) { r.outfile.put("\n **************** FINISHED **************** \n"); }

void stderr_text(Run& r, const std::string& text, bool deck) {
    HeldText t;
    t.deck = deck;
    t.text = text;
    give_held(r, std::move(t));
}

void give_held(Run& r, HeldText t) {
    // A text given once per run is looked up by what it writes: a warning's
    // line names its place.
    const std::string line = t.warning ? warning_line(t.at, t.text) : std::string();
    if (t.deck && !r.params.warned.insert(t.warning ? line : t.text).second) return;
    if (r.hold_stderr) {
        r.held_stderr.push_back(std::move(t));
        return;
    }
    std::fputs(t.warning ? line.c_str() : t.text.c_str(), stderr);
    if (t.warning) r.warnings.push_back(Warning{t.at.file, t.at.line, std::move(t.text)});
}

namespace {
// Families handled and reported by other passes are passed over; the rest
// gets a skipped entry. "*DEFINE_BOX" is compared over 10 characters and
// "*DEFINE_CURVE" over 12, so "*DEFINE_BO..." and "*DEFINE_CURV..." match too.
constexpr Rule final_rules[] = {
    {"*BOUNDARY", Act::accept},
    {"*CONTACT", Act::accept},
    {"*CONTROL", Act::accept},
    {"*DATABASE", Act::accept},
    {"*DEFINE_BOX", Act::accept, nullptr, 10},
    {"*DEFINE_COORDINATE", Act::accept},
    {"*DEFINE_CURVE", Act::accept, nullptr, 12},
    {"*ELEMENT_SHELL_BETA", Act::accept},
    {"*ELEMENT_SHELL_DOF", Act::accept},
    {"*ELEMENT_SHELL_MCID", Act::accept},
    {"*ELEMENT_SHELL_OFFSET", Act::accept},
    {"*ELEMENT_SHELL_THICKNESS", Act::accept},
    {"*ELEMENT_SHELL", Act::accept},
    {"*ELEMENT_SOLID_ORTHO", Act::accept},
    {"*ELEMENT_SOLID_DOF", Act::accept},
    {"*ELEMENT_SOLID_TET", Act::accept},
    {"*ELEMENT_SOLID", Act::accept},
    {"*ELEMENT_SPH", Act::accept},
    {"*ELEMENT", Act::skip},
    {"*END", Act::end},
    {"*EOS", Act::accept},
    {"*HOURGLASS", Act::accept},
    {"*INCLUDE", Act::convert, include_entry},
    {"*INITIAL", Act::accept},
    {"*LOAD", Act::accept},
    {"*MAT", Act::accept},
    {"*NODE", Act::accept},
    {"*PARAMETER", Act::convert, parameter_entry},
    {"*PART", Act::accept},
    {"*SECTION", Act::accept},
    {"*SET", Act::accept},
    {"*TITLE", Act::accept},
    {"*", Act::skip}, // any other keyword
};
} // namespace

std::span<const Rule> final_pass_rules() { return final_rules; }

void final_pass(Run& r) { run_pass(r, final_rules); }

std::span<const Rule> final_table() { return final_rules; }

} // namespace dekcon
