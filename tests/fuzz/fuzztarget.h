#pragma once
// A fuzz target: the libFuzzer entry point plus the valid inputs our own writers make, which the
// driver and the campaigns start from. A property that fails aborts (so both drivers see it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace orvfuzz {

using Input = std::vector<uint8_t>;
// Defined by each target: small valid inputs made by our writers.
std::vector<Input> Seeds();

} // namespace orvfuzz

#define ORV_FUZZ_CHECK(cond)                                                                       \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
