// The Plot Options, Restart Control and Partition sections of the main input
// deck: fixed templates that read nothing from the source deck. Lines that a
// standards file supplies are written only when none is chosen (stndflag 0).
#include "driver/run.hpp"
#include "sections/sections.hpp"

namespace dekcon {

// The material type and part id lines are written once, under the solid
// element switches; the shell elements have no such switches.
void plot_section(Run& r) {
    // Many lines are built by two calls: the first format has no newline and the second adds the
    // note and ends the line. Such a pair has to stay together and under the same condition, or
    // the note lands on a line of its own.
    Out& o = r.inpfile;
    // With a nonzero stndflag the guarded lines drop out whole, and the rest keep their wording
    // and order.
    const bool own = r.stndflag == 0;
    o.w("!------------------------------------------------\n");
    o.w("! Plot Options        \n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    // Both halves of the line sit inside the guard, so a standards file removes the value and its
    // note together.
    if (own) {
        o.w(" Plot file type                       : %10i", 2);
        o.w("       !--- 1=FieldView format, 2=VisIt format, 3=both\n");
    }
    // Written whatever stndflag is. The width of 10 pads the eight letters of the name with two
    // leading blanks, so that it ends in the same column as the numbers of the other lines.
    o.w(" Plot file base name                  : %10s", "tessarin");
    o.w("       !--- Defaults: drux (Fieldview), tessarin (VisIt)\n");
    if (own) {
        o.w(" Dump node velocity                   : %10i", 1);
        o.w("       !--- 0=off, 1=on (same for all \"Dump\" options)\n");
    }
    o.w(" Dump node acceleration               : %10i\n", 1);
    if (own) o.w(" Dump node mass                       : %10i\n", 1);
    o.w(" Dump node angular momentum           : %10i\n", 0);
    o.w(" Dump node angular velocity           : %10i\n", 0);
    if (own) o.w(" Dump solid element index             : %10i\n", 1);
    o.w(" Dump solid element rank              : %10i\n", 1);
    o.w(" Dump solid element effective strain  : %10i\n", 1);
    o.w(" Dump solid element yield function    : %10i\n", 1);
    o.w(" Dump solid element stress tensor     : %10i\n", 1);
    if (own) o.w(" Dump solid element material type     : %10i\n", 1);
    if (own) o.w(" Dump solid element part id           : %10i\n", 1);
    o.w(" Dump solid element history variables : %10i\n", 0);
    if (own) o.w(" Dump solid element internal energy   : %10i\n", 1);
    if (own) o.w(" Dump shell element index             : %10i\n", 1);
    o.w(" Dump shell element rank              : %10i\n", 0);
    o.w(" Dump shell element effective strain  : %10i\n", 0);
    o.w(" Dump shell element yield function    : %10i\n", 0);
    o.w(" Dump shell element stress tensor     : %10i\n", 0);
    o.w(" Dump shell element history variables : %10i\n", 0);
    if (own) o.w(" Dump particle velocity               : %10i\n", 1);
    o.w(" Dump particle acceleration           : %10i\n", 0);
    if (own) o.w(" Dump particle mass                   : %10i\n", 1);
    o.w(" Dump particle rank                   : %10i\n", 0);
    o.w(" Dump SPH rank                        : %10i\n", 0);
    o.w(" Dump SPH number of neighbors         : %10i\n", 0);
    if (own) o.w(" Dump SPH part id                     : %10i\n", 1);
    if (own) o.w(" Dump SPH mass                        : %10i\n", 1);
    o.w(" Dump SPH initial density             : %10i\n", 0);
    o.w(" Dump SPH initial smoothing length    : %10i\n", 0);
    if (own) o.w(" Dump SPH density                     : %10i\n", 1);
    o.w(" Dump SPH smoothing length            : %10i\n", 1);
    if (own) o.w(" Dump SPH velocity                    : %10i\n", 1);
    o.w(" Dump SPH acceleration                : %10i\n", 0);
    // No newline here: the next call ends the line with its note. The same holds for the integral
    // unit and boundary normal lines below.
    o.w(" Dump SPH stress                      : %10i", 1);
    o.w("       !--- used to derive pressure\n");
    o.w(" Dump SPH effective strain            : %10i\n", 1);
    o.w(" Dump SPH bulk viscosity              : %10i\n", 0);
    if (own) o.w(" Dump SPH internal energy             : %10i\n", 1);
    o.w(" Dump SPH failure flag                : %10i\n", 0);
    o.w(" Dump SPH correction for contact      : %10i\n", 0);
    o.w(" Dump SPH integral unit               : %10i", 0);
    o.w("       !--- used to find boundary particles\n");
    o.w(" Dump SPH boundary normal             : %10i", 0);
    o.w("       !--- normal vector for boundary particles\n");
    o.w(" Dump SPH sound speed                 : %10i\n", 0);
    o.w(" Dump SPH history variables           : %10i\n", 0);
    // The last option line has already ended, so these two newlines leave two blank lines before
    // whatever is written next.
    o.w("\n\n");
}

// Uses nothing of the run but its output file, so the section comes out the same for every deck.
// Each line with text starts with "!", the mark this deck also puts before its notes, so the
// section offers labels without setting a value.
void restart_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Restart Control Section\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    o.w("! Restart file                          : \n");
    o.w("! AMR Restart file                      : \n");
    o.w("! Delete contact definition             : \n");
    o.w("! General contact part removal          : \n");
    o.w("! General contact part set removal      : \n");
    o.w("! Delete part                           : \n");
    o.w("! Delete part set                       : \n");
    o.w("\n\n");
}

// Writes one live setting, the repartition choice. The other settings stand behind "!" and appear
// only when stndflag is 0.
void partition_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Partition Section\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    // The value takes 5 columns and the blank string in the next call 5 more. That equals the %10s
    // padding of the two lines after it, so the three notes start in the same column.
    o.w("  Repartition for contact calculation           : %5i", 2);
    o.w("%5s!--- 0=balance for number of surf segments\n", " ");
    o.w("                                                  %10s!--- 1=minimize cost of contact algorithm\n", " ");
    o.w("                                                  %10s!--- 2=balance contact detection and contact algorithm costs\n\n", " ");
    // The line above ended with two newlines, so the section is already closed by a blank line
    // when it stops here.
    if (r.stndflag != 0) return;
    // No newline yet: the next call puts its note on this same line.
    o.w("! Overlap element computation with communication:");
    o.w("%5s!--- Defaults should only be changed by advaced users\n", " ");
    o.w("! Section size of solid element groups          : \n");
    o.w("! Section size of shell element groups          : \n");
    // From here the "!" lines show a value as well as a label; 3.0 under %5.1f prints as two
    // blanks and "3.0".
    o.w("! Surface partition                             : %5i\n", 2);
    o.w("! Weight factor of penalty force calculation    : %5.1f\n", 3.0);
    o.w("! Weight factor of nearest neighbor search      : %5.1f\n", 1.0);
    o.w("\n\n");
}

} // namespace dekcon
