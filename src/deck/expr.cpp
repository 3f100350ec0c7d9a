/*
 * Turns the text of an arithmetic expression into a list of steps in postfix order, and runs such
 * a list on a stack of numbers. Reader does the first part with an operator stack, so that
 * precedence and parentheses are settled once and the steps can be run again with other parameter
 * values. Evaluation asks the caller's lookup for each name and keeps integers and reals apart,
 * with integer overflow and non-finite reals treated as errors. Errors inside travel as a thrown
 * Failure, which Expression::read and Expression::evaluate catch and turn into false and a
 * message.
 */
#include "deck/expr.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace dekcon {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// Carries the message only as far as the two catch blocks in Expression; exceptions of another
// type, such as one thrown by a lookup, pass through them.
struct Failure {
    std::string why;
};

enum class Fn : std::uint8_t {
    sin, cos, tan, csc, sec, ctn, asin, acos, atan, sinh, cosh, tanh, asinh, acosh, atanh, sqrt, exp, log, log10,
    atan2, min, max, mod, sign, abs, to_int, nint, to_real
};

// The functions by name; arity -2 takes two or more arguments.
struct Function {
    const char* name;
    Fn fn;
    int arity;
};
// Steps and pending calls hold an index into this table, not an Fn, so that messages can quote the
// name as it was matched (COT and CTN share one Fn). The index is kept in eight bits, which limits
// the table to 256 rows.
constexpr Function functions[] = {
    {"SIN", Fn::sin, 1},         {"COS", Fn::cos, 1},      {"TAN", Fn::tan, 1},     {"CSC", Fn::csc, 1},
    {"SEC", Fn::sec, 1},         {"CTN", Fn::ctn, 1},      {"COT", Fn::ctn, 1},     {"ASIN", Fn::asin, 1},
    {"ACOS", Fn::acos, 1},       {"ATAN", Fn::atan, 1},    {"SINH", Fn::sinh, 1},   {"COSH", Fn::cosh, 1},
    {"TANH", Fn::tanh, 1},       {"ASINH", Fn::asinh, 1},  {"ACOSH", Fn::acosh, 1}, {"ATANH", Fn::atanh, 1},
    {"SQRT", Fn::sqrt, 1},       {"EXP", Fn::exp, 1},      {"LOG", Fn::log, 1},     {"LOG10", Fn::log10, 1},
    {"ATAN2", Fn::atan2, 2},     {"MIN", Fn::min, -2},     {"MAX", Fn::max, -2},    {"MOD", Fn::mod, 2},
    {"SIGN", Fn::sign, 2},       {"ABS", Fn::abs, 1},      {"INT", Fn::to_int, 1},  {"LS_INTEGER", Fn::to_int, 1},
    {"AINT", Fn::to_int, 1},     {"NINT", Fn::nint, 1},    {"ANINT", Fn::nint, 1},  {"FLOAT", Fn::to_real, 1},
    {"LS_REAL", Fn::to_real, 1},
};
constexpr std::size_t function_count = sizeof functions / sizeof functions[0];

std::string arity_error(const Function& f) {
    if (f.arity < 0) return std::string(f.name) + " takes at least 2 arguments";
    return std::string(f.name) + " takes " + std::to_string(f.arity) + " argument" + (f.arity == 1 ? "" : "s");
}

using Op = Expression::Op;
using Step = Expression::Step;

// Binding of the operators on the reader's stack; a unary minus binds
// tightest.
int precedence(Op op) {
    switch (op) {
    case Op::add:
    case Op::sub: return 1;
    case Op::mul:
    case Op::div: return 2;
    case Op::pow: return 3;
    // Reached by the unary minus. As it binds tighter than a power, -2**2 is read as (-2)**2 and
    // gives 4.
    default: return 4;
    }
}

// An entry of the reader's stack: an operator waiting for its right operand,
// an open parenthesis, or an open call with the arguments read so far.
struct Pending {
    enum Kind : std::uint8_t { op, group, call } kind;
    Op what = Op::add;
    std::uint8_t fn = 0;
    // Counts commas, not arguments: MAX(1, 2, 3) has 2 here when its parenthesis closes, and close
    // adds the one missing.
    std::uint32_t args = 0;
};

// Appends to the vectors of its caller, which must be empty at the start, and leaves them half
// filled when it throws. Operands go straight to the steps, while operators wait on the stack
// until their right operand is complete: 2+3*A becomes 2, 3, A, mul, add.
class Reader {
public:
    Reader(std::string_view s, std::vector<Step>& steps, std::vector<std::string>& names)
        : s_(s), steps_(steps), names_(names) {}

    void read() {
        // True while an operand must come next, false while an operator, comma or closing
        // parenthesis may. This is what tells a sign from a binary minus.
        bool operand = true;
        for (;;) {
            skip();
            if (operand) {
                operand = !read_operand();
                continue;
            }
            if (p_ >= s_.size()) break;
            const char c = s_[p_];
            // Tested before the single star, which would otherwise take the first character of a
            // power as a multiplication.
            if (c == '*' && p_ + 1 < s_.size() && s_[p_ + 1] == '*') {
                p_ += 2;
                binary(Op::pow);
                operand = true;
            } else if (c == '*' || c == '/' || c == '+' || c == '-') {
                ++p_;
                binary(c == '*' ? Op::mul : c == '/' ? Op::div : c == '+' ? Op::add : Op::sub);
                operand = true;
            } else if (c == ')' && innermost()) {
                ++p_;
                // The flag stays false: a closed group or call is itself a complete operand, so an
                // operator may follow it.
                close();
            } else if (c == ',' && innermost() && innermost()->kind == Pending::call) {
                ++p_;
                // The argument just ended must be fully emitted first; only then is the open call
                // on top of the stack, where its comma is counted.
                flush();
                ++stack_.back().args;
                operand = true;
            } else {
                // An open parenthesis is reported in preference to the stray text: "(1 2" gives
                // the missing ")", while "1 2" gives the unexpected "2".
                not_closed();
                throw Failure{"unexpected \"" + std::string(s_.substr(p_)) + "\""};
            }
        }
        not_closed();
        flush();
    }

private:
    void skip() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n')) ++p_;
    }
    void emit(Op op, std::uint32_t arg = 0, std::uint8_t fn = 0, Number v = {}) {
        steps_.push_back(Step{op, fn, arg, v});
    }

    // The innermost open parenthesis or call, if any (operators waiting
    // for their right operand stand above it).
    const Pending* innermost() const {
        for (std::size_t k = stack_.size(); k > 0; --k)
            if (stack_[k - 1].kind != Pending::op) return &stack_[k - 1];
        return nullptr;
    }
    // An end of the text, or of what may stand in the open parenthesis or
    // call: an error when one is open.
    void not_closed() const {
        const Pending* open = innermost();
        if (!open) return;
        const Pending& o = *open;
        if (o.kind == Pending::group) throw Failure{"missing \")\""};
        throw Failure{"missing \")\" after the arguments of " + std::string(functions[o.fn].name)};
    }
    // Emits the operators waiting above the innermost open parenthesis or
    // call.
    void flush() {
        while (!stack_.empty() && stack_.back().kind == Pending::op) {
            emit(stack_.back().what);
            stack_.pop_back();
        }
    }
    // Emits the waiting operators that bind at least as tightly, then waits itself. Equal binding
    // emits the earlier one, so 8-3-2 is (8-3)-2 = 3; a power leaves it waiting, so 2**3**2 is
    // 2**(3**2) = 512. The loop stops at an open parenthesis or call.
    void binary(Op op) {
        const int prec = precedence(op);
        const bool right = op == Op::pow;
        while (!stack_.empty() && stack_.back().kind == Pending::op) {
            const int top = precedence(stack_.back().what);
            if (top < prec || (right && top == prec)) break;
            emit(stack_.back().what);
            stack_.pop_back();
        }
        stack_.push_back({Pending::op, op});
    }
    // Needs an open parenthesis or call, which read checks with innermost. A plain group emits
    // nothing, since the order of the steps already holds its effect.
    void close() {
        flush();
        Pending o = stack_.back();
        stack_.pop_back();
        if (o.kind == Pending::call) finish_call(o.fn, o.args + 1);
    }
    // The count is checked while reading, so that the evaluation can take a[0] and a[1] of a call
    // without a check of its own.
    void finish_call(std::uint8_t fn, std::uint32_t args) {
        const Function& f = functions[fn];
        if (f.arity >= 0 ? args != static_cast<std::uint32_t>(f.arity) : args < 2) throw Failure{arity_error(f)};
        emit(Op::call, args, fn);
    }

    // One operand, or a prefix of one (a sign, an open parenthesis or
    // call): true when the operand is complete.
    bool read_operand() {
        if (p_ >= s_.size()) throw Failure{"missing operand"};
        const char c = s_[p_];
        if (c == '-' || c == '+') {
            ++p_;
            // A sign is pushed without emitting anything, because the operators below it still
            // lack their right operand. A plus leaves no step, and in 2**-1 the minus lies above
            // the power and is emitted first.
            if (c == '-') stack_.push_back({Pending::op, Op::neg});
            return false;
        }
        if (c == '(') {
            ++p_;
            stack_.push_back({Pending::group});
            return false;
        }
        if (is_digit(c) || c == '.') {
            emit(Op::number, 0, 0, number());
            return true;
        }
        if (c == '&') {
            ++p_;
            if (p_ >= s_.size() || !is_name_start(s_[p_])) throw Failure{"\"&\" without a name"};
        } else if (!is_name_start(c)) {
            throw Failure{"unexpected \"" + std::string(1, c) + "\""};
        }
        std::string name;
        while (p_ < s_.size() && is_name_char(s_[p_])) name.push_back(s_[p_++]);
        skip();
        // A name after "&" is a parameter even when a parenthesis follows; without "&" the
        // parenthesis makes it a function. Blanks may stand between the name and the parenthesis.
        if (c != '&' && p_ < s_.size() && s_[p_] == '(') {
            ++p_;
            // Only function names are folded to upper case; a parameter name reaches the lookup as
            // it was written.
            for (char& ch : name) ch = upper(ch);
            std::size_t fn = 0;
            while (fn < function_count && name != functions[fn].name) ++fn;
            if (fn == function_count) throw Failure{"unknown function " + name};
            skip();
            // An empty list is caught here so that SIN() is reported as a wrong number of
            // arguments and not as an unexpected ")". No row of the table accepts zero arguments.
            if (p_ < s_.size() && s_[p_] == ')') {
                ++p_;
                finish_call(static_cast<std::uint8_t>(fn), 0);
                return true;
            }
            stack_.push_back({Pending::call, Op::call, static_cast<std::uint8_t>(fn), 0});
            return false;
        }
        // The step takes the size before the name is added, which is the index the name will get.
        // A name used twice has two entries and is looked up twice.
        emit(Op::name, static_cast<std::uint32_t>(names_.size()));
        names_.push_back(std::move(name));
        return true;
    }

    // Gives an integer unless a point or an exponent is present: 2 is an integer, 2. and 2E0 are
    // reals. The sign is never part of the number.
    Number number() {
        std::size_t start = p_;
        bool real = false;
        while (p_ < s_.size() && is_digit(s_[p_])) ++p_;
        if (p_ < s_.size() && s_[p_] == '.') {
            real = true;
            ++p_;
            while (p_ < s_.size() && is_digit(s_[p_])) ++p_;
        }
        std::string text(s_.substr(start, p_ - start));
        if (text == ".") throw Failure{"a point without digits"};
        if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E' || s_[p_] == 'd' || s_[p_] == 'D')) {
            std::size_t q = p_ + 1;
            if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
            // The letter counts as an exponent only with a digit after it or after its sign;
            // otherwise p_ stays on the letter, and read then reports it as unexpected. The letter
            // is rewritten as "e" because strtod does not know D: 1.5D3 becomes 1.5e3.
            if (q < s_.size() && is_digit(s_[q])) {
                real = true;
                text += 'e';
                text.append(s_.substr(p_ + 1, q - p_ - 1));
                while (q < s_.size() && is_digit(s_[q])) text.push_back(s_[q++]);
                p_ = q;
            }
        }
        if (!real) {
            long long v = 0;
            // The largest value is 9223372036854775807. As a minus is a separate step, the digits
            // of the lowest integer are refused even behind one.
            auto res = std::from_chars(text.data(), text.data() + text.size(), v);
            if (res.ec != std::errc()) throw Failure{"integer " + text + " out of range"};
            return Number::of_int(v);
        }
        const double v = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(v)) throw Failure{"the number " + text + " is not a finite number"};
        return Number::of_real(v);
    }

    std::string_view s_;
    std::vector<Step>& steps_;
    std::vector<std::string>& names_;
    std::vector<Pending> stack_;
    std::size_t p_ = 0;
};

[[noreturn]] void out_of_range(const std::string& what) { throw Failure{"an integer result out of range: " + what}; }

// Integer power by repeated squaring: for 3**5, r becomes 3, b goes to 9 and then 81, and r ends
// as 3 * 81 = 243. An exponent of 0 gives 1 for any base, 0 included.
long long checked_pow(long long b, long long e) {
    if (e < 0) {
        // As Fortran does: 1/b**|e| in integers.
        if (b == 1) return 1;
        if (b == -1) return (e % 2 == 0) ? 1 : -1;
        if (b == 0) throw Failure{"division by zero"};
        return 0;
    }
    // Kept for the message, as the loop changes both b and e.
    const long long base = b, exponent = e;
    long long r = 1;
    while (e > 0) {
        if ((e & 1) && __builtin_mul_overflow(r, b, &r))
            out_of_range(std::to_string(base) + " ** " + std::to_string(exponent));
        e >>= 1;
        // Squared only while bits are left: a square that overflows then
        // makes the result overflow too.
        if (e > 0 && __builtin_mul_overflow(b, b, &b))
            out_of_range(std::to_string(base) + " ** " + std::to_string(exponent));
    }
    return r;
}

// With the checks on literals, looked-up names and function results, this keeps every real on the
// evaluation stack finite.
Number finite(double v, const char* what) {
    if (!std::isfinite(v)) throw Failure{std::string(what) + " is not a finite number"};
    return Number::of_real(v);
}

// Two integers give an integer, with division cut towards zero (7/2 is 3, -7/2 is -3); one real
// operand makes the whole operation real (7/2.0 is 3.5). Powers do not come here.
Number arith(Op op, const Number& x, const Number& y) {
    if (x.is_int && y.is_int) {
        long long v = 0;
        const char* sym = op == Op::add ? " + " : op == Op::sub ? " - " : op == Op::mul ? " * " : " / ";
        bool over = false;
        switch (op) {
        case Op::add: over = __builtin_add_overflow(x.i, y.i, &v); break;
        case Op::sub: over = __builtin_sub_overflow(x.i, y.i, &v); break;
        case Op::mul: over = __builtin_mul_overflow(x.i, y.i, &v); break;
        default:
            if (y.i == 0) throw Failure{"division by zero"};
            // The quotient would be 2^63, one more than a long long holds, and the division itself
            // would be undefined, so it must be ruled out before dividing.
            over = x.i == std::numeric_limits<long long>::min() && y.i == -1;
            if (!over) v = x.i / y.i;
            break;
        }
        if (over) out_of_range(std::to_string(x.i) + sym + std::to_string(y.i));
        return Number::of_int(v);
    }
    double a = x.real(), b = y.real();
    switch (op) {
    case Op::add: return finite(a + b, "the result");
    case Op::sub: return finite(a - b, "the result");
    case Op::mul: return finite(a * b, "the result");
    default:
        if (b == 0.0) throw Failure{"division by zero"};
        return finite(a / b, "the result");
    }
}

long long checked_abs(long long v, const char* f) {
    if (v == std::numeric_limits<long long>::min()) out_of_range(std::string(f) + "(" + std::to_string(v) + ")");
    return v < 0 ? -v : v;
}

// The arguments stand in a in the order they were written. n matters only to MIN and MAX; the
// other functions rely on the count checked by finish_call.
Number call(const Function& fd, const Number* a, std::size_t n) {
    const char* f = fd.name;
    // The check on the result also covers arguments outside a function's domain: SQRT(-1) gives
    // NaN and LOG(0) minus infinity, and both end as a Failure.
    auto real1 = [&](double (*fn)(double)) {
        const double v = fn(a[0].real());
        if (!std::isfinite(v)) throw Failure{std::string(f) + " of " + number_text(a[0]) + " is not a finite number"};
        return Number::of_real(v);
    };
    auto to_integer = [&](double v) {
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
            throw Failure{std::string(f) + " of a value out of range"};
        return Number::of_int(static_cast<long long>(v));
    };
    switch (fd.fn) {
    case Fn::sin: return real1(std::sin);
    case Fn::cos: return real1(std::cos);
    case Fn::tan: return real1(std::tan);
    case Fn::csc: return real1([](double x) { return 1.0 / std::sin(x); });
    case Fn::sec: return real1([](double x) { return 1.0 / std::cos(x); });
    case Fn::ctn: return real1([](double x) { return 1.0 / std::tan(x); });
    case Fn::asin: return real1(std::asin);
    case Fn::acos: return real1(std::acos);
    case Fn::atan: return real1(std::atan);
    case Fn::sinh: return real1(std::sinh);
    case Fn::cosh: return real1(std::cosh);
    case Fn::tanh: return real1(std::tanh);
    case Fn::asinh: return real1(std::asinh);
    case Fn::acosh: return real1(std::acosh);
    case Fn::atanh: return real1(std::atanh);
    case Fn::sqrt: return real1(std::sqrt);
    case Fn::exp: return real1(std::exp);
    case Fn::log: return real1(std::log);
    case Fn::log10: return real1(std::log10);
    case Fn::atan2: return finite(std::atan2(a[0].real(), a[1].real()), "ATAN2");
    case Fn::min:
    case Fn::max: {
        const bool lo = fd.fn == Fn::min;
        bool ints = true;
        // Integers are compared as integers, which stays exact beyond 2^53. A single real argument
        // turns the comparison and the result real: MIN(1, 2.5) is 1.0.
        for (std::size_t k = 0; k < n; ++k) ints = ints && a[k].is_int;
        Number best = a[0];
        for (std::size_t k = 0; k < n; ++k) {
            const Number& x = a[k];
            const bool better = ints ? (lo ? x.i < best.i : x.i > best.i)
                                     : (lo ? x.real() < best.real() : x.real() > best.real());
            if (better) best = x;
        }
        return ints ? best : Number::of_real(best.real());
    }
    case Fn::mod:
        if (a[0].is_int && a[1].is_int) {
            if (a[1].i == 0) throw Failure{"division by zero"};
            // MOD(a, p) is a - INT(a/p)*p: a/p overflows here.
            if (a[0].i == std::numeric_limits<long long>::min() && a[1].i == -1)
                out_of_range(std::string(f) + "(" + std::to_string(a[0].i) + ", -1)");
            // The result takes the sign of the first argument, here and with fmod below: MOD(-7,
            // 3) is -1.
            return Number::of_int(a[0].i % a[1].i);
        }
        if (a[1].real() == 0.0) throw Failure{"division by zero"};
        return finite(std::fmod(a[0].real(), a[1].real()), "MOD");
    case Fn::sign: {
        // The size comes from the first argument and the sign from the second. A real negative
        // zero counts as negative, so SIGN(3, -0.0) is -3.0, while an integer 0 counts as
        // positive.
        const bool neg = a[1].real() < 0.0 || (a[1].real() == 0.0 && std::signbit(a[1].real()) && !a[1].is_int);
        if (a[0].is_int && a[1].is_int) {
            const long long m = checked_abs(a[0].i, fd.name);
            return Number::of_int(neg ? -m : m);
        }
        const double m = std::fabs(a[0].real());
        return Number::of_real(neg ? -m : m);
    }
    case Fn::abs: return a[0].is_int ? Number::of_int(checked_abs(a[0].i, fd.name)) : Number::of_real(std::fabs(a[0].d));
    // Cuts towards zero and gives an integer: INT(-2.7) is -2. An integer argument passes
    // unchanged.
    case Fn::to_int: return a[0].is_int ? a[0] : to_integer(std::trunc(a[0].d));
    // Halves round away from zero: NINT(2.5) is 3 and NINT(-2.5) is -3.
    case Fn::nint: return a[0].is_int ? a[0] : to_integer(std::round(a[0].d));
    case Fn::to_real: return Number::of_real(a[0].real());
    }
    throw Failure{std::string("unknown function ") + f};
}

} // namespace

// Replaces whatever was read before. After a failure the expression is empty, so evaluating it
// reports a missing operand instead of running half a list; error is written only on failure.
bool Expression::read(std::string_view text, std::string& error) {
    steps_.clear();
    names_.clear();
    try {
        Reader(text, steps_, names_).read();
        return true;
    } catch (const Failure& f) {
        error = f.why;
        steps_.clear();
        names_.clear();
        return false;
    }
}

// Leaves the steps unchanged, so one expression can be evaluated many times. value is set only on
// success. The stack needs no checks for missing operands, because Reader emits an operator only
// after its operands.
bool Expression::evaluate(const NameLookup& lookup, Number& value, std::string& error) const {
    if (steps_.empty()) {
        error = "missing operand";
        return false;
    }
    std::vector<Number> stack;
    // Only a starting size: the depth is usually far below the number of steps, and the vector
    // grows when it is not.
    stack.reserve(steps_.size() < 64 ? steps_.size() : 64);
    try {
        for (const Step& s : steps_) {
            switch (s.op) {
            case Op::number: stack.push_back(s.value); break;
            case Op::name: {
                Number v;
                std::string why;
                const std::string& name = names_[s.arg];
                if (!lookup(name, v, why)) throw Failure{why};
                if (!v.is_int && !std::isfinite(v.d)) throw Failure{"the parameter \"" + name + "\" is not a finite number"};
                stack.push_back(v);
                break;
            }
            case Op::neg: {
                Number& v = stack.back();
                if (v.is_int) {
                    if (v.i == std::numeric_limits<long long>::min()) out_of_range("-(" + std::to_string(v.i) + ")");
                    v.i = -v.i;
                } else {
                    v.d = -v.d;
                }
                break;
            }
            case Op::pow: {
                // The right operand is on top, so the exponent comes off first and the result
                // replaces the base. A negative base with a fractional exponent gives NaN, which
                // finite refuses.
                const Number e = stack.back();
                stack.pop_back();
                Number& b = stack.back();
                b = b.is_int && e.is_int ? Number::of_int(checked_pow(b.i, e.i))
                                         : finite(std::pow(b.real(), e.real()), "the result");
                break;
            }
            case Op::call: {
                const std::size_t n = s.arg;
                // The last n values are the arguments, first one lowest. The result is computed
                // before the stack is cut, since the call reads them in place.
                const Number v = call(functions[s.fn], stack.data() + (stack.size() - n), n);
                stack.resize(stack.size() - n);
                stack.push_back(v);
                break;
            }
            default: {
                const Number y = stack.back();
                stack.pop_back();
                stack.back() = arith(s.op, stack.back(), y);
                break;
            }
            }
        }
        value = stack.back();
        return true;
    } catch (const Failure& f) {
        error = f.why;
        return false;
    }
}

bool evaluate(std::string_view text, const NameLookup& lookup, Number& value, std::string& error) {
    Expression e;
    // A failed read ends here, so its message is not overwritten by the evaluation's.
    return e.read(text, error) && e.evaluate(lookup, value, error);
}

std::string number_text(const Number& v) {
    if (v.is_int) return std::to_string(v.i);
    char buf[64];
    // Without a format, to_chars writes the shortest text that reads back as the same double: 0.1
    // stays "0.1" and 2.0 comes out as "2". The digit test below keeps ".0" off "inf" and "nan".
    auto res = std::to_chars(buf, buf + sizeof buf, v.d);
    std::string s(buf, res.ptr);
    // A real keeps a point or an exponent, so that it reads back as a real.
    if (s.find_first_of(".eE") == std::string::npos && s.find_first_of("0123456789") != std::string::npos) s += ".0";
    return s;
}

} // namespace dekcon
