// EDIDs from outside: the EDID binary file the page reads (a file longer than an EDID is not
// read; a file that passes the check is a sound EDID and passes again once saved as the whole
// 256 bytes a backup holds), and the EDID options that a settings file brings to the builder
// (whatever they hold, the EDID built from them passes the same check).
#include "tests/fuzz/fuzztarget.h"

#include "link/common.h"
#include "maintenance/core/edidbuild.h"
#include "maintenance/core/edidfile.h"
#include "maintenance/core/edidpagerules.h"
#include "platform/fileio.h"

#include <algorithm>
#include <cerrno>
#include <fstream>

using namespace orv;

namespace {

const uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

std::string Path(const char* name) {
    static const orvfuzz::TempFolder folder("edid");
    return folder.path + "/" + name;
}

bool Sound(const std::vector<uint8_t>& e) {
    if (e.size() != 128 && e.size() != 256)
        return false;
    if (!std::equal(kHeader, kHeader + 8, e.begin()) || Sum8(e.data(), 128) != 0 || e[126] > 1)
        return false;
    return e[126] == 0 || (e.size() == 256 && Sum8(e.data() + 128, 128) == 0);
}

void CheckFile(const uint8_t* data, size_t size) {
    {
        std::ofstream f(Path("MyEDID.bin"), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!ReadFileBytes(Path("MyEDID.bin"), kEdidSize, &bytes, &error)) {
        ORV_FUZZ_CHECK(size > static_cast<size_t>(kEdidSize) && error == EFBIG);
        return;
    }
    ORV_FUZZ_CHECK(bytes == std::vector<uint8_t>(data, data + size));
    const EdidFileCheck check = CheckEdidFile(bytes.data(), bytes.size());
    ORV_FUZZ_CHECK((check == EdidFileCheck::Ok) == Sound(bytes));
    if (check != EdidFileCheck::Ok)
        return;
    // As the page takes it (block 0 alone leaves the rest empty) and a backup saves it.
    uint8_t edid[kEdidSize] = {};
    std::copy(bytes.begin(), bytes.end(), edid);
    ORV_FUZZ_CHECK(WriteFileReplacing(Path("Backup.bin"), edid, sizeof edid));
    std::vector<uint8_t> again;
    ORV_FUZZ_CHECK(ReadFileBytes(Path("Backup.bin"), kEdidSize, &again));
    ORV_FUZZ_CHECK(again == std::vector<uint8_t>(edid, edid + kEdidSize));
    ORV_FUZZ_CHECK(CheckEdidFile(again.data(), again.size()) == EdidFileCheck::Ok);
}

// The options as the settings file gives them (27 bytes) and a resolution, taken as the page
// takes them.
void CheckBuilt(const uint8_t* data, size_t size) {
    uint8_t options[kEdidSettingOptions] = {};
    std::copy(data, data + std::min<size_t>(size, sizeof options), options);
    const int r = size > sizeof options ? data[sizeof options] % kEdidResolutionCount : 0;
    int speakers[kSpeakerCount] = {};
    SpeakersForChannels(MaxEnabledChannels(options), speakers);
    int colors[kColorCount] = {};
    ColorsFromSettingByte(options[24], colors);
    const EdidOpts opts = MakeEdidOpts(options, speakers, colors, options[25] & 1, options[26] & 1);
    uint8_t edid[kEdidSize + 1];
    edid[kEdidSize] = 0xA5;
    ORV_FUZZ_CHECK(EdidBuildCustomized(r, opts, edid) == 1);
    ORV_FUZZ_CHECK(edid[kEdidSize] == 0xA5);
    ORV_FUZZ_CHECK(CheckEdidFile(edid, kEdidSize) == EdidFileCheck::Ok);
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    // What our builder makes from the default options, whole and as block 0 alone (which then
    // announces no extension).
    uint8_t options[kEdidSettingOptions] = {0x21, 0x3F};
    int speakers[kSpeakerCount] = {};
    SpeakersForChannels(MaxEnabledChannels(options), speakers);
    int colors[kColorCount] = {};
    uint8_t edid[kEdidSize] = {};
    EdidBuildCustomized(5, MakeEdidOpts(options, speakers, colors, 1, 0), edid);
    Input whole(edid, edid + kEdidSize);
    Input block0(edid, edid + 128);
    block0[127] = static_cast<uint8_t>(block0[127] + block0[126]);
    block0[126] = 0;
    return {whole, block0};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckFile(data, size);
    CheckBuilt(data, size);
    return 0;
}
