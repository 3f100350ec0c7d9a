#include "geometry/overlap.hpp"

#include <string>
#include <utility>

#include "deck/model.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/threads.hpp"
#include "geometry/chunks.hpp"
#include "geometry/geometry.hpp"

namespace dekcon {

namespace {

// The context of a section run ahead: a fresh run that carries what the
// section converters, the keyword scanner and the card field reader read
// from the main run, each a copy of its own (parameter look-ups change the
// parameter state, and the main run goes on reading while the section runs).
void ahead_context(const Run& r, SectionAhead& a) {
    Run& g = a.g;
    g.opts = r.opts;
    g.sourcefile = r.sourcefile;
    g.cardname = r.cardname;
    g.geomname = r.geomname;
    g.setname = r.setname;
    g.cardflag = r.cardflag;
    g.setflag = r.setflag;
    g.geomflag = r.geomflag;
    g.defflag = r.defflag;
    g.stndflag = r.stndflag;
    g.contflag = r.contflag;
    g.icflag = r.icflag;
    g.lcflag = r.lcflag;
    g.tranflag = r.tranflag;
    g.amrflag = r.amrflag;
    g.sphflag = r.sphflag;
    g.plotflag = r.plotflag;
    g.accelflag = r.accelflag;
    g.debflag = r.debflag;
    g.model = r.model;
    g.include_paths = r.include_paths;
    g.file_attrs = r.file_attrs;
    g.transformations = r.transformations;
    g.blocks = r.blocks;
    g.params = r.params;
    g.deck_format = r.deck_format;
    g.jobs = r.jobs;
    g.chunk_bytes = r.chunk_bytes;
    g.fast_columns = r.fast_columns;
    // The worker threads are the main run's: the pool takes tasks from all.
    g.workers = r.workers;
    g.outfile.open_string(a.debug);
    g.console.open_string(a.console);
    g.hold_stderr = true;
    g.places = r.places;
}

// Converts `section` over the model as read in the section's context; what
// it throws is kept for its place.
void convert_ahead(SectionAhead& a, void (*section)(Run&)) {
    Run& g = a.g;
    try {
        open_model(g, false);
        section(g);
        g.infile.close();
    } catch (...) {
        a.error = std::current_exception();
    }
}

// A file the section writes itself: open, and not a memory stream (whose
// buffer is tied to its Out and cannot change hands).
bool own_file(const Out& o) { return o.is_open() && o.name() != "(memory)"; }

// Starts `section` on a thread of its own with the file `out` handed to
// the section's context (`prepare` finishes the context first); nullptr
// (the file given back) when no thread could be had.
template <class Prepare>
std::shared_ptr<SectionAhead> start_ahead(Run& r, Out Run::*out, Prepare prepare, void (*section)(Run&)) {
    workers(r);
    auto a = std::make_shared<SectionAhead>();
    ahead_context(r, *a);
    prepare(*a);
    (a->g.*out).swap(r.*out);
    SectionAhead* p = a.get();
    if (!start_thread(a->thread, [p, section] { convert_ahead(*p, section); }, &r.thread_allowance)) {
        // No thread for it: the section converts at its place.
        (r.*out).swap(a->g.*out);
        return nullptr;
    }
    return a;
}

// What every section run ahead leaves to the main run at its place: its
// held texts in the one-thread order (a deck warning given by a section
// before it is not given again, nor an offset fault of a file and kind
// warned of before), its counts and references.
void take_over(Run& r, SectionAhead& a) {
    Run& g = a.g;
    r.outfile.put(a.debug);
    r.console.put(a.console);
    // An id pushed out of range by a file's offset is warned of once per
    // file and kind, by whichever section meets one first in the one-thread
    // order: a section before this one may have.
    for (HeldText& t : g.held_stderr) {
        if (t.fault_tag >= 0 && r.offset_faults.warned.count({t.fault_tag, t.fault_kind})) continue;
        give_held(r, std::move(t));
    }
    r.offset_faults.warned.insert(g.offset_faults.warned.begin(), g.offset_faults.warned.end());
    r.tally.add(g.tally);
    take_references(r, g);
    if (g.incomplete) r.incomplete = true;
}

} // namespace

SectionAhead::~SectionAhead() {
    if (thread.joinable()) thread.join();
}

void start_geometry(Run& r) {
    if (r.geomflag != 1 || thread_count(r) <= 1 || !own_file(r.geomfile)) return;
    r.ahead = start_ahead(r, &Run::geomfile, [](SectionAhead&) {}, geometry_section);
}

bool join_geometry(Run& r) {
    if (!r.ahead) return false;
    std::shared_ptr<SectionAhead> a = std::move(r.ahead);
    a->thread.join();
    Run& g = a->g;
    r.geomfile.swap(g.geomfile);
    take_over(r, *a);
    r.nnode += g.nnode;
    r.nshell += g.nshell;
    r.nsolid += g.nsolid;
    r.nsph += g.nsph;
    r.composite_blocks += g.composite_blocks;
    r.nsolid10 += g.nsolid10;
    if (a->error) std::rethrow_exception(a->error);
    return true;
}

bool sets_may_run_ahead(const Run& r) {
    if (r.setflag != 1 || thread_count(r) <= 1 || !own_file(r.setfile)) return false;
    // Where the set section would read what another section made, it waits
    // for its place: the sets made by rules are catalogued by it alone, and
    // so are the _COLLECT blocks.
    return !r.set_book && !r.collect_indexed;
}

void start_sets(Run& r) {
    if (!sets_may_run_ahead(r)) return;
    const bool card = r.cardflag == 1;
    r.sets_ahead = start_ahead(
        r, &Run::setfile,
        [card](SectionAhead& a) {
            // Its table of the sets in the main input deck, put at its place.
            if (card) a.g.inpfile.open_string(a.card);
        },
        set_section);
}

bool join_sets(Run& r) {
    if (!r.sets_ahead) return false;
    std::shared_ptr<SectionAhead> a = std::move(r.sets_ahead);
    a->thread.join();
    Run& g = a->g;
    r.setfile.swap(g.setfile);
    if (r.cardflag == 1) r.inpfile.put(a->card);
    take_over(r, *a);
    // The definitions it wrote and the references of its lines, for the
    // reference check at the end of the run.
    r.refs.written.merge(g.refs.written);
    r.refs.named.insert(r.refs.named.end(), g.refs.named.begin(), g.refs.named.end());
    // The catalogue of the sets, which the reference check looks set
    // definitions up in, and the _COLLECT blocks found.
    r.set_book = std::move(g.set_book);
    r.collect_indexed = g.collect_indexed;
    r.collect_blocks = std::move(g.collect_blocks);
    // The reading state the section ended in, as the one-thread run leaves
    // it to the section after it.
    r.cbuffer = std::move(g.cbuffer);
    r.keyword_tag = g.keyword_tag;
    r.keyword_at = g.keyword_at;
    r.at_keyword = g.at_keyword;
    r.card = std::move(g.card);
    r.place = g.place;
    r.deck_format = g.deck_format;
    r.block_format_set = g.block_format_set;
    r.block_format = g.block_format;
    if (a->error) std::rethrow_exception(a->error);
    return true;
}

} // namespace dekcon
