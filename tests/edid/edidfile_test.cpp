// EDID files: the check of a chosen EDID binary file and the names of a backup set.
#include "maintenance/core/edidbuild.h"
#include "maintenance/core/edidfile.h"
#include "tests/support/casename.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds index 9, 1920x1080, as 256 bytes. The cases below start from it and damage one thing at a
// time.
Bytes Built(uint8_t flags) {
    EdidOpts o;
    o.bytes[23] = flags;
    Bytes e(kEdidSize);
    EdidBuildCustomized(9, o, e.data());
    return e;
}

// Makes the block add up to 0 again after an edit, so that a case fails for the edit and not for
// the checksum. If the first 127 bytes add up to 0x1C, the last becomes 0xE4.
void Reseal(Bytes& e, int block) {
    uint8_t sum = 0;
    for (int i = 0; i < 127; ++i)
        sum = static_cast<uint8_t>(sum + e[128 * block + i]);
    e[128 * block + 127] = static_cast<uint8_t>(0u - sum);
}

struct FileCase {
    const char* name;
    // A function rather than the bytes, so the EDID is built when the case runs and not while the
    // tests are being registered.
    std::function<Bytes()> make;
    EdidFileCheck expected;
};

class EdidFileCheckTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(EdidFileCheckTest, AcceptsOnlyWholeEdids) {
    const Bytes bytes = GetParam().make();
    EXPECT_EQ(CheckEdidFile(bytes.data(), bytes.size()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EdidFile, EdidFileCheckTest,
    ::testing::Values(
        FileCase{"HdmiBuild", [] { return Built(kEdidFlagHdmi); }, EdidFileCheck::Ok},
        // The program's own DVI build keeps an unannounced extension whose sum is not 0.
        FileCase{"DviBuild", [] { return Built(0); }, EdidFileCheck::Ok},
        FileCase{"BlockZeroAlone",
                 [] {
                     // The DVI build announces no extension, so its first 128 bytes are a complete
                     // EDID.
                     Bytes e = Built(0);
                     e.resize(128);
                     return e;
                 },
                 EdidFileCheck::Ok},
        FileCase{"AllZero", [] { return Bytes(256, 0); }, EdidFileCheck::BadContent},
        FileCase{"TooShort",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     // One byte short of two blocks; only whole files of 128 or 256 bytes pass the
                     // size check.
                     e.resize(255);
                     return e;
                 },
                 EdidFileCheck::BadSize},
        FileCase{"TooLong",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e.push_back(0);
                     return e;
                 },
                 EdidFileCheck::BadSize},
        FileCase{"Empty", [] { return Bytes(); }, EdidFileCheck::BadSize},
        FileCase{"BlockZeroSum",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e[127] ^= 0x01;
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"AnnouncedExtensionSum",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     // The extension's sum counts here because byte 126 announces it, unlike in
                     // the DVI case.
                     e[255] ^= 0x01;
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"BadHeader",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e[0] = 0x01;
                     // With the checksum right again, only the wrong header byte is left to
                     // reject.
                     Reseal(e, 0);
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"TwoExtensions",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     // Two extensions would need 3 * 128 = 384 bytes, but the file has 256. The
                     // size alone is acceptable, so the result is BadContent.
                     e[126] = 2;
                     Reseal(e, 0);
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"ExtensionAnnouncedButMissing",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     // 128 bytes is an accepted size, but byte 126 still announces an extension,
                     // so this too is BadContent and not BadSize.
                     e.resize(128);
                     return e;
                 },
                 EdidFileCheck::BadContent}),
    [](const auto& info) { return std::string(info.param.name); });

struct StemCase {
    const char* chosen;
    // Empty when no stem can be made from the chosen path.
    const char* stem;
};

class EdidBackupStemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(EdidBackupStemTest, StemStaysInTheChosenFolder) {
    EXPECT_EQ(EdidBackupStem(GetParam().chosen), GetParam().stem);
}

// The name is cut at its first dot after the last slash, so room.1.bin gives room, while dots in
// folder names do not count. A name without a dot, or with nothing before it, gives an empty stem.
// The test names go through CaseName because gtest does not accept slashes and dots in them.
INSTANTIATE_TEST_SUITE_P(EdidFile, EdidBackupStemTest,
                         ::testing::Values(StemCase{"/home/u/MyEDID.bin", "/home/u/MyEDID"},
                                           StemCase{"./MyEDID.bin", "./MyEDID"},
                                           StemCase{"/data/a.b/edid.bin", "/data/a.b/edid"},
                                           StemCase{"/data/x/room.1.bin", "/data/x/room"},
                                           StemCase{"edid.bin", "edid"},
                                           StemCase{"/data/a.b/edid", ""},
                                           StemCase{"/data/x/.bin", ""}, StemCase{"noext", ""}),
                         [](const auto& info) { return orvtest::CaseName(info.param.chosen); });

TEST(EdidFile, BackupNamesNumberPortsFromOne) {
    // The port number is used as given and padded to two digits, 1 becoming 01; the flag chooses
    // between Input and Monitor.
    EXPECT_EQ(EdidBackupName("/d/MyEDID", false, 1), "/d/MyEDID_Input_01.bin");
    EXPECT_EQ(EdidBackupName("/d/MyEDID", true, 16), "/d/MyEDID_Monitor_16.bin");
}

} // namespace
} // namespace orv
