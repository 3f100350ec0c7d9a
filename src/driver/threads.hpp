// Starting a thread of the run: when the system cannot make one more (or,
// in tests, when the run's allowance of threads is spent), the caller goes
// on with the threads it has, or without, instead of ending the program.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace dekcon {

// The most threads --jobs takes (a larger count is taken as this one).
inline constexpr int max_jobs = 256;

// Starts `t` running f(); false when no thread could be started. `allowance`
// (nullptr: none) counts the threads that may still be started: below zero,
// any number; at zero, starting fails as when the system refuses one.
template <class F>
bool start_thread(std::thread& t, F&& f, int* allowance) {
    if (allowance && *allowance == 0) return false;
    try {
        t = std::thread(std::forward<F>(f));
    } catch (const std::system_error&) {
        return false;
    }
    if (allowance && *allowance > 0) --*allowance;
    return true;
}

} // namespace dekcon
