// The set file: repacking of set entries eight to a line, segment sets, the
// header lines, the table of contents in the main input deck and the log.
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

std::string left(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }
std::string right(const std::string& s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }

// " Node set definition    :    1" and the rest of a header line without a
// title: ten blanks, a blank, and the title " " padded to 80.
std::string untitled(const std::string& head) { return "\n" + head + std::string(10, ' ') + " " + left(" ", 80) + "\n"; }

const char* const da_zero =
    "unused variables:\n"
    "       da1: 0.000e+00\n"
    "       da2: 0.000e+00\n"
    "       da3: 0.000e+00\n"
    "       da4: 0.000e+00\n";

TEST(Setcard, RepacksEntriesEightToALine) {
    struct Case {
        const char* name;
        const char* data;    // data lines after the header card
        const char* entries; // lines written after the header line
    };
    const Case cases[] = {
        {"3, 8 and 2 identifiers",
         "         1         2         3\n"
         "         4         5         6         7         8         9        10        11\n"
         "        12        13\n",
         "         1         2         3         4         5         6         7         8\n"
         "         9        10        11        12        13\n"},
        {"exactly 16 identifiers end without an empty line",
         "         1         2         3         4         5         6         7         8\n"
         "         9        10        11        12        13        14        15        16\n",
         "         1         2         3         4         5         6         7         8\n"
         "         9        10        11        12        13        14        15        16\n"},
        {"blank fields between identifiers are dropped",
         "         1"
         "          "
         "         3"
         "          "
         "         5\n",
         "         1         3         5\n"},
        {"comment lines between data lines",
         "         1         2\n"
         "$ a comment\n"
         "$ another\n"
         "         3\n",
         "         1         2         3\n"},
        {"trailing blanks past column 80 cost a reading that writes nothing",
         "         1         2         3         4         5         6         7         8   \n"
         "         9\n",
         "         1         2         3         4         5         6         7         8\n"
         "         9\n"},
        {"text past column 80 is read again from column 82",
         "         1         2         3         4         5         6         7         8x        42\n",
         "         1         2         3         4         5         6         7         8\n"
         "        42\n"},
        {"values truncated to integers; those that truncate to 0 are no entries",
         "       2.7       0.5      -3.9\n",
         "         2        -3\n"},
        {"left-justified and centred fields read their values; a last field cut short reads what it holds",
         "7                  8    9     10          11\n",
         "         7         8         9        10        11\n"},
        {"no data lines", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(std::string("*SET_NODE_LIST\n"
                              "         1\n") +
                  c.data + "*END\n");
        ASSERT_TRUE(f.scan());
        setcard(f.r, 1);
        EXPECT_TEXT(untitled(" Node set definition    :    1") + c.entries, f.sets());
        EXPECT_TEXT(std::string("\n"
                                "*SET_NODE_LIST . . . recognized keyword\n") +
                        da_zero,
                    f.debug());
        EXPECT_EQ(f.rest(), "*END\n");
    }
}

TEST(Setcard, KindsTitlesAndTableOfContents) {
    struct Case {
        const char* name;
        const char* deck;
        int kind;
        std::string sets;
        std::string toc;  // the table-of-contents line (cardflag 1)
        std::string log;
    };
    const Case cases[] = {
        {"titled node set",
         "*SET_NODE_LIST_TITLE\n"
         "wall nodes\n"
         "         3       1.5\n"
         "        10\n",
         1, "\n Node set definition    :    3" + std::string(10, ' ') + " " + left("wall nodes", 80) + "\n" +
                "        10\n",
         "!      3    node   " + left("wall nodes", 80) + "|\n",
         "\n"
         "*SET_NODE_LIST_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "unused variables:\n"
         "       da1: 1.500e+00\n"
         "       da2: 0.000e+00\n"
         "       da3: 0.000e+00\n"
         "       da4: 0.000e+00\n"},
        {"solid set has no attributes",
         "*SET_SOLID\n"
         "         4       9.0\n"
         "        10        20\n",
         2, untitled(" Element set definition :    4") + "        10        20\n",
         "!      4   solid   " + left(" ", 80) + "|\n",
         "\n"
         "*SET_SOLID . . . recognized keyword\n"
         "no unused variables\n"},
        {"shell set",
         "*SET_SHELL_LIST\n"
         "        12\n"
         "         7\n",
         3, untitled(" Element set definition :   12") + "         7\n",
         "!     12   shell   " + left(" ", 80) + "|\n",
         std::string("\n"
                     "*SET_SHELL_LIST . . . recognized keyword\n") +
             da_zero},
        {"part set with attributes",
         "*SET_PART\n"
         "         5       1.0       2.0       3.0       4.0\n"
         "         1         2\n",
         4, untitled(" Part set definition    :    5") + "         1         2\n",
         "!      5    part   " + left(" ", 80) + "|\n",
         "\n"
         "*SET_PART . . . recognized keyword\n"
         "unused variables:\n"
         "       da1: 1.000e+00\n"
         "       da2: 2.000e+00\n"
         "       da3: 3.000e+00\n"
         "       da4: 4.000e+00\n"},
        {"titled solid set",
         "*SET_SOLID_TITLE\n"
         "core\n"
         "         6\n"
         "         1\n",
         2, "\n Element set definition :    6" + std::string(10, ' ') + " " + left("core", 80) + "\n" + "         1\n",
         "!      6   solid   " + left("core", 80) + "|\n",
         "\n"
         "*SET_SOLID_TITLE . . . recognized keyword\n"
         "ignored title line\n"
         "no unused variables\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int cardflag : {0, 1}) {
            SCOPED_TRACE(cardflag);
            Fixture f(std::string(c.deck) + "*END\n");
            f.r.cardflag = cardflag;
            ASSERT_TRUE(f.scan());
            setcard(f.r, c.kind);
            EXPECT_TEXT(c.sets, f.sets());
            EXPECT_TEXT(cardflag == 1 ? c.toc : "", f.inp());
            EXPECT_TEXT(c.log, f.debug());
            EXPECT_EQ(f.rest(), "*END\n");
        }
    }
}

TEST(Setcard, EndOfDeckInsideTheBlock) {
    const char* const decks[] = {
        "*SET_NODE_LIST\n         1\n         1         2",
        "*SET_NODE_LIST\n         1\n         1         2\n",
        "*SET_NODE_LIST\n         1\n         1         2\n$ last comment",
    };
    for (const char* deck : decks) {
        SCOPED_TRACE(deck);
        Fixture f(deck);
        ASSERT_TRUE(f.scan());
        setcard(f.r, 1);
        EXPECT_TEXT(untitled(" Node set definition    :    1") + "         1         2\n", f.sets());
    }
}

TEST(Setsegment, FourNodesPerSegmentZerosIncluded) {
    Fixture f("*SET_SEGMENT\n"
              "         7       0.5\n"
              "         1         2         3         4       1.0       2.0       3.0       4.0\n"
              "$ comment\n"
              "         5         6\n"
              "*END\n");
    f.r.cardflag = 1;
    ASSERT_TRUE(f.scan());
    setsegment(f.r);
    EXPECT_TEXT(untitled(" Segment set definition :    7") +
                    "         1         2         3         4\n"
                    "         5         6         0         0\n",
                f.sets());
    EXPECT_TEXT("!      7 segment   " + right(" ", 40) + "|\n", f.inp());
    EXPECT_TEXT("\n"
                "*SET_SEGMENT . . . recognized keyword\n"
                "unused variables:\n"
                "       da1: 5.000e-01\n"
                "       da2: 0.000e+00\n"
                "       da3: 0.000e+00\n"
                "       da4: 0.000e+00\n"
                "        a1: 0.000e+00 . . . Not all values printed\n"
                "        a2: 0.000e+00 . . . Not all values printed\n"
                "        a3: 0.000e+00 . . . Not all values printed\n"
                "        a4: 0.000e+00 . . . Not all values printed\n",
                f.debug());
    EXPECT_EQ(f.rest(), "*END\n");
}

TEST(Setsegment, TitledAndEmpty) {
    Fixture f("*SET_SEGMENT_TITLE\n"
              "roof\n"
              "         8\n"
              "*END\n");
    f.r.cardflag = 1;
    ASSERT_TRUE(f.scan());
    setsegment(f.r);
    EXPECT_TEXT("\n Segment set definition :    8" + std::string(10, ' ') + " " + left("roof", 80) + "\n", f.sets());
    EXPECT_TEXT("!      8 segment   " + right("roof", 40) + "|\n", f.inp());
    EXPECT_TEXT(std::string("\n"
                            "*SET_SEGMENT_TITLE . . . recognized keyword\n"
                            "ignored title line\n") +
                    da_zero +
                    "        a1: 0.000e+00 . . . Not all values printed\n"
                    "        a2: 0.000e+00 . . . Not all values printed\n"
                    "        a3: 0.000e+00 . . . Not all values printed\n"
                    "        a4: 0.000e+00 . . . Not all values printed\n",
                f.debug());
}

TEST(SetSection, BannersDispatchAndTableOfContents) {
    Fixture f("*KEYWORD\n"
              "*SET_NODE_ADD_ADVANCED\n"
              "         9\n"
              "*SET_NODE_COLUMN\n"
              "*SET_SEGMENT_N8\n"
              "*SET_SHELL_COLUMN\n"
              "*SET_PART_TREE\n"
              "*SET_BEAM\n"
              "         1\n"
              "*SET_SHELL_LIST\n"
              "         2\n"
              "         5\n"
              "*SET_NODE\n"
              "         1\n"
              "         3\n"
              "*END\n"
              "*SET_NODE\n"
              "         4\n");
    f.r.cardflag = 1;
    f.r.setname = "model.sets";
    set_section(f.r);
    EXPECT_TEXT("!------------------------------------------------\n"
                "! Set Definitions\n"
                "!------------------------------------------------\n" +
                    untitled(" Element set definition :    2") + "         5\n" +
                    untitled(" Node set definition    :    1") + "         3\n" + "\n\n",
                f.sets());
    EXPECT_TEXT("!-----------------------------------------------------------\n"
                "! Set Definitions in " + right("model.sets", 80) + "                  |\n"
                "!-----------------------------------------------------------\n"
                "!    SID    TYPE   TITLE                                   |\n"
                "!      2   shell   " + left(" ", 80) + "|\n"
                "!      1    node   " + left(" ", 80) + "|\n"
                "!-----------------------------------------------------------\n"
                "\n\n",
                f.inp());
    EXPECT_TEXT(std::string("\n*SET_NODE_ADD_ADVANCED . . . skipped\n"
                            "\n*SET_NODE_COLUMN . . . skipped\n"
                            "\n*SET_SEGMENT_N8 . . . skipped\n"
                            "\n*SET_SHELL_COLUMN . . . skipped\n"
                            "\n*SET_PART_TREE . . . skipped\n"
                            "\n*SET_BEAM . . . skipped\n"
                            "\n*SET_SHELL_LIST . . . recognized keyword\n") +
                    da_zero + "\n*SET_NODE . . . recognized keyword\n" + da_zero,
                f.debug());
}

// _COLLECT blocks of one kind and SID are one set, headed where the first
// block stands (its title kept) and holding the entries of all of them in
// deck order; the same SID of another kind is another set, and blocks after
// *END are no part of the deck. Each block has its own entry.
TEST(SetSection, CollectBlocksAreOneSetUpToEnd) {
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast path" : "field reader");
        Fixture f("*SET_NODE_LIST_COLLECT_TITLE\n"
                  "first title\n"
                  "         7\n"
                  "         1\n"
                  "*SET_SHELL_LIST_COLLECT\n"
                  "         7\n"
                  "        11\n"
                  "*set_node_list_collect\n"
                  "$ comment before the SID card\n"
                  "         7\n"
                  "         2         0         3\n"
                  "*SET_NODE_LIST_COLLECT\n"
                  "         7\n"
                  "*END\n"
                  "*SET_NODE_LIST_COLLECT\n"
                  "         7\n"
                  "         4\n");
        f.r.cardflag = 1;
        f.r.fast_columns = fast;
        set_section(f.r);
        EXPECT_TEXT("!------------------------------------------------\n"
                    "! Set Definitions\n"
                    "!------------------------------------------------\n"
                    "\n Node set definition    :    7" + std::string(10, ' ') + " " + left("first title", 80) + "\n" +
                        "         1         2         3\n" + untitled(" Element set definition :    7") +
                        "        11\n" + "\n\n",
                    f.sets());
        EXPECT_NE(f.inp().find("!      7    node   " + left("first title", 80) + "|\n"
                               "!      7   shell   " + left(" ", 80) + "|\n"
                               "!-----"),
                  std::string::npos)
            << f.inp();
        EXPECT_TEXT(std::string("\n*SET_NODE_LIST_COLLECT_TITLE . . . recognized keyword\n"
                                "ignored title line\n") +
                        da_zero + "\n*SET_SHELL_LIST_COLLECT . . . recognized keyword\n" + da_zero +
                        "\n*SET_NODE_LIST_COLLECT . . . recognized keyword\n" + da_zero +
                        "\n*SET_NODE_LIST_COLLECT . . . recognized keyword\n" + da_zero,
                    f.debug());
    }
}

TEST(SetSection, WithoutTheMainDeckOnlyTheSetFile) {
    Fixture f("*SET_NODE\n"
              "         1\n"
              "         3\n");
    set_section(f.r);
    EXPECT_TEXT("", f.inp());
    EXPECT_TEXT("!------------------------------------------------\n"
                "! Set Definitions\n"
                "!------------------------------------------------\n" +
                    untitled(" Node set definition    :    1") + "         3\n" + "\n\n",
                f.sets());
}

TEST(SetSection, SetflagDecidesTheSetFileAndItsTable) {
    for (int setflag : {0, 1}) {
        SCOPED_TRACE(setflag);
        TempDir dir;
        dir.write("model.k",
                  "*KEYWORD\n"
                  "*SET_NODE_LIST\n"
                  "         4\n"
                  "         1         2\n"
                  "*END\n");
        dir.write("input.dekcon", settings("model.k", 1, setflag, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0));
        Result res = run_dekcon(dir.path());
        ASSERT_EQ(res.status, 0) << res.err;
        std::string card = dir.read("model.card");
        std::string toc = "! Set Definitions in " + right("model.sets", 80) + "                  |\n" +
                          "!-----------------------------------------------------------\n"
                          "!    SID    TYPE   TITLE                                   |\n"
                          "!      4    node   " + left(" ", 80) + "|\n"
                          "!-----------------------------------------------------------\n";
        EXPECT_EQ(card.find(toc) != std::string::npos, setflag == 1);
        EXPECT_EQ(dir.exists("model.sets"), setflag == 1);
        if (setflag == 1) {
            EXPECT_TEXT("!------------------------------------------------\n"
                        "! Set Definitions\n"
                        "!------------------------------------------------\n" +
                            untitled(" Node set definition    :    4") + "         1         2\n" + "\n\n",
                        dir.read("model.sets"));
        }
    }
}

}  // namespace
}  // namespace dekcon::test
