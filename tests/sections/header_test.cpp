// The deck header, title, timing and data control, status file and global
// control sections: their lines under every defflag/stndflag pair, the values
// pass 1 carries into them, and the header date.
#include <cstdlib>
#include <string>

#include "sections/controls.hpp"
#include "sections/layout.hpp"
#include "sections/sections.hpp"
#include "support/fixture.hpp"
#include "support/system.hpp"

namespace dekcon::test {
namespace {

// Fixes SOURCE_DATE_EPOCH for one test and restores what was there.
class Epoch {
public:
    // The old value has to be saved before set_env() changes it, and as a copy: the pointer from
    // getenv() refers to the environment itself and may no longer hold the old text after the
    // change.
    explicit Epoch(const char* value) {
        if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) {
            had_ = true;
            old_ = old;
        }
        set_env("SOURCE_DATE_EPOCH", value);
    }
    // Runs at the end of the test, also when an ASSERT leaves it early, so a fixed date does not
    // leak into later tests of the same process. A null pointer is passed when the variable did
    // not exist before.
    ~Epoch() { set_env("SOURCE_DATE_EPOCH", had_ ? old_.c_str() : nullptr); }

private:
    // Tells a variable that was not set from one that was set to an empty text; old_ is empty in
    // both cases.
    bool had_ = false;
    std::string old_;
};

// 1797033600 is 12 December 2026, 00:00:00 UTC.
const char* const header_lines =
    "!----------------------------------------------------------------------------\n"
    "!  Tessarin Input Deck\n"
    "!  Version 2.601 : 12/12/2026\n"
    "!\n"
    "!  Notes:\n"
    "!     : Use \"!\" in the first column to create a comment line\n"
    "!     : \"Question\" inputs use the 0=No, 1=Yes notation\n"
    "!     : Do not change the text to the left of \":\"\n"
    "!\n"
    "!----------------------------------------------------------------------------\n"
    "\n"
    "\n"
    "!------------------------------------------------\n"
    "! Problem Title and Descriptors\n"
    "!------------------------------------------------\n"
    "!   Note: No - allowed in titles\n"
    "\n"
    " Title                       :  \n"
    " Subtitle1                   : \n"
    " Subtitle2                   : \n"
    "\n"
    "\n";

// The timing section with the initial carried values.
const Line timing_lines[] = {
    {When::always, "!------------------------------------------------\n"},
    {When::always, "! Timing and Data Control Section\n"},
    {When::always, "!------------------------------------------------\n"},
    {When::always, "\n"},
    {When::always, " Solution Type                  :          0        !--- 0=explicit structural, 1=thermal, 2=CLE, 3=eulerian, 4=implicit structural, 5=coupled thermal-structural, 6=6-DOF solver\n"},
    {When::full, "\n"},
    {When::full, "!-------------                              PSID      xmin      xmax      ymin      ymax      zmin      zmax     dtmax  Needed for solution type 6\n"},
    {When::full, "!SIXDOF input                   :              1 -1.00e+20  1.00e+20 -1.00e+20  1.00e+20  0.00e+00  1.00e+20  1.00e-02\n"},
    {When::full, "\n"},
    {When::own, "!Global memory size             :  6.000e-01        !--- Initial memory allocation in Gbyte\n"},
    {When::always, " Termination time               :  5.000e-03\n"},
    {When::full, "!Initial time step              :  1.000e-07\n"},
    {When::full, "!Max time step                  :          0        !--- LCID defining max time step as a function of sim time\n"},
    {When::full, "\n"},
    {When::full, "!Minimum time step for termination:    0.001        !---Ratio of initial time step to current time step\n"},
    {When::full, "\n"},
    {When::always, " Time step scale factor         :          0    1   !--- tssfac, lcid\n"},
    {When::always, " Plot state frequency           :          1    1   !--- Reference value; option - 0=constant interval,\n"},
    {When::always, " Time history frequency         :  1.000e-06    0   !--- 1=LCID of interval vs. sim time, 2=constant number of cycles\n"},
    {When::always, " Restart frequency              :  1.000e-03    0   !--- 3=LCID of plot time list, 4=wall clock time (hours)\n"},
    {When::always, " Running restart frequency      :          3    4\n"},
    {When::full, "!Restart file base name         :   tessarin        !--- e.g. tessarin.rst.00001\n"},
    {When::full, "!Running restart file base name :   tessarin\n"},
    {When::always, " Number of running restart files:          3\n"},
    {When::always, "\n"},
    {When::always, "!--------------------------------      elem#    tstart      freq     ftype\n"},
    {When::always, "!Time step outlier deletion     :          0      0.00         0         0\n"},
    {When::always, "\n"},
    {When::own, " Status report frequency        :       5000    2\n"},
    {When::full, "\n"},
    {When::full, "!Standard output option         :   0   !0- no stdout-* files, 1-otherwise\n"},
    {When::full, "\n"},
    {When::full_own, "!Node history                   :          0        !--- 0=off, 1=on; define history sets in .sets file\n"},
    {When::full_own, "!Element history                :          0\n"},
    {When::full_own, "!SPH history                    :          0\n"},
    {When::full_own, "\n"},
    {When::full, "!Load cell history              :\n"},
    {When::full, "!---  lcid      elset         n1         n2         n3         fq      !--- load cell id; cross section element set;\n"},
    {When::full, "!        1          1          2          3          4  1.000e-03      !--- normals; output time interval\n"},
    {When::full, "\n"},
    {When::full_own, "!Binary history file format     :          0        !--- 0=blocks based on cycle, 1=blocks based on entity\n"},
    {When::always, "\n"},
    {When::always, "\n"},
};

// Builds the expected text from timing_lines for each pair of switches, so one table describes
// every variant of the section. A line added to the section needs a row in that table at the same
// place, with the condition under which it appears.
TEST(HeaderAndTiming, LinesUnderEverySwitchPair) {
    // The header carries a date, which would otherwise be that of the day the test runs. The
    // object stands outside the loop so that it covers every pair.
    Epoch epoch("1797033600");
    for (const Flags& c : flag_pairs) {
        SCOPED_TRACE(testing::Message() << "defflag " << c.defflag << ", stndflag " << c.stndflag);
        // Starts without a deck: the section is written from the values in the run alone, here the
        // initial ones, with only the two switches changed.
        Fixture f;
        f.r.defflag = c.defflag;
        f.r.stndflag = c.stndflag;
        header_and_timing(f.r);
        EXPECT_TEXT(header_lines + layout(timing_lines, c.defflag, c.stndflag), f.inp());
    }
}

// The concise deck with a standards file keeps rows 1-3, 8, 14-22, 26-28
// and 42 of the timing section.
TEST(HeaderAndTiming, ConciseWithStandardsFile) {
    // Here the expected text is written out and not taken from layout(). A wrong condition in the
    // table above, or a fault in layout() that matched one in the section, would still show up for
    // this pair of switches.
    Epoch epoch("1797033600");
    Fixture f;
    // Only stndflag is set; defflag keeps its initial value, which gives the concise form.
    f.r.stndflag = 1;
    header_and_timing(f.r);
    std::string inp = f.inp();
    // Has to be an ASSERT: substr() below throws if the output is shorter than the header. Once
    // this comparison has passed, the output is at least that long.
    ASSERT_EQ(inp.compare(0, std::string(header_lines).size(), header_lines), 0);
    EXPECT_TEXT("!------------------------------------------------\n"
                "! Timing and Data Control Section\n"
                "!------------------------------------------------\n"
                "\n"
                " Solution Type                  :          0        !--- 0=explicit structural, 1=thermal, 2=CLE, 3=eulerian, 4=implicit structural, 5=coupled thermal-structural, 6=6-DOF solver\n"
                " Termination time               :  5.000e-03\n"
                " Time step scale factor         :          0    1   !--- tssfac, lcid\n"
                " Plot state frequency           :          1    1   !--- Reference value; option - 0=constant interval,\n"
                " Time history frequency         :  1.000e-06    0   !--- 1=LCID of interval vs. sim time, 2=constant number of cycles\n"
                " Restart frequency              :  1.000e-03    0   !--- 3=LCID of plot time list, 4=wall clock time (hours)\n"
                " Running restart frequency      :          3    4\n"
                " Number of running restart files:          3\n"
                "\n"
                "!--------------------------------      elem#    tstart      freq     ftype\n"
                "!Time step outlier deletion     :          0      0.00         0         0\n"
                "\n"
                "\n"
                "\n",
                inp.substr(std::string(header_lines).size()));
}

// The lines that show carried values, for the values pass 1 may leave.
struct CarriedCase {
    // The input members come first, then the six lines they lead to. Some expected lines end in a
    // newline and so fix the whole line; the others stop after the value and leave the trailing
    // explanation on that line unchecked.
    const char* name;
    std::string title;
    int soln, lctm;
    // 0.0 stands for no interval given; the time history line then shows 1.000e-06.
    float dthist;
    // Compared with zero only: any other value, negative ones included, switches its restart line
    // from the default to dthist. The cycle number itself is not written.
    int dumpcycle, rsfcycle;
    const char* title_line;
    const char* solution_line;
    const char* maxstep_line;
    const char* history_line;
    const char* restart_line;
    const char* running_line;
};

TEST(HeaderAndTiming, CarriedValues) {
    // The fourth row has all values set: dthist 2.5e-4 appears as 2.500e-04 in the history,
    // restart and running restart lines, and the running restart option changes from 4 to 0. In
    // the third row dumpcycle is 5000 but dthist is 0.0, so the restart line shows 0.000e+00 while
    // the history line, which looks at dthist alone, keeps its default 1.000e-06. The title is
    // written directly after one blank, so the initial title of a single blank gives two blanks
    // after the colon.
    const CarriedCase cases[] = {
        {"initial values: two blanks after the title colon", " ", 0, 0, 0.0f, 0, 0,
         " Title                       :  \n",
         " Solution Type                  :          0",
         "!Max time step                  :          0",
         " Time history frequency         :  1.000e-06    0",
         " Restart frequency              :  1.000e-03    0",
         " Running restart frequency      :          3    4\n"},
        {"history interval alone", "Plate test", 0, 0, 1.0e-5f, 0, 0,
         " Title                       : Plate test\n",
         " Solution Type                  :          0",
         "!Max time step                  :          0",
         " Time history frequency         :  1.000e-05    0",
         " Restart frequency              :  1.000e-03    0",
         " Running restart frequency      :          3    4\n"},
        {"dump cycle without an interval writes the interval 0.0", "Plate test", 0, 0, 0.0f, 5000, 0,
         " Title                       : Plate test\n",
         " Solution Type                  :          0",
         "!Max time step                  :          0",
         " Time history frequency         :  1.000e-06    0",
         " Restart frequency              :  0.000e+00    0",
         " Running restart frequency      :          3    4\n"},
        {"dump and running restart cycles with an interval", "x", 6, 12, 2.5e-4f, 100, 200,
         " Title                       : x\n",
         " Solution Type                  :          6",
         "!Max time step                  :         12",
         " Time history frequency         :  2.500e-04    0",
         " Restart frequency              :  2.500e-04    0",
         " Running restart frequency      :  2.500e-04    0\n"},
        {"negative cycle values count as set", "x", -1, -3, 0.0f, -1, -1,
         " Title                       : x\n",
         " Solution Type                  :         -1",
         "!Max time step                  :         -3",
         " Time history frequency         :  1.000e-06    0",
         " Restart frequency              :  0.000e+00    0",
         " Running restart frequency      :  0.000e+00    0\n"},
    };
    Epoch epoch("1797033600");
    for (const CarriedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The maximum time step line is written only in the full form, so without this switch that
        // search would fail in every row.
        f.r.defflag = 1;
        f.r.title = c.title;
        f.r.soln = c.soln;
        f.r.lctm = c.lctm;
        f.r.dthist = c.dthist;
        f.r.dumpcycle = c.dumpcycle;
        f.r.rsfcycle = c.rsfcycle;
        header_and_timing(f.r);
        std::string inp = f.inp();
        // The newline put in front of each text ties the match to the start of a line, so a line
        // that was commented out with "!" is not taken for an active one. Searching line by line
        // keeps the rows short; the rest of the section is covered by the tests above.
        for (const char* line : {c.title_line, c.solution_line, c.maxstep_line, c.history_line, c.restart_line,
                                 c.running_line})
            EXPECT_NE(inp.find(std::string("\n") + line), std::string::npos) << "missing: " << line;
    }
}

struct DateCase {
    const char* epoch;
    int month, day, year;
};

TEST(DeckDate, SourceDateEpochIsTheUtcDate) {
    // The first two rows are the ends of one UTC day: 1797033600 + 86399 = 1797119999 must still
    // give the 12th, which a conversion to local time would miss in many time zones. 951782400
    // falls on the leap day of 2000, a century year that is a leap year because 400 divides it.
    // 4102444800 is above 2147483647 and so does not fit a signed 32-bit time.
    const DateCase cases[] = {
        {"1797033600", 12, 12, 2026},
        {"1797119999", 12, 12, 2026}, // last second of that day
        {"0", 1, 1, 1970},
        {"951782400", 2, 29, 2000},
        {"4102444800", 1, 1, 2100},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.epoch);
        // The second argument is the time used when the text is not usable. With 0 it lies at the
        // start of 1970, so in the rows with later dates an ignored epoch text would give a wrong
        // year.
        DeckDate d = deck_date(c.epoch, 0);
        // Months count from 1 and years are written in full, unlike the tm structure of the C
        // library, where December is 11 and 2026 is 126.
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.day, c.day);
        EXPECT_EQ(d.year, c.year);
    }
}

// Covers the texts that must not be taken as a time: empty, no digits, digits followed by a
// letter, a minus sign, a leading blank and a number too large for 64 bits. The blank and the
// trailing letter matter because the strtol family would accept both and return 17 and 12.
TEST(DeckDate, UnusableEpochGivesTheLocalDate) {
    // 40000 seconds after midnight is 11:06:40 UTC. The date is far from 1970, so a text such as
    // 12x that was read as 12 would be noticed.
    const std::time_t now = 1797033600 + 40000;
    // The expected date comes from deck_date() itself with no epoch text. The local date depends
    // on the time zone of the machine, so a literal date here could fail in some zones.
    DeckDate local = deck_date(nullptr, now);
    for (const char* bad : {"", "abc", "12x", "-5", " 17", "99999999999999999999999"}) {
        SCOPED_TRACE(bad);
        DeckDate d = deck_date(bad, now);
        EXPECT_EQ(d.month, local.month);
        EXPECT_EQ(d.day, local.day);
        EXPECT_EQ(d.year, local.year);
    }
}

// The switches are constants: the Fixture has no deck and no value is set before the call. The
// label stands only on the first switch line, and the names below it are indented to the same
// column, so the blanks in the expected text count.
TEST(StatusSection, FixedSwitches) {
    Fixture f;
    status_section(f.r);
    EXPECT_TEXT("!------------------------------------------------\n"
                "! Status File Control Section\n"
                "!------------------------------------------------\n"
                "!--------------------------------- 0=off, 1=on\n"
                " Status File Switch: PARTS         1\n"
                "                     MVE           1\n"
                "                     EULER         0\n"
                "                     MEMORY        1\n"
                "                     CONTACT       1\n"
                "                     EFFICIENCY    1\n"
                "                     SPHLM         1\n"
                "                     PARCNT        1\n"
                "                     DELETION      1\n"
                "                     DEACTIVATION  0\n"
                "                     CLE_FORCE     0\n"
                "\n"
                "\n",
                f.inp());
}

// The global section with the values of a deck without *CONTROL_CONTACT,
// *CONTROL_HOURGLASS and *CONTROL_BULK_VISCOSITY.
const Line global_lines[] = {
    {When::full_or_own, "!------------------------------------------------\n"},
    {When::full_or_own, "! Global Contact, Hourglass, & Viscosity Control\n"},
    {When::full_or_own, "!------------------------------------------------ \n"},
    {When::full_or_own, "\n"},
    {When::own, " Element deletion flag                 :          1   !--- 0=no deletion, 1=elements removed or converted to particles (default)\n"},
    {When::own, " Particle conversion activation        :     1    1   !--- 0=off, 1=SPH, 2=simple particles (legacy);\n"},
    {When::own, "                                                      !--- 1=1 particle per element, 8=8 particles per solid and 4 per shell\n"},
    {When::full, "\n"},
    {When::full, "!Global contact penalty scale factor   :       0.10   !--- Do not change, change scale factors in contact section instead\n"},
    {When::full_own, " Hourglass stabilization method        :          2   !--- Available Hourglass Methods:\n"},
    {When::full_own, "                                                           !--- 1=Standard DYNA3D (default)\n"},
    {When::full_own, "                                                           !--- 2=Flanagan-Belytschko (viscous form)\n"},
    {When::full_own, "                                                           !--- 3=Flanagan-Belytschko w/ exact volume integration (viscous form)\n"},
    {When::full_own, "                                                           !--- 4=Stiffness form of type 2\n"},
    {When::full_own, "                                                           !--- 5=Stiffness form of type 3\n"},
    {When::full_own, " Hourglass stabilization coefficient   :       0.10\n"},
    {When::full_own, " Bulk viscosity type for shock capture :          1        !--- 1=Standard DYNA3D\n"},
    {When::full_own, " Quadratic bulk viscosity coefficient  :        1.5\n"},
    {When::full_own, " Linear bulk viscosity coefficient     :       0.06\n"},
    {When::full, "!Part specific particle conversion scheme:     1    2    1    8   !---PID; ID_type (1-part set; 2-part)\n"},
    {When::full, "                                                                  !---switch (0=no conversion, 1=convert to sph, 2=convert to simple particles)\n"},
    {When::full, "                                                                  !---option (1=one particle/element, 8=eight particles/element)\n"},
    {When::full, "\n"},
    {When::full, "!---------------------------------------      fcrit      freq    tstart      tend   !---Fraction of critical damping; frequency (rad/time) to be damped\n"},
    {When::full, "!Mass proportional Rayleigh damping    :       0.00      0.00      0.00  0.00e+00   !---Start time; end time\n"},
    {When::full, "\n"},
    {When::full, "!---------------------------------------         id   id_type      beta         e        pr   !---part id; id type 1=psid, 2=pid; stiffness constant\n"},
    {When::full, "!Stiffness proportional Rayleigh damping:         0         0      0.00 0.000e+00      0.30   !---Effective modulus; effective Poisson's ratio\n"},
    {When::full, "\n"},
    {When::always, "\n"},
    {When::always, "\n"},
};

// Works like the timing test, but needs no Epoch because this section shows no date. Each pair
// gets a new Fixture, whose contact, hourglass and viscosity values are the initial ones that
// global_lines was written for.
TEST(GlobalControls, LinesUnderEverySwitchPair) {
    for (const Flags& c : flag_pairs) {
        SCOPED_TRACE(testing::Message() << "defflag " << c.defflag << ", stndflag " << c.stndflag);
        Fixture f;
        f.r.defflag = c.defflag;
        f.r.stndflag = c.stndflag;
        global_controls(f.r);
        EXPECT_TEXT(layout(global_lines, c.defflag, c.stndflag), f.inp());
    }
}

// With defflag at its initial value and stndflag set, only the two rows marked always are left.
// Even the banner goes, since its rows need the full form or a run without a standards file. The
// two newlines are written out here, so the result does not depend on layout().
TEST(GlobalControls, ConciseWithStandardsFileIsTwoNewlines) {
    Fixture f;
    f.r.stndflag = 1;
    global_controls(f.r);
    EXPECT_TEXT("\n"
                "\n",
                f.inp());
}

// Sets the members directly, in place of the control keywords that would fill them, and looks for
// them in the output. Each line is searched as a whole up to its newline, so number format and
// trailing explanation are checked as well: slsfac 0.25 must appear as 0.25 with two decimals, q1
// 1.2 as 1.2 with one.
TEST(GlobalControls, CarriedValues) {
    Fixture f;
    // The full form is needed for the contact penalty line, which the concise form leaves out.
    f.r.defflag = 1;
    f.r.slsfac = 0.25f;
    f.r.ihq = 5;
    f.r.qh = 0.05f;
    f.r.qtype = 1;
    f.r.q1 = 1.2f;
    f.r.q2 = 0.08f;
    global_controls(f.r);
    std::string inp = f.inp();
    // As in the timing test, the newline in front makes sure that the text starts a line. This
    // matters for the hourglass and viscosity lines, which have to be active and not commented
    // out.
    for (const char* line : {
             "!Global contact penalty scale factor   :       0.25   !--- Do not change, change scale factors in contact section instead\n",
             " Hourglass stabilization method        :          5   !--- Available Hourglass Methods:\n",
             " Hourglass stabilization coefficient   :       0.05\n",
             " Bulk viscosity type for shock capture :          1        !--- 1=Standard DYNA3D\n",
             " Quadratic bulk viscosity coefficient  :        1.2\n",
             " Linear bulk viscosity coefficient     :       0.08\n",
         })
        EXPECT_NE(inp.find(std::string("\n") + line), std::string::npos) << "missing: " << line;
}

} // namespace
} // namespace dekcon::test
