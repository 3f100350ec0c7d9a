// dekcon: converts an LS-DYNA keyword deck into the input files of Tessarin.
// Steered by input.dekcon in the current directory; takes no arguments.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "driver/driver.hpp"
#include "driver/run.hpp"

namespace {

const char* const usage =
    "Usage: dekcon [--help | --version]\n"
    "\n"
    "Converts an LS-DYNA keyword deck into Tessarin input files. dekcon takes no\n"
    "other arguments: it works in the current directory and is steered by the\n"
    "settings file input.dekcon there (written with default values, and the run\n"
    "stopped, when it is missing). The settings name the source deck and switch\n"
    "the outputs on and off.\n"
    "\n"
    "Reads:  input.dekcon, the source deck it names (for example model.k)\n"
    "Writes: model.card (main input deck), model.geom (geometry), model.sets\n"
    "        (sets), accel_def.zeph (accelerometers, when accelflag is 1),\n"
    "        debug.dekcon (what was converted, dropped or changed) and\n"
    "        keywords.k (the deck without node, element and set data lines)\n"
    "\n"
    "Exit status: 0 converted (or overwrite declined), 1 settings file created,\n"
    "2 the source deck or an output file could not be read or written,\n"
    "3 converted, but part of the model was not read (a missing include, ...).\n";

// Exit status of --help and --version: 2 when standard output could not
// take the text (a full disk, a closed pipe).
int flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "dekcon: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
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
        r.console.attach(stdout, "standard output");
        return dekcon::run(r);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "dekcon: %s\n", e.what());
        return 2;
    }
}
