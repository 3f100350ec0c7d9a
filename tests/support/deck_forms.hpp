// One generated model written in the forms a deck may take: fixed columns
// with every value right-justified (the plain form), comma cards, parameter
// references and expressions, long and wide fields, values left-justified or
// centred in their columns or with the last field of each line cut short by
// the line end, and a mix of them. Every form must convert exactly as the
// plain form does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dekcon::test {

struct ModelField {
    int width;         // standard columns
    std::string text;  // the value as written, no blanks around it ("" = blank)
};

struct ModelLine {
    bool title = false;  // a whole-line text, never split
    std::string text;    // the title
    std::vector<ModelField> fields;
};

struct ModelBlock {
    std::string keyword;
    std::vector<ModelLine> lines;
};

struct Model {
    std::vector<ModelBlock> blocks;
};

// left: every value left-justified in its columns; centred: every value
// centred; cut: right-justified, but the last field of each line written with
// fewer leading blanks and the line ending right after it (cut short where
// it would be blank-padded).
enum class DeckForm { plain, comma, parameters, large, wide, mixed, left, centred, cut };

// A random source: a seed, or bytes to take the choices from (fuzzing).
class Choices {
public:
    explicit Choices(std::uint64_t seed) : s_(seed) {}
    explicit Choices(std::string bytes) : bytes_(std::move(bytes)) {}
    int below(int n);
    // Value texts taken from the bytes, when there are bytes.
    bool from_bytes() const { return !bytes_.empty(); }
    std::string token(std::size_t max);

private:
    std::uint64_t s_ = 1;
    std::string bytes_;
    std::size_t pos_ = 0;
};

// A model of control cards, parts, materials, sections, a curve, nodes,
// shells, SPH particles, sets and solids, with values of every spelling the
// plain form allows (Fortran exponents included). `mesh` multiplies the
// number of node, element and set lines (1: a model of a few of each).
Model generate_model(Choices& c, int mesh = 1);

// The model written in one form; `c` decides the details (blanks around
// comma values, which values become references, block layouts ...).
std::string write_deck(const Model& m, DeckForm form, Choices& c);

// The debug file with the entries of parameter keywords removed and the
// *KEYWORD entry without its layout option: what must match between forms.
std::string comparable_debug(const std::string& debug);

} // namespace dekcon::test
