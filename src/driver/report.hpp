// The run report: what the debug file says, counted as its entries are
// written, and an account of the model data (as read and as written, every
// difference named by keyword), told in a few lines on standard error at the
// end of a run and, with --report FILE, as JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dekcon {

struct Warning;

// The kinds of model data the account counts.
enum class DataKind {
    nodes,
    shells,
    solids,
    sph,
    other_elements, // element kinds Tessarin does not take
    node_sets,
    part_sets,
    shell_sets,
    solid_sets,
    segment_sets,
    other_sets,
    parts,
    materials,
    curves,
    included_files, // files an include keyword names
};
inline constexpr std::size_t data_kinds = 15;
// Its name in the report ("nodes", "shell elements", ...) and in JSON
// ("nodes", "shell_elements", ...).
const char* kind_name(DataKind k);
const char* kind_key(DataKind k);

// The kind of model data a keyword line holds; false for a keyword that
// holds none (controls, output requests, ...).
bool data_kind(std::string_view keyword_line, DataKind& kind);
// The group of a keyword that holds no model data ("output requests",
// "solver controls", ...).
const char* keyword_group(std::string_view keyword_line);
// True for a keyword that carries no model data and is handled by being
// read at all (*KEYWORD, *END, *COMMENT): left out of the counts.
bool bookkeeping_keyword(std::string_view keyword_line);
// The keyword name of a keyword line: its first word.
std::string_view first_word(std::string_view keyword_line);

// A keyword whose data was not written: its blocks and the entities in them.
struct NotWritten {
    DataKind kind = DataKind::nodes;
    long long blocks = 0;
    long long entities = 0;
};

// The first block of a skipped keyword, for the JSON report: its place, or
// (to be worked out only when the report is written) its position in the
// model as read.
struct FirstPlace {
    std::string file;
    long long line = 0;
    long long model_pos = -1;
};

struct Tally {
    int converted = 0; // recognized entries
    int skipped = 0;   // skipped entries
    int changed = 0;   // changed-value lines
    int truncated = 0; // "Not all values printed" lines
    int dangling = 0;  // references to ids the run did not write
    // Entries of keywords that carry no model data and were handled (read
    // include and parameter keywords, *KEYWORD, applied transformations):
    // written in the debug file, left out of the counts.
    int handled = 0;
    // Skipped entries by keyword name (the keyword line's first word).
    std::map<std::string, int, std::less<>> skipped_names;
    // The place of the first block of each skipped name.
    std::map<std::string, FirstPlace, std::less<>> first_skipped;
    // Model data written by kind (the element and node counts are taken from
    // the run at the end), and the data of skipped keywords by name.
    long long written[data_kinds] = {};
    std::map<std::string, NotWritten, std::less<>> not_written;
    // Skipped keywords without model data, by group.
    std::map<std::string, int, std::less<>> not_needed;
    // Further counts other passes keep ("dangling references", ...): each
    // printed when it is not zero.
    std::map<std::string, long long, std::less<>> notes;

    void skip(std::string_view keyword_line);
    // How many entities of a kind the model holds as read: those written
    // and those of the keywords not written.
    long long read(DataKind k) const;
    // Adds the counts of another context (the geometry thread).
    void add(const Tally& t);
};

// The report's lines: the counts, the model data as read and as written,
// the keywords whose data was not written, the groups of keywords not
// needed, the notes, and the hint to the debug file; a line that part of
// the model could not be read when `incomplete`.
std::string run_report(const Tally& t, bool incomplete);

// The same account as one JSON object, with the warnings given and the exit
// status. Every text is valid JSON whatever bytes it holds: bytes that are
// not UTF-8 are written as the characters of the same number (Latin-1).
std::string json_report(const Tally& t, const std::vector<Warning>& warnings, int status,
                        const std::string& title = "");

// A text as a JSON string, quotes included.
std::string json_string(std::string_view s);

} // namespace dekcon
