// Parameter expressions: the arithmetic of *PARAMETER_EXPRESSION and of
// inline <...> values. Operators + - * / ** and parentheses; a unary sign
// binds tighter than ** (so -2**2 is 4), ** (right to left) tighter than * and
// /, then + and -. Integer operands give integer results (5/2 is 2), mixed
// ones real. Functions and names are case-insensitive; a name may be written
// with or without a leading "&".
//
// An expression is read into a list of steps first and then evaluated on a
// stack of values: neither step recurses, so parentheses and calls may nest
// to any depth. Integer arithmetic is checked (a result outside the 64-bit
// range is an error, not a wrapped value), and every real value met on the
// way must be finite.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dekcon {

struct Number {
    bool is_int = true;
    long long i = 0;
    double d = 0.0;
    double real() const { return is_int ? static_cast<double>(i) : d; }
    static Number of_int(long long v) { return {true, v, 0.0}; }
    static Number of_real(double v) { return {false, 0, v}; }
};

// Looks a name up (as written, without "&"): true with its value, or false
// with the reason in `error`.
using NameLookup = std::function<bool(const std::string& name, Number& value, std::string& error)>;

class Expression {
public:
    // Reads `text`; false with the reason in `error` when it is not an
    // expression (syntax, an unknown function, a wrong number of arguments,
    // an integer literal out of range).
    bool read(std::string_view text, std::string& error);
    // The names it uses, as written and without "&", once per use.
    const std::vector<std::string>& names() const { return names_; }
    // Its value; false with the reason in `error` (a name without a value,
    // division by zero, an integer result out of range, a real value that is
    // not a finite number).
    bool evaluate(const NameLookup& lookup, Number& value, std::string& error) const;

    enum class Op : std::uint8_t { number, name, neg, add, sub, mul, div, pow, call };
    struct Step {
        Op op;
        std::uint8_t fn = 0;     // the function of a call
        std::uint32_t arg = 0;   // a name's index, or the arguments of a call
        Number value;            // a number's value
    };

private:
    std::vector<Step> steps_;
    std::vector<std::string> names_;
};

// Reads and evaluates `text`; false with the reason in `error`.
bool evaluate(std::string_view text, const NameLookup& lookup, Number& value, std::string& error);

// The shortest text that reads back as the value ("%lld" for an integer).
std::string number_text(const Number& v);

} // namespace dekcon
