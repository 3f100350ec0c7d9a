#include "deck/params.hpp"

#include <cstdio>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string upper_key(std::string_view s) {
    std::string k;
    for (char c : s)
        if (!blank(c)) k.push_back(upper(c));
    if (!k.empty() && k[0] == '&') k.erase(0, 1);
    return k;
}

// Duplicates are told apart within one scope: the global one, or the local
// one of a file.
std::string winner_key(const std::string& key, bool local, int scope) {
    return local ? key + "\x01" + std::to_string(scope) : key;
}

// The definition of `key` that holds at place `place` (and, for a
// definition read by the parameter pass itself, before definition number
// `before`); nullptr when the name has none. `early` tells that the one
// returned comes later in the deck than the reference.
const ParamDef* visible(Run& r, const std::string& key, int place, std::size_t before, bool& early) {
    early = false;
    Params& p = r.params;
    auto it = p.by_key.find(key);
    if (it == p.by_key.end()) return nullptr;
    // A local definition holds in its file and the files it includes, and
    // masks every other one there: the nearest such file, from the current
    // one up through the files that include it, decides.
    // (An expression sees only the definitions before it: a local one may
    // be computed from the name's other definition.)
    int scope = -1;
    for (int s = param_scope(r); s >= 0 && scope < 0; s = including_file(r, s))
        for (std::size_t i : it->second)
            if (p.defs[i].local && p.defs[i].scope == s && i < before) {
                scope = s;
                break;
            }
    const bool locals = scope >= 0;
    const ParamDef* first = nullptr;
    const ParamDef* last_before = nullptr;
    for (std::size_t i : it->second) {
        const ParamDef& d = p.defs[i];
        if (d.local != locals || (d.local && d.scope != scope)) continue;
        if (!first) first = &d;
        if (d.place <= place && i < before) last_before = &d;
    }
    if (!first) return nullptr;
    if (first->changeable) {
        if (last_before) return last_before;
        early = true;
        return first;
    }
    const ParamDef* win = first;
    auto w = p.winner.find(winner_key(key, locals, scope));
    if (w != p.winner.end()) win = &p.defs[w->second];
    // Early: before the name's first definition (a newer one that holds
    // under *PARAMETER_DUPLICATION 2 or 4 holds for the whole deck).
    early = first->place > place || (first->place == place && static_cast<std::size_t>(first - p.defs.data()) >= before);
    return win;
}

bool evaluate_def(Run& r, std::size_t index);

// The value of a name inside an expression of definition `index` (at
// position `at` of the working deck).
NameLookup lookup_for(Run& r, int place, std::size_t before, long long at) {
    return [&r, place, before, at](const std::string& name, Number& v, std::string& error) {
        bool early = false;
        const ParamDef* d = visible(r, upper_key(name), place, before, early);
        if (!d) {
            error = "the parameter \"" + name + "\" is not defined";
            return false;
        }
        std::size_t i = static_cast<std::size_t>(d - r.params.defs.data());
        if (!evaluate_def(r, i)) {
            error = r.params.defs[i].state == ParamDef::State::busy
                        ? "the parameter \"" + name + "\" is defined in terms of itself"
                        : "the parameter \"" + name + "\" has no value";
            return false;
        }
        const ParamDef& e = r.params.defs[i];
        if (e.type == 'C') {
            error = "the parameter \"" + name + "\" is a text";
            return false;
        }
        if (early) deck_warning(r, place_at(r, at), "the parameter \"" + e.name + "\" is used before its definition");
        v = e.value;
        return true;
    };
}

// Evaluates definition `index` once; false when it has no value.
bool evaluate_def(Run& r, std::size_t index) {
    ParamDef& d = r.params.defs[index];
    if (d.state == ParamDef::State::done) return true;
    if (d.state != ParamDef::State::pending) return false;
    if (d.type == 'C') {
        d.subst = d.text;
        d.state = ParamDef::State::done;
        return true;
    }
    Number v;
    if (d.expression) {
        d.state = ParamDef::State::busy;
        std::string error;
        std::string text = d.text;
        const long long at = d.at;
        bool ok = evaluate(text, lookup_for(r, d.place, index, at), v, error);
        ParamDef& e = r.params.defs[index];
        if (!ok) {
            e.state = ParamDef::State::failed;
            r.incomplete = true;
            deck_warning(r, place_at(r, at),
                         "the expression of the parameter \"" + e.name + "\" does not evaluate (" + error + ")");
            return false;
        }
    } else {
        double x = field_value(d.text);
        v = d.type == 'I' ? Number::of_int(to_long(x)) : Number::of_real(x);
    }
    ParamDef& e = r.params.defs[index];
    if (e.type == 'I') {
        e.value = Number::of_int(v.is_int ? v.i : to_long(v.d));
    } else {
        e.value = Number::of_real(v.real());
    }
    // A value as written stands for itself; a computed one (or an integer
    // parameter written with a point) as its shortest text.
    e.subst = e.expression || (e.type == 'I' && e.text.find_first_of(".eEdD+") != std::string::npos)
                  ? number_text(e.value)
                  : e.text;
    e.state = ParamDef::State::done;
    return true;
}

// Adds one definition read in the parameter pass.
void define(Run& r, const std::string& field, const std::string& value, bool expression, bool changeable,
            bool local) {
    std::string f = trimmed(field);
    if (f.empty()) return;
    ParamDef d;
    d.type = upper(f[0]);
    // The type letter, then the name anywhere in the rest of the field.
    for (char c : f.substr(1))
        if (!blank(c)) d.name.push_back(c);
    d.key = upper_key(d.name);
    d.text = expression ? value : trimmed(value);
    d.expression = expression;
    d.changeable = changeable;
    d.local = local;
    d.scope = param_scope(r);
    d.place = r.place;
    d.at = position_here(r);
    if ((d.type != 'R' && d.type != 'I' && d.type != 'C') || d.key.empty() || (expression && d.type == 'C')) {
        r.incomplete = true;
        deck_warning(r, "the parameter field \"" + f + "\" has no type R, I or C and a name");
        return;
    }
    Params& p = r.params;
    std::size_t index = p.defs.size();
    auto& list = p.by_key[d.key];
    // Duplicates are looked at within one scope.
    const ParamDef* first = nullptr;
    for (std::size_t i : list)
        if (p.defs[i].local == d.local && p.defs[i].scope == d.scope) {
            first = &p.defs[i];
            break;
        }
    const std::string wkey = winner_key(d.key, d.local, d.scope);
    if (!first) {
        p.winner[wkey] = index;
    } else if (!first->changeable) {
        const std::string what = "the parameter \"" + d.name + "\" is defined again";
        switch (p.dflag) {
        case 2: deck_warning(r, what + "; the new definition holds"); p.winner[wkey] = index; break;
        case 3:
            r.incomplete = true;
            deck_warning(r, what + ", which is an error here; the first definition holds");
            break;
        case 4: p.winner[wkey] = index; break;
        case 5: break;
        default: deck_warning(r, what + "; the first definition holds"); break;
        }
    }
    list.push_back(index);
    p.defs.push_back(std::move(d));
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
                if (!r.params.defs.empty() && r.params.defs.back().expression &&
                    r.params.defs.back().place == r.place)
                    (r.params.defs.back().text += ' ') += trimmed(expr);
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
    for (std::size_t i = 0; i < r.params.defs.size(); ++i) {
        r.place = r.params.defs[i].place;
        evaluate_def(r, i);
    }
    r.place = 0;
    r.card.live = false;
}

} // namespace

void collect_parameters(Run& r) {
    run_pass(r, parameter_rules);
    evaluate_all(r);
    r.infile.rewind();
}

long long collect_parameters_from(Run& r, long long from, int& place) {
    Stream& in = r.infile;
    in.seek(from);
    r.place = place;
    while (keyword(r)) {
        const Rule* rule = find_rule(r.cbuffer, parameter_rules);
        if (!rule) continue;
        if (rule->act == Act::end) break;
        read_parameters(r);
    }
    const long long end = in.tell();
    place = r.place;
    evaluate_all(r);
    return end;
}

bool parameter_text(Run& r, std::string_view name, std::string& text) {
    std::string key = upper_key(name);
    bool early = false;
    const ParamDef* d = visible(r, key, r.place, static_cast<std::size_t>(-1), early);
    if (!d) {
        r.incomplete = true;
        deck_warning(r, place_here(r),
                     "the parameter \"" + std::string(name) + "\" is not defined; the field reads blank");
        return false;
    }
    std::size_t i = static_cast<std::size_t>(d - r.params.defs.data());
    if (!evaluate_def(r, i)) {
        r.incomplete = true;
        deck_warning(r, place_here(r),
                     "the parameter \"" + std::string(name) + "\" has no value; the field reads blank");
        return false;
    }
    if (early)
        deck_warning(r, place_here(r), "the parameter \"" + std::string(name) + "\" is used before its definition");
    text = r.params.defs[i].subst;
    return true;
}

bool expression_text(Run& r, std::string_view expr, std::string& text) {
    Number v;
    std::string error;
    if (!evaluate(expr, lookup_for(r, r.place, static_cast<std::size_t>(-1), position_here(r)), v, error)) {
        r.incomplete = true;
        deck_warning(r, "the expression <" + std::string(expr) + "> does not evaluate (" + error +
                                "); the field reads blank");
        return false;
    }
    text = number_text(v);
    return true;
}

int param_scope(const Run& r) { return r.model.files.size() > 1 ? r.infile.line_tag() : 0; }

int including_file(const Run& r, int tag) {
    const std::vector<ModelFile>& files = r.model.files;
    return tag > 0 && static_cast<std::size_t>(tag) < files.size() ? files[static_cast<std::size_t>(tag)].parent : -1;
}

void deck_warning(Run& r, const Place& at, const std::string& what) { warn(r, at, what, true); }

void deck_warning(Run& r, const std::string& what) { deck_warning(r, place_here(r), what); }

void parameter_entry(Run& r) {
    log_handled(r);
    for (const ParamDef& d : r.params.defs) {
        if (d.place != r.place) continue;
        if (d.state == ParamDef::State::failed) continue;
        const std::string& value = d.expression ? d.subst : d.text;
        r.outfile.w("parameter %s = %s\n", d.name.c_str(), value.c_str());
    }
}

} // namespace dekcon
