/*
 * Reads any range of a stream's positions, from several threads at once, without using the stream
 * again. The constructor copies the stream's file list and spans, or points at its memory; a read
 * then maps a position to a span, and the span to an offset in one file. Files are opened under
 * the lock at their first read and shared from then on.
 */
#include "deck/deck_bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "driver/out.hpp"
#include "driver/platform.hpp"

namespace dekcon {

// One file of the model, open for reads at any offset from every thread.
struct DeckBytes::File {
    std::string path;
    platform::ReadAt in;
    long long size = 0;

    explicit File(const std::string& p) : path(p) {
        if (!in.open(p)) throw IoError("read", path, std::strerror(errno));
        size = in.size();
    }
    // Up to n bytes at offset `at`; fewer only at the end of the file.
    std::size_t read(char* to, std::size_t n, long long at) const {
        const long long got = in.read(to, n, at);
        if (got < 0) throw IoError("read", path, std::strerror(errno));
        return static_cast<std::size_t>(got);
    }
};

DeckBytes::DeckBytes(const Stream& s) {
    if (s.memory_) {
        memory_ = s.data_;
        memory_size_ = s.end_;
        return;
    }
    paths_ = s.files_;
    spans_ = s.spans_;
    files_.resize(paths_.size());
    // Files whose lines end in a carriage return alone are read as the
    // stream reads them: with newlines.
    cr_.resize(paths_.size(), false);
    // A file that cannot be opened here keeps false; if it still cannot be opened later, the File
    // constructor throws at the first read that needs it.
    for (std::size_t k = 0; k < paths_.size(); ++k) {
        auto known = s.cr_paths_.find(paths_[k]);
        if (known != s.cr_paths_.end()) {
            cr_[k] = known->second;
        } else if (std::FILE* f = std::fopen(paths_[k].c_str(), "rb")) {
            cr_[k] = cr_line_ends(f);
            std::fclose(f);
        }
    }
}

DeckBytes::~DeckBytes() = default;

// The reference outlives the lock: files_ keeps its size after the constructor, and a File stays
// at its own heap address until the whole object goes.
DeckBytes::File& DeckBytes::file(int k) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::unique_ptr<File>& f = files_[static_cast<std::size_t>(k)];
    if (!f) f = std::make_unique<File>(paths_[static_cast<std::size_t>(k)]);
    return *f;
}

std::string_view DeckBytes::read(long long from, long long to, std::string& buf) const {
    if (from < 0) from = 0;
    if (to <= from) return {};
    if (spans_.empty()) {
        const std::size_t a = std::min(static_cast<std::size_t>(from), memory_size_);
        const std::size_t b = std::min(static_cast<std::size_t>(to), memory_size_);
        return {memory_ ? memory_ + a : nullptr, b - a};
    }
    const std::size_t want = static_cast<std::size_t>(to - from);
    if (buf.size() < want) buf.resize(want);
    auto it = std::upper_bound(spans_.begin(), spans_.end(), from,
                               [](long long v, const Span& s) { return v < s.vbegin; });
    // Picks the last span that begins at or before `from`: with spans beginning at 0 and 100,
    // position 100 gives the second.
    std::size_t k = it == spans_.begin() ? 0 : static_cast<std::size_t>(std::prev(it) - spans_.begin());
    std::size_t got = 0;
    long long pos = from;
    for (; pos < to && k < spans_.size(); ++k) {
        const Span& s = spans_[k];
        const File& f = file(s.file);
        const long long bytes = std::max(0LL, (s.end >= 0 ? std::min(s.end, f.size) : f.size) - s.begin);
        const long long off = pos - s.vbegin;
        if (off < bytes) {
            const std::size_t n = static_cast<std::size_t>(std::min(bytes - off, to - pos));
            const std::size_t r = f.read(buf.data() + got, n, s.begin + off);
            if (cr_[static_cast<std::size_t>(s.file)]) std::replace(buf.data() + got, buf.data() + got + r, '\r', '\n');
            got += r;
            pos += static_cast<long long>(r);
            if (r < n) break; // the file is shorter than when it was read first
        }
        // A range may start at the added newline itself: off then equals bytes, the read above is
        // skipped and the newline still comes out. got equals pos - from throughout, so it stays
        // below want here.
        if (pos < to && s.newline && pos - s.vbegin == bytes) {
            buf[got++] = '\n';
            ++pos;
        }
    }
    return {buf.data(), got};
}

} // namespace dekcon
