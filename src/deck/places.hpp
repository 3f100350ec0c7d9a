// Places in the model: which file and line of the model a position of a
// working stream stands for, so that a warning names the line the user wrote
// (never a line of keywords.k, which is the model filtered and spliced).
//
// keywords.k is the model as read with stretches of lines left out (the data
// lines of node, element and set blocks): between two such stretches its
// bytes are those of the model, one for one. The map keeps one mark per
// stretch where the two part (keyword position, model position), so it grows
// with the number of blocks whose lines were dropped, not with the deck. A
// model position is a position in one of the spans of the model as read,
// which gives the file and its byte offset; the line number of an offset is
// counted in the file when a warning asks for it, from the nearest offset
// counted before (so warnings in deck order cost one read of the file).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "deck/stream.hpp"

namespace dekcon {

// A file of the model and a line in it (1-based; 0 when not known).
struct Place {
    std::string file;
    long long line = 0;
};

// From keywords.k position `at` on, keywords.k reads the model as read from
// position `model` on.
struct PlaceMark {
    long long at = 0;
    long long model = 0;
};

class Places {
public:
    // Notes that the byte keywords.k will hold at `at` is the byte at
    // position `model` of the model as read. A mark is kept only where the
    // two part from what the last mark says.
    void note(long long at, long long model);
    // The files of the model (by tag) and the spans of the model as read,
    // once the scan that writes keywords.k has made them.
    void set_model(std::vector<std::string> files, std::vector<Span> spans);

    // The model position keywords.k position `at` stands for.
    long long model_of(long long at) const;
    // The place of a model position; of a keywords.k position; of a byte
    // offset of the model file `tag`.
    Place of_model(long long pos) const;
    Place of_keywords(long long at) const { return of_model(model_of(at)); }
    Place of_file(int tag, long long offset) const;
    // The path of model file `tag` ("" when there is none such).
    std::string file(int tag) const;

    std::size_t marks() const { return marks_.size(); }

    // The 1-based number of the line that holds byte `offset` of the file
    // `path` (0 when it cannot be read).
    long long line_of(const std::string& path, long long offset) const;

private:
    std::vector<PlaceMark> marks_;
    std::vector<std::string> files_;
    std::vector<Span> spans_;
    // Offsets already counted, per file: offset -> line number there. Asked
    // from every thread that warns.
    mutable std::mutex lock_;
    mutable std::map<std::string, std::map<long long, long long>> counted_;
    mutable std::map<std::string, bool> cr_files_; // lines end in carriage returns

};

// The place a position of stream `in` stands for: by what the stream reads
// (Stream::origin()) and the run's map; for a stream of bytes in memory with
// no origin, its name and the line counted in its bytes.
Place place_of(const Places* places, const Stream& in, long long pos);

} // namespace dekcon
