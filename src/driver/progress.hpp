// The progress line: on a terminal, while a large deck is read, one line on
// standard error redrawn in place with the section being written and the
// bytes of the deck read. The streams of the run report each block they read
// (Stream::watch); the line is redrawn from there at most a few times a
// second, so a run pays one clock reading per block read.
#pragma once

#include <cstdio>
#include <string>

namespace dekcon {

class Stream;

class Progress {
public:
    Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { clear(); }

    // Shows the line on `to` from now on (`to` is a terminal), cut to
    // `columns` characters so that it never wraps.
    void enable(std::FILE* to, int columns);
    bool on() const { return to_ != nullptr; }
    // Lets `s` report its blocks to this display (nothing when it is off).
    void watch(Stream& s);
    // The section now being written.
    void section(const char* what) { what_ = what; }
    // Erases the line, when one is shown.
    void clear();

    // A block of `s` read up to `offset`: redraws when it is time to.
    void read(const Stream& s, long long offset);

private:
    void draw(const Stream& s, long long offset);

    std::FILE* to_ = nullptr;
    int columns_ = 80;
    const char* what_ = "";
    std::string file_;     // the file whose size is known
    long long size_ = 0;   // its size
    long long next_ = 0;   // steady clock (ns) of the next redraw
    bool shown_ = false;
};

// Decks larger than this get a progress line.
constexpr long long progress_min_bytes = 50LL * 1000 * 1000;

} // namespace dekcon
