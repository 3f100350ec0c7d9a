// dekcon: converts an LS-DYNA keyword deck into the input files of Tessarin.
// dekcon [OPTIONS] [DECK]; see dekcon --help and the manual page dekcon.1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/cli.hpp"
#include "driver/driver.hpp"
#include "driver/run.hpp"

namespace {

// Exit status of --help and --version: 2 when standard output could not
// take the text (a full disk, a closed pipe).
int flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "dekcon: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using dekcon::CommandLine;
    CommandLine cl = dekcon::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (cl.action) {
    case CommandLine::Action::help: std::fputs(dekcon::help_text(), stdout); return flushed();
    case CommandLine::Action::version: std::printf("dekcon %s\n", DEKCON_VERSION); return flushed();
    case CommandLine::Action::usage_error:
        std::fprintf(stderr, "dekcon: %s\nTry 'dekcon --help' for more information.\n", cl.error.c_str());
        return 2;
    case CommandLine::Action::run: break;
    }
    bool terminal = !cl.opts.quiet && isatty(STDERR_FILENO);
    // With the progress line on the same terminal, standard output is written
    // in blocks that the progress display lets out between its redraws, so
    // that its lines never land in the middle of the progress line.
    if (terminal && isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    dekcon::Run r;
    try {
        r.opts = std::move(cl.opts);
        r.report_to = terminal ? stderr : nullptr;
        r.jobs = r.opts.jobs;
        r.console.attach(stdout, "standard output");
        int status = dekcon::run(r);
        // A report that cannot be written fails the run.
        if (!dekcon::write_report_file(r, status)) status = 2;
        return status;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "dekcon: %s\n", e.what());
        dekcon::write_report_file(r, 2);
        return 2;
    }
}
