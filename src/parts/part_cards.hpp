// The cards of one part in a *PART block. A plain part is its title card and
// its data card. The option forms (*PART_INERTIA, *PART_CONTACT, ... and their
// combinations, the option words in any order) add per part, in this order:
// 3 inertia cards (a 4th when IRCS, columns 41-50 of the first, is 1), then one
// card each for REPOSITION, CONTACT, PRINT, ATTACHMENT_NODES and FIELD;
// AVERAGED adds none. Every part of such a block is read. Other *PART_ forms
// carry cards that cannot be told apart, so only their first part is read.
#pragma once

#include <string>
#include <string_view>

#include "deck/fields.hpp"

namespace dekcon {

struct Run;

struct PartCards {
    bool variant = false;  // the keyword line begins with "*PART_"
    bool options = false;  // a variant made of the option words only
    bool inertia = false;  // inertia cards follow the data card
    int more = 0;          // option cards after the inertia cards
};

PartCards part_cards(std::string_view keyword_line);

// Passes over the option cards of one part, entered inside its data card
// once its fields are read; leaves the stream inside the last card passed
// (as the data card leaves it), or at the next keyword line, which is not
// consumed.
void skip_part_options(Run& r, const PartCards& cards, int& flag);

// The parts of the *PART block whose keyword line was just read, for the
// passes that only look at them: for each part with a data card,
// visit(flag) reads the fields it wants from that card and returns whether
// the walk goes on; the title is passed over, and so are the option cards.
// A title card the block's end follows holds no part and ends the walk.
template <class Visit>
void each_part(Run& r, const PartCards& cards, Visit visit) {
    int flag = 0;
    std::string title;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        readtitle(r, title);
        if (card_start(r, flag) == '*') return;
        if (!visit(flag)) return;
        if (cards.variant && !cards.options) return;
        skip_part_options(r, cards, flag);
    }
}

} // namespace dekcon
