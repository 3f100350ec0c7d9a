// Section layouts for the template tests: every line a section can write,
// tagged with the switches it needs, and the text a given pair of defflag and
// stndflag selects from them.
#pragma once

#include <span>
#include <string>

namespace dekcon::test {

// When a line is written.
enum class When {
    always,
    full,         // defflag 1
    own,          // stndflag 0 (no standards file)
    full_own,     // defflag 1 and stndflag 0
    full_or_own,  // defflag 1 or stndflag 0
};

struct Line {
    When when;
    const char* text;
};

inline bool selected(When when, int defflag, int stndflag) {
    const bool full = defflag == 1, own = stndflag == 0;
    switch (when) {
    case When::always: return true;
    case When::full: return full;
    case When::own: return own;
    case When::full_own: return full && own;
    case When::full_or_own: return full || own;
    }
    return false;
}

inline std::string layout(std::span<const Line> lines, int defflag, int stndflag) {
    std::string s;
    for (const Line& l : lines)
        if (selected(l.when, defflag, stndflag)) s += l.text;
    return s;
}

// The switch pairs every layout test runs: concise and comprehensive decks,
// without and with either standards file, and a defflag that is neither 0
// nor 1 (which behaves as 0).
struct Flags {
    int defflag;
    int stndflag;
};
constexpr Flags flag_pairs[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};

} // namespace dekcon::test
