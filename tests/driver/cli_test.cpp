// The command line as parsed, and the run report's text from its counts.
#include "driver/cli.hpp"
#include "driver/log.hpp"
#include "driver/report.hpp"
#include "support/fixture.hpp"

namespace dekcon::test {
namespace {

CommandLine parse(std::vector<std::string> args) { return parse_command_line(args); }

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
        ASSERT_EQ(got.action, CommandLine::Action::run) << got.error;
        EXPECT_EQ(got.opts.deck, c.deck);
        EXPECT_EQ(got.opts.answer, c.answer);
        EXPECT_EQ(got.opts.quiet, c.quiet);
        EXPECT_EQ(got.opts.jobs, c.jobs);
        EXPECT_EQ(got.opts.include_paths, c.include_paths);
    }
}

TEST(CommandLine, SetTakesTheSwitchesCaseInsensitiveWithTheSettingsFileConversion) {
    CommandLine c = parse({"--set", "cardflag=0", "--set=GeomFlag=1", "--set", "DEFFLAG=010", "--set", "icflag=0x1",
                           "--set", "lcflag= -2 ", "--set", "cardflag=1"});
    ASSERT_EQ(c.action, CommandLine::Action::run) << c.error;
    ASSERT_EQ(c.opts.overrides.size(), 6u);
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
        EXPECT_EQ(parse({"--set", std::string(key) + "=1"}).action, CommandLine::Action::run);
    }
}

TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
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
        EXPECT_EQ(got.action, CommandLine::Action::usage_error);
        EXPECT_EQ(got.error, c.error);
    }
}

TEST(CommandLine, HelpAndVersionEndTheParse) {
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"-h"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"model.k", "--help", "--frobnicate"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::version);
    // An error before them is still an error.
    EXPECT_EQ(parse({"--frobnicate", "--help"}).action, CommandLine::Action::usage_error);
}

TEST(RunReport, CountsNamesAndTheHint) {
    Tally t;
    t.converted = 12;
    t.changed = 1;
    EXPECT_TEXT("dekcon: 12 keywords converted, 0 skipped, 1 value changed\n"
                "  see debug.dekcon\n",
                run_report(t, false));
    t.converted = 1;
    t.changed = 0;
    t.truncated = 3;
    t.skip("*KEYWORD");
    EXPECT_TEXT("dekcon: 1 keyword converted, 1 skipped, 0 values changed\n"
                "  skipped: *KEYWORD (1)\n"
                "  3 values not all printed\n"
                "  part of the model could not be read\n"
                "  see debug.dekcon\n",
                run_report(t, true));
}

TEST(RunReport, MostFrequentFiveNamesThenHowManyMore) {
    Tally t;
    // Counted by the keyword name: the rest of the keyword line is not part
    // of it.
    for (int k = 0; k < 4; ++k) t.skip("*ELEMENT_BEAM");
    t.skip("*ELEMENT_BEAM $ the beams");
    for (const char* name : {"*PARAMETER", "*INCLUDE", "*DEFINE_TABLE", "*DEFINE_TABLE", "*KEYWORD 1000000",
                             "*DEFINE_TABLE", "*AIRBAG_SIMPLE", "*PARAMETER"})
        t.skip(name);
    EXPECT_EQ(t.skipped, 13);
    EXPECT_TEXT("dekcon: 0 keywords converted, 13 skipped, 0 values changed\n"
                "  skipped: *ELEMENT_BEAM (5), *DEFINE_TABLE (3), *PARAMETER (2),\n"
                "           *AIRBAG_SIMPLE (1), *INCLUDE (1) and 1 more\n"
                "  see debug.dekcon\n",
                run_report(t, false));
}

TEST(RunReport, CountedWhereTheDebugFileEntriesAreWritten) {
    Fixture f;
    f.r.cbuffer = "*CONTROL_TERMINATION";
    log_recognized(f.r);
    f.r.cbuffer = "*DEFINE_COORDINATE_NODES";
    log_recognized_accel(f.r);
    f.r.cbuffer = "*KEYWORD";
    log_skipped(f.r);
    log_changed(f.r, "ihq", 5, Changed::changing_to_1);
    log_changed_ilopt(f.r, "beta", 0.5);
    log_truncated(f.r, "n5", 1);
    log_truncated_long(f.r, "n6", 2);
    log_truncated_real(f.r, "a1", 1.0);
    log_applied(f.r, "sfa", 1.0);
    log_unused(f.r);
    log_noloss(f.r);
    EXPECT_EQ(f.r.tally.converted, 2);
    EXPECT_EQ(f.r.tally.skipped, 1);
    EXPECT_EQ(f.r.tally.skipped_names.at("*KEYWORD"), 1);
    EXPECT_EQ(f.r.tally.changed, 2);
    EXPECT_EQ(f.r.tally.truncated, 3);
}

} // namespace
} // namespace dekcon::test
