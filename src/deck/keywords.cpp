#include "deck/keywords.hpp"

#include "deck/blocks.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {
char upper(int c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}
} // namespace

bool keyword(Run& r) {
    r.at_keyword = false;
    Stream& in = r.infile;
    // The start position counts as the start of a line. A line that does not
    // begin with "*" is passed over whole; a newline met first ends the line
    // the scanner started in (a converter may stop just before it).
    if (!in.skip_to_line_starting('*')) return false;
    r.cbuffer.clear();
    in.take_line(r.cbuffer, cbuffer_max);
    for (char& c : r.cbuffer) c = upper(static_cast<unsigned char>(c));
    return true;
}

void keyword_filter(Stream& in) { in.skip_to_line_starting('*'); }

void keyword_writer(Stream& infile_geom, Out& keyword_of, BlockIndex* blocks) {
    // Blocks whose keyword line is kept and whose data lines are dropped, in
    // the order they are tested. The test is made on the line as it stands,
    // so it is case-sensitive.
    static constexpr std::string_view kept[] = {
        "*NODE",          "*ELEMENT_SHELL_THICKNESS", "*ELEMENT_SHELL",
        "*ELEMENT_SPH",   "*ELEMENT_SOLID",           "*SET_NODE",
        "*SET_PART",      "*SET_SEGMENT",             "*SET_SHELL",
    };
    // Blocks that leave no trace at all.
    static constexpr std::string_view dropped = "*SET_SOLID";

    for (;;) {
        std::string_view head = infile_geom.peek(24);
        if (blocks) blocks->note(infile_geom.tell(), head);
        if (head.empty()) break;
        if (head[0] != '*') {
            // Lines that are no keyword lines outside a dropped block are
            // copied, all of them up to the next keyword line at once.
            infile_geom.copy_to_line_starting('*', keyword_of);
            continue;
        }
        bool block = false;
        for (std::string_view name : kept)
            if (begins(head, name)) {
                block = true;
                break;
            }
        if (block) {
            infile_geom.copy_line(keyword_of);
            keyword_filter(infile_geom);
        } else if (begins(head, dropped)) {
            infile_geom.skip_line();
            keyword_filter(infile_geom);
        } else {
            infile_geom.copy_line(keyword_of);
        }
    }
}

bool begins(std::string_view line, std::string_view name, std::size_t n) {
    if (n == 0 || n > name.size()) n = name.size();
    return line.size() >= n && line.compare(0, n, name.substr(0, n)) == 0;
}

bool ends_in(std::string_view line, std::string_view suffix) {
    std::size_t end = line.find_last_not_of(' ');
    line = end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
    return line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace dekcon
