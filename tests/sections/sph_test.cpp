// The SPH control section: *CONTROL_SPH values, smoothing length lines of SPH
// parts, the solver template by defflag and stndflag, the deactivation
// criteria, and the SPH particle count written back at the end of the run.
#include <string>
#include <vector>

#include "deck/pass.hpp"
#include "driver/references.hpp"
#include "parts/parts.hpp"
#include "sections/sections.hpp"
#include "sections/sph.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Builds the long runs of spaces in the expected text by count, so the column is readable in the
// code. The notes of the solver lines start after 58 characters: 39 up to the colon, 11 for the
// value, 8 blanks. blanks(58) therefore puts a continuation note right under the one above it.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

const char* const banner =
    "!------------------------------------------------\n"
    "! SPH Control Section\n"
    "!------------------------------------------------\n"
    "\n";

// Solver lines written when stndflag is 0.
const std::string solver_standard =
    " Global smoothing length limits       :   0.1 10.0        !--- minimum smoothing length; maximum smoothing length\n" +
    blanks(58) + "!--- (ratio relative to initial smoothing length)\n" +
    " SPH artificial viscosity             :  1  1.0  2.0  0.1 !--- 0=off,1=on; alpha; beta; epsilon\n"
    " SPH formulation                      :          1        !--- 0=conservative, 1=non-conservative\n"
    " SPH part interaction                 :          1        !--- 0=HE 1=All Others \n"
    " SPH particle contact scheme          :          1        !--- 0= Penalty Based ; 1= LaGrangian\n"
    " SPH lagrange multiplier max iteration:          7\n"
    " Renormalization frequency            :         10        !--- integer, cycles between sph renormalization\n";
// Stands apart from solver_standard because it is also expected with a standards file, where it is
// the whole solver block.
const char* const solver_always = " SPH velocity gradient renormalization:          0        !--- 0=off, 1=on\n";
// Commented solver lines of defflag 1 (stndflag 0), with neighbours nbr.
std::string solver_comprehensive(const std::string& nbr) {
    // nbr must be five characters wide, as in "    0", or the note after it shifts. The first ten
    // lines start with '!', but the last starts with a blank and so is an active line of the deck.
    return "!SPH multistep scheme                 :          0        !--- 0=off, 1=on\n"
           "!Smoothing length                     :     1  1.5" + nbr + "   !--- pid; factor; neighbors\n"
           "!SPH particle contact scale factor    :       0.01        !--- penalty scale factor for SPH particle-to-particle penalty-based contact force\n"
           "!SPH lagrange multiplier max iteration:          7\n"
           "!SPH boundary particle unit threshold :        0.9        !--- threshold value used to determine if a particle is on boundary\n"
           "!SPH particle thickness factor        :        1.0        !--- scale factor for SPH particle thickness to calculate solid contact\n"
           "!SPH exclude partition direction      :        1.0        !--- 0=no exclusion; 1=exclude x-dir, 2=exclude y-dir, 3=exclude z-dir, <0=random selection\n"
           "!Repartition frequency                :        500\n"
           "!Repartition overlap threshold        :        1.0\n"
           "!SPH repartition for memory           :          1\n"
           " Reset lonely particles               :          0        !--- 0=off, 1=on\n";
}
// The first line is the one whose start sphpos records and whose count is overwritten at the end
// of the run. The 0 here is what sph_section itself writes. The count sits in a field of ten
// characters after ": ", which leaves room for a larger number without moving the note.
const std::string reserved =
    " Initial number of SPH per processor  :          0        !--- initial guess of number of particle in each processor\n" +
    blanks(58) + "!--- (current number assumes one processor)\n" +
    " SPH max number of nearest neighbors  :        200\n";
// Box deactivation with start and death time texts ("%10.3e").
std::string box(const std::string& times) {
    // times holds two fields of ten characters, birth then death. With the three fields before it
    // the data row has 30 + 20 characters, and 8 blanks bring its note to column 58 like the
    // blanks(58) lines below.
    return "\n"
           " SPH deactivation:                           " + blanks(10) + "   !--- vtype:  0=box volume ID (BVID),\n" +
           "!---   vid     vtype    option     birth     death        !---         1=sphere volume ID (SVID)\n"
           "         1         0         2" + times + "        !--- option: 0=no deactivation,\n" +
           blanks(58) + "!---         1=delete from domain,\n" +
           blanks(58) + "!---         2=convert to simple particles\n" +
           "\n"
           " Box Definition:\n"
           "!---  bvid      Xmin      Xmax      Ymin      Ymax      Zmin      Zmax\n"
           "         1      -100       100      -100       100      -100       100\n"
           "\n";
}
// Follows the box text in the defflag 1 cases. The data line is commented out too, so the deck
// shows the sphere form without defining one.
const char* const sphere =
    "!Sphere Definition:\n"
    "!---  svid         x         y         z    radius\n"
    "!        1         0         0         0         1\n";
// deact is the deactivation velocity as a text of 12 characters: 1.000e+06 when the deck has no
// *CONTROL_SPH, otherwise the last value of its first card (500.0 gives "   5.000e+02"). The
// delete velocity stays 1.000e+07 in both situations.
std::string velocity(const std::string& deact, const std::string& times) {
    return "\n"
           " SPH deactivation velocity:                  " + blanks(10) + "       !--- option: 0=no deactivation and deletion,\n" +
           "!---option   deact_vel  delete_vel   t_start     t_end        !---         1=particle deactivation and deletion,\n"
           "         1" + deact + "   1.000e+07" + times + "\n";
}
// Expected in all four layout cases, with just the two times varying. The -0.5 does not come from
// *CONTROL_SPH.
std::string timestep(const std::string& times) {
    return "\n"
           " SPH deactivation timestep:                  " + blanks(10) + "       !--- option: 0=no deactivation,\n" +
           "!---option  timestep     birth     death                      !---         1=delete from domain,\n"
           "         2      -0.5" + times + "                      !---         2=convert to simple particles\n";
}
// Density, pressure and energy blocks of the comprehensive deck, with headings and data rows
// commented out. They still carry the run's start and end times. The text ends with two blank
// lines, which belong to the expected output.
std::string criteria(const std::string& times) {
    return "\n"
           "!SPH deactivation density:                  " + blanks(10) + "        !--- option: 0=no deactivation,\n" +
           "!---option     min_den     max_den   t_start     t_end        !---         1=delete from domain,\n"
           "!        1   1.000e+00   1.000e+10" + times + "        !---         2=convert to simple particles\n" +
           "\n"
           "!SPH deactivation pressure:                " + blanks(9) + "         !--- option: 0=no deactivation,\n" +
           "!---option    min_pres    max_pres   t_start     t_end        !---         1=delete from domain,\n"
           "!        1   1.000e+10   1.000e+20" + times + "        !---         2=convert to simple particles\n" +
           "\n"
           "!SPH deactivation energy:                   " + blanks(9) + "         !--- option: 0=no deactivation,\n" +
           "!---option      min_ie      max_ie   t_start     t_end        !---         1=delete from domain,\n"
           "!        1   1.000e+10   1.000e+20" + times + "        !---         2=convert to simple particles\n" +
           "\n\n";
}
// Birth 0 and death 1e10, the times expected when no *CONTROL_SPH gives others. Each takes ten
// characters, so the text can replace the times of a control card without shifting a column.
const char* const default_times = " 0.000e+00 1.000e+10";

// Part 3 uses section 7, and section 7 is an SPH section, so the part earns a smoothing length
// line. The 1.2 on the section card is not the factor of that line, which is 1.5 in the expected
// text. There is no *END here, so that a test can append further keywords first.
const char* const sph_part_deck =
    "*PART\n"
    "bird\n"
    "         3         7         1\n"
    "*SECTION_SPH\n"
    "         7       1.2\n";
// Fields of ten columns: ncbs 1, box 5, death 0.5, idim 3, neighbours 150, form 1, start 0.001,
// maximum velocity 500. The distinct values reveal a field read from the wrong column. The second
// card is there to be skipped and logged.
const char* const control_sph =
    "*CONTROL_SPH\n"
    "         1         5       0.5         3       150         1     0.001     500.0\n"
    "         0\n";

// Compares the complete section text, so a missing, extra or misplaced block fails the case. The
// expected text is joined in the order in which the section writes its blocks.
TEST(SphSection, LinesByTheSwitchesAndControlValues) {
    struct Case {
        const char* name;
        std::string deck;
        int defflag, stndflag;
        std::string inp;
    };
    // Start 0.001 and death 0.5 of control_sph in the "%10.3e" form. On the card the death time
    // comes first, in field 3, and the start in field 7, so this also checks that the two are not
    // swapped.
    const std::string times = " 1.000e-03 5.000e-01";
    // The first and third cases differ in stndflag alone, which removes solver_standard, the
    // comprehensive solver lines and the reserved lines. The second takes 150 neighbours, the
    // times and the velocity from control_sph. The std::string around the smoothing line is needed
    // because banner is a plain pointer, and two pointers cannot be added.
    const Case cases[] = {
        {"comprehensive deck without *CONTROL_SPH", std::string(sph_part_deck) + "*END\n", 1, 0,
         banner + std::string(" Smoothing length                     :     3  1.5    0   !--- pid; factor; neighbors\n") +
             solver_standard + solver_always + solver_comprehensive("    0") + reserved + box(default_times) + sphere +
             velocity("   1.000e+06", default_times) + timestep(default_times) + criteria(default_times)},
        {"concise deck, box 5 suppresses the box deactivation", std::string(sph_part_deck) + control_sph + "*END\n",
         0, 0,
         banner + std::string(" Smoothing length                     :     3  1.5  150   !--- pid; factor; neighbors\n") +
             solver_standard + solver_always + velocity("   5.000e+02", times) + timestep(times)},
        {"standards file: the solver block is one line and nothing is reserved",
         std::string(sph_part_deck) + "*END\n", 1, 1,
         banner + std::string(" Smoothing length                     :     3  1.5    0   !--- pid; factor; neighbors\n") +
             solver_always + box(default_times) + sphere + velocity("   1.000e+06", default_times) +
             timestep(default_times) + criteria(default_times)},
        {"concise deck without SPH parts", "*KEYWORD\n*END\n", 0, 0,
         banner + solver_standard + solver_always + box(default_times) + velocity("   1.000e+06", default_times) +
             timestep(default_times)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        f.r.cardflag = 1;
        f.r.sphflag = 1;
        f.r.defflag = c.defflag;
        f.r.stndflag = c.stndflag;
        sph_section(f.r);
        EXPECT_TEXT(c.inp, f.inp());
        // The reserved line starts where the position was taken.
        std::string inp = f.inp();
        // Searching the finished text gives the offset independently of sphpos, which the section
        // had to note before writing the line.
        std::string::size_type at = inp.find(" Initial number of SPH per processor");
        if (c.defflag == 1 && c.stndflag == 0)
            EXPECT_EQ(f.r.sphpos, static_cast<long long>(at));
        else
            EXPECT_EQ(at, std::string::npos);
        // Also backs up the comparison above: a line that is not found gives npos, which casts to
        // -1, and a sphpos of -1 would then pass as a match.
        EXPECT_GE(f.r.sphpos, 0);
    }
}

// The deck has an SPH part and a control card, so the switch is the one reason for the empty
// output. The empty debug text shows that *CONTROL_SPH is not even read, since csph logs the
// keyword when it runs.
TEST(SphSection, NothingWithoutSphflag) {
    Fixture f(std::string(sph_part_deck) + control_sph);
    f.r.cardflag = 1;
    f.r.defflag = 1;
    sph_section(f.r);
    EXPECT_TEXT("", f.inp());
    EXPECT_TEXT("", f.debug());
    EXPECT_EQ(f.r.sphpos, 0);
}

TEST(Csph, StoresTheControlValuesAndLogsTheRest) {
    // In the second keyword the 2.0 ends at column 30, which is the third field, the death time.
    // The fields before and after it are blank.
    Fixture f(std::string(control_sph) + "*CONTROL_SPH\n"
                                         "                           2.0\n"
                                         "*END\n");
    // csph works on the keyword that scan has just found, so each call needs its own scan first.
    // ASSERT stops the test if there is none.
    ASSERT_TRUE(f.scan());
    csph(f.r);
    EXPECT_EQ(f.r.sphbox, 5);
    EXPECT_EQ(f.r.sphdeath, 0.5f);
    EXPECT_EQ(f.r.sphnbr, 150);
    // The f suffix matters here: 0.001 has no exact binary form, so a value kept as a float would
    // not equal the double 0.001.
    EXPECT_EQ(f.r.sphstart, 0.001f);
    EXPECT_EQ(f.r.sphmaxv, 500.0f);
    EXPECT_TEXT("\n"
                "*CONTROL_SPH . . . recognized keyword\n"
                "ignore optional card 2\n"
                "unused variables:\n"
                "      ncbs:         1\n"
                "      idim:         3\n"
                "      form:         1\n",
                f.debug());
    // The last keyword wins; blank fields read 0.
    ASSERT_TRUE(f.scan());
    // Nothing of the first card survives the second call: box goes from 5 to 0 and neighbours from
    // 150 to 0, rather than keeping the earlier values where the new card is blank.
    csph(f.r);
    EXPECT_EQ(f.r.sphbox, 0);
    EXPECT_EQ(f.r.sphdeath, 2.0f);
    EXPECT_EQ(f.r.sphnbr, 0);
    EXPECT_EQ(f.r.sphmaxv, 0.0f);
}

TEST(Partsph, SectionIdentifiersComparedAsTexts) {
    // Three identifiers must come out: 3, 17 and abc. The 4 appears under a shell section and
    // again after *END, and neither may count. The _TITLE form has a title line and a comment to
    // skip before its card, and abc shows that an identifier need not be a number.
    const char* const sections =
        "*SECTION_SPH\n"
        "         3       1.2\n"
        "*SECTION_SHELL\n"
        "         4\n"
        "*SECTION_SPH_TITLE\n"
        "sph with a title\n"
        "$ comment before the card\n"
        "        17\n"
        "*SECTION_SPH_ELLIPSE\n"
        "       abc\n"
        "*END\n"
        "*SECTION_SPH\n"
        "         4\n";
    struct Case {
        const char* name;
        const char* parts;  // a part block, read by partsph
        std::string inp;
    };
    // pid is the part number in five characters. The 40 is the sphnbr that the loop sets on both
    // fixtures.
    auto line = [](const char* pid) {
        return std::string(" Smoothing length                     : ") + pid + "  1.5   40   !--- pid; factor; neighbors\n";
    };
    // Each block tests which parts are read and which match. In the first, part 2 drops out
    // because its section 4 is a shell. "3.0" and "03" equal 3 as numbers but not as field texts.
    // With *PART_CONTACT the option card has to be stepped over to reach part 12; with
    // *PART_CONTACT_OFFSET reading ends after part 11.
    const Case cases[] = {
        {"every part of a block",
         "*PART\n"
         "part a\n"
         "         1         3         1\n"
         "$ between parts\n"
         "part b\n"
         "         2         4         1\n"
         "part c\n"
         "$ between the cards of a part\n"
         "         5        17\n"
         "part d\n"
         "         6       abc\n",
         line("    1") + line("    5") + line("    6")},
        {"a section after *END is not an SPH section",
         "*PART\n"
         "part b\n"
         "         2         4\n",
         ""},
        {"texts differ though the numbers agree",
         "*PART\n"
         "part e\n"
         "         8       3.0\n"
         "part f\n"
         "         9        03\n",
         ""},
        {"a blank section field matches no identified SPH section",
         "*PART\n"
         "part g\n"
         "        10\n",
         ""},
        {"a *PART_ option form: every part, each with its option card",
         "*PART_CONTACT\n"
         "part h\n"
         "        11         3\n"
         "       0.1\n"
         "part i\n"
         "        12         3\n"
         "       0.1\n",
         line("   11") + line("   12")},
        {"another *PART_ variant: only its first part",
         "*PART_CONTACT_OFFSET\n"
         "part h\n"
         "        11         3\n"
         "       0.1\n"
         "part i\n"
         "        12         3\n"
         "       0.1\n",
         line("   11")},
        {"an empty block", "*PART\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(std::string(c.parts) + "*MAT_NULL\n" + sections);
        f.r.sphnbr = 40;
        ASSERT_TRUE(f.scan());
        // sph_section_ids has to look at sections further down the deck while the scan stands on
        // the part block. The saved keyword proves that it puts the current line back, which
        // partsph relies on.
        std::string keyword = f.r.cbuffer;
        std::vector<std::string> ids = sph_section_ids(f.r);
        // The identifiers keep their full ten characters, leading blanks included, because the
        // matching compares texts.
        EXPECT_EQ(ids, (std::vector<std::string>{"         3", "        17", "       abc"}));
        EXPECT_EQ(f.r.cbuffer, keyword);
        partsph(f.r, ids);
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT("", f.debug());
        // The pass goes on from the part block: the next keyword is found.
        ASSERT_TRUE(f.scan());
        EXPECT_EQ(f.r.cbuffer, "*MAT_NULL");

        // The parts and the SPH sections as the part pass and the section
        // pass of the part descriptions note them give the same sections,
        // the same lines and the same references.
        Fixture p(std::string(c.parts) + "*MAT_NULL\n" + sections);
        p.r.sphnbr = 40;
        p.r.sphflag = 1;
        run_pass(p.r, section_pass_rules());
        // Raised once the section pass has finished, so that the notes are complete when
        // sph_section_ids is asked. The result must equal the list that the first fixture found by
        // scanning.
        p.r.sph_sections_noted = true;
        EXPECT_EQ(sph_section_ids(p.r), ids);
        p.r.inpfile.open_memory();
        run_pass(p.r, part_pass_rules());
        // The part pass writes text of its own. Its length is kept so that the smoothing lines
        // added by noted_partsph can be cut off the end and compared alone.
        const std::string parts = p.inp();
        // The part pass may note references as well, so the ones added for the smoothing lines
        // start at this index. The size check before the loop keeps before + k inside the list.
        const std::size_t before = p.r.refs.named.size();
        noted_partsph(p.r, ids);
        EXPECT_TEXT(c.inp, p.inp().substr(parts.size()));
        // Each smoothing line names its part, from the part's keyword line.
        ASSERT_EQ(p.r.refs.named.size() - before, f.r.refs.named.size());
        for (std::size_t k = 0; k < f.r.refs.named.size(); ++k) {
            const RefNote& a = f.r.refs.named[k];
            const RefNote& b = p.r.refs.named[before + k];
            EXPECT_EQ(a.at, b.at);
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(a.kind, b.kind);
        }
    }
}

// Counterpart of the blank field case above: here the SPH section's own card is blank as well, so
// the two blank texts are equal and part 4 gets its line.
TEST(Partsph, BlankSectionFieldsMatch) {
    Fixture f("*PART\n"
              "part\n"
              "         4\n"
              "*PART\n"
              "a title and no data card\n"
              "*SECTION_SPH\n"
              "\n"
              "*END\n");
    f.r.cardflag = 1;
    f.r.sphflag = 1;
    f.r.stndflag = 1;
    sph_section(f.r);
    std::string inp = f.inp();
    std::string line = " Smoothing length                     :     4  1.5    0   !--- pid; factor; neighbors\n";
    // The second search starts one character further on, so it finds a further smoothing line but
    // not this one. If the first search fails, npos + 1 wraps to 0 and the whole text is searched.
    std::string::size_type at = inp.find(line);
    EXPECT_NE(at, std::string::npos);
    // The part block without a data card gets no line (for a part 0).
    EXPECT_EQ(inp.find(" Smoothing length", at + 1), std::string::npos);
}

// The count of SPH particles reaches the reserved line at the end of the run.
TEST(SphCount, WrittenBackIntoTheReservedLine) {
    // Three element cards with a comment between them, which must not be counted. All belong to
    // part 1, whose section is SPH.
    const std::string deck =
        "*KEYWORD\n"
        "*PART\n"
        "bird\n"
        "         1         1         1\n"
        "*SECTION_SPH\n"
        "         1\n"
        "*ELEMENT_SPH\n"
        "       1       1             1.0\n"
        "       2       1             1.0\n"
        "$ comment\n"
        "       3       1             1.0\n"
        "*END\n";
    struct Case {
        const char* name;
        int geomflag, defflag, stndflag, sphflag;
        const char* count;  // the count in the reserved line; nullptr: no such line
    };
    // The first two cases differ in geomflag alone: the reserved line is written either way, but
    // without the geometry passes no elements are counted and the 0 stays.
    const Case cases[] = {
        {"three particles", 1, 1, 0, 1, "         3"},
        {"no geometry passes: the count stays 0", 0, 1, 0, 1, "         0"},
        {"concise deck: no reserved line", 1, 0, 0, 1, nullptr},
        {"standards file: no reserved line", 1, 1, 1, 1, nullptr},
        // The position is still taken without the section; nothing may be
        // written over the lines that stand there.
        {"no SPH section: nothing written back", 1, 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs the whole program in a directory of its own, because the count is written
        // into model.card after the sections are done, which a call to sph_section alone would not
        // show.
        TempDir dir;
        dir.write("model.k", deck);
        dir.write("input.dekcon",
                  settings("model.k", 1, 0, c.geomflag, c.defflag, c.stndflag, 1, 0, 0, 0, 0, c.sphflag, 0, 0));
        Result res = run_dekcon(dir.path());
        ASSERT_EQ(res.status, 0) << res.err;
        std::string card = dir.read("model.card");
        std::string::size_type at = card.find(" Initial number of SPH per processor  :");
        if (!c.count) {
            EXPECT_EQ(at, std::string::npos);
            continue;
        }
        ASSERT_NE(at, std::string::npos);
        // Includes the note behind the count and the line below it, so a count written one column
        // off, or one that overwrites its neighbours, fails the comparison.
        std::string expected = std::string(" Initial number of SPH per processor  : ") + c.count +
                               "        !--- initial guess of number of particle in each processor\n" + blanks(58) +
                               "!--- (current number assumes one processor)\n";
        EXPECT_EQ(card.substr(at, expected.size()), expected);
        // A second copy would mean that the write landed somewhere other than on the reserved
        // line.
        EXPECT_EQ(card.find(" Initial number of SPH per processor", at + 1), std::string::npos);
        // The back-patch leaves the rest of the deck in place.
        EXPECT_NE(card.find("! Included Files"), std::string::npos);
    }
}

TEST(SphCount, LargeCountFillsTheField) {
    std::string deck = "*ELEMENT_SPH\n";
    // Numbers run from 101 to 350, always three digits, so five blanks in front fill a field of
    // eight columns. That makes 250 cards.
    for (int k = 1; k <= 250; ++k) deck += "     " + std::to_string(100 + k).substr(0, 3) + "       1             1.0\n";
    deck += "*END\n";
    TempDir dir;
    dir.write("model.k", deck);
    dir.write("input.dekcon", settings("model.k", 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0));
    Result res = run_dekcon(dir.path());
    ASSERT_EQ(res.status, 0) << res.err;
    // 250 takes the last three of the ten columns, replacing blanks to the left of the old 0, so
    // the note keeps its place. The deck has no *PART or *SECTION_SPH, so the count comes from the
    // element cards alone.
    EXPECT_NE(dir.read("model.card")
                  .find(" Initial number of SPH per processor  :        250        !--- initial guess of number of "
                        "particle in each processor\n"),
              std::string::npos);
}

}  // namespace
}  // namespace dekcon::test
