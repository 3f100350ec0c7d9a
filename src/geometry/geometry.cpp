// The geometry file: *NODE, *ELEMENT_SHELL (and _THICKNESS/_BETA),
// *ELEMENT_SOLID and *ELEMENT_SPH blocks of the source deck, read in four
// passes (nodes, shells, solids, SPH particles) and written to geomfile as
// fixed-column data lines. Each block's log entry goes to the debug file; the
// counts stay in the run (the SPH particle count is written back into the SPH
// control section at the end of the run).
#include "deck/passes.hpp"
#include "geometry/geometry.hpp"

#include "deck/fields.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "geometry/columns.hpp"

namespace dekcon {

void node(Run& r) {
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (r.nnode == 0) {
        g.w("\nNode Definition:\n");
        g.w("!--- nid %20s %20s %20s %5s %5s\n", "x", "y", "z", "tc", "rc");
    }
    while (c != '*') {
        ++r.nnode;
        std::string_view line;
        std::size_t used = 0;
        if (fast_columns && whole_line(r.infile, line, used) && fixed_line(r.infile, line)) {
            LineFields f(line, widen_to(line_format(r)));
            long nid = f.integer64(8);
            float x = static_cast<float>(f.real(16));
            float y = static_cast<float>(f.real(16));
            float z = static_cast<float>(f.real(16));
            int tc = f.integer32(8);
            int rc = f.integer32(8);
            LineOut o; // "%8li %20.13e %20.13e %20.13e %5i %5i\n"
            o.integer(nid, 8);
            o.ch(' ');
            o.sci(x, 20, 13);
            o.ch(' ');
            o.sci(y, 20, 13);
            o.ch(' ');
            o.sci(z, 20, 13);
            o.ch(' ');
            o.integer(tc, 5);
            o.ch(' ');
            o.integer(rc, 5);
            o.ch('\n');
            g.put(o.view());
            r.infile.skip(used);
            c = card_start(r, flag);
            continue;
        }
        long nid = to_long(fblanks(r, 8, flag));
        float x = static_cast<float>(fblanks(r, 16, flag));
        float y = static_cast<float>(fblanks(r, 16, flag));
        float z = static_cast<float>(fblanks(r, 16, flag));
        int tc = to_int(fblanks(r, 8, flag));
        int rc = to_int(fblanks(r, 8, flag));
        c = next_card(r, flag);
        g.w("%8li %20.13e %20.13e %20.13e %5i %5i\n", nid, x, y, z, tc, rc);
    }
    log_recognized(r);
    log_noloss(r);
}

// Both shell kinds share one block, headed once, before the first shell.
void shell_header(Run& r) {
    if (r.nshell != 0) return;
    Out& g = r.geomfile;
    g.w("\n Shell Element Definition:\n");
    g.w("!--- eid %8s %10s %10s %10s %10s\n", "pid", "n1", "n2", "n3", "n4");
    g.w("!------------- t1 %10s %10s %10s %10s\n", "t2", "t3", "t4", "beta");
}

// The id line of a shell, as "%8li %8li %10li %10li %10li %10li\n" writes
// it (the thickness shells' "%8i ..." gives the same bytes for their values).
void shell_ids(LineOut& o, const long (&id)[6]) {
    o.integer(id[0], 8);
    o.ch(' ');
    o.integer(id[1], 8);
    for (int k = 2; k < 6; ++k) {
        o.ch(' ');
        o.integer(id[k], 10);
    }
    o.ch('\n');
}

void eshell(Run& r) {
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    shell_header(r);
    // The geometry format carries four nodes per shell; the log shows the
    // dropped nodes of the block's last element (0 for an empty block).
    long n5 = 0, n6 = 0, n7 = 0, n8 = 0;
    while (c != '*') {
        ++r.nshell;
        std::string_view line;
        std::size_t used = 0;
        if (fast_columns && whole_line(r.infile, line, used) && fixed_line(r.infile, line)) {
            LineFields f(line, widen_to(line_format(r)));
            long id[6];
            for (long& v : id) v = f.integer64(8);
            n5 = f.integer64(8);
            n6 = f.integer64(8);
            n7 = f.integer64(8);
            n8 = f.integer64(8);
            LineOut o; // the id line, then the zero thickness line
            shell_ids(o, id);
            o.text("      ");
            for (int k = 0; k < 5; ++k) {
                o.ch(' ');
                o.sci(0.0, 10, 3);
            }
            o.ch('\n');
            g.put(o.view());
            r.infile.skip(used);
            c = card_start(r, flag);
            continue;
        }
        long eid = to_long(fblanks(r, 8, flag));
        long pid = to_long(fblanks(r, 8, flag));
        long n1 = to_long(fblanks(r, 8, flag));
        long n2 = to_long(fblanks(r, 8, flag));
        long n3 = to_long(fblanks(r, 8, flag));
        long n4 = to_long(fblanks(r, 8, flag));
        n5 = to_long(fblanks(r, 8, flag));
        n6 = to_long(fblanks(r, 8, flag));
        n7 = to_long(fblanks(r, 8, flag));
        n8 = to_long(fblanks(r, 8, flag));
        c = next_card(r, flag);
        g.w("%8li %8li %10li %10li %10li %10li\n", eid, pid, n1, n2, n3, n4);
        g.w("%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", " ", 0.0, 0.0, 0.0, 0.0, 0.0);
    }
    log_recognized(r);
    log_unused(r);
    log_truncated_long(r, "n5", n5);
    log_truncated_long(r, "n6", n6);
    log_truncated_long(r, "n7", n7);
    log_truncated_long(r, "n8", n8);
}

void eshellt(Run& r) {
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    shell_header(r);
    int n5 = 0, n6 = 0, n7 = 0, n8 = 0;
    while (c != '*') {
        ++r.nshell;
        std::string_view line;
        std::size_t used = 0;
        if (fast_columns && whole_line(r.infile, line, used) && fixed_line(r.infile, line)) {
            LineFields f(line, widen_to(line_format(r)));
            long id[6];
            for (long& v : id) v = f.integer32(8);
            n5 = f.integer32(8);
            n6 = f.integer32(8);
            n7 = f.integer32(8);
            n8 = f.integer32(8);
            LineOut o; // the id line, then the thickness line
            shell_ids(o, id);
            r.infile.skip(used);
            // The thickness card: "$" lines before it are skipped; the next
            // keyword standing there leaves the thicknesses at 0.
            float t[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
            if (card_start(r, flag) != '*' && whole_line(r.infile, line, used) && fixed_line(r.infile, line)) {
                LineFields ft(line, widen_to(line_format(r)));
                for (float& v : t) v = static_cast<float>(ft.real(16));
                r.infile.skip(used);
                c = card_start(r, flag);
            } else {
                for (float& v : t) v = static_cast<float>(fblanks(r, 16, flag));
                c = next_card(r, flag);
            }
            o.text("      "); // "%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n" with " "
            for (float v : t) {
                o.ch(' ');
                o.sci(v, 10, 3);
            }
            o.ch('\n');
            g.put(o.view());
            continue;
        }
        int eid = to_int(fblanks(r, 8, flag));
        int pid = to_int(fblanks(r, 8, flag));
        int n1 = to_int(fblanks(r, 8, flag));
        int n2 = to_int(fblanks(r, 8, flag));
        int n3 = to_int(fblanks(r, 8, flag));
        int n4 = to_int(fblanks(r, 8, flag));
        n5 = to_int(fblanks(r, 8, flag));
        n6 = to_int(fblanks(r, 8, flag));
        n7 = to_int(fblanks(r, 8, flag));
        n8 = to_int(fblanks(r, 8, flag));
        // The thickness card follows; "$" lines before it are skipped. When
        // the next keyword stands there instead, the thicknesses read 0.
        next_card(r, flag);
        float t1 = static_cast<float>(fblanks(r, 16, flag));
        float t2 = static_cast<float>(fblanks(r, 16, flag));
        float t3 = static_cast<float>(fblanks(r, 16, flag));
        float t4 = static_cast<float>(fblanks(r, 16, flag));
        float beta = static_cast<float>(fblanks(r, 16, flag));
        c = next_card(r, flag);
        g.w("%8i %8i %10i %10i %10i %10i\n", eid, pid, n1, n2, n3, n4);
        g.w("%6s %10.3e %10.3e %10.3e %10.3e %10.3e\n", " ", t1, t2, t3, t4, beta);
    }
    log_recognized(r);
    log_unused(r);
    log_truncated(r, "n5", n5);
    log_truncated(r, "n6", n6);
    log_truncated(r, "n7", n7);
    log_truncated(r, "n8", n8);
}

void esolid(Run& r) {
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (r.nsolid == 0) {
        g.w("\n Solid Element Definition:\n");
        g.w("!--- eid %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "pid", "n1", "n2", "n3", "n4", "n5", "n6", "n7",
            "n8");
    }
    while (c != '*') {
        ++r.nsolid;
        std::string_view line;
        std::size_t used = 0;
        if (fast_columns && whole_line(r.infile, line, used) && fixed_line(r.infile, line)) {
            LineFields f(line, widen_to(line_format(r)));
            LineOut o; // "%8li" ten times, blank-separated
            for (int k = 0; k < 10; ++k) {
                long v = f.integer64(8);
                if (k > 0) o.ch(' ');
                o.integer(v, 8);
            }
            o.ch('\n');
            g.put(o.view());
            r.infile.skip(used);
            c = card_start(r, flag);
            continue;
        }
        long eid = to_long(fblanks(r, 8, flag));
        long pid = to_long(fblanks(r, 8, flag));
        long n1 = to_long(fblanks(r, 8, flag));
        long n2 = to_long(fblanks(r, 8, flag));
        long n3 = to_long(fblanks(r, 8, flag));
        long n4 = to_long(fblanks(r, 8, flag));
        long n5 = to_long(fblanks(r, 8, flag));
        long n6 = to_long(fblanks(r, 8, flag));
        long n7 = to_long(fblanks(r, 8, flag));
        long n8 = to_long(fblanks(r, 8, flag));
        c = next_card(r, flag);
        g.w("%8li %8li %8li %8li %8li %8li %8li %8li %8li %8li\n", eid, pid, n1, n2, n3, n4, n5, n6, n7, n8);
    }
    log_recognized(r);
    log_noloss(r);
}

void esph(Run& r) {
    Out& g = r.geomfile;
    int flag = 0;
    int c = card_start(r, flag);
    if (r.nsph == 0) {
        g.w("\n SPH Element Definition:\n");
        g.w("!--- nid %8s %16s\n", "pid", "mass");
    }
    while (c != '*') {
        ++r.nsph;
        std::string_view line;
        std::size_t used = 0;
        if (fast_columns && whole_line(r.infile, line, used) && fixed_line(r.infile, line)) {
            LineFields f(line, widen_to(line_format(r)));
            int nid = f.integer32(8);
            int pid = f.integer32(8);
            float mass = static_cast<float>(f.real(16));
            LineOut o; // "%8i %8i %16.8e\n"
            o.integer(nid, 8);
            o.ch(' ');
            o.integer(pid, 8);
            o.ch(' ');
            o.sci(mass, 16, 8);
            o.ch('\n');
            g.put(o.view());
            r.infile.skip(used);
            c = card_start(r, flag);
            continue;
        }
        int nid = to_int(fblanks(r, 8, flag));
        int pid = to_int(fblanks(r, 8, flag));
        float mass = static_cast<float>(fblanks(r, 16, flag));
        c = next_card(r, flag);
        g.w("%8i %8i %16.8e\n", nid, pid, mass);
    }
    log_recognized(r);
    log_noloss(r);
}

namespace {

constexpr Rule node_pass[] = {
    {"*NODE_RIGID",     Act::skip},
    {"*NODE_SCALAR",    Act::skip},
    {"*NODE_TRANSFORM", Act::skip},
    {"*NODE",           Act::convert, node},
    {"*END",            Act::end},
};

constexpr Rule shell_pass[] = {
    {"*ELEMENT_SHELL_BETA",      Act::convert, eshellt},
    {"*ELEMENT_SHELL_DOF",       Act::skip},
    {"*ELEMENT_SHELL_MCID",      Act::skip},
    {"*ELEMENT_SHELL_OFFSET",    Act::skip},
    {"*ELEMENT_SHELL_THICKNESS", Act::convert, eshellt},
    {"*ELEMENT_SHELL",           Act::convert, eshell},
    {"*END",                     Act::end},
};

constexpr Rule solid_pass[] = {
    {"*ELEMENT_SOLID_ORTHO", Act::skip},
    {"*ELEMENT_SOLID_DOF",   Act::skip},
    {"*ELEMENT_SOLID_TET",   Act::skip},
    {"*ELEMENT_SOLID",       Act::convert, esolid},
    {"*END",                 Act::end},
};

constexpr Rule sph_pass[] = {
    {"*ELEMENT_SPH", Act::convert, esph},
    {"*END",         Act::end},
};

} // namespace

void geometry_section(Run& r) {
    Out& g = r.geomfile;
    g.w("!------------------------------------------------\n");
    g.w("! Geometry Definitions\n");
    g.w("!------------------------------------------------\n");
    run_pass(r, node_pass);
    run_pass(r, shell_pass);
    run_pass(r, solid_pass);
    run_pass(r, sph_pass);
    g.w("\n\n");
}

std::span<const Rule> node_table() { return node_pass; }
std::span<const Rule> shell_table() { return shell_pass; }
std::span<const Rule> solid_table() { return solid_pass; }
std::span<const Rule> sph_table() { return sph_pass; }

} // namespace dekcon
