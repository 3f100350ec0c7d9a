// The shared layout of material and equation-of-state definitions: title,
// cards, section and definition lines, property line pairs and unused fields.
#include "materials/layout.hpp"

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "driver/text.hpp"

namespace dekcon {

Cards::Cards(Run& r) : r_(r) { card_start(r_, flag_); }

std::string Cards::id(IdKind kind) {
    std::string s;
    idstring(r_, s, 10, flag_, kind);
    return s;
}

float Cards::real() { return static_cast<float>(fblanks(r_, 10, flag_)); }

void Cards::next() { next_card(r_, flag_); }

std::string title_card(Run& r) {
    std::string title;
    readtitle(r, title);
    return with_affixes(r, title);
}

// A longer variant that reaches a converter by its prefix (such as
// *MAT_RIGID_DISCRETE_TITLE reaching the rigid material) carries a title card
// too: it is read whenever the keyword line ends in TITLE, as the failure pass
// reads it, so the card is never taken for the material's first card.
std::string title_or(Run& r, std::string_view titled, std::string_view name) {
    return begins(r.cbuffer, titled) || ends_in(r.cbuffer, "TITLE") ? title_card(r) : std::string(name);
}

void material_definition(Run& r, const std::string& mid, int mtyp, float ro, const std::string& title) {
    TextLine t;
    t.text("\n!--------------------------- MID       MTYP    Density   Title ------------------------\n");
    // " Material Definition: %10s %10i %10.3e   %20s\n"
    t.text(" Material Definition: ").right(mid.c_str(), 10).ch(' ').integer(mtyp, 10).ch(' ');
    t.sci(static_cast<double>(ro), 10, 3).text("   ").right(title.c_str(), 20).ch('\n');
    r.inpfile.put(t.view());
    note_written_text(r, RefKind::material, mid);
}

void eos_definition(Run& r, const std::string& eosid, int eostyp, const std::string& title) {
    TextLine t;
    t.text("\n!------------------------- EOSID     EOSTYP      Title");
    t.text(" --------------------------------\n");
    // " EOS definition:%16s%11i%5s%20s\n" with " " in the %5s
    t.text(" EOS definition:").right(eosid.c_str(), 16).integer(eostyp, 11).right(" ", 5);
    t.right(title.c_str(), 20).ch('\n');
    r.inpfile.put(t.view());
    note_written_text(r, RefKind::eos, eosid);
}

// The label line, "!%9s" then " %10s" per further label, and the value line.
void line_pair(Run& r, std::span<const Col> cols, Tail tail) {
    TextLine t;
    bool first = true;
    for (const Col& c : cols) {
        if (first)
            t.ch('!').right(c.label, 9);
        else
            t.ch(' ').right(c.label, 10);
        first = false;
    }
    t.ch('\n');
    first = true;
    for (const Col& c : cols) {
        if (!first && tail == Tail::none) t.ch(' ');
        first = false;
        double v = static_cast<double>(c.value);
        switch (c.fmt) {
        case Fmt::e: t.sci(v, 10, 3); break;   // "%10.3e"
        case Fmt::f1: t.fixed(v, 10, 1); break; // "%10.1f"
        case Fmt::f2: t.fixed(v, 10, 2); break; // "%10.2f"
        case Fmt::zero: t.integer(0, 10); break; // "%10i"
        }
        if (tail == Tail::blank_each) t.ch(' ');
    }
    t.ch('\n');
    r.inpfile.put(t.view());
}

void line_pair(Run& r, std::initializer_list<Col> cols) {
    line_pair(r, std::span<const Col>(cols.begin(), cols.size()), Tail::none);
}

void fillers(Run& r, int n) {
    for (int i = 0; i < n; ++i) line_pair(r, {blank});
}

void log_reals(Run& r, std::initializer_list<Unused> fields) {
    for (const Unused& f : fields) log_real(r, f.name, static_cast<double>(f.value));
}

} // namespace dekcon
