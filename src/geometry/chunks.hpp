// The data lines of large node, element and set blocks converted on several
// threads. The block is split at byte offsets into pieces of about the chunk
// size; each worker reads its own piece from the deck and finds where its
// chunk begins and ends itself: at the first line start at or after each
// offset, and, for elements of several cards, at the first line there that
// begins an element (found beforehand on the worker threads, see
// BlockCuts). A worker converts its chunk with the converter's
// own data-line loop, run on a memory stream over the chunk with a context
// of its own that writes into memory; the coordinating thread hands the
// chunks' outputs to the files in deck order and adds up their counts, so
// the files, counts and log entries are those of the one-thread run. At most
// two chunks per thread are in flight.
//
// A converter takes part by giving its data-line loop as a `Lines` type:
//   struct State { ... };                          what the loop carries
//                                                  (last element's values)
//   static constexpr ElementCards cards;           where elements start
//   static constexpr int max_cards;                the most cards `cards` gives
//   static void lines(Run&, int c, int flag, State&);   the loop, from the
//                                                  card_start of its first line
//   static bool merge(Run&, State& total, const State& chunk,
//                     std::string& geom, std::string& sets);
//       writes one chunk's output after those before it (which it may take
//       over: the strings are left empty or holding other text) and carries its
//       values; false when the chunk must be converted again in order, on
//       the main thread, with the state carried in (output that depends on
//       what came before, in a form the merge cannot redo).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <algorithm>
#include <vector>

#include "deck/deck_bytes.hpp"
#include "deck/fields.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

// The number of data lines (cards, "$" lines not counted) of the element
// whose first data line is given (its line end included, at most 64 kB of
// it), in the main run's reading state (a card format may spread an
// element over more lines); nullptr for converters where every data line
// is one element.
using ElementCards = int (*)(const Run& r, std::string_view first_line);

// The threads a run converts with: r.jobs, or the default when it is 0 (see
// default_threads).
int thread_count(const Run& r);

// The default thread count on a machine of `cores` cores: one per core on
// a machine of up to default_threads_min cores; on a larger one, one per
// core but three, for the thread that writes the geometry file, the one
// that hands out the chunks and the main thread's sections, between
// default_threads_min and default_threads_max. A gigabyte of deck takes
// about 2 s of work on the threads and its geometry file about 0.2 s of
// writing into the page cache on the one thread that writes it: about a
// dozen threads keep the writer busy, more only wait for it, and threads
// that take the writer's core slow it.
inline constexpr int default_threads_min = 8;
inline constexpr int default_threads_max = 12;
int default_threads(int cores);

// What the field readers look at in the main run besides the stream, as it
// stands at a block's data lines: taken once per block on the coordinating
// thread, and given to each chunk's context.
struct ReadingState {
    std::string cbuffer;
    const IncludeAttrs* attrs = nullptr;
    Format format = Format::standard;
    int place = 0;
    bool fast_columns = true;
    // The model's files and lines, and what the block's positions stand for.
    std::shared_ptr<Places> places;
    Stream::Origin origin;
};
ReadingState reading_state(const Run& main);

// Makes the context a chunk is converted in: a fresh run that carries the
// main run's reading state.
void worker_context(const ReadingState& main, Run& w);

class Workers {
public:
    struct Task {
        virtual ~Task() = default;
        virtual void run() = 0;
        std::atomic<bool> done{false};
        std::exception_ptr error;
    };

    // Starts up to `threads` threads: as many as can be started (see
    // start_thread; `allowance` may be nullptr).
    Workers(int threads, int* allowance);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    // The threads started, and those asked for.
    int threads() const { return static_cast<int>(threads_.size()); }
    int wanted() const { return wanted_; }

    void submit(Task& t);
    // Waits until t has run; rethrows what it threw.
    void wait(Task& t);
    // Waits without rethrowing.
    void settle(Task& t) noexcept;

private:
    void work();

    std::mutex lock_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<Task*> queue_;
    std::atomic<std::size_t> queued_tasks_{0}; // the queue's length, read without the lock
    bool stopping_ = false;
    int waiting_ = 0;  // threads asleep until a task is done
    int sleeping_ = 0; // threads asleep until a task is queued
    int wanted_ = 0;
    std::vector<std::thread> threads_;
};

// Where the data lines of the block from the current position of r.infile
// end when they are to be converted in chunks; -1 when they are converted on
// the main thread (one thread, no complete block index, a small block).
long long chunked_end(Run& r);

// The chunks of the data lines [begin, end) of a block: the block is cut at
// about every `bytes` bytes (the last piece takes what is left when that is
// not much more than one), and each chunk runs from the first line of an
// element at or after its cut to the first one at or after the next cut.
// Where elements are one data line each, a chunk is found by the thread that
// converts it: it reads its piece, and a line or so past it, from the deck
// and takes the first line start in it as the chunk's start and the first
// line start past the piece as its end; a cut inside a comment line, a CR LF
// pair or any other line falls to the next line start, so the two chunks
// beside it agree on their edge. Where an element may have several cards,
// which card a line is depends on every line before it. Most forms settle
// it within a few lines (after a one-card line, whatever came before, the
// next line begins an element), and find_elements takes each cut's first
// element start from the few kilobytes around it; where that does not
// settle every cut (every card alike), it scans every piece on the worker
// threads for each card a piece may begin in, and the pieces' answers,
// chained in deck order, give each the first element start in it, as the
// one-thread reading meets it.
class BlockCuts {
public:
    BlockCuts(const Run& r, long long begin, long long end, std::size_t bytes, ElementCards cards, int max_cards);
    std::size_t pieces() const { return n_; }
    // With several cards per element, finds the element starts on the
    // pool's threads: first from the few kilobytes around each cut (see
    // start_nearby), and where that does not settle every cut, from a scan of
    // every piece. True when the bytes around the cuts settled them all.
    bool find_elements(Workers& pool, bool nearby = true);
    // The bytes of chunk k, read into buf (or viewed in a memory deck), and
    // their position in the deck; empty when no element begins in piece k.
    // From any thread.
    std::string_view chunk(std::size_t k, std::string& buf, long long& start) const;
    // The main run's reading state at the block.
    const ReadingState& reading() const { return reading_; }

    // What a scan of one piece gives, for each card an element may be at
    // where the piece begins (cards of the current element already read):
    // the first element start in it (-1: none), and the cards read of the
    // element at its end.
    struct Scan {
        long long first[4] = {-1, -1, -1, -1};
        int at_end[4] = {0, 0, 0, 0};
    };
    Scan scan(std::size_t k, std::string& buf) const;

    // The first element start in piece k (-1: none) found from the bytes
    // around its cut: the cards still to come of the element the piece's
    // first line belongs to are what every count possible some lines before
    // it comes to, where all come to the same (after a one-card line every
    // count is zero). False where they do not, or where a line runs past the
    // bytes read: the cut is left to the scan of every piece.
    bool start_nearby(std::size_t k, std::string& buf, long long& first) const;

private:
    // Carries, over one data line, the cards still to come of the current
    // element for each count a piece may begin with (left[h] for count h);
    // the bits of the counts at which the line begins an element.
    unsigned data_line(int (&left)[4], std::string_view line) const;
    // The cut before piece k.
    long long cut(std::size_t k) const;
    // Piece k from the first line start at or after its cut to the first
    // one at or after the next cut: the bytes, and their position.
    std::string_view piece(std::size_t k, std::string& buf, long long& start) const;

    const Run& r_;
    ReadingState reading_;
    DeckBytes deck_;
    long long begin_, end_;
    std::size_t bytes_;
    std::size_t n_;
    ElementCards cards_;
    int max_cards_;
    // With several cards: the element that begins chunk k and the end of
    // the chunk (-1: none begins in piece k).
    std::vector<long long> starts_, ends_;
};

// One chunk: a piece's data lines and what its loop made of them.
struct Chunk {
    std::string buf;         // bytes read from the deck
    std::string_view data;   // the chunk's bytes
    long long start = 0;     // their position in the deck
    long long used = 0;      // bytes the loop read before it stopped
    std::string geom, sets;  // what the loop wrote
    long long counts[5] = {0, 0, 0, 0, 0}; // nodes, shells, solids, SPH particles, ten-node solids
    bool at_keyword = false;
    std::vector<OffsetFault> faults;  // ids the file's offsets pushed out of range
    std::vector<long long> parts;          // the part ids its lines name, each once
    // What the chunk's positions stand for in the model, and the warnings
    // its loop gave, held for the main run.
    Stream::Origin origin;
    std::vector<HeldText> held;
    bool parameters = false; // lines that name parameters: not converted here
};

// Runs a Lines loop over a chunk in the context w.
template <class L>
void convert_chunk(Chunk& ch, Run& x, typename L::State& st) {
    x.infile.open_view(ch.data);
    x.infile.set_origin(ch.origin);
    ch.geom.clear();
    ch.sets.clear();
    x.geomfile.open_string(ch.geom);
    x.setfile.open_string(ch.sets);
    int flag = 0;
    int c = card_start(x, flag);
    L::lines(x, c, flag, st);
    ch.used = x.infile.tell();
    ch.at_keyword = x.at_keyword;
    x.geomfile.close();
    x.setfile.close();
    x.infile.close();
    ch.counts[0] = x.nnode;
    ch.counts[1] = x.nshell;
    ch.counts[2] = x.nsolid;
    ch.counts[3] = x.nsph;
    ch.counts[4] = x.nsolid10;
    ch.faults = std::move(x.offset_faults.pending);
    ch.parts = x.refs.parts.take();
    ch.held = std::move(x.held_stderr);
}

// Whether a chunk's lines may name parameters ("&name", or "<...>" on a
// comma card), which only the main run can look up.
inline bool needs_parameters(std::string_view data) {
    if (data.empty()) return false;
    return std::memchr(data.data(), '&', data.size()) || std::memchr(data.data(), '<', data.size());
}

// The chunks of a run of pieces, converted one after the other by one
// worker: one piece each, unless the pieces are small (tests cut a block
// at every byte), where a task of its own per piece would cost more than
// the piece.
template <class L>
struct ChunkTask : Workers::Task {
    struct Part : Chunk {
        typename L::State state{};
    };
    const BlockCuts* cuts = nullptr;
    std::size_t first = 0; // the first piece
    std::size_t count = 0;
    std::vector<Part> parts;

    void run() override {
        if (parts.size() < count) parts.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            Part& p = parts[k];
            p.state = typename L::State{};
            p.data = cuts->chunk(first + k, p.buf, p.start);
            p.parameters = needs_parameters(p.data);
            if (p.parameters || p.data.empty()) {
                p.geom.clear();
                p.sets.clear();
                p.used = static_cast<long long>(p.data.size());
                p.parts.clear();
                for (long long& n : p.counts) n = 0;
                continue;
            }
            p.origin = cuts->reading().origin;
            p.origin.base += p.start;
            Run w;
            worker_context(cuts->reading(), w);
            convert_chunk<L>(p, w, p.state);
        }
    }
};

// Writes a chunk's output as it stands into the main run's files; a file
// written behind takes the text over instead of copying it.
inline void put_chunk(Run& r, std::string& geom, std::string& sets) {
    r.geomfile.put_taken(geom);
    r.setfile.put_taken(sets);
}

// The run's worker threads, started at the first call; nullptr when none
// could be started (the blocks are then converted on the calling thread).
Workers* workers(Run& r);

// The tasks in flight at once on `threads` threads.
std::size_t tasks_in_flight(int threads);

// The pieces a task converts, for pieces of `bytes` bytes.
std::size_t pieces_per_task(std::size_t bytes);

// The data lines of the block from the current position of r.infile, whose
// first card start gave c and flag: converted by L::lines on the calling
// thread, or in chunks on the worker threads when the block is large.
template <class L>
void data_lines(Run& r, int c, int flag, typename L::State& st) {
    long long end = c == '*' ? -1 : chunked_end(r);
    Workers* threads = end < 0 ? nullptr : workers(r);
    if (!threads) {
        L::lines(r, c, flag, st);
        return;
    }
    Workers& pool = *threads;
    BlockCuts cuts(r, r.infile.tell(), end, r.chunk_bytes, L::cards, L::max_cards);
    if constexpr (L::max_cards > 1) cuts.find_elements(pool);
    using Task = ChunkTask<L>;
    std::deque<std::unique_ptr<Task>> flight;
    // Written tasks, kept for their buffers: the next tasks reuse them
    // instead of new memory.
    std::vector<std::unique_ptr<Task>> spare;
    const std::size_t limit = tasks_in_flight(pool.threads());
    const std::size_t group = pieces_per_task(r.chunk_bytes);
    std::size_t next = 0;   // the next piece to hand out
    long long stop = end;   // where the loop stopped in the deck
    bool ended = false;     // a chunk's loop stopped before its end
    bool at_keyword = true;

    // Writes the chunks of the first task in flight; true when one names
    // parameters and the rest of the block was converted here.
    auto write_front = [&] {
        Task& t = *flight.front();
        pool.wait(t);
        for (std::size_t k = 0; k < t.count && !ended; ++k) {
            typename Task::Part& ch = t.parts[k];
            if (ch.parameters) {
                // References to parameters are looked up (and warned of)
                // in the main run: the rest of the block is converted there.
                const long long from = ch.start;
                for (auto& other : flight) pool.settle(*other);
                flight.clear();
                r.infile.seek(from);
                int f = 0;
                int c2 = card_start(r, f);
                L::lines(r, c2, f, st);
                return true;
            }
            if (ch.data.empty()) continue;
            if (!L::merge(r, st, ch.state, ch.geom, ch.sets)) {
                // Again on this thread, with the state carried in.
                Run w;
                worker_context(cuts.reading(), w);
                convert_chunk<L>(ch, w, st);
                put_chunk(r, ch.geom, ch.sets);
            }
            merge_offset_faults(r, ch.faults);
            r.refs.parts.add(ch.parts);
            for (HeldText& t : ch.held) give_held(r, std::move(t));
            ch.held.clear();
            r.nnode += static_cast<int>(ch.counts[0]);
            r.nshell += static_cast<int>(ch.counts[1]);
            r.nsolid += static_cast<int>(ch.counts[2]);
            r.nsph += static_cast<int>(ch.counts[3]);
            r.nsolid10 += ch.counts[4];
            at_keyword = ch.at_keyword;
            // The progress line follows the chunks, which the stream does
            // not read itself.
            if (r.progress.on()) r.progress.read(r.infile, ch.start + static_cast<long long>(ch.data.size()));
            if (ch.used < static_cast<long long>(ch.data.size())) {
                // The block ends inside this chunk: the rest is not its own.
                ended = true;
                stop = ch.start + ch.used;
            }
        }
        spare.push_back(std::move(flight.front()));
        flight.pop_front();
        return false;
    };

    try {
        while (!ended && (next < cuts.pieces() || !flight.empty())) {
            while (!ended && next < cuts.pieces() && flight.size() < limit) {
                std::unique_ptr<Task> t;
                if (spare.empty()) {
                    t = std::make_unique<Task>();
                } else {
                    t = std::move(spare.back());
                    spare.pop_back();
                    t->error = nullptr;
                }
                t->cuts = &cuts;
                t->first = next;
                t->count = std::min(group, cuts.pieces() - next);
                next += t->count;
                pool.submit(*t);
                flight.push_back(std::move(t));
            }
            if (write_front()) return;
        }
        // Chunks converted past the end of the block are not written.
        for (auto& t : flight) pool.settle(*t);
    } catch (...) {
        // No task may go away while a worker still converts it.
        for (auto& t : flight) pool.settle(*t);
        throw;
    }
    r.infile.seek(stop);
    r.at_keyword = at_keyword;
}

} // namespace dekcon
