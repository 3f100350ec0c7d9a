// Automatic contacts ("*CONTACT_AUTOMATIC_NODES_TO_SURFACE",
// "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE") turned into live tied-node lines of
// the Contact section when contflag is 2: one line per keyword ties the slave
// set to the master segment set. No debug entry is written.
#include "contact/contact.hpp"

#include <cstddef>
#include <string>

#include "deck/fields.hpp"
#include "deck/offsets.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

// The longest heading kept from an ID card.
constexpr std::size_t heading_max = 79;

// The rest of the current line, through its newline, as a heading: its first
// 79 characters are kept, the rest is read and dropped.
std::string rest_of_line(Run& r) {
    std::string text;
    for (;;) {
        int c = r.infile.get();
        if (c == '\n' || c == Stream::eof) break;
        if (text.size() < heading_max) text.push_back(static_cast<char>(c));
    }
    return text;
}

// LS-DYNA slave set type to the Tessarin one (0 node set, 1 segment set).
int slave_type(int sstyp) {
    if (sstyp == 0) return 1; // segment set
    if (sstyp == 4) return 0; // node set
    return sstyp;
}

} // namespace

int surfcon2tnodes(Run& r, int count) {
    const int n = count + 1;
    int flag = 0;

    // The ID card: the contact id, then the heading from column 11. A keyword
    // without one (or whose ID card is missing) has an empty heading.
    std::string heading;
    if (has_id_card(r.cbuffer) && card_start(r, flag) != '*') {
        fblanks(r, 10, flag); // the contact id: the Tessarin line has no place for it
        heading = rest_of_line(r);
    }
    skip_mpp_cards(r);

    card_start(r, flag);
    const int ssid_read = ifield(r, flag);
    const int msid_read = ifield(r, flag);
    const int sstyp = ifield(r, flag);
    const int mstyp = ifield(r, flag);
    const int ssid = static_cast<int>(contact_side_id(r, ssid_read, sstyp));
    const int msid = static_cast<int>(contact_side_id(r, msid_read, mstyp));
    note_contact_side(r, ssid, sstyp);
    note_contact_side(r, msid, mstyp);

    next_card(r, flag);
    const float fs = rfield(r, flag);
    const float fd = rfield(r, flag);

    // Card 3, the option cards after it and optional card A carry nothing
    // for the tied-node line.
    next_card(r, flag);
    for (int k = option_cards(r.cbuffer); k > 0; --k) next_card(r, flag);
    if (next_card(r, flag) != '*') r.infile.skip_line();

    Out& o = r.inpfile;
    if (n == 1) {
        o.w(" Tied node definition:\n");
        o.w("!%9s %8s %8s %8s %8s %8s %7s %7s %7s %7s\n", "slvid", "stype", "mstrsid", "effstr", "pcut", "sn", "ss",
            "n", "m", "radius");
    }
    o.w(" %9i %8i %8i %8.1f %8.1f %8.1f %7.1f %7.1f %7.1f %7.1f   !---%-80s\n", ssid, slave_type(sstyp), msid, fs, 0.0,
        0.0, 0.0, 0.0, 0.0, fd, heading.c_str());
    return n;
}

}  // namespace dekcon
