#include "deck/deck_bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "driver/out.hpp"

#if (defined(__unix__) || defined(__APPLE__)) && !defined(DEKCON_PLAIN_READS)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define DEKCON_POSITIONED_READS 1
#endif

namespace dekcon {

// One file of the model, open for reads at any offset. The only code here
// that depends on the system: positioned reads of one descriptor shared by
// every thread, or, without them, the file opened, positioned and read for
// each read.
struct DeckBytes::File {
    std::string path;
    long long size = 0;
#ifdef DEKCON_POSITIONED_READS
    int fd = -1;

    explicit File(const std::string& p) : path(p) {
        fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) throw IoError("read", path, std::strerror(errno));
        size = static_cast<long long>(st.st_size);
    }
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    // Up to n bytes at offset `at`; fewer only at the end of the file.
    std::size_t read(char* to, std::size_t n, long long at) const {
        std::size_t got = 0;
        while (got < n) {
            ssize_t k = ::pread(fd, to + got, n - got, static_cast<off_t>(at + static_cast<long long>(got)));
            if (k < 0 && errno == EINTR) continue;
            if (k < 0) throw IoError("read", path, std::strerror(errno));
            if (k == 0) break;
            got += static_cast<std::size_t>(k);
        }
        return got;
    }
#else
    explicit File(const std::string& p) : path(p) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) throw IoError("read", path, std::strerror(errno));
#ifdef _WIN32
        _fseeki64(f, 0, SEEK_END);
        size = static_cast<long long>(_ftelli64(f));
#else
        std::fseek(f, 0, SEEK_END);
        size = static_cast<long long>(std::ftell(f));
#endif
        std::fclose(f);
    }
    std::size_t read(char* to, std::size_t n, long long at) const {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) throw IoError("read", path, std::strerror(errno));
        std::size_t got = 0;
#ifdef _WIN32
        const bool there = _fseeki64(f, at, SEEK_SET) == 0;
#else
        const bool there = std::fseek(f, static_cast<long>(at), SEEK_SET) == 0;
#endif
        if (there) got = std::fread(to, 1, n, f);
        const bool bad = std::ferror(f) != 0;
        std::fclose(f);
        if (bad) throw IoError("read", path, std::strerror(errno));
        return got;
    }
#endif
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
}

DeckBytes::~DeckBytes() = default;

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
            got += r;
            pos += static_cast<long long>(r);
            if (r < n) break; // the file is shorter than when it was read first
        }
        if (pos < to && s.newline && pos - s.vbegin == bytes) {
            buf[got++] = '\n';
            ++pos;
        }
    }
    return {buf.data(), got};
}

} // namespace dekcon
