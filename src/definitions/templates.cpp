// The Discrete Element Definitions and Transformation Definitions sections of
// the main input deck: fixed comment templates that show the layout of spring
// and damper elements and of grid transformations. Nothing is read from the
// source deck and nothing is logged.
#include "definitions/definitions.hpp"
#include "driver/run.hpp"

namespace dekcon {

// The text is literal, so only the blanks inside the strings keep the columns; change a heading
// and the row beneath it together.
void discrete_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Discrete Element Definitions\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    o.w("!Discrete element definition:\n");
    o.w("!--- deid     id  type    id  type   dmid      sf     Opt   !deid--discrete elem id; id--elem end nodes/node sets; type: 0=node 1=node set\n");
    // The leading blanks put this note under the one that ends the heading row.
    o.w("                                                            !dmid--discrete elem mid; sf--scale factor\n");
    o.w("                                                            !opt--no current function\n");
    o.w("\n");
    // In the material blocks, taking one "!" off each line leaves the "!!" lines as comments and
    // turns the title and value rows into input.
    o.w("!!*** Linear spring material ***\n");
    o.w("! Discrete element material definition:\n");
    o.w("!!---    dmid   type\n");
    o.w("!           1      1\n");
    o.w("!!---       k (force/displ.)\n");
    o.w("!       value\n");
    o.w("\n");
    o.w("!!*** Nonlinear spring material ***\n");
    o.w("! Discrete element material definition:\n");
    o.w("!!---    dmid   type\n");
    // The sample uses 4 for dmid, type and lcid alike; the headings tell them apart.
    o.w("!           4      4\n");
    o.w("!!---    lcid (force/displ.)\n");
    o.w("!           4\n");
    o.w("\n");
    o.w("!!*** Nonlinear damper material ***\n");
    o.w("! Discrete element material definition:\n");
    o.w("!!---    dmid   type\n");
    o.w("!           5      5\n");
    o.w("!!---    lcid (force/vel.)\n");
    o.w("!           5\n");
    o.w("\n\n");
}

// Field widths line up headings and sample values here, and each right-hand note starts at column
// 85, after padding that depends on the length of its row.
void transformation_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Transformation Definitions\n");
    o.w("!------------------------------------------------\n");
    o.w("\n");
    o.w("!--------------------%10s%10s\n", "tsid", "tsid_type");
    o.w("!Grid Transformation:%10i%10i", 1, 1);
    // Ends the row begun by the call before: 21 characters of label, two fields of 10 and 43
    // blanks make 84.
    o.w("%43s!--entity to be transformed; 0=NSID, 1=PSID, 2=PID\n", " ");
    o.w("!%19s%11s%10s%10s", " ", "tid1", "tid2", "tid3");
    o.w("%33s!--transformations in order of operation\n", " ");
    // S1, T1 and R1 stand under tid1 to tid3 and are the def_id values of the three sample
    // definitions below, so rename them in both places.
    o.w("!%19s%11s%10s%10s\n\n", " ", "S1", "T1", "R1");
    o.w("!Scale Transformation Definition:\n");
    o.w("!%10s%10s%10s%10s%10s%10s%10s\n", "def_id", "X0", "Y0", "Z0", "sx", "sy", "sz");
    o.w("!%10s%10.3e%10.3e%10.3e%10.1f%10.1f%10.1f", "S1", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    o.w("%13s!--id; scaling origin; component scale factors\n\n", " ");
    o.w("!Translation Transformation Definition:\n");
    o.w("!%10s%10s%10s%10s\n", "def_id", "dx", "dy", "dz");
    o.w("!%10s%10.1f%10.1f%10.1f", "T1", 0.0, 0.0, 0.0);
    o.w("%43s!--id; components of translation\n\n", " ");
    o.w("!Rotation Transformation Definition:\n");
    // With X0, Y0 and Z0, sx to sz define the axis here; in the scale block the same names are
    // factors.
    o.w("!%10s%10s%10s%10s%10s%10s%10s%10s\n", "def_id", "ang", "X0", "Y0", "Z0", "sx", "sy", "sz");
    // This row fills 81 columns, which leaves 3 blanks before its note.
    o.w("!%10s%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e%10.3e", "R1", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    o.w("%3s!--id; rotation angle; define axis of rotation (follows RH rule)\n\n", " ");
}

} // namespace dekcon
