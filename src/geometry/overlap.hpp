// The geometry section run ahead of its place, on a thread of its own, while
// the sections before it convert keywords.k. It reads the model as read
// through its own stream, in a context of its own made from the main run;
// it writes the geometry file itself (nobody else writes it) and holds its
// debug-file entries, console text, standard-error warnings and counts until
// the main run reaches the geometry section's place, where they are written
// and added in the order of the one-thread run.
#pragma once

#include <exception>
#include <string>
#include <thread>

#include "driver/run.hpp"

namespace dekcon {

class GeometryAhead {
public:
    GeometryAhead() = default;
    GeometryAhead(const GeometryAhead&) = delete;
    GeometryAhead& operator=(const GeometryAhead&) = delete;
    // Waits for the thread: no context goes away while it converts.
    ~GeometryAhead();

    Run g;               // the section's context
    std::string debug;   // its debug-file entries
    std::string console; // its standard-output text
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

} // namespace dekcon
