// The shell forms whose cards the shell converters cannot read: composite
// shells carry ply cards of varying count after each element, so their
// elements cannot be told from the plies. Such a block is skipped, and since
// its elements are then missing from the geometry file, the run says so on
// standard error once the shell pass is over.
#include <cstdio>

#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "geometry/geometry.hpp"

namespace dekcon {

void composite_shells(Run& r) {
    if (r.composite_blocks++ == 0) r.composite_at = keyword_place(r);
    log_skipped(r);
}

void plain_shells(Run& r) {
    if (has_word(r.cbuffer, "COMPOSITE"))
        composite_shells(r);
    else
        eshell(r);
}

void thickness_shells(Run& r) {
    if (has_word(r.cbuffer, "COMPOSITE"))
        composite_shells(r);
    else
        eshellt(r);
}

void composite_warning(Run& r) {
    if (r.composite_blocks == 0) return;
    // Told once, at the first such block.
    char text[256];
    std::snprintf(text, sizeof text,
                  "%i composite shell block%s (*ELEMENT_SHELL_..._COMPOSITE) not converted: "
                  "their elements are missing from the geometry file",
                  r.composite_blocks, r.composite_blocks == 1 ? "" : "s");
    warn(r, r.composite_at, text);
}

} // namespace dekcon
