// The boundary and initial conditions section of the main input deck: the
// banner, the pass that sends each boundary, initial-condition, load, box and
// coordinate keyword to its converter (or logs it as skipped), and the
// commented template block that shows every kind of line of the section.
#include "deck/passes.hpp"
#include "conditions/conditions.hpp"

#include "conditions/converters.hpp"
#include "deck/pass.hpp"
#include "definitions/boxes.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

// With accelerometers on, the accelerometer section converts these keywords,
// and this pass leaves no trace of them.
void coordnodes_here(Run& r) {
    // With the flag set this returns without reading a card or writing to the log. The keyword
    // still needs its own row for that: without it, the general "*DEFINE_COORDINATE" row would
    // take the keyword and skip it.
    if (r.accelflag == 0) definecoordnodes(r);
}

// "*LOAD_BLAST" takes the plain blast keyword only: *LOAD_BLAST_ENHANCED and
// *LOAD_BLAST_SEGMENT_SET have other cards, and read as a CONWEP blast they
// would put a charge of made-up weight into the deck; they are skipped by the
// "*LOAD" row instead.
constexpr Rule rules[] = {
    {"*BOUNDARY_NON_REFLECTING_2D",       Act::skip},
    {"*BOUNDARY_NON_REFLECTING",          Act::convert, bnonreflect},
    {"*BOUNDARY_PRESCRIBED_MOTION_EDGE_UVW", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_FACE_UVW", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_FACE_XYZ", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_POINT_UVW", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_RIGID", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_SET_BOX", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_SET_EDGE_UVW", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_SET_FACE_UVW", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_SET_FACE_XYZ", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_SET_LINE", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION_SET_POINT_UVW", Act::skip},
    {"*BOUNDARY_PRESCRIBED_MOTION",       Act::convert, bprescribedmotion},
    {"*BOUNDARY_SPC_SYMMETRY_PLANE",      Act::skip},
    {"*BOUNDARY_SPC",                     Act::convert, bspc},
    {"*BOUNDARY_SPH_SYMMETRY_PLANE",      Act::convert, bsphsym},
    {"*BOUNDARY_SYMMETRY_FAILURE",        Act::convert, bsymwfail},
    {"*BOUNDARY",                         Act::skip},
    {"*DEFINE_BOX_ADAPTIVE_LOCAL",        Act::skip},
    {"*DEFINE_BOX_COARSEN_LOCAL",         Act::skip},
    {"*DEFINE_BOX_DRAWBEAD",              Act::skip},
    {"*DEFINE_BOX_LOCAL",                 Act::skip},
    {"*DEFINE_BOX_NODES_ADAPTIVE",        Act::skip},
    {"*DEFINE_BOX_SPH_LOCAL",             Act::skip},
    {"*DEFINE_BOX",                       Act::convert, definebox},
    {"*DEFINE_COORDINATE_NODES",          Act::convert, coordnodes_here},
    {"*DEFINE_COORDINATE_SYSTEM",         Act::convert, definecoordsystem},
    {"*DEFINE_COORDINATE",                Act::skip},
    {"*INITIAL_VELOCITY_KINEMATICS",      Act::skip},
    {"*INITIAL_VELOCITY_GENERATION_START_TIME", Act::skip},
    {"*INITIAL_VELOCITY_GENERATION",      Act::convert, ivelogen},
    {"*INITIAL_VELOCITY_NODE",            Act::skip},
    {"*INITIAL_VELOCITY_RIGID_BODY",      Act::skip},
    {"*INITIAL_VELOCITY",                 Act::convert, ivelocity},
    {"*INITIAL_DETONATION_GEOMETRY",      Act::skip},
    {"*INITIAL_DETONATION",               Act::convert, idetonat},
    {"*INITIAL",                          Act::skip},
    {"*LOAD_BLAST",                       Act::convert, loadblast, 0, '_'},
    {"*LOAD_NODE_SET_ONCE",               Act::skip},
    {"*LOAD_NODE",                        Act::convert, loadnode},
    {"*LOAD_SEGMENT_SET_ANGLE",           Act::skip},
    {"*LOAD_SEGMENT_SET_NONUNIFORM",      Act::skip},
    {"*LOAD_SEGMENT_SET",                 Act::convert, loadsegset},
    {"*LOAD_SEGMENT_ALE_INI",             Act::skip},
    {"*LOAD_SEGMENT_CONTACT_MASK",        Act::skip},
    {"*LOAD_SEGMENT_FILE",                Act::skip},
    {"*LOAD_SEGMENT_FSILNK",              Act::skip},
    {"*LOAD_SEGMENT_NONUNIFORM",          Act::skip},
    {"*LOAD_SEGMENT",                     Act::convert, loadseg},
    {"*LOAD",                             Act::skip},
    {"*END",                              Act::end},
};

// The template block after the pass: comment lines with fixed example
// values. The initial velocity template is always written, the rest only in
// the comprehensive deck.
void templates(Run& r) {
    // Goes to the same file as the converted definitions. Each line written below is blank or
    // starts with '!', which is what keeps the example values apart from live lines such as those
    // bspc writes. A new template line has to keep to this, also where one line is put together
    // from two calls.
    Out& o = r.inpfile;
    o.w("\n");
    o.w("!Initial velocity definition:\n");
    // Left without a newline, since the next call adds the legend to the same line. The columns
    // take 1 + 9 + 5 * 11 = 65 characters and the padded blank 7 more, so the legend starts after
    // 72 characters on each of these four lines.
    o.w("!%9s%11s%11s%11s%11s%11s", "id", "styp", "vx", "vy", "vz", "omega");
    o.w("%7s!--- styp: Define type of ID\n", " ");
    // Zero in this format is "0.000e+00", exactly the nine characters of the first column. The ID
    // and the type are printed as reals too, so the arguments must stay doubles.
    o.w("!%9.3e%11.3e%11.3e%11.3e%11.3e%11.3e", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    o.w("%7s!---       0=Node Set ID\n", " ");
    // The definition takes two lines: after the ID, type, velocities and omega come the two points
    // p and q. The legend at the right runs on across both, giving the ID types 0, 1 and 2 in
    // turn.
    o.w("!%9s%11s%11s%11s%11s%11s", "px", "py", "pz", "qx", "qy", "qz");
    o.w("%7s!---       1=Part Set ID\n", " ");
    o.w("!%9.3e%11.3e%11.3e%11.3e%11.3e%11.3e", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    o.w("%7s!---       2=Part ID\n\n", " ");

    // Any other value of the flag goes straight to the two newlines at the end of the function.
    if (r.defflag == 1) {
        o.w("!Pressure loads:\n");
        o.w("!%9s%11s%11s%11s%11s%11s%11s%11s%11s%11s", "lcid", "n1", "n2", "n3", "n4", "sf1", "sf2", "sf3", "sf4",
            "t0");
        o.w("%3s!--- load curve; define nodes of segment\n", " ");
        // Five integers, the curve and four nodes, are followed by five reals, the scale factors
        // and the start time. The arguments have to keep these types, because the format reads
        // them as %i and then %f.
        o.w("!%9i%11i%11i%11i%11i%11.1f%11.1f%11.1f%11.1f%11.1f", 1, 1, 3, 4, 2, 1.0, 1.0, 1.0, 1.0, 0.0);
        o.w("%3s!--- define nodal pressure scale factors; initial time\n", " ");
        // A second example segment under the same header. It has no legend, so it ends its own
        // line and adds the blank line before the next template.
        o.w("!%9i%11i%11i%11i%11i%11.1f%11.1f%11.1f%11.1f%11.1f\n\n", 1, 5, 7, 8, 6, 1.0, 1.0, 1.0, 1.0, 0.0);
        o.w("!Pressure loads set:\n");
        // "!--- " and a five-character name fill ten columns, as do '!' and a nine-column number
        // in the row below, so names and values line up. The other templates with this kind of
        // header rely on the same sum.
        o.w("!--- %5s%11s%11s%11s\n", "ssid", "lcid", "sf", "t0");
        o.w("!%9i%11i%11.1f%11.1f\n", 1, 1, 1.0, 0.0);
        o.w("\n!Nodal forces:\n");
        // Here a blank and ten columns stand for the eleven columns used above; the spacing is the
        // same, but a value that fills its column still stays apart from its neighbour.
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s\n", "nid", "dir", "lcid", "sf", "csid", "m1", "m2", "m3");
        o.w("!%9i %10i %10i %10.3e %10i %10i %10i %10i\n", 1, 1, 1, 1.0, 0, 0, 0, 0);
        o.w("\n!Nodal forces set:\n");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s\n", "nsid", "dir", "lcid", "sf", "csid", "m1", "m2", "m3");
        o.w("!%9i %10i %10i %10.3e %10i %10i %10i %10i\n", 1, 1, 1, 1.0, 0, 0, 0, 0);
        o.w("\n!Nodal forces set auto scale:            \n");
        o.w("!--- %5s%10s                      !--type: 1=force/node count, 2=force*mass_fraction\n", "nsid", "type");
        // The example takes type 2, which by the legend above shares the force out by mass
        // fraction; type 1 would go by node count.
        o.w("!    %5i%10i\n", 1, 2);
        // The same headers and row format that bprescribedmotion writes for a converted card, so a
        // change of layout belongs in both places. The padding brings the legend under one
        // another: 19 characters of title and 93 of padding make 112, as do the 109 characters of
        // columns and three blanks in the next line.
        o.w("\n!Prescribed motion:%93s!--- opt: Define type\n", " ");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s %10s %10s   !---      0=velocities\n", "nid", "opt", "lcid",
            "dof", "sf", "qx", "qy", "qz", "t_start", "t_end");
        // The example reads: node 1, option 1 for accelerations, curve 1, dof 3, scale 1.0, no
        // direction, active from 0 to 2.0e-4.
        o.w("!%9i %10i %10i %10i %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e   !---      1=accelerations\n", 1, 1, 1,
            3, 1.0, 0.0, 0.0, 0.0, 0.0, 2.0e-4);
        // The title is four characters longer than that of the node form, so the padding is four
        // less, 89, and the legend again starts after 112 characters.
        o.w("\n!Prescribed motion set:%89s!--- opt: Define type\n", " ");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s %10s %10s   !---      0=velocities\n", "nsid", "opt",
            "lcid", "dof", "sf", "qx", "qy", "qz", "t_start", "t_end");
        o.w("!%9i %10i %10i %10i %10.3e %10.3e %10.3e %10.3e %10.3e %10.3e   !---      1=accelerations\n", 1, 1, 1,
            3, 1.0, 0.0, 0.0, 0.0, 0.0, 2.0e-4);
        o.w("\n!Symmetry plane with failure:\n");
        o.w("!--- %5s%11s%11s%11s%11s%11s%11s%11s\n", "nsegs", "px", "py", "pz", "qx", "qy", "qz", "sigfail");
        // The first value, nsegs, is 2 and matches the two segment rows below; add or remove a row
        // and it has to follow. The points are integer zeros to suit %i, where a precision of 1
        // only asks for at least one digit, so they print as 0.
        o.w("!%9i%11i%11i%11i%11i%11.1i%11.1i%11.1e\n", 2, 0, 0, 0, 0, 0, 0, 1.0e10);
        o.w("!%9s%11s%11s%11s%11s%11s\n", "sid", "n1", "n2", "n3", "n4", "sigfail");
        o.w("!%9i%11i%11i%11i%11i%11.1e\n", 1, 1, 2, 3, 4, 1.0e10);
        o.w("!%9i%11i%11i%11i%11i%11.1e\n", 2, 6, 7, 8, 9, 1.0e10);
        o.w("\n!Symmetry plane with failure set:\n");
        o.w("!--- %5s%11s%11s%11s%11s%11s%11s%11s\n", "ssid", "px", "py", "pz", "qx", "qy", "qz", "sigfail");
        // The set form names a segment set in place of the count, so no segment rows follow it.
        // The failure stress stands last, as in the lines of bsymwfail.
        o.w("!%9i%11i%11i%11i%11i%11.1i%11.1i%11.1e\n", 1, 0, 0, 0, 0, 0, 0, 1.0e10);
        o.w("\n!SPH symmetry plane:\n");
        o.w("!--- %5s%11s%11s%11s%11s%11s\n", "px", "py", "pz", "qx", "qy", "qz");
        o.w("!%9i%11i%11i%11i%11i%11.1i\n", 1, 0, 0, 0, 0, 0);
        o.w("\n!Nodal SPC node:\n");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s\n", "nsid", "csid", "tx", "ty", "tz", "rx", "ry", "rz");
        // Two rows under one header, for IDs 3 and 4, each with csid 0 and only the tx flag set.
        // The column order is that of bspc.
        o.w("!%9i %10i %10i %10i %10i %10i %10i %10i\n", 3, 0, 1, 0, 0, 0, 0, 0);
        o.w("!%9i %10i %10i %10i %10i %10i %10i %10i\n", 4, 0, 1, 0, 0, 0, 0, 0);
        o.w("\n!Nodal SPC set:\n");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s\n", "nsid", "csid", "tx", "ty", "tz", "rx", "ry", "rz");
        // Here all six flags are 1, against the single one in the rows above.
        o.w("!%9i %10i %10i %10i %10i %10i %10i %10i\n", 1, 0, 1, 1, 1, 1, 1, 1);
        o.w("\n!Local coordinate system:\n");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s %10s %10s\n", "csid", "ox", "oy", "oz", "px", "py", "pz",
            "qx", "qy", "qz");
        // The first of three ways to give a coordinate system, by an origin and the points p and
        // q. The next two templates use three nodes, or p and q without an origin. All three carry
        // the example ID 2.
        o.w("!%9i %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", 2, 0.0, 0.0, 0.0, 0.5, 0.5, 0.0,
            0.0, 0.0, 0.0);
        o.w("\n!Local coordinate system nodes:\n");
        o.w("!--- %5s %10s %10s %10s\n", "csid", "n1", "n2", "n3");
        o.w("!%9i %10i %10i %10i\n", 2, 0, 0, 0);
        o.w("\n!Local coordinate system SPC:\n");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s\n", "csid", "px", "py", "pz", "qx", "qy", "qz");
        o.w("!%9i %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", 2, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0);
        o.w("\n!Interactive action option:\n");
        o.w("!--- %5s %10s %10s %10s %10s %10s %10s %10s %10s %10s\n", "sid", "stype", "freq", "crit", "param1",
            "param2", "param3", "param4", "param5", "param6");
        o.w("!%9i %10i %10.1e %10i %10i %10i %10i %10i %10i %10i\n", 2, 2, 2.0e-6, 1, 20, 2000, 0, 1, 0, 1);
        o.w("\n!Non-reflecting boundary:\n");
        o.w("!--- %5s %10s %10s %10s %10s\n", "sid", "n1", "n2", "n3", "n4");
        o.w("!%9i %10i %10i %10i %10i\n", 1, 1, 2, 3, 4);
        // The set form needs only the segment set ID, where the form above lists the four nodes of
        // a segment. Of the two, bnonreflect writes this one.
        o.w("\n!Non-reflecting boundary set:\n");
        o.w("!--- %5s\n", "ssid");
        o.w("!%9i\n", 1);
        o.w("\n!Gravity load definition:\n");
        o.w("!--- %5s %10s %10s %10s", "dir", "lcid", "sf", "lciddr");
        o.w("     !---dir: define gravitation direction 1=x-axis, 2=y-axis, 3=z-axis;\n");
        // The last column is filled with blanks instead of a number, so that the legend behind it
        // starts at the same place as in the header line.
        o.w("!%9i %10i %10.1f %10s", 1, 1, 1.0, " ");
        o.w("     !---lcid; scale factor; place holder\n");
        o.w("\n!Detonation point definition:\n");
        o.w("!--- %5s %10s %10s %10s %10s\n", "pid", "dx", "dy", "dz", "dtime");
        o.w("!%9i %10.1f %10.1f %10.1f %10.1f\n", 1, 0.0, 0.0, 0.0, 0.0);
        o.w("!-------------------------------\n");
        // Sets apart two forms of the same definition: above, the point is given by its
        // coordinates, below by a node ID. The second form shows only the column names, without an
        // example row.
        o.w("!             OR                \n");
        o.w("!-------------------------------\n");
        o.w("!Detonation point definition:%10s%10s%10s\n", "pid", "nid", "Dtime");
        o.w("\n!Blast Load (CONWEP) Definition:\n");
        // One blast definition takes three lines of values, each under its own header: five values
        // for the charge, two with the time first, and five for the units.
        o.w("!--- %5s %10s %10s %10s %10s\n", "ssid", "wgt", "xbo", "ybo", "zbo");
        o.w("!%9i %10.3e %10.1f %10.1f %10.1f\n", 1, 1000.0, 30.0, 0.0, 0.0);
        o.w("!%9s %10s\n", "tbo", "isurf");
        o.w("!%9.3e %10i\n", 5.0e-5, 1);
        o.w("!%9s %10s %10s %10s %10s\n", "iunit", "cfm", "cfl", "cft", "cfp");
        o.w("!%9i %10.3e %10.3e %10.3e %10.3e\n", 5, 0.002205, 0.03281, 1000.0, 1.45e-5);
    }
    // Written for both kinds of deck, so whatever follows the section is set off by blank lines.
    o.w("\n\n");
}

} // namespace

// A view of the table, not a copy; the table has static storage, so the view stays valid for the
// whole run.
std::span<const Rule> conditions_rules() { return rules; }

void conditions_section(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Boundary and Initial Conditions Definition\n");
    o.w("!------------------------------------------------\n\n");
    // The pass runs between the banner and the templates, so the converted definitions stand
    // directly under the heading. In the table the longer names come ahead of the shorter ones
    // they begin with, as "*BOUNDARY_SPC_SYMMETRY_PLANE" before "*BOUNDARY_SPC" and that before
    // "*BOUNDARY"; a new row should keep to this order.
    run_pass(r, rules);
    templates(r);
}

// Gives the same rows as conditions_rules, so a change to the table reaches the callers of both.
std::span<const Rule> conditions_table() { return rules; }

} // namespace dekcon
