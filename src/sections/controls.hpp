// The converters of pass 1 and of the history pass, and the date the deck
// header carries. The driver only calls the section entry functions of
// sections.hpp; the converters are declared here for their tests.
#pragma once

#include <ctime>

namespace dekcon {

struct Run;

// Pass 1: *TITLE, *CONTROL_*, *DATABASE_* values carried to later sections.
void titlecard(Run& r);        // *TITLE
void term(Run& r);             // *CONTROL_TERMINATION
void tstep(Run& r);            // *CONTROL_TIMESTEP
void csolution(Run& r);        // *CONTROL_SOLUTION
void database(Run& r);         // *DATABASE_NODOUT, *DATABASE_ELOUT
void database_dump(Run& r);    // *DATABASE_BINARY_D3DUMP
void database_runrsf(Run& r);  // *DATABASE_BINARY_RUNRSF
void database_plot(Run& r);    // *DATABASE_BINARY_D3PLOT
void cviscosity(Run& r);       // *CONTROL_BULK_VISCOSITY
void ccontact(Run& r);         // *CONTROL_CONTACT
void chourglass(Run& r);       // *CONTROL_HOURGLASS

// History kinds of *DATABASE_HISTORY_* keywords.
enum class History { node = 1, solid = 2, shell = 3 };
// One *DATABASE_HISTORY_* keyword: a headed list of IDs (setform 0) or one
// history set line per set ID (setform 1).
void histset(Run& r, History kind, int setform);

// The calendar date of the deck header.
struct DeckDate {
    int month; // 1-12
    int day;
    int year;
};
// The local date at `now`; when `epoch` (the text of SOURCE_DATE_EPOCH) is a
// whole number of seconds since 1970, the UTC date of that instant instead.
DeckDate deck_date(const char* epoch, std::time_t now);

} // namespace dekcon
