/*
 * Turns the argument words into a CommandLine in one pass from left to right. The parse loop sorts
 * each word into a long option, a group of short options or the deck name, and the handlers write
 * what they find into one shared result. A handler that returns false has already recorded a usage
 * error there, so the loop stops at the first one; help and version stop it too. The handlers also
 * share the index of the current word, which moves forward when an option takes the next word as
 * its value.
 */
#include "driver/cli.hpp"
#include "driver/threads.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace dekcon {

namespace {

// Plain text, not built from the code: the thread limits, settings keys and default values quoted
// here have to be changed by hand when those they describe change.
const char* const help =
    "Usage: dekcon [OPTIONS] [DECK]\n"
    "\n"
    "Converts an LS-DYNA keyword deck into Tessarin input files, written to the\n"
    "current directory and named after the deck: model.k gives model.card.\n"
    "With DECK, that file is converted (any path); the settings come from\n"
    "input.dekcon when it exists (its sourcefile line is then ignored), otherwise\n"
    "from the defaults below, and no settings file is written. Without DECK, the\n"
    "settings file input.dekcon names the deck; when it is missing, one is written\n"
    "with the default values and the run stops (exit status 1).\n"
    "\n"
    "Options:\n"
    "      --set KEY=VALUE     override one switch of the settings (repeatable); KEY\n"
    "                          is a key below, VALUE an integer read as the settings\n"
    "                          file reads it (010 is octal 8, 0x10 hexadecimal 16)\n"
    "  -I, --include-path DIR  look for included files in DIR as well, after the\n"
    "                          folders the model names itself (repeatable)\n"
    "  -y, --yes               overwrite an existing main input deck without asking\n"
    "  -n, --no                never overwrite it: the run ends as when the answer\n"
    "                          to the question is no\n"
    "  -q, --quiet             no run report and no progress line\n"
    "      --jobs N            threads for the geometry and set passes (N >= 1;\n"
    "                          more than 256 are taken as 256; default: one per\n"
    "                          core on up to 8 cores, on a larger machine one per\n"
    "                          core but three, from 8 to 12)\n"
    "      --report FILE       write the run report to FILE as JSON: the model data\n"
    "                          read and written, the keywords skipped, every warning\n"
    "                          and the exit status (not \"-\": standard output is\n"
    "                          the converter's own)\n"
    "  -h, --help              print this help and exit\n"
    "      --version           print the version and exit\n"
    "\n"
    "Settings keys (default value first; a switch is on when it is 1):\n"
    "  cardflag   1  main input deck <base>.card\n"
    "  setflag    1  set file <base>.sets\n"
    "  geomflag   1  geometry file <base>.geom\n"
    "  defflag    0  0 = concise main input deck, 1 = comprehensive\n"
    "  stndflag   0  standards file: 0 = none, 1 = krns, 2 = zul\n"
    "  contflag   1  contact: 1 = converted, 2 = automatic contacts as tied nodes\n"
    "  icflag     1  boundary and initial conditions section\n"
    "  lcflag     0  load curve section\n"
    "  tranflag   0  transformation section\n"
    "  amrflag    0  AMR section\n"
    "  sphflag    1  SPH control section\n"
    "  plotflag   1  plot options section\n"
    "  accelflag  0  accel_def.zeph from the coordinate systems defined by nodes\n"
    "The settings file input.dekcon holds one \"key : value\" line for each, and\n"
    "\"sourcefile : model.k\", the deck converted when none is named; a key missing\n"
    "from the file is 0.\n"
    "\n"
    "Writes: model.card (main input deck), model.geom (geometry), model.sets\n"
    "        (sets), accel_def.zeph (accelerometers, when accelflag is 1),\n"
    "        debug.dekcon (what was converted, dropped or changed) and\n"
    "        keywords.k (the deck without node, element and set data lines)\n"
    "Standard output tells what was written. When standard error is a terminal, a\n"
    "run report (keywords converted and skipped, values changed) follows, and a\n"
    "progress line shows while a large deck is read.\n"
    "\n"
    "Exit status:\n"
    "  0  converted (or the overwrite declined)\n"
    "  1  settings file created, nothing converted\n"
    "  2  the run failed: a usage error, the deck unreadable, an output not written\n"
    "  3  converted, but part of the model could not be read (a missing include,\n"
    "     an undefined parameter, ...)\n";

// State of one parse. It holds a reference to the caller's arguments, so the vector must outlive
// it.
struct Parser {
    const std::vector<std::string>& args;
    // Index of the word being parsed. It is a member, not a loop variable, so that value() can
    // step over the word it consumes.
    std::size_t i = 0;
    CommandLine out;

    // Returns false in every case, so a handler can record the error and leave with one "return
    // fail(...)". Options stored before the error stay in out.opts; the action is what tells the
    // caller not to use them.
    bool fail(std::string message) {
        out.action = CommandLine::Action::usage_error;
        out.error = std::move(message);
        return false;
    }

    // The value of an option: the text after "=" in "--name=value", the rest
    // of a short option's word ("-Idir"), or the next argument.
    bool value(const std::string& name, const std::string* inline_value, std::string& v) {
        // The pointer, not the text, tells whether a value was attached: "--report=" arrives here
        // as an empty string and counts as given, so refusing an empty value is left to the
        // caller.
        if (inline_value) {
            v = *inline_value;
            return true;
        }
        if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
        // The next word is taken whatever it looks like: "-I -y" names a folder "-y" and does not
        // set the answer.
        v = args[++i];
        return true;
    }

    bool set(const std::string& name, const std::string& v) {
        // Splits at the first "=", so a further one belongs to the value and then fails the
        // integer check.
        std::size_t eq = v.find('=');
        if (eq == std::string::npos) return fail(name + " needs KEY=VALUE, not \"" + v + "\"");
        Override o;
        o.key = v.substr(0, eq);
        std::string text = v.substr(eq + 1);
        o.field = switch_field(o.key);
        if (!o.field) {
            std::string upper;
            // Upper-cased by ASCII range, independent of the locale, so that any spelling of
            // sourcefile gets the more helpful message.
            for (char c : o.key) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
            if (upper == "SOURCEFILE") return fail("sourcefile is no switch: name the deck on the command line");
            return fail("unknown settings key \"" + o.key + "\"");
        }
        // The value is read as the settings file reads it; the whole of it
        // must convert (blanks around it aside).
        std::size_t used = convert_switch(text, o.value);
        while (used > 0 && used < text.size() && (text[used] == ' ' || text[used] == '\t')) ++used;
        // Zero means that nothing was converted, which the blank-skipping loop above leaves at
        // zero. With "1 " one character converts and the loop moves to 2, the full length; with
        // "1x" it stays at 1 of 2 and the value is refused.
        if (used == 0 || used != text.size())
            return fail("the value \"" + text + "\" of " + o.key + " is not an integer");
        out.opts.overrides.push_back(std::move(o));
        return true;
    }

    bool jobs(const std::string& v) {
        char* end = nullptr;
        errno = 0;
        // The first character must be a digit, because strtoll itself would accept leading blanks
        // and a sign. Otherwise n is 0 and end stays null.
        long long n = v.empty() || v[0] < '0' || v[0] > '9' ? 0 : std::strtoll(v.c_str(), &end, 10);
        // The test of n has to come first: it keeps *end from being read while end is null.
        // Numbers beyond int are refused here, not lowered to max_jobs.
        if (n < 1 || *end != '\0' || errno == ERANGE || n > INT_MAX)
            return fail("--jobs needs a number of threads from 1 up, not \"" + v + "\"");
        // Threads past the most are taken as the most.
        out.opts.jobs = n > max_jobs ? max_jobs : static_cast<int>(n);
        return true;
    }

    bool answer(Answer a) {
        // Repeating the same answer is accepted; only the opposite one is an error, in either
        // order.
        if (out.opts.answer != Answer::ask && out.opts.answer != a) return fail("--yes and --no exclude each other");
        out.opts.answer = a;
        return true;
    }

    bool deck(const std::string& a) {
        if (!out.opts.deck.empty()) return fail("only one deck can be named (\"" + out.opts.deck + "\", \"" + a + "\")");
        // An empty deck name in the options means that none was given, so an empty argument must
        // not be stored as one.
        if (a.empty()) return fail("the deck name is empty");
        out.opts.deck = a;
        return true;
    }

    bool long_option(const std::string& a) {
        // Only the first "=" separates the name: "--set=plotflag=0" gives the name "--set" and the
        // value "plotflag=0". Without one, substr up to npos keeps the whole word.
        std::size_t eq = a.find('=');
        std::string name = a.substr(0, eq);
        std::string given = eq == std::string::npos ? "" : a.substr(eq + 1);
        const std::string* inline_value = eq == std::string::npos ? nullptr : &given;
        // Wraps the options without a value, so that "--yes=1" is refused before it has any
        // effect.
        auto flag = [&](auto then) {
            if (inline_value) return fail("option " + name + " takes no value");
            return then();
        };
        std::string v;
        if (name == "--help") return flag([&] { out.action = CommandLine::Action::help; return true; });
        if (name == "--version") return flag([&] { out.action = CommandLine::Action::version; return true; });
        if (name == "--yes") return flag([&] { return answer(Answer::yes); });
        if (name == "--no") return flag([&] { return answer(Answer::no); });
        if (name == "--quiet") return flag([&] { out.opts.quiet = true; return true; });
        if (name == "--set") return value(name, inline_value, v) && set(name, v);
        if (name == "--include-path") {
            if (!value(name, inline_value, v)) return false;
            if (v.empty()) return fail("option " + name + " needs a folder");
            out.opts.include_paths.push_back(v);
            return true;
        }
        if (name == "--jobs") return value(name, inline_value, v) && jobs(v);
        if (name == "--report") {
            if (!value(name, inline_value, v)) return false;
            if (v.empty()) return fail("option --report needs a file name");
            if (v == "-")
                return fail("--report cannot write to standard output, which carries the conversion's own text; "
                            "name a file");
            out.opts.report = v;
            return true;
        }
        return fail("unknown option " + name);
    }

    // A word of short options: "-y", "-qy", "-I dir", "-Idir".
    bool short_options(const std::string& a) {
        for (std::size_t k = 1; k < a.size(); ++k) {
            char c = a[k];
            switch (c) {
            // Returns at once, so letters after the h are not checked.
            case 'h': out.action = CommandLine::Action::help; return true;
            case 'y': if (!answer(Answer::yes)) return false; break;
            case 'n': if (!answer(Answer::no)) return false; break;
            case 'q': out.opts.quiet = true; break;
            // Takes the rest of the word as its folder, hence the return: "-qIinc" sets quiet and
            // adds "inc". An "=" is not stripped here, so "-I=inc" names the folder "=inc".
            case 'I': {
                std::string rest = a.substr(k + 1);
                std::string v;
                if (!value("-I", rest.empty() ? nullptr : &rest, v)) return false;
                if (v.empty()) return fail("option -I needs a folder");
                out.opts.include_paths.push_back(v);
                return true;
            }
            default: return fail(std::string("unknown option -") + c);
            }
        }
        return true;
    }

    void parse() {
        bool options = true;
        for (i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            bool ok;
            if (options && a == "--") {
                options = false;
                continue;
            }
            // A lone "-" is too short for either option form and is taken as the deck name, as is
            // every word after "--".
            if (options && a.size() > 2 && a[0] == '-' && a[1] == '-') ok = long_option(a);
            else if (options && a.size() > 1 && a[0] == '-') ok = short_options(a);
            else ok = deck(a);
            if (!ok) return;
            // --help and --version end the parse: what follows is not looked
            // at.
            if (out.action != CommandLine::Action::run) return;
        }
    }
};

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    Parser p{args, 0, {}};
    p.parse();
    // A member of a local object is not moved implicitly on return; without std::move the strings
    // and vectors would be copied.
    return std::move(p.out);
}

const char* help_text() { return help; }

} // namespace dekcon
