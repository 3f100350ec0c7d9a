#include "geometry/overlap.hpp"

#include "deck/model.hpp"
#include "driver/log.hpp"
#include "driver/references.hpp"
#include "driver/threads.hpp"
#include "geometry/chunks.hpp"
#include "geometry/geometry.hpp"

namespace dekcon {

namespace {

// The context of the geometry section: a fresh run that carries what the
// geometry converters, the keyword scanner and the card field reader read
// from the main run, each a copy of its own (parameter look-ups change the
// parameter state, and the main run goes on reading while the section runs).
void geometry_context(const Run& r, GeometryAhead& a) {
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
    // The worker threads are the main run's: the pool takes tasks from both.
    g.workers = r.workers;
    g.outfile.open_string(a.debug);
    g.console.open_string(a.console);
    g.hold_stderr = true;
    g.places = r.places;
}

void convert(GeometryAhead& a) {
    Run& g = a.g;
    try {
        open_model(g, false);
        geometry_section(g);
        g.infile.close();
    } catch (...) {
        a.error = std::current_exception();
    }
}

} // namespace

GeometryAhead::~GeometryAhead() {
    if (thread.joinable()) thread.join();
}

void start_geometry(Run& r) {
    // The geometry file changes hands for the time of the section; a memory
    // stream cannot (its buffer is tied to its Out).
    if (r.geomflag != 1 || thread_count(r) <= 1 || !r.geomfile.is_open() || r.geomfile.name() == "(memory)")
        return;
    workers(r);
    auto a = std::make_shared<GeometryAhead>();
    geometry_context(r, *a);
    a->g.geomfile.swap(r.geomfile);
    GeometryAhead* p = a.get();
    if (!start_thread(a->thread, [p] { convert(*p); }, &r.thread_allowance)) {
        // No thread for it: the section converts at its place.
        r.geomfile.swap(a->g.geomfile);
        return;
    }
    r.ahead = a;
}

bool join_geometry(Run& r) {
    if (!r.ahead) return false;
    std::shared_ptr<GeometryAhead> a = std::move(r.ahead);
    a->thread.join();
    Run& g = a->g;
    r.geomfile.swap(g.geomfile);
    r.outfile.put(a->debug);
    r.console.put(a->console);
    // A deck warning given by a section before this one is not given again,
    // as in the one-thread run.
    for (HeldText& t : g.held_stderr) give_held(r, std::move(t));
    r.tally.add(g.tally);
    take_references(r, g);
    r.nnode += g.nnode;
    r.nshell += g.nshell;
    r.nsolid += g.nsolid;
    r.nsph += g.nsph;
    r.composite_blocks += g.composite_blocks;
    r.nsolid10 += g.nsolid10;
    if (g.incomplete) r.incomplete = true;
    if (a->error) std::rethrow_exception(a->error);
    return true;
}

} // namespace dekcon
