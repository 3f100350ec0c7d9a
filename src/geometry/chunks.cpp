#include "geometry/chunks.hpp"

#include "deck/offsets.hpp"

#include <cstring>

namespace dekcon {

int thread_count(const Run& r) {
    if (r.jobs > 0) return r.jobs;
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

void worker_context(const Run& main, Run& w) {
    // The field readers look at the stream and at_keyword only; a chunk
    // starts on a data line, not at a keyword.
    w.cbuffer = main.cbuffer;
    w.at_keyword = false;
    // The ids and coordinates of the chunk's file: those of the block.
    w.block_attrs = &attrs_here(main);
    // The field layout of the block. A chunk holds no parameter reference
    // or inline expression (data_lines converts those on the main thread,
    // where the parameters are).
    w.deck_format = line_format(main);
    w.block_format_set = false;
    w.place = main.place;
    // Its warnings are given by the main run, in the order of the chunks.
    w.hold_stderr = true;
    w.places = main.places;
}

Workers::Workers(int threads) {
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int k = 0; k < threads; ++k) threads_.emplace_back([this] { work(); });
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Workers::submit(Task& t) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        t.done = false;
        queue_.push_back(&t);
    }
    queued_.notify_one();
}

void Workers::settle(Task& t) noexcept {
    std::unique_lock<std::mutex> hold(lock_);
    finished_.wait(hold, [&] { return t.done; });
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
            queued_.wait(hold, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            t = queue_.front();
            queue_.pop_front();
        }
        try {
            t->run();
        } catch (...) {
            t->error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            t->done = true;
        }
        finished_.notify_all();
    }
}

Workers& workers(Run& r) {
    int n = thread_count(r);
    if (!r.workers || r.workers->threads() != n) r.workers = std::make_shared<Workers>(n);
    return *r.workers;
}

long long chunked_end(Run& r) {
    if (thread_count(r) <= 1) return -1;
    long long here = r.infile.tell();
    long long end = r.blocks.end_after(here);
    std::size_t bytes = r.chunk_bytes ? r.chunk_bytes : 1;
    if (end < 0 || end - here <= 2 * static_cast<long long>(bytes)) return -1;
    return end;
}

std::size_t ChunkReader::take(std::string& data, long long n) {
    std::size_t got = 0;
    while (n > 0) {
        std::string_view v = in_.peek(static_cast<std::size_t>(n < (1 << 16) ? n : (1 << 16)));
        if (v.empty()) break;
        data.append(v);
        in_.skip(v.size());
        got += v.size();
        n -= static_cast<long long>(v.size());
    }
    return got;
}

void ChunkReader::take_line(std::string& data) {
    for (;;) {
        long long left = end_ - in_.tell();
        if (left <= 0) return;
        std::string_view v = in_.peek(static_cast<std::size_t>(left < (1 << 16) ? left : (1 << 16)));
        if (v.empty()) return;
        const void* nl = std::memchr(v.data(), '\n', v.size());
        std::size_t n = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - v.data()) + 1 : v.size();
        data.append(v.substr(0, n));
        in_.skip(n);
        if (nl) return;
    }
}

std::string_view ChunkReader::look() {
    long long left = end_ - in_.tell();
    if (left <= 0) return {};
    std::string_view v = in_.peek(static_cast<std::size_t>(left < (1 << 16) ? left : (1 << 16)));
    const void* nl = std::memchr(v.data(), '\n', v.size());
    return nl ? v.substr(0, static_cast<std::size_t>(static_cast<const char*>(nl) - v.data()) + 1) : v;
}

bool ChunkReader::next(std::string& data, long long& start) {
    data.clear();
    start = in_.tell();
    long long left = end_ - start;
    if (left <= 0) return false;
    // The last chunk takes what is left when that is not much more than one.
    if (left <= static_cast<long long>(bytes_ + bytes_ / 2)) {
        take(data, left);
        return !data.empty();
    }
    data.reserve(bytes_ + 256);
    if (!cards_) {
        // Every data line is an element: cut at the first line end past
        // the size, then let comment lines go with this chunk, so that the
        // next one begins with a data line.
        take(data, static_cast<long long>(bytes_));
        if (!data.empty() && data.back() != '\n') take_line(data);
        for (std::string_view v = look(); !v.empty() && v[0] == '$'; v = look()) take_line(data);
        return !data.empty();
    }
    // Elements of several cards: line by line, cut before the first data
    // line of an element once the size is reached.
    for (std::string_view v = look(); !v.empty(); v = look()) {
        if (v[0] != '$') {
            if (pending_ > 0) {
                --pending_;
            } else {
                if (data.size() >= bytes_) break;
                pending_ = cards_(r_, v) - 1;
            }
        }
        take_line(data);
    }
    return !data.empty();
}

} // namespace dekcon
