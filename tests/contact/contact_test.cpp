// The Contact section: the contact pass's dispatch, the contact converter
// (global contact options, set pair line, debug entry) and the templates
// written after the pass.
#include <string>

#include "contact/contact.hpp"
#include "deck/pass.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// The tests go from the inside out: first the rule lookup that picks an action for a keyword line,
// then contact() called directly for one keyword, then contact_section() over whole decks.
// contact() takes the number of contacts converted so far and returns the new number; 0 makes it
// write the shared options block, a higher number only a set pair line. The section keeps that
// count and the tied-node count in the reader and adds templates at the end according to the
// flags, which are set before the call. Expected text is assembled from shared pieces, with runs
// of blanks built by count.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The line of `text` that contains `needle`, with its newline; "" when none.
std::string line_with(const std::string& text, const std::string& needle) {
    // Finds the first match only, so the needle has to be a label that occurs once in the text.
    std::size_t at = text.find(needle);
    // An empty result makes the comparison fail with readable text when the line was not written.
    if (at == std::string::npos) return "";
    std::size_t begin = text.rfind('\n', at);
    // rfind gives the newline in front of the match, or npos when the match is on the first line.
    // In "ab\ncd\n" with needle "c" the match is at 3, the newline at 2, and the line begins at 3.
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::size_t end = text.find('\n', at);
    // The +1 keeps the newline: with begin 3 and end 5 the length is 3, which gives "cd\n". A last
    // line without a newline is returned up to the end of the text.
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin + 1);
}

// ---------------------------------------------------------------- dispatch

struct DispatchCase {
    // May carry a suffix such as _ID, _MPP or _TITLE, which the row's name does not have.
    const char* line;   // keyword line as the scanner leaves it
    const char* rule;   // name of the row that decides, nullptr: none
    // Compared only when a rule is expected; in rows with a null rule it is not looked at.
    Act act;
};

// Row names are matched as beginnings of the keyword line, so several rows can fit the same line.
// The test fixes which of them decides.
TEST(ContactPass, DispatchOrder) {
    // *CONTACT_AUTOMATIC_GENERAL_INTERIOR also begins with *CONTACT_AUTOMATIC_GENERAL, but it must
    // be skipped, not converted, so the longer name has to win. The same holds for the TIEBREAK,
    // INTERFERENCE and CONTRACTION_JOINT types against their plain forms. Types without a row of
    // their own, such as the tied one, fall through to the bare *CONTACT row and are skipped.
    // *CONTROL_CONTACT does not begin with *CONTACT, and *CONTAC is too short, so neither finds a
    // rule.
    const DispatchCase cases[] = {
        {"*CONTACT_AUTOMATIC_GENERAL_INTERIOR", "*CONTACT_AUTOMATIC_GENERAL_INTERIOR", Act::skip},
        {"*CONTACT_AUTOMATIC_GENERAL_INTERIOR_ID", "*CONTACT_AUTOMATIC_GENERAL_INTERIOR", Act::skip},
        {"*CONTACT_AUTOMATIC_GENERAL", "*CONTACT_AUTOMATIC_GENERAL", Act::convert},
        {"*CONTACT_AUTOMATIC_GENERAL_ID", "*CONTACT_AUTOMATIC_GENERAL", Act::convert},
        {"*CONTACT_AUTOMATIC_NODES_TO_SURFACE_ID", "*CONTACT_AUTOMATIC_NODES_TO_SURFACE", Act::convert},
        {"*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIEBREAK",
         "*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIEBREAK", Act::skip},
        {"*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIEBREAK_ID",
         "*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE_TIEBREAK", Act::skip},
        {"*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE", "*CONTACT_AUTOMATIC_ONE_WAY_SURFACE_TO_SURFACE",
         Act::convert},
        {"*CONTACT_AUTOMATIC_SINGLE_SURFACE_MPP", "*CONTACT_AUTOMATIC_SINGLE_SURFACE", Act::convert},
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_TIEBREAK",
         Act::skip},
        {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID", "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE", Act::convert},
        {"*CONTACT_ERODING_NODES_TO_SURFACE", "*CONTACT_ERODING_NODES_TO_SURFACE", Act::convert},
        {"*CONTACT_ERODING_SINGLE_SURFACE", "*CONTACT_ERODING_SINGLE_SURFACE", Act::convert},
        {"*CONTACT_ERODING_SURFACE_TO_SURFACE", "*CONTACT_ERODING_SURFACE_TO_SURFACE", Act::convert},
        {"*CONTACT_NODES_TO_SURFACE_INTERFERENCE", "*CONTACT_NODES_TO_SURFACE_INTERFERENCE", Act::skip},
        {"*CONTACT_NODES_TO_SURFACE", "*CONTACT_NODES_TO_SURFACE", Act::convert},
        {"*CONTACT_ONE_WAY_SURFACE_TO_SURFACE_INTERFERENCE", "*CONTACT_ONE_WAY_SURFACE_TO_SURFACE_INTERFERENCE",
         Act::skip},
        {"*CONTACT_ONE_WAY_SURFACE_TO_SURFACE_ID", "*CONTACT_ONE_WAY_SURFACE_TO_SURFACE", Act::convert},
        {"*CONTACT_SINGLE_SURFACE", "*CONTACT_SINGLE_SURFACE", Act::convert},
        {"*CONTACT_SURFACE_TO_SURFACE_CONTRACTION_JOINT", "*CONTACT_SURFACE_TO_SURFACE_CONTRACTION_JOINT",
         Act::skip},
        {"*CONTACT_SURFACE_TO_SURFACE_INTERFERENCE", "*CONTACT_SURFACE_TO_SURFACE_INTERFERENCE", Act::skip},
        {"*CONTACT_SURFACE_TO_SURFACE_TITLE", "*CONTACT_SURFACE_TO_SURFACE", Act::convert},
        {"*CONTACT_TIED_SURFACE_TO_SURFACE", "*CONTACT", Act::skip},
        {"*CONTACT_AUTOMATIC_BEAMS_TO_SURFACE", "*CONTACT", Act::skip},
        {"*CONTACT_ERODING", "*CONTACT", Act::skip},
        {"*CONTACT", "*CONTACT", Act::skip},
        {"*END", "*END", Act::end},
        {"*CONTROL_CONTACT", nullptr, Act::accept},
        {"*CONTAC", nullptr, Act::accept},
        {"*KEYWORD", nullptr, Act::accept},
    };
    // The trace names the keyword line, since all rows fail at the same place in the code.
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.line);
        const Rule* rule = find_rule(c.line, contact_rules());
        // For a line outside the contact family the lookup must return null. There is no rule to
        // inspect then, so the loop goes on.
        if (!c.rule) {
            EXPECT_EQ(rule, nullptr);
            continue;
        }
        // Guards the two dereferences below. As an ASSERT it leaves the whole test, so later rows
        // are not tried after a null here.
        ASSERT_NE(rule, nullptr);
        // Checking the name as well as the action matters, because a wrong row can have the same
        // action: an INTERFERENCE type caught by the bare *CONTACT row would be skipped too.
        EXPECT_EQ(rule->name, c.rule);
        EXPECT_EQ(rule->act, c.act);
    }
}

// ------------------------------------------------------ contact converter

// Cards 1 to 3 with a distinct value in every field.
const std::string card1 = "         1         2         3         4         5         6         7         8\n";
// The sixth field is an integer among reals; it is logged as penchk 6, not in exponent form.
const std::string card2 = "       0.1       0.2       0.3       0.4       0.5         6       0.7       0.8\n";
// Field 1 is sfs, 1.5, and field 5 is sfst, 5.5. Both can end up in the options block, so unused_3
// lists neither; the other six are always logged there.
const std::string card3 = "       1.5       2.5       3.5       4.5       5.5       6.5       7.5       8.5\n";

// The unused variables of cards 1 to 3 up to "dt", and from "sfm" on.
const std::string unused_1_2 = "unused variables:\n"
                               "      msid:         2\n"
                               "     sstyp:         3\n"
                               "     mstyp:         4\n"
                               "    sboxid:         5\n"
                               "    mboxid:         6\n"
                               "       spr:         7\n"
                               "       mpr:         8\n"
                               "        fs: 1.000e-01\n"
                               "        fd: 2.000e-01\n"
                               "        dc: 3.000e-01\n"
                               "        vc: 4.000e-01\n"
                               "       vdc: 5.000e-01\n"
                               "    penchk:         6\n"
                               "        bt: 7.000e-01\n"
                               "        dt: 8.000e-01\n";
// Stands between dt and sfm in the debug entry, and only when soft is 1, since the scale factor
// then no longer comes from sfs.
const std::string sfs_line = "       sfs: 1.500e+00\n";
// Starts after sfs and jumps from mst to sfmt, because sfst goes to the shell thickness line.
const std::string unused_3 = "       sfm: 2.500e+00\n"
                             "       sst: 3.500e+00\n"
                             "       mst: 4.500e+00\n"
                             "      sfmt: 6.500e+00\n"
                             "       fsf: 7.500e+00\n"
                             "       vsf: 8.500e+00\n";

// The keyword is repeated as it was read: a line ending in three blanks after _ID keeps them in
// front of the dots.
std::string recognized(const std::string& keyword) { return "\n" + keyword + " . . . recognized keyword\n"; }
const std::string note_bc = "ignored optional cards b and c\n";
const std::string note_title = "ignored title line\n";

// The value is passed with its leading blanks, 11 characters in all, so the tests also pin the
// column width.
std::string nn_line(const char* value) { return std::string(" Iterations between NN search         :") + value + "\n"; }
// Written from soft on card A, or 0 without that card.
std::string soft_line(const char* value) {
    return std::string(" Element penalty formulation          :") + value +
           "   !--- 0=Standard penalty, 1=Soft material penalty\n";
}
// The number comes from sfs or from sofscl, depending on soft, and a chosen value of 0 is replaced
// by 1.0.
std::string psf_line(const char* value) {
    return std::string(" Element penalty scale factor         :") + value +
           "   !--- Defined for both standard and soft penalty formulations\n";
}

// One direct call of contact() with count 0, so that the options block is written and its derived
// lines can be compared.
struct ContactCase {
    std::string name;
    std::string deck;   // keyword line, its cards, then the next keyword
    // Joined in this fixed order by the test, so the table does not check their place in the
    // block.
    std::string lines;  // NN search, penalty formulation and scale factor lines
    // Compared in full, which also proves that a value used in the output is left out of the
    // unused list.
    std::string debug;  // the whole debug entry
    // Shows where reading stopped, and so which optional cards were taken.
    std::string rest;   // what the converter leaves unread
};

// Follows the optional cards. After card 3 the converter has to tell by the next line whether a
// card A is there, and the answer changes bsort, the scale factor and the debug entry.
TEST(Contact, CardsAndDerivedValues) {
    const std::string kw = "*CONTACT_SINGLE_SURFACE";
    // Eroding types have one more card, isym, erosop and iadj, between card 3 and card A.
    const std::string ero = "*CONTACT_ERODING_SINGLE_SURFACE";
    const ContactCase cases[] = {
        {"no card A: bsort 10, scale factor sfs",
         kw + "\n" + card1 + card2 + card3 + "*END\n",
         nn_line("         10") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw) + note_bc + unused_1_2 + unused_3,
         "*END\n"},
        {"card A with soft 1: scale factor sofscl, sfs unused",
         kw + "\n" + card1 + card2 + card3 +
             "         1       0.1         3       4.5       5.5         6        20         8\n*END\n",
         nn_line("         20") + soft_line("          1") + psf_line("        0.1"),
         recognized(kw) + note_bc + unused_1_2 + sfs_line + unused_3 +
             "    lcidab:         3\n"
             "    maxpar: 4.500e+00\n"
             "     sbopt: 5.500e+00\n"
             "     depth:         6\n"
             "    frcfrq:         8\n",
         "*END\n"},
        {"card A with soft 0: scale factor sfs, sofscl unused",
         kw + "\n" + card1 + card2 + card3 +
             "         0      0.25         3       4.5       5.5         6        20         8\n*END\n",
         nn_line("         20") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw) + note_bc + unused_1_2 + unused_3 +
             "    sofscl: 2.500e-01\n"
             "    lcidab:         3\n"
             "    maxpar: 4.500e+00\n"
             "     sbopt: 5.500e+00\n"
             "     depth:         6\n"
             "    frcfrq:         8\n",
         "*END\n"},
        {"card A with a blank bsort gives 0",
         kw + "\n" + card1 + card2 + card3 + "         0\n*END\n",
         nn_line("          0") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw) + note_bc + unused_1_2 + unused_3 +
             "    sofscl: 0.000e+00\n"
             "    lcidab:         0\n"
             "    maxpar: 0.000e+00\n"
             "     sbopt: 0.000e+00\n"
             "     depth:         0\n"
             "    frcfrq:         0\n",
         "*END\n"},
        {"a line of blanks after card 3 is card A",
         kw + "\n" + card1 + card2 + card3 + "          \n*END\n",
         nn_line("          0") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw) + note_bc + unused_1_2 + unused_3 +
             "    sofscl: 0.000e+00\n"
             "    lcidab:         0\n"
             "    maxpar: 0.000e+00\n"
             "     sbopt: 0.000e+00\n"
             "     depth:         0\n"
             "    frcfrq:         0\n",
         "*END\n"},
        {"soft 1 with sofscl 0: scale factor 1.0",
         kw + "\n" + card1 + card2 + card3 + "         1\n*END\n",
         nn_line("          0") + soft_line("          1") + psf_line("        1.0"),
         recognized(kw) + note_bc + unused_1_2 + sfs_line + unused_3 +
             "    lcidab:         0\n"
             "    maxpar: 0.000e+00\n"
             "     sbopt: 0.000e+00\n"
             "     depth:         0\n"
             "    frcfrq:         0\n",
         "*END\n"},
        {"comment lines between the cards and before the next keyword",
         kw + "\n$ ssid msid\n" + card1 + "$\n$ fs fd\n" + card2 + "$ sfs\n" + card3 + "$ soft\n*END\n",
         nn_line("         10") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw) + note_bc + unused_1_2 + unused_3,
         "*END\n"},
        {"cards B and C stay for the keyword scanner",
         kw + "\n" + card1 + card2 + card3 + "         0       1.0" + sp(40) + "        30\n" +
             "         1\n         2\n*END\n",
         nn_line("         30") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw) + note_bc + unused_1_2 + unused_3 +
             "    sofscl: 1.000e+00\n"
             "    lcidab:         0\n"
             "    maxpar: 0.000e+00\n"
             "     sbopt: 0.000e+00\n"
             "     depth:         0\n"
             "    frcfrq:         0\n",
         "         1\n         2\n*END\n"},
        {"ID card dropped",
         kw + "_ID\n" + "        99heading\n" + card1 + card2 + card3 + "*END\n",
         nn_line("         10") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw + "_ID") + note_title + note_bc + unused_1_2 + unused_3,
         "*END\n"},
        {"ID suffix followed by trailing blanks",
         kw + "_ID   \n" + "$ cid\n" + "        99heading\n" + card1 + card2 + card3 + "*END\n",
         nn_line("         10") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw + "_ID   ") + note_title + note_bc + unused_1_2 + unused_3,
         "*END\n"},
        {"TITLE suffix: its ID card is dropped as well",
         kw + "_TITLE\n" + "        99heading\n" + card1 + card2 + card3 + "*END\n",
         nn_line("         10") + soft_line("          0") + psf_line("        1.5"),
         recognized(kw + "_TITLE") + note_title + note_bc + unused_1_2 + unused_3,
         "*END\n"},
        {"eroding card read before card A",
         ero + "\n" + card1 + card2 + card3 + "         1         2         3\n" +
             "         0       0.5" + sp(40) + "        40\n*END\n",
         nn_line("         40") + soft_line("          0") + psf_line("        1.5"),
         recognized(ero) + note_bc + unused_1_2 + unused_3 +
             "      isym:         1\n"
             "    erosop:         2\n"
             "      iadj:         3\n"
             "    sofscl: 5.000e-01\n"
             "    lcidab:         0\n"
             "    maxpar: 0.000e+00\n"
             "     sbopt: 0.000e+00\n"
             "     depth:         0\n"
             "    frcfrq:         0\n",
         "*END\n"},
        {"eroding card missing: the next keyword stays",
         ero + "\n" + card1 + card2 + card3 + "*END\n",
         nn_line("         10") + soft_line("          0") + psf_line("        1.5"),
         recognized(ero) + note_bc + unused_1_2 + unused_3 +
             "      isym:         0\n"
             "    erosop:         0\n"
             "      iadj:         0\n",
         "*END\n"},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per row, so output and read position start fresh.
        Fixture f(c.deck);
        // contact() expects the keyword line to be read already and its first card to be next.
        ASSERT_TRUE(f.scan());
        // Starting from 0 marks the first contact, which writes the options block; the result 1 is
        // the count to pass on to the next call.
        EXPECT_EQ(contact(f.r, 0), 1);
        const std::string inp = f.inp();
        // Picks the three lines that depend on soft, sofscl, sfs and bsort. The rest of the block
        // is compared in the next test.
        EXPECT_TEXT(c.lines, line_with(inp, "Iterations between NN search") +
                                 line_with(inp, "Element penalty formulation") +
                                 line_with(inp, "Element penalty scale factor"));
        EXPECT_TEXT(c.debug, f.debug());
        // Cards B and C are not read by the converter, so in that row both lines must still be
        // here, and in the eroding row without its card the next keyword must be.
        EXPECT_TEXT(c.rest, f.rest());
    }
}

// Compares the complete output of a first contact in every stream, with short cards whose blank
// fields read as 0.
TEST(Contact, FirstKeywordWritesGlobalOptions) {
    Fixture f("*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n"
              "         1         2         0         0\n"
              "       0.3       0.5\n"
              "       1.0\n"
              "*END\n");
    ASSERT_TRUE(f.scan());
    // The expected block has 10 for the search interval because no card A follows, and 1.0 for the
    // scale factor from sfs on card 3.
    EXPECT_EQ(contact(f.r, 0), 1);
    // A line that begins with "!" is commented out, one that begins with a blank is live. The
    // scheme line is live with 0 although the slave set asked for 2, and the shell thickness line
    // is commented because sfst is 0. The legend lines are indented by a count of blanks that puts
    // their remarks under the first one. The set pair line closes the text, so later contacts can
    // add theirs directly below.
    EXPECT_TEXT("!--- Global contact options\n"
                " Contact scheme                       :          0   !--- -1=off\n" +
                    sp(53) + "!--- 0=Range search based single surface\n" +
                    sp(53) + "!--- 1=Nearest node based single surface\n" +
                    sp(53) + "!--- 2=Slave/Master multiple surfaces\n" +
                    sp(53) + "!--- 3=Lagrange multiplier method\n" +
                    " Max segments per node                :         16\n"
                    " Iterations between NN search         :         10\n"
                    " Parallel efficiency threshold        :        0.9\n"
                    " Fix initial penetration              :  0 1.0e-04"
                    "   !--- 0=off, 1=on;  Tolerance (final/initial penetration)\n"
                    "\n"
                    "!--- Contact type 3 options\n"
                    "!Contact constraint type              :          0   !--- 0=velocity, 1=displacement\n"
                    "!Max number of contact iterations     :          4\n"
                    "\n"
                    "!--- Penalty based contact options\n"
                    " Element penalty formulation          :          0"
                    "   !--- 0=Standard penalty, 1=Soft material penalty\n"
                    " Element penalty scale factor         :        1.0"
                    "   !--- Defined for both standard and soft penalty formulations\n"
                    "!Part specific element scale factor   :     2  1.0   !--- PID  PSF \n"
                    "!Shell thickness scale factor         :        0.0\n"
                    " Particle penalty formulation         :          0"
                    "   !--- 0=Standard penalty, 1=Soft material penalty\n"
                    " Particle penalty scale factor        :        1.0"
                    "   !--- controls contact based on element surfaces\n"
                    "!Part specific particle scale factor  :     4  1.0   !--- PID  PSF\n"
                    "\n"
                    "!--- Contact type 2 options\n"
                    "!Contact set pair                     :     1    1    2  1.0   !--- CID  SSID  MSID  PSF\n",
                f.inp());
    // The entry names neither ssid nor the two values taken from card 3. fs 0.3 and fd 0.5 are
    // logged as unused here, while the tied-node path further down writes these two fields.
    EXPECT_TEXT("\n*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE . . . recognized keyword\n"
                "ignored optional cards b and c\n"
                "unused variables:\n"
                "      msid:         2\n"
                "     sstyp:         0\n"
                "     mstyp:         0\n"
                "    sboxid:         0\n"
                "    mboxid:         0\n"
                "       spr:         0\n"
                "       mpr:         0\n"
                "        fs: 3.000e-01\n"
                "        fd: 5.000e-01\n"
                "        dc: 0.000e+00\n"
                "        vc: 0.000e+00\n"
                "       vdc: 0.000e+00\n"
                "    penchk:         0\n"
                "        bt: 0.000e+00\n"
                "        dt: 0.000e+00\n"
                "       sfm: 0.000e+00\n"
                "       sst: 0.000e+00\n"
                "       mst: 0.000e+00\n"
                "      sfmt: 0.000e+00\n"
                "       fsf: 0.000e+00\n"
                "       vsf: 0.000e+00\n",
                f.debug());
    // A slave set calls for slave/master contact, which is not kept.
    EXPECT_TEXT("\nWarning: Contact Scheme 2 being used. Changing to global contact scheme 0.\n", f.console());
}

// A count above 0 means that the options block exists already, so the cards are read but their
// scale factors and search interval do not reach the output.
TEST(Contact, LaterKeywordWritesOnlyItsSetPairLine) {
    Fixture f("*CONTACT_NODES_TO_SURFACE\n" + card1 + card2 + card3 + "*END\n");
    ASSERT_TRUE(f.scan());
    // The return value goes up by one for later contacts as well.
    EXPECT_EQ(contact(f.r, 1), 2);
    // The line is fixed text: another test passes sets 3 and 4 and expects the same ids, 1 and 2.
    EXPECT_TEXT("!Contact set pair                     :     1    1    2  1.0   !--- CID  SSID  MSID  PSF\n",
                f.inp());
    EXPECT_TEXT("", f.console());  // the scheme warning belongs to the first keyword only
}

// Varies only card 3, without a card A, so soft is 0 and the scale factor must come from sfs.
TEST(Contact, ScaleFactorAndShellThickness) {
    struct Case {
        const char* name;
        // Has the name of the constant above, which still serves the other tests; the deck below
        // takes this member through c.
        std::string card3;
        const char* psf;    // element penalty scale factor line
        // The first character matters most: "!" for a commented line, a blank for a live one.
        const char* shell;  // shell thickness scale factor line
    };
    // The 30 blanks skip fields 2 to 4, which puts the second number in field 5, sfst. An sfs of 0
    // is written as 1.0. An sfs of 0.25 appears as 0.2, since one decimal is printed and the exact
    // half goes to the even digit. For sfst, 0 and 1 leave the line commented, while 2.0 and 0.5
    // make it live. The value is printed in both states, so a commented line still shows 0.0 or
    // 1.0.
    const Case cases[] = {
        {"sfs 0 becomes 1.0, sfst 0 commented", "       0.0" + sp(30) + "       0.0\n",
         " Element penalty scale factor         :        1.0"
         "   !--- Defined for both standard and soft penalty formulations\n",
         "!Shell thickness scale factor         :        0.0\n"},
        {"sfst 1 commented", "      0.25" + sp(30) + "       1.0\n",
         " Element penalty scale factor         :        0.2"
         "   !--- Defined for both standard and soft penalty formulations\n",
         "!Shell thickness scale factor         :        1.0\n"},
        {"sfst 2 live", "       2.0" + sp(30) + "       2.0\n",
         " Element penalty scale factor         :        2.0"
         "   !--- Defined for both standard and soft penalty formulations\n",
         " Shell thickness scale factor         :        2.0\n"},
        {"sfst 0.5 live", "       2.0" + sp(30) + "       0.5\n",
         " Element penalty scale factor         :        2.0"
         "   !--- Defined for both standard and soft penalty formulations\n",
         " Shell thickness scale factor         :        0.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f("*CONTACT_SINGLE_SURFACE\n" + card1 + card2 + c.card3 + "*END\n");
        ASSERT_TRUE(f.scan());
        // Count 0 is needed here, because a later contact would write neither of the two lines.
        contact(f.r, 0);
        EXPECT_TEXT(c.psf, line_with(f.inp(), "Element penalty scale factor"));
        // inp() is read a second time, so it has to return the full text on each call.
        EXPECT_TEXT(c.shell, line_with(f.inp(), "Shell thickness scale factor"));
    }
}

// A card that is not there must read as zeros without taking the keyword line in its place, or the
// next keyword would vanish from the conversion.
TEST(Contact, MissingCardsReadAsZeroAndLoseNoKeyword) {
    struct Case {
        const char* name;
        const char* deck;
        // The keyword that cut the cards short must be here in full, or nothing when the deck
        // ended.
        const char* rest;
    };
    // The first row is the hardest: the ID card and cards 1 to 3 are all absent, so
    // *BOUNDARY_SPC_SET has to survive four attempts to read a card. In the second row card 1
    // exists and the next two do not. The last two decks end without a newline, once within a card
    // and once right after the keyword line, and reading must still finish.
    const Case cases[] = {
        {"ID keyword followed directly by the next keyword", "*CONTACT_SINGLE_SURFACE_ID\n*BOUNDARY_SPC_SET\n",
         "*BOUNDARY_SPC_SET\n"},
        {"cards cut short by the next keyword", "*CONTACT_SINGLE_SURFACE\n         0\n*END\n", "*END\n"},
        {"deck ends inside card 1", "*CONTACT_SINGLE_SURFACE\n         0", ""},
        {"deck ends after the keyword line", "*CONTACT_SINGLE_SURFACE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        ASSERT_TRUE(f.scan());
        // A contact without cards counts like any other, so a later one would not write the
        // options block again.
        EXPECT_EQ(contact(f.r, 0), 1);
        // The value 10 proves that the end of the cards was not taken for a card A; a blank one
        // would have given 0.
        EXPECT_TEXT(" Iterations between NN search         :         10\n",
                    line_with(f.inp(), "Iterations between NN search"));
        // Absent cards cause no warning, and with no slave set the scheme warning does not appear
        // either.
        EXPECT_TEXT("", f.console());
        EXPECT_TEXT(c.rest, f.rest());
    }
}

// ------------------------------------------------------------- the section

const std::string banner = "!------------------------------------------------\n"
                           "! Contact Section\n"
                           "!------------------------------------------------\n"
                           "\n";

// The no-contact template, concise deck.
const std::string no_contact_head = "!--- Global contact options\n"
                                    " Contact scheme                             :          3   !--- 1=off\n" +
                                    sp(59) + "!--- 0=Range search based single surface\n" +
                                    sp(59) + "!--- 1=Nearest node based single surface\n" +
                                    sp(59) + "!--- 2=Slave/Master multiple surfaces\n" +
                                    sp(59) + "!--- 3=Lagrange multiplier method\n" +
                                    "!--- Contact type 3 options\n"
                                    "!Contact constraint type                    :          0"
                                    "   !--- 0=velocity, 1=displacement\n"
                                    " Max number of contact iterations           :         15\n"
                                    " Curvature based adaptive contact option    :          0"
                                    "   !--- 0=off(default), 1=center, 2=corners, 3=both; \n";
// Lines that a comprehensive deck adds. All begin with "!", so they show further options without
// setting them. They are kept apart from the head because they stand in front of the search line.
const std::string no_contact_full_1 = "!Contact preconditioning scheme             :          0"
                                      "   !--- 0=point Jacobian (default), 1=legacy\n"
                                      "!Contact convergence tolerance              :  1.000e-06\n"
                                      "!Aspect ratio based adaptive contact option :          0"
                                      "   !--- 0=off(default), 1=on \n"
                                      "!Part Set Excluded from Contact             :     1    2   !---sid1, sid2, etc.\n"
                                      "!--- Additional contact options\n"
                                      "!Max segments per node                      :         16\n";
// Present in concise and comprehensive decks alike, between the two blocks that only the latter
// has. The template has 1 here, where a converted contact without card A writes 10.
const std::string no_contact_nn = " Iterations between NN search               :          1\n";
// The second comprehensive block. Unlike the first it ends with a live line, so a comprehensive
// deck sets the efficiency threshold, 0.8, while a concise one leaves it out.
const std::string no_contact_full_2 =
    "!Particle penalty formulation               :          0"
    "   !--- 0=standard formulation, 1=soft material formulation\n"
    "!Particle penalty scale factor              :        1.0\n"
    "!Part specific particle penalty scale factor:     1  1.0   !--- pid; scale factor\n"
    "!Shell thickness scale factor               :        0.5\n"
    "!Part specific shell thickness scale factor :  0 5.0e-01   !--- pid; scale factor\n"
    "\n"
    "!Tied node outlier detection threshold      :  4.00000E+00\n"
    " Parallel efficiency threshold              :        0.8\n";
// Closes the template in both kinds of deck, with its own blank line at the end.
const std::string no_contact_tail = "!Fix initial penetration                    :  0 1.0e-04"
                                    "   !--- 0=off, 1=on;  Tolerance (final/initial penetration)\n"
                                    "\n";
// Depends on defflag alone: it is written with a standards file too, where the rest of the
// no-contact template is left out.
const std::string thermal = "!--- Thermal contact options\n"
                            "!Thermal contact gap tolerance              :        0.1\n"
                            "\n"
                            "!-------------------------------------------        pid1      pid2    s_coef    d_coef\n"
                            "!Friction pair definition                   :          1         2      0.20      0.15\n";
// A commented sample that begins with a blank line. It follows the thermal lines and is dropped
// when real tied-node lines were written. The 91 blanks line the last two remarks up with those
// above.
const std::string tied_template =
    "\n"
    "!--- Tied node options\n"
    "!Tied node definition:\n"
    "!    slvid    stype  mstrsid   effstr     pcut       sn      ss       n       m  radius"
    "    !---slave node/segment id; slave set type, 0=node 1=segment; master segment set id\n"
    "!        1        1        1      0.0      0.0      0.0     0.0     0.0     0.0     0.0"
    "    !---effective plastic fail strain; cutoff pressure; normal force at failure; shear force at failure\n" +
    sp(91) + "!---exponent for normal force; exponent for shear force\n" +
    sp(91) + "!---searching radius for searching tied slave-master node pairs\n";
const std::string no_contact_warning = "\nWarning: No contact card found - Contact turned off\n";

// One run of the complete section, with the flags that select the templates and the text expected
// in each stream.
struct SectionCase {
    std::string name;
    // stndflag 0 takes the standard options from the templates, 1 leaves them to a standards file.
    // defflag 1 asks for the comprehensive deck. contflag says what becomes of automatic contacts.
    int stndflag, defflag, contflag;
    std::string deck;
    std::string inp;
    std::string debug;
    std::string console;
};

// In none of these decks is a contact converted, so each run must end with count 0 and the console
// warning, whatever the flags are. What differs is the template text.
TEST(ContactSection, DecksWithoutConvertedContact) {
    // The tied type has no row of its own and is skipped by the general contact rule. The keyword
    // line in front of it matches no rule and leaves no trace.
    const std::string skipped = "*KEYWORD\n*CONTACT_TIED_SURFACE_TO_SURFACE\n         1         2\n*END\n";
    // A skipped contact gets this one line in the debug file; its card is not listed.
    const std::string skipped_log = "\n*CONTACT_TIED_SURFACE_TO_SURFACE . . . skipped\n";
    // A complete contact that would be converted with contflag 1. The rows below use it with 0,
    // where it must disappear without even a skip entry.
    const std::string automatic = "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n" + card1 + card2 + card3 + "*END\n";
    // Concise with templates gives head, search line and tail; comprehensive fills in both extra
    // blocks and adds the thermal and tied samples. With a standards file the no-contact template
    // goes away: a concise deck then has nothing under the banner, and the banner itself is
    // dropped, leaving two newlines. Those two newlines end the section in every row. In the last
    // row a valid contact stands after *END; it must be neither converted nor logged.
    const SectionCase cases[] = {
        {"concise deck with standards from the templates", 0, 0, 1, skipped,
         banner + no_contact_head + no_contact_nn + no_contact_tail + "\n\n", skipped_log, no_contact_warning},
        {"comprehensive deck", 0, 1, 1, skipped,
         banner + no_contact_head + no_contact_full_1 + no_contact_nn + no_contact_full_2 + no_contact_tail +
             thermal + tied_template + "\n\n",
         skipped_log, no_contact_warning},
        {"standards file, concise: no banner, no template", 1, 0, 1, skipped, "\n\n", skipped_log,
         no_contact_warning},
        {"standards file, comprehensive: banner, thermal lines", 1, 1, 1, skipped,
         banner + thermal + tied_template + "\n\n", skipped_log, no_contact_warning},
        {"contflag 0: automatic contact leaves no trace", 1, 0, 0, automatic, "\n\n", "", no_contact_warning},
        {"contflag 0, comprehensive: tied-node template kept", 1, 1, 0, automatic,
         banner + thermal + tied_template + "\n\n", "", no_contact_warning},
        {"keywords after *END are not read", 1, 0, 1,
         "*END\n*CONTACT_SINGLE_SURFACE\n" + card1 + card2 + card3, "\n\n", "", no_contact_warning},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.deck);
        // The flags live in the reader and are used while the section runs, so they have to be set
        // before the call.
        f.r.stndflag = c.stndflag;
        f.r.defflag = c.defflag;
        f.r.contflag = c.contflag;
        // Unlike contact(), the section scans for keywords itself, so the fixture is passed with
        // nothing read yet.
        contact_section(f.r);
        EXPECT_TEXT(c.inp, f.inp());
        EXPECT_TEXT(c.debug, f.debug());
        EXPECT_TEXT(c.console, f.console());
        // The count decides between the no-contact text and a converted block, so it is checked
        // along with the text.
        EXPECT_EQ(f.r.ncontact, 0);
    }
}

// Runs two keywords through the section, to show that the count carried from one to the next keeps
// the options block single.
TEST(ContactSection, TwoContactsShareOneOptionsBlock) {
    // The first keyword sets the block (bsort 10, no card A); the second,
    // with a card A, a slave set and a live shell thickness factor, only adds
    // its set pair line, and its slave set warns of nothing.
    Fixture f("*KEYWORD\n"
              "*CONTACT_SURFACE_TO_SURFACE\n"
              "         0         2\n"
              "\n"
              "\n"
              "*CONTACT_ERODING_NODES_TO_SURFACE_ID\n"
              "         7 second\n"
              "         3         4\n"
              "\n"
              "       0.5" + sp(30) + "       2.0\n" +
              "\n"
              "         1       0.1" + sp(40) + "        50\n" +
              "*END\n");
    // Concise output with templates: banner and options block are expected, but no thermal or tied
    // samples.
    f.r.stndflag = 0;
    f.r.defflag = 0;
    f.r.contflag = 1;
    contact_section(f.r);
    // Both the plain and the eroding type count as contacts.
    EXPECT_EQ(f.r.ncontact, 2);
    // The second contact has the ID form and a slave set, yet it is no tied-node line; that path
    // is for automatic types.
    EXPECT_EQ(f.r.ntied, 0);
    // The same text for both, although the first card has sets 0 and 2 and the second has 3 and 4.
    const std::string pair =
        "!Contact set pair                     :     1    1    2  1.0   !--- CID  SSID  MSID  PSF\n";
    // The values of the second contact must not show: its bsort 50, soft 1, sofscl 0.1 and sfst
    // 2.0 would otherwise give 50, 1, 0.1 and a live shell line. The first has a blank card 3, so
    // its sfs 0 is written as 1.0. The two pair lines follow each other with nothing between them,
    // and the no-contact template is absent because the count is 2.
    EXPECT_TEXT(banner +
                    "!--- Global contact options\n"
                    " Contact scheme                       :          0   !--- -1=off\n" +
                    sp(53) + "!--- 0=Range search based single surface\n" +
                    sp(53) + "!--- 1=Nearest node based single surface\n" +
                    sp(53) + "!--- 2=Slave/Master multiple surfaces\n" +
                    sp(53) + "!--- 3=Lagrange multiplier method\n" +
                    " Max segments per node                :         16\n"
                    " Iterations between NN search         :         10\n"
                    " Parallel efficiency threshold        :        0.9\n"
                    " Fix initial penetration              :  0 1.0e-04"
                    "   !--- 0=off, 1=on;  Tolerance (final/initial penetration)\n"
                    "\n"
                    "!--- Contact type 3 options\n"
                    "!Contact constraint type              :          0   !--- 0=velocity, 1=displacement\n"
                    "!Max number of contact iterations     :          4\n"
                    "\n"
                    "!--- Penalty based contact options\n"
                    " Element penalty formulation          :          0"
                    "   !--- 0=Standard penalty, 1=Soft material penalty\n"
                    " Element penalty scale factor         :        1.0"
                    "   !--- Defined for both standard and soft penalty formulations\n"
                    "!Part specific element scale factor   :     2  1.0   !--- PID  PSF \n"
                    "!Shell thickness scale factor         :        0.0\n"
                    " Particle penalty formulation         :          0"
                    "   !--- 0=Standard penalty, 1=Soft material penalty\n"
                    " Particle penalty scale factor        :        1.0"
                    "   !--- controls contact based on element surfaces\n"
                    "!Part specific particle scale factor  :     4  1.0   !--- PID  PSF\n"
                    "\n"
                    "!--- Contact type 2 options\n" +
                    pair + pair + "\n\n",
                f.inp());
    // Covers two warnings at once: no scheme change, as the first contact has no slave set, and no
    // report of a deck without contacts.
    EXPECT_TEXT("", f.console());
    // Only the head of each entry is searched for, since the lists of unused values are compared
    // in full elsewhere. No title note stands here, because this keyword has no ID card.
    EXPECT_NE(f.debug().find("\n*CONTACT_SURFACE_TO_SURFACE . . . recognized keyword\n"
                             "ignored optional cards b and c\n"),
              std::string::npos);
    // The title note comes before the one on cards B and C. Finding it also shows that the _ID
    // suffix was seen on an eroding type.
    EXPECT_NE(f.debug().find("\n*CONTACT_ERODING_NODES_TO_SURFACE_ID . . . recognized keyword\n"
                             "ignored title line\n"
                             "ignored optional cards b and c\n"),
              std::string::npos);
}

// Follows automatic contacts down the tied-node path, where the cards have other uses than in
// contact().
TEST(ContactSection, AutomaticContactsAsTiedNodes) {
    // contflag 2: the automatic types become tied-node lines and do not count
    // as contacts, so the no-contact template is still written; the tied-node
    // options template is left out.
    const std::string deck = "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n"
                             "         1first\n"
                             "         5         6         0\n"
                             "       0.3       0.5\n"
                             "\n"
                             "*CONTACT_AUTOMATIC_NODES_TO_SURFACE\n"
                             "         7         8         4\n"
                             "\n"
                             "\n"
                             "*END\n";
    // " %9i %8i %8i %8.1f %8.1f %8.1f %7.1f %7.1f %7.1f %7.1f   !---%-80s"
    const std::string tied = " Tied node definition:\n"
                             "!    slvid    stype  mstrsid   effstr     pcut       sn      ss       n       m  radius\n"
                             " " + sp(8) + "5" + " " + sp(7) + "1" + " " + sp(7) + "6" +
                             " " + sp(5) + "0.3" + " " + sp(5) + "0.0" + " " + sp(5) + "0.0" +
                             " " + sp(4) + "0.0" + " " + sp(4) + "0.0" + " " + sp(4) + "0.0" + " " + sp(4) + "0.5" +
                             "   !---first" + sp(75) + "\n" +
                             " " + sp(8) + "7" + " " + sp(7) + "0" + " " + sp(7) + "8" +
                             " " + sp(5) + "0.0" + " " + sp(5) + "0.0" + " " + sp(5) + "0.0" +
                             " " + sp(4) + "0.0" + " " + sp(4) + "0.0" + " " + sp(4) + "0.0" + " " + sp(4) + "0.0" +
                             "   !---" + sp(80) + "\n";
    // In the first contact sstyp 0 becomes stype 1, segment, and in the second sstyp 4 becomes 0,
    // node. The 0.3 and 0.5 on card 2 come out under effstr and radius. The heading starts right
    // after the ten columns of the ID, so "1first" gives "first", padded with 75 blanks to 80. The
    // second keyword has no ID card, and its heading is 80 blanks. Each pads a number to its
    // width: 5 in nine columns is 8 blanks and the digit.
    Fixture f(deck);
    f.r.stndflag = 0;
    // Comprehensive on purpose: the tied sample would be written here if the two real lines did
    // not replace it.
    f.r.defflag = 1;
    f.r.contflag = 2;
    contact_section(f.r);
    // Stays 0 after two keywords, which is why the warning and the template still appear.
    EXPECT_EQ(f.r.ncontact, 0);
    // Counted apart from the contacts; a value above 0 is what keeps the tied sample out.
    EXPECT_EQ(f.r.ntied, 2);
    // The tied lines stand between the banner and the template, under one header for both. They
    // are written as their keywords are read, and the template follows when the pass has ended.
    EXPECT_TEXT(banner + tied + "\n" + no_contact_head + no_contact_full_1 + no_contact_nn + no_contact_full_2 +
                    no_contact_tail + thermal + "\n\n",
                f.inp());
    // This path makes no debug entry, neither recognized nor skipped.
    EXPECT_TEXT("", f.debug());
    EXPECT_TEXT(no_contact_warning, f.console());
}

// Checks the routing by counts and log alone, over the four values of contflag and two automatic
// types.
TEST(ContactSection, ContflagRoutesAutomaticContacts) {
    struct Case {
        int contflag;
        int ncontact, ntied;
        bool logged;  // a debug entry for the keyword
    };
    // With 0 and 3 the contact is dropped without a log entry. With 1 it goes to the contact
    // converter, the one route that logs. With 2 it becomes a tied-node line. At most one of the
    // two counts goes up.
    const Case cases[] = {
        {0, 0, 0, false},
        {1, 1, 0, true},
        {2, 0, 1, false},
        {3, 0, 0, false},
    };
    // One type without and one with an ID card, so that each route also has to cope with the
    // suffix.
    for (const char* kw : {"*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE", "*CONTACT_AUTOMATIC_NODES_TO_SURFACE_ID"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kw) + " contflag " + std::to_string(c.contflag));
            // The extra line is added only for the suffix. Without it card 1 would be dropped as
            // the ID card, and the cards behind it would each be read one place too early.
            const std::string id_card = has_id_card(kw) ? "         1\n" : "";
            Fixture f(std::string(kw) + "\n" + id_card + card1 + card2 + card3 + "*END\n");
            // defflag is not set, as no output text is compared here.
            f.r.stndflag = 1;
            f.r.contflag = c.contflag;
            contact_section(f.r);
            EXPECT_EQ(f.r.ncontact, c.ncontact);
            EXPECT_EQ(f.r.ntied, c.ntied);
            // Compares two truth values, so it fails both for an entry that is absent and for one
            // that should not be there.
            EXPECT_EQ(f.debug().find(kw) != std::string::npos, c.logged);
        }
    }
}

// The last card has no newline and no *END follows, so the end of the deck has to finish both the
// contact and the pass. The cards are ssid 0, an empty card 2, and sfs 1.0.
TEST(ContactSection, DeckWithoutEndLine) {
    Fixture f("*CONTACT_SINGLE_SURFACE\n         0\n\n       1.0");
    f.r.stndflag = 1;
    f.r.defflag = 0;
    // Returning at all is part of the test: a loop that waits for *END would not finish on this
    // deck.
    contact_section(f.r);
    // The contact cut off by the end of the deck is still converted and counted.
    EXPECT_EQ(f.r.ncontact, 1);
    // Compares from the pair line to the end, so anything after the two closing newlines would
    // show. If the line is absent, find gives npos and substr throws, which also fails the test.
    EXPECT_TEXT("!Contact set pair                     :     1    1    2  1.0   !--- CID  SSID  MSID  PSF\n"
                "\n\n",
                f.inp().substr(f.inp().find("!Contact set pair")));
}

} // namespace
} // namespace dekcon::test
