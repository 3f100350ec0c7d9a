#include "deck/params.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"
#include "driver/warn.hpp"

namespace dekcon {

namespace {

constexpr std::uint32_t none = ParamGroup::none;
constexpr std::size_t all_before = static_cast<std::size_t>(-1);

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Gives references and definitions one common form: blanks go even from the middle, case is
// ignored and one leading '&' is dropped, so "&Rad 1" and "RAD1" are the same name.
std::string upper_key(std::string_view s) {
    std::string k;
    for (char c : s)
        if (!blank(c)) k.push_back(upper(c));
    if (!k.empty() && k[0] == '&') k.erase(0, 1);
    return k;
}

std::string local_key(const std::string& key, int scope) { return key + "\x01" + std::to_string(scope); }

std::uint64_t hash_key(std::string_view key) {
    std::uint64_t h = 1469598103934665603ULL;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h ^ (h >> 29);
}

ParamTable& tab(Run& r) { return *r.params.table; }

// A number as a card field holds one: a sign, digits with at most one
// point, and an exponent (its letter E or D, or only its sign, as in
// "1.5-3"); nothing else.
bool number_literal(std::string_view t) {
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    std::size_t digits = 0;
    while (p < t.size() && is_digit(t[p])) ++p, ++digits;
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && is_digit(t[p])) ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p == t.size()) return true;
    const char e = upper(t[p]);
    if (e == 'E' || e == 'D') ++p;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    else if (e != 'E' && e != 'D') return false;
    std::size_t exp = 0;
    while (p < t.size() && is_digit(t[p])) ++p, ++exp;
    return exp > 0 && p == t.size();
}

// Only a sign and digits.
bool integer_literal(std::string_view t) {
    std::size_t p = t.size() > 0 && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (p == t.size()) return false;
    for (; p < t.size(); ++p)
        if (!is_digit(t[p])) return false;
    return true;
}

// A real value as an integer parameter's (truncated), when it fits.
bool to_integer(double v, long long& out) {
    const double t = std::trunc(v);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) return false;
    out = static_cast<long long>(t);
    return true;
}

// The field text a definition with a value stands for: a value as written
// stands for itself; a computed one (or an integer parameter written with a
// point) for its shortest text.
std::string subst(const ParamTable& t, const ParamDef& d) {
    const std::string_view text = t.text(d);
    if (d.type == 'C') return std::string(text);
    if (d.expression || (d.type == 'I' && text.find_first_of(".eEdD+") != std::string_view::npos))
        return number_text(d.value);
    return std::string(text);
}

// The definition of `key` that holds at place `place`, seen from file
// `scope` (and, for a definition evaluated in the parameter pass itself,
// before definition number `before`); nullptr when the name has none.
// `early` tells that the one returned comes later in the deck than the
// reference.
const ParamDef* visible(const Run& r, const std::string& key, int place, std::size_t before, int scope, bool& early) {
    early = false;
    const ParamTable& p = *r.params.table;
    const ParamName* n = p.find(key);
    if (!n) return nullptr;
    // A local definition holds in its file and the files it includes, and
    // masks every other one there: the nearest such file, from the current
    // one up through the files that include it, decides.
    // (An expression sees only the definitions before it: a local one may
    // be computed from the name's other definition.)
    const ParamGroup* g = &n->global;
    if (n->locals)
        for (int s = scope; s >= 0; s = including_file(r, s)) {
            auto l = p.locals.find(local_key(key, s));
            if (l != p.locals.end() && l->second.first < before) {
                g = &l->second;
                break;
            }
        }
    if (g->first == none) return nullptr;
    const ParamDef& first = p.defs[g->first];
    if (first.changeable) {
        // The last definition before the reference: definitions are in deck
        // order, so their places only grow.
        const std::vector<std::uint32_t>& all = p.changes.at(g->first);
        auto end = std::partition_point(all.begin(), all.end(), [&](std::uint32_t i) {
            return p.defs[i].place <= place && i < before;
        });
        if (end != all.begin()) return &p.defs[*(end - 1)];
        early = true;
        return &first;
    }
    // Early: before the name's first definition (a newer one that holds
    // under *PARAMETER_DUPLICATION 2 or 4 holds for the whole deck).
    early = first.place > place || (first.place == place && g->first >= before);
    return &p.defs[g->holds];
}

bool evaluate_def(Run& r, std::size_t index);

// The value of a name inside an expression evaluated at place `place` in
// file `scope` (before definition `before`), whose card begins at `pos`.
NameLookup lookup_for(Run& r, int place, std::size_t before, int scope, long long pos) {
    return [&r, place, before, scope, pos](const std::string& name, Number& v, std::string& error) {
        bool early = false;
        const ParamDef* d = visible(r, upper_key(name), place, before, scope, early);
        if (!d) {
            error = "the parameter \"" + name + "\" is not defined";
            return false;
        }
        const std::size_t i = static_cast<std::size_t>(d - tab(r).defs.data());
        if (!evaluate_def(r, i)) {
            error = tab(r).defs[i].state == ParamDef::State::busy
                        ? "the parameter \"" + name + "\" is defined in terms of itself"
                        : "the parameter \"" + name + "\" has no value";
            return false;
        }
        const ParamDef& e = tab(r).defs[i];
        if (e.type == 'C') {
            error = "the parameter \"" + name + "\" is a text";
            return false;
        }
        if (early)
            deck_warning(r, place_at(r, pos),
                         "the parameter \"" + std::string(tab(r).name(e)) + "\" is used before its definition");
        v = e.value;
        return true;
    };
}

// Definition `index` without a value: its warning.
void fail(Run& r, std::size_t index, const std::string& what) {
    ParamDef& d = tab(r).defs[index];
    d.state = ParamDef::State::failed;
    r.incomplete = true;
    deck_warning(r, place_at(r, d.pos), what);
}

// Gives definition `index` its value, the definitions its expression uses
// having theirs (or having none, or being on the way to it: a cycle).
void compute(Run& r, std::size_t index) {
    const ParamTable& t = tab(r);
    ParamDef& d = tab(r).defs[index];
    if (d.type == 'C') {
        d.state = ParamDef::State::done;
        return;
    }
    Number v;
    std::string quoted(1, '"');
    (quoted += t.name(d)) += '"';
    const std::string text(t.text(d));
    if (d.expression) {
        d.state = ParamDef::State::busy;
        Expression e;
        std::string error;
        if (!e.read(text, error) || !e.evaluate(lookup_for(r, d.place, index, d.scope, d.pos), v, error))
            return fail(r, index, "the expression of the parameter " + quoted + " does not evaluate (" + error + ")");
    } else if (text.empty()) {
        // A blank value reads as a blank field.
        v = Number::of_int(0);
    } else if (!number_literal(text)) {
        return fail(r, index, "the value \"" + text + "\" of the parameter " + quoted + " is not a number");
    } else if (d.type == 'I' && integer_literal(text)) {
        const char* b = text.data() + (text[0] == '+' ? 1 : 0);
        long long i = 0;
        auto res = std::from_chars(b, text.data() + text.size(), i);
        if (res.ec != std::errc())
            return fail(r, index, "the value \"" + text + "\" of the integer parameter " + quoted +
                                      " is out of the integer range");
        v = Number::of_int(i);
    } else {
        v = Number::of_real(field_value(text));
    }
    ParamDef& e = tab(r).defs[index];
    if (e.type == 'I') {
        long long i = v.i;
        if (!v.is_int && !to_integer(v.d, i)) {
            return fail(r, index,
                        e.expression ? "the expression of the parameter " + quoted + " does not evaluate (" +
                                           number_text(v) + " is out of the integer range)"
                                     : "the value \"" + text + "\" of the integer parameter " + quoted +
                                           " is out of the integer range");
        }
        e.value = Number::of_int(i);
    } else {
        e.value = Number::of_real(v.real());
    }
    e.state = ParamDef::State::done;
}

// Evaluates definition `index` once, and first every definition its
// expression uses, depth first on a stack of their own: false when it has
// no value.
bool evaluate_def(Run& r, std::size_t index) {
    std::vector<ParamDef>& defs = tab(r).defs;
    if (defs[index].state == ParamDef::State::done) return true;
    if (defs[index].state != ParamDef::State::pending) return false;
    std::vector<std::size_t> todo{index};
    while (!todo.empty()) {
        const std::size_t j = todo.back();
        ParamDef& d = defs[j];
        if (d.state == ParamDef::State::done || d.state == ParamDef::State::failed) {
            todo.pop_back();
            continue;
        }
        if (d.state == ParamDef::State::pending && d.expression) {
            // Its names first; one already on the way (busy) is a cycle,
            // which its evaluation reports.
            d.state = ParamDef::State::busy;
            const std::size_t waiting = todo.size();
            Expression e;
            std::string error;
            if (e.read(tab(r).text(d), error))
                for (const std::string& name : e.names()) {
                    bool early = false;
                    const ParamDef* u = visible(r, upper_key(name), d.place, j, d.scope, early);
                    if (u && u->state == ParamDef::State::pending)
                        todo.push_back(static_cast<std::size_t>(u - defs.data()));
                }
            if (todo.size() > waiting) continue;
        }
        compute(r, j);
        todo.pop_back();
    }
    return defs[index].state == ParamDef::State::done;
}

// Adds one definition read in the parameter pass.
void define(Run& r, const std::string& field, const std::string& value, bool expression, bool changeable,
            bool local) {
    std::string f = trimmed(field);
    if (f.empty()) return;
    ParamDef d;
    d.type = upper(f[0]);
    // The type letter, then the name anywhere in the rest of the field.
    std::string name;
    for (char c : f.substr(1))
        if (!blank(c)) name.push_back(c);
    const std::string key = upper_key(name);
    d.expression = expression;
    d.changeable = changeable;
    d.local = local;
    d.scope = param_scope(r);
    d.place = r.place;
    d.pos = position_here(r);
    if ((d.type != 'R' && d.type != 'I' && d.type != 'C') || key.empty() || (expression && d.type == 'C')) {
        r.incomplete = true;
        deck_warning(r, "the parameter field \"" + f + "\" has no type R, I or C and a name");
        return;
    }
    ParamTable& p = tab(r);
    const std::uint32_t index = static_cast<std::uint32_t>(p.defs.size());
    d.name_at = static_cast<std::uint32_t>(p.chars.size());
    d.name_len = static_cast<std::uint32_t>(name.size());
    p.chars += name;
    const std::string text = expression ? value : trimmed(value);
    d.text_at = static_cast<std::uint32_t>(p.chars.size());
    d.text_len = static_cast<std::uint32_t>(text.size());
    p.chars += text;
    p.defs.push_back(d);
    ParamName& n = p.add(key, index);
    ParamGroup* g = &n.global;
    if (d.local) {
        n.locals = true;
        g = &p.locals[local_key(key, d.scope)];
    }
    if (g->first == none) {
        g->first = g->holds = index;
        if (d.changeable) p.changes[index].push_back(index);
    } else if (p.defs[g->first].changeable) {
        p.changes[g->first].push_back(index);
    } else {
        const std::string what = "the parameter \"" + name + "\" is defined again";
        switch (r.params.dflag) {
        case 2: deck_warning(r, what + "; the new definition holds"); g->holds = index; break;
        case 3:
            r.incomplete = true;
            deck_warning(r, what + ", which is an error here; the first definition holds");
            break;
        case 4: g->holds = index; break;
        case 5: break;
        default: deck_warning(r, what + "; the first definition holds"); break;
        }
    }
}

// Continues the text of the last definition.
void continue_text(ParamTable& p, std::string_view more) {
    ParamDef& d = p.defs.back();
    if (d.text_at + d.text_len != p.chars.size()) {
        // (Texts are added last, so this does not happen.)
        const std::string text(p.text(d));
        d.text_at = static_cast<std::uint32_t>(p.chars.size());
        p.chars += text;
    }
    p.chars += ' ';
    p.chars += more;
    d.text_len += static_cast<std::uint32_t>(1 + more.size());
}

bool has(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }

// One parameter keyword's cards.
void read_parameters(Run& r) {
    const std::string kw = r.cbuffer;
    const std::string opts = kw.substr(std::string_view("*PARAMETER").size());
    int flag = 0;
    if (has(opts, "_DUPLICATION")) {
        if (card_start(r, flag) == '*') return;
        int f = ifield(r, flag);
        r.params.dflag = f >= 1 && f <= 5 ? f : 1;
        return;
    }
    const bool expression = has(opts, "_EXPRESSION");
    const bool changeable = has(opts, "_MUTABLE");
    const bool local = has(opts, "_LOCAL");
    const bool one = has(opts, "_TYPE");
    r.raw_fields = true;
    for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
        if (expression) {
            std::string name = raw_field(r, 10, flag);
            std::string expr = raw_field(r, 70, flag);
            if (trimmed(name).empty()) {
                // A continuation line of the last expression.
                if (!tab(r).defs.empty() && tab(r).defs.back().expression &&
                    tab(r).defs.back().place == r.place)
                    continue_text(tab(r), trimmed(expr));
                continue;
            }
            define(r, name, trimmed(expr), true, false, local);
            continue;
        }
        for (int k = 0; k < (one ? 1 : 4); ++k) {
            std::string name = raw_field(r, 10, flag);
            std::string value = raw_field(r, 10, flag);
            define(r, name, value, false, changeable, local);
        }
    }
    r.raw_fields = false;
}

constexpr Rule parameter_rules[] = {
    {"*PARAMETER", Act::convert, read_parameters},
    {"*END", Act::end},
};

// Evaluates every definition not evaluated yet, where it stands in the deck.
void evaluate_all(Run& r) {
    for (std::size_t i = 0; i < tab(r).defs.size(); ++i) evaluate_def(r, i);
    r.place = 0;
    r.card.live = false;
}

} // namespace

bool ParamTable::same(const ParamName& n, std::string_view key) const {
    std::string_view written = name(defs[n.def]);
    if (!written.empty() && written[0] == '&') written.remove_prefix(1);
    if (written.size() != key.size()) return false;
    for (std::size_t k = 0; k < key.size(); ++k)
        if (upper(written[k]) != key[k]) return false;
    return true;
}

std::size_t ParamTable::slot_of(std::string_view key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash_key(key) & mask;; s = (s + 1) & mask)
        if (slots_[s] == 0 || same(names_[slots_[s] - 1], key)) return s;
}

const ParamName* ParamTable::find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const std::uint32_t k = slots_[slot_of(key)];
    return k ? &names_[k - 1] : nullptr;
}

ParamName& ParamTable::add(std::string_view key, std::uint32_t def) {
    if ((names_.size() + 1) * 2 > slots_.size()) {
        std::vector<std::uint32_t> grown(slots_.empty() ? 64 : slots_.size() * 2, 0);
        const std::size_t mask = grown.size() - 1;
        for (std::size_t k = 0; k < names_.size(); ++k) {
            std::size_t s = hash_key(upper_key(name(defs[names_[k].def]))) & mask;
            while (grown[s] != 0) s = (s + 1) & mask;
            grown[s] = static_cast<std::uint32_t>(k + 1);
        }
        slots_.swap(grown);
    }
    const std::size_t s = slot_of(key);
    if (slots_[s] == 0) {
        names_.emplace_back();
        names_.back().def = def;
        slots_[s] = static_cast<std::uint32_t>(names_.size());
    }
    return names_[slots_[s] - 1];
}

void collect_parameters(Run& r) {
    // The scan must finish before evaluation, because expressions may refer to later definitions
    // and a later duplicate may be the one that holds. The rewind leaves the deck at its start for
    // the next pass.
    run_pass(r, parameter_rules);
    evaluate_all(r);
    r.infile.rewind();
}

long long collect_parameters_from(Run& r, long long from, int& place) {
    Stream& in = r.infile;
    in.seek(from);
    // Counting goes on from the caller's place, so definitions from this stretch rank after those
    // collected before it.
    r.place = place;
    while (keyword(r)) {
        const Rule* rule = find_rule(r.cbuffer, parameter_rules);
        if (!rule) continue;
        if (rule->act == Act::end) break;
        read_parameters(r);
    }
    const long long end = in.tell();
    // Has to be saved before evaluate_all(), which resets r.place to 0. Definitions evaluated by
    // an earlier call keep their values.
    place = r.place;
    evaluate_all(r);
    return end;
}

bool parameter_text(Run& r, std::string_view name, std::string& text, bool number) {
    const std::string key = upper_key(name);
    bool early = false;
    const ParamDef* d = visible(r, key, r.place, all_before, param_scope(r), early);
    auto blank_field = [&](const std::string& why) {
        r.incomplete = true;
        deck_warning(r, place_here(r), "the parameter \"" + std::string(name) + "\" " + why + "; the field reads blank");
        return false;
    };
    if (!d) return blank_field("is not defined");
    const std::size_t i = static_cast<std::size_t>(d - tab(r).defs.data());
    if (!evaluate_def(r, i)) return blank_field("has no value");
    const ParamDef& e = tab(r).defs[i];
    if (number && e.type == 'C') return blank_field("is a text, not a number");
    if (early)
        deck_warning(r, place_here(r), "the parameter \"" + std::string(name) + "\" is used before its definition");
    text = subst(tab(r), e);
    return true;
}

bool expression_text(Run& r, std::string_view value, std::string& text) {
    auto blank_field = [&](const std::string& what) {
        r.incomplete = true;
        deck_warning(r, place_here(r), what + "; the field reads blank");
        return false;
    };
    if (value.size() < 2 || value.back() != '>')
        return blank_field("the expression " + std::string(value) + " has no closing \">\"");
    const std::string_view expr = value.substr(1, value.size() - 2);
    const long long pos = position_here(r);
    const int scope = param_scope(r);
    Expression e;
    std::string error;
    bool ok = e.read(expr, error);
    if (ok) {
        // The definitions it uses first (each evaluates once).
        for (const std::string& name : e.names()) {
            bool early = false;
            const ParamDef* u = visible(r, upper_key(name), r.place, all_before, scope, early);
            if (u) evaluate_def(r, static_cast<std::size_t>(u - tab(r).defs.data()));
        }
        Number v;
        ok = e.evaluate(lookup_for(r, r.place, all_before, scope, pos), v, error);
        if (ok) text = number_text(v);
    }
    if (!ok) return blank_field("the expression <" + std::string(expr) + "> does not evaluate (" + error + ")");
    return true;
}

// With a single file everything belongs to the main deck, so the stream's tag is not asked for.
int param_scope(const Run& r) { return r.model.files.size() > 1 ? r.infile.line_tag() : 0; }

int including_file(const Run& r, int tag) {
    const std::vector<ModelFile>& files = r.model.files;
    // The main deck and any tag outside the table give -1, which ends the upward walk in
    // visible().
    return tag > 0 && static_cast<std::size_t>(tag) < files.size() ? files[static_cast<std::size_t>(tag)].parent : -1;
}

void deck_warning(Run& r, const Place& at, const std::string& what) { warn(r, at, what, true); }

void deck_warning(Run& r, const std::string& what) { deck_warning(r, place_here(r), what); }

void parameter_entry(Run& r) {
    log_handled(r);
    const std::vector<ParamDef>& defs = tab(r).defs;
    auto it = std::partition_point(defs.begin(), defs.end(), [&](const ParamDef& d) { return d.place < r.place; });
    for (; it != defs.end() && it->place == r.place; ++it) {
        const ParamDef& d = *it;
        if (d.state == ParamDef::State::failed) continue;
        const ParamTable& t = tab(r);
        const std::string value = d.expression ? subst(t, d) : std::string(t.text(d));
        r.outfile.w("parameter %s = %s\n", std::string(t.name(d)).c_str(), value.c_str());
    }
}

} // namespace dekcon
