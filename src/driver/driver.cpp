#include "driver/driver.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conditions/conditions.hpp"
#include "contact/contact.hpp"
#include "deck/blocks.hpp"
#include "deck/keywords.hpp"
#include "deck/model.hpp"
#include "deck/params.hpp"
#include "definitions/definitions.hpp"
#include "definitions/transform.hpp"
#include "driver/log.hpp"
#include "driver/platform.hpp"
#include "driver/references.hpp"
#include "driver/run.hpp"
#include "geometry/geometry.hpp"
#include "geometry/overlap.hpp"
#include "parts/parts.hpp"
#include "sections/sections.hpp"

namespace dekcon {

namespace {

const char* const keywords_name = "keywords.k";
const char* const debug_name = "debug.dekcon";
const char* const accel_name = "accel_def.zeph";

// Sections that read the source deck itself switch the working deck to the
// model as read (the deck and its included files) and back; the rest read
// keywords.k, which stays open between them.
void set_rows(Run& r) {
    r.infile.close();
    if (join_sets(r)) {
        // Converted on its own thread while the sections before it ran.
    } else if (r.setflag == 1) {
        open_model(r, false);
        set_section(r);
        r.infile.close();
    }
    open_model(r, true);
}

void accel_rows(Run& r) {
    if (r.accelflag == 1) {
        accel_section(r);
        r.accelfile.close();
    }
    r.infile.close();
}

void geometry_rows(Run& r) {
    if (join_geometry(r)) {
        // Converted on its own thread while the sections before it ran.
        r.infile.close();
    } else if (r.geomflag == 1) {
        open_model(r, false);
        geometry_section(r);
        r.infile.close();
    }
    open_model(r, true);
}

// The node coordinates that positioning by nodes needs, from the source deck.
void source_nodes(Run& r, NodeCoordinates& nodes) {
    r.infile.close();
    open_model(r, false);
    find_nodes(r, nodes);
    r.infile.close();
    open_model(r, true);
}

void included_files(Run& r) {
    Out& o = r.inpfile;
    o.w("!------------------------------------------------\n");
    o.w("! Included Files\n");
    o.w("!------------------------------------------------\n\n");
    o.w("#Include: \"%s\"\n", r.geomname.c_str());
    o.w("#Include: \"%s\"\n", r.setname.c_str());
    if (r.accelflag == 1) o.w("#Include: \"accel_def.zeph\"\n");
    o.w("#Include: \"/opt/Software/Tessarin/getting_started/include/tessarin.mat_latest\"\n");
    if (r.stndflag == 1) o.w("#Include: \"/opt/Software/Tessarin/getting_started/include/krn_standards.zeph_latest\"\n");
    if (r.stndflag == 2) o.w("#Include: \"/opt/Software/Tessarin/includes/zul_general/zul_standards.zeph\"\n");
    o.w("\n\n");
}

void summary(Run& r) {
    Out& o = r.console;
    o.w("\nThe following output files were generated:\n");
    if (r.cardflag == 1) o.w("Tessarin main input file : %s\n", r.cardname.c_str());
    if (r.geomflag == 1) o.w("Tessarin geometry file   : %s\n", r.geomname.c_str());
    if (r.setflag == 1) o.w("Tessarin set file        : %s\n", r.setname.c_str());
    if (r.accelflag == 1) o.w("Tessarin accelerometer file :%s\n", "  accel_def.zeph");
    if (r.debflag == 1) o.w("Debug file               : %s\n", debug_name);
    o.w("\n **************** FINISHED **************** \n\n");
}

// The SPH particle count is known only after the geometry passes; it is
// written over the count reserved in the SPH control section. The field is
// ten characters wide, so the rest of the line stays intact.
void sph_backpatch(Run& r) {
    if (r.sphpos < 0) return;
    long long end = r.inpfile.tell();
    r.inpfile.seek(r.sphpos);
    r.inpfile.w(" Initial number of SPH per processor  : %10i", r.nsph);
    r.inpfile.seek(end);
}

// The sections of the run, in their fixed order. A row is written only when
// its condition holds.
struct Section {
    const char* what;
    bool (*when)(const Run&);
    void (*write)(Run&);
};

bool card(const Run& r) { return r.cardflag == 1; }
bool always(const Run&) { return true; }

constexpr Section sections[] = {
    {"pass 1", card, pass1},
    {"header, title, timing and data control", card, header_and_timing},
    {"status file control", [](const Run& r) { return r.cardflag == 1 && r.stndflag == 0; }, status_section},
    {"history pass", card, history_pass},
    {"global contact, hourglass and viscosity control", card, global_controls},
    {"contact", card, contact_section},
    {"boundary and initial conditions", [](const Run& r) { return r.cardflag == 1 && r.icflag == 1; },
     conditions_section},
    {"discrete elements", [](const Run& r) { return r.cardflag == 1 && r.defflag == 1; }, discrete_section},
    {"load curves", [](const Run& r) { return r.cardflag == 1 && r.lcflag == 1; }, loadcurve_section},
    {"transformations", [](const Run& r) { return r.cardflag == 1 && r.tranflag == 1; }, transformation_section},
    {"part descriptions", card, part_descriptions},
    {"AMR", card, amr_section},
    {"SPH control", card, sph_section},
    {"sets (source deck)", always, set_rows},
    {"accelerometers", always, accel_rows},
    {"plot options", [](const Run& r) { return r.cardflag == 1 && r.plotflag == 1; }, plot_section},
    {"restart control", card, restart_section},
    {"partition", card, partition_section},
    {"geometry (source deck)", always, geometry_rows},
    {"final pass", card, final_pass},
    {"included files", card, included_files},
    {"SPH count back-patch",
     [](const Run& r) { return r.cardflag == 1 && r.defflag == 1 && r.sphflag == 1 && r.stndflag == 0; },
     sph_backpatch},
};

// The base name of the outputs. A deck named on the command line may stand in
// any folder; its outputs go to the current directory, so its folder is left
// out. A name from the settings file is taken as it stands.
std::string output_base(const Run& r) {
    if (r.opts.deck.empty()) return base_name(r.sourcefile);
    std::size_t slash = platform::last_separator(r.sourcefile);
    return base_name(slash == std::string::npos ? r.sourcefile : r.sourcefile.substr(slash + 1));
}

// The settings of the run: the settings file's, or, when the command line
// names the deck and there is no settings file, the defaults; then the
// command line's deck and --set switches over them. False when the settings
// file had to be created (no deck named and no settings file).
bool take_settings(Run& r, const std::string& settings_name) {
    Out& con = r.console;
    std::FILE* test = std::fopen(settings_name.c_str(), "rb");
    if (!test) {
        // Only a settings file that does not exist is created: one that is
        // there but cannot be read is the user's, and writing the defaults
        // over it would destroy it, so such a run fails instead.
        if (errno != ENOENT) throw IoError("read", settings_name, std::strerror(errno));
        if (!r.opts.deck.empty()) {
            r.in = default_settings();
        } else {
            con.w("\nError: %s file does not exit . . . creating new %s . . .\n", settings_name.c_str(),
                  settings_name.c_str());
            writeinputs(settings_name);
            con.w("Please modify %s file as needed and rerun dekcon\n", settings_name.c_str());
            con.flush();
            return false;
        }
    } else {
        std::fclose(test);
        r.in = readinputs(settings_name);
    }
    if (!r.opts.deck.empty()) r.in.sourcefile = r.opts.deck;
    for (const Override& o : r.opts.overrides) r.in.*o.field = o.value;
    r.include_paths = r.opts.include_paths;
    return true;
}

// Shows the progress line when the run report has a terminal and the deck is
// large.
void start_progress(Run& r) {
    if (!r.report_to) return;
    if (platform::file_size(r.sourcefile) <= progress_min_bytes) return;
    int columns = platform::terminal_columns(r.report_to);
    if (columns <= 0) columns = 80;
    r.progress.enable(r.report_to, columns);
    r.progress.watch(r.infile);
}

// The output that would be created over the source deck itself (a deck named
// debug.dekcon, keywords.k or accel_def.zeph, or an output name that is a link
// to the deck), or "" when there is none. Truncating it would destroy the deck
// and convert an empty one, so such a run is refused before any file is made.
std::string output_over_source(const Run& r) {
    platform::FileId src;
    if (r.sourcefile.empty() || !platform::file_id(r.sourcefile, src)) return "";
    std::string base = output_base(r);
    const std::string outputs[] = {
        debug_name,
        keywords_name,
        r.accelflag == 1 ? accel_name : "",
        r.cardflag == 1 ? base + "card" : "",
        r.geomflag == 1 ? base + "geom" : "",
        r.setflag == 1 ? base + "sets" : "",
    };
    for (const std::string& name : outputs) {
        platform::FileId out;
        if (!name.empty() && platform::file_id(name, out) && out == src) return name;
    }
    return "";
}

} // namespace

bool write_report_file(Run& r, int status) {
    if (r.opts.report.empty()) return true;
    for (auto& [name, first] : r.tally.first_skipped)
        if (first.model_pos >= 0 && r.places) {
            const Place at = r.places->of_model(first.model_pos);
            first.file = at.file;
            first.line = at.line;
            first.model_pos = -1;
        }
    // The title as the deck gives it, without the blanks it is padded with.
    std::string title = r.title;
    while (!title.empty() && (title.back() == ' ' || title.back() == '\r')) title.pop_back();
    const std::string text = json_report(r.tally, r.warnings, status, title);
    std::FILE* f = std::fopen(r.opts.report.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int e = errno;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok)
        std::fprintf(stderr, "dekcon: cannot write the report %s: %s\n", r.opts.report.c_str(),
                     std::strerror(f ? errno : e));
    return ok;
}

std::string base_name(const std::string& source) {
    std::size_t n = source.size();
    for (std::size_t back = 2; back <= 4; ++back)
        if (n >= back && source[n - back] == '.') return source.substr(0, n - back + 1);
    return source + ".";
}

bool read_answer(std::FILE* in) {
    int c;
    do c = std::fgetc(in);
    while (c != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'));
    char word[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 4 && c != EOF && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
         ++k) {
        word[k] = static_cast<char>(c);
        if (k < 3) c = std::fgetc(in);
    }
    return std::strncmp(word, "yes", 3) == 0;
}

int run(Run& r, const std::string& settings_name) {
    Out& con = r.console;
    con.w("\nReading input file\n");

    if (!take_settings(r, settings_name)) return 1;
    echo_settings(r.in, con);
    r.sourcefile = r.in.sourcefile;
    r.cardflag = r.in.cardflag;
    r.setflag = r.in.setflag;
    r.geomflag = r.in.geomflag;
    r.defflag = r.in.defflag;
    r.stndflag = r.in.stndflag;
    r.contflag = r.in.contflag;
    r.icflag = r.in.icflag;
    r.lcflag = r.in.lcflag;
    r.tranflag = r.in.tranflag;
    r.amrflag = r.in.amrflag;
    r.sphflag = r.in.sphflag;
    r.plotflag = r.in.plotflag;
    r.accelflag = r.in.accelflag;
    r.debflag = 1;

    std::string clash = output_over_source(r);
    if (!clash.empty()) {
        con.flush();
        std::fprintf(stderr,
                     "dekcon: the source deck \"%s\" would be overwritten by the output file %s; rename the deck\n",
                     r.sourcefile.c_str(), clash.c_str());
        return 2;
    }

    r.outfile.open(debug_name);

    Stream infile_geom;
    if (r.sourcefile.empty() || !infile_geom.open(r.sourcefile)) {
        int e = errno;
        con.w("There is no %s file\n", r.sourcefile.c_str());
        con.flush();
        std::fprintf(stderr, "dekcon: cannot read the source deck \"%s\": %s\n", r.sourcefile.c_str(),
                     r.sourcefile.empty() ? "no name in the settings file" : std::strerror(e));
        r.outfile.close();
        return 2;
    }
    con.w("Opening %s file\n", r.sourcefile.c_str());
    log_opening(r, r.sourcefile);

    std::string base = output_base(r);
    r.cardname = base + "card";
    r.geomname = base + "geom";
    r.setname = base + "sets";

    if (r.accelflag == 1) r.accelfile.open(accel_name);

    if (r.cardflag == 1) {
        if (std::FILE* old = std::fopen(r.cardname.c_str(), "rb")) {
            std::fclose(old);
            bool go_on = r.opts.answer == Answer::yes;
            if (r.opts.answer == Answer::ask) {
                con.w("%s already exists, but will be overwritten with the current settings (cardflag=1). Do you wish to continue? (yes/no)\n",
                      r.cardname.c_str());
                con.flush();
                go_on = read_answer(r.answer);
            } else if (r.opts.answer == Answer::no) {
                con.flush();
                std::fprintf(stderr, "dekcon: %s already exists and is left as it is (--no)\n", r.cardname.c_str());
            }
            if (!go_on) {
                con.w("exiting\n");
                con.flush();
                r.outfile.close();
                if (r.accelfile.is_open()) r.accelfile.close();
                return 0;
            }
        }
        r.inpfile.open(r.cardname);
    }
    if (r.geomflag == 1) r.geomfile.open(r.geomname);
    if (r.setflag == 1) r.setfile.open(r.setname);
    // With threads, the two large files are written beside the conversion.
    if (r.jobs != 1) {
        r.geomfile.write_behind(&r.thread_allowance);
        r.setfile.write_behind(&r.thread_allowance);
    }

    start_progress(r);
    r.progress.watch(infile_geom);
    r.progress.section("keyword file (source deck)");
    {
        Out keyword_of;
        keyword_of.open(keywords_name);
        build_model(r, infile_geom, keyword_of);
        infile_geom.close();
        keyword_of.close();
    }
    open_model(r, true);
    index_keywords(r);
    collect_parameters(r);
    resolve_transforms(r, source_nodes);

    // With more than one thread the geometry and set sections run on their
    // own from here, beside the sections before them, and are joined at
    // their places.
    start_geometry(r);
    start_sets(r);
    for (const Section& s : sections)
        if (s.when(r)) {
            r.progress.section(s.what);
            s.write(r);
        }
    r.progress.clear();
    // The nodes and elements written, for the account of the model.
    r.tally.written[static_cast<std::size_t>(DataKind::nodes)] = r.nnode;
    r.tally.written[static_cast<std::size_t>(DataKind::shells)] = r.nshell;
    r.tally.written[static_cast<std::size_t>(DataKind::solids)] = r.nsolid;
    r.tally.written[static_cast<std::size_t>(DataKind::sph)] = r.nsph;
    if (!r.model.files.empty())
        r.tally.written[static_cast<std::size_t>(DataKind::included_files)] =
            static_cast<long long>(r.model.files.size()) - 1;

    check_references(r);
    log_closing(r);
    r.infile.close();
    if (r.cardflag == 1) r.inpfile.close();
    Out::close_all({r.geomflag == 1 ? &r.geomfile : nullptr, r.setflag == 1 ? &r.setfile : nullptr});
    r.outfile.close();

    // Printed only once every output is safely closed: a run that lost output
    // ends with an error instead.
    summary(r);
    con.flush();
    if (r.incomplete && !r.report_to) std::fprintf(stderr, "dekcon: converted, but part of the model was not read\n");
    if (r.report_to) {
        std::string report = run_report(r.tally, r.incomplete);
        std::fputs(report.c_str(), r.report_to);
        std::fflush(r.report_to);
    }
    return r.incomplete ? 3 : 0;
}

} // namespace dekcon
