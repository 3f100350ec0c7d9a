// The run context: every stream, switch and carried value of one conversion
// run, owned by the driver and handed by reference to every pass and
// converter.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deck/model.hpp"
#include "deck/offsets.hpp"
#include "deck/blocks.hpp"
#include "deck/card_state.hpp"
#include "deck/params.hpp"
#include "deck/places.hpp"
#include "deck/stream.hpp"
#include "driver/cli.hpp"
#include "driver/out.hpp"
#include "driver/progress.hpp"
#include "driver/references.hpp"
#include "driver/report.hpp"
#include "driver/settings.hpp"
#include "driver/warn.hpp"

namespace dekcon {

// The data bytes of a chunk of a large geometry or set block.
inline constexpr std::size_t default_chunk_bytes = std::size_t{128} << 10;

// One block of a *SET_..._COLLECT set in the source deck: where the block
// starts (the line after its keyword line) and where its data lines start
// (the line after its SID card).
struct CollectBlock {
    long long start;
    long long data;
};
class Workers;
class SectionAhead;
class SetBook;

// A text for standard error held back by a context that runs ahead of the
// main run (the geometry or set section on its own thread), to be written
// when the main run reaches its place: a warning (its place and text;
// `deck` marks one given once per run) or other text.
struct HeldText {
    bool deck = false;
    std::string text;
    bool warning = false;
    Place at;
    // An id pushed out of range by its file's offset, warned of once per
    // file and kind over the whole run: the file's tag and the kind (-1 for
    // any other text).
    int fault_tag = -1;
    int fault_kind = -1;
};

// A part the part pass read: where its keyword line starts in keywords.k,
// its id, and its section field as carried (10 characters).
struct PartSection {
    long long at = -1;
    int pid = 0;
    std::string secid;
};

struct Run {
    // The command line.
    Options opts;
    // Where the run report and the progress line go: standard error when it
    // is a terminal and the run is not quiet; nullptr for neither.
    std::FILE* report_to = nullptr;
    // The debug file's entries counted as they are written, for the report.
    Tally tally;
    Progress progress;
    // Set when part of the model could not be read: the run converts what it
    // could and ends with exit status 3.
    bool incomplete = false;

    // Settings as read, and the switches copied from them at start-up.
    Settings in;
    int cardflag = 0;
    int setflag = 0;
    int geomflag = 0;
    int defflag = 0;
    int stndflag = 0;
    int contflag = 0;
    int icflag = 0;
    int lcflag = 0;
    int tranflag = 0;
    int amrflag = 0;
    int sphflag = 0;
    int plotflag = 0;
    int accelflag = 0;
    int debflag = 1;

    // File names: the source deck and the outputs derived from it.
    std::string sourcefile;
    std::string cardname;
    std::string geomname;
    std::string setname;

    // The model as read: its files, the spans the source deck passes read,
    // the include entries of the debug file. include_paths are the folders
    // searched last for included files (given on the command line).
    Model model;
    std::vector<std::string> include_paths;

    // Streams. infile is the working deck of the current pass: keywords.k,
    // or the model as read (the source deck and its includes) for the set
    // and geometry passes.
    Stream infile;
    Out outfile;   // debug.dekcon
    Out inpfile;   // main input deck
    Out geomfile;  // geometry file
    Out setfile;   // set file
    Out accelfile; // accel_def.zeph
    Out console;   // standard output: progress, warnings, summary
    std::FILE* answer = stdin; // where the overwrite question is answered

    // The current keyword line, upper-cased, without its line end, and the
    // tag of the model file it comes from (Stream::tag() at its start; the
    // position after the line may already be in another file).
    std::string cbuffer;
    int keyword_tag = 0;
    // Where that line starts in the working deck (-1: none read).
    long long keyword_at = -1;
    // Set when a card reader met the next keyword line (or the end of the
    // deck) where a card should begin: the keyword's remaining cards read as
    // blank and nothing more is consumed until the scanner reads that line.
    bool at_keyword = false;

    // The card field reader's view of the current line (comma cards), and
    // the field layouts: the main deck's (*KEYWORD LONG=Y / I10=Y) and the
    // current block's own (a "+", "%" or "-" after the keyword name).
    CardLine card;
    Format deck_format = Format::standard;
    bool block_format_set = false;
    Format block_format = Format::standard;

    // Deck parameters; place counts the parameter keywords the scanner has
    // read in the current pass (see deck/params.hpp).
    Params params;
    int place = 0;
    // Set while the parameter pass reads definitions: fields are taken as
    // written, without looking references up.
    bool raw_fields = false;

    // Carried values: filled by pass 1, read by later sections.
    std::string title = " ";  // problem title
    int soln = 0;             // solution type
    int lctm = 0;             // maximum time step curve ID
    float dthist = 0.0f;      // history output interval
    int dumpcycle = 0;        // restart dump cycle value
    int rsfcycle = 0;         // running restart cycle value
    float slsfac = 0.1f;      // contact penalty scale factor
    int ihq = 2;              // hourglass type
    float qh = 0.1f;          // hourglass coefficient
    float q1 = 1.5f;          // bulk viscosity Q1
    float q2 = 0.06f;         // bulk viscosity Q2
    int qtype = 1;            // bulk viscosity type

    // Running counts handed in and back by the contact pass converters.
    int ncontact = 0;
    int ntied = 0;

    // SPH control values from *CONTROL_SPH.
    int sphbox = 0;
    float sphdeath = 1.0e10f;
    float sphstart = 0.0f;
    float sphmaxv = 0.0f;
    int sphnbr = 0;
    // The SPH section identifiers of the deck, looked up once for the SPH
    // section's part pass (set while it runs).
    const std::vector<std::string>* sph_section_ids = nullptr;
    // The parts of the deck as the part pass of the part descriptions read
    // them, in its order, kept for the SPH control section's smoothing
    // lengths (which would otherwise read every part card again); noted is
    // set once that pass is done. Kept only when the SPH section is written.
    std::vector<PartSection> part_sections;
    bool part_sections_noted = false;
    // In the same way, the identifier texts of the *SECTION_SPH keywords as
    // the section pass read them.
    std::vector<std::string> sph_sections;
    bool sph_sections_noted = false;

    // Geometry counts.
    int nnode = 0;
    int nshell = 0;
    int nsolid = 0;
    int nsph = 0;
    // Composite shell blocks skipped by the shell pass (their elements are
    // missing from the geometry file).
    int composite_blocks = 0;
    long long nsolid10 = 0;  // solids with a ninth or tenth node (dropped)
    // The first block of each (the place of their warnings).
    Place composite_at;
    Place solid10_at;

    // The segment set loaded by the blasts of the deck (the *LOAD_SEGMENT_SET
    // load marked with curve -2), looked up once per run by the first blast.
    bool blastsearched = false;
    int blastssid = 0;

    // Per file of the model (by file tag): identifier offsets and the
    // transformation of its coordinates (attrs_here gives the current one).
    std::vector<IncludeAttrs> file_attrs;
    // A chunk's context on a worker thread reads one block of one file: its
    // attributes, set from the main run (nullptr: by the read position).
    const IncludeAttrs* block_attrs = nullptr;
    // Ids that a file's offsets push out of the outputs' range.
    OffsetFaults offset_faults;
    // *DEFINE_TRANSFORMATION definitions by TRANID, collected once when an
    // include names one.
    std::map<long long, Affine> transformations;

    // The _COLLECT set blocks of the source deck by set kind (1 node, 2 solid,
    // 3 shell, 4 part, 5 segment) and set id, in deck order; gathered in one
    // scan by the set pass at the first such block.
    bool collect_indexed = false;
    std::map<std::pair<int, int>, std::vector<CollectBlock>> collect_blocks;

    // The sets of the model and what the rules of the set pass resolved
    // (see geometry/set_rules.hpp), made by the first rule set.
    std::shared_ptr<SetBook> set_book;
    // The ids the written lines name and the definitions written, checked
    // at the end of the run (see driver/references.hpp).
    References refs;

    // Position in the main input deck of the line that the SPH count is
    // written back into at the end of the run (-1: none taken).
    long long sphpos = -1;

    // Where each keyword line of the source deck starts, noted while
    // keywords.k is written; the geometry and set passes go by it.
    BlockIndex blocks;
    // Where each keyword line of keywords.k starts, and its name; the
    // passes over keywords.k go by it (unless switched off: they then scan
    // keywords.k whole, as tests compare).
    KeywordIndex keyword_index;
    bool use_keyword_index = true;
    // keywords.k files of at least this many bytes are indexed in pieces,
    // on several threads.
    long long keyword_index_split_min = 4LL << 20;

    // Whether the geometry and set converters read a whole data line at once
    // where they can (columns.hpp); off, every line goes through the card
    // field reader (tests compare both).
    bool fast_columns = true;
    // Threads that convert the data lines of large node, element and set
    // blocks: 0 for the default (see default_threads), 1 for none besides
    // the main one. A block is cut into chunks of about chunk_bytes of data
    // lines.
    int jobs = 0;
    std::size_t chunk_bytes = default_chunk_bytes;
    // The worker threads, started for the first block that needs them.
    std::shared_ptr<Workers> workers;
    // The model scan seeks from one line that begins with "*" to the next
    // over a list of where they start, made by a few threads before each
    // file of the model is scanned (deck/line_index.hpp): for the files of
    // at least line_index_min bytes (0: every file; below zero: none), and
    // given up past line_index_max of them.
    long long line_index_min = 8LL << 20;
    std::size_t line_index_max = 2'000'000;
    // Threads the run may still start before starting one fails as when
    // the system can make no more (tests); below zero, no bound.
    int thread_allowance = -1;

    // Set in the context of the geometry or set section when it runs on its
    // own thread (and of a chunk on a worker thread): its texts for standard
    // error are held here instead.
    bool hold_stderr = false;
    std::vector<HeldText> held_stderr;
    // The places of the model (which file and line a position of a working
    // stream stands for), made by the scan that writes keywords.k and shared
    // by every context of the run; and the warnings given, in order.
    std::shared_ptr<Places> places;
    std::vector<Warning> warnings;
    // Cards read from memory with no origin of their own (an include's
    // cards, taken from its lines): the model file they come from and where
    // each of their lines starts in it.
    int memory_tag = -1;
    std::vector<long long> memory_lines;
    // The geometry section and the set section running ahead, each on its
    // own thread, joined where the section stands among the others (see
    // geometry/overlap.hpp).
    std::shared_ptr<SectionAhead> ahead;
    std::shared_ptr<SectionAhead> sets_ahead;
};

} // namespace dekcon
