// The command line: dekcon [OPTIONS] [DECK]. Parsed into Options before any
// file is touched; a command line that does not parse is a usage error.
#pragma once

#include <string>
#include <vector>

#include "driver/settings.hpp"

namespace dekcon {

// How the question before an existing main input deck is overwritten is
// answered.
enum class Answer {
    ask, // read the answer from standard input
    yes, // -y, --yes: overwrite without asking
    no,  // -n, --no: leave it, and end the run as a declined overwrite does
};

// One --set KEY=VALUE: the switch (a pointer into Settings) and its value.
struct Override {
    std::string key;   // as given on the command line
    int Settings::* field = nullptr;
    int value = 0;
};

struct Options {
    // The deck named on the command line; empty when the settings file names
    // it.
    std::string deck;
    // --set KEY=VALUE, in command-line order: applied over the settings file
    // (or the defaults), a later one over an earlier one.
    std::vector<Override> overrides;
    // -I DIR, --include-path DIR: folders where included files are looked
    // for, after the folders the model names itself, in command-line order.
    std::vector<std::string> include_paths;
    Answer answer = Answer::ask;
    // -q, --quiet: no run report and no progress display.
    bool quiet = false;
    // --jobs N: threads of the geometry and set passes; 0 = one per core.
    int jobs = 0;
    // --report FILE: the run report as JSON, written there ("" for none).
    std::string report;
};

// What the command line asks for.
struct CommandLine {
    enum class Action { run, help, version, usage_error } action = Action::run;
    Options opts;
    std::string error; // the usage error, one line without a newline
};

CommandLine parse_command_line(const std::vector<std::string>& args);

// The text of --help.
const char* help_text();

} // namespace dekcon
