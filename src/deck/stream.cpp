#include "deck/stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "deck/line_index.hpp"
#include "driver/out.hpp"
#include "driver/platform.hpp"

namespace dekcon {

namespace {
constexpr std::size_t buffer_size = std::size_t{1} << 20;
constexpr std::size_t read_step = std::size_t{256} << 10;
constexpr std::size_t page = 4096;
}

Stream::~Stream() { close(); }

bool Stream::open(const std::string& path) {
    close();
    // Passes rewind and seek the deck, so it must be a regular file: a
    // directory is refused, and so is a pipe or a device, which could block
    // on opening or never end.
    if (const platform::Kind k = platform::kind_of(path); k != platform::Kind::none && k != platform::Kind::file) {
        errno = k == platform::Kind::directory ? EISDIR : ESPIPE;
        return false;
    }
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    files_.assign(1, path);
    spans_.assign(1, Span{});
    adopt(fp, 0);
    return true;
}

bool Stream::open_spliced(std::vector<std::string> files, std::vector<Span> spans, std::vector<TagMark> tags) {
    close();
    if (spans.empty()) spans.push_back(Span{0, 0, 0, 0, false, 0});
    if (files.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string& first = files[static_cast<std::size_t>(spans.front().file)];
    if (const platform::Kind k = platform::kind_of(first); k != platform::Kind::none && k != platform::Kind::file) {
        errno = k == platform::Kind::directory ? EISDIR : ESPIPE;
        return false;
    }
    std::FILE* fp = std::fopen(first.c_str(), "rb");
    if (!fp) return false;
    if (tags.empty() && spans.size() > 1)
        for (const Span& s : spans)
            if (tags.empty() || tags.back().tag != s.tag) tags.push_back(TagMark{s.vbegin, s.tag});
    files_ = std::move(files);
    spans_ = std::move(spans);
    tags_ = std::move(tags);
    tag_cache_ = MarkCache{};
    adopt(fp, spans_.front().file);
    if (spans_.size() > 1 || spans_.front().begin != 0 || spans_.front().end >= 0) enter_span(0, spans_.front().begin);
    return true;
}

void Stream::adopt(std::FILE* fp, int file) {
    // The stream reads whole windows itself; stdio's own buffer would only
    // add a copy.
    std::setvbuf(fp, nullptr, _IONBF, 0);
    fp_ = fp;
    file_ = file;
    name_ = files_[static_cast<std::size_t>(file)];
    cr_ = cr_file(file);
    if (std::fseek(fp, 0, SEEK_SET) != 0) throw IoError("seek in", name_, std::strerror(errno));
    if (!window_) window_.reset(new char[buffer_size + page]);
    std::size_t misalign = reinterpret_cast<std::uintptr_t>(window_.get()) % page;
    data_ = window_.get() + (misalign ? page - misalign : 0);
    cap_ = buffer_size;
    pos_ = end_ = last_ = 0;
    base_ = 0;
    file_end_ = false;
    span_ = 0;
    const Span& s = spans_.front();
    shift_ = s.vbegin - s.begin;
    limit_ = s.end;
    newline_due_ = s.newline;
}

void Stream::open_memory(std::string data, int tag) {
    close();
    if (tag != 0) tags_.push_back(TagMark{0, tag});
    memory_ = true;
    name_ = "(memory)";
    buf_.assign(data.begin(), data.end());
    if (cr_line_ends(std::string_view(buf_.data(), buf_.size()))) std::replace(buf_.begin(), buf_.end(), '\r', '\n');
    data_ = buf_.data();
    cap_ = buf_.size();
    pos_ = last_ = 0;
    end_ = buf_.size();
    base_ = 0;
    file_end_ = true;
}

void Stream::open_view(std::string_view data) {
    close();
    memory_ = true;
    name_ = "(memory)";
    data_ = const_cast<char*>(data.data());
    cap_ = end_ = data.size();
    pos_ = last_ = 0;
    base_ = 0;
    file_end_ = true;
}

void Stream::close() {
    clean_from_ = clean_until_ = -1;
    index_ = nullptr;
    lines_ = nullptr;
    origin_ = Origin{};
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    memory_ = false;
    pos_ = end_ = last_ = 0;
    base_ = 0;
    files_.clear();
    spans_.clear();
    tags_.clear();
    tag_cache_ = MarkCache{};
    layouts_ = nullptr;
    layout_cache_ = MarkCache{};
    cr_ = false;
    span_ = 0;
    file_ = -1;
    shift_ = 0;
    limit_ = -1;
    newline_due_ = false;
}

long long Stream::memory_line(long long pos) const {
    if (!memory_) return 0;
    const std::size_t n = pos < 0 ? 0 : std::min(static_cast<std::size_t>(pos), buf_.size());
    return 1 + static_cast<long long>(std::count(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(n), '\n'));
}

int Stream::mark_at(const std::vector<TagMark>& marks, MarkCache& cache, long long at, int none) {
    if (marks.empty()) return none;
    if (at >= cache.lo && at < cache.hi) return cache.value;
    auto it = std::upper_bound(marks.begin(), marks.end(), at, [](long long v, const TagMark& m) { return v < m.at; });
    const std::size_t next = static_cast<std::size_t>(it - marks.begin());
    cache.value = next == 0 ? marks.front().tag : marks[next - 1].tag;
    cache.lo = next == 0 ? std::numeric_limits<long long>::min() : marks[next - 1].at;
    cache.hi = next < marks.size() ? marks[next].at : std::numeric_limits<long long>::max();
    return cache.value;
}

bool cr_line_ends(std::string_view data) {
    return data.find('\n') == std::string_view::npos && data.find('\r') != std::string_view::npos;
}

bool cr_line_ends(std::FILE* f) {
    char buf[65536];
    bool cr = false;
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        if (std::memchr(buf, '\n', got)) return false;
        cr = cr || std::memchr(buf, '\r', got);
    }
    return cr && !std::ferror(f);
}

bool Stream::cr_file(int file) {
    const std::string& path = files_[static_cast<std::size_t>(file)];
    auto known = cr_paths_.find(path);
    if (known == cr_paths_.end()) {
        if (std::fseek(fp_, 0, SEEK_SET) != 0) throw IoError("seek in", name_, std::strerror(errno));
        known = cr_paths_.emplace(path, cr_line_ends(fp_)).first;
    }
    return known->second;
}

void Stream::open_file(int file) {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
    const std::string& path = files_[static_cast<std::size_t>(file)];
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) throw IoError("read", path, std::strerror(errno));
    std::setvbuf(fp, nullptr, _IONBF, 0);
    fp_ = fp;
    file_ = file;
    name_ = path;
    cr_ = cr_file(file);
}

void Stream::enter_span(std::size_t k, long long off) {
    const Span& s = spans_[k];
    if (s.file != file_ || !fp_) open_file(s.file);
    span_ = k;
    shift_ = s.vbegin - s.begin;
    limit_ = s.end;
    // Read from the start of the page that holds the byte before off (so
    // that the window holds it too: it tells whether a line starts there),
    // to keep the window aligned with the file.
    long long start = (off > 0 ? off - 1 : 0) / static_cast<long long>(page) * static_cast<long long>(page);
    if (fseeko(fp_, static_cast<off_t>(start), SEEK_SET) != 0) throw IoError("seek in", name_, std::strerror(errno));
    base_ = start;
    pos_ = end_ = last_ = 0;
    file_end_ = false;
    newline_due_ = s.newline;
    std::size_t ahead = static_cast<std::size_t>(off - start);
    if (ahead > 0) {
        read_span(ahead);
        if (end_ >= ahead) {
            pos_ = ahead;
        } else {
            // A position past the end of the file: reading there finds
            // the end.
            base_ = off;
            pos_ = end_ = 0;
            file_end_ = true;
            newline_due_ = false;
        }
    }
    last_ = pos_;
}

void Stream::read_span(std::size_t want) {
    while (end_ - pos_ < want && !file_end_) {
        // Keep the bytes from the start of the last character on, so that a
        // step back never leaves the buffer; whole pages only, so that the
        // window stays aligned with the file.
        // The byte before them stays too: it tells whether a line starts
        // at the position.
        std::size_t from = last_ < pos_ ? last_ : pos_;
        if (from > 0) --from;
        std::size_t keep = from / page * page;
        if (keep > 0) {
            std::memmove(data_, data_ + keep, end_ - keep);
            base_ += static_cast<long long>(keep);
            end_ -= keep;
            pos_ -= keep;
            last_ -= keep;
        }
        std::size_t room = cap_ - end_;
        if (room == 0) return;
        // A read takes what is wanted, and at least a step: after a seek the
        // next one may be near, and bytes read past it are copied for
        // nothing.
        const std::size_t need = want - (end_ - pos_);
        if (room > read_step && room > need) room = need > read_step ? need : read_step;
        if (limit_ >= 0) {
            long long left = limit_ - (base_ + static_cast<long long>(end_));
            if (left < static_cast<long long>(room)) room = left > 0 ? static_cast<std::size_t>(left) : 0;
        }
        std::size_t got = room > 0 ? std::fread(data_ + end_, 1, room, fp_) : 0;
        if (got == 0) {
            if (room > 0 && std::ferror(fp_)) throw IoError("read", name_, std::strerror(errno));
            file_end_ = true;
            // The line end a span lacks at its file's end.
            if (newline_due_) {
                data_[end_++] = '\n';
                newline_due_ = false;
            }
        }
        // Carriage returns that end lines are read as newlines.
        if (cr_) std::replace(data_ + end_, data_ + end_ + got, '\r', '\n');
        end_ += got;
        if (watch_) watch_(watch_ctx_, *this, shift_ + base_ + static_cast<long long>(end_));
    }
}

bool Stream::fill(std::size_t want) {
    if (memory_ || !fp_) return pos_ < end_;
    for (;;) {
        read_span(want);
        // The next span is entered only once every byte of this one is
        // consumed: a window never holds two spans.
        if (pos_ < end_ || span_ + 1 >= spans_.size()) return pos_ < end_;
        enter_span(span_ + 1, spans_[span_ + 1].begin);
    }
}

void Stream::seek(long long pos) {
    if (pos < 0) pos = 0;
    if (memory_ || !fp_) {
        std::size_t p = static_cast<std::size_t>(pos);
        pos_ = p < end_ ? p : end_;
        last_ = pos_;
        return;
    }
    std::size_t k = 0;
    if (spans_.size() > 1) {
        auto it = std::upper_bound(spans_.begin(), spans_.end(), pos,
                                   [](long long v, const Span& s) { return v < s.vbegin; });
        k = it == spans_.begin() ? 0 : static_cast<std::size_t>(std::prev(it) - spans_.begin());
    }
    const Span& s = spans_[k];
    long long off = pos - (s.vbegin - s.begin);
    if (k == span_ && off >= base_ && off <= base_ + static_cast<long long>(end_)) {
        pos_ = static_cast<std::size_t>(off - base_);
        last_ = pos_;
    } else {
        enter_span(k, off);
    }
}

std::string_view Stream::peek(std::size_t n) {
    if (n > buffer_size / 2) n = buffer_size / 2;
    fill(n);
    std::size_t have = end_ - pos_;
    return {data_ + pos_, have < n ? have : n};
}

void Stream::skip_line() {
    for (;;) {
        const char* start = data_ + pos_;
        const void* nl = std::memchr(start, '\n', end_ - pos_);
        if (nl) {
            pos_ += static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1;
            last_ = pos_;
            return;
        }
        pos_ = end_;
        last_ = pos_;
        if (!fill(1)) return;
    }
}

bool Stream::copy_to_line_starting(char c, Out& out) { return to_line_starting(c, &out); }

bool Stream::plain_file_lines() const {
    if (!fp_ || memory_ || cr_ || spans_.size() != 1 || files_.size() != 1) return false;
    const Span& s = spans_.front();
    return s.file == 0 && s.begin == 0 && s.end < 0 && s.vbegin == 0 && !s.newline;
}

bool Stream::attach_lines(const LineIndex* lines) {
    lines_ = nullptr;
    if (!lines || !plain_file_lines() || lines->path() != files_.front()) return false;
    lines_ = lines;
    return true;
}

int Stream::to_listed_line() {
    const long long at = tell();
    // The position counts as a line start: a "*" there is the answer. The
    // byte is looked at where the window holds it; past the window, a
    // position right after a newline is a line start the list knows, and
    // only another one needs the byte read.
    if (pos_ < end_ || !at_line_start()) {
        if (pos_ == end_ && !fill(1)) return 0;
        if (data_[pos_] == '*') {
            last_ = pos_;
            return 1;
        }
    } else if (const int listed = lines_->starts_at(at); listed != 0) {
        if (listed > 0) return 1;
        // The list was given up before it came here: read from here on.
        lines_ = nullptr;
        return -1;
    }
    const long long next = lines_->next_after(at);
    if (next == LineIndex::unknown) {
        lines_ = nullptr;
        return -1;
    }
    seek(next >= 0 ? next : lines_->size());
    // What the list says is checked where it is cheap: the line found
    // begins with "*", or the file ends where it ended.
    const bool as_listed = next >= 0 ? (pos_ < end_ || fill(1)) && data_[pos_] == '*' : at_end();
    if (as_listed) {
        last_ = pos_;
        return next >= 0 ? 1 : 0;
    }
    lines_ = nullptr;
    seek(at);
    return -1;
}

bool Stream::to_line_starting(char c, Out* out) {
    if (lines_ && !out && c == '*') {
        const int found = to_listed_line();
        if (found >= 0) return found == 1;
    }
    // A line starts at the current position and after every newline, so the
    // byte sought counts where it stands first in the window or right after a
    // newline; every other occurrence is inside a line and passed over.
    bool line_start = true;
    for (;;) {
        if (pos_ == end_) {
            last_ = pos_;
            if (!fill(1)) return false;
        }
        const char* base = data_;
        const char* p = base + pos_;
        const char* end = base + end_;
        if (line_start && *p == c) {
            pos_ = static_cast<std::size_t>(p - base);
            last_ = pos_;
            return true;
        }
        while (p < end) {
            const char* hit = static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
            if (!hit) break;
            if (hit > base + pos_ && hit[-1] == '\n') {
                if (out) out->put(std::string_view(base + pos_, static_cast<std::size_t>(hit - (base + pos_))));
                pos_ = static_cast<std::size_t>(hit - base);
                last_ = pos_;
                return true;
            }
            p = hit + 1;
        }
        // None in the window: whether the next window starts a line depends
        // on the last byte of this one.
        line_start = end[-1] == '\n';
        if (out) out->put(std::string_view(base + pos_, end_ - pos_));
        pos_ = end_;
    }
}

void Stream::take_line(std::string& dest, std::size_t max) {
    // A carriage return right before the newline belongs to the line end, as
    // get() folds the pair; anywhere else it is a character of the line.
    std::size_t taken = 0;   // characters of the line seen so far
    bool cr_last = false;    // the last of them is a carriage return
    for (;;) {
        if (pos_ == end_) {
            // Keep a carriage return at the end of the window in it, so that
            // the step back over the line end lands where get() puts it.
            last_ = cr_last ? pos_ - 1 : pos_;
            if (!fill(1)) {
                last_ = pos_;
                return;
            }
        }
        const char* start = data_ + pos_;
        std::size_t avail = end_ - pos_;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
        std::size_t n = nl ? static_cast<std::size_t>(nl - start) : avail;
        if (n > 0) {
            if (taken < max) dest.append(start, n < max - taken ? n : max - taken);
            taken += n;
            cr_last = start[n - 1] == '\r';
        }
        if (!nl) {
            pos_ = end_;
            continue;
        }
        if (cr_last) {
            // The pair is the line end: the carriage return is no character.
            if (taken <= max) dest.pop_back();
            last_ = pos_ + n - 1;
        } else {
            last_ = pos_ + n;
        }
        pos_ += n + 1;
        return;
    }
}

void Stream::copy_line(Out& out) {
    for (;;) {
        const char* start = data_ + pos_;
        const void* nl = std::memchr(start, '\n', end_ - pos_);
        if (nl) {
            std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1;
            out.put(std::string_view(start, n));
            pos_ += n;
            last_ = pos_;
            return;
        }
        out.put(std::string_view(start, end_ - pos_));
        pos_ = end_;
        last_ = pos_;
        if (!fill(1)) return;
    }
}

} // namespace dekcon

