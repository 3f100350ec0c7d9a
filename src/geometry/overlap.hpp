// Sections run ahead of their place, each on a thread of its own, while the
// sections before them convert keywords.k: the geometry section and the set
// section. Each reads the model as read through its own stream, in a context
// of its own made from the main run; it writes its own file itself (nobody
// else writes it) and holds its debug-file entries, its text for the main
// input deck, console text, standard-error warnings, counts and references
// until the main run reaches the section's place, where they are written and
// taken over in the order of the one-thread run.
#pragma once

#include <exception>
#include <string>
#include <thread>

#include "driver/run.hpp"

namespace dekcon {

class SectionAhead {
public:
    SectionAhead() = default;
    SectionAhead(const SectionAhead&) = delete;
    SectionAhead& operator=(const SectionAhead&) = delete;
    // Waits for the thread: no context goes away while it converts.
    ~SectionAhead();

    Run g;               // the section's context
    std::string debug;   // its debug-file entries
    std::string console; // its standard-output text
    std::string card;    // its text for the main input deck
    std::exception_ptr error;
    std::thread thread;
};

// Starts the geometry section on its own thread when the run converts the
// geometry with more than one thread; otherwise leaves it to its place.
void start_geometry(Run& r);

// At the geometry section's place: waits for the section started ahead,
// writes what it held and adds its counts; rethrows what it threw. False
// when none was started.
bool join_geometry(Run& r);

// Whether the set section may run ahead of its place: the run writes the
// set file with more than one thread, to a file of its own, and nothing the
// sections before it do can change what it writes.
bool sets_may_run_ahead(const Run& r);

// Starts the set section on its own thread when it may run ahead; otherwise
// leaves it to its place.
void start_sets(Run& r);

// At the set section's place: waits for the section started ahead, writes
// what it held (its table in the main input deck among them), takes over
// what it leaves to the sections after it and to the reference check;
// rethrows what it threw. False when none was started.
bool join_sets(Run& r);

} // namespace dekcon
