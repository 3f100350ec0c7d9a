#include "deck/keywords.hpp"

#include "deck/blocks.hpp"
#include "deck/places.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {
char upper(int c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}
} // namespace

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A "+" (long fields), "%" (wide identifiers) or "-" (the file's own layout)
// right after the keyword name or after a blank sets the block's layout; it is
// taken off the line, which then reads as the plain keyword.
void block_suffix(Run& r) {
    std::string& k = r.cbuffer;
    r.block_format_set = false;
    auto layout = [&](char c) {
        r.block_format_set = c != '-';
        r.block_format = c == '+' ? Format::large : Format::wide;
    };
    std::size_t name_end = 0;
    while (name_end < k.size() && !is_blank(k[name_end])) ++name_end;
    char last = name_end >= 3 ? k[name_end - 1] : 0;
    if (last == '+' || last == '%' || last == '-') {
        layout(last);
        k.erase(name_end - 1, 1);
        return;
    }
    // After a blank, the suffix is the last thing on the line.
    std::size_t e = k.size();
    while (e > name_end && is_blank(k[e - 1])) --e;
    if (e > name_end + 1 && is_blank(k[e - 2]) && (k[e - 1] == '+' || k[e - 1] == '%' || k[e - 1] == '-')) {
        layout(k[e - 1]);
        std::size_t s = e - 1;
        while (s > name_end && is_blank(k[s - 1])) --s;
        k.erase(s);
    }
}

// LONG=Y or I10=Y on the main deck's *KEYWORD line.
void deck_layout(Run& r) { keyword_layout(r.cbuffer, r.deck_format); }
} // namespace

bool keyword_layout(std::string_view k, Format& format) {
    std::size_t p = k.find("LONG=");
    if (p != std::string_view::npos && p + 5 < k.size() && k[p + 5] == 'Y') {
        format = Format::large;
        return true;
    }
    if ((p = k.find("I10=")) != std::string_view::npos && p + 4 < k.size() && k[p + 4] == 'Y') {
        format = Format::wide;
        return true;
    }
    return false;
}

bool keyword(Run& r) {
    r.at_keyword = false;
    r.card.live = false;
    Stream& in = r.infile;
    // A pass that starts over counts the parameter keywords from the start.
    if (in.tell() == 0) r.place = 0;
    // The start position counts as the start of a line. A line that does not
    // begin with "*" is passed over whole; a newline met first ends the line
    // the scanner started in (a converter may stop just before it).
    if (!in.skip_to_line_starting('*')) return false;
    r.keyword_tag = in.tag();
    r.keyword_at = in.tell();
    r.card.line_start = -1;
    r.cbuffer.clear();
    in.take_line(r.cbuffer, cbuffer_max);
    for (char& c : r.cbuffer) c = upper(static_cast<unsigned char>(c));
    block_suffix(r);
    const char second = r.cbuffer.size() > 1 ? r.cbuffer[1] : '\0';
    if (second == 'P' && begins(r.cbuffer, "*PARAMETER")) ++r.place;
    // An included file's *KEYWORD line sets no layout: the line that
    // includes it does.
    if (second == 'K' && begins(r.cbuffer, "*KEYWORD") && in.line_tag() == 0) deck_layout(r);
    return true;
}

void keyword_filter(Stream& in) { in.skip_to_line_starting('*'); }

FilterStop filter_lines(Stream& in, Out& out, bool watch, bool* copied, BlockIndex* blocks, long long shift,
                        Places* places, bool layouts) {
    // Blocks whose keyword line is kept and whose data lines are dropped, in
    // the order they are tested. Keyword names are compared without regard
    // to case; the lines are copied as they stand.
    static constexpr std::string_view kept[] = {
        "*NODE",          "*ELEMENT_SHELL_THICKNESS", "*ELEMENT_SHELL",
        "*ELEMENT_SPH",   "*ELEMENT_SOLID",           "*SET_NODE",
        "*SET_PART",      "*SET_SEGMENT",             "*SET_SHELL",
    };
    // Blocks that leave no trace at all.
    static constexpr std::string_view dropped = "*SET_SOLID";
    static_assert([] {
        auto second = [](std::string_view n) { return n.size() > 1 && (n[1] == 'N' || n[1] == 'E' || n[1] == 'S'); };
        for (std::string_view n : kept)
            if (!second(n)) return false;
        return second(dropped);
    }());
    // The lines copied from here on are the lines read from here on, until
    // some are dropped.
    auto resume = [&] {
        if (places) places->note(out.tell(), in.tell() + shift);
    };
    resume();

    for (;;) {
        std::string_view raw = in.peek(24);
        if (raw.empty()) return FilterStop::end_of_data;
        if (raw[0] != '*') {
            // Lines that are no keyword lines outside a dropped block are
            // copied, all of them up to the next keyword line at once.
            in.copy_to_line_starting('*', out);
            if (copied) *copied = true;
            continue;
        }
        char up[24];
        for (std::size_t k = 0; k < raw.size(); ++k) up[k] = upper(static_cast<unsigned char>(raw[k]));
        std::string_view head(up, raw.size());
        // An included file's *END is no line of the model: it is not noted.
        if (watch && begins(head, "*END")) return FilterStop::end_keyword;
        if (blocks) blocks->note(in.tell() + shift, raw);
        if (watch && begins(head, "*INCLUDE")) return FilterStop::include_keyword;
        if (watch && layouts && begins(head, "*KEYWORD")) return FilterStop::keyword_line;
        // Every kept or dropped name begins "*N", "*E" or "*S": the other
        // lines (parts, materials, controls, ...) are not held to them.
        const char second = head.size() > 1 ? head[1] : '\0';
        const bool candidate = second == 'N' || second == 'E' || second == 'S';
        bool block = false;
        if (candidate)
            for (std::string_view name : kept)
                if (begins(head, name)) {
                    block = true;
                    break;
                }
        if (block) {
            in.copy_line(out);
            // The block's data lines, when it has any, are dropped.
            if (copied) *copied = in.peek(1).empty() || in.peek(1)[0] == '*';
            keyword_filter(in);
            resume();
        } else if (candidate && begins(head, dropped)) {
            in.skip_line();
            if (copied) *copied = false;
            keyword_filter(in);
            resume();
        } else {
            in.copy_line(out);
            if (copied) *copied = true;
        }
    }
}

void keyword_writer(Stream& infile_geom, Out& keyword_of, BlockIndex* blocks) {
    filter_lines(infile_geom, keyword_of, false, nullptr, blocks);
    if (blocks) blocks->note(infile_geom.tell(), {});
}

Format main_layout(const Run& r) {
    const long long at = r.infile.tell();
    const int marked = r.infile.layout_at(at > 0 ? at - 1 : 0);
    return marked < 0 ? r.deck_format : static_cast<Format>(marked);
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
