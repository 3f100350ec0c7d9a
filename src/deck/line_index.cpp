#include "deck/line_index.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#include "driver/platform.hpp"
#include "driver/threads.hpp"

namespace dekcon {

namespace {
constexpr std::size_t piece_max = std::size_t{1} << 30;
constexpr std::size_t read_step = std::size_t{64} << 10;

// Joins the threads it holds when it goes, however the caller leaves.
struct Joined {
    std::vector<std::thread> threads;
    ~Joined() {
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
    }
};
} // namespace

std::unique_ptr<LineIndex> LineIndex::make(const std::string& path, const LineIndexOptions& o) {
    if (o.threads < 2) return nullptr;
    platform::ReadAt in;
    if (!in.open(path)) return nullptr;
    std::unique_ptr<LineIndex> index(new LineIndex);
    index->path_ = path;
    index->size_ = in.size();
    const std::size_t piece = std::clamp<std::size_t>(o.piece, 1, piece_max);
    index->piece_ = piece;
    const long long size = index->size_;
    const std::size_t n = size > 0 ? static_cast<std::size_t>((size - 1) / static_cast<long long>(piece)) + 1 : 0;
    index->pieces_.resize(n);

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> given_up{false};
    auto work = [&] {
        // A piece is read a step at a time, each step with the byte before
        // it, which tells whether a line starts at its first byte: a step
        // small enough to stay in the core's cache costs the copy and not a
        // trip to memory as well.
        std::vector<char> buf(read_step + 1);
        for (;;) {
            if (given_up.load(std::memory_order_relaxed)) return;
            const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
            if (k >= n) return;
            const long long from = static_cast<long long>(k) * static_cast<long long>(piece);
            const long long to = std::min(size, from + static_cast<long long>(piece));
            std::vector<std::uint32_t>& found = index->pieces_[k];
            for (long long step = from; step < to; step += static_cast<long long>(read_step)) {
                const long long step_end = std::min(to, step + static_cast<long long>(read_step));
                const long long at = step > 0 ? step - 1 : 0;
                const std::size_t want = static_cast<std::size_t>(step_end - at);
                // A file that cannot be read, or is shorter than it was a
                // moment ago, gets no list: the scan reads it as it stands.
                if (in.read(buf.data(), want, at) != static_cast<long long>(want)) {
                    given_up.store(true, std::memory_order_relaxed);
                    return;
                }
                const char* b = buf.data();
                const char* p = b + (step - at);
                const char* e = b + want;
                for (const char* q = p; q < e;) {
                    const char* hit = static_cast<const char*>(std::memchr(q, '*', static_cast<std::size_t>(e - q)));
                    if (!hit) break;
                    // Only the file's first byte has no byte before it here.
                    if (hit == b || hit[-1] == '\n') found.push_back(static_cast<std::uint32_t>(hit - b + (at - from)));
                    q = hit + 1;
                }
            }
            if (total.fetch_add(found.size(), std::memory_order_relaxed) + found.size() > o.max_starts) {
                given_up.store(true, std::memory_order_relaxed);
                return;
            }
        }
    };

    // Memory that cannot be had for a piece only costs the list.
    auto guarded = [&] {
        try {
            work();
        } catch (const std::bad_alloc&) {
            given_up.store(true);
        }
    };
    const int before = o.allowance ? *o.allowance : -1;
    {
        Joined helpers;
        helpers.threads.reserve(static_cast<std::size_t>(o.threads - 1));
        for (int t = 1; t < o.threads; ++t) {
            std::thread th;
            if (!start_thread(th, guarded, o.allowance)) break;
            helpers.threads.push_back(std::move(th));
        }
        if (helpers.threads.empty()) return nullptr;
        guarded();
    }
    // The threads are gone: the run may start as many again.
    if (o.allowance) *o.allowance = before;
    if (given_up.load()) return nullptr;
    index->count_ = total.load();
    return index;
}

bool LineIndex::starts_at(long long at) const {
    if (at < 0 || at >= size_) return false;
    const std::size_t k = static_cast<std::size_t>(at / static_cast<long long>(piece_));
    const auto rel = static_cast<std::uint32_t>(at - static_cast<long long>(k * piece_));
    return std::binary_search(pieces_[k].begin(), pieces_[k].end(), rel);
}

long long LineIndex::next_after(long long at) const {
    std::size_t k = 0;
    if (at >= 0) {
        if (at >= size_) return -1;
        k = static_cast<std::size_t>(at / static_cast<long long>(piece_));
        const std::vector<std::uint32_t>& v = pieces_[k];
        const auto rel = static_cast<std::uint32_t>(at - static_cast<long long>(k * piece_));
        auto it = std::upper_bound(v.begin(), v.end(), rel);
        if (it != v.end()) return static_cast<long long>(k * piece_) + *it;
        ++k;
    }
    for (; k < pieces_.size(); ++k)
        if (!pieces_[k].empty()) return static_cast<long long>(k * piece_) + pieces_[k].front();
    return -1;
}

std::vector<long long> LineIndex::all() const {
    std::vector<long long> v;
    v.reserve(count_);
    for (std::size_t k = 0; k < pieces_.size(); ++k)
        for (std::uint32_t rel : pieces_[k]) v.push_back(static_cast<long long>(k * piece_) + rel);
    return v;
}

} // namespace dekcon
