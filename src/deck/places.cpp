/*
 * Translates positions in keywords.k or in the model as read into a file path and line number. A
 * keywords.k position first goes through the marks to a model position, then through the spans to
 * a file and byte offset, and last to a line counted in that file. Both lookups are binary
 * searches, so marks and spans must be in ascending order. Only the line counting takes the lock,
 * which guards its two caches.
 */
#include "deck/places.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dekcon {

void Places::note(long long at, long long model) {
    if (!marks_.empty()) {
        const PlaceMark& last = marks_.back();
        // Same distance as the last mark: after {50, 80}, note(60, 90) adds nothing, while
        // note(60, 120) does.
        if (model - at == last.model - last.at) return;
        // No keywords.k byte was written since the last mark, so it is redirected; positions in
        // marks_ stay distinct.
        if (last.at == at) {
            marks_.back().model = model;
            return;
        }
    } else if (at == model) {
        // Until a first mark, keywords.k reads the model one for one.
        return;
    }
    marks_.push_back(PlaceMark{at, model});
}

void Places::set_model(std::vector<std::string> files, std::vector<Span> spans) {
    files_ = std::move(files);
    spans_ = std::move(spans);
}

long long Places::model_of(long long at) const {
    auto it = std::upper_bound(marks_.begin(), marks_.end(), at,
                               [](long long v, const PlaceMark& m) { return v < m.at; });
    if (it == marks_.begin()) return at;
    --it;
    // With the mark {50, 80}, position 65 gives 95.
    return it->model + (at - it->at);
}

std::string Places::file(int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < files_.size() ? files_[static_cast<std::size_t>(tag)] : "";
}

Place Places::of_model(long long pos) const {
    if (spans_.empty()) return Place{file(0), files_.empty() ? 0 : line_of(files_.front(), pos)};
    auto it = std::upper_bound(spans_.begin(), spans_.end(), pos,
                               [](long long v, const Span& s) { return v < s.vbegin; });
    if (it != spans_.begin()) --it;
    const Span& s = *it;
    // A span with begin 200, end 260 and vbegin 1000 maps position 1010 to 210; 1060, its added
    // newline, gives 260 and is pulled back to 259.
    long long offset = s.begin + (pos > s.vbegin ? pos - s.vbegin : 0);
    // The line end a span adds to a file that lacks one ends its last line.
    if (s.end >= 0 && offset >= s.end) offset = s.end > s.begin ? s.end - 1 : s.begin;
    return of_file(s.tag, offset);
}

Place Places::of_file(int tag, long long offset) const {
    Place p;
    p.file = file(tag);
    if (!p.file.empty()) p.line = line_of(p.file, offset);
    return p;
}

long long Places::line_of(const std::string& path, long long offset) const {
    if (offset < 0) offset = 0;
    std::lock_guard<std::mutex> hold(lock_);
    std::map<long long, long long>& counted = counted_[path];
    long long from = 0;
    long long line = 1;
    auto it = counted.upper_bound(offset);
    if (it != counted.begin()) {
        --it;
        from = it->first;
        line = it->second;
    }
    if (from == offset) return line;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    // A file whose lines end in carriage returns alone counts those.
    auto cr = cr_files_.find(path);
    if (cr == cr_files_.end()) cr = cr_files_.emplace(path, cr_line_ends(f)).first;
    const char end = cr->second ? '\r' : '\n';
    // Needed even when from is 0, since the line end check may have moved the read position.
    if (fseeko(f, static_cast<off_t>(from), SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    char buf[65536];
    // Only bytes before offset are counted, so a newline belongs to the line it ends.
    long long left = offset - from;
    while (left > 0) {
        std::size_t want = left < static_cast<long long>(sizeof buf) ? static_cast<std::size_t>(left) : sizeof buf;
        std::size_t got = std::fread(buf, 1, want, f);
        if (got == 0) break;
        const char* stop = buf + got;
        for (const char* p = buf; p < stop; ++p) {
            p = static_cast<const char*>(std::memchr(p, end, static_cast<std::size_t>(stop - p)));
            if (!p) break;
            ++line;
        }
        left -= static_cast<long long>(got);
    }
    std::fclose(f);
    counted.emplace(offset, line);
    return line;
}

Place place_of(const Places* places, const Stream& in, long long pos) {
    const Stream::Origin o = in.origin();
    const long long at = pos + o.base;
    if (places && o.kind == Stream::Origin::keywords) return places->of_keywords(at);
    if (places && o.kind == Stream::Origin::model) return places->of_model(at);
    Place p;
    p.file = in.name();
    // Takes pos without the base, as the line is counted in the stream's own bytes.
    p.line = in.memory_line(pos);
    return p;
}

} // namespace dekcon
