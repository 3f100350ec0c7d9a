#include "driver/references.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "deck/blocks.hpp"
#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/model.hpp"
#include "deck/offsets.hpp"
#include "deck/pass.hpp"
#include "deck/variant.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "geometry/set_rules.hpp"
#include "parts/part_cards.hpp"
#include "parts/parts.hpp"

namespace dekcon {

void note_written(Run& r, RefKind kind, long id) { r.refs.written.insert({static_cast<int>(kind), id}); }

void note_reference(Run& r, RefKind kind, long id) {
    if (id <= 0 || kind == RefKind::none) return;
    r.refs.named.push_back(RefNote{r.keyword_at, id, kind});
}

namespace {
// The id a field carried as text holds: 0 for a blank field, a name or a
// value no id is.
long text_id(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return 0;
    long id = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        if (id > 999999999999L) return 0;
        id = id * 10 + (c - '0');
    }
    return id;
}
} // namespace

void note_reference_text(Run& r, RefKind kind, std::string_view text) { note_reference(r, kind, text_id(text)); }

void note_written_text(Run& r, RefKind kind, std::string_view text) {
    if (long id = text_id(text); id > 0) note_written(r, kind, id);
}

void note_contact_side(Run& r, long id, int styp) {
    switch (styp) {
    case 0: note_reference(r, RefKind::segment_set, id); break;
    case 1: note_reference(r, RefKind::shell_set, id); break;
    case 2:
    case 6: note_reference(r, RefKind::part_set, id); break;
    case 3: note_reference(r, RefKind::part, id); break;
    case 4: note_reference(r, RefKind::node_set, id); break;
    default: break;
    }
}

namespace {

// The file and line of a position in the model as read.
struct Place {
    std::string file;
    long line = 0;
};

long count_lines_in_file(const std::string& path, long long offset) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    long lines = 1;
    char buf[1 << 16];
    long long left = offset;
    while (left > 0) {
        std::size_t want = left < static_cast<long long>(sizeof buf) ? static_cast<std::size_t>(left) : sizeof buf;
        std::size_t got = std::fread(buf, 1, want, f);
        if (got == 0) break;
        lines += static_cast<long>(std::count(buf, buf + got, '\n'));
        left -= static_cast<long long>(got);
    }
    std::fclose(f);
    return lines;
}

// The line of `pos` counted in the working deck itself (a deck held in
// memory); its position is kept.
long count_lines_in_stream(Stream& in, long long pos) {
    const long long back = in.tell();
    in.rewind();
    long lines = 1;
    while (in.tell() < pos) {
        std::string_view v = in.peek(static_cast<std::size_t>(std::min<long long>(pos - in.tell(), 1 << 16)));
        if (v.empty()) break;
        lines += static_cast<long>(std::count(v.begin(), v.end(), '\n'));
        in.skip(v.size());
    }
    in.seek(back);
    return lines;
}

// `model_deck`: the working deck is the model as read (then a deck without a
// file on disk is counted in it).
Place model_place(Run& r, long long pos, bool model_deck) {
    const std::vector<Span>& spans = r.model.spans;
    Place p;
    if (spans.size() <= 1) {
        p.file = r.sourcefile.empty() ? r.infile.name() : r.sourcefile;
        std::FILE* f = r.sourcefile.empty() ? nullptr : std::fopen(r.sourcefile.c_str(), "rb");
        if (f) {
            std::fclose(f);
            p.line = count_lines_in_file(r.sourcefile, pos);
        } else if (model_deck) {
            p.line = count_lines_in_stream(r.infile, pos);
        }
        return p;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (spans[i].vbegin <= pos) k = i;
    const Span& s = spans[k];
    const std::size_t file = static_cast<std::size_t>(s.file);
    p.file = file < r.model.files.size() ? r.model.files[file].path : r.sourcefile;
    p.line = count_lines_in_file(p.file, s.begin + (pos - s.vbegin));
    return p;
}

std::string place_text(const Place& p) {
    return p.line > 0 ? p.file + ":" + std::to_string(p.line) : p.file;
}

void warn_at(Run& r, const Place& p, const std::string& text) {
    stderr_text(r, "dekcon: " + place_text(p) + ": warning: " + text + "\n");
}

const char* kind_text(RefKind k) {
    switch (k) {
    case RefKind::node_set: return "node set";
    case RefKind::solid_set: return "solid set";
    case RefKind::shell_set: return "shell set";
    case RefKind::part_set: return "part set";
    case RefKind::segment_set: return "segment set";
    case RefKind::part: return "part";
    case RefKind::material: return "material";
    case RefKind::eos: return "equation of state";
    case RefKind::section: return "section";
    case RefKind::curve: return "curve";
    case RefKind::box: return "box";
    case RefKind::none: break;
    }
    return "id";
}

bool is_set(RefKind k) { return static_cast<int>(k) >= 1 && static_cast<int>(k) <= 5; }

// Whether the run wrote the section that holds definitions of the kind.
bool checked(const Run& r, RefKind k) {
    if (is_set(k)) return r.setflag == 1;
    if (r.cardflag != 1) return false;
    if (k == RefKind::curve) return r.lcflag == 1;
    if (k == RefKind::box) return r.icflag == 1;
    return true;
}

// The definitions the model makes of ids of the kinds asked for outside the
// set blocks, found in one scan of keywords.k: (kind, id) -> the position of
// the defining keyword line in keywords.k and its name.
struct Definition {
    long long at = 0;
    std::string keyword;
};

std::string first_word(const std::string& line) { return line.substr(0, line.find_first_of(" \t,")); }

void find_definitions(Run& r, unsigned kinds, std::map<std::pair<int, long>, Definition>& out) {
    auto want = [&](RefKind k) { return (kinds >> static_cast<int>(k)) & 1u; };
    auto note = [&](RefKind k, long id) {
        if (id <= 0) return;
        out.emplace(std::make_pair(static_cast<int>(k), id), Definition{r.keyword_at, first_word(r.cbuffer)});
    };
    r.infile.rewind();
    while (keyword(r)) {
        const std::string& kw = r.cbuffer;
        if (begins(kw, "*END")) break;
        RefKind k = RefKind::none;
        IdKind ik = IdKind::other;
        if (begins(kw, "*PART")) {
            if (!want(RefKind::part)) continue;
            const Rule* rule = find_rule(kw, part_pass_rules());
            const PartCards cards = part_cards(kw);
            int flag = 0;
            int c = card_start(r, flag);
            while (c != '*') {
                std::string title;
                readtitle(r, title);
                if (card_start(r, flag) == '*') break;
                note(RefKind::part, idfield(r, flag, IdKind::part));
                if (!rule || rule->act != Act::convert || (cards.variant && !cards.options)) break;
                skip_part_options(r, cards, flag);
                c = next_card(r, flag);
            }
            continue;
        }
        if (begins(kw, "*MAT")) {
            k = RefKind::material;
            ik = IdKind::material;
        } else if (begins(kw, "*EOS")) {
            k = RefKind::eos;
            ik = IdKind::eos;
        } else if (begins(kw, "*SECTION")) {
            k = RefKind::section;
        } else if (begins(kw, "*DEFINE_CURVE") || begins(kw, "*DEFINE_TABLE")) {
            k = RefKind::curve;
            ik = IdKind::curve;
        } else if (begins(kw, "*DEFINE_BOX")) {
            k = RefKind::box;
            ik = IdKind::define;
        }
        if (k == RefKind::none || !want(k)) continue;
        if (has_word(kw, "TITLE")) {
            std::string title;
            readtitle(r, title);
        }
        int flag = 0;
        if (card_start(r, flag) == '*') continue;
        note(k, idfield(r, flag, ik));
    }
    r.infile.rewind();
}

// The model positions of keyword lines of keywords.k, by their place among
// the keyword lines of keywords.k (the same lines in the same order, less
// the *SET_SOLID lines, which keywords.k leaves out). The working deck is
// the model as read.
std::map<std::size_t, long long> model_positions(Run& r, const std::vector<std::size_t>& ordinals) {
    std::map<std::size_t, long long> out;
    const BlockIndex& index = r.blocks;
    if (!index.complete() || ordinals.empty()) return out;
    std::size_t ordinal = 0, next = 0;
    for (std::size_t i = 0; i < index.size() && next < ordinals.size(); ++i) {
        if (index.kind(i) == BlockIndex::set) {
            r.infile.seek(index.pos(i));
            std::string_view head = r.infile.peek(10);
            if (BlockIndex::kind_of(head) == BlockIndex::set && head.size() >= 10) {
                std::string up(head);
                for (char& c : up) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
                if (begins(up, "*SET_SOLID")) continue;
            }
        }
        while (next < ordinals.size() && ordinals[next] == ordinal) out[ordinals[next++]] = index.pos(i);
        ++ordinal;
    }
    return out;
}

} // namespace

void set_warning(Run& r, long long model_pos, const std::string& text, bool incomplete) {
    warn_at(r, model_place(r, model_pos, true), text);
    if (incomplete) r.incomplete = true;
}

void check_references(Run& r) {
    std::vector<RefNote> dangling;
    for (const RefNote& n : r.refs.named) {
        if (!checked(r, n.kind)) continue;
        if (r.refs.written.count({static_cast<int>(n.kind), n.id})) continue;
        dangling.push_back(n);
    }
    r.refs.named.clear();
    r.refs.named.shrink_to_fit();
    if (dangling.empty()) return;
    std::sort(dangling.begin(), dangling.end(), [](const RefNote& a, const RefNote& b) {
        return std::tie(a.at, a.kind, a.id) < std::tie(b.at, b.kind, b.id);
    });
    dangling.erase(std::unique(dangling.begin(), dangling.end(),
                               [](const RefNote& a, const RefNote& b) {
                                   return a.at == b.at && a.kind == b.kind && a.id == b.id;
                               }),
                   dangling.end());

    // From keywords.k: the referring keyword names, their places among its
    // keyword lines, and the definitions outside the set blocks.
    const std::string kept_line = r.cbuffer;
    const bool kept_at_keyword = r.at_keyword;
    const long long kept_pos = r.infile.tell();
    std::vector<std::string> names;
    std::vector<std::size_t> ordinals;
    unsigned kinds = 0;
    for (const RefNote& n : dangling) {
        r.infile.seek(n.at);
        names.push_back(keyword(r) ? first_word(r.cbuffer) : std::string("*"));
        ordinals.push_back(r.keyword_index.complete() ? r.keyword_index.first_from(n.at) : 0);
        if (!is_set(n.kind)) kinds |= 1u << static_cast<int>(n.kind);
    }
    std::map<std::pair<int, long>, Definition> defs;
    if (kinds) find_definitions(r, kinds, defs);
    std::map<std::size_t, long long> wanted_ordinals;
    std::vector<std::size_t> sorted_ordinals = ordinals;
    for (const auto& d : defs) sorted_ordinals.push_back(r.keyword_index.complete() ? r.keyword_index.first_from(d.second.at) : 0);
    std::sort(sorted_ordinals.begin(), sorted_ordinals.end());
    sorted_ordinals.erase(std::unique(sorted_ordinals.begin(), sorted_ordinals.end()), sorted_ordinals.end());

    // From the model as read: places, and the set definitions.
    r.infile.close();
    open_model(r, false);
    std::map<std::size_t, long long> at_model = model_positions(r, sorted_ordinals);
    auto place_of = [&](long long keywords_pos) {
        const std::size_t o = r.keyword_index.complete() ? r.keyword_index.first_from(keywords_pos) : 0;
        auto it = at_model.find(o);
        if (it == at_model.end()) return Place{r.sourcefile, 0};
        return model_place(r, it->second, true);
    };
    for (std::size_t k = 0; k < dangling.size(); ++k) {
        const RefNote& n = dangling[k];
        ++r.tally.dangling;
        std::string text = names[k] + " names " + kind_text(n.kind) + " " + std::to_string(n.id) +
                           ", which this run did not write";
        std::string by;
        Place where;
        if (is_set(n.kind)) {
            const long long at = set_definition(r, static_cast<int>(n.kind), n.id);
            if (at >= 0) {
                r.infile.seek(at);
                by = keyword(r) ? first_word(r.cbuffer) : std::string("*SET");
                where = model_place(r, at, true);
            }
        } else if (auto d = defs.find({static_cast<int>(n.kind), n.id}); d != defs.end()) {
            by = d->second.keyword;
            where = place_of(d->second.at);
        }
        if (!by.empty()) {
            text += ": the model defines it by " + by + " (" + place_text(where) + "), which was not converted";
            r.incomplete = true;
        } else {
            text += ": the model does not define it (the model itself is at fault)";
        }
        warn_at(r, place_of(n.at), text);
    }
    r.infile.close();
    open_model(r, true);
    r.infile.seek(kept_pos);
    r.cbuffer = kept_line;
    r.at_keyword = kept_at_keyword;
}

} // namespace dekcon
