// Every pass table of the run, for the check that no row is swallowed by an
// earlier, shorter row of the same table.
#pragma once

#include <span>

#include "deck/pass.hpp"

namespace dekcon {

std::span<const Rule> pass1_table();
std::span<const Rule> history_table();
std::span<const Rule> control_sph_table();
std::span<const Rule> sph_part_table();
std::span<const Rule> eos_table();
std::span<const Rule> materials_table();
std::span<const Rule> conditions_table();
std::span<const Rule> accel_table();
std::span<const Rule> loadcurve_table();
std::span<const Rule> node_table();
std::span<const Rule> shell_table();
std::span<const Rule> solid_table();
std::span<const Rule> sph_table();
std::span<const Rule> set_table();
std::span<const Rule> contact_pass_table();
std::span<const Rule> part_table();
std::span<const Rule> section_table();
std::span<const Rule> failure_table();
std::span<const Rule> hourglass_table();
std::span<const Rule> final_table();

struct NamedPass {
    const char* name;
    std::span<const Rule> (*rules)();
};
std::span<const NamedPass> all_passes();

} // namespace dekcon
