/*
 * Pairs the name of each listed pass table with the function that returns it, so that a caller can
 * go through the tables in one loop.
 */
#include "deck/passes.hpp"

namespace dekcon {

namespace {
// Holds function pointers, so a table is fetched when its entry is called; a table without a row
// here is missing from all_passes().
constexpr NamedPass passes[] = {
    {"pass1_table", pass1_table},
    {"history_table", history_table},
    {"control_sph_table", control_sph_table},
    {"sph_part_table", sph_part_table},
    {"eos_table", eos_table},
    {"materials_table", materials_table},
    {"conditions_table", conditions_table},
    {"accel_table", accel_table},
    {"loadcurve_table", loadcurve_table},
    {"node_table", node_table},
    {"shell_table", shell_table},
    {"solid_table", solid_table},
    {"sph_table", sph_table},
    {"set_table", set_table},
    {"contact_pass_table", contact_pass_table},
    {"part_table", part_table},
    {"section_table", section_table},
    {"failure_table", failure_table},
    {"hourglass_table", hourglass_table},
    {"final_table", final_table},
};
} // namespace

std::span<const NamedPass> all_passes() { return passes; }

} // namespace dekcon
