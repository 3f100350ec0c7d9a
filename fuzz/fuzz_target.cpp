// libFuzzer entry: every input is one whole conversion run (layout in
// tests/support/fuzz_harness.hpp). A sanitizer finding, an uncaught
// exception, a hang (-timeout) or a run that reports success after losing
// an output file is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/fuzz_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    dekcon::fuzz::Outcome o = dekcon::fuzz::convert_input(input);
    // Inputs that name files outside the scratch directory are not kept.
    return o.refused ? -1 : 0;
}
