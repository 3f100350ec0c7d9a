#include "support/deck_forms.hpp"

#include <cstdio>

namespace dekcon::test {

// Gives a number from 0 to n - 1. For n of 1 or less it returns 0 without using up a draw. Given
// bytes are reused from the start when they run out, so a short input still drives a whole deck.
// One byte is enough for a choice, as the callers here ask for at most 10.
int Choices::below(int n) {
    if (n <= 1) return 0;
    if (!bytes_.empty()) {
        unsigned char b = static_cast<unsigned char>(bytes_[pos_++ % bytes_.size()]);
        return b % n;
    }
    // A linear congruential step that wraps at 64 bits. The shift keeps the upper 31 bits, because
    // the low bits of such a generator repeat after short periods.
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((s_ >> 33) % static_cast<std::uint64_t>(n));
}

std::string Choices::token(std::size_t max) {
    // The bytes up to the next blank or line end, without the characters
    // that give a line or a value another meaning (comment and keyword marks,
    // commas, references, expressions and parentheses).
    std::string t;
    // At most one round through the bytes is made, so an input of nothing but blanks ends with an
    // empty token. For example, the bytes "  ab*c d" give "abc": leading blanks are passed over,
    // the "*" is dropped, and the next blank ends the token.
    std::size_t n = bytes_.size();
    for (std::size_t k = 0; k < n && t.size() < max; ++k) {
        char ch = bytes_[pos_++ % n];
        if (ch == ' ' || ch == '\n') {
            if (!t.empty()) break;
            continue;
        }
        // Without the cast, bytes from 128 up would be negative where char is signed and would be
        // dropped as control characters.
        if (static_cast<unsigned char>(ch) < 32 || ch == ',' || ch == '&' || ch == '<' || ch == '>' || ch == '(' ||
            ch == ')' || ch == '$' || ch == '*' || ch == 127)
            continue;
        t.push_back(ch);
    }
    return t;
}

namespace {

// The first digit is 1 to 9, so the number has no leading zero and is never 0. One digit comes out
// even when n is 0.
std::string digits(Choices& c, int n) {
    std::string s(1, static_cast<char>('1' + c.below(9)));
    for (int k = 1; k < n; ++k) s.push_back(static_cast<char>('0' + c.below(10)));
    return s;
}

// A value of at most `width` characters (blank now and then).
std::string value(Choices& c, int width, bool integer) {
    // One value in eight is blank, so that blank fields turn up in each kind of card.
    if (c.below(8) == 0) return "";
    if (c.from_bytes() && c.below(2) == 0) return c.token(static_cast<std::size_t>(width));
    std::string v;
    // Leaves a column for a minus sign: a field of 8 gets at most 7 digits. Wider fields stay at 7
    // too, which keeps the integers well inside 32 bits.
    int room = width < 8 ? width - 1 : 7;
    if (integer || c.below(4) == 0) {
        v = c.below(5) == 0 ? "0" : digits(c, 1 + c.below(room > 1 ? room : 1));
    } else {
        // The fraction may be empty, which gives a number that ends in its point, such as "12.".
        std::string mant = digits(c, 1 + c.below(2)) + "." + (c.below(3) ? digits(c, 1 + c.below(3)) : "");
        // Covers the ways to write an exponent that Fortran input accepts: e or E, d or D, and a
        // bare sign, where "1.5-2" stands for 1.5e-2.
        switch (c.below(7)) {
        case 0: v = mant + "e" + std::to_string(c.below(5)); break;
        case 1: v = mant + "E-" + std::to_string(1 + c.below(4)); break;
        case 2: v = mant + "D" + std::to_string(c.below(4)); break;
        case 3: v = mant + "d-" + std::to_string(1 + c.below(4)); break;
        case 4: v = mant + "-" + std::to_string(1 + c.below(3)); break;
        case 5: v = mant + "+" + std::to_string(1 + c.below(3)); break;
        default: v = c.below(2) ? mant : "." + digits(c, 1 + c.below(3)); break;
        }
    }
    if (c.below(4) == 0 && v != "0") v = "-" + v;
    // Matters for reals in fields of 8 columns: "-12.345E-4" has ten characters and is cut to
    // "-12.345E". The loop below then takes off the dangling "E" and leaves "-12.345". The cut
    // changes the value, but it happens before the deck is written, so each form gets the same
    // text.
    if (static_cast<int>(v.size()) > width) v = v.substr(0, static_cast<std::size_t>(width));
    while (!v.empty() && (v.back() == '-' || v.back() == '+' || v.back() == 'e' || v.back() == 'E' ||
                          v.back() == 'd' || v.back() == 'D'))
        v.pop_back();
    return v;
}

// The widths are those of the standard layout. They stay with the fields, and the Writer widens
// them later if the form asks for it.
ModelLine card(Choices& c, std::initializer_list<int> widths, bool integer = false) {
    ModelLine l;
    for (int w : widths) l.fields.push_back({w, value(c, w, integer)});
    return l;
}

ModelLine card(Choices& c, int n, int width, bool integer = false) {
    ModelLine l;
    for (int k = 0; k < n; ++k) l.fields.push_back({width, value(c, width, integer)});
    return l;
}

// A title has no fields and is written out as it is, so it gets neither references nor commas of
// its own.
ModelLine title(const std::string& t) {
    ModelLine l;
    l.title = true;
    l.text = t;
    return l;
}

} // namespace

Model generate_model(Choices& c, int mesh) {
    Model m;
    auto block = [&](const char* kw) -> ModelBlock& {
        m.blocks.push_back({kw, {}});
        return m.blocks.back();
    };
    block("*TITLE").lines.push_back(title("Generated model, comma cards and all (v1, v2)"));
    block("*CONTROL_TERMINATION").lines.push_back(card(c, 5, 10));
    block("*CONTROL_TIMESTEP").lines.push_back(card(c, 8, 10));
    block("*DATABASE_BINARY_D3PLOT").lines.push_back(card(c, 5, 10));
    block("*HOURGLASS").lines.push_back(card(c, 8, 10));
    {
        ModelBlock& b = block("*SECTION_SHELL");
        b.lines.push_back(card(c, 8, 10));
        b.lines.push_back(card(c, 8, 10));
    }
    block("*SECTION_SOLID").lines.push_back(card(c, 3, 10, true));
    block("*MAT_ELASTIC").lines.push_back(card(c, 7, 10));
    {
        ModelBlock& b = block("*PART");
        for (int k = 0; k < 2; ++k) {
            b.lines.push_back(title("part " + std::to_string(k + 1) + ", plate"));
            b.lines.push_back(card(c, 8, 10, true));
        }
    }
    {
        ModelBlock& b = block("*DEFINE_CURVE");
        b.lines.push_back(card(c, 7, 10));
        for (int k = 0, n = 2 + c.below(4); k < n; ++k) b.lines.push_back(card(c, 2, 20));
    }
    block("*DEFINE_BOX").lines.push_back(card(c, 7, 10));
    {
        ModelBlock& b = block("*BOUNDARY_SPC_NODE");
        for (int k = 0, n = 1 + c.below(3); k < n; ++k) b.lines.push_back(card(c, 8, 10, true));
    }
    {
        ModelBlock& b = block("*LOAD_NODE_POINT");
        for (int k = 0, n = 1 + c.below(3); k < n; ++k) b.lines.push_back(card(c, 5, 10));
    }
    {
        ModelBlock& b = block("*NODE");
        for (int k = 0, n = (3 + c.below(6)) * mesh; k < n; ++k) {
            ModelLine l = card(c, {8, 16, 16, 16, 8, 8});
            l.fields[0].text = std::to_string(k + 1);
            b.lines.push_back(l);
        }
    }
    {
        ModelBlock& b = block("*ELEMENT_SHELL");
        for (int k = 0, n = (2 + c.below(4)) * mesh; k < n; ++k) b.lines.push_back(card(c, 10, 8, true));
    }
    {
        ModelBlock& b = block("*ELEMENT_SHELL_THICKNESS");
        for (int k = 0, n = (1 + c.below(3)) * mesh; k < n; ++k) {
            b.lines.push_back(card(c, 10, 8, true));
            b.lines.push_back(card(c, 5, 16));
        }
    }
    {
        ModelBlock& b = block("*ELEMENT_SPH");
        for (int k = 0, n = (1 + c.below(4)) * mesh; k < n; ++k) b.lines.push_back(card(c, {8, 8, 16}));
    }
    for (const char* kw : {"*SET_NODE_LIST", "*SET_PART_LIST", "*SET_SEGMENT"}) {
        ModelBlock& b = block(kw);
        b.lines.push_back(card(c, 5, 10));
        for (int k = 0, n = (1 + c.below(4)) * mesh; k < n; ++k) b.lines.push_back(card(c, 8, 10, true));
    }
    {
        // Solids of one card, and of two: EID and PID, then the node card
        // (eight nodes: a ten-node solid is warned of). A one-card solid has
        // a value in every field, so that no form reads it as the first card
        // of two.
        ModelBlock& b = block("*ELEMENT_SOLID");
        for (int k = 0, n = (2 + c.below(4)) * mesh; k < n; ++k) {
            if (c.below(3) == 0) {
                b.lines.push_back(card(c, 2, 8, true));
                ModelLine nodes = card(c, 10, 8, true);
                nodes.fields[8].text.clear();
                nodes.fields[9].text.clear();
                b.lines.push_back(nodes);
            } else {
                ModelLine l = card(c, 10, 8, true);
                for (ModelField& f : l.fields)
                    if (f.text.empty()) f.text = std::to_string(1 + c.below(9));
                b.lines.push_back(l);
            }
        }
    }
    // The parts name the model's shell section, material and hourglass, as
    // written there, and no equation of state or thermal material, and the
    // loads and the time step limit its curve: every id a written line names is one the model
    // defines.
    const ModelBlock* section = nullptr;
    const ModelBlock* hourglass = nullptr;
    const ModelBlock* material = nullptr;
    const ModelBlock* curve = nullptr;
    for (const ModelBlock& b : m.blocks) {
        if (b.keyword == "*SECTION_SHELL") section = &b;
        if (b.keyword == "*MAT_ELASTIC") material = &b;
        if (b.keyword == "*DEFINE_CURVE") curve = &b;
        if (b.keyword == "*HOURGLASS") hourglass = &b;
    }
    for (ModelBlock& b : m.blocks)
        if (b.keyword == "*LOAD_NODE_POINT")
            for (ModelLine& l : b.lines) l.fields[2].text = curve->lines[0].fields[0].text;
        else if (b.keyword == "*CONTROL_TIMESTEP")
            b.lines[0].fields[5].text = curve->lines[0].fields[0].text;
    for (ModelBlock& b : m.blocks) {
        if (b.keyword != "*PART") continue;
        for (ModelLine& l : b.lines) {
            if (l.title) continue;
            l.fields[1].text = section->lines[0].fields[0].text;
            l.fields[2].text = material->lines[0].fields[0].text;
            l.fields[3].text.clear();
            l.fields[4].text = hourglass->lines[0].fields[0].text;
            l.fields[7].text.clear();
        }
    }
    return m;
}

namespace {

// A layout of 0 stands for the standard widths. Layout 10 turns a field of 8 into 10 but leaves
// one of 16 alone, and layout 20 widens both to 20.
int widened(int width, int layout) { return width < layout ? layout : width; }

// A text that is too long is returned whole and would push the later fields out of their columns.
// Callers therefore make sure that it fits before they come here.
std::string right(const std::string& t, int width) {
    return static_cast<int>(t.size()) >= width ? t : std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t;
}

// A parameter standing for a value.
struct Param {
    // text holds the value without its sign, or a formula when expression is set. type is "I" for
    // an integer and "R" for a real, as written on the card.
    std::string name, type, text;
    bool expression = false;
};


// An empty text also counts as an integer, and a sign makes the answer false. reference calls it
// after the sign is taken off and empty texts are turned away.
bool is_integer(const std::string& t) { return t.find_first_not_of("0123456789") == std::string::npos; }

// A number as a parameter's value must be one: digits with at most one
// point, then an exponent (E or D and a sign, or a sign alone).
bool is_number(const std::string& t) {
    std::size_t p = 0, n = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++n;
    if (p < t.size() && t[p] == '.') ++p;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++n;
    if (n == 0) return false;
    if (p == t.size()) return true;
    const bool letter = t[p] == 'e' || t[p] == 'E' || t[p] == 'd' || t[p] == 'D';
    if (letter) ++p;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    else if (!letter) return false;
    std::size_t e = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++e;
    return e > 0 && p == t.size();
}

class Writer {
public:
    Writer(DeckForm form, Choices& c) : form_(form), c_(c) {}

    std::string deck(const Model& m) {
        std::string head = "*KEYWORD";
        if (form_ == DeckForm::large) deck_layout_ = 20, head += c_.below(2) ? " LONG=Y" : " long=y";
        if (form_ == DeckForm::wide) deck_layout_ = 10, head += c_.below(2) ? " I10=Y" : " i10=Y";
        if (form_ == DeckForm::mixed && c_.below(3) == 0) deck_layout_ = 20, head += " LONG=Y";
        std::string body;
        // Picks one of the last four blocks, so that the first use of the mutable parameter has
        // most of the deck in which to occur. The model needs at least four blocks for the
        // subtraction to stay in range, and generate_model makes many more.
        const std::size_t late = m.blocks.size() - 1 - static_cast<std::size_t>(c_.below(4));
        for (std::size_t b = 0; b < m.blocks.size(); ++b) {
            // The mutable parameter takes a new value from here on.
            if (b == late && !changed_.empty()) mutable_open_ = true;
            body += block(m.blocks[b]);
        }
        std::string out = head + "\n";
        // These lists were filled by the loop above, so this call cannot be moved before it
        // although its text comes first in the deck.
        out += parameter_blocks(early_, early_expr_);
        out += body;
        if (!late_.empty()) out += parameter_blocks(late_, {});
        out += "*END\n";
        return out;
    }

private:
    std::string block(const ModelBlock& b) {
        // A suffix changes the layout for one block, so each block starts again from the layout of
        // the deck. It must be settled before the lines are made, since line and reference pad to
        // it.
        layout_ = deck_layout_;
        std::string kw = b.keyword;
        if (form_ == DeckForm::mixed) {
            switch (c_.below(6)) {
            case 0: kw += "+", layout_ = 20; break;
            case 1: kw += " +", layout_ = 20; break;
            case 2: kw += "%", layout_ = 10; break;
            case 3: kw += "  %", layout_ = 10; break;
            case 4: kw += " -"; break;
            default: break;
            }
        }
        // The lines come before the output text is started, because writing them can fill
        // mutable_pending_.
        std::string lines;
        for (const ModelLine& l : b.lines) lines += line(l);
        // A redefinition of the mutable parameter this block refers to
        // stands right before it.
        std::string out = mutable_pending_;
        mutable_pending_.clear();
        return out + kw + "\n" + lines;
    }

    bool comma_line() {
        switch (form_) {
        case DeckForm::comma: return true;
        case DeckForm::parameters: return c_.below(4) == 0;
        case DeckForm::mixed: return c_.below(2) == 0;
        default: return false;
        }
    }
    bool references() const { return form_ == DeckForm::parameters || form_ == DeckForm::mixed; }

    std::string line(const ModelLine& l) {
        if (l.title) return l.text + "\n";
        const bool comma = comma_line();
        std::vector<std::string> vals;
        for (const ModelField& f : l.fields) {
            std::string v = f.text;
            if (references() && !v.empty() && c_.below(3) == 0) v = reference(v, f.width, comma);
            vals.push_back(v);
        }
        // Trailing blank fields may be left out.
        std::size_t n = vals.size();
        if (c_.below(2))
            while (n > 0 && vals[n - 1].empty()) --n;
        std::string out;
        if (comma) {
            for (std::size_t k = 0; k < n; ++k) {
                if (k > 0) out += ",";
                out += std::string(static_cast<std::size_t>(c_.below(3)), ' ') + vals[k] +
                       std::string(static_cast<std::size_t>(c_.below(2)), ' ');
            }
            if (n < 2) out += ",";
        } else {
            const Justify j = justify();
            for (std::size_t k = 0; k < n; ++k) {
                const int w = widened(l.fields[k].width, layout_);
                if (j == Justify::cut && k + 1 == n) out += cut_short(vals[k], w);
                else out += placed(vals[k], w, j);
            }
        }
        return out + "\n";
    }

    // Where the values of a line in fixed columns stand in their fields.
    enum class Justify { right, left, centred, cut };
    Justify justify() {
        switch (form_) {
        case DeckForm::left: return Justify::left;
        case DeckForm::centred: return Justify::centred;
        case DeckForm::cut: return Justify::cut;
        case DeckForm::mixed:
            switch (c_.below(6)) {
            case 0: return Justify::left;
            case 1: return Justify::centred;
            case 2: return Justify::cut;
            default: return Justify::right;
            }
        default: return Justify::right;
        }
    }
    static std::string placed(const std::string& v, int width, Justify j) {
        if (static_cast<int>(v.size()) >= width) return v;
        const std::size_t pad = static_cast<std::size_t>(width) - v.size();
        switch (j) {
        case Justify::left: return v + std::string(pad, ' ');
        case Justify::centred: return std::string(pad / 2, ' ') + v + std::string(pad - pad / 2, ' ');
        default: return std::string(pad, ' ') + v;
        }
    }
    // The last field of a line, shorter than its width: some of the blanks
    // that would right-justify it, then the value, then the line end.
    std::string cut_short(const std::string& v, int width) {
        if (static_cast<int>(v.size()) >= width) return v;
        const int pad = width - static_cast<int>(v.size());
        return std::string(static_cast<std::size_t>(c_.below(pad)), ' ') + v;
    }

    // The text that stands for value `v` in a field of `width` standard
    // columns: "&name", "-&name" or, in a comma card, an expression.
    std::string reference(const std::string& v, int width, bool comma) {
        // "-&name" stands for the value negated: for a value written with a
        // sign and a number after it.
        bool neg = v[0] == '-' && v.size() > 1 && ((v[1] >= '0' && v[1] <= '9') || v[1] == '.');
        std::string mag = neg ? v.substr(1) : v;
        // Only a number: a parameter whose value is none has no value.
        if (mag.size() > 10 || !is_number(mag)) return v;
        // A computed value stands as its shortest text, which only an integer
        // written without leading zeros is already: expressions compute those.
        // (A computed zero has no sign: "-0" read as a real is -0.0.)
        const bool computable = is_integer(mag) && (mag == "0" ? !neg : mag[0] != '0');
        if (comma && computable && c_.below(3) == 0) {
            // An inline expression of the same value.
            switch (c_.below(3)) {
            case 0: return std::string("<") + (neg ? "-" : "") + "((" + mag + "+7)-7)>";
            case 1: return std::string("<") + (neg ? "-" : "") + "max(" + mag + ", 2*" + mag + "/2)>";
            default: return std::string("<") + (neg ? "-" : "") + "int(" + mag + ".0) * 1>";
            }
        }
        std::string name = "p" + std::to_string(++count_);
        if (static_cast<int>(name.size()) + 2 > widened(width, layout_) && !comma) return v;
        Param p{name, is_integer(mag) ? "I" : "R", mag, false};
        if (computable && c_.below(3) == 0) {
            p.expression = true;
            p.text = c_.below(2) ? "(" + mag + "+7)*1-7" : "abs(-" + mag + ")*3/3";
        }
        // A mutable parameter: its first value here, a new one later.
        if (changed_.empty() && !p.expression && form_ == DeckForm::parameters) {
            changed_.push_back(p);
            return std::string(neg ? "-" : "") + "&MU";
        }
        if (mutable_open_ && !p.expression) {
            mutable_open_ = false;
            const int w = widened(10, deck_layout_);
            mutable_pending_ = "*PARAMETER_MUTABLE\n" + right(p.type + " mu", w) + right(mag, w) + "\n";
            return std::string(neg ? "-" : "") + "&mu";
        }
        std::string ref_name = name;
        if (c_.below(2)) ref_name[0] = 'P'; // names are case-insensitive
        if (!p.expression && c_.below(6) == 0 && form_ == DeckForm::parameters)
            late_.push_back(p);  // defined after its use
        else if (p.expression)
            early_expr_.push_back(p);
        else
            early_.push_back(p);
        std::string ref = std::string(neg ? "-" : "") + "&" + ref_name;
        if (!comma && c_.below(3) == 0) {
            // Left-justified, or with a blank inside: blanks do not count.
            if (c_.below(2) && static_cast<int>(ref.size()) < widened(width, layout_))
                return ref + std::string(static_cast<std::size_t>(widened(width, layout_)) - ref.size(), ' ');
            if (static_cast<int>(ref.size()) + 1 < widened(width, layout_)) ref.insert(ref.find('&') + 1, " ");
        }
        return ref;
    }

    // *PARAMETER cards (four pairs a card) and *PARAMETER_EXPRESSION cards,
    // in the deck's layout.
    std::string parameter_blocks(const std::vector<Param>& plain, const std::vector<Param>& exprs) {
        std::string out;
        const int w = widened(10, deck_layout_);
        const std::vector<Param>& all = plain;
        // Comparing the addresses tells the call for the front of the deck from the one for its
        // end, so the first definition of the mutable parameter is written just once.
        if (&plain == &early_ && !changed_.empty())
            out += "*PARAMETER_MUTABLE\n" + right(changed_[0].type + " MU", w) + right(changed_[0].text, w) + "\n";
        {
            std::size_t k = 0;
            if (k < all.size()) {
                out += c_.below(2) ? "*PARAMETER\n" : "*PARAMETER_NOECHO\n";
                // Four pairs of name and value fill 80 columns in the standard layout and 160 in
                // the wide one. The last card may hold fewer pairs.
                for (std::size_t i = k; i < all.size(); i += 4) {
                    std::string l;
                    for (std::size_t j = i; j < all.size() && j < i + 4; ++j) {
                        // Adding 32 turns the capital ASCII letter into the small one, "I" into
                        // "i", as either case is accepted for the type.
                        std::string type = c_.below(2) ? all[j].type : std::string(1, static_cast<char>(all[j].type[0] + 32));
                        std::string name = c_.below(2) ? type + " " + all[j].name : type + all[j].name;
                        l += c_.below(2) ? right(name, w) : name + std::string(static_cast<std::size_t>(w) - name.size(), ' ');
                        l += right(all[j].text, w);
                    }
                    out += l + "\n";
                }
            }
        }
        if (!exprs.empty()) {
            out += "*PARAMETER_EXPRESSION\n";
            for (const Param& p : exprs) {
                std::string name = right(p.type + " " + p.name, w);
                // The break comes right after the first "*": "(12+7)*1-7" is written as "(12+7)*"
                // and "1-7", which must be joined again before they are evaluated.
                std::size_t cut = p.text.find('*');
                if (cut != std::string::npos && c_.below(2)) {
                    // Continued on a line whose name field is blank.
                    out += name + p.text.substr(0, cut + 1) + "\n";
                    out += std::string(static_cast<std::size_t>(w), ' ') + p.text.substr(cut + 1) + "\n";
                } else {
                    out += name + right(p.text, 70) + "\n";
                }
            }
        }
        return out;
    }

    DeckForm form_;
    Choices& c_;
    int deck_layout_ = 0;
    int layout_ = 0;
    int count_ = 0;
    std::vector<Param> early_, early_expr_, late_, changed_;
    bool mutable_open_ = false;
    std::string mutable_pending_;
};

} // namespace

// A new Writer for each call restarts the parameter names at p1. The Choices object moves on, so a
// second call with the same one writes a different deck.
std::string write_deck(const Model& m, DeckForm form, Choices& c) { return Writer(form, c).deck(m); }

// Makes logs of the same model comparable across forms: entries about parameters are removed, and
// the *KEYWORD line, whose options differ from form to form, is replaced by a fixed text.
std::string comparable_debug(const std::string& debug) {
    std::string out;
    std::size_t pos = 0;
    bool in_parameter = false;
    while (pos < debug.size()) {
        std::size_t nl = debug.find('\n', pos);
        // The line keeps its newline, and a last line without one runs to the end of the text, so
        // unchanged lines are copied exactly.
        std::size_t end = nl == std::string::npos ? debug.size() : nl + 1;
        std::string line = debug.substr(pos, end - pos);
        pos = end;
        if (line.rfind("*PARAMETER", 0) == 0) {
            // The entry's blank first line is already out; drop it.
            if (!out.empty() && out.back() == '\n' && out.size() >= 2 && out[out.size() - 2] == '\n') out.pop_back();
            in_parameter = true;
            continue;
        }
        // Lines starting with "parameter " are dropped only while they directly follow a
        // *PARAMETER entry. The first different line ends the entry and is kept.
        if (in_parameter && line.rfind("parameter ", 0) == 0) continue;
        in_parameter = false;
        if (line.rfind("*KEYWORD", 0) == 0) line = "*KEYWORD . . . skipped\n";
        out += line;
    }
    return out;
}

} // namespace dekcon::test
