// The run report: what the debug file says, counted as its entries are
// written, and told in a few lines on standard error at the end of a run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dekcon {

struct Tally {
    int converted = 0; // recognized entries
    int skipped = 0;   // skipped entries
    int changed = 0;   // changed-value lines
    int truncated = 0; // "Not all values printed" lines
    int dangling = 0;  // references to ids the run did not write
    // Skipped entries by keyword name (the keyword line's first word).
    std::map<std::string, int, std::less<>> skipped_names;

    void skip(std::string_view keyword_line);
};

// The report's lines: the counts, at most five of the most frequent skipped
// names with their counts (then "and N more"), and the hint to the debug
// file; a line that part of the model could not be read when `incomplete`.
std::string run_report(const Tally& t, bool incomplete);

} // namespace dekcon
