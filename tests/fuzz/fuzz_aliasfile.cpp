// The alias file's two blocks: any 5944 bytes decode, and every name read stays within its field
// (a name without its NUL ends at the field's end).
#include "tests/fuzz/fuzztarget.h"

#include "settings/core/aliasfile.h"

using namespace orv;

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    SetDefaultAliases();
    SetPresetAliasName(3, "Stage left");
    Input bytes(kAliasFileBytes);
    EncodeAliases(bytes.data());
    return {bytes};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kAliasFileBytes)
        return 0;
    DecodeAliases(data);
    for (int i = 0; i < kPresetAliasCount; ++i)
        ORV_FUZZ_CHECK(PresetAliasName(i).size() <= 4 * kPresetNameMax + 4);
    for (int i = 0; i < kPortAliasCount; ++i)
        ORV_FUZZ_CHECK(PortAliasName(i).size() <= 4 * kPortNameMax + 4);
    std::vector<uint8_t> once(kAliasFileBytes), twice(kAliasFileBytes);
    EncodeAliases(once.data());
    DecodeAliases(once.data());
    EncodeAliases(twice.data());
    ORV_FUZZ_CHECK(once == twice);
    return 0;
}
