// Where the lines that begin with "*" start in one file: the model scan
// passes over the data lines of node and element blocks without reading them
// by seeking from one such line to the next. The list is found by a few
// threads at once, each reading its own pieces of the file with positioned
// reads, in the order of the file: the scan may go on while they work, and
// waits only for a piece not listed yet. A line starts at offset 0 and after
// every newline (so a carriage return before a newline changes nothing).
// Offsets are kept per piece, relative to the piece, in four bytes each.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/platform.hpp"

namespace dekcon {

// How the first bytes of a line that star_lines hands over end.
enum class LineEnd { newline, file_end, cut };

// Reads bytes [from, to) of `in` with positioned reads, a step at a time,
// each with the byte before it (whether a line starts at its first byte)
// and `reach` bytes past it, into `buf` (the caller's, reused): a step small
// enough to stay in the core's cache costs the copy and not a trip to memory
// as well. Calls line(at, head, end) for every line that begins with "*" in
// [from, to): its offset, and, with a reach, its first bytes up to its
// newline (not included) or at most `reach` of them, and how they end.
// False when a read comes back short (the file is shorter than it was).
inline constexpr std::size_t star_step = std::size_t{64} << 10;
template <class Line>
bool star_lines(const platform::ReadAt& in, long long from, long long to, std::size_t reach, std::vector<char>& buf,
                Line&& line) {
    const long long size = in.size();
    if (buf.size() < 1 + star_step + reach) buf.resize(1 + star_step + reach);
    for (long long s = from; s < to; s += static_cast<long long>(star_step)) {
        const long long e = std::min(to, s + static_cast<long long>(star_step));
        const long long at = s > 0 ? s - 1 : 0;
        const long long end = std::min(size, e + static_cast<long long>(reach));
        const std::size_t want = static_cast<std::size_t>(end - at);
        if (in.read(buf.data(), want, at) != static_cast<long long>(want)) return false;
        const char* b = buf.data();
        const char* stop = b + (e - at); // lines that begin before it are this range's
        const char* last = b + want;
        for (const char* q = b + (s - at); q < stop;) {
            const char* hit = static_cast<const char*>(std::memchr(q, '*', static_cast<std::size_t>(stop - q)));
            if (!hit) break;
            q = hit + 1;
            // Only the file's first byte has no byte before it here.
            if (hit != b && hit[-1] != '\n') continue;
            const long long offset = at + (hit - b);
            if (reach == 0) {
                line(offset, std::string_view(), LineEnd::cut);
                continue;
            }
            const std::size_t room = static_cast<std::size_t>(last - hit);
            const std::size_t len = std::min(room, reach);
            if (const void* nl = std::memchr(hit, '\n', len))
                line(offset, std::string_view(hit, static_cast<std::size_t>(static_cast<const char*>(nl) - hit)),
                     LineEnd::newline);
            else
                line(offset, std::string_view(hit, len), end == size && room <= reach ? LineEnd::file_end : LineEnd::cut);
        }
    }
    return true;
}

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
    // What a question about a piece the list was given up before gets.
    static constexpr long long unknown = -2;

    // The whole list for the file at `path`, made before it returns, the
    // caller reading pieces too; nullptr when none was made (the file cannot
    // be read, no thread could be started, the list would be too long).
    static std::unique_ptr<LineIndex> make(const std::string& path, const LineIndexOptions& o);
    // The list made by threads besides the caller while the caller goes on:
    // its answers wait for the pieces they need, and are `unknown` where the
    // list was given up. nullptr when the file cannot be read or no thread
    // could be started.
    static std::unique_ptr<LineIndex> start(const std::string& path, const LineIndexOptions& o);
    // Stops the threads that still read and waits for them.
    ~LineIndex();
    LineIndex(const LineIndex&) = delete;
    LineIndex& operator=(const LineIndex&) = delete;

    const std::string& path() const { return path_; }
    // The size of the file when the list was made.
    long long size() const { return size_; }
    // Whether a line that begins with "*" starts at `at`: 1 or 0, or -1 when
    // the list was given up before the piece that holds it.
    int starts_at(long long at) const;
    // The first offset past `at` where such a line starts; -1 when none does,
    // `unknown` when the list was given up before the piece that says.
    long long next_after(long long at) const;
    // Every offset, in order, and their count, once the list is made; false
    // and nothing when it was given up (tests).
    bool all(std::vector<long long>& out) const;
    std::vector<long long> all() const;
    std::size_t count() const;

private:
    LineIndex() = default;
    // Lists the pieces not taken yet, one after the other.
    void work();
    // Waits until piece k is listed: false when the list was given up
    // before it.
    bool piece_listed(std::size_t k) const;
    // Whether the whole list was made (waits for it).
    bool finished() const;
    void give_up();
    // Stops the threads, waits for them and gives them back to the run.
    void join();

    std::string path_;
    long long size_ = 0;
    std::size_t piece_ = 1;
    std::size_t max_starts_ = 0;
    platform::ReadAt in_;
    std::vector<std::vector<std::uint32_t>> pieces_;
    std::unique_ptr<std::atomic<bool>[]> listed_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> total_{0};
    std::atomic<std::size_t> pieces_listed_{0};
    std::atomic<bool> given_up_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    std::vector<std::thread> threads_;
    int* allowance_ = nullptr;
    int allowance_before_ = -1;
};

} // namespace dekcon
