// Part lines of the PART pass and the order of the whole Part Descriptions
// section; the dispatch tables of all four passes of this folder.
#include <optional>
#include <span>

#include "deck/pass.hpp"
#include "materials/materials.hpp"
#include "parts/parts.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Checks the part converter, the part pass, the assembled Part Descriptions section and the rule
// tables of four passes. The first test calls part() after scan() has read the keyword line; the
// second goes through run_pass() and so adds the choice of rule, the skipping and the stop at
// *END. The section test runs everything on one deck whose blocks stand in a different order from
// the output. The last test reads no deck at all: it looks up single keyword lines and compares
// the action and the converter found.
struct PartCase {
    const char* name;
    const char* deck;
    const char* inp;
    const char* debug;
};

TEST(Part, WritesOnePartLineAndEntryPerPart) {
    // In the first row the card 1 to 8 comes out as 1 2 3 4 3 5 8 6. Field 3, the material, is
    // written a second time as the failure identifier, field 8 moves in front of field 6, and
    // field 7 goes only to the debug text as adpopt. In the second row -3.7 is written as -3 and
    // 2.9 logged as 2, so these two fields are cut toward zero while the identifiers keep their
    // text, even with blanks inside as in "hg    2". Shorter titles are padded to 80 columns
    // before the closing blank.
    const PartCase cases[] = {
        {"three parts in one block, a comment between title and data card",
         "*PART\n"
         "first part\n"
         "         1         2         3         4         5         6         7         8\n"
         "second\n"
         "$ comment between the cards\n"
         "        11        12        13\n"
         "third\n"
         "       101\n"
         "*END\n",
         " Part definition:       1          2          3          4          3          5          8          6   first part                                                                       \n"
         " Part definition:      11         12         13          0         13          0          0          0   second                                                                           \n"
         " Part definition:     101          0          0          0          0          0          0          0   third                                                                            \n",
         "\n"
         "*PART . . . recognized keyword\n"
         "unused variables:\n"
         "    adpopt:         7\n"
         "\n"
         "*PART . . . recognized keyword\n"
         "unused variables:\n"
         "    adpopt:         0\n"
         "\n"
         "*PART . . . recognized keyword\n"
         "unused variables:\n"
         "    adpopt:         0\n"},
        {"identifiers echoed as their text; a left-aligned MID reads its value in MID and FAILID",
         "*PART\n"
         "plate\n"
         "         1   shell177               eos3   hg    2      -3.7       2.9   thermal\n"
         "*END\n",
         " Part definition:       1    shell17          7       eos3          7    hg    2    thermal         -3   plate                                                                            \n",
         "\n"
         "*PART . . . recognized keyword\n"
         "unused variables:\n"
         "    adpopt:         2\n"},
        {"a title of more than 80 characters is cut to 80, then one blank",
         "*PART\n"
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl\n"
         "         1\n",
         " Part definition:       1          0          0          0          0          0          0          0   abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzab \n",
         "\n"
         "*PART . . . recognized keyword\n"
         "unused variables:\n"
         "    adpopt:         0\n"},
        {"an inertia part notes its options",
         "*PART_INERTIA\n"
         "heavy\n"
         "         9         1         1\n"
         "       1.0       2.0       3.0\n"
         "       4.0       5.0\n",
         " Part definition:       9          1          1          0          1          0          0          0   heavy                                                                            \n",
         "\n"
         "*PART_INERTIA . . . recognized keyword\n"
         "additional options ignored on cards 3 and up\n"
         "unused variables:\n"
         "    adpopt:         0\n"},
        {"a block without parts writes nothing", "*PART\n*END\n", "", ""},
        {"a blank line after the last part is no part",
         "*PART\n"
         "only\n"
         "         3\n"
         "\n"
         "*END\n",
         " Part definition:       3          0          0          0          0          0          0          0   only                                                                             \n",
         "\n"
         "*PART . . . recognized keyword\n"
         "unused variables:\n"
         "    adpopt:         0\n"},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Fixture for each row keeps output from adding up, as inp() and debug() are
        // compared as whole texts.
        Fixture f(c.deck);
        ASSERT_TRUE(f.scan());
        // One call handles the whole block: it goes on reading title and data card pairs until a
        // keyword line or the end of the deck, so the first row gets three part lines and three
        // debug entries from it.
        part(f.r);
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT(c.debug, f.debug());
        EXPECT_EQ(f.console(), "");
    }
}

// The option cards of a variant are read with its part, so they never become
// further parts; a title card cut off by the next keyword gives no part and
// does not swallow that keyword.
TEST(Part, PassLeavesVariantOptionsAndNextKeywordAlone) {
    // Each part of the contact variant takes three cards: title, data and one option card. "not a
    // part title" stands where the option card of part 5 is expected and is consumed as such. The
    // title "last" is followed by *PART_MOVE instead of a data card, so it yields neither a part
    // line nor a debug entry, yet *PART_MOVE is still seen and logged as skipped. Part 8 stands
    // after *END and is not reached.
    Fixture f("*PART_CONTACT\n"
              "contact part\n"
              "         4         1         1\n"
              "       0.1       0.2\n"
              "second part\n"
              "         5\n"
              "not a part title\n"
              "*PART\n"
              "last\n"
              "*PART_MOVE\n"
              "         1\n"
              "*END\n"
              "*PART\n"
              "after the end\n"
              "         8\n");
    run_pass(f.r, part_pass_rules());
    EXPECT_TEXT(" Part definition:       4          1          1          0          1          0          0          0   contact part                                                                     \n"
                " Part definition:       5          0          0          0          0          0          0          0   second part                                                                      \n",
                f.inp());
    // The keyword entry is repeated for each part with the variant's full name. The skipped block
    // gets a single line without a list of variables.
    EXPECT_TEXT("\n"
                "*PART_CONTACT . . . recognized keyword\n"
                "additional options ignored on cards 3 and up\n"
                "unused variables:\n"
                "    adpopt:         0\n"
                "\n"
                "*PART_CONTACT . . . recognized keyword\n"
                "additional options ignored on cards 3 and up\n"
                "unused variables:\n"
                "    adpopt:         0\n"
                "\n"
                "*PART_MOVE . . . skipped\n",
                f.debug());
}

// The section as a whole: banner, column header, the six passes in order and
// the blank lines between them. The EOS and materials passes belong to the
// materials family: whatever they write stands at their place, each followed
// by its two newlines.
TEST(PartDescriptions, WritesPassesInOrder) {
    // The blocks stand in the order hourglass, section, part, while the output has part, section,
    // EOS, failure, hourglass, materials. This only works if each pass reads the deck from its
    // start again. The part refers to material 5, which the deck does not define; the number is
    // carried into the part line as it is.
    const char* deck = "*KEYWORD\n"
                       "*HOURGLASS\n"
                       "         2         4      0.05\n"
                       "*SECTION_SOLID\n"
                       "         1         2\n"
                       "*PART\n"
                       "box\n"
                       "         1         1         5         0         2\n"
                       "*END\n";
    // The EOS and materials passes run alone on Fixtures of their own, and their output is spliced
    // into the expected text. A change in what these passes write therefore does not break this
    // test, but a change in their position or in the newlines after them does.
    Fixture eos(deck);
    eos_pass(eos.r);
    Fixture mat(deck);
    materials_pass(mat.r);

    Fixture f(deck);
    part_descriptions(f.r);
    // The three empty lines after the box line and the one after the element formulation line
    // belong to the expected layout. EXPECT_TEXT gets the section as one text, so one newline more
    // or less between two passes counts as a difference.
    std::string expected = "!------------------------------------------------\n"
                           "! Part Descriptions\n"
                           "!------------------------------------------------\n"
                           "\n"
                           "!----------------     PID     FORMID        MID      EOSID     FAILID       HGID       TMID       GRAV   Title -------------\n"
                           " Part definition:       1          1          5          0          5          2          0          0   box                                                                              \n"
                           "\n"
                           "\n"
                           "\n"
                           "!---------------------------------- FORMID     EFORM\n"
                           " Element formulation definition:         1         2\n"
                           "\n";
    expected += eos.inp() + "\n\n";
    // The failure pass finds no material in this deck, so its column header is followed directly
    // by two newlines. The hourglass part starts with a commented sample line, and the line below
    // it comes from the deck: the card ends after 0.05, and the missing IBQ is written as 1 while
    // the missing Q1 and Q2 are written as 0.00.
    expected += "!---------------------- FAILID    FSTRAIN      DTMIN    MINRVOL    MAXRVOL       SKEW     ASPECT       PMAX     SCALEJ\n"
                "\n"
                "\n"
                "!--------------------------------------- HGID     IHQ      QH     IBQ      Q1      Q2\n"
                "!Hourglass formulation definition:          2       1    0.10       1    1.50    0.06\n"
                " Hourglass formulation definition:          2       4    0.05       1    0.00    0.00\n"
                "\n";
    expected += mat.inp() + "\n\n";
    EXPECT_TEXT(expected, f.inp());
    // The debug entries follow the pass order too, with nothing between the EOS and hourglass
    // entries because the failure pass does not log.
    EXPECT_TEXT("\n"
                "*PART . . . recognized keyword\n"
                "unused variables:\n"
                "    adpopt:         0\n"
                "\n"
                "*SECTION_SOLID . . . recognized keyword\n"
                "unused variables:\n"
                "       aet:         0\n" +
                    eos.debug() +
                    "\n"
                    "*HOURGLASS . . . recognized keyword\n"
                    "unused variables:\n"
                    "        qb: 0.000e+00\n"
                    "        qw: 0.000e+00\n" +
                    mat.debug(),
                f.debug());
}

// Which keyword each pass converts, skips, accepts or passes over: the rows
// in their order, longer names before the names they begin with.
enum class Does { nothing, convert, skip, accept, end };

struct DispatchCase {
    // Picks the rule table in the loop below; a name other than part, section or failure selects
    // the hourglass rules.
    const char* pass;
    const char* line;
    Does does;
    // Compared only when does is convert; the other rows hold nullptr.
    Converter convert;
};

// The lookups show why the order of the rules matters. *MAT_ELASTIC_TITLE still reaches the rule
// for *MAT_ELASTIC, so a rule also takes longer names that begin with its own. *MAT_ELASTIC_FLUID
// and *MAT_ELASTIC_PLASTIC_HYDRO would then end up as selector 1 too if their own rules did not
// come earlier. Anyone adding a rule has to place it before any shorter name that it starts with,
// and should add a row for both names here.
TEST(PartDescriptions, DispatchOrder) {
    const DispatchCase cases[] = {
        {"part", "*PART", Does::convert, part},
        {"part", "*PART_INERTIA", Does::convert, part},
        {"part", "*PART_CONTACT", Does::convert, part},
        {"part", "*PARTICLE_BLAST", Does::skip, nullptr},
        {"part", "*PART_ADAPTIVE_FAILURE", Does::skip, nullptr},
        {"part", "*PART_COMPOSITE_TSHELL", Does::skip, nullptr},
        {"part", "*PART_MODES", Does::skip, nullptr},
        {"part", "*PART_SENSOR", Does::skip, nullptr},
        {"part", "*PART_MOVE", Does::skip, nullptr},
        {"part", "*END", Does::end, nullptr},
        {"part", "*SECTION_SHELL", Does::nothing, nullptr},

        {"section", "*SECTION_SOLID", Does::convert, sectionsolid},
        {"section", "*SECTION_SOLID_TITLE", Does::convert, sectionsolid},
        {"section", "*SECTION_SHELL", Does::convert, sectionshell},
        {"section", "*SECTION_SHELL_TITLE", Does::convert, sectionshell},
        {"section", "*SECTION_SPH", Does::convert, sectionsph},
        {"section", "*SECTION_SPH_TENSOR", Does::convert, sectionsph},
        {"section", "*SECTION_BEAM", Does::skip, nullptr},
        {"section", "*SECTION_DISCRETE", Does::skip, nullptr},
        {"section", "*SECTIONS", Does::skip, nullptr},
        {"section", "*END", Does::end, nullptr},
        {"section", "*PART", Does::nothing, nullptr},

        {"failure", "*MAT_ELASTIC_PLASTIC_HYDRO", Does::convert, failure_as<10>},
        {"failure", "*MAT_ELASTIC_PLASTIC_HYDRO_SPALL", Does::convert, failure_as<10>},
        {"failure", "*MAT_ELASTIC_TITLE", Does::convert, failure_as<1>},
        {"failure", "*MAT_ELASTIC_FLUID", Does::accept, nullptr},
        {"failure", "*MAT_ELASTIC", Does::convert, failure_as<1>},
        {"failure", "*MAT_HIGH_EXPLOSIVE_BURN", Does::convert, failure_as<8>},
        {"failure", "*MAT_ISOTROPIC_ELASTIC_FAILURE", Does::convert, failure_as<13>},
        {"failure", "*MAT_ISOTROPIC_ELASTIC_PLASTIC", Does::convert, failure_as<12>},
        {"failure", "*MAT_JOHNSON_COOK", Does::convert, failure_as<15>},
        {"failure", "*MAT_JOHNSON_COOK_TITLE", Does::convert, failure_as<15>},
        {"failure", "*MAT_JOHNSON_HOLMQUIST_CERAMICS", Does::convert, failure_as<43>},
        {"failure", "*MAT_MOONEY-RIVLIN_RUBBER", Does::convert, failure_as<6>},
        {"failure", "*MAT_NULL", Does::convert, failure_as<9>},
        {"failure", "*MAT_NULL_TITLE", Does::convert, failure_as<9>},
        {"failure", "*MAT_PLASTIC_KINEMATIC", Does::convert, failure_as<3>},
        {"failure", "*MAT_RIGID", Does::convert, failure_as<20>},
        {"failure", "*MAT_RIGID_DISCRETE", Does::accept, nullptr},
        {"failure", "*MAT_SIMPLIFIED_JOHNSON_COOK", Does::convert, failure_as<98>},
        {"failure", "*MAT_VISCOELASTIC_THERMAL", Does::accept, nullptr},
        {"failure", "*MAT_VISCOELASTIC_HILL_FOAM", Does::accept, nullptr},
        {"failure", "*MAT_VISCOELASTIC", Does::convert, failure_as<6>},
        {"failure", "*MAT_STEINBERG_TITLE", Does::convert, failure_as<11>},
        {"failure", "*MAT_STEINBERG", Does::nothing, nullptr},
        {"failure", "*MAT_003", Does::nothing, nullptr},
        {"failure", "*EOS_JWL", Does::nothing, nullptr},
        {"failure", "*END", Does::end, nullptr},

        {"hourglass", "*HOURGLASS", Does::convert, hourglass},
        {"hourglass", "*HOURGLASS_TITLE", Does::convert, hourglass},
        {"hourglass", "*CONTROL_HOURGLASS", Does::nothing, nullptr},
        {"hourglass", "*END", Does::end, nullptr},
    };
    for (const DispatchCase& c : cases) {
        // The std::string around the first operand is needed, since two const char pointers cannot
        // be added.
        SCOPED_TRACE(std::string(c.pass) + " pass: " + c.line);
        // The string_view makes == compare characters; on the bare pointers it would compare
        // addresses.
        std::span<const Rule> rules = std::string_view(c.pass) == "part"      ? part_pass_rules()
                                      : std::string_view(c.pass) == "section" ? section_pass_rules()
                                      : std::string_view(c.pass) == "failure" ? failure_pass_rules()
                                                                              : hourglass_pass_rules();
        const Rule* rule = find_rule(c.line, rules);
        // Folds the two ways a lookup can turn out, no rule or a rule with an action, into one
        // value that can be compared. An action that is not convert, skip or accept counts as end.
        Does does = !rule                        ? Does::nothing
                    : rule->act == Act::convert ? Does::convert
                    : rule->act == Act::skip    ? Does::skip
                    : rule->act == Act::accept  ? Does::accept
                                                : Does::end;
        EXPECT_EQ(does, c.does);
        // EXPECT_EQ above does not stop the test, so a row that expected a conversion but found no
        // rule still gets here. The null check keeps that from being dereferenced.
        if (rule && c.does == Does::convert) {
            // failure_as is instantiated once per selector, so comparing the function pointers
            // also checks the selector number, for example 10 for *MAT_ELASTIC_PLASTIC_HYDRO and
            // not 1.
            EXPECT_EQ(rule->convert, c.convert);
        }
    }
}

} // namespace
} // namespace dekcon::test
