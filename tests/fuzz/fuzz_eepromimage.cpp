// The EEPROM image file (".bin") as the upgrade page and the programming job read it: the file
// is read whole (or refused as too large), it fits a device only with its two marker bytes and
// exactly the device's EEPROM size after them, and a fitting image saves back to the same bytes
// with every block the job sends lying inside it.
#include "tests/fuzz/fuzztarget.h"

#include "maintenance/core/eepromimage.h"
#include "maintenance/core/imagefile.h"

#include <algorithm>
#include <fstream>

using namespace orv;

namespace {

// The largest EEPROM a descriptor can name (byte 22 x 256), and a read limit just above it.
constexpr uint32_t kLargestEeprom = 255 * 256;
constexpr size_t kReadLimit = kLargestEeprom + kEepromHeaderBytes;

const std::string& Path() {
    static const orvfuzz::TempFolder folder("eeprom");
    static const std::string path = folder.path + "/MyEeprom.bin";
    return path;
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    std::vector<uint8_t> small(256), large(4096);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7 + 3);
    std::fill(small.begin(), small.end(), 0xFF);
    return {MakeEepromImage(small), MakeEepromImage(large)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream f(Path(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<uint8_t> file;
    const FileReadResult read = ReadWholeFile(Path(), &file, kReadLimit);
    if (size > kReadLimit) {
        ORV_FUZZ_CHECK(read == FileReadResult::TooLarge && file.empty());
        return 0;
    }
    ORV_FUZZ_CHECK(read == FileReadResult::Ok);
    ORV_FUZZ_CHECK(file == std::vector<uint8_t>(data, data + size));

    const bool marked = size >= 2 && data[0] == kEepromMagic[0] && data[1] == kEepromMagic[1];
    const uint32_t own = size >= 2 ? static_cast<uint32_t>(size - 2) : 0;
    for (uint32_t eeprom : {own, uint32_t{256}, uint32_t{4096}, kLargestEeprom}) {
        const bool fits = EepromImageFits(file, eeprom);
        ORV_FUZZ_CHECK(fits == (marked && eeprom != 0 && eeprom == own));
        if (!fits)
            continue;
        // Save and load: the content makes the same file again.
        const std::vector<uint8_t> content(file.begin() + kEepromHeaderBytes, file.end());
        ORV_FUZZ_CHECK(MakeEepromImage(content) == file);
        // The job's blocks, as it walks them, all lie inside the file.
        for (uint32_t address = 0; address < eeprom; address += kEepromBlockBytes) {
            const uint32_t n = std::min<uint32_t>(kEepromBlockBytes, eeprom - address);
            ORV_FUZZ_CHECK(kEepromHeaderBytes + address + n <= file.size());
        }
    }
    return 0;
}
