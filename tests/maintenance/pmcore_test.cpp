// Program-memory geometry, the information text, the firmware file and the EEPROM image.
#include "maintenance/core/eepromimage.h"
#include "maintenance/core/firmwarefile.h"
#include "maintenance/core/pmgeometry.h"
#include "maintenance/core/upgraderules.h"
#include "tests/support/firmwarebuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace {

// Takes the sizes in the descriptor's own units: row4 counts groups of 4 address units, boot64 and
// end64 groups of 64. The family sits above the low six bits of the device id, so 0x10 becomes
// 0x400.
NodeDescriptor Desc(uint8_t row4, uint8_t boot64, uint16_t end64, int family) {
    NodeDescriptor d;
    d.bRowSize4 = row4;
    d.bBootLoaderEnd64 = boot64;
    d.wProgramEnd64 = end64;
    d.wDeviceId = static_cast<uint16_t>(family << 6);
    std::memcpy(d.Product_Code, "MX0808  ", 8);
    return d;
}

TEST(PmGeometry, FromTheDescriptor) {
    const NodeDescriptor d = Desc(32, 16, 0xB2, 0x10);
    PmGeometry g;
    ASSERT_EQ(SetFlashGeometry(&d, d, &g), 1);
    // 32 * 4 = 128 address units per row. Two units hold three bytes, so a row is 192 bytes, and a
    // page of eight rows is 1024 units or 1536 bytes.
    EXPECT_EQ(g.dwWriteRowSize, 128u);
    EXPECT_EQ(g.dwWriteRowBytes, 192u);
    EXPECT_EQ(g.dwPageSize, 1024u);
    EXPECT_EQ(g.dwPageBytes, 1536u);
    EXPECT_EQ(g.dwPageOffsetMask, 0x3FFu);
    EXPECT_EQ(g.dwPageAddressMask, ~0x3FFu);
    // 16 * 64 = 0x400, and 0xB2 * 64 = 0x2C80 for the program end.
    EXPECT_EQ(g.dwBootLoaderSize, 0x400u);
    EXPECT_EQ(g.dwProgramEnd, 0x2C80u);
    EXPECT_EQ(g.dwConfigWordsSpan, 4u);
    // The span of the configuration words follows the family: 6 for 0x40, 4 for 0x10 and 0x11.
    EXPECT_EQ(MakeFlashGeometry(Desc(32, 16, 0xB2, 0x40)).dwConfigWordsSpan, 6u);
    EXPECT_EQ(MakeFlashGeometry(Desc(32, 16, 0xB2, 0x11)).dwConfigWordsSpan, 4u);
}

TEST(PmGeometry, UnknownFamilyLeavesTheGeometry) {
    const NodeDescriptor known = Desc(32, 16, 0xB2, 0x10);
    PmGeometry g;
    ASSERT_EQ(SetFlashGeometry(&known, known, &g), 1);
    // A refused descriptor must not leave some of its values behind, so the whole geometry is
    // compared with this copy.
    const PmGeometry before = g;
    const NodeDescriptor other = Desc(16, 32, 0x400, 0x20);
    EXPECT_EQ(SetFlashGeometry(&other, other, &g), 0);
    EXPECT_EQ(g, before);
    EXPECT_EQ(SetFlashGeometry(nullptr, other, &g), 0);
}

TEST(PmGeometry, UsableOnlyWhenTheEngineCanWorkWithIt) {
    struct Case {
        uint8_t row4, boot64;
        uint16_t end64;
        bool usable;
    };
    // In address units, 8 * 64 = 0x200 is half of a 1024-unit page, and 32 * 64 equals 0x20 * 64,
    // which leaves no room for a program. A row4 of 64 means rows of 256 units, or 384 bytes.
    const Case cases[] = {
        {32, 16, 0xB2, true},  // rows of 128 units, boot loader up to 0x400
        {16, 16, 0xB2, true},  // rows of 64 units: pages of 512 divide 0x400
        {64, 16, 0xB2, false}, // rows longer than the page buffers hold
        {24, 16, 0xB2, false}, // not a power of two
        {0, 16, 0xB2, false},  // no row size
        {32, 8, 0xB2, false},  // boot-loader end not on an erase page
        {32, 32, 0x20, false}, // boot loader ends at the program end
        {32, 48, 0xB2, true},  // 0xC00
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashGeometryUsable(MakeFlashGeometry(Desc(c.row4, c.boot64, c.end64, 0x10))),
                  c.usable)
            << int(c.row4) << " " << int(c.boot64) << " " << c.end64;
}

int Decode(const std::string& text, FileInfo* info) {
    AbnRecord r;
    r.bType = kAbnInfo;
    r.data.assign(text.begin(), text.end());
    return DecodeFileInfo(r, info);
}

TEST(FileInfoText, DecodesOrRefuses) {
    FileInfo info;
    // The text is product, three-digit version and CPU digit, joined by underscores. A short
    // product is filled up with zeros.
    ASSERT_EQ(Decode("ABCD_103_2", &info), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(info.bProductCode), 8),
              std::string("ABCD\0\0\0\0", 8));
    EXPECT_EQ(info.wVersion, 103);
    EXPECT_EQ(info.bCpuIndex, 2);
    // A product longer than eight characters is cut to eight, and what follows the CPU field is
    // ignored.
    ASSERT_EQ(Decode("ABCDEFGHIJ_001_0_extra", &info), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(info.bProductCode), 8), "ABCDEFGH");
    // In order: a product under four characters, a version of two digits, CPU 7, CPU 4, a letter
    // in the version, no CPU, a CPU of two digits, and no text at all.
    for (const char* bad : {"ABC_103_2", "ABCD_13_2", "ABCD_103_7", "ABCD_103_4", "ABCD_1x3_2",
                            "ABCD_103", "ABCD_103_22", ""})
        EXPECT_EQ(Decode(bad, &info), 0) << bad;
}

TEST(ProductCodes, BlankAndNulPaddingAreTheSame) {
    const uint8_t blank[8] = {'M', 'X', '0', '8', ' ', ' ', ' ', ' '};
    const uint8_t nul[8] = {'M', 'X', '0', '8', 0, 0, 0, 0};
    const uint8_t other[8] = {'M', 'X', '0', '9', 0, 0, 0, 0};
    EXPECT_TRUE(SameProductCode(blank, nul));
    EXPECT_FALSE(SameProductCode(blank, other));
    EXPECT_EQ(ProductCodeText(blank), "MX08");
}

// 0x2B0 * 64 puts the program end at 0xAC00, and the boot loader ends at 0x400; the addresses in
// the structure checks lie around these two limits.
const PmGeometry kGeometry = MakeFlashGeometry(Desc(32, 16, 0x2B0, 0x10));
const uint8_t kCode[8] = {'M', 'X', '0', '8', '0', '8', ' ', ' '};

TEST(FirmwareFile, ReadsWhatItWrites) {
    const auto file = orvtest::BuildFirmware("MX0808_106_0", 0x400, 200);
    std::vector<AbnRecord> records;
    ASSERT_EQ(ParseAbnFile(file, 192, &records), 0);
    // The 600 data bytes fill three records of 192 and leave 24 for the fourth.
    ASSERT_EQ(records.size(), 1u + 1u + 4u + 1u); // info, upper, 4 data, end
    std::vector<uint8_t> again;
    for (const AbnRecord& r : records)
        EncodeAbnRecord(r, &again);
    EXPECT_EQ(again, file);
    const AbnCheck c = CheckAbnRecords(records, kGeometry, kCode);
    EXPECT_EQ(c.iErrorRow, 0);
    EXPECT_EQ(c.info.wVersion, 106);
    // The total counts the payload of the records: 12 characters of information text, 2 bytes of
    // upper address and 600 of data.
    EXPECT_EQ(c.dwTotal, 12u + 2u + 600u);
}

TEST(FirmwareFile, DamagedFilesAreRefusedBeforeAnythingIsWritten) {
    const auto good = orvtest::BuildFirmware("MX0808_106_0", 0x400, 64);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int row;
    };
    std::vector<Case> cases;
    auto edit = [&](const char* what, size_t at, uint8_t value, int row) {
        // Starts from the intact file each time, so the damages do not add up.
        auto f = good;
        f[at] = value;
        cases.push_back({what, f, row});
    };
    // In these cases row 10 goes with a sum that does not match, 8 with a broken structure, and 0
    // with a file that parses.
    edit("check byte", good.size() - 1, 0x00, 10);
    edit("mark", 0, '!', 8);
    edit("a data byte", 30, good[30] ^ 1, 10);
    auto cut = good;
    cut.erase(cut.end() - 3, cut.end()); // a resize here makes GCC's optimiser warn of a huge fill
    cases.push_back({"cut inside a record", cut, 8});
    auto header = good;
    // Five bytes with no check byte after them are accepted at the end, while the two bytes of the
    // next case are not.
    header.insert(header.end(), {':', 0, 0, 0, 1});
    cases.push_back({"a header at the end", header, 0});
    auto shortHeader = good;
    shortHeader.insert(shortHeader.end(), {':', 0});
    cases.push_back({"cut inside a header", shortHeader, 8});
    for (const Case& c : cases) {
        std::vector<AbnRecord> records;
        EXPECT_EQ(ParseAbnFile(c.file, 192, &records), c.row) << c.what;
    }
    // A record one byte longer than a row.
    std::vector<uint8_t> longRecord;
    AbnRecord r;
    r.bType = kAbnData;
    r.data.assign(193, 0);
    EncodeAbnRecord(r, &longRecord);
    std::vector<AbnRecord> records;
    EXPECT_EQ(ParseAbnFile(longRecord, 192, &records), 8);
}

std::vector<AbnRecord> Records(std::initializer_list<AbnRecord> list) {
    return std::vector<AbnRecord>(list);
}
AbnRecord Info(const std::string& text) {
    AbnRecord r;
    r.bType = kAbnInfo;
    r.data.assign(text.begin(), text.end());
    return r;
}
// The address is the low 16 bits; an Upper record before it supplies the rest.
AbnRecord Data(uint16_t address, size_t bytes) {
    AbnRecord r;
    r.bType = kAbnData;
    r.wAddress = address;
    r.data.assign(bytes, 0x11);
    return r;
}
AbnRecord Upper(uint16_t value) {
    AbnRecord r;
    r.bType = kAbnUpperAddress;
    r.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return r;
}
AbnRecord End() {
    AbnRecord r;
    r.bType = kAbnEnd;
    return r;
}

TEST(FirmwareFile, StructureChecks) {
    struct Case {
        const char* what;
        std::vector<AbnRecord> records;
        int row;
    };
    // A row of 192 bytes covers 128 units: from 0x7C0 it runs to 0x840, across the page limit
    // 0x800, while from 0x780 it ends exactly there. Data must come in whole three-byte groups,
    // which rules out 5 bytes, and at even addresses. Upper(1) with 0x0400 means 0x10400, beyond
    // 0xAC00. One record with bytes between the two limits, such as 6 bytes at 0xA800 in the last
    // page, is enough to avoid row 27.
    const Case cases[] = {
        {"sound", Records({Info("MX0808_106_0"), Upper(0), Data(0x400, 192), End()}), 0},
        {"blank-padded product", Records({Info("MX0808  _106_0"), Upper(0), Data(0x400, 6), End()}),
         0},
        {"info and end only", Records({Info("MX0808_106_0"), End()}), 8},
        {"no upper address", Records({Info("MX0808_106_0"), Data(0x400, 6), End()}), 8},
        {"another product", Records({Info("MX0404_106_0"), Upper(0), Data(0x400, 6), End()}), 9},
        {"info not first", Records({Upper(0), Info("MX0808_106_0"), Data(0x400, 6), End()}), 8},
        {"two infos",
         Records({Info("MX0808_106_0"), Info("MX0808_106_0"), Upper(0), Data(0x400, 6), End()}), 8},
        {"end not last", Records({Info("MX0808_106_0"), Upper(0), End(), Data(0x400, 6)}), 8},
        {"two ends", Records({Info("MX0808_106_0"), Upper(0), Data(0x400, 6), End(), End()}), 8},
        {"split word", Records({Info("MX0808_106_0"), Upper(0), Data(0x400, 5), End()}), 8},
        {"odd address", Records({Info("MX0808_106_0"), Upper(0), Data(0x401, 6), End()}), 8},
        {"crosses a page", Records({Info("MX0808_106_0"), Upper(0), Data(0x7C0, 192), End()}), 8},
        {"ends on a page", Records({Info("MX0808_106_0"), Upper(0), Data(0x780, 192), End()}), 0},
        {"CPU 4", Records({Info("MX0808_106_4"), Upper(0), Data(0x400, 6), End()}), 8},
        // The job writes and compares only between the boot-loader end and the program end
        // (0xAC00): a file with nothing there holds no program for the device.
        {"at the program end", Records({Info("MX0808_106_0"), Upper(0), Data(0xAC00, 6), End()}),
         27},
        {"in the next 64 K", Records({Info("MX0808_106_0"), Upper(1), Data(0x0400, 6), End()}), 27},
        {"in the boot loader", Records({Info("MX0808_106_0"), Upper(0), Data(0x3C0, 6), End()}),
         27},
        {"empty data only",
         Records({Info("MX0808_106_0"), Upper(0), Data(0x400, 0), Data(0xAC00, 6), End()}), 27},
        {"last page of the program",
         Records({Info("MX0808_106_0"), Upper(0), Data(0xA800, 6), Data(0xAC00, 6), End()}), 0},
        {"a program after the program end",
         Records(
             {Info("MX0808_106_0"), Upper(1), Data(0x0400, 6), Upper(0), Data(0x800, 6), End()}),
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckAbnRecords(c.records, kGeometry, kCode).iErrorRow, c.row) << c.what;
    // Index 4 is the case with another product, so inserting a case before it shifts this check.
    // The code found in the file is returned along with the refusal.
    EXPECT_EQ(CheckAbnRecords(cases[4].records, kGeometry, kCode).fileCode, "MX0404");
}

// The one walk of the addresses: data records get the upper address in force, the other records
// are visited in their place, and an upper-address record too short for its two bytes (which no
// file that passes the checks holds) changes nothing and is never read past its end.
TEST(FirmwareFile, TheWalkOfAddressesTakesEachUpperAddressOnce) {
    const std::vector<AbnRecord> records = {
        {kAbnInfo, 0, {1, 2, 3}, 0},
        {kAbnData, 0x0100, {0, 0, 0}, 0},
        {kAbnUpperAddress, 0, {0x02, 0x00}, 0},
        {kAbnData, 0x0200, {0, 0, 0}, 0},
        {kAbnUpperAddress, 0, {0x07}, 0},
        {kAbnData, 0x0300, {0, 0, 0}, 0},
        {kAbnUpperAddress, 0, {}, 0},
        {kAbnEnd, 0, {}, 0},
    };
    std::vector<std::pair<uint8_t, uint32_t>> seen;
    EXPECT_TRUE(ForEachAbnRecord(records, [&](uint32_t address, const AbnRecord& r) {
        seen.emplace_back(r.bType, address);
        return true;
    }));
    // Upper-address records are not visited themselves. 0x0002 goes into the high half, so 0x0200
    // becomes 0x00020200, and the one-byte record with 0x07 leaves that half at 2. The end record
    // reports 0x00020300, the address of the data record before it, though its own field is 0.
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {
        {kAbnInfo, 0},          {kAbnData, 0x0100},    {kAbnData, 0x00020200},
        {kAbnData, 0x00020300}, {kAbnEnd, 0x00020300},
    };
    EXPECT_EQ(seen, expected);

    std::vector<uint32_t> data;
    EXPECT_FALSE(ForEachAbnData(records, [&](uint32_t address, const AbnRecord&) {
        data.push_back(address);
        // True for the first data record and false for the second, so the third, at 0x00020300, is
        // not visited and the walk returns false.
        return data.size() < 2; // the walk ends where the visit says so
    }));
    EXPECT_EQ(data, (std::vector<uint32_t>{0x0100, 0x00020200}));
}

// The codes tell the stages apart: 6 for an empty file, 7 when no whole information record header
// comes first, 8 for a damaged record, 9 for text that cannot be decoded, and 0 for success.
TEST(UpgradeRules, FirstRecordOfTheFile) {
    FileInfo info;
    EXPECT_EQ(CheckAbnFirstRecord(orvtest::BuildFirmware("MX0808_101_1", 0x400, 64), &info), 0);
    EXPECT_EQ(info.wVersion, 101);
    EXPECT_EQ(info.bCpuIndex, 1);
    std::vector<uint8_t> dataFirst;
    EncodeAbnRecord(Data(0x400, 6), &dataFirst);
    EXPECT_EQ(CheckAbnFirstRecord(dataFirst, &info), 7);
    auto badSum = orvtest::BuildFirmware("MX0808_101_1", 0x400, 64);
    badSum[6] ^= 1;
    EXPECT_EQ(CheckAbnFirstRecord(badSum, &info), 8);
    std::vector<uint8_t> badText;
    EncodeAbnRecord(Info("MX_1_1"), &badText);
    EXPECT_EQ(CheckAbnFirstRecord(badText, &info), 9);
    EXPECT_EQ(CheckAbnFirstRecord({}, &info), 6);
    EXPECT_EQ(CheckAbnFirstRecord({':', 0}, &info), 7);
}

TEST(UpgradeRules, WhatADeviceOffers) {
    struct Case {
        uint8_t type;
        uint16_t features, flags;
        bool eeprom, firmware;
    };
    // Types 5 and 6 offer both without a flag. Type 7 needs feature bit 0x20 for the EEPROM and
    // 0x04 for the firmware, and type 8 gets the firmware through device flag 0x0400.
    const Case cases[] = {
        {7, 0, 0, false, false},   {5, 0, 0, true, true},     {6, 0, 0, true, true},
        {7, 0x20, 0, true, false}, {7, 0x04, 0, false, true}, {8, 0, 0x0400, false, true},
    };
    for (const Case& c : cases) {
        NodeDescriptor d;
        d.Prod_Type = c.type;
        d.wFeatureFlags = c.features;
        d.wDeviceFlags = c.flags;
        EXPECT_EQ(EepromOffered(d), c.eeprom) << int(c.type);
        EXPECT_EQ(FirmwareOffered(d), c.firmware) << int(c.type);
    }
    NodeDescriptor lan;
    lan.wFeatureFlags = kFeatureLan;
    EXPECT_TRUE(LanOffered(lan, 0));
    // The feature flag alone is not enough: a second argument of 1 turns the offer off.
    EXPECT_FALSE(LanOffered(lan, 1));
    EXPECT_TRUE(ServicePortValid(1));
    EXPECT_TRUE(ServicePortValid(65535));
    EXPECT_FALSE(ServicePortValid(0));
    EXPECT_FALSE(ServicePortValid(65536));
}

// The image must suit the device's size, so 4096 bytes are refused for 2048 and for 0. It must
// also carry its magic bytes: changing byte 1 is enough for a refusal at the right size.
TEST(EepromImage, SizeAndMagic) {
    const auto image = orvtest::BuildEepromImage(4096);
    EXPECT_TRUE(EepromImageFits(image, 4096));
    EXPECT_FALSE(EepromImageFits(image, 2048));
    EXPECT_FALSE(EepromImageFits(image, 0));
    auto wrong = image;
    wrong[1] = 0x35;
    EXPECT_FALSE(EepromImageFits(wrong, 4096));
}

} // namespace
} // namespace orv
