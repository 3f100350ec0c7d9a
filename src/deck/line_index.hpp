// Where the lines that begin with "*" start in one file: the model scan
// passes over the data lines of node and element blocks without reading them
// by seeking from one such line to the next. The list is found before the
// scan by a few threads at once, each reading its own pieces of the file
// with positioned reads; a line starts at offset 0 and after every newline
// (so a carriage return before a newline changes nothing). Offsets are kept
// per piece, relative to the piece, in four bytes each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dekcon {

struct LineIndexOptions {
    // The threads that read the file, the calling one among them: with
    // fewer than two (no thread besides the caller could be started), no
    // list is made.
    int threads = 1;
    // The run's allowance of threads (see start_thread); given back once
    // the threads have ended.
    int* allowance = nullptr;
    // The most line starts kept: past it the list is given up (a file made
    // mostly of such lines gains nothing from it).
    std::size_t max_starts = 2'000'000;
    // The bytes each read takes (the file's pieces).
    std::size_t piece = std::size_t{1} << 20;
};

class LineIndex {
public:
    // The list for the file at `path`; nullptr when none was made (the file
    // cannot be read, no thread could be started, the list would be too
    // long).
    static std::unique_ptr<LineIndex> make(const std::string& path, const LineIndexOptions& o);

    const std::string& path() const { return path_; }
    // The size of the file when the list was made.
    long long size() const { return size_; }
    std::size_t count() const { return count_; }
    // Whether a line that begins with "*" starts at `at`.
    bool starts_at(long long at) const;
    // The first offset past `at` where such a line starts; -1 when none does.
    long long next_after(long long at) const;
    // Every offset, in order (tests).
    std::vector<long long> all() const;

private:
    LineIndex() = default;

    std::string path_;
    long long size_ = 0;
    std::size_t piece_ = 1;
    std::size_t count_ = 0;
    std::vector<std::vector<std::uint32_t>> pieces_;
};

} // namespace dekcon
