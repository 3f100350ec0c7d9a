/*
 * Evaluates an arithmetic expression held in text and turns the resulting number back into text. A
 * recursive-descent parser computes while it reads, with no tree in between: sums call products,
 * products call powers, powers call signed operands, and operands lead back to sums through
 * parentheses and function arguments. Each value carries an integer or real mark that decides
 * which arithmetic applies. Names without an argument list are resolved through the caller's
 * lookup. Errors inside the parser are thrown, and the entry point turns them into a false return
 * with a message.
 */
#include "deck/expr.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace dekcon {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// Thrown from any depth of the parser and caught in evaluate, so the parsing methods can return
// plain values without checking for errors at each level.
struct Failure {
    std::string why;
};

// Integer power by repeated squaring: b is squared for each bit of e and multiplied into r where
// the bit is set. For 3**5, r becomes 3, b goes to 9 and then 81, and the last bit gives 3 * 81 =
// 243. An exponent of 0 gives 1, for base 0 too.
long long int_pow(long long b, long long e) {
    if (e < 0) {
        // As Fortran does: 1/b**|e| in integers.
        if (b == 1) return 1;
        if (b == -1) return (e % 2 == 0) ? 1 : -1;
        if (b == 0) throw Failure{"division by zero"};
        // Any other base has a magnitude of 2 or more, so the quotient truncates to zero: 2**(-1)
        // is 0, while 2.0**(-1) goes through std::pow and gives 0.5.
        return 0;
    }
    long long r = 1;
    while (e > 0) {
        if (e & 1) r *= b;
        b *= b;
        e >>= 1;
    }
    return r;
}

// Holds a view of the text and a reference to the lookup, so both must outlive the parser. p_ is
// the next unread character and only moves forward.
class Parser {
public:
    Parser(std::string_view s, const NameLookup& lookup) : s_(s), lookup_(lookup) {}

    Number parse() {
        Number v = sum();
        skip();
        // A complete sum must use up the whole text. "1 2" stops after the 1 and is refused here,
        // since blanks separate tokens but never join them.
        if (p_ < s_.size()) throw Failure{"unexpected \"" + std::string(s_.substr(p_)) + "\""};
        return v;
    }

private:
    void skip() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n')) ++p_;
    }
    // Passes over blanks and consumes c if it comes next. On a mismatch only the blanks are gone,
    // so callers can try one character after another.
    bool eat(char c) {
        skip();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // The two stars must be adjacent. A single star stays unread for product to take as a
    // multiplication.
    bool power_op() {
        skip();
        if (p_ + 1 < s_.size() && s_[p_] == '*' && s_[p_ + 1] == '*') {
            p_ += 2;
            return true;
        }
        return false;
    }

    // Folding in a loop makes the operators left-associative: 7-2-1 is (7-2)-1 = 4. The same holds
    // in product, where 7/2*2 in integers is 3*2 = 6.
    Number sum() {
        Number v = product();
        for (;;) {
            if (eat('+'))
                v = arith('+', v, product());
            else if (eat('-'))
                v = arith('-', v, product());
            else
                return v;
        }
    }
    Number product() {
        Number v = power();
        for (;;) {
            skip();
            if (p_ + 1 < s_.size() && s_[p_] == '*' && s_[p_ + 1] == '*') return v;
            if (eat('*'))
                v = arith('*', v, power());
            else if (eat('/'))
                v = arith('/', v, power());
            else
                return v;
        }
    }
    Number power() {
        Number b = unary();
        if (!power_op()) return b;
        // Recursing for the exponent makes powers right-associative: 2**3**2 is 2**9 = 512. The
        // exponent may carry its own sign, as in 2**-1.
        Number e = power();
        if (b.is_int && e.is_int) return Number::of_int(int_pow(b.i, e.i));
        return Number::of_real(std::pow(b.real(), e.real()));
    }
    Number unary() {
        if (eat('-')) {
            Number v = unary();
            return v.is_int ? Number::of_int(-v.i) : Number::of_real(-v.d);
        }
        if (eat('+')) return unary();
        return primary();
    }
    Number primary() {
        skip();
        if (p_ >= s_.size()) throw Failure{"missing operand"};
        char c = s_[p_];
        if (c == '(') {
            ++p_;
            Number v = sum();
            if (!eat(')')) throw Failure{"missing \")\""};
            return v;
        }
        if (is_digit(c) || c == '.') return number();
        if (c == '&') {
            ++p_;
            if (p_ >= s_.size() || !is_name_start(s_[p_])) throw Failure{"\"&\" without a name"};
        } else if (!is_name_start(c)) {
            throw Failure{"unexpected \"" + std::string(1, c) + "\""};
        }
        std::string name;
        while (p_ < s_.size() && is_name_char(s_[p_])) name.push_back(s_[p_++]);
        // A name followed by "(" is a function, matched in any case. With a leading "&" it is
        // always a looked-up name, passed on as spelled and without the "&".
        if (c != '&' && eat('(')) {
            for (char& ch : name) ch = upper(ch);
            return call(name);
        }
        Number v;
        std::string error;
        if (!lookup_(name, v, error)) throw Failure{error};
        return v;
    }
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
            // The letter counts as an exponent only if a digit follows, after an optional sign.
            // Otherwise p_ stays on the letter, and "2e" fails later as unexpected text.
            if (q < s_.size() && is_digit(s_[q])) {
                real = true;
                // strtod doesn't know the Fortran "d" exponent, so an "e" is always written:
                // "1.5d-3" is converted as "1.5e-3".
                text += 'e';
                text.append(s_.substr(p_ + 1, q - p_ - 1));
                while (q < s_.size() && is_digit(s_[q])) text.push_back(s_[q++]);
                p_ = q;
            }
        }
        if (!real) {
            long long v = 0;
            auto res = std::from_chars(text.data(), text.data() + text.size(), v);
            if (res.ec != std::errc()) throw Failure{"integer " + text + " out of range"};
            return Number::of_int(v);
        }
        return Number::of_real(std::strtod(text.c_str(), nullptr));
    }

    // Entered with the opening parenthesis already consumed. The arguments are evaluated before
    // the name is looked at, so an error in an argument is reported ahead of an unknown function.
    Number call(const std::string& f) {
        std::vector<Number> a;
        if (!eat(')')) {
            do a.push_back(sum());
            while (eat(','));
            if (!eat(')')) throw Failure{"missing \")\" after the arguments of " + f};
        }
        auto need = [&](std::size_t n) {
            if (a.size() != n)
                throw Failure{f + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")};
        };
        auto real1 = [&](double (*fn)(double)) {
            need(1);
            return Number::of_real(fn(a[0].real()));
        };
        if (f == "SIN") return real1(std::sin);
        if (f == "COS") return real1(std::cos);
        if (f == "TAN") return real1(std::tan);
        if (f == "CSC") return real1([](double x) { return 1.0 / std::sin(x); });
        if (f == "SEC") return real1([](double x) { return 1.0 / std::cos(x); });
        if (f == "CTN" || f == "COT") return real1([](double x) { return 1.0 / std::tan(x); });
        if (f == "ASIN") return real1(std::asin);
        if (f == "ACOS") return real1(std::acos);
        if (f == "ATAN") return real1(std::atan);
        if (f == "SINH") return real1(std::sinh);
        if (f == "COSH") return real1(std::cosh);
        if (f == "TANH") return real1(std::tanh);
        if (f == "ASINH") return real1(std::asinh);
        if (f == "ACOSH") return real1(std::acosh);
        if (f == "ATANH") return real1(std::atanh);
        if (f == "SQRT") return real1(std::sqrt);
        if (f == "EXP") return real1(std::exp);
        if (f == "LOG") return real1(std::log);
        if (f == "LOG10") return real1(std::log10);
        if (f == "ATAN2") {
            need(2);
            return Number::of_real(std::atan2(a[0].real(), a[1].real()));
        }
        if (f == "MIN" || f == "MAX") {
            if (a.size() < 2) throw Failure{f + " takes at least 2 arguments"};
            // The result is an integer only if all arguments are. One real among them makes it
            // real even when an integer wins: MAX(2, 1.5) is 2.0.
            bool ints = true;
            for (const Number& x : a) ints = ints && x.is_int;
            Number best = a[0];
            for (const Number& x : a) {
                bool better = f == "MIN" ? x.real() < best.real() : x.real() > best.real();
                if (ints ? (f == "MIN" ? x.i < best.i : x.i > best.i) : better) best = x;
            }
            return ints ? best : Number::of_real(best.real());
        }
        if (f == "MOD") {
            need(2);
            if (a[0].is_int && a[1].is_int) {
                if (a[1].i == 0) throw Failure{"division by zero"};
                // The remainder takes the sign of the first argument, as fmod does below: MOD(-7,
                // 3) is -1.
                return Number::of_int(a[0].i % a[1].i);
            }
            if (a[1].real() == 0.0) throw Failure{"division by zero"};
            return Number::of_real(std::fmod(a[0].real(), a[1].real()));
        }
        if (f == "SIGN") {
            need(2);
            // A real negative zero counts as negative, so SIGN(3, -0.0) is -3.0.
            bool neg = a[1].real() < 0.0 || (a[1].real() == 0.0 && std::signbit(a[1].real()) && !a[1].is_int);
            if (a[0].is_int && a[1].is_int) {
                long long m = a[0].i < 0 ? -a[0].i : a[0].i;
                return Number::of_int(neg ? -m : m);
            }
            double m = std::fabs(a[0].real());
            return Number::of_real(neg ? -m : m);
        }
        if (f == "ABS") {
            need(1);
            return a[0].is_int ? Number::of_int(a[0].i < 0 ? -a[0].i : a[0].i) : Number::of_real(std::fabs(a[0].d));
        }
        // The bound lies just under 2^63, about 9.22e18, because casting a double outside the
        // range of long long is undefined.
        auto to_integer = [&](double v) {
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) throw Failure{f + " of a value out of range"};
            return Number::of_int(static_cast<long long>(v));
        };
        if (f == "INT" || f == "LS_INTEGER" || f == "AINT") {
            need(1);
            return a[0].is_int ? a[0] : to_integer(std::trunc(a[0].d));
        }
        if (f == "NINT" || f == "ANINT") {
            need(1);
            // std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            return a[0].is_int ? a[0] : to_integer(std::round(a[0].d));
        }
        if (f == "FLOAT" || f == "LS_REAL") {
            need(1);
            return Number::of_real(a[0].real());
        }
        throw Failure{"unknown function " + f};
    }

    // Two integers stay integer and division truncates toward zero: 7/2 is 3 and -7/2 is -3. One
    // real operand makes the operation real: 7/2.0 is 3.5.
    Number arith(char op, const Number& x, const Number& y) {
        if (x.is_int && y.is_int) {
            switch (op) {
            case '+': return Number::of_int(x.i + y.i);
            case '-': return Number::of_int(x.i - y.i);
            case '*': return Number::of_int(x.i * y.i);
            default:
                if (y.i == 0) throw Failure{"division by zero"};
                return Number::of_int(x.i / y.i);
            }
        }
        double a = x.real(), b = y.real();
        switch (op) {
        case '+': return Number::of_real(a + b);
        case '-': return Number::of_real(a - b);
        case '*': return Number::of_real(a * b);
        default:
            if (b == 0.0) throw Failure{"division by zero"};
            return Number::of_real(a / b);
        }
    }

    std::string_view s_;
    const NameLookup& lookup_;
    std::size_t p_ = 0;
};

} // namespace

// On success only value is written, on failure only error.
bool evaluate(std::string_view text, const NameLookup& lookup, Number& value, std::string& error) {
    try {
        Parser p(text, lookup);
        Number v = p.parse();
        // Functions outside their domain, such as SQRT(-1), yield NaN without throwing; this test
        // on the final value refuses them.
        if (!v.is_int && !std::isfinite(v.d)) {
            error = "the result is not a finite number";
            return false;
        }
        value = v;
        return true;
    } catch (const Failure& f) {
        error = f.why;
        return false;
    }
}

std::string number_text(const Number& v) {
    if (v.is_int) return std::to_string(v.i);
    char buf[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so 3.0 comes out as "3" before the point is restored.
    auto res = std::to_chars(buf, buf + sizeof buf, v.d);
    std::string s(buf, res.ptr);
    // A real keeps a point or an exponent, so that it reads back as a real.
    if (s.find_first_of(".eE") == std::string::npos && s.find_first_of("0123456789") != std::string::npos) s += ".0";
    return s;
}

} // namespace dekcon
