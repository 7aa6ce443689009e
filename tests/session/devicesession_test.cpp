// The AV-setting format by product and the trailer's status copies.
#include "session/devicesession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace orv;

struct FormatCase {
    uint8_t type;
    const char* code;
    uint16_t length;
    uint8_t format;
};

class AvFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AvFormatTest, LengthAndFormatFollowTypeAndCode) {
    const FormatCase& c = GetParam();
    // The code is a fixed field of 8 bytes, padded with zeros and without a terminator when full,
    // as with "QZB34000". A longer code in the table would overrun it.
    uint8_t code[8] = {};
    std::memcpy(code, c.code, std::strlen(c.code));
    const AvSettingFormat f = ChooseAvSettingFormat(c.type, code);
    EXPECT_EQ(f.wLength, c.length);
    EXPECT_EQ(f.bFormat, c.format);
}

// Type 11 is the case where the code decides: QZA3400 and QZD34 give 100 bytes in format 7,
// QZB34000 gives 52 in format 6. Types 0, 2 and 18 expect length 0 with format 255.
INSTANTIATE_TEST_SUITE_P(
    Products, AvFormatTest,
    ::testing::Values(FormatCase{6, "VGAMX", 64, 0}, FormatCase{5, "DMX", 56, 2},
                      FormatCase{7, "DMX", 56, 2}, FormatCase{12, "DMX", 56, 2},
                      FormatCase{13, "DMX", 56, 2}, FormatCase{11, "QZA3400 ", 100, 7},
                      FormatCase{11, "QZD34", 100, 7}, FormatCase{11, "QZB34000", 52, 6},
                      FormatCase{1, "TX", 28, 8}, FormatCase{3, "", 28, 8},
                      FormatCase{8, "", 28, 8}, FormatCase{14, "", 28, 8},
                      FormatCase{2, "", 0, 255}, FormatCase{0, "", 0, 255},
                      FormatCase{18, "", 0, 255}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        // Types repeat in the table, so the index keeps the test names unique.
        return "Type" + std::to_string(info.param.type) + "_" + std::to_string(info.index);
    });

TEST(DeviceSession, TrailerFillsTheStatusCopiesAndCounts) {
    // Each byte holds its offset plus one, so an expected value tells where it was read:
    // m_bScheduleCount 33 comes from offset 32.
    uint8_t tr[kAvTrailerSize];
    for (int i = 0; i < kAvTrailerSize; ++i)
        tr[i] = static_cast<uint8_t>(i + 1);
    // A high nibble that is not zero is needed here, or the check for the low nibble would pass
    // without any masking.
    tr[3] = 0xA7;
    CDeviceSession s;
    s.UnpackTrailer(tr);
    EXPECT_EQ(0, std::memcmp(s.m_DeviceStatus, tr, 32));
    EXPECT_EQ(0, std::memcmp(s.m_DeviceCounts, tr + 32, 12));
    EXPECT_EQ(s.m_bPowerOnPreset, 3);
    EXPECT_EQ(s.m_bPowerOnSchedule, 0x07); // low nibble only
    EXPECT_EQ(s.m_bScheduleEnableMask, 5);
    EXPECT_EQ(s.m_bScheduleCount, 33);
    EXPECT_EQ(s.m_bPresetCount, 34);
    EXPECT_EQ(s.m_dwInputSignalMask, 35 | (36 << 8));
    // The two output bytes are not neighbours: the low one is at offset 36, the high one at offset
    // 40.
    EXPECT_EQ(s.m_dwOutputSignalMask, 37 | (41 << 8));

    // A broadcast-chain node's read takes its status copies only: the routing pages' power-on
    // and schedule bytes and counts stay, and no power-on preset is named.
    uint8_t node[kAvTrailerSize];
    // These values differ from the first trailer's at every offset checked, so a field that was
    // kept can be told from one that was overwritten.
    for (int i = 0; i < kAvTrailerSize; ++i)
        node[i] = static_cast<uint8_t>(0x80 + i);
    // The same session is used again on purpose, since the fields that must stay need values from
    // the first call.
    s.UnpackTrailer(node, CDeviceSession::TrailerCopies::NodeStatus);
    EXPECT_EQ(0, std::memcmp(s.m_DeviceStatus, node, 32));
    EXPECT_EQ(0, std::memcmp(s.m_DeviceCounts, node + 32, 12));
    EXPECT_EQ(s.m_dwInputSignalMask, 0xA2 | (0xA3 << 8));
    EXPECT_EQ(s.m_dwOutputSignalMask, 0xA4 | (0xA8 << 8));
    // The preset is cleared: it neither keeps the earlier 3 nor takes 0x82 from offset 2.
    EXPECT_EQ(s.m_bPowerOnPreset, 0);
    EXPECT_EQ(s.m_bPowerOnSchedule, 0x07);
    EXPECT_EQ(s.m_bScheduleEnableMask, 5);
    EXPECT_EQ(s.m_bScheduleCount, 33);
    EXPECT_EQ(s.m_bPresetCount, 34);
}

} // namespace
