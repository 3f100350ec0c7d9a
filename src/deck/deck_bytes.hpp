// The bytes a stream reads, at any of its positions and from any thread at
// once: the worker threads read the parts of a large block they convert
// themselves, each at its own place in the deck, instead of one thread
// reading the block for all of them. A memory stream's bytes are given where
// they stand; the model's files are read at their offsets (positioned reads),
// with the line ends a spliced stream adds where a file lacks its last one,
// and carriage returns read as newlines in a file whose lines end in them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "deck/stream.hpp"

namespace dekcon {

class DeckBytes {
public:
    // What `s` reads now (a memory stream's bytes must then stay as they
    // are, and the stream open, while they are read here).
    explicit DeckBytes(const Stream& s);
    ~DeckBytes();
    DeckBytes(const DeckBytes&) = delete;
    DeckBytes& operator=(const DeckBytes&) = delete;

    // The bytes at stream positions [from, to), fewer at the end of the
    // data: a view of a memory stream's bytes, or of `buf`, which they are
    // read into (it keeps its size for the next read). IoError when a file
    // cannot be read.
    std::string_view read(long long from, long long to, std::string& buf) const;

private:
    struct File;
    // The open file `k`, opened at its first read.
    File& file(int k) const;

    const char* memory_ = nullptr;
    std::size_t memory_size_ = 0;
    std::vector<std::string> paths_;
    std::vector<Span> spans_;
    std::vector<bool> cr_; // by file: lines end in a carriage return alone
    mutable std::mutex lock_;
    mutable std::vector<std::unique_ptr<File>> files_;
};

} // namespace dekcon
