// The shared layout of material and equation-of-state definitions: title,
// cards, section and definition lines, property line pairs and unused fields.
#include "materials/layout.hpp"

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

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
    Out& o = r.inpfile;
    o.w("\n!--------------------------- MID       MTYP    Density   Title ------------------------\n");
    o.w(" Material Definition: %10s %10i %10.3e   %20s\n", mid.c_str(), mtyp, static_cast<double>(ro),
        title.c_str());
}

void eos_definition(Run& r, const std::string& eosid, int eostyp, const std::string& title) {
    Out& o = r.inpfile;
    o.w("\n!------------------------- EOSID     EOSTYP      Title");
    o.w(" --------------------------------\n");
    o.w(" EOS definition:%16s%11i%5s%20s\n", eosid.c_str(), eostyp, " ", title.c_str());
}

void line_pair(Run& r, std::span<const Col> cols, Tail tail) {
    Out& o = r.inpfile;
    bool first = true;
    for (const Col& c : cols) {
        if (first)
            o.w("!%9s", c.label);
        else
            o.w(" %10s", c.label);
        first = false;
    }
    o.put('\n');
    first = true;
    for (const Col& c : cols) {
        if (!first && tail == Tail::none) o.put(' ');
        first = false;
        double v = static_cast<double>(c.value);
        switch (c.fmt) {
        case Fmt::e: o.w("%10.3e", v); break;
        case Fmt::f1: o.w("%10.1f", v); break;
        case Fmt::f2: o.w("%10.2f", v); break;
        case Fmt::zero: o.w("%10i", 0); break;
        }
        if (tail == Tail::blank_each) o.put(' ');
    }
    o.put('\n');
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
