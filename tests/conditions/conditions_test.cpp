// The boundary and initial conditions section: the dispatch order of its
// pass, the banner and template block, and converters working together in
// one pass (coordinate keywords, accelerometers, blasts).
#include "conditions/conditions.hpp"
#include "conditions/converters.hpp"
#include "conditions/convert_case.hpp"
#include "definitions/boxes.hpp"

namespace dekcon::test {
namespace {

// Checks which converter a keyword line leads to, then the text one pass over a whole deck
// produces. The section tests build a Fixture from a deck, set the flags in its run, call
// conditions_section and only then read the model and debug text. The model text starts with the
// banner below, goes on with the converted blocks in deck order and ends with the template block,
// short or long depending on defflag. The last test instead runs the program on files in a
// temporary directory and looks for marker lines in its output.
const std::string banner =
    "!------------------------------------------------\n"
    "! Boundary and Initial Conditions Definition\n"
    "!------------------------------------------------\n"
    "\n";

// Rows 1 to 10 of the template block.
const std::string velocity_template =
    "\n"
    "!Initial velocity definition:\n"
    "!       id       styp         vx         vy         vz      omega       !--- styp: Define type of ID\n"
    "!0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       0=Node Set ID\n"
    "!       px         py         pz         qx         qy         qz       !---       1=Part Set ID\n"
    "!0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00       !---       2=Part ID\n"
    "\n";

// Many keywords begin with the whole name of another one, so the order of the rules matters.
// *INITIAL_VELOCITY_GENERATION_START_TIME must be skipped although *INITIAL_VELOCITY_GENERATION
// converts, and that one must not end up at the converter of plain *INITIAL_VELOCITY. When adding
// a rule, add a row here for the longer and the shorter name.
TEST(ConditionsPass, DispatchOrder) {
    // When matched is false the line must find no rule at all, and act and convert of that row are
    // not looked at. This differs from Act::skip with matched true, where the section knows the
    // keyword and passes over it on purpose.
    struct Case {
        const char* line;
        Act act;
        Converter convert;  // checked for Act::convert unless nullptr
        bool matched;
    };
    // *LOAD_BLAST shows a limit of matching by beginning: trailing blanks still convert, but
    // _ENHANCED and _SEGMENT_SET are skipped. *DEFINE_COORDINATE_NODES_TITLE is the one converting
    // row with nullptr, so only its action is checked. The last three rows are keywords that find
    // no rule here.
    const Case cases[] = {
        {"*BOUNDARY_NON_REFLECTING_2D", Act::skip, nullptr, true},
        {"*BOUNDARY_NON_REFLECTING", Act::convert, bnonreflect, true},
        {"*BOUNDARY_PRESCRIBED_MOTION_RIGID_LOCAL", Act::skip, nullptr, true},
        {"*BOUNDARY_PRESCRIBED_MOTION_SET", Act::convert, bprescribedmotion, true},
        {"*BOUNDARY_PRESCRIBED_MOTION_NODE_ID", Act::convert, bprescribedmotion, true},
        {"*BOUNDARY_SPC_SET_BIRTH_DEATH", Act::convert, bspc, true},
        {"*BOUNDARY_SPC_NODE", Act::convert, bspc, true},
        {"*BOUNDARY_SPH_SYMMETRY_PLANE", Act::convert, bsphsym, true},
        {"*BOUNDARY_SPH_FLOW", Act::skip, nullptr, true},
        {"*BOUNDARY_SYMMETRY_FAILURE", Act::convert, bsymwfail, true},
        {"*BOUNDARY_TEMPERATURE_NODE", Act::skip, nullptr, true},
        {"*DEFINE_BOX_DRAWBEAD", Act::skip, nullptr, true},
        {"*DEFINE_BOX_SPH_TITLE", Act::convert, definebox, true},
        {"*DEFINE_BOX", Act::convert, definebox, true},
        {"*DEFINE_COORDINATE_NODES_TITLE", Act::convert, nullptr, true},
        {"*DEFINE_COORDINATE_SYSTEM_TITLE", Act::convert, definecoordsystem, true},
        {"*DEFINE_COORDINATE_VECTOR", Act::skip, nullptr, true},
        {"*INITIAL_VELOCITY_KINEMATICS", Act::skip, nullptr, true},
        {"*INITIAL_VELOCITY_GENERATION_START_TIME", Act::skip, nullptr, true},
        {"*INITIAL_VELOCITY_GENERATION", Act::convert, ivelogen, true},
        {"*INITIAL_VELOCITY_NODE", Act::skip, nullptr, true},
        {"*INITIAL_VELOCITY_RIGID_BODY", Act::skip, nullptr, true},
        {"*INITIAL_VELOCITY", Act::convert, ivelocity, true},
        {"*INITIAL_DETONATION", Act::convert, idetonat, true},
        {"*INITIAL_STRESS_SHELL", Act::skip, nullptr, true},
        {"*LOAD_BLAST", Act::convert, loadblast, true},
        {"*LOAD_BLAST   ", Act::convert, loadblast, true},
        {"*LOAD_BLAST_ENHANCED", Act::skip, nullptr, true},
        {"*LOAD_BLAST_SEGMENT_SET", Act::skip, nullptr, true},
        {"*LOAD_NODE_POINT", Act::convert, loadnode, true},
        {"*LOAD_SEGMENT_SET_NONUNIFORM", Act::skip, nullptr, true},
        {"*LOAD_SEGMENT_SET_ID", Act::convert, loadsegset, true},
        {"*LOAD_SEGMENT_NONUNIFORM", Act::skip, nullptr, true},
        {"*LOAD_SEGMENT_ID", Act::convert, loadseg, true},
        {"*LOAD_BODY_Z", Act::skip, nullptr, true},
        {"*END", Act::end, nullptr, true},
        {"*DEFINE_CURVE", Act::skip, nullptr, false},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE", Act::skip, nullptr, false},
        {"*SET_SEGMENT", Act::skip, nullptr, false},
    };
    for (const Case& c : cases) {
        // Adds the keyword line to any failure message below; the checks themselves would not tell
        // which row failed.
        SCOPED_TRACE(c.line);
        const Rule* rule = find_rule(c.line, conditions_rules());
        // An ASSERT leaves the whole test, so after a wrong match the remaining rows are not
        // tried. The checks further down use EXPECT and let the loop go on.
        ASSERT_EQ(rule != nullptr, c.matched);
        // Only rows expecting no match get here with a null rule; the checks that follow read
        // through the pointer.
        if (!rule) continue;
        EXPECT_EQ(rule->act, c.act);
        // For the skipping rows and *END there is no converter to compare, so their action alone
        // counts.
        if (c.convert) {
            EXPECT_EQ(rule->convert, c.convert);
        }
    }
}

// The second *BOUNDARY_SPC_NODE stands after *END and must leave no trace: node 22 appears in
// neither text. The card under the skipped *DEFINE_COORDINATE_VECTOR must also be passed over
// without being taken for data of something else.
TEST(ConditionsSection, ConciseDeckHasTheVelocityTemplateOnly) {
    Fixture f("*KEYWORD\n"
              "*DEFINE_COORDINATE_VECTOR\n"
              "         1       1.0\n"
              "*BOUNDARY_SPC_NODE\n"
              "        21         0         1\n"
              "*END\n"
              "*BOUNDARY_SPC_NODE\n"
              "        22\n");
    // 0 asks for the short template. The later section tests leave the flag alone and expect the
    // same short ending, so they rely on the value a new Fixture starts with.
    f.r.defflag = 0;
    conditions_section(f.r);
    // The converted block comes between banner and template, and the template is written although
    // the deck defines a condition. The two line ends at the close belong to the short form and
    // follow the blank line that already ends velocity_template.
    EXPECT_TEXT(banner +
                    "\n"
                    " Nodal SPC node:\n"
                    "!      nid       csid         tx         ty         tz         rx         ry         rz\n"
                    "        21          0          1          0          0          0          0          0\n" +
                    velocity_template + "\n\n",
                f.inp());
    // The entries follow deck order, and a skipped keyword is recorded too. *KEYWORD and *END
    // leave no entry.
    EXPECT_TEXT("\n"
                "*DEFINE_COORDINATE_VECTOR . . . skipped\n"
                "\n"
                "*BOUNDARY_SPC_NODE . . . recognized keyword\n"
                "no unused variables\n",
                f.debug());
}

// The deck consists of *END alone, so whatever stands after the banner must come from the template
// and not from a converter.
TEST(ConditionsSection, ComprehensiveDeckHasTheWholeTemplate) {
    Fixture f("*END\n");
    // The flag has to be set before the pass, which chooses the length of the template while
    // writing.
    f.r.defflag = 1;
    conditions_section(f.r);
    // All lines here are blank or begin with "!", so the template adds no input to the model. It
    // opens with the same velocity block as the short form and continues where that one has its
    // closing line ends. The two prescribed motion headings use the same padding as in
    // boundary_test.cpp, 19 plus 93 and 23 plus 89 characters, to put their notes in column 113;
    // keep both places in step.
    EXPECT_TEXT(banner + velocity_template +
                    "!Pressure loads:\n"
                    "!     lcid         n1         n2         n3         n4        sf1        sf2        sf3        sf4         t0   !--- load curve; define nodes of segment\n"
                    "!        1          1          3          4          2        1.0        1.0        1.0        1.0        0.0   !--- define nodal pressure scale factors; initial time\n"
                    "!        1          5          7          8          6        1.0        1.0        1.0        1.0        0.0\n"
                    "\n"
                    "!Pressure loads set:\n"
                    "!---  ssid       lcid         sf         t0\n"
                    "!        1          1        1.0        0.0\n"
                    "\n"
                    "!Nodal forces:\n"
                    "!---   nid        dir       lcid         sf       csid         m1         m2         m3\n"
                    "!        1          1          1  1.000e+00          0          0          0          0\n"
                    "\n"
                    "!Nodal forces set:\n"
                    "!---  nsid        dir       lcid         sf       csid         m1         m2         m3\n"
                    "!        1          1          1  1.000e+00          0          0          0          0\n"
                    "\n"
                    "!Nodal forces set auto scale:            \n"
                    "!---  nsid      type                      !--type: 1=force/node count, 2=force*mass_fraction\n"
                    "!        1         2\n"
                    "\n"
                    "!Prescribed motion:" + std::string(93, ' ') + "!--- opt: Define type\n"
                    "!---   nid        opt       lcid        dof         sf         qx         qy         qz    t_start      t_end   !---      0=velocities\n"
                    "!        1          1          1          3  1.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  2.000e-04   !---      1=accelerations\n"
                    "\n"
                    "!Prescribed motion set:" + std::string(89, ' ') + "!--- opt: Define type\n"
                    "!---  nsid        opt       lcid        dof         sf         qx         qy         qz    t_start      t_end   !---      0=velocities\n"
                    "!        1          1          1          3  1.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00  2.000e-04   !---      1=accelerations\n"
                    "\n"
                    "!Symmetry plane with failure:\n"
                    "!--- nsegs         px         py         pz         qx         qy         qz    sigfail\n"
                    "!        2          0          0          0          0          0          0    1.0e+10\n"
                    "!      sid         n1         n2         n3         n4    sigfail\n"
                    "!        1          1          2          3          4    1.0e+10\n"
                    "!        2          6          7          8          9    1.0e+10\n"
                    "\n"
                    "!Symmetry plane with failure set:\n"
                    "!---  ssid         px         py         pz         qx         qy         qz    sigfail\n"
                    "!        1          0          0          0          0          0          0    1.0e+10\n"
                    "\n"
                    "!SPH symmetry plane:\n"
                    "!---    px         py         pz         qx         qy         qz\n"
                    "!        1          0          0          0          0          0\n"
                    "\n"
                    "!Nodal SPC node:\n"
                    "!---  nsid       csid         tx         ty         tz         rx         ry         rz\n"
                    "!        3          0          1          0          0          0          0          0\n"
                    "!        4          0          1          0          0          0          0          0\n"
                    "\n"
                    "!Nodal SPC set:\n"
                    "!---  nsid       csid         tx         ty         tz         rx         ry         rz\n"
                    "!        1          0          1          1          1          1          1          1\n"
                    "\n"
                    "!Local coordinate system:\n"
                    "!---  csid         ox         oy         oz         px         py         pz         qx         qy         qz\n"
                    "!        2        0.0        0.0        0.0        0.5        0.5        0.0        0.0        0.0        0.0\n"
                    "\n"
                    "!Local coordinate system nodes:\n"
                    "!---  csid         n1         n2         n3\n"
                    "!        2          0          0          0\n"
                    "\n"
                    "!Local coordinate system SPC:\n"
                    "!---  csid         px         py         pz         qx         qy         qz\n"
                    "!        2        0.5        0.5        0.0        0.0        0.0        0.0\n"
                    "\n"
                    "!Interactive action option:\n"
                    "!---   sid      stype       freq       crit     param1     param2     param3     param4     param5     param6\n"
                    "!        2          2    2.0e-06          1         20       2000          0          1          0          1\n"
                    "\n"
                    "!Non-reflecting boundary:\n"
                    "!---   sid         n1         n2         n3         n4\n"
                    "!        1          1          2          3          4\n"
                    "\n"
                    "!Non-reflecting boundary set:\n"
                    "!---  ssid\n"
                    "!        1\n"
                    "\n"
                    "!Gravity load definition:\n"
                    "!---   dir       lcid         sf     lciddr     !---dir: define gravitation direction 1=x-axis, 2=y-axis, 3=z-axis;\n"
                    "!        1          1        1.0                !---lcid; scale factor; place holder\n"
                    "\n"
                    "!Detonation point definition:\n"
                    "!---   pid         dx         dy         dz      dtime\n"
                    "!        1        0.0        0.0        0.0        0.0\n"
                    "!-------------------------------\n"
                    "!             OR                \n"
                    "!-------------------------------\n"
                    "!Detonation point definition:       pid       nid     Dtime\n"
                    "\n"
                    "!Blast Load (CONWEP) Definition:\n"
                    "!---  ssid        wgt        xbo        ybo        zbo\n"
                    "!        1  1.000e+03       30.0        0.0        0.0\n"
                    "!      tbo      isurf\n"
                    "!5.000e-05          1\n"
                    "!    iunit        cfm        cfl        cft        cfp\n"
                    "!        5  2.205e-03  3.281e-02  1.000e+03  1.450e-05\n"
                    "\n"
                    "\n",
                f.inp());
    // The template is not logged: with no keyword before *END the debug text stays empty, however
    // long the model text is.
    EXPECT_TEXT("", f.debug());
}

// accelflag decides whether *DEFINE_COORDINATE_NODES is converted in this pass. When it is 1 or 2
// the keyword gives neither a block nor a debug entry, not even a "skipped" one, unlike keywords
// passed over by a skip rule.
TEST(ConditionsSection, CoordinateNodesOnlyWithoutAccelerometers) {
    // The SPC keyword follows the coordinate nodes in order to show that the pass carries on
    // properly in both situations, whether the card before it was converted or not.
    const char* deck = "*DEFINE_COORDINATE_NODES\n"
                       "         1         2         3         4\n"
                       "*BOUNDARY_SPC_SET\n"
                       "         1\n"
                       "*END\n";
    // The card 1, 2, 3, 4 is split into csid 1 and the nodes 2, 3 and 4.
    const std::string nodes = "\n"
                              " Local coordinate system nodes:\n"
                              "!     csid         n1         n2         n3\n"
                              "         1          2          3          4\n";
    // flag and dir are absent from the card and therefore listed with the value 0; the debug text
    // names unused fields even if the deck leaves them out.
    const std::string nodes_entry = "\n"
                                    "*DEFINE_COORDINATE_NODES . . . recognized keyword\n"
                                    "unused variables:\n"
                                    "      flag:         0\n"
                                    "       dir:         0\n";
    // Expected in all three rows, since accelflag has no effect on this keyword. The card holds
    // only the set number, so csid and the six flags are 0.
    const std::string spc = "\n"
                            " Nodal SPC set:\n"
                            "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
                            "         1          0          0          0          0          0          0          0\n";
    const std::string spc_entry = "\n"
                                  "*BOUNDARY_SPC_SET . . . recognized keyword\n"
                                  "no unused variables\n";
    // The two strings cover only what depends on the flag. Banner and template are the same for
    // all rows and are added in the comparison.
    struct Case {
        int accelflag;
        std::string inp, debug;
    };
    const Case cases[] = {
        {0, nodes + spc, nodes_entry + spc_entry},
        {1, spc, spc_entry},
        {2, spc, spc_entry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accelflag);
        // A new Fixture for each row gives a fresh deck and empty output; the expected text has
        // exactly one banner and one template, so the result of an earlier pass must not be in it.
        Fixture f(deck);
        // Set between building the run and starting the pass, since the pass acts on it when it
        // meets the coordinate keyword.
        f.r.accelflag = c.accelflag;
        conditions_section(f.r);
        EXPECT_TEXT(banner + c.inp + velocity_template + "\n\n", f.inp());
        EXPECT_TEXT(c.debug, f.debug());
    }
}

// The blast block needs a segment set that the deck names only later, so the converter has to look
// beyond its own cards. Afterwards the pass must resume right behind the blast cards: if it went
// on from the later set, *BOUNDARY_SPC_SET would be lost, and if it started over, set 7 would be
// written twice.
TEST(ConditionsSection, PassGoesOnAfterTheBlastBlock) {
    // Set 7 has load curve 1 and is an ordinary pressure load. Set 9 has -2 in that field and is
    // the one the blast block refers to. The first blast card holds the weight 10, the position 0,
    // 0, 100, the time 0, then iunit 2 and isurf 1; the second holds the four conversion factors.
    Fixture f("*LOAD_SEGMENT_SET\n"
              "         7         1       1.0\n"
              "*LOAD_BLAST\n"
              "      10.0       0.0       0.0     100.0       0.0         2         1\n"
              "   2.20e-3   3.28e-2    1000.0   1.45e-5\n"
              "*BOUNDARY_SPC_SET\n"
              "         1\n"
              "*LOAD_SEGMENT_SET\n"
              "         9        -2       1.0\n"
              "*END\n");
    conditions_section(f.r);
    // The blast block spreads the first card over three rows: ssid 9 from the later keyword goes
    // in front of weight and position, isurf follows the time, and iunit moves down to the
    // conversion factors. Set 9 gets no pressure block of its own, so its load is not applied
    // twice.
    EXPECT_TEXT(banner +
                    "\n"
                    " Pressure loads set:\n"
                    "!     ssid       lcid         sf         t0\n"
                    "         7          1  1.000e+00  0.000e+00\n"
                    "\n"
                    " Blast Load (CONWEP) Definition:\n"
                    "!     ssid        wgt        xbo        ybo        zbo\n"
                    "         9  1.000e+01  0.000e+00  0.000e+00  1.000e+02\n"
                    "!      tbo      isurf\n"
                    " 0.000e+00          1\n"
                    "!    iunit        cfm        cfl        cft        cfp\n"
                    "         2  2.200e-03  3.280e-02  1.000e+03  1.450e-05\n"
                    "\n"
                    " Nodal SPC set:\n"
                    "!     nsid       csid         tx         ty         tz         rx         ry         rz\n"
                    "         1          0          0          0          0          0          0          0\n" +
                    velocity_template + "\n\n",
                f.inp());
    // Set 9 still has its entry, at its own place in deck order after the SPC set, with a remark
    // instead of a list of unused variables. This shows that the pass reaches the keyword again
    // after the blast converter has used it.
    EXPECT_TEXT("\n"
                "*LOAD_SEGMENT_SET . . . recognized keyword\n"
                "unused variables:\n"
                "        dt: 0.000e+00\n"
                "\n"
                "*LOAD_BLAST . . . recognized keyword\n"
                "no unused variables\n"
                "\n"
                "*BOUNDARY_SPC_SET . . . recognized keyword\n"
                "no unused variables\n"
                "\n"
                "*LOAD_SEGMENT_SET . . . recognized keyword\n"
                "not needed for CONWEP in Tessarin\n",
                f.debug());
}

} // namespace
} // namespace dekcon::test

namespace dekcon::test {
namespace {

// The run writes the section (and the load curve section) only when its
// switch and cardflag are 1.
TEST(ConditionsRun, SwitchesDecideTheSections) {
    // One keyword for each of the two sections under test, so that a section switched on has
    // something to convert and one switched off has something to leave out.
    const char* deck = "*KEYWORD\n"
                       "*BOUNDARY_SPC_SET\n"
                       "         1         0         1\n"
                       "*DEFINE_CURVE\n"
                       "         1\n"
                       "                 0.0                 1.0\n"
                       "*END\n";
    struct Case {
        int icflag, lcflag;
        bool conditions, curves;
    };
    // All four combinations are tried, which shows that the switches are independent: turning one
    // section off must neither remove the other nor bring it back.
    const Case cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "icflag " << c.icflag << ", lcflag " << c.lcflag);
        // Created inside the loop so that a run cannot find the output of the previous row; an old
        // model.card would make a missing section look present.
        TempDir dir;
        dir.write("model.k", deck);
        // Only the eighth and ninth arguments vary, in the order icflag, lcflag. The others stay
        // fixed, so a difference between two rows can only come from these switches.
        dir.write("input.dekcon", settings("model.k", 1, 0, 0, 0, 0, 1, c.icflag, c.lcflag, 0, 0, 0, 0, 0));
        // The output files are read only after a successful run. A failure ends the test here
        // instead of producing a series of misleading text mismatches.
        ASSERT_EQ(run_dekcon(dir.path()).status, 0);
        // The output takes its name from the deck, model.k giving model.card, while the debug file
        // is called debug.dekcon.
        const std::string card = dir.read("model.card");
        const std::string debug = dir.read("debug.dekcon");
        // Comparing the result of the search with the flag tests both directions: the heading must
        // be there when the section is on and absent when it is off.
        EXPECT_EQ(card.find("! Boundary and Initial Conditions Definition\n") != std::string::npos, c.conditions);
        EXPECT_EQ(card.find(" Nodal SPC set:\n") != std::string::npos, c.conditions);
        // With the switch off the keyword must be missing from the debug file as well, so the
        // section is left out as a whole and not just its model text.
        EXPECT_EQ(debug.find("*BOUNDARY_SPC_SET . . . recognized keyword\n") != std::string::npos, c.conditions);
        EXPECT_EQ(card.find("! Load Curve Definitions\n") != std::string::npos, c.curves);
        // Looks for the curve itself besides the section heading, with the identifier 1 from the
        // deck; a heading over an empty section would not be enough.
        EXPECT_EQ(card.find(" Load curve definition:                1    Plot Curve\n") != std::string::npos,
                  c.curves);
        EXPECT_EQ(debug.find("*DEFINE_CURVE . . . recognized keyword\n") != std::string::npos, c.curves);
    }
}

} // namespace
} // namespace dekcon::test
