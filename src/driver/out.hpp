// One output file of the run, written with printf formats. Every write is
// checked: a file that cannot be created or written raises IoError, which ends
// the run with a message naming the file, so no run reports success after
// losing output.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dekcon {

// A file that cannot be opened, read or written.
class IoError : public std::runtime_error {
public:
    // "cannot <action> <file>: <reason>"
    IoError(const std::string& action, const std::string& file, const std::string& reason)
        : std::runtime_error("cannot " + action + " " + file + (reason.empty() ? "" : ": " + reason)) {}
};

class Out {
public:
    Out();
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    ~Out();

    // Creates (truncates) the file; IoError when that fails.
    void open(const std::string& path);
    // Writes into memory; text() returns what was written (tests, fuzzing).
    void open_memory();
    // Writes to an already open stream that the caller owns (standard output).
    void attach(std::FILE* fp, const std::string& name);
    // Appends to a string that the caller owns and reads, without a stream
    // between (the geometry and set lines of a chunk); tell() is its size
    // and seek() does nothing.
    void open_string(std::string& text);
    bool is_open() const { return fp_ != nullptr || str_ != nullptr; }
    const std::string& name() const { return name_; }

    void w(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void put(std::string_view s) {
        // A file's texts gather in its stage and go to the system a
        // megabyte at a time (a library call per line costs more than the
        // copy).
        if (staged_ && static_cast<std::size_t>(stage_end_ - staged_) >= s.size()) {
            std::memcpy(staged_, s.data(), s.size());
            staged_ += s.size();
            return;
        }
        put_other(s);
    }
    void put(char c);
    // put(s), but a file written behind may take a large text over instead
    // of copying it: s is then left empty (with the capacity of a text
    // written before).
    void put_taken(std::string& s);

    long long tell();
    void seek(long long pos);
    void flush();
    // Closes the file; IoError when a write or the close failed.
    void close();
    // Closes every file given (nullptr: none), the writers of files written
    // behind finishing side by side; IoError, once all are closed, for the
    // first that failed.
    static void close_all(std::initializer_list<Out*> files);
    // What a memory stream holds so far.
    std::string text();
    // Exchanges the streams of two Outs (a file handed to another context
    // for a while and back). Not for memory streams: their buffer is tied
    // to the Out that opened them.
    void swap(Out& other) noexcept;

    // Makes the file written from a thread of its own: what is written is
    // handed over in blocks (a few megabytes in flight) and written in order
    // while the writer goes on; tell, seek, flush and close wait for the
    // blocks handed over. A write that failed there raises IoError at the
    // next hand-over or at close. For the large files of a run with threads.
    // False, and the file written as before, when no thread can be started
    // (`allowance`: see start_thread).
    bool write_behind(int* allowance = nullptr);

private:
    [[noreturn]] void fail(const char* what);
    void put_other(std::string_view s);
    // Hands what is staged to the stream (fwrite); IoError when that fails.
    void spill();
    // spill() where a failure cannot be raised (the stream is closed
    // after it all the same).
    void spill_quietly() noexcept;
    struct Behind;
    // What is written while the file is written behind: appended to
    // pending_, handed over when a block is full.
    void behind_append(std::string_view s);
    void hand_over();
    // Hands `text` over to the writer, leaving it empty; with `reuse`, with
    // the memory of a written block when there is one.
    void give(std::string& text, bool reuse);
    // Hands the rest over and waits until everything is written.
    void drain();
    // Drains, then stops the writer thread.
    void stop_behind();
    // Stops the writer thread once what is handed over and pending is
    // written, whatever it meets.
    void end_behind() noexcept;
    // Tells the writer thread to end once what is handed over and pending is
    // written, without waiting for it (close waits).
    void let_behind_end() noexcept;

    std::FILE* fp_ = nullptr;
    std::string* str_ = nullptr;
    bool owned_ = false;
    std::string name_;
    char* mem_ = nullptr;
    std::size_t mem_size_ = 0;
    std::unique_ptr<Behind> behind_;
    std::string pending_;
    // The texts put to a file opened here not handed to it yet (the C
    // library holds none of a file's own): [stage_, staged_), room up to
    // stage_end_. Null while fp_ is not written that way (no stream, a
    // stream attached, a string, a file written behind).
    std::unique_ptr<char[]> stage_;
    char* staged_ = nullptr;
    char* stage_end_ = nullptr;
    // Where a file opened here stands, its own writes counted (-1: ask the
    // stream, as for a stream attached or a file written behind).
    long long at_ = -1;
};

} // namespace dekcon
