// The data lines of large node, element and set blocks converted on several
// threads. The main thread cuts the block into chunks at the start of an
// element; a worker converts each chunk with the converter's own data-line
// loop, run on a memory stream over the chunk with a context of its own that
// writes into memory; the main thread writes the chunks' outputs in deck
// order and adds up their counts, so the files, counts and log entries are
// those of the one-thread run. At most two chunks per thread are in flight.
//
// A converter takes part by giving its data-line loop as a `Lines` type:
//   struct State { ... };                          what the loop carries
//                                                  (last element's values)
//   static constexpr ElementCards cards;           where elements start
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
#include <vector>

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

// The threads a run converts with: r.jobs, or one per core when it is 0.
int thread_count(const Run& r);

// Makes the context a chunk is converted in from the main run: a fresh run
// that carries the main run's reading state (whatever the field readers look
// at besides the stream). Called on the main thread, once per chunk.
void worker_context(const Run& main, Run& w);

class Workers {
public:
    struct Task {
        virtual ~Task() = default;
        virtual void run() = 0;
        bool done = false; // guarded by the pool's lock
        std::exception_ptr error;
    };

    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    int threads() const { return static_cast<int>(threads_.size()); }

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
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Where the data lines of the block from the current position of r.infile
// end when they are to be converted in chunks; -1 when they are converted on
// the main thread (one thread, no complete block index, a small block).
long long chunked_end(Run& r);

// Cuts the data lines from the current position of r.infile up to `end`
// into chunks of about `bytes`, each beginning with the first data line of
// an element.
class ChunkReader {
public:
    ChunkReader(const Run& r, Stream& in, long long end, std::size_t bytes, ElementCards cards)
        : r_(r), in_(in), end_(end), bytes_(bytes ? bytes : 1), cards_(cards) {}
    // The next chunk and its position in the deck; false when none is left.
    bool next(std::string& data, long long& start);

private:
    // Appends up to n bytes; the number appended.
    std::size_t take(std::string& data, long long n);
    // Appends the rest of the current line, its newline included.
    void take_line(std::string& data);
    // The current line (a view of at most 64 kB of it), not consumed.
    std::string_view look();

    const Run& r_;
    Stream& in_;
    long long end_;
    std::size_t bytes_;
    ElementCards cards_;
    int pending_ = 0; // cards of the current element still to come
};

// One chunk in flight.
struct Chunk : Workers::Task {
    std::unique_ptr<Run> w; // the chunk's context
    std::string data;       // the chunk's bytes
    long long start = 0;    // their position in the deck
    long long used = 0;     // bytes the loop read before it stopped
    std::string geom, sets; // what the loop wrote
    long counts[5] = {0, 0, 0, 0, 0}; // nodes, shells, solids, SPH particles, ten-node solids
    bool at_keyword = false;
    // What the chunk's positions stand for in the model, and the warnings
    // its loop gave, held for the main run.
    Stream::Origin origin;
    std::vector<HeldText> held;
};

// Runs a Lines loop over a chunk in its context w.
template <class L>
void convert_chunk(Chunk& ch, typename L::State& st) {
    Run& x = *ch.w;
    x.infile.open_memory(ch.data);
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
    ch.counts[0] = x.nnode;
    ch.counts[1] = x.nshell;
    ch.counts[2] = x.nsolid;
    ch.counts[3] = x.nsph;
    ch.counts[4] = x.nsolid10;
    ch.held = std::move(x.held_stderr);
    ch.w.reset();
}

template <class L>
struct LinesChunk : Chunk {
    typename L::State state{};
    void run() override {
        state = typename L::State{};
        convert_chunk<L>(*this, state);
    }
};

// Writes a chunk's output as it stands into the main run's files; a file
// written behind takes the text over instead of copying it.
inline void put_chunk(Run& r, std::string& geom, std::string& sets) {
    r.geomfile.put_taken(geom);
    r.setfile.put_taken(sets);
}

// Whether a chunk's lines may name parameters ("&name", or "<...>" on a
// comma card), which only the main run can look up.
inline bool needs_parameters(const std::string& data) {
    return std::memchr(data.data(), '&', data.size()) || std::memchr(data.data(), '<', data.size());
}

// Starts the run's worker threads, or returns those already started.
Workers& workers(Run& r);

// The data lines of the block from the current position of r.infile, whose
// first card start gave c and flag: converted by L::lines on the main thread,
// or in chunks on the worker threads when the block is large.
template <class L>
void data_lines(Run& r, int c, int flag, typename L::State& st) {
    long long end = c == '*' ? -1 : chunked_end(r);
    if (end < 0) {
        L::lines(r, c, flag, st);
        return;
    }
    Workers& pool = workers(r);
    ChunkReader reader(r, r.infile, end, r.chunk_bytes, L::cards);
    std::deque<std::unique_ptr<LinesChunk<L>>> flight;
    // Written chunks, kept for their buffers: the next chunks reuse them
    // instead of new memory.
    std::vector<std::unique_ptr<LinesChunk<L>>> spare;
    const std::size_t limit = 2 * static_cast<std::size_t>(pool.threads());
    long long stop = end;     // where the loop stopped in the deck
    bool ended = false;       // a chunk's loop stopped before its end
    bool at_keyword = true;

    auto write_front = [&] {
        LinesChunk<L>& ch = *flight.front();
        pool.wait(ch);
        if (!ended) {
            if (!L::merge(r, st, ch.state, ch.geom, ch.sets)) {
                // Again on the main thread, with the state carried in.
                ch.w = std::make_unique<Run>();
                worker_context(r, *ch.w);
                convert_chunk<L>(ch, st);
                put_chunk(r, ch.geom, ch.sets);
            }
            for (HeldText& t : ch.held) give_held(r, std::move(t));
            ch.held.clear();
            r.nnode += static_cast<int>(ch.counts[0]);
            r.nshell += static_cast<int>(ch.counts[1]);
            r.nsolid += static_cast<int>(ch.counts[2]);
            r.nsph += static_cast<int>(ch.counts[3]);
            r.nsolid10 += ch.counts[4];
            at_keyword = ch.at_keyword;
            if (ch.used < static_cast<long long>(ch.data.size())) {
                // The block ends inside this chunk: the rest is not its own.
                ended = true;
                stop = ch.start + ch.used;
            }
        }
        spare.push_back(std::move(flight.front()));
        flight.pop_front();
    };

    try {
        while (!ended) {
            std::unique_ptr<LinesChunk<L>> ch;
            if (spare.empty()) {
                ch = std::make_unique<LinesChunk<L>>();
            } else {
                ch = std::move(spare.back());
                spare.pop_back();
                ch->error = nullptr;
            }
            if (!reader.next(ch->data, ch->start)) break;
            ch->origin = r.infile.origin();
            ch->origin.base += ch->start;
            if (needs_parameters(ch->data)) {
                // References to parameters are looked up (and warned of)
                // in the main run: the rest of the block is converted there.
                while (!flight.empty()) write_front();
                if (ended) break;
                r.infile.seek(ch->start);
                int f = 0;
                int c2 = card_start(r, f);
                L::lines(r, c2, f, st);
                return;
            }
            ch->w = std::make_unique<Run>();
            worker_context(r, *ch->w);
            pool.submit(*ch);
            flight.push_back(std::move(ch));
            while (flight.size() >= limit) write_front();
        }
        while (!flight.empty()) write_front();
    } catch (...) {
        // No chunk may go away while a worker still converts it.
        for (auto& ch : flight) pool.settle(*ch);
        throw;
    }
    r.infile.seek(stop);
    r.at_keyword = at_keyword;
}

} // namespace dekcon
