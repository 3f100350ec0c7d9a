#include "support/split_deck.hpp"

#include <algorithm>
#include <vector>

namespace dekcon::test {

namespace {

std::string upper_head(const std::string& s, std::size_t at, std::size_t n) {
    std::string h = s.substr(at, n);
    for (char& c : h)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return h;
}



// Whether a piece of a deck (keyword lines first on their lines) holds a
// *KEYWORD line.
bool holds_keyword_line(const std::string& piece) {
    for (std::size_t p = 0; p < piece.size();) {
        if (piece[p] == '*' && upper_head(piece, p, 8) == "*KEYWORD") return true;
        std::size_t nl = piece.find('\n', p);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    return false;
}

// What an included file holds around its part of the model.
const char* const head = "*KEYWORD\n$ an included file\n";
const char* const after_end = "*END\n$ after its *END nothing belongs to the model\n*NODE\n99999999     1.0\n";

} // namespace

std::string crlf(const std::string& s) {
    std::string o;
    o.reserve(s.size() + s.size() / 16);
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\n' && (k == 0 || s[k - 1] != '\r')) o.push_back('\r');
        o.push_back(s[k]);
    }
    return o;
}

SplitDeck split_deck(const std::string& deck, const std::string& main_name, std::uint64_t seed, bool exact) {
    SplitDeck out;
    // Keyword lines, up to the main deck's *END (which stays in it with what
    // follows).
    std::vector<std::size_t> starts;
    std::size_t end_at = deck.size();
    for (std::size_t p = 0; p < deck.size();) {
        if (deck[p] == '*') {
            std::string h = upper_head(deck, p, 8);
            // A local parameter belongs to its file: moved to another file
            // it holds elsewhere, a model of its own.
            const std::size_t nl = std::min(deck.find('\n', p), deck.size());
            const bool local = h == "*PARAMET" && upper_head(deck, p, nl - p).find("_LOCAL") != std::string::npos;
            if (h.rfind("*INCLUDE", 0) == 0 || local) {
                out.files[main_name] = deck;
                out.single = deck;
                return out;
            }
            if (h.rfind("*END", 0) == 0) {
                end_at = p;
                break;
            }
            if (p > 0) starts.push_back(p);
        }
        std::size_t nl = deck.find('\n', p);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    // A main deck that ends right at a cut without a line end would join
    // the include block to its last line.
    SplitMix g{seed};
    std::vector<std::size_t> cuts;
    for (std::size_t s : starts)
        if (deck[s - 1] == '\n' && g.next() % 3 == 0) cuts.push_back(s);
    if (cuts.empty() && !starts.empty() && deck[starts.front() - 1] == '\n') cuts.push_back(starts.front());
    cuts.push_back(end_at);

    std::string main = deck.substr(0, cuts.front());
    std::string single = main;
    bool crlf_done = false, continued = false;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        std::string piece = deck.substr(cuts[k], cuts[k + 1] - cuts[k]);
        // A piece that holds a *KEYWORD line stays too: the layout such a
        // line sets holds in the main deck only.
        if (k % 2 == 1 || piece.back() != '\n' || holds_keyword_line(piece)) {
            // Stays in the main deck; so does a piece that ends the deck
            // without a line end (an included file's last line is always a
            // whole line, as if it had one).
            main += piece;
            single += piece;
            continue;
        }
        std::string n = std::to_string(k);
        std::string body = exact ? piece : head + piece;
        const std::string tail = after_end;
        int mode = static_cast<int>((k / 2) % 3);
        if (!exact && !crlf_done && mode == 0 && piece.find('\r') == std::string::npos) {
            body = crlf(body);
            crlf_done = true;
        }
        single += body;
        ++out.included;
        if (mode == 0) {
            // Found through the main deck's folder; the name continued.
            out.files["sub/part" + n + ".k"] = body + tail;
            if (!continued) {
                main += "*INCLUDE\n$ the file\nsub/pa +\n  rt" + n + ".k\n";
                continued = true;
            } else {
                main += "*include\nsub/part" + n + ".k\n";
            }
        } else if (mode == 1) {
            // Found through an include path.
            out.files["lib/part" + n + ".k"] = body + tail;
            main += "*INCLUDE_PATH\nlib\n*INCLUDE\npart" + n + ".k\n";
        } else {
            // Included from an included file, found through its folder.
            out.files["sub/outer" + n + ".k"] =
                std::string(exact ? "" : "*KEYWORD\n") + "*INCLUDE\ndeeper/inner" + n + ".k\n" + after_end;
            out.files["sub/deeper/inner" + n + ".k"] = body + tail;
            main += "*INCLUDE\nsub/outer" + n + ".k\n";
            if (!exact) single = single.substr(0, single.size() - body.size()) + "*KEYWORD\n" + body;
            ++out.included;
        }
    }
    main += deck.substr(end_at);
    single += deck.substr(end_at);
    out.files[main_name] = main;
    out.single = single;
    return out;
}

std::string without_include_entries(const std::string& debug) {
    std::string out;
    std::size_t p = 0;
    bool dropping = false;
    while (p < debug.size()) {
        std::size_t nl = debug.find('\n', p);
        std::size_t e = nl == std::string::npos ? debug.size() : nl + 1;
        std::string line = debug.substr(p, e - p);
        p = e;
        if (line == "\n" && debug.compare(p, 8, "*INCLUDE") == 0) {
            dropping = true;
            continue;
        }
        if (dropping && (line.rfind("*INCLUDE", 0) == 0 || line.rfind("included file", 0) == 0 ||
                         line.rfind("include path: ", 0) == 0 || line.rfind("id offsets: ", 0) == 0 ||
                         line.rfind("title prefix: ", 0) == 0 || line.rfind("transformation:", 0) == 0 ||
                         line.rfind("  x", 0) == 0))
            continue;
        dropping = false;
        out += line;
    }
    return out;
}

std::string without_include_blocks(const std::string& keywords) {
    // A block is its keyword line and its data lines; comment lines after
    // the last data line belong to what follows (the included file may begin
    // with them).
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < keywords.size();) {
        std::size_t nl = keywords.find('\n', p);
        std::size_t e = nl == std::string::npos ? keywords.size() : nl + 1;
        lines.push_back(keywords.substr(p, e - p));
        p = e;
    }
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k][0] != '*' || upper_head(lines[k], 0, 8) != "*INCLUDE") {
            out += lines[k];
            continue;
        }
        std::size_t last = k;  // the block's last data line
        std::size_t j = k + 1;
        for (; j < lines.size() && lines[j][0] != '*'; ++j)
            if (lines[j][0] != '$') last = j;
        for (std::size_t m = last + 1; m < j; ++m) out += lines[m];
        k = j - 1;
    }
    return out;
}

} // namespace dekcon::test
