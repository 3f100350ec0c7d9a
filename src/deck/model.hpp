// The model as read: the main deck with every file its *INCLUDE keywords
// name spliced in after the *INCLUDE block, up to that file's own *END, to any
// depth. One scan builds it, the same scan that writes keywords.k (the
// expanded model, filtered); nothing else is copied and no file is loaded
// whole. The result is a list of spans over the files, which the geometry and
// set passes read as one spliced stream, and a table of the places in
// keywords.k where the model file changes, so that a per-file attribute can
// be looked up at any read position of either stream (Stream::tag()).
#pragma once

#include <string>
#include <vector>

#include "deck/card_state.hpp"
#include "deck/stream.hpp"

namespace dekcon {

struct Run;
class Out;

// One file of the model. Its tag is its index in Model::files; the main deck
// is tag 0, with parent -1 and depth 0.
struct ModelFile {
    int tag = 0;
    std::string path;   // as opened
    int parent = -1;    // tag of the including file
    int depth = 0;      // include nesting depth
    // The field layout the including line announced with a suffix ("+"
    // long, "%" wide, "-" standard); without one the file reads in the
    // layout of the file that includes it.
    bool own_format = false;
    Format format = Format::standard;
    // Where the line that names it starts in the including file (warnings).
    long long named_at = -1;
};

// The debug entry of one include keyword of the model, in deck order: read
// (a recognized keyword followed by its lines) or not read (skipped).
struct IncludeEntry {
    bool read = false;
    std::vector<std::string> lines;  // "included file: ...\n" and the like
    // An *INCLUDE_TRANSFORM read: the tag of its file, whose offsets and
    // transformation (r.file_attrs, resolved by then) follow the lines.
    int attrs = -1;
};

struct Model {
    std::vector<ModelFile> files;
    // The model as read, over the files (a span's file is its tag).
    std::vector<Span> spans;
    // Positions in keywords.k where the model file changes.
    std::vector<TagMark> keyword_tags;
    // Folders named by *INCLUDE_PATH and *INCLUDE_PATH_RELATIVE, as met.
    std::vector<std::string> declared_paths;
    // One entry per include keyword met, in deck order, and the final
    // pass's place among them.
    std::vector<IncludeEntry> includes;
    std::size_t next_include = 0;
    // Files that could not be read, cycles and include forms not read.
    int problems = 0;

    std::vector<std::string> paths() const;
};

// Scans the main deck (open in `deck` at its start, named r.sourcefile),
// writes keywords.k to `keyword_of` and fills r.model and r.file_attrs (the
// offsets and transformations of each file, by tag: an *INCLUDE_TRANSFORM's
// own added to those of the including file, which a plain *INCLUDE passes
// on as they are). The cards of an *INCLUDE_TRANSFORM are read with the card
// field reader through r.infile, which must not be open and is left closed.
// Every part of the model that cannot be read is a warning on standard error
// and sets r.incomplete.
void build_model(Run& r, Stream& deck, Out& keyword_of);

// Opens the model as read (all spans) as the working deck; with keywords set,
// keywords.k with its file tags instead.
void open_model(Run& r, bool keywords);

// The final pass's entry of an include keyword: the next entry of the model.
void include_entry(Run& r);

// The name of the folder of `path` ("" for a bare file name).
std::string folder_of(const std::string& path);

} // namespace dekcon
