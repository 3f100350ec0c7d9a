// Control and template sections of the main input deck, in the order the
// driver writes them: pass 1 (title, controls, output keywords), the deck
// header with the timing and data control section, the status file section,
// the history pass, the global controls, the AMR section, the SPH control
// section, and the plot, restart and partition sections.
#pragma once

namespace dekcon {

struct Run;

void pass1(Run& r);              // pass 1: carried values from *TITLE, *CONTROL_*, *DATABASE_*
void header_and_timing(Run& r);  // deck header, title, timing and data control
void status_section(Run& r);     // status file control (stndflag 0)
void history_pass(Run& r);       // *DATABASE_HISTORY_* history lines
void global_controls(Run& r);    // global contact, hourglass and viscosity controls
void amr_section(Run& r);        // AMR template (amrflag 1) and the newlines after it
void sph_section(Run& r);        // SPH control section; takes the back-patch position
void plot_section(Run& r);       // plot options (plotflag 1)
void restart_section(Run& r);    // restart control
void partition_section(Run& r);  // partition

} // namespace dekcon
