#include "geometry/chunks.hpp"

#include "deck/offsets.hpp"
#include "driver/threads.hpp"

#include <algorithm>
#include <cstring>

namespace dekcon {

int default_threads(int cores) {
    if (cores < 1) return 1;
    if (cores <= default_threads_min) return cores;
    return std::clamp(cores - 3, default_threads_min, default_threads_max);
}

int thread_count(const Run& r) {
    if (r.jobs > 0) return r.jobs < max_jobs ? r.jobs : max_jobs;
    return default_threads(static_cast<int>(std::thread::hardware_concurrency()));
}

ReadingState reading_state(const Run& main) {
    ReadingState s;
    s.cbuffer = main.cbuffer;
    // The ids and coordinates of the chunk's file: those of the block.
    s.attrs = &attrs_here(main);
    // The field layout of the block. A chunk holds no parameter reference
    // or inline expression (data_lines converts those on the main thread,
    // where the parameters are).
    s.format = line_format(main);
    s.place = main.place;
    s.fast_columns = main.fast_columns;
    s.places = main.places;
    s.origin = main.infile.origin();
    return s;
}

void worker_context(const ReadingState& main, Run& w) {
    // The field readers look at the stream and at_keyword only; a chunk
    // starts on a data line, not at a keyword.
    w.cbuffer = main.cbuffer;
    w.at_keyword = false;
    w.block_attrs = main.attrs;
    w.deck_format = main.format;
    w.block_format_set = false;
    w.place = main.place;
    w.fast_columns = main.fast_columns;
    // Its warnings are given by the main run, in the order of the chunks.
    w.hold_stderr = true;
    w.places = main.places;
}

Workers::Workers(int threads, int* allowance) : wanted_(threads) {
    threads_.reserve(static_cast<std::size_t>(threads > 0 ? threads : 0));
    for (int k = 0; k < threads; ++k) {
        std::thread t;
        if (!start_thread(t, [this] { work(); }, allowance)) break;
        threads_.push_back(std::move(t));
    }
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
}

namespace {
// A thread that runs out of work, or waits for a task, looks again a few
// hundred times (a few microseconds) before it sleeps: a task that is all
// but done is met without the cost of a sleep and a wake-up. Not longer:
// on a busy machine a spinning thread takes the core from those that work.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Whether ready() holds within the spin.
template <class F>
bool spin_until(F ready) {
    for (int k = 0; k < 256; ++k) {
        if (ready()) return true;
        pause();
    }
    return ready();
}
} // namespace

void Workers::submit(Task& t) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        t.done.store(false, std::memory_order_relaxed);
        queue_.push_back(&t);
        queued_tasks_.store(queue_.size(), std::memory_order_release);
        wake = sleeping_ > 0;
    }
    if (wake) queued_.notify_one();
}

void Workers::settle(Task& t) noexcept {
    if (spin_until([&] { return t.done.load(std::memory_order_acquire); })) return;
    std::unique_lock<std::mutex> hold(lock_);
    ++waiting_;
    finished_.wait(hold, [&] { return t.done.load(std::memory_order_acquire); });
    --waiting_;
}

void Workers::wait(Task& t) {
    settle(t);
    if (t.error) std::rethrow_exception(t.error);
}

void Workers::work() {
    for (;;) {
        Task* t = nullptr;
        {
            std::unique_lock<std::mutex> hold(lock_);
            if (queue_.empty() && !stopping_) {
                hold.unlock();
                spin_until([&] { return queued_tasks_.load(std::memory_order_acquire) > 0; });
                hold.lock();
            }
            if (queue_.empty() && !stopping_) {
                ++sleeping_;
                queued_.wait(hold, [&] { return stopping_ || !queue_.empty(); });
                --sleeping_;
            }
            if (queue_.empty()) return;
            t = queue_.front();
            queue_.pop_front();
            queued_tasks_.store(queue_.size(), std::memory_order_release);
        }
        try {
            t->run();
        } catch (...) {
            t->error = std::current_exception();
        }
        bool wake = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            t->done.store(true, std::memory_order_release);
            wake = waiting_ > 0;
        }
        if (wake) finished_.notify_all();
    }
}

Workers* workers(Run& r) {
    int n = thread_count(r);
    if (!r.workers || r.workers->wanted() != n) r.workers = std::make_shared<Workers>(n, &r.thread_allowance);
    return r.workers->threads() > 0 ? r.workers.get() : nullptr;
}

std::size_t tasks_in_flight(int threads) {
    // Two per thread, so that a thread finds the next task waiting while
    // its last one is written; at most 64 (their memory).
    std::size_t n = 2 * static_cast<std::size_t>(threads > 0 ? threads : 1);
    return n < 64 ? n : 64;
}

std::size_t pieces_per_task(std::size_t bytes) {
    constexpr std::size_t task_bytes = std::size_t{16} << 10;
    return bytes == 0 ? task_bytes : bytes >= task_bytes ? 1 : task_bytes / bytes;
}

long long chunked_end(Run& r) {
    if (thread_count(r) <= 1) return -1;
    long long here = r.infile.tell();
    long long end = r.blocks.end_after(here);
    std::size_t bytes = r.chunk_bytes ? r.chunk_bytes : 1;
    if (end < 0 || end - here <= 2 * static_cast<long long>(bytes)) return -1;
    return end;
}

BlockCuts::BlockCuts(const Run& r, long long begin, long long end, std::size_t bytes, ElementCards cards,
                     int max_cards)
    : r_(r), reading_(reading_state(r)), deck_(r.infile), begin_(begin), end_(end), bytes_(bytes ? bytes : 1), cards_(cards),
      max_cards_(max_cards < 1 ? 1 : max_cards > 4 ? 4 : max_cards) {
    const long long len = end_ > begin_ ? end_ - begin_ : 0;
    const long long size = static_cast<long long>(bytes_);
    long long n = len / size;
    if (len - n * size > size / 2) ++n;
    n_ = n > 0 ? static_cast<std::size_t>(n) : 1;
}

long long BlockCuts::cut(std::size_t k) const {
    if (k == 0) return begin_;
    if (k >= n_) return end_;
    return begin_ + static_cast<long long>(k) * static_cast<long long>(bytes_);
}

std::string_view BlockCuts::piece(std::size_t k, std::string& buf, long long& start) const {
    const long long a = cut(k), b = cut(k + 1);
    // From the byte before the cut: a line starts at the cut when that byte
    // ends a line.
    const long long from = k == 0 ? a : a - 1;
    for (long long extra = 256;; extra *= 4) {
        const long long to = b + extra >= end_ ? end_ : b + extra;
        const std::string_view v = deck_.read(from, to, buf);
        const long long got = from + static_cast<long long>(v.size()); // the end of what was read
        bool more = false;
        // A chunk edge: the first line start at or after the cut that does
        // not begin a comment line (comments go with the chunk before, so
        // that every chunk begins with a data line); the block's end when
        // there is none. Both chunks beside a cut find the same edge.
        // The first line end at or after index `at` of v, or nullptr.
        auto line_end = [&](std::size_t at) -> const char* {
            if (at >= v.size()) return nullptr;
            return static_cast<const char*>(std::memchr(v.data() + at, '\n', v.size() - at));
        };
        auto edge = [&](long long cut_at) {
            long long q = cut_at;
            if (q > begin_) {
                const char* nl = line_end(static_cast<std::size_t>(q - 1 - from));
                if (!nl) {
                    more = got < end_;
                    return end_;
                }
                q = from + (nl - v.data()) + 1;
            }
            while (q < got && v[static_cast<std::size_t>(q - from)] == '$') {
                const char* nl = line_end(static_cast<std::size_t>(q - from));
                if (!nl) {
                    more = got < end_;
                    return end_;
                }
                q = from + (nl - v.data()) + 1;
            }
            if (q >= got && got < end_) more = true;
            return q < end_ ? q : end_;
        };
        const long long s = edge(a);
        const long long e = s >= b ? s : edge(b);
        if (more && to < end_) continue; // a longer line: read further
        start = s;
        if (s >= e) return {};
        return v.substr(static_cast<std::size_t>(s - from), static_cast<std::size_t>(e - s));
    }
}

unsigned BlockCuts::data_line(int (&left)[4], std::string_view line) const {
    unsigned begins = 0;
    int cards = 0;
    for (int h = 0; h < max_cards_; ++h) {
        if (left[h] > 0) {
            --left[h];
            continue;
        }
        begins |= 1u << h;
        if (cards == 0) {
            cards = cards_ ? cards_(r_, line.substr(0, std::size_t{1} << 16)) : 1;
            cards = cards < 1 ? 1 : cards > max_cards_ ? max_cards_ : cards;
        }
        left[h] = cards - 1;
    }
    return begins;
}

BlockCuts::Scan BlockCuts::scan(std::size_t k, std::string& buf) const {
    Scan out;
    long long start = 0;
    const std::string_view v = piece(k, buf, start);
    int left[4] = {0, 1, 2, 3}; // cards of the current element still to come
    for (std::size_t at = 0; at < v.size();) {
        const void* nl = std::memchr(v.data() + at, '\n', v.size() - at);
        const std::size_t next = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - v.data()) + 1 : v.size();
        const std::string_view line = v.substr(at, next - at);
        if (line[0] != '$') {
            const unsigned begins = data_line(left, line);
            for (int h = 0; h < max_cards_; ++h)
                if ((begins >> h & 1u) && out.first[h] < 0) out.first[h] = start + static_cast<long long>(at);
        }
        at = next;
    }
    for (int h = 0; h < max_cards_; ++h) out.at_end[h] = left[h];
    return out;
}

bool BlockCuts::start_nearby(std::size_t k, std::string& buf, long long& first) const {
    // Enough for a few dozen lines on each side of the cut.
    constexpr long long around = 4096;
    const long long c = cut(k);
    const long long lo = std::max(begin_, c - around);
    const std::string_view v = deck_.read(lo, std::min(end_, c + around), buf);
    if (v.empty()) return false;
    const long long hi = lo + static_cast<long long>(v.size()); // the end of what was read
    const bool to_end = hi >= end_;
    // The end of the line at p (past its newline); -1 when it is not in v.
    auto next_line = [&](long long p) -> long long {
        const void* nl = std::memchr(v.data() + (p - lo), '\n', static_cast<std::size_t>(hi - p));
        if (nl) return lo + (static_cast<const char*>(nl) - v.data()) + 1;
        return to_end ? end_ : -1;
    };
    // A chunk edge as piece() finds it: the first line start at or after
    // cut `at` that does not begin a comment line; -1 when not in v.
    auto edge = [&](long long at) -> long long {
        if (at >= end_) return end_;
        long long q = at;
        if (q > begin_) {
            if (q - 1 < lo) return -1;
            q = next_line(q - 1);
            if (q < 0) return -1;
        }
        while (q < end_) {
            if (q >= hi) return -1;
            if (v[static_cast<std::size_t>(q - lo)] != '$') break;
            q = next_line(q);
            if (q < 0) return -1;
        }
        return std::min(q, end_);
    };
    const long long s = edge(c);
    if (s < 0) return false;
    // The next cut: a data line at or after it is past the piece (the
    // piece ends at the first data line at or after it).
    const long long b = cut(k + 1);
    if (s >= b) {
        first = -1;
        return true;
    }
    // The cards still to come at s: what the lines before it make of the
    // count at the block's start (none) when it is in what was read, else
    // of each count possible at the first line start read.
    const bool whole = lo == begin_;
    const long long from = whole ? begin_ : next_line(lo);
    if (from < 0 || from > s) return false;
    int counts[4] = {0, 1, 2, 3};
    if (whole) counts[1] = counts[2] = counts[3] = 0;
    for (long long p = from; p < s;) {
        const long long n = next_line(p);
        if (n < 0) return false;
        if (v[static_cast<std::size_t>(p - lo)] != '$')
            data_line(counts, v.substr(static_cast<std::size_t>(p - lo), static_cast<std::size_t>(n - p)));
        p = n;
    }
    for (int h = 1; h < max_cards_; ++h)
        if (counts[h] != counts[0]) return false;
    int left = counts[0];
    // The first data line at or after s where no card is still to come.
    for (long long p = s;;) {
        if (p >= end_) {
            first = -1;
            return true;
        }
        if (p >= hi) return false;
        if (v[static_cast<std::size_t>(p - lo)] != '$') {
            if (p >= b) {
                first = -1;
                return true;
            }
            if (left == 0) {
                first = p;
                return true;
            }
            --left;
        }
        p = next_line(p);
        if (p < 0) return false;
    }
}

namespace {
struct NearbyTask : Workers::Task {
    const BlockCuts* cuts = nullptr;
    std::size_t first = 0, count = 0;
    std::vector<long long>* starts = nullptr;
    bool settled = true;
    std::string buf;
    void run() override {
        settled = true;
        for (std::size_t k = first; k < first + count && settled; ++k)
            settled = cuts->start_nearby(k, buf, (*starts)[k]);
    }
};

struct ScanTask : Workers::Task {
    const BlockCuts* cuts = nullptr;
    std::size_t first = 0, count = 0;
    std::string buf;
    std::vector<BlockCuts::Scan> result;
    void run() override {
        result.resize(count);
        for (std::size_t k = 0; k < count; ++k) result[k] = cuts->scan(first + k, buf);
    }
};
} // namespace

bool BlockCuts::find_elements(Workers& pool, bool nearby) {
    starts_.assign(n_, -1);
    ends_.assign(n_, -1);
    auto chain_ends = [this] {
        long long next = end_;
        for (std::size_t k = n_; k-- > 0;)
            if (starts_[k] >= 0) {
                ends_[k] = next;
                next = starts_[k];
            }
    };
    if (nearby) {
        // A few kilobytes a cut: many cuts a task.
        constexpr std::size_t group = 64;
        std::vector<NearbyTask> tasks((n_ + group - 1) / group);
        for (std::size_t t = 0; t < tasks.size(); ++t) {
            tasks[t].cuts = this;
            tasks[t].first = t * group;
            tasks[t].count = std::min(group, n_ - t * group);
            tasks[t].starts = &starts_;
        }
        try {
            for (NearbyTask& t : tasks) pool.submit(t);
            for (NearbyTask& t : tasks) pool.wait(t);
        } catch (...) {
            for (NearbyTask& t : tasks) pool.settle(t);
            throw;
        }
        bool settled = true;
        for (const NearbyTask& t : tasks) settled = settled && t.settled;
        if (settled) {
            chain_ends();
            return true;
        }
        starts_.assign(n_, -1);
    }
    // Scanning a piece costs a fraction of converting it: four pieces or
    // more a task, or the thread that takes the answers in order holds up
    // the threads that scan (one piece a task took three times as long).
    const std::size_t group = std::max<std::size_t>(pieces_per_task(bytes_), 4);
    const std::size_t count = (n_ + group - 1) / group; // tasks
    std::vector<std::unique_ptr<ScanTask>> tasks(std::min(tasks_in_flight(pool.threads()), count));
    for (auto& t : tasks) {
        t = std::make_unique<ScanTask>();
        t->cuts = this;
    }
    const std::size_t w = tasks.size();
    std::size_t submitted = 0;
    std::size_t j = 0;
    int left = 0; // the block begins with an element
    try {
        for (; j < count; ++j) {
            for (; submitted < count && submitted < j + w; ++submitted) {
                ScanTask& t = *tasks[submitted % w];
                t.first = submitted * group;
                t.count = std::min(group, n_ - t.first);
                pool.submit(t);
            }
            ScanTask& t = *tasks[j % w];
            pool.wait(t);
            for (std::size_t k = 0; k < t.count; ++k) {
                starts_[t.first + k] = t.result[k].first[left];
                left = t.result[k].at_end[left];
            }
        }
    } catch (...) {
        for (std::size_t k = j; k < submitted; ++k) pool.settle(*tasks[k % w]);
        throw;
    }
    chain_ends();
    return false;
}

std::string_view BlockCuts::chunk(std::size_t k, std::string& buf, long long& start) const {
    if (starts_.empty()) return piece(k, buf, start);
    start = starts_[k];
    if (start < 0) return {};
    return deck_.read(start, ends_[k], buf);
}

} // namespace dekcon
