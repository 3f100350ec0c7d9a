// The command line as parsed, and the run report's text from its counts.
#include "driver/cli.hpp"
#include "driver/log.hpp"
#include "driver/report.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

// Checks how an argument list becomes a CommandLine and how a Tally becomes the text of
// run_report. The parse tests hand a list to one helper and read back the action, with opts for a
// run and error for a usage error. The first report tests fill a Tally by hand and compare the
// text, while the last one drives the log functions on a Fixture and reads the counts back from
// the reader's tally. Order matters there, because a keyword entry takes its name from what stands
// in cbuffer at the call.
CommandLine parse(std::vector<std::string> args) { return parse_command_line(args); }

// An empty argument list is a valid run, with the deck left empty. The 0 for jobs is a value that
// --jobs itself refuses, so it can only mean that no number of threads was given.
TEST(CommandLine, NothingGivenRunsAsBefore) {
    CommandLine c = parse({});
    EXPECT_EQ(c.action, CommandLine::Action::run);
    EXPECT_EQ(c.opts.deck, "");
    EXPECT_TRUE(c.opts.overrides.empty());
    EXPECT_TRUE(c.opts.include_paths.empty());
    EXPECT_EQ(c.opts.answer, Answer::ask);
    EXPECT_FALSE(c.opts.quiet);
    EXPECT_EQ(c.opts.jobs, 0);
}

TEST(CommandLine, EveryOptionAloneAndInEverySpelling) {
    struct Case {
        std::vector<std::string> args;
        std::string deck;
        Answer answer;
        bool quiet;
        int jobs;
        std::vector<std::string> include_paths;
    };
    // Short options are read letter by letter, and -I takes the rest of its argument as the value:
    // -qIinc sets quiet and adds the folder inc. With nothing behind it, -I takes the next
    // argument whatever it looks like, so -I -y adds a folder named -y and leaves the answer at
    // ask. A lone - is a deck name, and after -- even -odd.k is one. Folders keep the order given,
    // across all three spellings.
    const Case cases[] = {
        {{"model.k"}, "model.k", Answer::ask, false, 0, {}},
        {{"../other/model.k"}, "../other/model.k", Answer::ask, false, 0, {}},
        {{"--", "-odd.k"}, "-odd.k", Answer::ask, false, 0, {}},
        {{"-"}, "-", Answer::ask, false, 0, {}},
        {{"-y"}, "", Answer::yes, false, 0, {}},
        {{"--yes"}, "", Answer::yes, false, 0, {}},
        {{"-n"}, "", Answer::no, false, 0, {}},
        {{"--no"}, "", Answer::no, false, 0, {}},
        {{"-y", "--yes"}, "", Answer::yes, false, 0, {}},
        {{"-q"}, "", Answer::ask, true, 0, {}},
        {{"--quiet"}, "", Answer::ask, true, 0, {}},
        {{"-qy"}, "", Answer::yes, true, 0, {}},
        {{"--jobs", "4"}, "", Answer::ask, false, 4, {}},
        {{"--jobs=1"}, "", Answer::ask, false, 1, {}},
        // More threads than the most are taken as the most.
        {{"--jobs", "256"}, "", Answer::ask, false, 256, {}},
        {{"--jobs", "257"}, "", Answer::ask, false, 256, {}},
        {{"--jobs", "40000"}, "", Answer::ask, false, 256, {}},
        {{"--jobs=2147483647"}, "", Answer::ask, false, 256, {}},
        {{"-I", "inc"}, "", Answer::ask, false, 0, {"inc"}},
        {{"-Iinc"}, "", Answer::ask, false, 0, {"inc"}},
        {{"--include-path", "a", "--include-path=b", "-I", "c"}, "", Answer::ask, false, 0, {"a", "b", "c"}},
        {{"-qIinc", "deck.k"}, "deck.k", Answer::ask, true, 0, {"inc"}},
        {{"-I", "-y"}, "", Answer::ask, false, 0, {"-y"}},
        {{"-n", "-q", "--jobs", "8", "-I", "/meshes", "sub/m.key"}, "sub/m.key", Answer::no, true, 8, {"/meshes"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        CommandLine got = parse(c.args);
        // Ends the whole test at the first row that is no run and prints the parser's message, as
        // the options would tell nothing then.
        ASSERT_EQ(got.action, CommandLine::Action::run) << got.error;
        EXPECT_EQ(got.opts.deck, c.deck);
        EXPECT_EQ(got.opts.answer, c.answer);
        EXPECT_EQ(got.opts.quiet, c.quiet);
        EXPECT_EQ(got.opts.jobs, c.jobs);
        EXPECT_EQ(got.opts.include_paths, c.include_paths);
    }
}

TEST(CommandLine, SetTakesTheSwitchesCaseInsensitiveWithTheSettingsFileConversion) {
    // The values take the C prefixes: 010 is octal and gives 8, 0x1 is hexadecimal and gives 1,
    // and the blanks around -2 are passed over.
    CommandLine c = parse({"--set", "cardflag=0", "--set=GeomFlag=1", "--set", "DEFFLAG=010", "--set", "icflag=0x1",
                           "--set", "lcflag= -2 ", "--set", "cardflag=1"});
    ASSERT_EQ(c.action, CommandLine::Action::run) << c.error;
    // Six entries from five keys: the second cardflag is appended, not merged into the first, so
    // the list holds 0 at the front and 1 at the end. The size must be right before the loop below
    // indexes the list.
    ASSERT_EQ(c.opts.overrides.size(), 6u);
    // An override names its switch by a pointer to member, so comparing the pointers proves which
    // field a key was mapped to without a Settings object.
    const struct {
        int Settings::* field;
        int value;
    } want[] = {{&Settings::cardflag, 0}, {&Settings::geomflag, 1}, {&Settings::defflag, 8},
                {&Settings::icflag, 1},   {&Settings::lcflag, -2},  {&Settings::cardflag, 1}};
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.opts.overrides[k].field, want[k].field);
        EXPECT_EQ(c.opts.overrides[k].value, want[k].value);
    }
    // Every switch of the settings file has its key.
    for (const char* key : {"cardflag", "setflag", "geomflag", "defflag", "stndflag", "contflag", "icflag", "lcflag",
                            "tranflag", "amrflag", "sphflag", "plotflag", "accelflag"}) {
        SCOPED_TRACE(key);
        // Each key is parsed alone, so a switch the parser does not know shows up as a usage error
        // under its own name.
        EXPECT_EQ(parse({"--set", std::string(key) + "=1"}).action, CommandLine::Action::run);
    }
}

TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
    // The message quotes the part at fault: -yx accepts y and names only -x. Keys must match in
    // full, so cardflags is unknown although cardflag exists. A value must be used up to its end
    // and fit an int: 099 fails because 9 is no octal digit, and 99999999999 is beyond 2147483647.
    // --jobs is stricter than --set about blanks and refuses " 2". A missing value and an empty
    // one are told apart, as --report and --report= show.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-x"}, "unknown option -x"},
        {{"-yx"}, "unknown option -x"},
        {{"--set"}, "option --set needs a value"},
        {{"--set", "cardflag"}, "--set needs KEY=VALUE, not \"cardflag\""},
        {{"--set", "cardflags=1"}, "unknown settings key \"cardflags\""},
        {{"--set", "icflags=1"}, "unknown settings key \"icflags\""},
        {{"--set", "=1"}, "unknown settings key \"\""},
        {{"--set", "SourceFile=a.k"}, "sourcefile is no switch: name the deck on the command line"},
        {{"--set", "cardflag=yes"}, "the value \"yes\" of cardflag is not an integer"},
        {{"--set", "cardflag="}, "the value \"\" of cardflag is not an integer"},
        {{"--set", "cardflag=1x"}, "the value \"1x\" of cardflag is not an integer"},
        {{"--set", "cardflag=099"}, "the value \"099\" of cardflag is not an integer"},
        {{"--set", "cardflag=99999999999"}, "the value \"99999999999\" of cardflag is not an integer"},
        {{"--jobs"}, "option --jobs needs a value"},
        {{"--jobs", "0"}, "--jobs needs a number of threads from 1 up, not \"0\""},
        {{"--jobs", "-3"}, "--jobs needs a number of threads from 1 up, not \"-3\""},
        {{"--jobs", "2x"}, "--jobs needs a number of threads from 1 up, not \"2x\""},
        {{"--jobs="}, "--jobs needs a number of threads from 1 up, not \"\""},
        {{"--jobs", " 2"}, "--jobs needs a number of threads from 1 up, not \" 2\""},
        {{"--jobs", "99999999999999999999"}, "--jobs needs a number of threads from 1 up, not \"99999999999999999999\""},
        {{"--report"}, "option --report needs a value"},
        {{"--report="}, "option --report needs a file name"},
        {{"--report", "-"},
         "--report cannot write to standard output, which carries the conversion's own text; name a file"},
        {{"-I"}, "option -I needs a value"},
        {{"--include-path="}, "option --include-path needs a folder"},
        {{"-y", "-n"}, "--yes and --no exclude each other"},
        {{"--no", "--yes"}, "--yes and --no exclude each other"},
        {{"--quiet=1"}, "option --quiet takes no value"},
        {{"a.k", "b.k"}, "only one deck can be named (\"a.k\", \"b.k\")"},
        {{""}, "the deck name is empty"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        CommandLine got = parse(c.args);
        // Both checks are expectations, so a row with the wrong action still shows its message and
        // the rows after it still run.
        EXPECT_EQ(got.action, CommandLine::Action::usage_error);
        EXPECT_EQ(got.error, c.error);
    }
}

TEST(CommandLine, ReportNamesTheFileOfTheJsonReport) {
    EXPECT_EQ(parse({"--report", "run.json", "model.k"}).opts.report, "run.json");
    // Only a bare - is refused as standard output; a path that ends in - is an ordinary file name.
    EXPECT_EQ(parse({"--report=out/-"}).opts.report, "out/-");
    EXPECT_EQ(parse({"model.k"}).opts.report, "");
}

TEST(CommandLine, HelpAndVersionEndTheParse) {
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"-h"}).action, CommandLine::Action::help);
    // Arguments are taken from left to right and --help stops there, so the unknown option behind
    // it is never reached.
    EXPECT_EQ(parse({"model.k", "--help", "--frobnicate"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::version);
    // An error before them is still an error.
    EXPECT_EQ(parse({"--frobnicate", "--help"}).action, CommandLine::Action::usage_error);
}

TEST(RunReport, CountsTheAccountOfTheModelAndTheHint) {
    Tally t;
    t.converted = 12;
    t.changed = 1;
    // The second argument of run_report is false here and true below, where it adds the line about
    // the part of the model that could not be read. Each noun follows its own count: 12 keywords,
    // but 1 value.
    EXPECT_TEXT("dekcon: 12 keywords converted, 0 skipped, 1 value changed\n"
                "  see debug.dekcon\n",
                run_report(t, false));
    t.converted = 1;
    t.changed = 0;
    t.truncated = 3;
    t.skipped = 5;
    t.written[static_cast<std::size_t>(DataKind::nodes)] = 4;
    t.written[static_cast<std::size_t>(DataKind::shells)] = 2;
    // The members are kind, blocks and entities. With 2 shells written and 5 not, the report gives
    // 7/2 for shell elements; the beams, with none written, give 2/0.
    t.not_written["*ELEMENT_BEAM"] = {DataKind::other_elements, 1, 2};
    t.not_written["*ELEMENT_SHELL_COMPOSITE"] = {DataKind::shells, 3, 5};
    t.not_needed["output requests"] = 1;
    t.notes["dangling references"] = 2;
    t.notes["never seen"] = 0;
    // Read: written and not written; the keyword with the most entities
    // first; a note only when it counts something.
    EXPECT_TEXT("dekcon: 1 keyword converted, 5 skipped, 0 values changed\n"
                "  model data read/written: nodes 4/4, shell elements 7/2,\n"
                "                           elements of other kinds 2/0\n"
                "  not written: *ELEMENT_SHELL_COMPOSITE: 3 blocks, shell elements 5\n"
                "  not written: *ELEMENT_BEAM: 1 block, elements of other kinds 2\n"
                "  not needed: output requests (1)\n"
                "  3 values not all printed\n"
                "  2 dangling references\n"
                "  part of the model could not be read\n"
                "  see debug.dekcon\n",
                run_report(t, true));
    // The tally keeps its earlier counts, so only the new line is searched for. The line breaks in
    // the pattern pin it as a whole line, here directly above the closing hint.
    t.dangling = 1;
    EXPECT_NE(run_report(t, false).find("\n  1 reference names an id the run did not write\n  see debug.dekcon\n"),
              std::string::npos);
    t.dangling = 4;
    EXPECT_NE(run_report(t, false).find("\n  4 references name an id the run did not write\n"), std::string::npos);
}

TEST(RunReport, GroupsNotNeededMostFirstThenByName) {
    Tally t;
    // The groups are listed neither by count nor by name, so the order in the text has to come
    // from the sorting. Equal counts fall back on the name: contacts (4) stands before solver
    // controls (4).
    for (const auto& [group, n] : std::vector<std::pair<const char*, int>>{{"sections", 1},
                                                                           {"loads", 2},
                                                                           {"solver controls", 4},
                                                                           {"other keywords", 1},
                                                                           {"output requests", 17},
                                                                           {"definitions", 1},
                                                                           {"contacts", 4}})
        t.not_needed[group] = n;
    EXPECT_TEXT("dekcon: 0 keywords converted, 0 skipped, 0 values changed\n"
                "  not needed: output requests (17), contacts (4), solver controls (4),\n"
                "              loads (2), definitions (1), other keywords (1), sections (1)\n"
                "  see debug.dekcon\n",
                run_report(t, false));
}

TEST(RunReport, CountedWhereTheDebugFileEntriesAreWritten) {
    // The skipped blocks' data lines are counted where the stream stands,
    // after their keyword lines, and the stream is left there.
    Fixture f("*ELEMENT_BEAM\n$ eid pid n1 n2\n       1       1       1       2\n       2       1       2       3\n"
              "       3       1       3       4\n"
              "*ELEMENT_BEAM_THICKNESS\n       4       1       1       2\n       0.1       0.1\n"
              "       5       1       2       3\n       0.1       0.1\n"
              "*ELEMENT_SHELL_COMPOSITE\n       1       1       1       2       3       4\n"
              "         7       0.5      45.0         7       0.5     -45.0\n"
              "       2       1       1       2       3       4\n         7       0.5      45.0\n"
              "         7       0.5       0.0\n"
              "*DATABASE_GLSTAT\n       0.1\n*END\n");
    // Each turn moves to the next keyword and logs it as skipped. Counting looks ahead into the
    // data and then goes back, which is why the data line of the fourth block is still unread
    // after the loop.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(f.scan());
        log_skipped(f.r);
    }
    EXPECT_EQ(f.rest(), "       0.1\n*END\n");
    // From here on the keyword is set by hand, as the log functions take the name from cbuffer.
    // Four names are recognized this way, the last through the accel form, and together they make
    // the 4 in converted.
    f.r.cbuffer = "*CONTROL_TERMINATION";
    log_recognized(f.r);
    f.r.cbuffer = "*MAT_ELASTIC";
    log_recognized(f.r);
    f.r.cbuffer = "*SET_NODE_LIST_TITLE";
    log_recognized(f.r);
    f.r.cbuffer = "*DEFINE_COORDINATE_NODES";
    log_recognized_accel(f.r);
    // Keywords that carry no model data and were handled: in the debug
    // file, not in the counts.
    f.r.cbuffer = "*KEYWORD";
    log_skipped(f.r);
    f.r.cbuffer = "*INCLUDE";
    log_handled(f.r);
    // These two calls make up the 2 in changed, and the three truncated forms below the 3 in
    // truncated. An applied factor writes its line but is not counted as a change.
    log_changed(f.r, "ihq", 5, Changed::changing_to_1);
    log_changed_ilopt(f.r, "beta", 0.5);
    log_truncated(f.r, "n5", 1);
    log_truncated_long(f.r, "n6", 2);
    log_truncated_real(f.r, "a1", 1.0);
    log_applied(f.r, "sfa", 1.0);
    log_unused(f.r);
    log_noloss(f.r);
    const Tally& t = f.r.tally;
    EXPECT_EQ(t.converted, 4);
    EXPECT_EQ(t.skipped, 4);
    // One comes from *INCLUDE through log_handled, the other from *KEYWORD, which log_skipped
    // counts as handled. So skipped stays at the four blocks of the deck.
    EXPECT_EQ(t.handled, 2);
    EXPECT_EQ(t.skipped_names.count("*KEYWORD"), 0u);
    EXPECT_EQ(t.skipped_names.at("*ELEMENT_BEAM"), 1);
    EXPECT_EQ(t.changed, 2);
    EXPECT_EQ(t.truncated, 3);
    EXPECT_EQ(t.written[static_cast<std::size_t>(DataKind::materials)], 1);
    EXPECT_EQ(t.written[static_cast<std::size_t>(DataKind::node_sets)], 1);
    // Entities are not lines: the thickness block has four data lines for 2 beams, and the
    // composite block five for 2 shells, since the layer lines belong to the element above them.
    const struct {
        const char* name;
        DataKind kind;
        long long entities;
    } lost[] = {{"*ELEMENT_BEAM", DataKind::other_elements, 3},
                {"*ELEMENT_BEAM_THICKNESS", DataKind::other_elements, 2},
                {"*ELEMENT_SHELL_COMPOSITE", DataKind::shells, 2}};
    // Three names for four skipped blocks: *DATABASE_GLSTAT holds no model data and is counted
    // under output requests instead.
    ASSERT_EQ(t.not_written.size(), 3u);
    for (const auto& c : lost) {
        SCOPED_TRACE(c.name);
        const NotWritten& w = t.not_written.at(c.name);
        EXPECT_EQ(w.kind, c.kind);
        EXPECT_EQ(w.blocks, 1);
        EXPECT_EQ(w.entities, c.entities);
    }
    // Nothing of this kind was written, so the sum is the 3 beams and the 2 with thickness.
    EXPECT_EQ(t.read(DataKind::other_elements), 5);
    EXPECT_EQ(t.not_needed.at("output requests"), 1);
    // Where each skipped name was first met (a stream in memory: its own
    // name and line).
    EXPECT_EQ(t.first_skipped.at("*ELEMENT_SHELL_COMPOSITE").line, 11);
}

} // namespace
} // namespace dekcon::test
