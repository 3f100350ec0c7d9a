/*
 * Keeps one status line on a terminal showing how far the current stream has been read. watch
 * hooks on_block to a stream, and each call goes through read, which drops those that come too
 * soon, to draw. clear erases the line. read and clear do nothing while to_ is null.
 */
#include "driver/progress.hpp"

#include <chrono>

#include "deck/stream.hpp"
#include "driver/platform.hpp"

namespace dekcon {

namespace {
constexpr long long redraw_ns = 250'000'000; // four times a second at most

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void on_block(void* self, const Stream& s, long long offset) { static_cast<Progress*>(self)->read(s, offset); }
} // namespace

void Progress::enable(std::FILE* to, int columns) {
    to_ = to;
    platform::prepare_terminal(to);
    // A width of 0 (unknown) or 1 becomes 80, so columns_ - 1 in draw stays positive.
    columns_ = columns > 1 ? columns : 80;
    next_ = 0;
}

void Progress::watch(Stream& s) {
    if (on()) s.watch(on_block, this);
}

void Progress::read(const Stream& s, long long offset) {
    if (!to_) return;
    long long t = now_ns();
    if (t < next_) return;
    next_ = t + redraw_ns;
    draw(s, offset);
}

void Progress::draw(const Stream& s, long long offset) {
    // The size is looked up only when the name changes; a missing or empty file gives 0, which
    // selects the text without a percentage.
    if (s.name() != file_) {
        file_ = s.name();
        const long long size = platform::file_size(file_);
        size_ = size > 0 ? size : 0;
    }
    const std::size_t slash = platform::last_separator(file_);
    std::string name = slash == std::string::npos ? file_ : file_.substr(slash + 1);
    constexpr long long mb = 1000 * 1000;
    char line[512];
    int n;
    if (size_ > 0) {
        // Capped at the size: offset 50 of 40 gives 100, not 125.
        long long pct = (offset >= size_ ? size_ : offset) * 100 / size_;
        n = std::snprintf(line, sizeof line, "dekcon: %s: %s %lld of %lld MB read (%lld%%)", what_, name.c_str(),
                          offset / mb, size_ / mb, pct);
    } else {
        n = std::snprintf(line, sizeof line, "dekcon: %s: %s %lld MB read", what_, name.c_str(), offset / mb);
    }
    if (n < 0) return;
    // snprintf returns the untruncated length, so 600 becomes 511.
    std::size_t len = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
    // The last column stays free, since a wrapped line could not be erased whole.
    if (len > static_cast<std::size_t>(columns_ - 1)) len = static_cast<std::size_t>(columns_ - 1);
    // What standard output holds goes out first, on a line of its own, so
    // that the progress line stays the last line on the terminal.
    if (shown_) std::fputs("\r\033[K", to_);
    std::fflush(stdout);
    std::fwrite(line, 1, len, to_);
    std::fflush(to_);
    shown_ = true;
}

void Progress::clear() {
    if (!shown_ || !to_) return;
    std::fputs("\r\033[K", to_);
    std::fflush(to_);
    shown_ = false;
}

} // namespace dekcon
