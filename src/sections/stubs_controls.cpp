// Placeholder until the section is written.
#include "sections/sections.hpp"

namespace dekcon {
void pass1(Run&) {}
void header_and_timing(Run&) {}
void status_section(Run&) {}
void history_pass(Run&) {}
void global_controls(Run&) {}
void amr_section(Run&) {}
void plot_section(Run&) {}
void restart_section(Run&) {}
void partition_section(Run&) {}
} // namespace dekcon
