// The working deck as a byte stream: read a character, step back one, remember
// a position and return to it, rewind. The deck is never held whole: a file is
// read through one fixed buffer, so memory does not grow with the deck.
//
// A carriage return directly before a newline is part of the line end: get()
// returns the pair as one '\n', so every reader sees Windows decks exactly like
// Unix ones. peek() and the raw line copy see the bytes as they stand, with one
// exception: a file that holds carriage returns and no newline at all (lines
// ended the old Mac way) has every carriage return read as a newline, in the
// window itself, so that every reader, fast paths included, sees its lines;
// positions are those of the file, byte for byte. (Such a file is read once
// more to the end on opening, to see that no newline follows.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dekcon {

class Out;
class KeywordIndex;
class LineIndex;
class DeckBytes;

// One byte range of a spliced stream: bytes [begin, end) of file `file`
// (end < 0: up to the file's end), at virtual position `vbegin`, followed by
// a virtual newline when `newline` is set.
struct Span {
    int file = 0;
    long long begin = 0;
    long long end = -1;
    long long vbegin = 0;
    bool newline = false;
    int tag = 0;  // the model file the bytes come from
};

// Where the file tag changes: from virtual position `at` on, `tag`.
struct TagMark {
    long long at = 0;
    int tag = 0;
};

// True when the data (the file from its position to its end) holds carriage
// returns and no newline: its lines end in carriage returns.
bool cr_line_ends(std::string_view data);
bool cr_line_ends(std::FILE* f);

class Stream {
public:
    static constexpr int eof = -1;

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();

    // Opens a file for reading; false (errno set) when it cannot be opened or
    // is a directory.
    bool open(const std::string& path);
    // Reads from a copy of the given bytes (tests, fuzzing; cards read again
    // from text), as bytes of the model file `tag`.
    void open_memory(std::string data, int tag = 0);
    // Reads the given bytes where they stand, without a copy: they must
    // stay as they are while the stream reads them.
    void open_view(std::string_view data);
    // Opens the spliced stream of the given spans over the given files
    // (spans in order of vbegin, laid end to end; the first at 0). Tags give
    // tag() its answers; empty, the spans' own tags are used. False (errno
    // set) when the first file cannot be opened; a later one that cannot be
    // raises IoError when it is reached.
    bool open_spliced(std::vector<std::string> files, std::vector<Span> spans, std::vector<TagMark> tags = {});
    void close();
    bool is_open() const { return fp_ != nullptr || memory_; }
    const std::string& name() const { return name_; }

    int get() {
        last_ = pos_;
        if (pos_ == end_ && !fill(1)) return eof;
        unsigned char c = static_cast<unsigned char>(data_[pos_++]);
        if (c == '\r') {
            if (pos_ == end_) fill(1);
            if (pos_ < end_ && data_[pos_] == '\n') {
                ++pos_;
                return '\n';
            }
        }
        return c;
    }

    // Steps back over the character of the last get(): only one at a time.
    void unget() { pos_ = last_; }

    long long tell() const { return shift_ + base_ + static_cast<long long>(pos_); }
    // The tag of the model file the current position reads from (0 for a
    // plain file): the file of the next byte.
    int tag() const { return tag_at(tell()); }
    // The tag of the file of the line being read: that of the byte before
    // the position, so that at a line start (a card cut short by the next
    // keyword line, a block read to its end) it is still the file of the
    // line before, the block's own.
    int line_tag() const {
        const long long at = tell();
        return tag_at(at > 0 ? at - 1 : 0);
    }
    // The tag of the byte at virtual position `at`. Cheap enough to ask per
    // field: the range of positions of the last answer is kept, and only a
    // position outside it is looked up.
    int tag_at(long long at) const { return mark_at(tags_, tag_cache_, at, spans_.empty() ? 0 : spans_[span_].tag); }

    // Marks of the main deck's field layout (the value of a Format) from the
    // positions where a *KEYWORD line sets one, handed over by the owner of
    // both, as attach_index; dropped when the stream is closed or opened anew.
    void attach_layouts(const std::vector<TagMark>* marks) { layouts_ = marks; }
    // The layout in force at position `at` (Format::standard, 0, without a
    // mark before it); -1 without marks attached.
    int layout_at(long long at) const { return layouts_ ? mark_at(*layouts_, layout_cache_, at, 0) : -1; }
    void seek(long long pos);
    void rewind() { seek(0); }

    // Up to n raw bytes from the current position, without consuming them;
    // shorter only at the end of the file, or of a span (a span ends at a
    // line start, so a line is never cut).
    std::string_view peek(std::size_t n);
    // Consumes n bytes (at most what peek() returned).
    void skip(std::size_t n) { pos_ += n; last_ = pos_; }

    // The fast way to read a fixed-width field: when the next n bytes hold no
    // line end ('\n' or '\r'), consumes them exactly as n get() calls would and
    // returns them (valid until the next read); otherwise, and when fewer than
    // n bytes are left, consumes nothing and returns an empty view, and the
    // caller reads character by character.
    std::string_view take_plain(std::size_t n) {
        if (n == 0 || (end_ - pos_ < n && !fill_at_least(n))) return {};
        const char* p = data_ + pos_;
        // Eight bytes at a time: a word with no byte below 14 holds no line
        // end; a word that has one is looked at byte by byte.
        std::size_t k = 0;
        for (; k + 8 <= n; k += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + k, 8);
            if ((w - 0x0E0E0E0E0E0E0E0EULL) & ~w & 0x8080808080808080ULL) break;
        }
        for (; k < n; ++k)
            if (p[k] == '\n' || p[k] == '\r') return {};
        pos_ += n;
        last_ = pos_ - 1;
        return {p, n};
    }

    // Passes over lines up to the first one whose first byte is `c`, and
    // stops on that byte; the current position counts as the start of a line.
    // False, at the end of the data, when there is none. This is what
    // skip_line() line after line with a test of the first byte does.
    bool skip_to_line_starting(char c) { return to_line_starting(c, nullptr); }

    // Copies lines byte for byte up to the first one whose first byte is `c`
    // (the current position counts as the start of a line), and stops on that
    // byte; at the end of the data, false.
    bool copy_to_line_starting(char c, Out& out);

    // Reads the rest of the current line as get() calls up to the newline (or
    // the end of the data) would, and appends its first `max` characters to
    // dest; the line end is consumed and not appended.
    void take_line(std::string& dest, std::size_t max);

    // Consumes the rest of the current line, its newline included.
    void skip_line();
    // Copies the rest of the current line, its newline included, byte for byte.
    void copy_line(Out& out);
    // True when the position is at the end of the data.
    bool at_end() { return pos_ == end_ && !fill(1); }
    // True when the next n bytes (which must be in the window, as after
    // peek or take_plain) hold no comma and no "&": such a line is read in
    // fixed columns with no parameter in it. The window is searched once
    // for the next of either, so that lines before it cost nothing more.
    bool fixed_columns(std::size_t n) {
        long long at = tell();
        if (at >= clean_from_ && at + static_cast<long long>(n) <= clean_until_) return true;
        const char* p = data_ + pos_;
        std::size_t avail = end_ - pos_;
        const void* comma = std::memchr(p, ',', avail);
        std::size_t first = comma ? static_cast<std::size_t>(static_cast<const char*>(comma) - p) : avail;
        const void* amp = std::memchr(p, '&', first);
        if (amp) first = static_cast<std::size_t>(static_cast<const char*>(amp) - p);
        clean_from_ = at;
        clean_until_ = at + static_cast<long long>(first);
        return n <= first;
    }

    // True when the position is the start of a line: the start of the data
    // or right after a newline. The window always keeps the byte before the
    // position, so this needs no read.
    bool at_line_start() const { return pos_ == 0 ? base_ == 0 : data_[pos_ - 1] == '\n'; }

    // What the positions of the data now open stand for, so that a warning
    // can name the model's own file and line: nothing known, the model as
    // read (the source deck and its includes), or keywords.k; `base` is
    // added to a position first (a piece of either held in memory). Set by
    // the owner after opening; cleared when the stream is closed.
    struct Origin {
        enum Kind { none, model, keywords } kind = none;
        long long base = 0;
    };
    void set_origin(Origin o) { origin_ = o; }
    Origin origin() const { return origin_; }
    // The 1-based number of the line that holds position `pos` of data held
    // in memory (0 for a file).
    long long memory_line(long long pos) const;

    // The index of the keyword lines of the data now open, when the owner of
    // both hands one over; dropped when the stream is closed or opened anew,
    // so that it never stands for other data.
    void attach_index(const KeywordIndex* index) { index_ = index; }
    const KeywordIndex* index() const { return index_; }

    // Where the lines that begin with "*" start in the file now open, when
    // the owner of both hands the list over: skip_to_line_starting('*') then
    // seeks to the next of them instead of reading the lines between. Taken
    // only for a plain file opened with open() whose lines end in newlines
    // (the list's own rule of line starts), and only the list made for that
    // file; false otherwise. Dropped when the stream is closed or opened
    // anew.
    bool attach_lines(const LineIndex* lines);
    const LineIndex* lines() const { return lines_; }
    // Whether the data now open is one plain file whose lines end in
    // newlines (the files a list of line starts can be made for).
    bool plain_file_lines() const;

    // Called after each block read from a file, with the file offset the
    // bytes read reach (the progress display). Kept over open() and close().
    using Watch = void (*)(void* ctx, const Stream& s, long long offset);
    void watch(Watch w, void* ctx) {
        watch_ = w;
        watch_ctx_ = ctx;
    }

private:
    // The last answer of a lookup in marks and the virtual positions [lo, hi)
    // it holds for.
    struct MarkCache {
        int value = 0;
        long long lo = 0;
        long long hi = 0;
    };
    // The value of the last mark at or before `at` (that of the first mark
    // before them all; `none` without marks).
    static int mark_at(const std::vector<TagMark>& marks, MarkCache& cache, long long at, int none);
    // Reads what the stream reads, at any position and from any thread.
    friend class DeckBytes;

    // Makes at least `want` bytes available from pos_ (fewer at the end of the
    // file); false when none is left.
    bool fill(std::size_t want);
    // skip_to_line_starting, copying what it passes over when out is given.
    bool to_line_starting(char c, Out* out);
    // skip_to_line_starting('*') by the list of line starts: true, at the
    // line found, or false at the end; -1 when the list cannot answer (the
    // file is not what it was when the list was made: the list is dropped).
    int to_listed_line();
    // fill(n), then true when n bytes are available.
    bool fill_at_least(std::size_t n) {
        fill(n);
        return end_ - pos_ >= n;
    }
    // Reads more of the current span, as fill() does, without leaving it.
    void read_span(std::size_t want);
    // Takes over an open file as the current one, with a fresh window.
    void adopt(std::FILE* fp, int file);
    // Whether the lines of file `file`, open in fp_ (its position left
    // anywhere), end in carriage returns.
    bool cr_file(int file);
    // Makes span k current with its window at file offset `off`.
    void enter_span(std::size_t k, long long off);
    void open_file(int file);

    std::FILE* fp_ = nullptr;
    bool memory_ = false;
    std::string name_;
    std::vector<char> buf_; // the bytes of a memory stream
    // A file's window, not cleared when made: only the pages its reads reach
    // are touched.
    std::unique_ptr<char[]> window_;
    // The window: data_ points into buf_ or window_; for a file it is page-aligned and
    // base_ is kept a multiple of the page size, so that every read lands at
    // the same offset within a page as the file data it copies (copies between
    // differently aligned addresses cost several times as much).
    char* data_ = nullptr;
    std::size_t cap_ = 0;  // bytes data_ can hold
    std::size_t pos_ = 0;  // next byte in data_
    std::size_t end_ = 0;  // bytes valid in data_
    std::size_t last_ = 0; // where the last get() started
    long long base_ = 0;   // file offset of data_[0]
    Watch watch_ = nullptr;
    void* watch_ctx_ = nullptr;
    bool file_end_ = false; // no more bytes of the current span to read

    // The spliced stream: files, spans, the current span and file, and
    // virtual minus file position of the current span.
    std::vector<std::string> files_;
    std::vector<Span> spans_;
    std::vector<TagMark> tags_;
    mutable MarkCache tag_cache_;
    const std::vector<TagMark>* layouts_ = nullptr;
    mutable MarkCache layout_cache_;
    // The files whose carriage returns are line ends, by path, as found
    // when each was first opened (kept over open() and close(): a model
    // reopens its files many times), and whether the current one's are.
    std::unordered_map<std::string, bool> cr_paths_;
    bool cr_ = false;
    std::size_t span_ = 0;
    int file_ = -1;
    long long shift_ = 0;
    long long limit_ = -1;     // file offset where the span's bytes end (-1: the file's end)
    bool newline_due_ = false; // the span's virtual newline is still to come
    // Bytes known to hold no comma and no "&" (fixed_columns).
    long long clean_from_ = -1;
    long long clean_until_ = -1;
    const KeywordIndex* index_ = nullptr;
    const LineIndex* lines_ = nullptr;
    Origin origin_;
};

} // namespace dekcon
