/*
 * Cuts a keyword line down to its name and looks for option words there alone, so fields after the
 * first blank never match.
 */
#include "deck/variant.hpp"

namespace dekcon {

std::string_view keyword_name(std::string_view line) {
    std::size_t end = line.find_first_of(" \t\r");
    if (end != std::string_view::npos) line = line.substr(0, end);
    while (!line.empty() && (line.back() == '+' || line.back() == '-' || line.back() == '%')) line.remove_suffix(1);
    return line;
}

bool has_word(std::string_view line, std::string_view word) {
    std::string_view name = keyword_name(line);
    if (word.empty()) return false;
    for (std::size_t at = name.find(word); at != std::string_view::npos; at = name.find(word, at + 1)) {
        // The first word never counts, since "*" and not "_" stands before it: *CONTACT_MPP holds
        // MPP but not CONTACT.
        bool starts = at > 0 && name[at - 1] == '_';
        std::size_t end = at + word.size();
        bool ends = end == name.size() || name[end] == '_';
        if (starts && ends) return true;
    }
    return false;
}

} // namespace dekcon
