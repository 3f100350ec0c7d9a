#include "driver/out.hpp"
#include "driver/platform.hpp"
#include "driver/threads.hpp"

#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace dekcon {

namespace {
constexpr std::size_t buffer_size = std::size_t{1} << 20;
// What may wait for the writer of a file written behind: enough that a
// writer kept from running for a moment (a busy machine) does not hold up
// the threads that hand it their chunks.
constexpr std::size_t in_flight = std::size_t{4} << 20;
// What the writer of a file written behind waits for before it writes,
// unless told that all is wanted written now.
constexpr std::size_t write_size = std::size_t{1} << 20;

// fwrite, without the stream's lock for a file opened here (one thread
// writes it at a time; the writer of a file written behind takes it only
// while nothing is put). A stream attached (standard output) may be shared.
bool write_all(std::FILE* fp, const char* p, std::size_t n, bool owned) {
#ifdef __GLIBC__
    if (owned) return fwrite_unlocked(p, 1, n, fp) == n;
#else
    (void)owned;
#endif
    return std::fwrite(p, 1, n, fp) == n;
}
}

// The writer thread of a file written behind: it takes the blocks in the
// order they were handed over, a megabyte or more at a time (a file is
// written faster in large pieces), and keeps the errno of the first write
// that failed.
struct Out::Behind {
    std::FILE* fp;
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> queue;
    std::size_t queued = 0;         // bytes in the queue
    std::vector<std::string> spare; // written blocks, for their memory
    int waiting = 0;                // threads waiting until all is written
    long long room = 0;             // disk space made ready (platform::write_gathered)
    bool busy = false;
    bool stop = false;
    int error = 0;
    std::thread writer;

    explicit Behind(std::FILE* f) : fp(f) {}

    bool ready() const {
        if (queue.empty()) return stop;
        return queued >= write_size || waiting > 0 || stop;
    }

    void run() {
        std::vector<std::string> blocks;
        std::vector<std::string_view> texts;
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait(lock, [this] { return ready(); });
            if (queue.empty()) {
                if (room > 0) platform::release_room(fp);
                return;
            }
            std::size_t bytes = 0;
            while (!queue.empty()) {
                bytes += queue.front().size();
                blocks.push_back(std::move(queue.front()));
                queue.pop_front();
            }
            busy = true;
            lock.unlock();
            texts.clear();
            for (const std::string& b : blocks) texts.emplace_back(b);
            errno = 0;
            const bool ok = error == 0 && platform::write_gathered(fp, texts.data(), texts.size(), &room);
            const int e = ok ? 0 : errno ? errno : EIO;
            lock.lock();
            queued -= bytes;
            busy = false;
            if (!ok && error == 0) error = e;
            if (spare.empty()) {
                blocks.front().clear();
                spare.push_back(std::move(blocks.front()));
            }
            blocks.clear();
            cv.notify_all();
        }
    }

    // Stops the thread once the blocks handed over are written.
    void finish() {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        cv.notify_all();
        writer.join();
    }
};

Out::Out() = default;

Out::~Out() {
    end_behind();
    spill_quietly();
    if (fp_ && owned_) std::fclose(fp_);
    std::free(mem_);
}

bool Out::write_behind(int* allowance) {
    if (!fp_ || str_ || mem_) return false;
    if (behind_) return true;
    spill();
    staged_ = stage_end_ = nullptr;
    // The writer thread moves the stream: ask it from here on.
    at_ = -1;
    auto b = std::make_unique<Behind>(fp_);
    Behind* p = b.get();
    if (!start_thread(b->writer, [p] { p->run(); }, allowance)) return false;
    behind_ = std::move(b);
    pending_.reserve(buffer_size);
    return true;
}

void Out::behind_append(std::string_view s) {
    pending_.append(s);
    // The text is appended whole before the test, so a block can exceed the limit: 1,000,000
    // pending bytes plus 100,000 go over as one block of 1,100,000.
    if (pending_.size() >= buffer_size) hand_over();
}

void Out::hand_over() {
    give(pending_, true);
    if (pending_.capacity() < buffer_size) pending_.reserve(buffer_size);
}

void Out::give(std::string& text, bool reuse) {
    Behind& b = *behind_;
    std::unique_lock<std::mutex> lock(b.m);
    b.cv.wait(lock, [&b] { return b.queued < in_flight || b.error != 0; });
    if (b.error != 0) {
        errno = b.error;
        lock.unlock();
        fail("write");
    }
    b.queued += text.size();
    b.queue.push_back(std::move(text));
    text = std::string();
    if (reuse && !b.spare.empty()) {
        text = std::move(b.spare.back());
        b.spare.pop_back();
    }
    // The writer waits for a large write's worth (or for a drain, which
    // wakes it itself): woken before that, it would only wait again.
    const bool wake = b.queued >= write_size;
    lock.unlock();
    if (wake) b.cv.notify_all();
}

void Out::put_taken(std::string& s) {
    // Small texts are cheaper copied than handed over on their own.
    if (!behind_ || s.size() < (std::size_t{1} << 16)) {
        put(s);
        return;
    }
    // Earlier small texts go first, or the large one would overtake them.
    if (!pending_.empty()) hand_over();
    // The text's owner gets no block back: a chunk's buffer grows to what
    // its chunk needs, not to a block.
    give(s, false);
}

void Out::drain() {
    if (!pending_.empty()) hand_over();
    Behind& b = *behind_;
    std::unique_lock<std::mutex> lock(b.m);
    ++b.waiting;
    b.cv.notify_all();
    b.cv.wait(lock, [&b] { return (b.queue.empty() && !b.busy) || b.error != 0; });
    --b.waiting;
    if (b.error != 0) {
        errno = b.error;
        lock.unlock();
        fail("write");
    }
}

void Out::stop_behind() {
    try {
        drain();
    } catch (...) {
        // The thread is joined even when draining failed; the exception then continues to the
        // caller.
        end_behind();
        throw;
    }
    end_behind();
}

void Out::end_behind() noexcept {
    if (!behind_) return;
    // Queues the rest without waiting for room and without throwing, as destructors need; a write
    // failing here is not reported.
    if (!pending_.empty()) {
        std::lock_guard<std::mutex> lock(behind_->m);
        behind_->queue.push_back(std::move(pending_));
    }
    pending_ = std::string();
    behind_->finish();
    behind_.reset();
}

void Out::let_behind_end() noexcept {
    if (!behind_) return;
    Behind& b = *behind_;
    {
        std::lock_guard<std::mutex> lock(b.m);
        if (!pending_.empty()) {
            b.queued += pending_.size();
            b.queue.push_back(std::move(pending_));
        }
        b.stop = true;
    }
    pending_ = std::string();
    b.cv.notify_all();
}

void Out::close_all(std::initializer_list<Out*> files) {
    // Each writer is told first, so that what they still have to write (and
    // the disk space they give back) goes side by side.
    for (Out* f : files)
        if (f) f->let_behind_end();
    std::exception_ptr failed;
    for (Out* f : files) {
        if (!f) continue;
        try {
            f->close();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    if (failed) std::rethrow_exception(failed);
}

void Out::open(const std::string& path) {
    end_behind();
    spill_quietly();
    staged_ = stage_end_ = nullptr;
    if (fp_ && owned_) std::fclose(fp_);
    str_ = nullptr;
    name_ = path;
    fp_ = std::fopen(path.c_str(), "wb");
    if (!fp_) fail("create");
    owned_ = true;
    // The file's texts gather in the stage, a megabyte at a time, and go
    // from there to the system in one write: the C library holds none of
    // them (given a buffer, some libraries take its size as a hint and
    // write 4 kB at a time).
    std::setvbuf(fp_, nullptr, _IONBF, 0);
    at_ = 0;
}

void Out::open_memory() {
    end_behind();
    spill_quietly();
    staged_ = stage_end_ = nullptr;
    if (fp_ && owned_) std::fclose(fp_);
    str_ = nullptr;
    std::free(mem_);
    mem_ = nullptr;
    mem_size_ = 0;
    name_ = "(memory)";
    at_ = -1;
    fp_ = platform::open_memory_stream(&mem_, &mem_size_);
    if (!fp_) fail("create");
    owned_ = true;
}

void Out::attach(std::FILE* fp, const std::string& name) {
    end_behind();
    spill_quietly();
    staged_ = stage_end_ = nullptr;
    if (fp_ && owned_) std::fclose(fp_);
    str_ = nullptr;
    fp_ = fp;
    owned_ = false;
    at_ = -1;
    name_ = name;
    // A stream opened by the system (standard output) writes the bytes as
    // they are, as the files opened here do.
    platform::binary_mode(fp);
}

void Out::open_string(std::string& text) {
    end_behind();
    spill_quietly();
    staged_ = stage_end_ = nullptr;
    if (fp_ && owned_) std::fclose(fp_);
    fp_ = nullptr;
    owned_ = false;
    at_ = -1;
    str_ = &text;
    name_ = "(string)";
}

void Out::swap(Out& o) noexcept {
    std::swap(fp_, o.fp_);
    std::swap(str_, o.str_);
    std::swap(owned_, o.owned_);
    name_.swap(o.name_);
    std::swap(mem_, o.mem_);
    std::swap(mem_size_, o.mem_size_);
    std::swap(behind_, o.behind_);
    pending_.swap(o.pending_);
    stage_.swap(o.stage_);
    std::swap(staged_, o.staged_);
    std::swap(stage_end_, o.stage_end_);
    std::swap(at_, o.at_);
}

void Out::fail(const char* what) {
    // Saved first, since building the strings may overwrite errno.
    int e = errno;
    throw IoError(what, name_, e ? std::strerror(e) : "");
}

void Out::w(const char* fmt, ...) {
    if (str_ || behind_ || (fp_ && owned_)) {
        char line[512];
        std::string long_line;
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        if (n < 0) fail("write");
        std::string_view text(line, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) >= sizeof line) {
            long_line.resize(static_cast<std::size_t>(n) + 1);
            va_start(ap, fmt);
            std::vsnprintf(long_line.data(), long_line.size(), fmt, ap);
            va_end(ap);
            long_line.pop_back();
            text = long_line;
        }
        if (str_)
            str_->append(text);
        else if (behind_)
            behind_append(text);
        else
            put(text);
        return;
    }
    if (!fp_) return;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vfprintf(fp_, fmt, ap);
    va_end(ap);
    if (n < 0 || std::ferror(fp_)) fail("write");
}

void Out::put_other(std::string_view s) {
    if (str_) {
        str_->append(s);
        return;
    }
    if (behind_) {
        behind_append(s);
        return;
    }
    if (!fp_ || s.empty()) return;
    if (!owned_) {
        // A stream attached (standard output) is written as put, in step
        // with what else writes to it.
        if (!write_all(fp_, s.data(), s.size(), false)) fail("write");
        return;
    }
    if (!staged_) {
        // Not cleared: only the pages a file's text reaches are touched.
        if (!stage_) stage_.reset(new char[buffer_size]);
        staged_ = stage_.get();
        stage_end_ = staged_ + buffer_size;
    }
    spill();
    if (s.size() >= buffer_size) {
        if (!write_all(fp_, s.data(), s.size(), owned_)) {
            at_ = -1;
            fail("write");
        }
        if (at_ >= 0) at_ += static_cast<long long>(s.size());
        return;
    }
    std::memcpy(staged_, s.data(), s.size());
    staged_ += s.size();
}

void Out::spill() {
    if (!staged_ || staged_ == stage_.get()) return;
    const std::size_t n = static_cast<std::size_t>(staged_ - stage_.get());
    staged_ = stage_.get();
    if (!fp_ || !write_all(fp_, stage_.get(), n, owned_)) {
        at_ = -1;
        fail("write");
    }
    if (at_ >= 0) at_ += static_cast<long long>(n);
}

void Out::spill_quietly() noexcept {
    if (!staged_ || staged_ == stage_.get()) return;
    const std::size_t n = static_cast<std::size_t>(staged_ - stage_.get());
    staged_ = stage_.get();
    if (fp_ && write_all(fp_, stage_.get(), n, owned_) && at_ >= 0)
        at_ += static_cast<long long>(n);
    else
        at_ = -1;
}

void Out::put(char c) { put(std::string_view(&c, 1)); }

long long Out::tell() {
    if (str_) return static_cast<long long>(str_->size());
    if (!fp_) return -1;
    if (behind_) drain();
    // What is staged goes where the stream stands: for a file opened here,
    // where its own writes have taken it (a call to the system spared).
    const long long at = at_ >= 0 ? at_ : static_cast<long long>(ftello(fp_));
    if (at < 0 || !staged_) return at;
    return at + static_cast<long long>(staged_ - stage_.get());
}

void Out::seek(long long pos) {
    if (!fp_ || pos < 0) return;
    if (behind_) drain();
    spill();
    if (fseeko(fp_, static_cast<off_t>(pos), SEEK_SET) != 0) {
        at_ = -1;
        fail("seek in");
    }
    if (at_ >= 0) at_ = pos;
}

void Out::flush() {
    if (behind_) drain();
    spill();
    if (fp_ && std::fflush(fp_) != 0) fail("write");
}

void Out::close() {
    str_ = nullptr;
    at_ = -1;
    if (behind_) {
        try {
            stop_behind();
        } catch (...) {
            // The file is closed all the same; the write that failed is
            // what is reported.
            if (fp_ && owned_) std::fclose(fp_);
            fp_ = nullptr;
            throw;
        }
    }
    if (!fp_) return;
    // What is staged goes first; should that fail, the file is closed all
    // the same and the failed write is what is reported.
    bool staged_ok = true;
    if (staged_ && staged_ != stage_.get())
        staged_ok = write_all(fp_, stage_.get(), static_cast<std::size_t>(staged_ - stage_.get()), owned_);
    const int staged_errno = staged_ok ? 0 : errno;
    staged_ = stage_end_ = nullptr;
    std::FILE* fp = fp_;
    fp_ = nullptr;
    if (!owned_) {
        if (std::fflush(fp) != 0) fail("write");
        if (!staged_ok) {
            errno = staged_errno;
            fail("write");
        }
        return;
    }
    if (mem_) platform::sync_memory_stream(fp, &mem_, &mem_size_);
    bool bad = std::ferror(fp) != 0;
    errno = 0;
    const bool closed = std::fclose(fp) == 0;
    if (!staged_ok) errno = staged_errno;
    if (!closed || bad || !staged_ok) fail("write");
}

std::string Out::text() {
    if (str_) return *str_;
    spill();
    if (fp_ && mem_) platform::sync_memory_stream(fp_, &mem_, &mem_size_);
    else if (fp_) std::fflush(fp_);
    return mem_ ? std::string(mem_, mem_size_) : std::string();
}

} // namespace dekcon
