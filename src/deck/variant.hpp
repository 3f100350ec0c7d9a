// Keyword names taken apart into their option words, for converters whose
// cards depend on the options a keyword line names (*PART_INERTIA_CONTACT,
// *CONTACT_..._MPP, *SET_..._COLLECT, ...).
#pragma once

#include <string_view>

namespace dekcon {

// The keyword name of a keyword line: its first blank-separated word, without
// a trailing format mark ("+", "-" or "%").
std::string_view keyword_name(std::string_view line);

// True when the keyword name of `line` holds `word` as whole option words: the
// name split at "_" holds the words of `word` ("ATTACHMENT_NODES" is two
// words) one after the other.
bool has_word(std::string_view line, std::string_view word);

} // namespace dekcon
