// The Plot Options, Restart Control and Partition sections under every
// defflag/stndflag pair.
#include <string>

#include "sections/layout.hpp"
#include "sections/sections.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Checks the text of three output sections against tables of expected lines. A table row carries
// the switch condition under which its line is written, and layout() joins the rows that a
// defflag/stndflag pair selects; the section function gets the same pair through the fixture, and
// the two texts must be equal. The restart text has no conditions and is a plain string. A last
// test compares the partition section with a literal text, without going through the tables.
const Line plot_lines[] = {
    {When::always, "!------------------------------------------------\n"},
    {When::always, "! Plot Options        \n"},
    {When::always, "!------------------------------------------------\n"},
    {When::always, "\n"},
    {When::own,    " Plot file type                       :          2       !--- 1=FieldView format, 2=VisIt format, 3=both\n"},
    {When::always, " Plot file base name                  :   tessarin       !--- Defaults: drux (Fieldview), tessarin (VisIt)\n"},
    {When::own,    " Dump node velocity                   :          1       !--- 0=off, 1=on (same for all \"Dump\" options)\n"},
    {When::always, " Dump node acceleration               :          1\n"},
    {When::own,    " Dump node mass                       :          1\n"},
    {When::always, " Dump node angular momentum           :          0\n"},
    {When::always, " Dump node angular velocity           :          0\n"},
    {When::own,    " Dump solid element index             :          1\n"},
    {When::always, " Dump solid element rank              :          1\n"},
    {When::always, " Dump solid element effective strain  :          1\n"},
    {When::always, " Dump solid element yield function    :          1\n"},
    {When::always, " Dump solid element stress tensor     :          1\n"},
    {When::own,    " Dump solid element material type     :          1\n"},
    {When::own,    " Dump solid element part id           :          1\n"},
    {When::always, " Dump solid element history variables :          0\n"},
    {When::own,    " Dump solid element internal energy   :          1\n"},
    {When::own,    " Dump shell element index             :          1\n"},
    {When::always, " Dump shell element rank              :          0\n"},
    {When::always, " Dump shell element effective strain  :          0\n"},
    {When::always, " Dump shell element yield function    :          0\n"},
    {When::always, " Dump shell element stress tensor     :          0\n"},
    {When::always, " Dump shell element history variables :          0\n"},
    {When::own,    " Dump particle velocity               :          1\n"},
    {When::always, " Dump particle acceleration           :          0\n"},
    {When::own,    " Dump particle mass                   :          1\n"},
    {When::always, " Dump particle rank                   :          0\n"},
    {When::always, " Dump SPH rank                        :          0\n"},
    {When::always, " Dump SPH number of neighbors         :          0\n"},
    {When::own,    " Dump SPH part id                     :          1\n"},
    {When::own,    " Dump SPH mass                        :          1\n"},
    {When::always, " Dump SPH initial density             :          0\n"},
    {When::always, " Dump SPH initial smoothing length    :          0\n"},
    {When::own,    " Dump SPH density                     :          1\n"},
    {When::always, " Dump SPH smoothing length            :          1\n"},
    {When::own,    " Dump SPH velocity                    :          1\n"},
    {When::always, " Dump SPH acceleration                :          0\n"},
    {When::always, " Dump SPH stress                      :          1       !--- used to derive pressure\n"},
    {When::always, " Dump SPH effective strain            :          1\n"},
    {When::always, " Dump SPH bulk viscosity              :          0\n"},
    {When::own,    " Dump SPH internal energy             :          1\n"},
    {When::always, " Dump SPH failure flag                :          0\n"},
    {When::always, " Dump SPH correction for contact      :          0\n"},
    {When::always, " Dump SPH integral unit               :          0       !--- used to find boundary particles\n"},
    {When::always, " Dump SPH boundary normal             :          0       !--- normal vector for boundary particles\n"},
    {When::always, " Dump SPH sound speed                 :          0\n"},
    {When::always, " Dump SPH history variables           :          0\n"},
    {When::always, "\n"},
    {When::always, "\n"},
};

// A single string is enough because the text is expected to be the same for all seven switch
// pairs. Its lines are empty or start with an exclamation mark, which marks a comment in the
// written deck, so the section offers entries to fill in without setting anything.
const char* const restart_text =
    "!------------------------------------------------\n"
    "! Restart Control Section\n"
    "!------------------------------------------------\n"
    "\n"
    "! Restart file                          : \n"
    "! AMR Restart file                      : \n"
    "! Delete contact definition             : \n"
    "! General contact part removal          : \n"
    "! General contact part set removal      : \n"
    "! Delete part                           : \n"
    "! Delete part set                       : \n"
    "\n"
    "\n";

// The rows split into eight that are always written and eight that need stndflag 0. The second
// group includes the two closing empty lines, so the section ends with two of them without a
// standards file and with just one when there is one. The repartition value 2 is in the first
// group and stays in both forms, whereas the values in the second group are written as comment
// lines.
const Line partition_lines[] = {
    {When::always, "!------------------------------------------------\n"},
    {When::always, "! Partition Section\n"},
    {When::always, "!------------------------------------------------\n"},
    {When::always, "\n"},
    {When::always, "  Repartition for contact calculation           :     2     !--- 0=balance for number of surf segments\n"},
    {When::always, "                                                            !--- 1=minimize cost of contact algorithm\n"},
    {When::always, "                                                            !--- 2=balance contact detection and contact algorithm costs\n"},
    {When::always, "\n"},
    {When::own,    "! Overlap element computation with communication:     !--- Defaults should only be changed by advaced users\n"},
    {When::own,    "! Section size of solid element groups          : \n"},
    {When::own,    "! Section size of shell element groups          : \n"},
    {When::own,    "! Surface partition                             :     2\n"},
    {When::own,    "! Weight factor of penalty force calculation    :   3.0\n"},
    {When::own,    "! Weight factor of nearest neighbor search      :   1.0\n"},
    {When::own,    "\n"},
    {When::own,    "\n"},
};

// The plot and partition tables use only the always and own conditions, so defflag must make no
// difference to either section. The pairs 0/0, 1/0 and 2/0 therefore expect a full table, and 0/1,
// 0/2, 1/1 and 1/2 expect just the always rows. Running the pairs that differ only in defflag is
// what would reveal a section that had started to depend on it.
TEST(OutputSections, LinesUnderEverySwitchPair) {
    for (const Flags& c : flag_pairs) {
        // The same comparisons run seven times, so the trace has to name the pair; the expected
        // text alone would not tell 0/1 from 1/2.
        SCOPED_TRACE(testing::Message() << "defflag " << c.defflag << ", stndflag " << c.stndflag);
        {
            // The braces give each section its own fixture under the same name. The output read
            // back then holds one section only, and the switches set for one section do not carry
            // over to the next.
            Fixture f;
            // Both switches have to be set before the section function runs, since the expected
            // text is chosen from the same two values. Setting both also keeps the result
            // independent of the values a new fixture starts with.
            f.r.defflag = c.defflag;
            f.r.stndflag = c.stndflag;
            plot_section(f.r);
            // With the pair 0/1, for example, the plot file type row is left out, so the base name
            // row comes right after the empty line below the banner. Notes at the end of a row
            // come and go with it: the 0=off, 1=on note disappears along with the node velocity
            // row.
            EXPECT_TEXT(layout(plot_lines, c.defflag, c.stndflag), f.inp());
        }
        {
            Fixture f;
            f.r.defflag = c.defflag;
            f.r.stndflag = c.stndflag;
            restart_section(f.r);
            // Compared without layout(), so the switches set above serve to show that they leave
            // this text alone.
            EXPECT_TEXT(restart_text, f.inp());
        }
        {
            Fixture f;
            f.r.defflag = c.defflag;
            f.r.stndflag = c.stndflag;
            partition_section(f.r);
            // For 1/2 this is the banner, the repartition value with its notes and one empty line;
            // for 1/0 the comment lines with the defaults follow.
            EXPECT_TEXT(layout(partition_lines, c.defflag, c.stndflag), f.inp());
        }
    }
}

// With a standards file the partition section ends after the repartition
// comments; the section after it follows directly.
TEST(OutputSections, PartitionWithStandardsFile) {
    // Sets stndflag alone and leaves defflag as the fixture has it, which is enough because no row
    // of the partition table depends on defflag.
    Fixture f;
    f.r.stndflag = 2;
    partition_section(f.r);
    // Written out in full so that this check does not rely on selected() or on the conditions in
    // the table: a row given the wrong condition there would not change what is expected here. The
    // single newline after the last note is the whole ending, so the next section's text starts on
    // the line after it.
    EXPECT_TEXT("!------------------------------------------------\n"
                "! Partition Section\n"
                "!------------------------------------------------\n"
                "\n"
                "  Repartition for contact calculation           :     2     !--- 0=balance for number of surf segments\n"
                "                                                            !--- 1=minimize cost of contact algorithm\n"
                "                                                            !--- 2=balance contact detection and contact algorithm costs\n"
                "\n",
                f.inp());
}

} // namespace
} // namespace dekcon::test
