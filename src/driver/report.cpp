#include "driver/report.hpp"

#include <algorithm>
#include <vector>

namespace dekcon {

void Tally::skip(std::string_view line) {
    ++skipped;
    std::size_t end = line.find_first_of(" \t,");
    std::string_view name = line.substr(0, end);
    auto it = skipped_names.find(name);
    if (it == skipped_names.end()) skipped_names.emplace(std::string(name), 1);
    else ++it->second;
}

namespace {
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
} // namespace

std::string run_report(const Tally& t, bool incomplete) {
    std::string s = "dekcon: " + counted(t.converted, "keyword", "keywords") + " converted, " +
                    std::to_string(t.skipped) + " skipped, " + counted(t.changed, "value", "values") + " changed\n";
    if (t.skipped > 0) {
        // Most frequent first; names of the same count in alphabetical order.
        std::vector<std::pair<std::string_view, int>> names(t.skipped_names.begin(), t.skipped_names.end());
        std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        constexpr std::size_t shown = 5;
        // Wrapped before 80 columns, the continuation lines indented under
        // the first name.
        const std::string head = "  skipped: ", indent(head.size(), ' ');
        std::string line = head;
        for (std::size_t k = 0; k < names.size() && k < shown; ++k) {
            std::string item = std::string(names[k].first) + " (" + std::to_string(names[k].second) + ")";
            bool last = k + 1 == names.size() || k + 1 == shown;
            if (!last) item += ",";
            else if (names.size() > shown) item += " and " + std::to_string(names.size() - shown) + " more";
            if (line.size() > head.size() && line.size() + 1 + item.size() > 79) {
                s += line + "\n";
                line = indent;
            } else if (line.size() > head.size()) {
                line += " ";
            }
            line += item;
        }
        s += line + "\n";
    }
    if (t.truncated > 0) s += "  " + counted(t.truncated, "value", "values") + " not all printed\n";
    if (t.dangling > 0)
        s += "  " + counted(t.dangling, "reference names", "references name") + " an id the run did not write\n";
    if (incomplete) s += "  part of the model could not be read\n";
    s += "  see debug.dekcon\n";
    return s;
}

} // namespace dekcon
