// The discrete element and transformation template sections: fixed comment
// lines, whatever the switches the driver tests before calling them.
#include "definitions/definitions.hpp"
#include "sections/layout.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// discrete_section must write exactly this text, including the two blank lines at its end. The
// long runs of blanks before the !dmid and !opt remarks are part of the comparison, so the
// literals must not be realigned for looks.
const char* const discrete_text =
    "!------------------------------------------------\n"
    "! Discrete Element Definitions\n"
    "!------------------------------------------------\n"
    "\n"
    "!Discrete element definition:\n"
    "!--- deid     id  type    id  type   dmid      sf     Opt   !deid--discrete elem id; id--elem end nodes/node sets; type: 0=node 1=node set\n"
    "                                                            !dmid--discrete elem mid; sf--scale factor\n"
    "                                                            !opt--no current function\n"
    "\n"
    "!!*** Linear spring material ***\n"
    "! Discrete element material definition:\n"
    "!!---    dmid   type\n"
    "!           1      1\n"
    "!!---       k (force/displ.)\n"
    "!       value\n"
    "\n"
    "!!*** Nonlinear spring material ***\n"
    "! Discrete element material definition:\n"
    "!!---    dmid   type\n"
    "!           4      4\n"
    "!!---    lcid (force/displ.)\n"
    "!           4\n"
    "\n"
    "!!*** Nonlinear damper material ***\n"
    "! Discrete element material definition:\n"
    "!!---    dmid   type\n"
    "!           5      5\n"
    "!!---    lcid (force/vel.)\n"
    "!           5\n"
    "\n"
    "\n";

// Apart from the blank lines, each line here begins with an exclamation mark, so the sample ids
// S1, T1 and R1 stay comments in the written deck and define nothing. The sample numbers keep
// their column widths because the text is compared as a whole.
const char* const transformation_text =
    "!------------------------------------------------\n"
    "! Transformation Definitions\n"
    "!------------------------------------------------\n"
    "\n"
    "!--------------------      tsid tsid_type\n"
    "!Grid Transformation:         1         1                                           !--entity to be transformed; 0=NSID, 1=PSID, 2=PID\n"
    "!                          tid1      tid2      tid3                                 !--transformations in order of operation\n"
    "!                            S1        T1        R1\n"
    "\n"
    "!Scale Transformation Definition:\n"
    "!    def_id        X0        Y0        Z0        sx        sy        sz\n"
    "!        S1 0.000e+00 0.000e+00 0.000e+00       0.0       0.0       0.0             !--id; scaling origin; component scale factors\n"
    "\n"
    "!Translation Transformation Definition:\n"
    "!    def_id        dx        dy        dz\n"
    "!        T1       0.0       0.0       0.0                                           !--id; components of translation\n"
    "\n"
    "!Rotation Transformation Definition:\n"
    "!    def_id       ang        X0        Y0        Z0        sx        sy        sz\n"
    "!        R1 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00   !--id; rotation angle; define axis of rotation (follows RH rule)\n"
    "\n";

// The same text is expected under each pair of switches, which is how the test shows that the
// section itself does not look at them. An empty debug text shows that writing the template logs
// nothing.
TEST(Templates, DiscreteSection) {
    for (const Flags& c : flag_pairs) {
        SCOPED_TRACE(testing::Message() << "defflag " << c.defflag << ", stndflag " << c.stndflag);
        // A new fixture for each pair starts with empty output. With one shared fixture the second
        // pass would find the template written twice.
        Fixture f;
        f.r.defflag = c.defflag;
        f.r.stndflag = c.stndflag;
        discrete_section(f.r);
        EXPECT_TEXT(discrete_text, f.inp());
        EXPECT_TEXT("", f.debug());
    }
}

// The section ends with the blank line after the rotation example; nothing
// closes it.
TEST(Templates, TransformationSection) {
    // The trace names the switch pair in a failure message. It is needed because the expected text
    // is the same in each pass and would not tell which pair went wrong.
    for (const Flags& c : flag_pairs) {
        SCOPED_TRACE(testing::Message() << "defflag " << c.defflag << ", stndflag " << c.stndflag);
        Fixture f;
        // This switch is on in each pass, so the loop varies just defflag and stndflag.
        f.r.tranflag = 1;
        f.r.defflag = c.defflag;
        f.r.stndflag = c.stndflag;
        transformation_section(f.r);
        EXPECT_TEXT(transformation_text, f.inp());
        EXPECT_TEXT("", f.debug());
    }
}

} // namespace
} // namespace dekcon::test
