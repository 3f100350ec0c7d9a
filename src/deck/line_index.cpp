/*
 * Worker threads claim fixed-size pieces of a file from one atomic counter and list in each the
 * offsets where a line begins with "*". Questions about an offset turn it into a piece number and
 * a relative offset, wait until that piece is listed, then search its sorted list. A piece's list
 * is written by the one thread that claimed it and may be read only after its listed_ flag is seen
 * set. Giving up ends every wait, yet pieces listed by then go on answering.
 */
#include "deck/line_index.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "driver/threads.hpp"

namespace dekcon {

namespace {
// Keeps each offset within a piece below 2^30, so that it fits the four bytes it is stored in.
constexpr std::size_t piece_max = std::size_t{1} << 30;
} // namespace

void LineIndex::give_up() {
    given_up_.store(true);
    // Taken and left, so that a reader about to wait sees the flag.
    { std::lock_guard<std::mutex> lock(m_); }
    cv_.notify_all();
}

void LineIndex::work() {
    std::vector<char> buf;
    const std::size_t n = pieces_.size();
    for (;;) {
        // Looked at between pieces only: a thread told to stop still finishes the piece it has
        // claimed.
        if (given_up_.load(std::memory_order_relaxed) || stop_.load(std::memory_order_relaxed)) return;
        const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
        if (k >= n) return;
        const long long from = static_cast<long long>(k) * static_cast<long long>(piece_);
        const long long to = std::min(size_, from + static_cast<long long>(piece_));
        // On a failure below this may be left partly filled; listed_[k] then stays false, so no
        // reader looks at it.
        std::vector<std::uint32_t>& found = pieces_[k];
        try {
            // A file that cannot be read, or is shorter than it was a moment
            // ago, gets no list: the scan reads it as it stands.
            if (!star_lines(in_, from, to, 0, buf, [&](long long at, std::string_view, LineEnd) {
                    found.push_back(static_cast<std::uint32_t>(at - from));
                })) {
                give_up();
                return;
            }
        } catch (const std::bad_alloc&) {
            // Memory that cannot be had for a piece only costs the list.
            give_up();
            return;
        }
        // fetch_add returns the sum before this piece, hence the second addition. Exactly
        // max_starts_ entries are still kept.
        if (total_.fetch_add(found.size(), std::memory_order_relaxed) + found.size() > max_starts_) {
            give_up();
            return;
        }
        // The release store publishes the filled list to readers that load the flag with acquire.
        // total_ was raised earlier, so it is complete once pieces_listed_ reaches the number of
        // pieces.
        listed_[k].store(true, std::memory_order_release);
        pieces_listed_.fetch_add(1, std::memory_order_acq_rel);
        { std::lock_guard<std::mutex> lock(m_); }
        cv_.notify_all();
    }
}

std::unique_ptr<LineIndex> LineIndex::start(const std::string& path, const LineIndexOptions& o) {
    if (o.threads < 2) return nullptr;
    std::unique_ptr<LineIndex> index(new LineIndex);
    if (!index->in_.open(path)) return nullptr;
    index->path_ = path;
    index->size_ = index->in_.size();
    index->piece_ = std::clamp<std::size_t>(o.piece, 1, piece_max);
    index->max_starts_ = o.max_starts;
    const long long size = index->size_;
    // Rounds up: 2,500,000 bytes in pieces of 1,048,576 give 2 + 1 = 3, the last one shorter. An
    // empty file has no pieces.
    const std::size_t n =
        size > 0 ? static_cast<std::size_t>((size - 1) / static_cast<long long>(index->piece_)) + 1 : 0;
    // Sized before any thread starts and not resized later, since the threads hold references into
    // it.
    index->pieces_.resize(n);
    index->listed_.reset(new std::atomic<bool>[n]);
    for (std::size_t k = 0; k < n; ++k) index->listed_[k].store(false, std::memory_order_relaxed);
    index->allowance_ = o.allowance;
    // Saved before start_thread is handed the allowance, for join() to write back.
    index->allowance_before_ = o.allowance ? *o.allowance : -1;
    LineIndex* p = index.get();
    index->threads_.reserve(static_cast<std::size_t>(o.threads - 1));
    for (int t = 1; t < o.threads; ++t) {
        std::thread th;
        // When a thread cannot be started, those already running share out all the pieces.
        if (!start_thread(th, [p] { p->work(); }, o.allowance)) break;
        index->threads_.push_back(std::move(th));
    }
    if (index->threads_.empty()) return nullptr;
    return index;
}

std::unique_ptr<LineIndex> LineIndex::make(const std::string& path, const LineIndexOptions& o) {
    std::unique_ptr<LineIndex> index = start(path, o);
    if (!index) return nullptr;
    index->work();
    const bool made = index->finished();
    index->join();
    if (!made) return nullptr;
    return index;
}

void LineIndex::join() {
    // Setting stop_ wakes no waiter, so no question may still be waiting in another thread when
    // this runs.
    stop_.store(true);
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    // The threads are gone: the run may start as many again.
    if (allowance_) *allowance_ = allowance_before_;
    // Makes a second join(), the destructor's after make(), leave the allowance alone.
    allowance_ = nullptr;
}

LineIndex::~LineIndex() { join(); }

bool LineIndex::piece_listed(std::size_t k) const {
    if (listed_[k].load(std::memory_order_acquire)) return true;
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return listed_[k].load(std::memory_order_acquire) || given_up_.load(); });
    // Read again because the wait may have ended by giving up, with or without this piece listed.
    return listed_[k].load(std::memory_order_acquire);
}

bool LineIndex::finished() const {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return pieces_listed_.load() == pieces_.size() || given_up_.load(); });
    return pieces_listed_.load() == pieces_.size();
}

int LineIndex::starts_at(long long at) const {
    if (at < 0 || at >= size_) return 0;
    const std::size_t k = static_cast<std::size_t>(at / static_cast<long long>(piece_));
    if (!piece_listed(k)) return -1;
    const auto rel = static_cast<std::uint32_t>(at - static_cast<long long>(k * piece_));
    return std::binary_search(pieces_[k].begin(), pieces_[k].end(), rel) ? 1 : 0;
}

// A negative `at` searches from the start of the file, offset 0 included. With pieces of 100 bytes
// listing {0, 40}, {} and {5}, next_after(40) finds nothing more in piece 0, passes the empty
// piece 1 and returns 205.
long long LineIndex::next_after(long long at) const {
    std::size_t k = 0;
    if (at >= 0) {
        if (at >= size_) return -1;
        k = static_cast<std::size_t>(at / static_cast<long long>(piece_));
        if (!piece_listed(k)) return unknown;
        const std::vector<std::uint32_t>& v = pieces_[k];
        const auto rel = static_cast<std::uint32_t>(at - static_cast<long long>(k * piece_));
        auto it = std::upper_bound(v.begin(), v.end(), rel);
        if (it != v.end()) return static_cast<long long>(k * piece_) + *it;
        ++k;
    }
    for (; k < pieces_.size(); ++k) {
        // Pieces are waited for in order: a later one, even if already listed, cannot answer until
        // those before it are known to be empty.
        if (!piece_listed(k)) return unknown;
        if (!pieces_[k].empty()) return static_cast<long long>(k * piece_) + pieces_[k].front();
    }
    return -1;
}

bool LineIndex::all(std::vector<long long>& v) const {
    v.clear();
    if (!finished()) return false;
    v.reserve(total_.load());
    for (std::size_t k = 0; k < pieces_.size(); ++k)
        for (std::uint32_t rel : pieces_[k]) v.push_back(static_cast<long long>(k * piece_) + rel);
    return true;
}

std::vector<long long> LineIndex::all() const {
    std::vector<long long> v;
    all(v);
    return v;
}

// 0 stands both for a file without such lines and for a list given up.
std::size_t LineIndex::count() const { return finished() ? total_.load() : 0; }

} // namespace dekcon
