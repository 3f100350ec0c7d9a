// Parameter expressions: the arithmetic of *PARAMETER_EXPRESSION and of
// inline <...> values. Operators + - * / ** and parentheses; a unary sign
// binds tighter than ** (so -2**2 is 4), ** (right to left) tighter than * and
// /, then + and -. Integer operands give integer results (5/2 is 2), mixed
// ones real. Functions and names are case-insensitive; a name may be written
// with or without a leading "&".
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// Evaluates `text`; false with the reason in `error` (syntax, an unknown name
// or function, division by zero, a result that is not a finite number).
bool evaluate(std::string_view text, const NameLookup& lookup, Number& value, std::string& error);

// The shortest text that reads back as the value ("%lld" for an integer).
std::string number_text(const Number& v);

} // namespace dekcon
