/*
 * Maps positions in the working deck to a model file and line, and hands warnings that carry such
 * a place to give_held. keyword_place and place_here both resolve through place_at, which chooses
 * between the run's table of memory lines and place_of. warn only fills a HeldText; warning_line
 * does the formatting.
 */
#include "driver/warn.hpp"

#include <cstdio>

#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

Place place_at(const Run& r, long long pos) {
    const Stream& in = r.infile;
    if (in.origin().kind == Stream::Origin::none && r.memory_tag >= 0) {
        const long long line = in.memory_line(pos);
        if (line >= 1 && static_cast<std::size_t>(line) <= r.memory_lines.size())
            return place_in_file(r, r.memory_tag, r.memory_lines[static_cast<std::size_t>(line - 1)]);
    }
    return place_of(r.places.get(), in, pos);
}

Place keyword_place(const Run& r) {
    if (r.keyword_at >= 0) return place_at(r, r.keyword_at);
    return place_here(r);
}

long long position_here(const Run& r) {
    long long pos = r.card.line_start >= 0 ? r.card.line_start : r.keyword_at;
    if (pos < 0) {
        // Nothing read yet: the line the position is in (or, at a line
        // start, the line before it).
        pos = r.infile.tell();
        // Position 0 has no line before it and stays 0.
        if (pos > 0) --pos;
    }
    return pos;
}

Place place_here(const Run& r) { return place_at(r, position_here(r)); }

Place place_in_file(const Run& r, int tag, long long offset) {
    Place p;
    const std::vector<ModelFile>& files = r.model.files;
    // A tag outside the table leaves the file empty, except tag 0, which falls back to
    // r.sourcefile.
    if (tag >= 0 && static_cast<std::size_t>(tag) < files.size()) p.file = files[static_cast<std::size_t>(tag)].path;
    else if (tag == 0) p.file = r.sourcefile;
    if (!p.file.empty()) p.line = r.places ? r.places->line_of(p.file, offset) : Places().line_of(p.file, offset);
    return p;
}

std::string warning_line(const Place& at, const std::string& text) {
    std::string s = "dekcon: ";
    if (!at.file.empty()) {
        s.append(at.file);
        // A line of 0 or less is left out, giving "dekcon: FILE: warning: TEXT".
        if (at.line > 0) s.append(":").append(std::to_string(at.line));
        s.append(": ");
    }
    s.append("warning: ").append(text).append("\n");
    return s;
}

void warn(Run& r, const Place& at, const std::string& text, bool once) {
    HeldText t;
    t.deck = once;
    t.text = text;
    t.warning = true;
    t.at = at;
    give_held(r, std::move(t));
}

} // namespace dekcon
