// The settings record: any bytes are judged valid or not without harm; a valid record decodes,
// encodes and decodes to the same bytes.
#include "tests/fuzz/fuzztarget.h"

#include "shell/core/settingsrecord.h"

using namespace orv;

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    Input bytes(kSettingBytes);
    EncodeSetting(DefaultSetting(), bytes.data());
    SealSettingBytes(bytes.data());
    return {bytes};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!IsValidSettingBytes(data, size))
        return 0;
    const SettingRecord record = DecodeSetting(data);
    std::vector<uint8_t> once(kSettingBytes), twice(kSettingBytes);
    EncodeSetting(record, once.data());
    EncodeSetting(DecodeSetting(once.data()), twice.data());
    ORV_FUZZ_CHECK(once == twice);
    // The paths a page would use stay within their fields.
    ORV_FUZZ_CHECK(GetSettingPath(record.TpgFileName).size() <= 3 * kSettingPathUnits);
    return 0;
}
