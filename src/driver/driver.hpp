// The run driver: start-up, the fixed sequence of sections, the Included Files
// section, the SPH count back-patch, the closing and the summary.
#pragma once

#include <cstdio>
#include <string>

namespace dekcon {

struct Run;

// Runs one conversion in the current directory, steered by the settings file
// and the command line (r.opts). Returns the exit status: 0 done (or the
// overwrite declined), 1 the settings file had to be created, 2 the source
// deck cannot be read (or an output file would be created over it), 3 done,
// but part of the model could not be read. A file that cannot be written
// raises IoError.
int run(Run& r, const std::string& settings_name = "input.dekcon");

// Writes the run report as JSON to the file --report names (none: nothing)
// with the exit status of the run; false, with a message on standard error,
// when the file cannot be written.
bool write_report_file(Run& r, int status);

// The base name of the outputs: the source deck name cut after the dot of a
// one- to three-character extension, or the whole name and a dot.
std::string base_name(const std::string& source);

// True when the answer to the overwrite question lets the run go on: the
// first word of the input, at most four characters, begins with "yes".
bool read_answer(std::FILE* in);

} // namespace dekcon
