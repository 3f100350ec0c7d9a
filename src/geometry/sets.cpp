// The set file: *SET_NODE, *SET_SOLID, *SET_SHELL, *SET_PART (and their _LIST
// and _TITLE forms) and *SET_SEGMENT blocks of the source deck, written to
// setfile; node, solid, shell and part sets are repacked eight identifiers a
// line. With cardflag 1 the main input deck gets a commented table of contents
// of the sets. Log entries go to the debug file.
#include "deck/passes.hpp"
#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "geometry/columns.hpp"
#include "geometry/geometry.hpp"

namespace dekcon {

namespace {

bool set_title_variant(const std::string& line) {
    static constexpr std::string_view titled[] = {
        "*SET_NODE_TITLE",  "*SET_NODE_LIST_TITLE",  "*SET_SOLID_TITLE", "*SET_SOLID_LIST_TITLE",
        "*SET_PART_TITLE",  "*SET_PART_LIST_TITLE",  "*SET_SHELL_TITLE", "*SET_SHELL_LIST_TITLE",
    };
    for (std::string_view name : titled)
        if (begins(line, name)) return true;
    return false;
}

// The first character of the next line, "$" lines skipped; the end of the
// deck ends the block as a keyword line does.
int next_line_start(Run& r) {
    int c = r.infile.get();
    if (c == Stream::eof) return '*';
    c = comments(r, c);
    return c == Stream::eof ? '*' : c;
}

// After the eight fields of a data line: the line's newline and the first
// character of the next line. A line running past column 80 costs one more
// reading of eight fields there.
int next_set_line(Run& r) {
    if (r.infile.get() == Stream::eof) return '*';
    return next_line_start(r);
}

} // namespace

void setcard(Run& r, int kind) {
    static constexpr const char* kind_word[] = {"", "node", "solid", "shell", "part"};
    bool titled = set_title_variant(r.cbuffer);
    std::string title = " ";
    if (titled) readtitle(r, title);

    int flag = 0;
    card_start(r, flag);
    int sid = ifield(r, flag);
    float da1 = 0.0f, da2 = 0.0f, da3 = 0.0f, da4 = 0.0f;
    if (kind != 2) {
        da1 = rfield(r, flag);
        da2 = rfield(r, flag);
        da3 = rfield(r, flag);
        da4 = rfield(r, flag);
    }

    Out& s = r.setfile;
    switch (kind) {
    case 1: s.w("\n Node set definition    :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
    case 2: s.w("\n Element set definition :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
    case 3: s.w("\n Element set definition :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
    case 4: s.w("\n Part set definition    :%5i%10s %-80s\n", sid, " ", title.c_str()); break;
    }
    if (r.cardflag == 1) r.inpfile.w("!%7i%8s   %-80s|\n", sid, kind_word[kind], title.c_str());

    int c = next_card(r, flag);
    int entries = 0;
    while (c != '*') {
        // A line of at most 80 columns, whole in the read buffer: the same
        // fields and entries, formatted into one buffer.
        std::string_view line;
        std::size_t used = 0;
        const Format layout = line_format(r);
        if (fast_columns && whole_line(r.infile, line, used) &&
            line.size() <= 8 * static_cast<std::size_t>(field_width(layout, 10)) && fixed_line(r.infile, line)) {
            LineFields f(line, widen_to(layout));
            LineOut o;
            for (int k = 0; k < 8; ++k) {
                int id = f.integer32(10);
                if (id == 0) continue;
                ++entries;
                o.integer(id, 10); // "%10i"
                if (entries % 8 == 0) o.ch('\n');
            }
            s.put(o.view());
            r.infile.skip(used);
            c = next_line_start(r);
            continue;
        }
        flag = 1;
        for (int k = 0; k < 8; ++k) {
            int id = ifield(r, flag);
            if (id == 0) continue;
            ++entries;
            s.w("%10i", id);
            if (entries % 8 == 0) s.w("\n");
        }
        c = next_set_line(r);
    }
    if (entries % 8 != 0) s.w("\n");

    log_recognized(r);
    if (titled) log_note(r, Note::ignored_title);
    if (kind == 2) {
        log_noloss(r);
        return;
    }
    log_unused(r);
    log_real(r, "da1", da1);
    log_real(r, "da2", da2);
    log_real(r, "da3", da3);
    log_real(r, "da4", da4);
}

void setsegment(Run& r) {
    bool titled = begins(r.cbuffer, "*SET_SEGMENT_TITLE") || begins(r.cbuffer, "*SET_SEGMENT_LIST_TITLE");
    std::string title = " ";
    if (titled) readtitle(r, title);

    int flag = 0;
    card_start(r, flag);
    int sid = ifield(r, flag);
    float da1 = rfield(r, flag);
    float da2 = rfield(r, flag);
    float da3 = rfield(r, flag);
    float da4 = rfield(r, flag);

    Out& s = r.setfile;
    s.w("\n Segment set definition :%5i%10s %-80s\n", sid, " ", title.c_str());
    if (r.cardflag == 1) r.inpfile.w("!%7i%8s   %40s|\n", sid, "segment", title.c_str());

    // The log shows the attributes of the last segment (0 for an empty set).
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, a4 = 0.0f;
    int c = next_card(r, flag);
    while (c != '*') {
        int n1 = ifield(r, flag);
        int n2 = ifield(r, flag);
        int n3 = ifield(r, flag);
        int n4 = ifield(r, flag);
        a1 = rfield(r, flag);
        a2 = rfield(r, flag);
        a3 = rfield(r, flag);
        a4 = rfield(r, flag);
        s.w("%10i%10i%10i%10i\n", n1, n2, n3, n4);
        c = next_card(r, flag);
    }

    log_recognized(r);
    if (titled) log_note(r, Note::ignored_title);
    log_unused(r);
    log_real(r, "da1", da1);
    log_real(r, "da2", da2);
    log_real(r, "da3", da3);
    log_real(r, "da4", da4);
    log_truncated_real(r, "a1", a1);
    log_truncated_real(r, "a2", a2);
    log_truncated_real(r, "a3", a3);
    log_truncated_real(r, "a4", a4);
}

namespace {

void node_set(Run& r) { setcard(r, 1); }
void solid_set(Run& r) { setcard(r, 2); }
void shell_set(Run& r) { setcard(r, 3); }
void part_set(Run& r) { setcard(r, 4); }

constexpr Rule set_pass[] = {
    {"*SET_NODE_ADD",            Act::skip},
    {"*SET_NODE_COLUMN",         Act::skip},
    {"*SET_NODE_GENERAL",        Act::skip},
    {"*SET_NODE_LIST_GENERATE",  Act::skip},
    {"*SET_NODE",                Act::convert, node_set},
    {"*SET_PART_ADD",            Act::skip},
    {"*SET_PART_COLUMN",         Act::skip},
    {"*SET_PART_LIST_GENERATE",  Act::skip},
    {"*SET_PART",                Act::convert, part_set},
    {"*SET_SEGMENT_GENERAL",     Act::skip},
    {"*SET_SEGMENT",             Act::convert, setsegment},
    {"*SET_SHELL_ADD",           Act::skip},
    {"*SET_SHELL_COLUMN",        Act::skip},
    {"*SET_SHELL_GENERAL",       Act::skip},
    {"*SET_SHELL_LIST_GENERATE", Act::skip},
    {"*SET_SHELL",               Act::convert, shell_set},
    {"*SET_SOLID_ADD",           Act::skip},
    {"*SET_SOLID_GENERAL",       Act::skip},
    {"*SET_SOLID_GENERATE",      Act::skip},
    {"*SET_SOLID",               Act::convert, solid_set},
    {"*SET",                     Act::skip},
    {"*END",                     Act::end},
};

} // namespace

void set_section(Run& r) {
    Out& s = r.setfile;
    s.w("!------------------------------------------------\n");
    s.w("! Set Definitions\n");
    s.w("!------------------------------------------------\n");
    if (r.cardflag == 1) {
        Out& o = r.inpfile;
        o.w("!-----------------------------------------------------------\n");
        o.w("! Set Definitions in %80s                  |\n", r.setname.c_str());
        o.w("!-----------------------------------------------------------\n");
        o.w("!    SID    TYPE   TITLE                                   |\n");
    }
    run_pass(r, set_pass);
    if (r.cardflag == 1) {
        r.inpfile.w("!-----------------------------------------------------------\n");
        r.inpfile.w("\n\n");
    }
    s.w("\n\n");
}

std::span<const Rule> set_table() { return set_pass; }

} // namespace dekcon
