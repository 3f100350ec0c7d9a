// fmtcheck: holds the geometry file's fast formatting (LineOut) to the bytes of snprintf on the values
// the geometry lines print: floats widened to double (every exponent, random
// mantissas, every float from 1 to 2, exact halves at the last printed
// digit), the decimal values decks hold, and integers. Prints the first difference and exits 1, else "same".
//
//   fmtcheck [samples]      (default 20 million)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <string>

#include "driver/text.hpp"

namespace {

std::uint64_t state = 88172645463325252ULL;
std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

long failures = 0;

void check_exp(double v, int width, int prec) {
    char want[80];
    std::snprintf(want, sizeof want, "%*.*e", width, prec, v);
    dekcon::LineOut o;
    o.sci(v, width, prec);
    std::string got(o.view());
    if (got != want && failures++ < 10)
        std::printf("%%%d.%de of %.17g: printf [%s], fast [%s]\n", width, prec, v, want, got.c_str());
}

void check_int(long v, int width) {
    char want[80];
    std::snprintf(want, sizeof want, "%*ld", width, v);
    dekcon::LineOut o;
    o.integer(v, width);
    std::string got(o.view());
    if (got != want && failures++ < 10)
        std::printf("%%%dli of %ld: printf [%s], fast [%s]\n", width, v, want, got.c_str());
}

void check_float(float f) {
    double v = f;
    check_exp(v, 20, 13);
    check_exp(v, 10, 3);
    check_exp(v, 16, 8);
}

} // namespace

int main(int argc, char** argv) {
    long samples = argc > 1 ? std::atol(argv[1]) : 20000000;
    // Random bit patterns: every exponent and sign, NaN aside.
    for (long k = 0; k < samples; ++k) {
        std::uint32_t bits = static_cast<std::uint32_t>(next());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isnan(f)) check_float(f);
    }
    // Every float from 1 up to 2.
    for (std::uint32_t bits = 0x3f800000u; bits < 0x40000000u; ++bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        check_float(f);
    }
    // Powers of two and small multiples: the values whose decimal expansion
    // ends on a 5 right after the last printed digit.
    for (int e = -149; e <= 127; ++e)
        for (int m = 1; m < 64; ++m) check_float(std::ldexp(static_cast<float>(m), e));
    // Decimal values as decks write them, and the specials.
    for (long k = -200000; k <= 200000; ++k) {
        check_float(static_cast<float>(k * 0.001));
        check_float(static_cast<float>(k * 0.25));
        check_float(static_cast<float>(k * 1.0e-6));
    }
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};
    for (float f : specials) check_float(f);
    // Integers of every length, both signs, in the widths the lines use.
    for (long k = 0; k < samples / 10; ++k) {
        long v = static_cast<long>(next()) >> (next() % 63);
        check_int(v, 8);
        check_int(v, 10);
        check_int(v, 5);
    }
    const long ints[] = {0, -1, 9, 10, 99999999, 100000000, -9999999, -10000000, std::numeric_limits<long>::min(),
                         std::numeric_limits<long>::max()};
    for (long v : ints) {
        check_int(v, 8);
        check_int(v, 10);
    }
    if (failures) {
        std::printf("%ld differences\n", failures);
        return 1;
    }
    std::printf("same bytes as printf on every value tried\n");
    return 0;
}
