#include "deck/model.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>
#include <utility>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/offsets.hpp"
#include "deck/params.hpp"
#include "deck/places.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

std::string folder_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> Model::paths() const {
    std::vector<std::string> p;
    p.reserve(files.size());
    for (const ModelFile& f : files) p.push_back(f.path);
    return p;
}

namespace {

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool is_absolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

std::string upper_text(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A stat() that says what stands at a path: 0 nothing, 1 a regular file,
// 2 a directory, 3 something else.
int what_is(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    if (S_ISREG(st.st_mode)) return 1;
    if (S_ISDIR(st.st_mode)) return 2;
    return 3;
}

// The path below `folder` that spells `name` (components separated by "/")
// without regard to case, component by component; an exact spelling wins
// over the others, and among other spellings the first in byte order.
bool find_any_case(const std::string& folder, const std::string& name, std::string& found) {
    std::string cur = is_absolute(name) ? "/" : folder;
    std::size_t i = 0;
    bool first = true;
    while (i <= name.size()) {
        std::size_t slash = name.find('/', i);
        if (slash == std::string::npos) slash = name.size();
        std::string comp = name.substr(i, slash - i);
        i = slash + 1;
        if (comp.empty()) {
            if (slash == name.size()) break;
            continue;
        }
        std::string next = cur.empty() ? comp : join(cur, comp);
        if (comp != "." && comp != ".." && what_is(next) == 0) {
            DIR* d = opendir(cur.empty() ? "." : cur.c_str());
            if (!d) return false;
            std::string best;
            while (dirent* e = readdir(d)) {
                if (strcasecmp(e->d_name, comp.c_str()) == 0 && (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0))
                    best = e->d_name;
            }
            closedir(d);
            if (best.empty()) return false;
            next = cur.empty() ? best : join(cur, best);
        }
        cur = next;
        first = false;
    }
    if (first) return false;
    found = cur;
    return what_is(found) != 0;
}

// One data line of an include block: its text and where it starts.
struct BlockLine {
    std::string text;
    long long offset = 0;
};

class Scanner {
public:
    Scanner(Run& r, Stream& in, Out& out) : r_(r), m_(r.model), in_(in), out_(out) {}

    void scan_main() {
        ModelFile main;
        main.path = r_.sourcefile;
        m_.files.push_back(main);
        main_folder_ = folder_of(r_.sourcefile);
        struct stat st {};
        if (stat(r_.sourcefile.c_str(), &st) == 0) open_ids_.push_back({st.st_dev, st.st_ino});
        // The files this run writes: keywords.k grows while it is read, so
        // including it would never end; the others hold no model.
        const std::string outputs[] = {"keywords.k",
                                       "debug.dekcon",
                                       r_.accelflag == 1 ? "accel_def.zeph" : "",
                                       r_.cardflag == 1 ? r_.cardname : "",
                                       r_.geomflag == 1 ? r_.geomname : "",
                                       r_.setflag == 1 ? r_.setname : ""};
        for (const std::string& name : outputs) {
            struct stat o {};
            if (!name.empty() && stat(name.c_str(), &o) == 0) output_ids_.push_back({o.st_dev, o.st_ino});
        }
        main_format_ = first_keyword_layout();
        mark(0);
        scan_file(0);
        // The last span, the end of the main deck, reads to the file's end
        // as a plain deck does.
        if (m_.spans.empty()) m_.spans.push_back(Span{0, 0, -1, 0, false, 0});
    }

private:
    // The layout the main deck's *KEYWORD line sets, when that is its first
    // keyword line (the passes take it from there on their own).
    Format first_keyword_layout() {
        Format f = Format::standard;
        const long long at = in_.tell();
        if (in_.skip_to_line_starting('*')) {
            std::string line;
            in_.take_line(line, 4096);
            const std::string key = upper_text(line);
            if (begins(key, "*KEYWORD")) keyword_layout(key, f);
        }
        in_.seek(at);
        return f;
    }

    // The layout of the cards of file `tag`: announced on the line that
    // includes it, or that of the file including it, or the main deck's.
    Format file_layout(int tag) const {
        std::size_t t = static_cast<std::size_t>(tag);
        while (t > 0 && t < m_.files.size() && !m_.files[t].own_format) t = static_cast<std::size_t>(m_.files[t].parent);
        return t > 0 && t < m_.files.size() ? m_.files[t].format : main_format_;
    }

    // Records that keywords.k continues with bytes of file `tag` from here.
    void mark(int tag) {
        long long at = out_.tell();
        if (at < 0) at = 0;
        if (!m_.keyword_tags.empty() && m_.keyword_tags.back().at == at) m_.keyword_tags.pop_back();
        if (!m_.keyword_tags.empty() && m_.keyword_tags.back().tag == tag) return;
        m_.keyword_tags.push_back(TagMark{at, tag});
    }

    void add_span(int tag, long long begin, long long end, bool newline) {
        if (end >= 0 && end <= begin && !newline) return;
        Span s{tag, begin, end, vpos_, newline, tag};
        m_.spans.push_back(s);
        if (end >= 0) vpos_ += end - begin + (newline ? 1 : 0);
    }

    // Whether the file open in in_ lacks a newline at its end (in_ stands at
    // its end). The position is left at the end.
    bool lacks_newline() {
        long long end = in_.tell();
        if (end <= 0) return false;
        in_.seek(end - 1);
        std::string_view last = in_.peek(1);
        bool lacks = last.empty() || last[0] != '\n';
        in_.seek(end);
        return lacks;
    }

    void scan_file(int tag) {
        const bool main = tag == 0;
        long long span_start = 0;
        bool watch = true;
        for (;;) {
            bool copied = true;
            // Keyword lines go into the block index at their place in the
            // model as read: this file's position plus the span's shift.
            FilterStop stop =
                filter_lines(in_, out_, watch, &copied, &r_.blocks, vpos_ - span_start, r_.places.get());
            if (stop == FilterStop::end_of_data) {
                if (main) {
                    r_.blocks.note(vpos_ + in_.tell() - span_start, {});
                    add_span(tag, span_start, -1, false);
                } else {
                    long long end = in_.tell();
                    bool nl = end > span_start && lacks_newline();
                    if (nl && copied) out_.put('\n');
                    add_span(tag, span_start, end, nl);
                }
                return;
            }
            if (stop == FilterStop::end_keyword) {
                if (!main) {
                    // The included file ends here; its *END line and what
                    // follows it are not part of the model.
                    add_span(tag, span_start, in_.tell(), false);
                    return;
                }
                // The main deck's *END ends the model; the rest is copied
                // as it stands.
                watch = false;
                continue;
            }
            include_block(tag, span_start);
        }
    }

    // Reads the include keyword at the current position and its data lines,
    // copying them into keywords.k, then reads the files it names.
    void include_block(int tag, long long& span_start) {
        const std::string path = m_.files[static_cast<std::size_t>(tag)].path;
        long long key_offset = in_.tell();
        std::string keyline;
        in_.take_line(keyline, 4096);
        in_.seek(key_offset);
        in_.copy_line(out_);
        // The keyword is the line's first word.
        std::string key = upper_text(trim(keyline));
        std::size_t blank = key.find_first_of(" \t");
        // A layout suffix right after the name or, after a blank, alone at
        // the end of the line: the layout of the files the block names.
        char suffix = 0;
        if (blank != std::string::npos) {
            std::string rest = trim(key.substr(blank));
            if (rest.size() == 1 && (rest[0] == '+' || rest[0] == '%' || rest[0] == '-')) suffix = rest[0];
            key.resize(blank);
        }
        if (key.size() > 3 && (key.back() == '+' || key.back() == '%' || key.back() == '-')) {
            suffix = key.back();
            key.pop_back();
        }
        std::vector<BlockLine> lines;
        for (;;) {
            std::string_view head = in_.peek(1);
            if (head.empty() || head[0] == '*') break;
            BlockLine bl;
            bl.offset = in_.tell();
            in_.take_line(bl.text, 4096);
            in_.seek(bl.offset);
            in_.copy_line(out_);
            if (bl.text.empty() || bl.text[0] != '$') lines.push_back(std::move(bl));
        }
        const long long after = in_.tell();
        // The data lines, with names continued over lines joined: a line
        // ending in a blank and "+" goes on on the next one.
        std::vector<BlockLine> cards;
        std::vector<std::size_t> card_line;  // the data line each card starts on
        bool open = false;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const BlockLine& bl = lines[k];
            std::string t = bl.text;
            while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
            bool more = t.size() >= 2 && t.back() == '+' && (t[t.size() - 2] == ' ' || t[t.size() - 2] == '\t');
            if (more) t.resize(t.size() - 2);
            if (open) {
                cards.back().text += trim(t);
            } else {
                cards.push_back(BlockLine{trim(t), bl.offset});
                card_line.push_back(k);
            }
            open = more;
        }

        m_.includes.emplace_back();
        const std::size_t entry = m_.includes.size() - 1;

        std::vector<BlockLine> names;
        // What the files named inherit: the including file's offsets and
        // transformation, to which an *INCLUDE_TRANSFORM adds its own.
        IncludeAttrs attrs = r_.file_attrs[static_cast<std::size_t>(tag)];
        bool transform = false;
        bool refused = false;
        if (key == "*INCLUDE") {
            names = cards;
        } else if (key == "*INCLUDE_PATH" || key == "*INCLUDE_PATH_RELATIVE") {
            m_.includes[entry].read = true;
            for (const BlockLine& c : cards) {
                if (c.text.empty()) continue;
                m_.includes[entry].lines.push_back("include path: " + c.text + "\n");
                m_.declared_paths.push_back(is_absolute(c.text) ? c.text : join(main_folder_, c.text));
            }
        } else if (key == "*INCLUDE_TRANSFORM") {
            if (!cards.empty()) {
                // The file name card, then the offsets, the unit factors
                // and the transformation id.
                const BlockLine& n = cards.front();
                IncludeCards ic;
                // The cards are in the layout the keyword line announces, or
                // in that of the file they stand in.
                const Format layout = suffix == '+'   ? Format::large
                                      : suffix == '%' ? Format::wide
                                      : suffix == '-' ? Format::standard
                                                      : file_layout(tag);
                attrs = transform_cards(lines, cards.size() > 1 ? card_line[1] : lines.size(), attrs, ic, tag,
                                        layout);
                if (ic.factors_ok || include_factors_ok(r_, ic, place_in_file(r_, tag, n.offset), n.text)) {
                    names.push_back(n);
                    transform = true;
                } else {
                    ++m_.problems;
                    refused = true;
                }
            }
        } else {
            // A form whose file is not read: its content is lost to the
            // conversion.
            std::string file = cards.empty() ? std::string() : cards.front().text;
            warn(r_, place_in_file(r_, tag, key_offset),
                 key + " is not read" + (file.empty() ? "" : ": the content of \"" + file + "\" is not converted"));
            problem();
        }
        if (names.empty()) {
            if ((key == "*INCLUDE" || key == "*INCLUDE_TRANSFORM") && !refused) m_.includes[entry].read = true;
            return;
        }
        m_.includes[entry].read = true;

        // The including file's bytes up to the end of the block, and a line
        // end when the block ends the file without one.
        bool at_end = in_.at_end();
        bool nl = at_end && after > span_start && lacks_newline();
        if (nl) out_.put('\n');
        add_span(tag, span_start, after, nl);
        span_start = after;

        const int depth = m_.files[static_cast<std::size_t>(tag)].depth + 1;
        for (const BlockLine& n : names) {
            if (n.text.empty()) continue;
            std::string found;
            if (!resolve(n, tag, found, entry)) continue;
            int child = static_cast<int>(m_.files.size());
            m_.files.push_back(ModelFile{child, found, tag, depth});
            m_.files.back().named_at = n.offset;
            if (suffix) {
                m_.files.back().own_format = true;
                m_.files.back().format = suffix == '+' ? Format::large : suffix == '%' ? Format::wide : Format::standard;
            }
            r_.file_attrs.push_back(attrs);
            if (transform) m_.includes[entry].attrs = child;
            m_.includes[entry].lines.push_back("included file: " + found + "\n");
            struct stat st {};
            stat(found.c_str(), &st);
            open_ids_.push_back({st.st_dev, st.st_ino});
            in_.close();
            if (!in_.open(found)) {
                // Found a moment ago: gone or unreadable since.
                int e = errno;
                m_.files.pop_back();
                r_.file_attrs.pop_back();
                m_.includes[entry].attrs = -1;
                m_.includes[entry].lines.back() = "included file not found: " + n.text + "\n";
                warn(r_, place_in_file(r_, tag, n.offset),
                     "included file \"" + found + "\" cannot be read: " + std::strerror(e));
                problem();
            } else {
                mark(child);
                scan_file(child);
            }
            open_ids_.pop_back();
            in_.close();
            if (!in_.open(path)) throw IoError("reopen", path, std::strerror(errno));
            mark(tag);
        }
        in_.seek(after);
    }

    // Reads the cards of an *INCLUDE_TRANSFORM after its file name, data
    // lines `from` on, with the card field reader, as lines of file `tag`:
    // the attributes of the file it includes, composed with the including
    // file's `parent`. Cards that name parameters ("&name", "<...>") read
    // them with the definitions made so far in the model: the unit factors
    // decide here whether the file is read at all.
    IncludeAttrs transform_cards(const std::vector<BlockLine>& lines, std::size_t from, const IncludeAttrs& parent,
                                 IncludeCards& ic, int tag, Format layout) {
        std::string text;
        r_.memory_tag = tag;
        r_.memory_lines.clear();
        for (std::size_t k = from; k < lines.size(); ++k) {
            text += fixed_card(lines[k].text) + "\n";
            r_.memory_lines.push_back(lines[k].offset);
        }
        const bool named = text.find_first_of("&<") != std::string::npos;
        const int place = r_.place;
        if (named) parameters_so_far();
        Stream& in = r_.infile;
        in.open_memory(std::move(text), tag);
        const bool block_set = r_.block_format_set;
        const Format block = r_.block_format;
        r_.block_format_set = true;
        r_.block_format = layout;
        IncludeAttrs a = read_include_transform(r_, parent, ic);
        r_.block_format_set = block_set;
        r_.block_format = block;
        in.close();
        r_.memory_tag = -1;
        r_.at_keyword = false;
        if (named) {
            so_far_ = std::move(r_.params);
            r_.params = Params{};
        }
        r_.place = place;
        return a;
    }

    // The parameters defined in the model up to here: collected from the
    // part of keywords.k written since the last time, quietly (the
    // collection after the scan reads them all again and says what is wrong
    // with them), and every one of them visible, the latest of a mutable
    // name holding.
    void parameters_so_far() {
        out_.flush();
        r_.params = std::move(so_far_);
        Stream& in = r_.infile;
        const std::string text = out_.text();
        if (!text.empty()) {
            in.open_memory(text);
        } else if (!in.open_spliced({out_.name()}, {Span{}}, m_.keyword_tags)) {
            return;
        }
        in.set_origin({Stream::Origin::keywords, 0});
        const bool hold = r_.hold_stderr;
        const std::size_t held = r_.held_stderr.size();
        const bool incomplete = r_.incomplete;
        const Format deck = r_.deck_format;
        const std::string line = r_.cbuffer;
        r_.hold_stderr = true;
        collected_to_ = collect_parameters_from(r_, collected_to_, collected_place_);
        r_.held_stderr.resize(held);
        r_.hold_stderr = hold;
        r_.incomplete = incomplete;
        r_.deck_format = deck;
        r_.cbuffer = line;
        r_.params.warned.clear();
        in.close();
        r_.place = std::numeric_limits<int>::max();
    }

    // A card in comma form as the same values in fixed columns of ten; a
    // line without a comma, with a value longer than its column or with an
    // inline expression (read on comma cards only), as it stands.
    static std::string fixed_card(const std::string& line) {
        if (line.find(',') == std::string::npos || line.find('<') != std::string::npos) return line;
        std::string fixed;
        std::size_t b = 0;
        for (;;) {
            std::size_t c = line.find(',', b);
            std::string v = trim(std::string_view(line).substr(b, c == std::string::npos ? std::string::npos : c - b));
            if (v.size() > 10) return line;
            fixed += std::string(10 - v.size(), ' ') + v;
            if (c == std::string::npos) return fixed;
            b = c + 1;
        }
    }

    void problem() {
        ++m_.problems;
        r_.incomplete = true;
    }

    // Finds the file a name of an include block means; false (with a
    // warning, an entry line and the problem counted) when there is none to
    // read.
    bool resolve(const BlockLine& n, int tag, std::string& found, std::size_t entry) {
        const std::string& including = m_.files[static_cast<std::size_t>(tag)].path;
        std::vector<std::string> folders;
        auto add = [&](const std::string& f) {
            if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
        };
        if (is_absolute(n.text)) {
            add("");
        } else {
            add(main_folder_);
            add(folder_of(including));
            for (const std::string& f : m_.declared_paths) add(f);
            for (const std::string& f : r_.include_paths) add(f);
        }
        auto tried = [&] {
            std::string t;
            for (const std::string& f : folders) t += (t.empty() ? "\"" : ", \"") + (f.empty() ? "." : f) + "\"";
            return t;
        };
        const Place at = place_in_file(r_, tag, n.offset);
        auto not_found = [&](const char* why) {
            m_.includes[entry].lines.push_back("included file not found: " + n.text + "\n");
            warn(r_, at, "included file \"" + n.text + "\" " + why + "; folders tried: " + tried());
            problem();
            return false;
        };

        std::string dir;  // a directory of that name, when no file is found
        bool respelled = false;
        for (const std::string& f : folders) {
            std::string p = join(f, n.text);
            int w = what_is(p);
            if (w == 1) {
                found = p;
                break;
            }
            if (w == 2 && dir.empty()) dir = p;
        }
        if (found.empty()) {
            // Written on another system: "\" for "/", another letter case.
            std::string slashed = n.text;
            std::replace(slashed.begin(), slashed.end(), '\\', '/');
            for (const std::string& f : folders) {
                std::string p = join(f, slashed);
                if (what_is(p) != 1 && !(find_any_case(f, slashed, p) && what_is(p) == 1)) continue;
                found = p;
                respelled = true;
                break;
            }
        }
        if (found.empty()) return not_found(dir.empty() ? "is not found" : "is a directory, not a file");
        if (respelled) warn(r_, at, "included file \"" + n.text + "\" is read as \"" + found + "\"");
        std::FILE* test = std::fopen(found.c_str(), "rb");
        if (!test) {
            std::string why = std::string("cannot be read: ") + std::strerror(errno);
            return not_found(why.c_str());
        }
        std::fclose(test);
        struct stat st {};
        const bool known = stat(found.c_str(), &st) == 0;
        const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
        auto among = [&](const std::vector<std::pair<dev_t, ino_t>>& ids) {
            return known && std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        const char* refused = among(output_ids_) ? "is an output of this run, not read"
                              : among(open_ids_) ? "is already open: an include cycle, not read again"
                                                 : nullptr;
        if (refused) {
            m_.includes[entry].lines.push_back("included file not found: " + n.text + "\n");
            warn(r_, at, "included file \"" + found + "\" " + refused);
            problem();
            return false;
        }
        return true;
    }

    Run& r_;
    Model& m_;
    Stream& in_;
    Out& out_;
    std::string main_folder_;
    std::vector<std::pair<dev_t, ino_t>> open_ids_;  // the files open in the include chain
    std::vector<std::pair<dev_t, ino_t>> output_ids_; // the files the run writes
    Format main_format_ = Format::standard;
    // The parameters read for the cards of include transforms so far, and
    // how far into keywords.k (and past how many parameter keywords).
    Params so_far_;
    long long collected_to_ = 0;
    int collected_place_ = 0;
    long long vpos_ = 0;
};

} // namespace

void build_model(Run& r, Stream& deck, Out& keyword_of) {
    r.model = Model{};
    r.file_attrs.assign(1, IncludeAttrs{});
    r.places = std::make_shared<Places>();
    Scanner s(r, deck, keyword_of);
    s.scan_main();
    r.places->set_model(r.model.paths(), r.model.spans);
}

void open_model(Run& r, bool keywords) {
    Model& m = r.model;
    bool ok;
    if (keywords) {
        ok = r.infile.open_spliced({"keywords.k"}, {Span{}}, m.keyword_tags);
        if (!ok) throw IoError("reopen", "keywords.k", std::strerror(errno));
        r.infile.set_origin({Stream::Origin::keywords, 0});
        if (r.keyword_index.complete()) r.infile.attach_index(&r.keyword_index);
    } else if (m.spans.size() <= 1) {
        ok = r.infile.open(r.sourcefile);
        if (!ok) throw IoError("reopen", r.sourcefile, std::strerror(errno));
    } else {
        ok = r.infile.open_spliced(m.paths(), m.spans);
        if (!ok) throw IoError("reopen", r.sourcefile, std::strerror(errno));
    }
    if (!keywords) r.infile.set_origin({Stream::Origin::model, 0});
}

void include_entry(Run& r) {
    Model& m = r.model;
    if (m.next_include >= m.includes.size()) {
        log_skipped(r);
        return;
    }
    const IncludeEntry& e = m.includes[m.next_include++];
    if (!e.read) {
        log_skipped(r);
        return;
    }
    log_handled(r);
    for (const std::string& line : e.lines) r.outfile.put(line);
    if (e.attrs >= 0 && static_cast<std::size_t>(e.attrs) < r.file_attrs.size())
        log_include_transform(r, r.file_attrs[static_cast<std::size_t>(e.attrs)]);
}

} // namespace dekcon
