/*
 * Writes the debug file's entries and keeps the run's tallies in step with them: small formatters
 * build each line in a TextLine and hand it to r.outfile. A pass reports on the keyword held in
 * r.cbuffer, so that buffer must still hold the keyword line when an entry function is called.
 * Skipped keywords take a longer path, which notes where the keyword first stood and reads ahead
 * in the input to count the entities left out. Texts for standard error go through one gate that
 * drops repeats, then holds or writes them. The final pass runs a rule table over the deck so that
 * keywords without a handler still get an entry.
 */
#include "deck/passes.hpp"
#include "driver/log.hpp"

#include "deck/model.hpp"
#include "deck/params.hpp"
#include "deck/pass.hpp"
#include "definitions/transform.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace dekcon {

namespace {

// "<text>" to the debug file.
void put(Run& r, const TextLine& t) { r.outfile.put(t.view()); }

// "\n%s<text>" of the keyword line.
void keyword_entry(Run& r, std::string_view text) {
    TextLine t;
    // The leading newline sets entries apart; the line's own ending must come from text, as
    // nothing is added after it.
    t.ch('\n').str(r.cbuffer.c_str()).text(text);
    put(r, t);
}

// "%10s:%10i<text>" / "%10s:%10lli<text>"
void int_entry(Run& r, const char* name, long long v, std::string_view text) {
    TextLine t;
    // With name "ioopt" and v 3 this gives five blanks, ioopt, a colon, nine blanks and 3, so the
    // colons of an entry's fields line up.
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

namespace {

// The option words of an element keyword that add a card to each element.
int element_cards(std::string_view line) {
    // Starts at the element's own card. A keyword ending in _THICKNESS_BETA_OFFSET gives 3: the
    // base card, one for the offset, and one shared by thickness and beta.
    int cards = 1;
    bool thickness = false;
    static constexpr std::string_view one_more[] = {"_OFFSET", "_ORIENTATION", "_SCALAR", "_SECTION",
                                                    "_PID",    "_WARPAGE",     "_ELBOW",  "_DOF"};
    for (std::string_view w : one_more)
        if (line.find(w) != std::string_view::npos) ++cards;
    // These options share a single card, so a flag is set instead of adding one for each word
    // found.
    for (std::string_view w : {std::string_view("_THICKNESS"), std::string_view("_BETA"), std::string_view("_MCID")})
        if (line.find(w) != std::string_view::npos) thickness = true;
    if (line.find("_ORTHO") != std::string_view::npos) cards += 2;
    return cards + (thickness ? 1 : 0);
}

// Whether a card of a composite shell block is an element card (ids only)
// rather than a ply card (thicknesses and angles, written with a point).
bool integers_only(std::string_view line) {
    // A single point anywhere marks a ply card. A line without digits, such as a blank one, fails
    // the last test and is not counted either.
    if (std::memchr(line.data(), '.', line.size())) return false;
    for (char c : line)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// The entities of a block whose data is not written, read from its data
// lines (the stream stands after its keyword line and is left there): an
// element or node per card (elements over the cards each takes; composite
// shells by their element cards), one set, part, material, curve or
// included file per block.
long long block_entities(Run& r, DataKind kind) {
    const bool lines = kind == DataKind::nodes || kind == DataKind::shells || kind == DataKind::solids ||
                       kind == DataKind::sph || kind == DataKind::other_elements;
    if (!lines) return 1;
    // The next keyword has already been reached, so the block has no data lines; reading on would
    // count the cards of another block.
    if (r.at_keyword) return 0;
    Stream& in = r.infile;
    const long long at = in.tell();
    const bool composite = r.cbuffer.find("COMPOSITE") != std::string::npos;
    long long cards = 0;
    for (;;) {
        // The view may end before the line does. Without a newline in it, only the part seen is
        // judged and skip_line moves past the rest.
        const std::string_view v = in.peek(256);
        if (v.empty() || v[0] == '*') break;
        const char* nl = static_cast<const char*>(std::memchr(v.data(), '\n', v.size()));
        const std::size_t n = nl ? static_cast<std::size_t>(nl - v.data()) : v.size();
        // Comment lines starting with $ take no part in the count; in a composite block the ply
        // cards are left out too.
        if (v[0] != '$' && (!composite || integers_only(v.substr(0, n)))) ++cards;
        if (nl) in.skip(n + 1);
        else in.skip_line();
    }
    // The calling pass goes on reading from here, so the look-ahead must leave no trace.
    in.seek(at);
    if (composite || kind == DataKind::nodes) return cards;
    // Integer division drops an incomplete last element: 7 cards at 3 per element count as 2.
    return cards / element_cards(r.cbuffer);
}

} // namespace

void log_recognized(Run& r) {
    ++r.tally.converted;
    // Set only when data_kind returns true, so the test below must ask that first. The comparison
    // with node_sets relies on the order of DataKind's enumerators.
    DataKind kind;
    // Sets, parts, materials and curves written are counted by their
    // entries; nodes and elements by the geometry pass.
    if (data_kind(r.cbuffer, kind) && kind >= DataKind::node_sets) ++r.tally.written[static_cast<std::size_t>(kind)];
    keyword_entry(r, " . . . recognized keyword\n");
}

void log_handled(Run& r) {
    ++r.tally.handled;
    keyword_entry(r, " . . . recognized keyword\n");
}

void log_recognized_accel(Run& r) {
    // Unlike log_recognized, this adds nothing to tally.written.
    ++r.tally.converted;
    keyword_entry(r, " . . . recognized keyword using accelerometer functionality\n");
}

void log_skipped(Run& r) {
    keyword_entry(r, " . . . skipped\n");
    // Bookkeeping keywords get the skipped line in the debug file but count as handled, and so
    // stay out of the skipped and not-written tallies.
    if (bookkeeping_keyword(r.cbuffer)) {
        ++r.tally.handled;
        return;
    }
    Tally& t = r.tally;
    t.skip(r.cbuffer);
    const std::string name(first_word(r.cbuffer));
    // Later blocks of the same name leave the first place as it is.
    if (!t.first_skipped.count(name)) {
        // Its line is counted only if a report asks for it.
        const Stream::Origin o = r.infile.origin();
        FirstPlace first;
        // The keyword's offset counts from the start of its stream; adding the origin's base makes
        // it a position in the whole. For a keywords stream that position must still be mapped
        // back to the model.
        if (r.places && o.kind != Stream::Origin::none && r.keyword_at >= 0) {
            const long long at = r.keyword_at + o.base;
            first.model_pos = o.kind == Stream::Origin::keywords ? r.places->model_of(at) : at;
        } else {
            // Without a usable position the file and line are worked out now.
            const Place at = keyword_place(r);
            first.file = at.file;
            first.line = at.line;
        }
        t.first_skipped.emplace(name, first);
    }
    DataKind kind;
    if (data_kind(r.cbuffer, kind)) {
        NotWritten& w = t.not_written[name];
        w.kind = kind;
        ++w.blocks;
        // Blocks of one name add up: two node blocks of 10 and 5 cards give 2 blocks and 15
        // entities.
        w.entities += block_entities(r, kind);
    } else {
        ++t.not_needed[keyword_group(r.cbuffer)];
    }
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
    // There is no default case: a new enumerator would raise the tally but write no line until it
    // is added here.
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
    // Counted per call, so three cut fields under one keyword add three.
    ++r.tally.truncated;
    int_entry(r, name, v, " . . . Not all values printed\n");
}

void log_truncated_long(Run& r, const char* name, long long v) {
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
    // Checked before holding, so a context keeps one copy. A run that later receives texts from
    // several contexts checks again against its own set, and the same warning from two of them is
    // written once.
    if (t.deck && !r.params.warned.insert(t.warning ? line : t.text).second) return;
    // A held warning enters r.warnings only when it is finally written, so it is not listed twice.
    if (r.hold_stderr) {
        r.held_stderr.push_back(std::move(t));
        return;
    }
    std::fputs(t.warning ? line.c_str() : t.text.c_str(), stderr);
    // The text is moved out last, after the write above has used it.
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
    {"*DEFINE_TRANSFORMATION", Act::convert, transformation_entry},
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

// The span views a table with static lifetime, so it stays valid after the call.
std::span<const Rule> final_pass_rules() { return final_rules; }

// The table keeps longer names ahead of the prefixes that cover them, such as *ELEMENT_SHELL
// before *ELEMENT, and the bare * last; new rules should keep to that order.
void final_pass(Run& r) { run_pass(r, final_rules); }

std::span<const Rule> final_table() { return final_rules; }

} // namespace dekcon
