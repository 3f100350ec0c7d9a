#include "deck/model.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <strings.h>
#include <thread>
#include <unordered_set>
#include <utility>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/line_index.hpp"
#include "deck/offsets.hpp"
#include "deck/params.hpp"
#include "deck/places.hpp"
#include "driver/log.hpp"
#include "driver/platform.hpp"
#include "driver/run.hpp"

namespace dekcon {

std::string folder_of(const std::string& path) {
    std::size_t slash = platform::last_separator(path);
    if (slash == std::string::npos) return "";
    // The root keeps its separator: "/", and "C:\" where a drive letter
    // starts an absolute name.
    const bool root = slash == 0 || (slash == 2 && path[1] == ':' && platform::is_absolute(path.substr(0, 2)));
    return root ? path.substr(0, slash + 1) : path.substr(0, slash);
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
    if (platform::is_separator(folder.back())) return folder + name;
    return folder + "/" + name;
}

bool is_absolute(const std::string& name) { return platform::is_absolute(name); }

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

// What stands at a path: 0 nothing, 1 a regular file, 2 a directory, 3
// something else.
int what_is(const std::string& path) { return static_cast<int>(platform::kind_of(path)); }

// The entries of folders, by the lower-case spelling of each name: the
// first spelling in byte order. Read once per folder, when a name is first
// looked for there without regard to case.
using Listing = std::unordered_map<std::string, std::string>;
using Listings = std::unordered_map<std::string, Listing>;

std::string lower_text(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const Listing& listing(Listings& cache, const std::string& dir) {
    auto it = cache.find(dir);
    if (it != cache.end()) return it->second;
    Listing& l = cache[dir];
    std::vector<std::string> entries;
    if (platform::list_folder(dir, entries)) {
        for (const std::string& e : entries) {
            std::string& best = l[lower_text(e)];
            if (best.empty() || e < best) best = e;
        }
    }
    return l;
}

// The path below `folder` that spells `name` (components separated by "/")
// without regard to case, component by component; an exact spelling wins
// over the others, and among other spellings the first in byte order.
bool find_any_case(Listings& cache, const std::string& folder, const std::string& name, std::string& found) {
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
            const Listing& l = listing(cache, cur);
            auto hit = l.find(lower_text(comp));
            if (hit == l.end()) return false;
            next = cur.empty() ? hit->second : join(cur, hit->second);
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
    bool cut = false;  // longer than include_line_max: the text holds its start
};

using platform::FileId;

struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
        return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.volume) * 0x9e3779b97f4a7c15ULL ^
                                               static_cast<unsigned long long>(id.index));
    }
};

FileId file_id(const std::string& path) {
    FileId id;
    if (!platform::file_id(path, id)) return {};
    return id;
}

// The scan of the model. Include nesting is kept in a stack of frames on the
// heap, one per file being read, not in the call stack: any depth the limit
// on included files allows is read in the same way.
class Scanner {
public:
    Scanner(Run& r, Stream& in, Out& out) : r_(r), m_(r.model), in_(in), out_(out) {}

    void scan_main() {
        ModelFile main;
        main.path = r_.sourcefile;
        m_.files.push_back(main);
        main_folder_ = folder_of(r_.sourcefile);
        for (const std::string& f : r_.include_paths)
            if (given_seen_.insert(f).second) given_.push_back(f);
        // The files this run writes: keywords.k grows while it is read, so
        // including it would never end; the others hold no model.
        const std::string outputs[] = {"keywords.k",
                                       "debug.dekcon",
                                       r_.accelflag == 1 ? "accel_def.zeph" : "",
                                       r_.cardflag == 1 ? r_.cardname : "",
                                       r_.geomflag == 1 ? r_.geomname : "",
                                       r_.setflag == 1 ? r_.setname : ""};
        for (const std::string& name : outputs) {
            FileId o;
            if (!name.empty() && platform::file_id(name, o)) output_ids_.push_back(o);
        }
        mark(0);
        frames_.emplace_back(0);
        frames_.back().id = file_id(r_.sourcefile);
        open_ids_.insert(frames_.back().id);
        open_tag_ = 0;
        index_lines(frames_.back());
        while (!frames_.empty()) {
            const std::size_t k = frames_.size() - 1;
            if (frames_[k].next < frames_[k].names.size()) {
                include_next(k);
                continue;
            }
            if (frames_[k].resume) resume(k);
            scan(k);
        }
        // The last span, the end of the main deck, reads to the file's end
        // as a plain deck does.
        if (m_.spans.empty()) m_.spans.push_back(Span{0, 0, -1, 0, false, 0});
    }

private:
    // One file being read, with the include block it stands after while the
    // files that block names are read.
    struct Frame {
        explicit Frame(int t) : tag(t) {}
        int tag;
        FileId id{};         // the file on disk (include cycles)
        long long span_start = 0;
        bool watch = true;   // false past the main deck's *END
        // The names of the last include block, the next one to read, and
        // what the files they name inherit.
        std::vector<BlockLine> names;
        std::size_t next = 0;
        IncludeAttrs attrs;
        bool transform = false;
        char suffix = 0;
        std::size_t entry = 0;
        long long after = 0;  // the block's end, where the scan goes on
        bool resume = false;
        // Where the file's lines that begin with "*" start, when a list was
        // made (tried once per file read).
        std::unique_ptr<LineIndex> lines;
        bool lines_tried = false;
    };

    // Hands in_, just opened on frame f's file, the list of where its
    // lines that begin with "*" start: made first when the file is large
    // enough for the threads to pay, read by the lines of a plain file.
    void index_lines(Frame& f) {
        if (!f.lines_tried) {
            f.lines_tried = true;
            const std::string& path = path_of(f.tag);
            if (r_.line_index_min < 0 || !in_.plain_file_lines() || platform::file_size(path) < r_.line_index_min)
                return;
            LineIndexOptions o;
            // The run's threads (nothing else runs yet), at most sixteen:
            // each read is a copy from memory, and a few more threads than
            // eight still make the whole faster on a machine that has them.
            const int jobs = r_.jobs > 0 ? r_.jobs : static_cast<int>(std::thread::hardware_concurrency());
            o.threads = std::min(jobs, 16);
            o.allowance = &r_.thread_allowance;
            o.max_starts = r_.line_index_max;
            // Made beside the scan, which waits only for a piece it reaches
            // before the threads have listed it.
            f.lines = LineIndex::start(path, o);
        }
        if (f.lines) in_.attach_lines(f.lines.get());
    }

    // The layout of the cards of file `tag`: for an included file resolved
    // when it was met; the main deck's the one set so far.
    Format file_layout(int tag) const {
        const std::size_t t = static_cast<std::size_t>(tag);
        return t > 0 && t < m_.files.size() ? m_.files[t].format : main_layout_;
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

    const std::string& path_of(int tag) const { return m_.files[static_cast<std::size_t>(tag)].path; }

    // Reads file frames_[k] on from where it stands, up to its next include
    // block that names files (left to the loop in scan_main) or its end
    // (the frame is then done).
    void scan(std::size_t k) {
        const int tag = frames_[k].tag;
        const bool main = tag == 0;
        for (;;) {
            Frame& f = frames_[k];
            bool copied = true;
            // Keyword lines go into the block index at their place in the
            // model as read: this file's position plus the span's shift.
            FilterStop stop = filter_lines(in_, out_, f.watch, &copied, &r_.blocks, vpos_ - f.span_start,
                                           r_.places.get(), main);
            if (stop == FilterStop::end_of_data) {
                if (main) {
                    r_.blocks.note(vpos_ + in_.tell() - f.span_start, {});
                    add_span(tag, f.span_start, -1, false);
                } else {
                    long long end = in_.tell();
                    bool nl = end > f.span_start && lacks_newline();
                    if (nl && copied) out_.put('\n');
                    add_span(tag, f.span_start, end, nl);
                }
                done(k);
                return;
            }
            if (stop == FilterStop::end_keyword) {
                if (!main) {
                    // The included file ends here; its *END line and what
                    // follows it are not part of the model.
                    add_span(tag, f.span_start, in_.tell(), false);
                    done(k);
                    return;
                }
                // The main deck's *END ends the model; the rest is copied
                // as it stands.
                f.watch = false;
                continue;
            }
            if (stop == FilterStop::keyword_line) {
                keyword_line(f);
                continue;
            }
            include_block(k);
            if (!frames_[k].names.empty()) return;
        }
    }

    // A *KEYWORD line of the main deck: the layout it sets holds from it on,
    // in the model as read and in keywords.k.
    void keyword_line(const Frame& f) {
        const long long at = in_.tell();
        const long long model_at = vpos_ + at - f.span_start;
        long long keyword_at = out_.tell();
        if (keyword_at < 0) keyword_at = 0;
        std::string line;
        in_.take_line(line, cbuffer_max);
        in_.seek(at);
        in_.copy_line(out_);
        Format layout = main_layout_;
        if (!keyword_layout(upper_text(line), layout)) return;
        main_layout_ = layout;
        // Before the first mark the layout is the standard one.
        if (m_.layouts.empty()) {
            m_.layouts.push_back(TagMark{0, static_cast<int>(Format::standard)});
            m_.keyword_layouts.push_back(TagMark{0, static_cast<int>(Format::standard)});
        }
        m_.layouts.push_back(TagMark{model_at, static_cast<int>(layout)});
        m_.keyword_layouts.push_back(TagMark{keyword_at, static_cast<int>(layout)});
    }

    void done(std::size_t k) {
        if (k > 0) open_ids_.erase(frames_[k].id);
        if (frames_[k].lines && in_.lines() == frames_[k].lines.get()) in_.attach_lines(nullptr);
        frames_.pop_back();
    }

    // The scan of frames_[k] goes on after its include block.
    void resume(std::size_t k) {
        Frame& f = frames_[k];
        if (open_tag_ != f.tag) {
            in_.close();
            open_tag_ = -1;
            if (!in_.open(path_of(f.tag))) throw IoError("reopen", path_of(f.tag), std::strerror(errno));
            open_tag_ = f.tag;
            index_lines(f);
        }
        in_.seek(f.after);
        mark(f.tag);
        f.names.clear();
        f.next = 0;
        f.resume = false;
    }

    // Reads the next name of frames_[k]'s include block: finds the file and,
    // when it is to be read, opens it and puts its frame on the stack.
    void include_next(std::size_t k) {
        Frame& f = frames_[k];
        const BlockLine& n = f.names[f.next++];
        if (n.text.empty()) return;
        const std::size_t entry = f.entry;
        if (n.cut) {
            m_.includes[entry].lines.push_back("included file not found: " + n.text + "...\n");
            warn_at(k, n.offset, "an included file name longer than " + std::to_string(include_line_max) +
                                  " characters is not read: \"" + n.text.substr(0, 40) + "...\"");
            return;
        }
        if (m_.files.size() > max_included_files) {
            // Warned once; the model stops growing there.
            m_.includes[entry].lines.push_back("included file not found: " + n.text + "\n");
            if (!limit_warned_) {
                limit_warned_ = true;
                warn_at(k, n.offset, "included file \"" + n.text + "\" is not read: the model already includes " +
                                      std::to_string(max_included_files) +
                                      " files, the most it reads; no further file is included");
            } else {
                ++m_.problems;
            }
            return;
        }
        const int tag = f.tag;
        std::string found;
        FileId id;
        if (!resolve(k, n, found, id)) return;
        const int child = static_cast<int>(m_.files.size());
        ModelFile file;
        file.tag = child;
        file.path = found;
        file.parent = tag;
        file.depth = m_.files[static_cast<std::size_t>(tag)].depth + 1;
        // The layout it reads in: announced on the including line, or that
        // of the including file at this place.
        file.own_format = true;
        file.format = f.suffix == '+'   ? Format::large
                      : f.suffix == '%' ? Format::wide
                      : f.suffix == '-' ? Format::standard
                                        : file_layout(tag);
        file.named_at = n.offset;
        m_.files.push_back(std::move(file));
        r_.file_attrs.push_back(f.attrs);
        if (f.transform) m_.includes[entry].attrs = child;
        m_.includes[entry].lines.push_back("included file: " + found + "\n");
        in_.close();
        open_tag_ = -1;
        if (!in_.open(found)) {
            // Found a moment ago: gone or unreadable since.
            const int e = errno;
            m_.files.pop_back();
            r_.file_attrs.pop_back();
            m_.includes[entry].attrs = -1;
            m_.includes[entry].lines.back() = "included file not found: " + n.text + "\n";
            warn_at(k, n.offset, "included file \"" + found + "\" cannot be read: " + std::strerror(e));
            return;
        }
        open_tag_ = child;
        open_ids_.insert(id);
        mark(child);
        frames_.emplace_back(child);
        frames_.back().id = id;
        index_lines(frames_.back());
    }

    // A warning about the place `offset` of file frames_[k]; a part of the
    // model is not read.
    void warn_at(std::size_t k, long long offset, const std::string& what) {
        warn(r_, place_in_file(r_, frames_[k].tag, offset), what);
        problem();
    }

    // Reads the include keyword at the current position of frames_[k]'s
    // file and its data lines, copying them into keywords.k; the names of
    // the files it names are left in the frame, to be read in turn.
    void include_block(std::size_t k) {
        Frame& f = frames_[k];
        const int tag = f.tag;
        long long key_offset = in_.tell();
        std::string keyline;
        in_.take_line(keyline, include_line_max);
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
            in_.take_line(bl.text, include_line_max + 1);
            if (bl.text.size() > include_line_max) {
                bl.text.resize(include_line_max);
                bl.cut = true;
            }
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
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const BlockLine& bl = lines[j];
            std::string t = bl.text;
            while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
            bool more = !bl.cut && t.size() >= 2 && t.back() == '+' && (t[t.size() - 2] == ' ' || t[t.size() - 2] == '\t');
            if (more) t.resize(t.size() - 2);
            if (open) {
                cards.back().text += trim(t);
                cards.back().cut = cards.back().cut || bl.cut;
            } else {
                cards.push_back(BlockLine{trim(t), bl.offset, bl.cut});
                card_line.push_back(j);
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
                if (c.cut) {
                    warn_at(k, c.offset, "a folder name longer than " + std::to_string(include_line_max) +
                                          " characters is not read: \"" + c.text.substr(0, 40) + "...\"");
                    continue;
                }
                m_.includes[entry].lines.push_back("include path: " + c.text + "\n");
                m_.declared_paths.push_back(is_absolute(c.text) ? c.text : join(main_folder_, c.text));
                if (declared_seen_.insert(m_.declared_paths.back()).second) declared_.push_back(m_.declared_paths.back());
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
                for (std::size_t j = 1; j < cards.size(); ++j)
                    if (cards[j].cut)
                        warn_at(k, cards[j].offset, "a card of *INCLUDE_TRANSFORM longer than " +
                                                     std::to_string(include_line_max) + " characters is cut");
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
        bool nl = at_end && after > f.span_start && lacks_newline();
        if (nl) out_.put('\n');
        add_span(tag, f.span_start, after, nl);
        f.span_start = after;
        f.names = std::move(names);
        f.next = 0;
        f.attrs = std::move(attrs);
        f.transform = transform;
        f.suffix = suffix;
        f.entry = entry;
        f.after = after;
        f.resume = true;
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
        in.attach_layouts(&m_.keyword_layouts);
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

    // Calls fn with each folder a relative name is looked for in, in order,
    // each once: the main deck's, the including file's, those of
    // *INCLUDE_PATH met so far, those given on the command line; stops at
    // the first call that returns true.
    template <typename Fn>
    bool each_folder(const std::string& including, Fn fn) const {
        if (fn(main_folder_)) return true;
        if (including != main_folder_ && fn(including)) return true;
        for (const std::string& f : declared_)
            if (f != main_folder_ && f != including && fn(f)) return true;
        for (const std::string& f : given_)
            if (f != main_folder_ && f != including && !declared_seen_.count(f) && fn(f)) return true;
        return false;
    }

    // Finds the file a name of frames_[k]'s include block means; false
    // (with a warning, an entry line and the problem counted) when there is
    // none to read.
    bool resolve(std::size_t k, const BlockLine& n, std::string& found, FileId& id) {
        const int tag = frames_[k].tag;
        const std::size_t entry = frames_[k].entry;
        const std::string& including = path_of(tag);
        const std::string including_folder = folder_of(including);
        auto folders = [&](auto fn) {
            return is_absolute(n.text) ? fn(std::string()) : each_folder(including_folder, fn);
        };
        auto tried = [&] {
            std::string t;
            folders([&](const std::string& f) {
                t += (t.empty() ? "\"" : ", \"") + (f.empty() ? std::string(".") : f) + "\"";
                return false;
            });
            return t;
        };
        // The line that names the file, counted only for a warning.
        auto at = [&] { return place_in_file(r_, tag, n.offset); };
        auto not_found = [&](const char* why) {
            m_.includes[entry].lines.push_back("included file not found: " + n.text + "\n");
            warn(r_, at(), "included file \"" + n.text + "\" " + why + "; folders tried: " + tried());
            problem();
            return false;
        };

        std::string dir;  // a directory of that name, when no file is found
        bool respelled = false;
        // Where "\" separates folders and case does not matter to the file
        // system, a name means what the solver reads there, with no other
        // spelling to look for.
        const std::string name = platform::native_name(n.text);
        folders([&](const std::string& f) {
            std::string p = join(f, name);
            int w = what_is(p);
            if (w == 1) {
                found = p;
                return true;
            }
            if (w == 2 && dir.empty()) dir = p;
            return false;
        });
        if (found.empty() && !platform::dos_names) {
            // Written on another system: "\" for "/", another letter case.
            std::string slashed = n.text;
            std::replace(slashed.begin(), slashed.end(), '\\', '/');
            folders([&](const std::string& f) {
                std::string p = join(f, slashed);
                if (what_is(p) != 1 && !(find_any_case(listings_, f, slashed, p) && what_is(p) == 1)) return false;
                found = p;
                respelled = true;
                return true;
            });
        }
        if (found.empty()) return not_found(dir.empty() ? "is not found" : "is a directory, not a file");
        if (respelled) warn(r_, at(), "included file \"" + n.text + "\" is read as \"" + found + "\"");
        std::FILE* test = std::fopen(found.c_str(), "rb");
        if (!test) {
            std::string why = std::string("cannot be read: ") + std::strerror(errno);
            return not_found(why.c_str());
        }
        std::fclose(test);
        const bool known = platform::file_id(found, id);
        auto among_outputs = [&] {
            return known && std::find(output_ids_.begin(), output_ids_.end(), id) != output_ids_.end();
        };
        const char* refused = among_outputs()                  ? "is an output of this run, not read"
                              : known && open_ids_.count(id) ? "is already open: an include cycle, not read again"
                                                             : nullptr;
        if (refused) {
            m_.includes[entry].lines.push_back("included file not found: " + n.text + "\n");
            warn(r_, at(), "included file \"" + found + "\" " + refused);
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
    // The folders of *INCLUDE_PATH met so far and those given on the command
    // line, each once, in order.
    std::vector<std::string> declared_, given_;
    std::unordered_set<std::string> declared_seen_, given_seen_;
    std::vector<Frame> frames_;                     // the include chain being read, the main deck first
    int open_tag_ = -1;                             // the file open in in_
    std::unordered_set<FileId, FileIdHash> open_ids_; // the files of the chain (include cycles)
    std::vector<FileId> output_ids_;                // the files the run writes
    bool limit_warned_ = false;
    Listings listings_;                             // folders read for names in another letter case
    Format main_layout_ = Format::standard;         // set by the main deck's *KEYWORD lines so far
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
    r.infile.attach_layouts(keywords ? &m.keyword_layouts : &m.layouts);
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
    // The files it names that could not be read are model data lost.
    long long missing = 0;
    for (const std::string& line : e.lines) {
        r.outfile.put(line);
        if (line.rfind("included file not found: ", 0) == 0) ++missing;
    }
    if (missing > 0) {
        NotWritten& w = r.tally.not_written[std::string(first_word(r.cbuffer))];
        w.kind = DataKind::included_files;
        ++w.blocks;
        w.entities += missing;
    }
    if (e.attrs >= 0 && static_cast<std::size_t>(e.attrs) < r.file_attrs.size())
        log_include_transform(r, r.file_attrs[static_cast<std::size_t>(e.attrs)]);
}

} // namespace dekcon
