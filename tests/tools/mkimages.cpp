// Writes the demo's sample files: a firmware file for the demo chain's matrix (product MX0808,
// version 300, CPU 0) and an image of its 4 KiB configuration EEPROM.
//   orvanta-mkimages <folder>
#include "maintenance/core/imagefile.h"
#include "tests/support/firmwarebuilder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // 6144 words (18 KiB of code) from the boot-loader end at 0x400.
    const auto firmware = orvtest::BuildFirmware("MX0808_300_0", 0x400, 6144, 192, 3);
    const auto eeprom = orvtest::BuildEepromImage(4096, 11);
    if (!orv::WriteFileReplacing(folder + "/MyFirmware.abn", firmware) ||
        !orv::WriteFileReplacing(folder + "/MyEeprom.bin", eeprom)) {
        std::fprintf(stderr, "cannot write the sample files into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
