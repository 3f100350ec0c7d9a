// dekcon: converts an LS-DYNA keyword deck into the input files of Tessarin.
// Steered by input.dekcon in the current directory; takes no arguments.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "driver/driver.hpp"
#include "driver/run.hpp"

namespace {

const char* const usage =
    "Usage: dekcon [--help | --version | --jobs N]\n"
    "\n"
    "Converts an LS-DYNA keyword deck into Tessarin input files. dekcon works in\n"
    "the current directory and is steered by the settings file input.dekcon\n"
    "there (written with default values, and the run stopped, when it is\n"
    "missing). The settings name the source deck and switch the outputs on and\n"
    "off.\n"
    "\n"
    "  --jobs N   convert the node, element and set lines on N threads\n"
    "             (default: one per core; 1: no threads besides the main one)\n"
    "\n"
    "Reads:  input.dekcon, the source deck it names (for example model.k)\n"
    "Writes: model.card (main input deck), model.geom (geometry), model.sets\n"
    "        (sets), accel_def.zeph (accelerometers, when accelflag is 1),\n"
    "        debug.dekcon (what was converted, dropped or changed) and\n"
    "        keywords.k (the deck without node, element and set data lines)\n"
    "\n"
    "Exit status: 0 converted (or overwrite declined), 1 settings file created,\n"
    "2 the source deck or an output file could not be read or written.\n";

// Exit status of --help and --version: 2 when standard output could not
// take the text (a full disk, a closed pipe).
int flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "dekcon: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
}

// "--jobs N" (N >= 1), the only option a conversion takes: the number of
// threads; false for anything else. Kept apart so that a fuller command-line
// parser can take it over.
bool jobs_option(int argc, char** argv, int& jobs) {
    if (argc != 3 || std::strcmp(argv[1], "--jobs") != 0) return false;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(argv[2], &end, 10);
    if (errno != 0 || end == argv[2] || *end != '\0' || n < 1 || n > 4096) return false;
    jobs = static_cast<int>(n);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int jobs = 0;
    if (argc > 1 && !jobs_option(argc, argv, jobs)) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::fputs(usage, stdout);
            return flushed();
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::printf("dekcon %s\n", DEKCON_VERSION);
            return flushed();
        }
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        dekcon::Run r;
        r.jobs = jobs;
        r.console.attach(stdout, "standard output");
        return dekcon::run(r);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "dekcon: %s\n", e.what());
        return 2;
    }
}
