// The AMR Section of the main input deck: a fixed template of the adaptive
// mesh Eulerian solver's settings, mostly commented examples; no keyword of
// the source deck feeds it. The three newlines that close this place in the
// deck are written whether or not the section is.
#include "driver/run.hpp"
#include "sections/sections.hpp"

namespace dekcon {

namespace {

// Prints the adaptive mesh section as fixed text, with its sample numbers spelled out in the
// calls. amr_section decides by amrflag whether the template is written; amr_template then reads
// two more flags of the run: defflag 1 adds further examples, stndflag 0 adds the scheme settings.
// Both functions write straight to r.inpfile, so the order of the calls is the order of the lines
// in the deck. A line that starts with "!" is a comment in the deck, while one that starts with a
// blank is a live setting, so the first character of each format string matters.
void amr_template(Run& r) {
    Out& o = r.inpfile;
    const bool full = r.defflag == 1;
    const bool own = r.stndflag == 0;
    o.w("!------------------------------------------------\n");
    o.w("! AMR Section\n");
    o.w("!------------------------------------------------\n\n");
    o.w("!AMR domain definition:\n");
    o.w("!%10s%10s%10s%10s%10s%10s\n", "xmin", "ymin", "zmin", "xmax", "ymax", "zmax");
    // The row is left open here; the next call adds the remark and the line end. Many rows below
    // are built from such pairs, which must stay together and in order.
    o.w("!%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    o.w("!   if the domain could be worked into square with the block definition these would be minimum\n\n");
    o.w("!AMR background definition:\n");
    o.w("!%10s%10s%10s%10s%10s%10s", "rho", "press", "vx", "vy", "vz", "switch");
    // The "%3s" fed with a single blank prints three blanks, a gap between the columns and the
    // remark. The same device with other widths sets the gap in the rows below.
    o.w("%3s!--switch=0 enable Lagrange surface interaction with background properties\n", " ");
    // The last column is an integer under "switch", so it takes %10i and a plain 0, while the
    // others are reals: 0.001204 prints as 1.204e-03. Conversion and argument have to change
    // together.
    o.w("!%10.3e%10.3e%10.3e%10.3e%10.3e%10i", 0.001204, 1013250.0, 0.0, 0.0, 0.0, 0);
    o.w("%3s!--switch=1 offset Lagrange surface interaction with background properties\n\n", " ");
    o.w("!AMR minimum cell size definition: 0.3\n\n");
    o.w("!AMR flooding definition:\n");
    o.w("!%10s%10s%10s%10s%10s%10s%10s%10s\n", "sx", "sy", "sz", "rho", "press", "vx", "vy", "vz");
    o.w("!%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e\n\n", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    if (full) {
        o.w("!AMR sphere domain definition:\n");
        o.w("!%10s%10s%10s%10s%10s%10s%10s%10s%10s\n", "xc", "yc", "zc", "radius", "ro", "po", "vx", "vy", "vz");
        o.w("!%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e\n\n", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
            0.0);
        o.w("!AMR box domain definition:\n");
        o.w("!%10s%10s%10s%10s%10s%10s%10s%10s\n", "xmin", "ymin", "zmin", "xmax", "ymax", "zmax", "ro", "po");
        o.w("!%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e\n", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        o.w("!%10s%10s%10s\n", "vx", "vy", "vz");
        o.w("!%10.3e%10.3e%10.3e\n\n", 0.0, 0.0, 0.0);
    }
    o.w("!AMR Ideal gas EOS definition:\n");
    o.w("!%10s%10s\n", "k", "rs");
    o.w("!%10.2f%10.3e\n\n", 1.4, 2871000.0);
    o.w("!AMR JWL EOS definition:\n");
    o.w("!%10s%10s%10s%10s%10s%10s%10s\n", "a", "b", "r1", "r2", "omega", "ro", "cv");
    o.w("!%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e\n\n", 3.712e12, 3.231e10, 4.15, 0.95, 0.3, 1.6, 1.0);
    o.w("!AMR SESAME EOS definition:\n");
    o.w("!%18s%10s%10s%10s%10s%10s%10s\n", "table file name", "runit", "punit", "eunit", "poff", "eoff",
        "criterion");
    o.w("!%18s%10.1e%10.1e%10.1e%10.1e%10.1e%10.1e\n\n", "aWater7154.ses", 1.0, 1.0e10, 1.0e10, 0.0, 0.0, 1.0e-4);
    o.w("!AMR HE REFINEMENT DEFINITION:\n");
    o.w("!    HE_PartID   Size   TEnd\n\n");
    o.w("!AMR Lagrangian Part Conversion:\n");
    o.w("!%10s%10s%10s\n\n", "psid", "type", "t_conv");
    if (full) {
        o.w("!AMR boundary condition definition:\n");
        o.w("!%10s%10s%10s%10s%10s%10s%10s", "bcid", "bc-type", "dens", "pres", "vx", "vy", "vz");
        o.w("   !--- bc-type: 1=far-field; 2=static wall; 3=inflow\n");
        // By the legend above, bc-type 3 makes this sample row an inflow, with vx 470000.0 printed
        // as 4.700e+05.
        o.w("!%10i%10i%10.3e%10.3e%10.3e%10.1f%10.1f\n\n", 1, 3, 0.0012, 1010000.0, 470000.0, 0.0, 0.0);
        o.w("!AMR domain boundary definition:\n");
        o.w("!%10s%10s%10s%10s%10s%10s\n", "xl", "xu", "yl", "yu", "zl", "zu");
        o.w("!%10i%10i%10i%10i%10i%10i\n\n", 1, 1, 1, 1, 1, 1);
        o.w("!AMR segment boundary condition:\n");
        o.w("!%10s%10s%10s%10s\n", "sid", "dens", "press", "mach");
        // "%10.f" has a point but no digits, which means precision 0: dens 1.0 prints as "1",
        // while 1.5 and 1.2 keep one decimal.
        o.w("!%10i%10.f%10.1f%10.1f\n\n", 1, 1.0, 1.5, 1.2);
        o.w("!AMR eulerian tracer frequency         : %10.3e%10i\n", 1.0e-6, 0);
    }
    // This block mixes commented and live lines. Without it, the plot state frequency further down
    // is the only live setting the template writes.
    if (own) {
        o.w("!AMR initial and maximum CFL           : %10.1e%10.1e", 1.0e-4, 0.8);
        o.w("%5s!--initialization ts scale factor; steady-state ts scale factor\n", " ");
        o.w("!AMR maximum solution difference       : %10i\n", 0);
        o.w("!AMR FIRST-ORDER SCHEME                : %10i", 0);
        o.w("%15s!--1=use the first-order scheme\n", " ");
        o.w(" AMR INTERFACE SCHEME                  : %10i", 1);
        o.w("%15s!--1=the second-order interface scheme\n", " ");
        o.w(" AMR LEAST SQUARE PRESSURE INTERPOLATION:%9i", 1);
        o.w("%15s!--1=the least-square pressure interpolation\n", " ");
        o.w(" AMR interface synchronization         : %10i%10i", 1, 0);
        o.w("%5s!--0=delayed synchronization until Eulerian timestep, 1=forced synchronization based on Lagrange surfaces\n", " ");
        o.w("!AMR interface movement step factor    : %10.1f\n", 0.9);
        // Live setting: cells refine by the factor 0.10 and derefine by 0.05, in the order the
        // remark gives.
        o.w(" AMR refine derefine criteria          : %10.2f%10.2f", 0.1, 0.05);
        o.w("%5s!--refinement factor; derefinement factor\n", " ");
        o.w(" AMR output CLE warning                : %10i", 0);
        o.w("%15s!--0=off, 1=on\n", " ");
    }
    // Stands outside the conditional blocks and has no leading "!", so it is live in every deck
    // that gets the template. The value is the text APSFLC, hence %10s; the option after it is the
    // integer 3.
    o.w(" AMR plot state frequency              : %10s%10i", "APSFLC", 3);
    o.w("%5s!--value; option\n", " ");
    o.w("!AMR plot file type                    : %10i", 2);
    o.w("%15s!--1=.uns, 2=.tsd, 3=both\n", " ");
    o.w("!AMR plot file base name               : tessarin\n");
    o.w("!AMR termination time                  : %10.3e\n", 2.0e-4);
    o.w("!AMR eulerian tracer point definition:\n");
    o.w("!%10s%10s%10s%10s\n", "id", "x", "y", "z");
    o.w("!%10i%10.f%10.1f%10.1f\n", 1, 1.0, 1.0, 1.0);
    // As in the row above, x is printed without decimals: 3.0, 6.0 and 3.4 come out as 3, 6.0 and
    // 3.4.
    o.w("!%10i%10.f%10.1f%10.1f\n\n", 2, 3.0, 6.0, 3.4);
    o.w("!AMR minimum time step scale factor    : %10i", -1);
    o.w("%15s!-- >0=scale factor value -1=deactivate (default)\n", " ");
    if (full) {
        o.w("!SPH drag coefficient                  : %10.2f\n", 0.0);
        o.w("!AMR ignored segment set               : %10i%10i\n", 1, 1);
    }
    o.w("!AMR ignored parts                     : %10i%10i", 1, 1);
    o.w("%5s!--part or set id; type (1-part set,2-part)\n\n", " ");
    o.w("!AMR part history definition           : %10i%10i", 1, 1);
    o.w("%5s!--part or set id; type (1-part set,2-part)\n\n", " ");
    // Last of the defflag blocks. The two sample segments list an id and four nodes each, 1 to 4
    // and 5 to 8.
    if (full) {
        o.w("!AMR segment history set:\n");
        o.w("!%10s%10s%10s%10s%10s\n", "id", "n1", "n2", "n3", "n4");
        o.w("!%10i%10i%10i%10i%10i\n", 1, 1, 2, 3, 4);
        o.w("!%10i%10i%10i%10i%10i\n\n", 2, 5, 6, 7, 8);
        o.w("!AMR restart file                      : \n");
    }
}

} // namespace

// Called whenever the main input deck is written; the template itself only
// when amrflag is 1.
void amr_section(Run& r) {
    if (r.amrflag == 1) amr_template(r);
    // These newlines follow whatever the template wrote last, so the blank lines seen in the deck
    // also depend on how its final row ends.
    r.inpfile.w("\n\n\n");
}

} // namespace dekcon
