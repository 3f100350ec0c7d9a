// The output formatting shared by every file: the growable line builder and
// the geometry lines' fixed buffer write exactly what snprintf writes with
// the same conversion, for the hard values of each conversion (signed zeros,
// ties, values that round up to the next power of ten, the ends of the float
// and double ranges, subnormals, inf and nan) and for many random ones.
#include "driver/text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace dekcon::test {
namespace {

// A real conversion "%<width>.<prec><conv>" as the outputs use it.
struct RealConv {
    char conv; // 'e' or 'f'
    int width, prec;
};
constexpr RealConv real_convs[] = {
    {'e', 10, 3}, {'e', 12, 3}, {'e', 20, 13}, {'e', 16, 8}, {'e', 1, 0},  {'e', 0, 17}, {'f', 10, 1},
    {'f', 10, 2}, {'f', 12, 1}, {'f', 7, 2},   {'f', 8, 2},  {'f', 5, 1},  {'f', 1, 0},  {'f', 0, 19},
};

std::string label(const RealConv& c) {
    std::string l = "%";
    l += std::to_string(c.width);
    l += '.';
    l += std::to_string(c.prec);
    l += c.conv;
    return l;
}

// What printf writes.
std::string printf_real(const RealConv& c, double v) {
    std::vector<char> buf(400 + static_cast<std::size_t>(c.prec));
    int k = c.conv == 'e' ? std::snprintf(buf.data(), buf.size(), "%*.*e", c.width, c.prec, v)
                          : std::snprintf(buf.data(), buf.size(), "%*.*f", c.width, c.prec, v);
    return std::string(buf.data(), static_cast<std::size_t>(k));
}

void put_real(TextLine& t, const RealConv& c, double v) {
    if (c.conv == 'e')
        t.sci(v, c.width, c.prec);
    else
        t.fixed(v, c.width, c.prec);
}

// What the builder writes, alone in its line.
std::string built_real(const RealConv& c, double v) {
    TextLine t;
    put_real(t, c, v);
    return std::string(t.view());
}

double from_bits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Values at the edges of the conversions.
const double hard_values[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, 0.25, 0.125, 0.375, -0.125, 0.05, 0.15, 0.45, 0.005, 0.0049999999,
    0.095, 0.0995,
    // Round up to the next power of ten in one conversion or another.
    9.95, 9.995, 9.9995, 9.99995, 99.95, 99.995, 999.95, 0.99995, 0.999999, 9999.95, 99999.95, 999999.95,
    9.9995e99, 9.9995e-100, 9.9995e-10, -9.9995e-1,
    // Decimal values of decks, as floats and as doubles.
    static_cast<double>(0.1f), static_cast<double>(1.1f), static_cast<double>(-2.675f), 2.675, 1.005, 7.85e-9,
    static_cast<double>(7.85e-9f), 210000.0, static_cast<double>(2.1e11f), 0.3, static_cast<double>(0.3f), 1e-5,
    123456789.0, -123456.789, 3.14159265358979, static_cast<double>(1.0e-6f), 0.06, 1.5e-3,
    // Powers of ten and of two, small and large exponents.
    1e10, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e22, 1e23, 1e38, 1e99, 1e100, 1e-99, 1e-100, 1e-300, 1e300,
    4611686018427387904.0, 9223372036854775808.0, 9223372036854774784.0, 18446744073709551616.0,
    922337203685477580.0, 92233720368547758.0, 9007199254740992.0, 9007199254740993.0, 4503599627370496.5,
    1024.0, 2048.5, 1099511627776.0,
    // The ends of the float and double ranges.
    3.4028234663852886e38, -3.4028234663852886e38, 1.1754943508222875e-38, 1.401298464324817e-45,
    -1.401298464324817e-45, 1.7976931348623157e308, -1.7976931348623157e308, 2.2250738585072014e-308,
    2.225073858507201e-308, 4.9406564584124654e-324, -4.9406564584124654e-324, from_bits(0x000FFFFFFFFFFFFFULL),
    // Non-finite.
    inf, -inf, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    from_bits(0x7FF0000000000001ULL), from_bits(0xFFF8000000000123ULL),
};

TEST(TextLine, RealsAsPrintfOnHardValues) {
    for (const RealConv& c : real_convs) {
        // The values one after another in one line as well: the line grows
        // past its local buffer and every conversion appends in place.
        TextLine line;
        std::string want_line;
        for (double v : hard_values) {
            const std::string want = printf_real(c, v);
            EXPECT_EQ(built_real(c, v), want) << label(c) << " of " << std::hexfloat << v;
            put_real(line, c, v);
            line.ch('|');
            want_line += want + "|";
        }
        EXPECT_EQ(line.view(), want_line) << label(c);
    }
}

// Ties at the last digit printed, exact in binary: printf rounds them half to
// even, the value below and above each away from it.
TEST(TextLine, RealsAsPrintfOnTies) {
    for (const RealConv& c : real_convs) {
        for (double base : {0.5, 1.5, 2.5, 0.125, 0.375, 0.625, 0.875, 1.0625, 3.5, 1234.5, 0.03125}) {
            for (double v : {base, std::nextafter(base, 0.0), std::nextafter(base, 10.0), -base}) {
                EXPECT_EQ(built_real(c, v), printf_real(c, v)) << label(c) << " of " << std::hexfloat << v;
            }
        }
    }
}

// Values with more integer digits than the conversion prints: ties of the
// last digit kept (half to even on the exact value), the values beside them,
// and those that round up to the next power of ten.
TEST(TextLine, RealsAsPrintfOnTiesOfManyIntegerDigits) {
    const double values[] = {150.0,       250.0,        350.0,       12345.0,      12355.0,       12345.5,
                             99995.0,     99950.0,      999950.0,    125000.0,     135000.0,      2.5e15,
                             1.0e16,      123456789.5,  9999999995.0, 4503599627370495.5, 4503599627370497.0,
                             9007199254740991.0, 9007199254740992.0, 1.0e22, 210000.0, 7.7e4};
    for (const RealConv& c : real_convs) {
        if (c.conv != 'e') continue;
        for (double base : values)
            for (double v : {base, std::nextafter(base, 0.0), std::nextafter(base, 1e300), -base,
                             static_cast<double>(static_cast<float>(base))}) {
                EXPECT_EQ(built_real(c, v), printf_real(c, v)) << label(c) << " of " << std::hexfloat << v;
                LineOut line;
                line.sci(v, c.width, c.prec);
                EXPECT_EQ(line.view(), printf_real(c, v)) << "LineOut " << label(c) << " of " << std::hexfloat << v;
            }
    }
    // Every integer of up to six digits at the precisions the files use.
    for (int k = 0; k < 1000000; k += 7) {
        for (const RealConv& c : real_convs) {
            if (c.conv != 'e' || c.prec > 8) continue;
            const double v = k + 0.5 * (k % 3);
            ASSERT_EQ(built_real(c, v), printf_real(c, v)) << label(c) << " of " << v;
        }
    }
}

std::uint64_t xorshift(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

// Random 32-bit patterns of every exponent and sign widened to double (the
// materials' values), random 64-bit patterns, and decimals of up to eight
// digits with the point anywhere, as floats and as doubles.
TEST(TextLine, RealsAsPrintfOnRandomValues) {
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    int differences = 0;
    auto check = [&](double v) {
        for (const RealConv& c : real_convs) {
            const std::string want = printf_real(c, v);
            const std::string got = built_real(c, v);
            if (got != want && differences++ < 10)
                ADD_FAILURE() << label(c) << " of " << std::hexfloat << v << ": printf [" << want << "], built ["
                              << got << "]";
        }
    };
    for (int k = 0; k < 200000; ++k) {
        const std::uint64_t r = xorshift(s);
        float f;
        const auto bits = static_cast<std::uint32_t>(r);
        std::memcpy(&f, &bits, sizeof f);
        check(static_cast<double>(f));
        if (k % 2 == 0) check(from_bits(r));
        if (k % 4 == 0) {
            const double dec = static_cast<double>(r % 100000000) / std::pow(10.0, static_cast<double>(r >> 59));
            check(dec);
            check(static_cast<double>(static_cast<float>(-dec)));
        }
    }
}

TEST(TextLine, IntegersAsPrintf) {
    const long long values[] = {0,        1,        -1,        9,         10,         -10,        99,       100,
                                999999,   1000000,  -999999,   -1000000,  9999999,    10000000,   -9999999, 99999999,
                                9999999999LL, 10000000000LL, INT_MAX, INT_MIN,
                                LLONG_MAX, LLONG_MIN, 12345, -54321};
    for (int width : {0, 1, 5, 7, 8, 10, 11, 20, 25}) {
        TextLine line;
        std::string want_line;
        for (long long v : values) {
            char want[64];
            std::snprintf(want, sizeof want, "%*lli", width, v);
            TextLine t;
            t.integer(v, width);
            EXPECT_EQ(t.view(), want) << v << " in %" << width << "li";
            // "%<w>i" of the values an int holds writes the same.
            if (v >= INT_MIN && v <= INT_MAX) {
                std::snprintf(want, sizeof want, "%*i", width, static_cast<int>(v));
                EXPECT_EQ(t.view(), want) << v << " in %" << width << "i";
            }
            line.integer(v, width);
            want_line += want;
        }
        EXPECT_EQ(line.view(), want_line) << "%" << width << "li";
    }
}

// Right- and left-justified text of the widths the outputs use, shorter and
// longer than the field (a longer text is written whole), with the text
// ending at its first NUL as printf reads it.
TEST(TextLine, TextAsPrintf) {
    const std::string nul("abc\0def", 7);
    const std::string texts[] = {"",
                                 "a",
                                 "blank",
                                 "123456789",
                                 "1234567890",
                                 "12345678901",
                                 " lead and trail ",
                                 std::string(80, 'x'),
                                 std::string(81, 'y'),
                                 std::string(82, 'z'),
                                 std::string(300, 't'),
                                 std::string(5000, 'u'),
                                 nul};
    for (int width : {0, 5, 8, 9, 10, 11, 16, 20, 81}) {
        TextLine line;
        std::string want_line;
        for (const std::string& s : texts) {
            std::vector<char> want(s.size() + 100);
            int k = std::snprintf(want.data(), want.size(), "%*s", width, s.c_str());
            const std::string right(want.data(), static_cast<std::size_t>(k));
            k = std::snprintf(want.data(), want.size(), "%-*s", width, s.c_str());
            const std::string left(want.data(), static_cast<std::size_t>(k));
            TextLine r, l;
            r.right(s.c_str(), width);
            l.left(s.c_str(), width);
            EXPECT_EQ(r.view(), right) << "%" << width << "s of " << s.size() << " bytes";
            EXPECT_EQ(l.view(), left) << "%-" << width << "s of " << s.size() << " bytes";
            line.right(s.c_str(), width).left(s.c_str(), width);
            want_line += right + left;
        }
        EXPECT_EQ(line.view(), want_line) << "width " << width;
    }
    TextLine t;
    t.str(nul.c_str()).text(std::string_view(nul)).ch('\n');
    EXPECT_EQ(t.view(), std::string("abc") + nul + "\n");
}

TEST(LineOut, FormatsAsPrintf) {
    struct Case {
        double v;
        int width, prec;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, 20, 13, " 1.0000000149012e-01"},
        {-2.5, 20, 13, "-2.5000000000000e+00"},
        {0.0, 20, 13, " 0.0000000000000e+00"},
        {-0.0, 20, 13, "-0.0000000000000e+00"},
        {3.4028234663852886e38, 20, 13, " 3.4028234663853e+38"},
        {1e-45f, 20, 13, " 1.4012984643248e-45"},
        {std::numeric_limits<double>::infinity(), 20, 13, "                 inf"},
        {-std::numeric_limits<double>::infinity(), 16, 8, "            -inf"},
        {0.25, 16, 8, "  2.50000000e-01"},
        {1e100, 10, 3, "1.000e+100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LineOut o;
        o.sci(c.v, c.width, c.prec);
        EXPECT_EQ(o.view(), c.text);
    }
    LineOut o;
    o.integer(-5, 8);
    o.integer(10000000000LL, 8);
    o.integer(0, 5);
    EXPECT_EQ(o.view(), "      -510000000000    0");

    // Integers against printf across the digit counts, signs and widths,
    // the number filling its field exactly and running past it.
    const long long values[] = {0, 7, -7, 42, 99, 100, -100, 12345678, -1234567, -12345678, 99999999, 100000000,
                                2147483647LL, -2147483647LL - 1, LLONG_MAX, LLONG_MIN};
    for (int width : {1, 5, 8, 10, 20}) {
        for (long long v : values) {
            char want[64];
            std::snprintf(want, sizeof want, "%*lli", width, v);
            LineOut p;
            p.ch('|');
            p.integer(v, width);
            p.ch('|');
            EXPECT_EQ(p.view(), std::string("|") + want + "|") << v << " in " << width;
        }
    }
}

// The C library's printf defines the bytes: random 32-bit patterns of every
// exponent and sign, widened to double as the geometry lines print them.
TEST(LineOut, MatchesPrintfOnRandomFloats) {
    std::uint64_t state = 88172645463325252ULL;
    int differences = 0;
    for (int k = 0; k < 200000 && differences < 5; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::uint32_t bits = static_cast<std::uint32_t>(state);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isnan(f)) continue;
        for (auto [width, prec] : {std::pair{20, 13}, std::pair{10, 3}, std::pair{16, 8}}) {
            char want[64];
            std::snprintf(want, sizeof want, "%*.*e", width, prec, static_cast<double>(f));
            LineOut o;
            o.sci(f, width, prec);
            if (o.view() != want) {
                ++differences;
                ADD_FAILURE() << "%" << width << "." << prec << "e of " << f << ": printf [" << want
                              << "], fast [" << o.view() << "]";
            }
        }
    }
}

// Doubles that are no floats, and the decimal values decks hold (which sit
// near halves of the last digit printed), at the precisions of the geometry
// lines and of the shorter fields.
TEST(LineOut, MatchesPrintfOnDoublesAndDeckValues) {
    std::uint64_t state = 2463534242ULL;
    int differences = 0;
    auto check = [&](double v) {
        for (auto [width, prec] : {std::pair{20, 13}, std::pair{10, 3}, std::pair{16, 8}, std::pair{1, 0},
                                   std::pair{24, 17}}) {
            char want[64];
            std::snprintf(want, sizeof want, "%*.*e", width, prec, v);
            LineOut o;
            o.sci(v, width, prec);
            if (o.view() != want && differences++ < 5)
                ADD_FAILURE() << "%" << width << "." << prec << "e of " << v << ": printf [" << want << "], fast ["
                              << o.view() << "]";
        }
    };
    for (int k = 0; k < 100000; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double d;
        std::memcpy(&d, &state, sizeof d);
        if (!std::isnan(d)) check(d);
        // A decimal of up to eight digits with a point anywhere.
        double dec = static_cast<double>(state % 100000000) / std::pow(10.0, static_cast<double>(state >> 59));
        check(dec);
        check(-dec);
        check(static_cast<double>(static_cast<float>(dec)));
    }
    for (double v : {1.0, 10.0, 0.1, 9.5, 0.95, 9.9999999999999, 99999.5, 1e-300, 5e-324, 1.7976931348623157e308})
        check(v);
}

}  // namespace
}  // namespace dekcon::test
