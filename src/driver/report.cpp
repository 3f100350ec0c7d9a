/*
 * Classifies keyword lines by tables of prefixes, keeps the counts of a run in a Tally and renders
 * them as a short text report or as JSON. Both reports work from one Tally, so counts kept apart
 * have to be joined with Tally::add first. The number of entities read is not stored: Tally::read
 * derives it from those written and those listed as not written, and both reports use it. All
 * strings that come from the deck pass through json_string on their way into the JSON.
 */
#include "driver/report.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver/warn.hpp"

namespace dekcon {

namespace {

bool begins_with(std::string_view line, std::string_view name) {
    return line.size() >= name.size() && line.compare(0, name.size(), name) == 0;
}

// Because the first match counts, a longer prefix has to stand above the shorter one it begins
// with: *ELEMENT_SHELL above *ELEMENT, *SET_NODE above *SET. A line such as *ELEMENT_BEAM falls
// through to other_elements.
struct KindRow {
    std::string_view prefix;
    DataKind kind;
};
// First match wins.
constexpr KindRow kind_rows[] = {
    {"*NODE", DataKind::nodes},
    {"*ELEMENT_SHELL", DataKind::shells},
    {"*ELEMENT_SOLID", DataKind::solids},
    {"*ELEMENT_SPH", DataKind::sph},
    {"*ELEMENT", DataKind::other_elements},
    {"*SET_NODE", DataKind::node_sets},
    {"*SET_PART", DataKind::part_sets},
    {"*SET_SHELL", DataKind::shell_sets},
    {"*SET_SOLID", DataKind::solid_sets},
    {"*SET_SEGMENT", DataKind::segment_sets},
    {"*SET", DataKind::other_sets},
    {"*PART", DataKind::parts},
    {"*MAT", DataKind::materials},
    {"*DEFINE_CURVE", DataKind::curves},
    {"*INCLUDE", DataKind::included_files},
};

struct GroupRow {
    std::string_view prefix;
    const char* group;
};
// The row with "*" alone matches any keyword and so must stay last.
constexpr GroupRow group_rows[] = {
    {"*DATABASE", "output requests"},
    {"*CONTROL", "solver controls"},
    {"*CONSTRAINED", "constraints"},
    {"*CONTACT", "contacts"},
    {"*BOUNDARY", "boundary conditions"},
    {"*LOAD", "loads"},
    {"*INITIAL", "initial conditions"},
    {"*SECTION", "sections"},
    {"*EOS", "equations of state"},
    {"*HOURGLASS", "hourglass controls"},
    {"*DAMPING", "damping"},
    {"*RIGIDWALL", "rigid walls"},
    {"*DEFINE", "definitions"},
    {"*PARAMETER", "parameters"},
    {"*", "other keywords"},
};

struct KindName {
    const char* text;
    const char* key;
};
// Indexed by the value of a DataKind, so the rows must stand in the order of that enum. The text
// goes into the printed report, the key into the JSON.
constexpr KindName kind_names[data_kinds] = {
    {"nodes", "nodes"},
    {"shell elements", "shell_elements"},
    {"solid elements", "solid_elements"},
    {"SPH elements", "sph_elements"},
    {"elements of other kinds", "other_elements"},
    {"node sets", "node_sets"},
    {"part sets", "part_sets"},
    {"shell sets", "shell_sets"},
    {"solid sets", "solid_sets"},
    {"segment sets", "segment_sets"},
    {"sets of other kinds", "other_sets"},
    {"parts", "parts"},
    {"materials", "materials"},
    {"curves", "curves"},
    {"included files", "included_files"},
};


std::string counted(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Items joined with ", " after `head`, wrapped before 80 columns with the
// continuation lines indented under the first item.
std::string wrapped(const std::string& head, const std::vector<std::string>& items) {
    // The indent is as long as the head, so in both the first and the continuation lines a size
    // above head.size() means that the line already holds an item. The first item is therefore put
    // on its line however long it is, and no line is left with the head or indent alone.
    const std::string indent(head.size(), ' ');
    std::string s, line = head;
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::string item = items[k] + (k + 1 < items.size() ? "," : "");
        // The size counts the joining space and the item's comma. After a line of 60 characters an
        // item of 18 still fits (79), and one of 19 starts a new line.
        if (line.size() > head.size() && line.size() + 1 + item.size() > 79) {
            s += line + "\n";
            line = indent;
        } else if (line.size() > head.size()) {
            line += " ";
        }
        line += item;
    }
    return s + line + "\n";
}

} // namespace

// The result points into the line given and is valid just as long as that text is; an empty line
// gives an empty word.
std::string_view first_word(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != ',') ++n;
    return line.substr(0, n);
}

const char* kind_name(DataKind k) { return kind_names[static_cast<std::size_t>(k)].text; }
const char* kind_key(DataKind k) { return kind_names[static_cast<std::size_t>(k)].key; }

// When no prefix matches, kind keeps the value the caller gave it.
bool data_kind(std::string_view line, DataKind& kind) {
    for (const KindRow& row : kind_rows)
        if (begins_with(line, row.prefix)) {
            kind = row.kind;
            return true;
        }
    return false;
}

const char* keyword_group(std::string_view line) {
    for (const GroupRow& row : group_rows)
        if (begins_with(line, row.prefix)) return row.group;
    return "other keywords";
}

// Compares the whole first word, not a prefix, so a longer name that merely starts with *END is
// not taken for it.
bool bookkeeping_keyword(std::string_view line) {
    const std::string_view name = first_word(line);
    return name == "*KEYWORD" || name == "*END" || name == "*COMMENT";
}

void Tally::skip(std::string_view line) {
    ++skipped;
    const std::string_view name = first_word(line);
    // Looked up by the view, so that a string is made just when a name is counted for the first
    // time.
    auto it = skipped_names.find(name);
    if (it == skipped_names.end()) skipped_names.emplace(std::string(name), 1);
    else ++it->second;
}

// With 100 shells written and 20 more in blocks that were not, the result is 120.
long long Tally::read(DataKind k) const {
    long long n = written[static_cast<std::size_t>(k)];
    for (const auto& [name, w] : not_written)
        if (w.kind == k) n += w.entities;
    return n;
}

// Counts are summed, name by name where they are kept by name.
void Tally::add(const Tally& t) {
    converted += t.converted;
    skipped += t.skipped;
    changed += t.changed;
    truncated += t.truncated;
    dangling += t.dangling;
    handled += t.handled;
    for (const auto& [name, n] : t.skipped_names) skipped_names[name] += n;
    // emplace leaves a place already held, so the first place stays the first in the deck only if
    // tallies are added in deck order.
    for (const auto& [name, p] : t.first_skipped) first_skipped.emplace(name, p);
    for (std::size_t k = 0; k < data_kinds; ++k) written[k] += t.written[k];
    for (const auto& [name, w] : t.not_written) {
        NotWritten& mine = not_written[name];
        mine.kind = w.kind;
        mine.blocks += w.blocks;
        mine.entities += w.entities;
    }
    for (const auto& [group, n] : t.not_needed) not_needed[group] += n;
    for (const auto& [note, n] : t.notes) notes[note] += n;
}

std::string run_report(const Tally& t, bool incomplete) {
    std::string s = "dekcon: " + counted(t.converted, "keyword", "keywords") + " converted, " +
                    std::to_string(t.skipped) + " skipped, " + counted(t.changed, "value", "values") + " changed\n";
    std::vector<std::string> model;
    for (std::size_t k = 0; k < data_kinds; ++k) {
        const DataKind kind = static_cast<DataKind>(k);
        const long long read = t.read(kind);
        if (read == 0 && t.written[k] == 0) continue;
        // Read comes before written, as in "shell elements 120/100". Kinds with nothing on either
        // side were passed over above.
        model.push_back(std::string(kind_name(kind)) + " " + std::to_string(read) + "/" + std::to_string(t.written[k]));
    }
    if (!model.empty()) s += wrapped("  model data read/written: ", model);
    // What was not written, most entities first.
    std::vector<std::pair<std::string_view, NotWritten>> lost(t.not_written.begin(), t.not_written.end());
    // A stable sort, so that entries with equal counts keep the order of not_written and the
    // report comes out the same each time. The names are views into the tally, which outlives the
    // list.
    std::stable_sort(lost.begin(), lost.end(),
                     [](const auto& a, const auto& b) { return a.second.entities > b.second.entities; });
    for (const auto& [name, w] : lost)
        s += "  not written: " + std::string(name) + ": " + counted(w.blocks, "block", "blocks") + ", " +
             kind_name(w.kind) + " " + std::to_string(w.entities) + "\n";
    if (!t.not_needed.empty()) {
        std::vector<std::pair<std::string_view, int>> groups(t.not_needed.begin(), t.not_needed.end());
        std::stable_sort(groups.begin(), groups.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::vector<std::string> items;
        for (const auto& [group, n] : groups) items.push_back(std::string(group) + " (" + std::to_string(n) + ")");
        s += wrapped("  not needed: ", items);
    }
    if (t.truncated > 0) s += "  " + counted(t.truncated, "value", "values") + " not all printed\n";
    for (const auto& [note, n] : t.notes)
        if (n != 0) s += "  " + std::to_string(n) + " " + note + "\n";
    // The verb changes with the number too: "1 reference names an id", "2 references name an id".
    if (t.dangling > 0)
        s += "  " + counted(t.dangling, "reference names", "references name") + " an id the run did not write\n";
    if (incomplete) s += "  part of the model could not be read\n";
    s += "  see debug.dekcon\n";
    return s;
}

std::string json_string(std::string_view s) {
    std::string o = "\"";
    auto escape = [&](unsigned c) {
        // Eight bytes hold the six characters of an escape and the closing zero; the values passed
        // are single bytes, so four hex digits are enough.
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        o += buf;
    };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            o += "\\n";
            ++i;
        } else if (c == '\t') {
            o += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            escape(c);
            ++i;
        } else if (c < 0x80) {
            o += static_cast<char>(c);
            ++i;
        } else {
            // A well-formed UTF-8 sequence (no overlong form, no surrogate,
            // nothing past U+10FFFF) is copied; any other byte stands for
            // the character of its own number.
            std::size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c <= 0xdf ? 2 : 0;
            // Bytes from 0xf5 up also satisfy the test for 0xe0 and would count as the lead of
            // three bytes; no UTF-8 sequence starts with them.
            if (c >= 0xf5) n = 0;
            // A sequence cut off by the end of the text fails here, before its missing bytes are
            // read.
            bool ok = n > 0 && i + n <= s.size();
            // Takes the payload bits of the lead byte; each following byte adds six. For C3 A9
            // this starts at 3 and ends at 3 << 6 | 0x29 = 0xE9.
            unsigned cp = n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
            for (std::size_t k = 1; ok && k < n; ++k) {
                const unsigned char d = static_cast<unsigned char>(s[i + k]);
                if ((d & 0xc0) != 0x80) ok = false;
                cp = cp << 6 | (d & 0x3f);
            }
            // Two-byte sequences need no test, as a lead of 0xc2 or more can't give an overlong
            // form. E0 80 80 (value 0), ED A0 80 (0xD800) and F4 90 80 80 (0x110000) are refused
            // here.
            if (ok && ((n == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
                       (n == 4 && (cp < 0x10000 || cp > 0x10ffff))))
                ok = false;
            if (ok) {
                o.append(s.substr(i, n));
                i += n;
            } else {
                escape(c);
                ++i;
            }
        }
    }
    return o + "\"";
}

// Built by hand as text, so each loop has to place its own commas: first is true until an entry is
// written, and it also decides whether a closing bracket goes on a new line. An empty list comes
// out as [].
std::string json_report(const Tally& t, const std::vector<Warning>& warnings, int status, const std::string& title) {
    std::string j = "{\n";
    j += "  \"status\": " + std::to_string(status) + ",\n";
    j += "  \"title\": " + json_string(title) + ",\n";
    j += "  \"counts\": {\"converted\": " + std::to_string(t.converted) + ", \"skipped\": " +
         std::to_string(t.skipped) + ", \"changed\": " + std::to_string(t.changed) + ", \"truncated\": " +
         std::to_string(t.truncated) + ", \"dangling_references\": " + std::to_string(t.dangling) + "},\n";
    j += "  \"model\": {";
    // Every kind is listed, also with zeros, unlike in run_report, so the set of keys is the same
    // for each run.
    for (std::size_t k = 0; k < data_kinds; ++k) {
        const DataKind kind = static_cast<DataKind>(k);
        j += std::string(k ? ",\n            " : "") + json_string(kind_key(kind)) + ": {\"read\": " +
             std::to_string(t.read(kind)) + ", \"written\": " + std::to_string(t.written[k]) + "}";
    }
    j += "},\n  \"not_written\": [";
    bool first = true;
    // Entries keep the order of the tally here; they are not sorted by entities as in run_report.
    for (const auto& [name, w] : t.not_written) {
        j += std::string(first ? "\n" : ",\n") + "    {\"keyword\": " + json_string(name) + ", \"kind\": " +
             json_string(kind_key(w.kind)) + ", \"blocks\": " + std::to_string(w.blocks) + ", \"entities\": " +
             std::to_string(w.entities) + "}";
        first = false;
    }
    j += first ? "],\n" : "\n  ],\n";
    j += "  \"not_needed\": {";
    first = true;
    for (const auto& [group, n] : t.not_needed) {
        j += std::string(first ? "" : ", ") + json_string(group) + ": " + std::to_string(n);
        first = false;
    }
    j += "},\n  \"skipped\": [";
    first = true;
    for (const auto& [name, n] : t.skipped_names) {
        auto p = t.first_skipped.find(name);
        // A name counted without a recorded place gets a default FirstPlace, so the file and line
        // keys are present in each entry.
        const FirstPlace at = p == t.first_skipped.end() ? FirstPlace{} : p->second;
        j += std::string(first ? "\n" : ",\n") + "    {\"keyword\": " + json_string(name) + ", \"count\": " +
             std::to_string(n) + ", \"file\": " + json_string(at.file) + ", \"line\": " + std::to_string(at.line) +
             "}";
        first = false;
    }
    j += first ? "],\n" : "\n  ],\n";
    j += "  \"notes\": {";
    first = true;
    for (const auto& [note, n] : t.notes) {
        j += std::string(first ? "" : ", ") + json_string(note) + ": " + std::to_string(n);
        first = false;
    }
    j += "},\n  \"warnings\": [";
    first = true;
    // Warnings keep the order of the list passed in.
    for (const Warning& w : warnings) {
        j += std::string(first ? "\n" : ",\n") + "    {\"file\": " + json_string(w.file) + ", \"line\": " +
             std::to_string(w.line) + ", \"text\": " + json_string(w.text) + "}";
        first = false;
    }
    j += first ? "]\n" : "\n  ]\n";
    return j + "}\n";
}

} // namespace dekcon
