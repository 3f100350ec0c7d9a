// The AMR section under every defflag/stndflag pair, and the three newlines
// written at its place whether or not amrflag asks for the section.
#include <string>

#include "sections/layout.hpp"
#include "sections/sections.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Each entry is one output line with a tag that decides under which switches it is written. The
// order of the table is the order of the output, so a new line has to go in at its place and with
// its own tag. A blank line that closes a full block is tagged full too; tagged always, it would
// stay behind as a stray blank line when the block is left out. Apart from bare newlines, six
// lines start with a blank instead of !, five of them tagged own and the last one the plot state
// frequency.
const Line amr_lines[] = {
    {When::always, "!------------------------------------------------\n"},
    {When::always, "! AMR Section\n"},
    {When::always, "!------------------------------------------------\n"},
    {When::always, "\n"},
    {When::always, "!AMR domain definition:\n"},
    {When::always, "!      xmin      ymin      zmin      xmax      ymax      zmax\n"},
    {When::always, "! 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00!   if the domain could be worked into square with the block definition these would be minimum\n"},
    {When::always, "\n"},
    {When::always, "!AMR background definition:\n"},
    {When::always, "!       rho     press        vx        vy        vz    switch   !--switch=0 enable Lagrange surface interaction with background properties\n"},
    {When::always, "! 1.204e-03 1.013e+06 0.000e+00 0.000e+00 0.000e+00         0   !--switch=1 offset Lagrange surface interaction with background properties\n"},
    {When::always, "\n"},
    {When::always, "!AMR minimum cell size definition: 0.3\n"},
    {When::always, "\n"},
    {When::always, "!AMR flooding definition:\n"},
    {When::always, "!        sx        sy        sz       rho     press        vx        vy        vz\n"},
    {When::always, "! 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00\n"},
    {When::always, "\n"},
    {When::full,   "!AMR sphere domain definition:\n"},
    {When::full,   "!        xc        yc        zc    radius        ro        po        vx        vy        vz\n"},
    {When::full,   "! 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00\n"},
    {When::full,   "\n"},
    {When::full,   "!AMR box domain definition:\n"},
    {When::full,   "!      xmin      ymin      zmin      xmax      ymax      zmax        ro        po\n"},
    {When::full,   "! 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00 0.000e+00\n"},
    {When::full,   "!        vx        vy        vz\n"},
    {When::full,   "! 0.000e+00 0.000e+00 0.000e+00\n"},
    {When::full,   "\n"},
    {When::always, "!AMR Ideal gas EOS definition:\n"},
    {When::always, "!         k        rs\n"},
    {When::always, "!      1.40 2.871e+06\n"},
    {When::always, "\n"},
    {When::always, "!AMR JWL EOS definition:\n"},
    {When::always, "!         a         b        r1        r2     omega        ro        cv\n"},
    {When::always, "! 3.712e+12 3.231e+10 4.150e+00 9.500e-01 3.000e-01 1.600e+00 1.000e+00\n"},
    {When::always, "\n"},
    {When::always, "!AMR SESAME EOS definition:\n"},
    {When::always, "!   table file name     runit     punit     eunit      poff      eoff criterion\n"},
    {When::always, "!    aWater7154.ses   1.0e+00   1.0e+10   1.0e+10   0.0e+00   0.0e+00   1.0e-04\n"},
    {When::always, "\n"},
    {When::always, "!AMR HE REFINEMENT DEFINITION:\n"},
    {When::always, "!    HE_PartID   Size   TEnd\n"},
    {When::always, "\n"},
    {When::always, "!AMR Lagrangian Part Conversion:\n"},
    {When::always, "!      psid      type    t_conv\n"},
    {When::always, "\n"},
    {When::full,   "!AMR boundary condition definition:\n"},
    {When::full,   "!      bcid   bc-type      dens      pres        vx        vy        vz   !--- bc-type: 1=far-field; 2=static wall; 3=inflow\n"},
    {When::full,   "!         1         3 1.200e-03 1.010e+06 4.700e+05       0.0       0.0\n"},
    {When::full,   "\n"},
    {When::full,   "!AMR domain boundary definition:\n"},
    {When::full,   "!        xl        xu        yl        yu        zl        zu\n"},
    {When::full,   "!         1         1         1         1         1         1\n"},
    {When::full,   "\n"},
    {When::full,   "!AMR segment boundary condition:\n"},
    {When::full,   "!       sid      dens     press      mach\n"},
    {When::full,   "!         1         1       1.5       1.2\n"},
    {When::full,   "\n"},
    {When::full,   "!AMR eulerian tracer frequency         :  1.000e-06         0\n"},
    {When::own,    "!AMR initial and maximum CFL           :    1.0e-04   8.0e-01     !--initialization ts scale factor; steady-state ts scale factor\n"},
    {When::own,    "!AMR maximum solution difference       :          0\n"},
    {When::own,    "!AMR FIRST-ORDER SCHEME                :          0               !--1=use the first-order scheme\n"},
    {When::own,    " AMR INTERFACE SCHEME                  :          1               !--1=the second-order interface scheme\n"},
    {When::own,    " AMR LEAST SQUARE PRESSURE INTERPOLATION:        1               !--1=the least-square pressure interpolation\n"},
    {When::own,    " AMR interface synchronization         :          1         0     !--0=delayed synchronization until Eulerian timestep, 1=forced synchronization based on Lagrange surfaces\n"},
    {When::own,    "!AMR interface movement step factor    :        0.9\n"},
    {When::own,    " AMR refine derefine criteria          :       0.10      0.05     !--refinement factor; derefinement factor\n"},
    {When::own,    " AMR output CLE warning                :          0               !--0=off, 1=on\n"},
    {When::always, " AMR plot state frequency              :     APSFLC         3     !--value; option\n"},
    {When::always, "!AMR plot file type                    :          2               !--1=.uns, 2=.tsd, 3=both\n"},
    {When::always, "!AMR plot file base name               : tessarin\n"},
    {When::always, "!AMR termination time                  :  2.000e-04\n"},
    {When::always, "!AMR eulerian tracer point definition:\n"},
    {When::always, "!        id         x         y         z\n"},
    {When::always, "!         1         1       1.0       1.0\n"},
    {When::always, "!         2         3       6.0       3.4\n"},
    {When::always, "\n"},
    {When::always, "!AMR minimum time step scale factor    :         -1               !-- >0=scale factor value -1=deactivate (default)\n"},
    {When::full,   "!SPH drag coefficient                  :       0.00\n"},
    {When::full,   "!AMR ignored segment set               :          1         1\n"},
    {When::always, "!AMR ignored parts                     :          1         1     !--part or set id; type (1-part set,2-part)\n"},
    {When::always, "\n"},
    {When::always, "!AMR part history definition           :          1         1     !--part or set id; type (1-part set,2-part)\n"},
    {When::always, "\n"},
    {When::full,   "!AMR segment history set:\n"},
    {When::full,   "!        id        n1        n2        n3        n4\n"},
    {When::full,   "!         1         1         2         3         4\n"},
    {When::full,   "!         2         5         6         7         8\n"},
    {When::full,   "\n"},
    {When::full,   "!AMR restart file                      : \n"},
};

// The expected text is built from the table for each pair, so the section is spelled out once and
// not once per pair. A line with a wrong tag fails under the pairs where that tag makes a
// difference.
TEST(AmrSection, LinesUnderEverySwitchPair) {
    for (const Flags& c : flag_pairs) {
        // The trace is streamed through testing::Message to hold both flag values; without it, a
        // mismatch wouldn't tell which pair of the loop it belongs to.
        SCOPED_TRACE(testing::Message() << "defflag " << c.defflag << ", stndflag " << c.stndflag);
        // No deck is given, because the section takes nothing from one here: the numbers in its
        // lines are fixed text, and only the flags change the result.
        Fixture f;
        // This has to be exactly 1. With the other values tried in the next test the section
        // shrinks to its newlines, and the table wouldn't be tested at all.
        f.r.amrflag = 1;
        f.r.defflag = c.defflag;
        // Both flags must be in the run before the call, since amr_section gets no other argument
        // to read them from.
        f.r.stndflag = c.stndflag;
        amr_section(f.r);
        // The run and layout have to get the same two flags, or the lines of one pair would be
        // compared with those of another. The three newlines are added outside the table because
        // they don't depend on any tag: they follow the last line under every pair and stay even
        // when the section is left out.
        EXPECT_TEXT(layout(amr_lines, c.defflag, c.stndflag) +
                        "\n"
                        "\n"
                        "\n",
                    f.inp());
    }
}

TEST(AmrSection, WithoutAmrflagOnlyThreeNewlines) {
    // The values 2 and -1 show that amrflag is compared with 1 and not just tested for being
    // nonzero; a plain truth test would write the section for both. Each value gets a new fixture,
    // so the newlines of one round don't add up with those of the next.
    for (int amrflag : {0, 2, -1}) {
        SCOPED_TRACE(amrflag);
        Fixture f;
        f.r.amrflag = amrflag;
        // With defflag set, the result shows that it can't bring in any AMR line by itself:
        // amrflag decides first. The flag stndflag keeps the value the fixture gives it.
        f.r.defflag = 1;
        amr_section(f.r);
        // Exactly these three newlines must remain, so that whatever is written next starts after
        // the same spacing with or without the section.
        EXPECT_TEXT("\n"
                    "\n"
                    "\n",
                    f.inp());
    }
}

} // namespace
} // namespace dekcon::test
