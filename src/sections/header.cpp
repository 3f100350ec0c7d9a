// The deck header, the Problem Title and Descriptors section, the Timing and
// Data Control Section, the Status File Control Section and the Global
// Contact, Hourglass, & Viscosity Control section of the main input deck,
// written from the values pass 1 collected and from fixed defaults.
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "driver/run.hpp"
#include "sections/controls.hpp"
#include "sections/sections.hpp"

namespace dekcon {

namespace {
// Turns the values held in the run into the opening sections of the main input deck, as fixed text
// with a few numbers filled in. Pass 1 has to run before header_and_timing and global_controls,
// because they print its results as they stand and nothing goes back to correct a line.
// status_section uses no such values. Two flags shape the rest: defflag 1 adds optional entries,
// mostly commented examples, and stndflag 0 adds a further group, some blocks needing both.
// deck_date supplies the date of the header and touches neither the run nor the deck.
constexpr float version = 2.601f;
} // namespace

// SOURCE_DATE_EPOCH fixes the date for reproducible output. A value that is
// not a whole number of seconds (or that the calendar cannot hold) is
// ignored, and the local date is written as without it.
DeckDate deck_date(const char* epoch, std::time_t now) {
    std::tm t{};
    bool fixed = false;
    // strtoll would accept leading blanks and a sign, so the first character is tested here: "
    // 12", "-5" and an empty text all leave the date unfixed. The null test covers an unset
    // variable.
    if (epoch && *epoch >= '0' && *epoch <= '9') {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would make a good number look out of range.
        errno = 0;
        long long secs = std::strtoll(epoch, &end, 10);
        // The text must be used up to its end: "86400" passes, "86400s" does not. A number too
        // large for long long is turned away by errno.
        if (errno == 0 && *end == '\0') {
            std::time_t when = static_cast<std::time_t>(secs);
            // gmtime_r returns null when the year does not fit its field; fixed then stays false
            // and the local date is used.
            fixed = gmtime_r(&when, &t) != nullptr;
        }
    }
    // The local time is only asked for when no fixed date was found, so it cannot overwrite one.
    // If that fails too, t is cleared and the result is month 1, day 0, year 1900.
    if (!fixed && !localtime_r(&now, &t)) t = std::tm{};
    // tm counts months from 0 and years from 1900, but days from 1. An epoch of 86400 gives tm_mon
    // 0, tm_mday 2 and tm_year 70, which is returned as 1, 2, 1970.
    return DeckDate{t.tm_mon + 1, t.tm_mday, t.tm_year + 1900};
}

void header_and_timing(Run& r) {
    Out& o = r.inpfile;
    DeckDate d = deck_date(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr));

    o.w("!----------------------------------------------------------------------------\n");
    o.w("!  Tessarin Input Deck\n");
    // The date is month/day/year without padding, for example 1/2/1970.
    o.w("!  Version %5.3f : %d/%d/%d\n", static_cast<double>(version), d.month, d.day, d.year);
    o.w("!\n");
    o.w("!  Notes:\n");
    o.w("!     : Use \"!\" in the first column to create a comment line\n");
    o.w("!     : \"Question\" inputs use the 0=No, 1=Yes notation\n");
    o.w("!     : Do not change the text to the left of \":\"\n");
    o.w("!\n");
    o.w("!----------------------------------------------------------------------------\n");
    o.w("\n\n");
    o.w("!------------------------------------------------\n");
    o.w("! Problem Title and Descriptors\n");
    o.w("!------------------------------------------------\n");
    o.w("!   Note: No - allowed in titles\n");
    o.w("\n");
    // The title comes from titlecard, already cut to 46 characters; an empty one leaves the field
    // blank.
    o.w(" Title                       : %s\n", r.title.c_str());
    o.w(" Subtitle1                   : \n");
    o.w(" Subtitle2                   : \n");
    o.w("\n\n");

    // Timing and Data Control Section
    o.w("!------------------------------------------------\n");
    o.w("! Timing and Data Control Section\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    o.w(" Solution Type                  : %10i", r.soln);
    o.w("%8s!--- 0=explicit structural, 1=thermal, 2=CLE, 3=eulerian, 4=implicit structural, 5=coupled thermal-structural, 6=6-DOF solver\n", " ");
    if (r.defflag == 1) {
        o.w("\n");
        o.w("!-------------                        %10s%10s%10s%10s%10s%10s%10s%10s  Needed for solution type 6\n",
            "PSID", "xmin", "xmax", "ymin", "ymax", "zmin", "zmax", "dtmax");
        // One integer and seven reals, in the order of the labels above. The widest value,
        // -1.00e+20, takes nine characters and so still leaves a blank between columns.
        o.w("!SIXDOF input                   :     %10i%10.2e%10.2e%10.2e%10.2e%10.2e%10.2e%10.2e\n", 1, -1.0e20,
            1.0e20, -1.0e20, 1.0e20, 0.0, 1.0e20, 0.01);
        o.w("\n");
    }
    if (r.stndflag == 0) {
        o.w("!Global memory size             : %10.3e", 0.6);
        o.w("%8s!--- Initial memory allocation in Gbyte\n", " ");
    }
    o.w(" Termination time               : %10.3e\n", 0.005);
    if (r.defflag == 1) {
        o.w("!Initial time step              : %10.3e\n", 1.0e-7);
        // A curve identifier, not a time: tstep has already converted it to an integer and passed
        // it through offset_id.
        o.w("!Max time step                  : %10i", r.lctm);
        o.w("%8s!--- LCID defining max time step as a function of sim time\n", " ");
        o.w("\n");
        o.w("!Minimum time step for termination: %8.3f", 0.001);
        o.w("%8s!---Ratio of initial time step to current time step\n", " ");
        o.w("\n");
    }
    o.w(" Time step scale factor         : %10i%5i", 0, 1);
    o.w("%3s!--- tssfac, lcid\n", " ");
    o.w(" Plot state frequency           : %10i%5i", 1, 1);
    // The legend of the option numbers is spread over the remarks of three successive frequency
    // lines: option 0 here, 1 and 2 after the time history, 3 and 4 after the restart frequency.
    // Moving one of these lines breaks up the list.
    o.w("%3s!--- Reference value; option - 0=constant interval,\n", " ");
    const double dthist = r.dthist;
    // A zero interval is replaced by 1.0e-6, so this line does not carry a zero. An interval of
    // 0.001 is written as 1.000e-03 with option 0, a constant interval.
    if (r.dthist != 0.0f)
        o.w(" Time history frequency         : %10.3e%5i", dthist, 0);
    else
        o.w(" Time history frequency         : %10.3e%5i", 1.0e-6, 0);
    o.w("%3s!--- 1=LCID of interval vs. sim time, 2=constant number of cycles\n", " ");
    if (r.dumpcycle != 0)
        o.w(" Restart frequency              : %10.3e%5i", dthist, 0);
    else
        o.w(" Restart frequency              : %10.3e%5i", 0.001, 0);
    o.w("%3s!--- 3=LCID of plot time list, 4=wall clock time (hours)\n", " ");
    // The fallback pair is value 3, option 4; by the legend just printed that is every 3 hours of
    // wall clock time.
    if (r.rsfcycle != 0)
        o.w(" Running restart frequency      : %10.3e%5i\n", dthist, 0);
    else
        o.w(" Running restart frequency      : %10i%5i\n", 3, 4);
    if (r.defflag == 1) {
        o.w("!Restart file base name         : %10s", "tessarin");
        o.w("%8s!--- e.g. tessarin.rst.00001\n", " ");
        o.w("!Running restart file base name : %10s\n", "tessarin");
    }
    o.w(" Number of running restart files: %10i\n", 3);
    o.w("\n");
    o.w("!-------------------------------- %10s%10s%10s%10s\n", "elem#", "tstart", "freq", "ftype");
    // The formats follow the labels above: only tstart is a real, the other three columns are
    // integers.
    o.w("!Time step outlier deletion     : %10i%10.2f%10i%10i\n", 0, 0.0, 0, 0);
    o.w("\n");
    if (r.stndflag == 0) o.w(" Status report frequency        : %10i%5i\n", 5000, 2);
    if (r.defflag == 1) {
        o.w("\n");
        o.w("!Standard output option         :   0   !0- no stdout-* files, 1-otherwise\n\n");
    }
    if (r.defflag == 1 && r.stndflag == 0) {
        o.w("!Node history                   : %10i", 0);
        o.w("%8s!--- 0=off, 1=on; define history sets in .sets file\n", " ");
        o.w("!Element history                : %10i\n", 0);
        o.w("!SPH history                    : %10i\n", 0);
        o.w("\n");
    }
    if (r.defflag == 1) {
        o.w("!Load cell history              :\n");
        o.w("!--- %5s%11s%11s%11s%11s%11s", "lcid", "elset", "n1", "n2", "n3", "fq");
        o.w("%6s!--- load cell id; cross section element set;\n", " ");
        o.w("!%9i%11i%11i%11i%11i%11.3e", 1, 1, 2, 3, 4, 0.001);
        o.w("%6s!--- normals; output time interval\n\n", " ");
    }
    // Same condition as the node history block, tested again because the load cell example between
    // them depends on defflag alone and has to keep its place.
    if (r.defflag == 1 && r.stndflag == 0) {
        o.w("!Binary history file format     : %10i", 0);
        o.w("%8s!--- 0=blocks based on cycle, 1=blocks based on entity\n", " ");
    }
    o.w("\n\n");
}

void status_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Status File Control Section\n");
    o.w("!------------------------------------------------\n");
    o.w("!--------------------------------- 0=off, 1=on\n");
    // "%-12s" pads the name on the right so that the switches line up; the rows below put blanks
    // where this one has its label.
    o.w(" Status File Switch: %-12s%3i\n", "PARTS", 1);
    o.w("                     %-12s%3i\n", "MVE", 1);
    o.w("                     %-12s%3i\n", "EULER", 0);
    o.w("                     %-12s%3i\n", "MEMORY", 1);
    o.w("                     %-12s%3i\n", "CONTACT", 1);
    o.w("                     %-12s%3i\n", "EFFICIENCY", 1);
    o.w("                     %-12s%3i\n", "SPHLM", 1);
    o.w("                     %-12s%3i\n", "PARCNT", 1);
    o.w("                     %-12s%3i\n", "DELETION", 1);
    o.w("                     %-12s%3i\n", "DEACTIVATION", 0);
    o.w("                     %-12s%3i\n", "CLE_FORCE", 0);
    o.w("\n\n");
}

void global_controls(Run& r) {
    Out& o = r.inpfile;
    // The condition covers every block below: each needs stndflag 0, defflag 1 or both. When
    // neither holds, no heading is printed and only the closing newlines remain. A block added
    // under another condition would need this test widened.
    if (r.stndflag == 0 || r.defflag == 1) {
        o.w("!------------------------------------------------\n");
        o.w("! Global Contact, Hourglass, & Viscosity Control\n");
        o.w("!------------------------------------------------ \n");
        o.w("\n");
    }
    if (r.stndflag == 0) {
        o.w(" Element deletion flag                 : %10i", 1);
        o.w("   !--- 0=no deletion, 1=elements removed or converted to particles (default)\n");
        // The first number selects SPH, the second one particle per element, as the two remarks
        // explain.
        o.w(" Particle conversion activation        : %5i%5i", 1, 1);
        o.w("   !--- 0=off, 1=SPH, 2=simple particles (legacy);\n");
        o.w("%54s!--- 1=1 particle per element, 8=8 particles per solid and 4 per shell\n", " ");
    }
    if (r.defflag == 1) {
        o.w("\n");
        o.w("!Global contact penalty scale factor   : %10.2f", static_cast<double>(r.slsfac));
        o.w("   !--- Do not change, change scale factors in contact section instead\n");
    }
    if (r.defflag == 1 && r.stndflag == 0) {
        // chourglass has already turned type 0 and types from 6 up into 1, in keeping with the
        // list of methods printed beside it.
        o.w(" Hourglass stabilization method        : %10i", r.ihq);
        o.w("   !--- Available Hourglass Methods:\n");
        o.w("%59s!--- 1=Standard DYNA3D (default)\n", " ");
        o.w("%59s!--- 2=Flanagan-Belytschko (viscous form)\n", " ");
        o.w("%59s!--- 3=Flanagan-Belytschko w/ exact volume integration (viscous form)\n", " ");
        o.w("%59s!--- 4=Stiffness form of type 2\n", " ");
        o.w("%59s!--- 5=Stiffness form of type 3\n", " ");
        o.w(" Hourglass stabilization coefficient   : %10.2f\n", static_cast<double>(r.qh));
        // cviscosity stores 1 for any other type, so a type it has read agrees with the single
        // entry of this legend.
        o.w(" Bulk viscosity type for shock capture : %10i", r.qtype);
        o.w("        !--- 1=Standard DYNA3D\n");
        o.w(" Quadratic bulk viscosity coefficient  : %10.1f\n", static_cast<double>(r.q1));
        o.w(" Linear bulk viscosity coefficient     : %10.2f\n", static_cast<double>(r.q2));
    }
    if (r.defflag == 1) {
        // Sample row: ID 1, read as a part (type 2), converted to SPH (switch 1) with eight
        // particles per element (option 8). The "%20s" in the following remarks spans these four
        // five-column fields.
        o.w("!Part specific particle conversion scheme: %5i%5i%5i%5i", 1, 2, 1, 8);
        o.w("   !---PID; ID_type (1-part set; 2-part)\n");
        o.w("                                           %20s   !---switch (0=no conversion, 1=convert to sph, 2=convert to simple particles)\n", " ");
        o.w("                                           %20s   !---option (1=one particle/element, 8=eight particles/element)\n", " ");
        o.w("\n");
        o.w("!--------------------------------------- %10s%10s%10s%10s", "fcrit", "freq", "tstart", "tend");
        o.w("%3s!---Fraction of critical damping; frequency (rad/time) to be damped\n", " ");
        o.w("!Mass proportional Rayleigh damping    : %10.2f%10.2f%10.2f%10.2e", 0.0, 0.0, 0.0, 0.0);
        o.w("%3s!---Start time; end time\n\n", " ");
        o.w("!--------------------------------------- %10s%10s%10s%10s%10s", "id", "id_type", "beta", "e", "pr");
        o.w("%3s!---part id; id type 1=psid, 2=pid; stiffness constant\n", " ");
        // For an integer the precision is the least number of digits, so "%10.1i" prints 0 as a
        // single "0".
        o.w("!Stiffness proportional Rayleigh damping:%10.1i%10.1i%10.2f%10.3e%10.2f", 0, 0, 0.0, 0.0, 0.3);
        o.w("%3s!---Effective modulus; effective Poisson's ratio\n\n", " ");
    }
    o.w("\n\n");
}

} // namespace dekcon
