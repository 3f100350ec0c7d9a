/*
 * Turns the option words of a *PART_ keyword line into a count of extra cards, then steps the
 * reader past them. part_cards only parses text; its result drives skip_part_options, which moves
 * through the deck with the caller's flag and passes the inertia cards before those of the other
 * options.
 */
#include "parts/part_cards.hpp"

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/variant.hpp"
#include "driver/run.hpp"

namespace dekcon {

PartCards part_cards(std::string_view keyword_line) {
    PartCards p;
    p.variant = begins(keyword_line, "*PART_");
    if (!p.variant) return p;
    // The option words, each with the cards it adds after the inertia cards.
    struct Option {
        std::string_view word;
        int cards;
    };
    static constexpr Option words[] = {
        {"INERTIA", 0}, {"REPOSITION", 1}, {"CONTACT", 1}, {"PRINT", 1},
        {"ATTACHMENT_NODES", 1}, {"FIELD", 1}, {"AVERAGED", 0},
    };
    // Dropping the six characters of "*PART_" leaves, say, "INERTIA_CONTACT", which yields inertia
    // = true and more = 1.
    std::string_view rest = keyword_name(keyword_line).substr(6);
    while (!rest.empty()) {
        const Option* found = nullptr;
        for (const Option& o : words)
            if (begins(rest, o.word) && (rest.size() == o.word.size() || rest[o.word.size()] == '_')) {
                found = &o;
                break;
            }
        // One unknown word discards whatever the earlier words added.
        if (!found) return PartCards{true, false, false, 0};
        if (found->word == "INERTIA") p.inertia = true;
        p.more += found->cards;
        rest.remove_prefix(found->word.size());
        if (!rest.empty()) rest.remove_prefix(1);
    }
    p.options = true;
    return p;
}

void skip_part_options(Run& r, const PartCards& cards, int& flag) {
    if (cards.inertia) {
        // First inertia card: XC YC ZC TM, then IRCS in columns 41-50.
        next_card(r, flag);
        for (int k = 0; k < 4; ++k) fblanks(r, 10, flag);
        const int ircs = ifield(r, flag);
        // The inertia option has three cards, and IRCS = 1 adds a fourth.
        next_card(r, flag);
        next_card(r, flag);
        if (ircs == 1) next_card(r, flag);
    }
    for (int k = 0; k < cards.more; ++k) next_card(r, flag);
}

} // namespace dekcon
