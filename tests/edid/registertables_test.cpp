// The chip register tables, the rows they take in the list and the flags byte.
#include "maintenance/core/registertables.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

TEST(RegisterTables, CountsNamesAndRowsPerChipType) {
    // Expected list rows per chip type. A register takes one row per byte, so a type can have more
    // rows than registers.
    const int rows[kChipTypeCount] = {35, 28, 92, 66, 28, 26, 226, 66, 70, 70};
    for (int type = 0; type < kChipTypeCount; ++type) {
        SCOPED_TRACE(g_szChipType[type]);
        const RegisterItem* table = RegisterTable(type);
        ASSERT_NE(table, nullptr);
        int start[kMaxRegisterCount] = {};
        // The return value is the total number of rows; start receives the first row of each
        // register.
        EXPECT_EQ(RegisterRowStarts(table, RegisterCount(type), start), rows[type]);
        for (int i = 0; i < RegisterCount(type); ++i) {
            EXPECT_GE(table[i].bytes, 1);
            EXPECT_LE(table[i].bytes, 31);
            EXPECT_LT(std::string(table[i].name).size(), 40u);
        }
    }
    // Valid types run from 0 to 9. Outside them the table is null and the count is 0.
    EXPECT_EQ(RegisterTable(10), nullptr);
    EXPECT_EQ(RegisterCount(-1), 0);
    EXPECT_EQ(std::string(g_szChipType[2]), "EP9432 HDMI");
    EXPECT_EQ(std::string(g_szChipType[9]), "EP9144");
}

TEST(RegisterTables, TheInfoFrameRegistersOfTheHdmiReceivers) {
    for (int type : {2, 6}) {
        const RegisterItem* t = RegisterTable(type);
        EXPECT_EQ(std::string(t[1].name), "ADO_InfoFrame");
        EXPECT_EQ(t[1].address, 0x2B);
        EXPECT_EQ(t[1].bytes, 7);
        EXPECT_EQ(std::string(t[2].name), "Select_Packet_1");
        EXPECT_EQ(t[2].address, 0x2D);
        EXPECT_EQ(t[2].bytes, 31);
    }
    const RegisterItem* t6 = RegisterTable(6);
    EXPECT_EQ(std::string(t6[43].name), "CBUS_TO");
    EXPECT_EQ(t6[43].address, 0xAC);
}

TEST(RegisterTables, RowsOfMultiByteRegisters) {
    int start[kMaxRegisterCount] = {};
    const RegisterItem* t = RegisterTable(2);
    RegisterRowStarts(t, 20, start);
    EXPECT_EQ(start[0], 0);
    EXPECT_EQ(start[1], 3);
    EXPECT_EQ(start[2], 10);
    EXPECT_EQ(start[3], 41);
    // Each start is the previous one plus that register's bytes: 3 + 7 = 10, 10 + 31 = 41, 41 + 31
    // = 72.
    EXPECT_EQ(start[4], 72);
    // The 5th row of Select_Packet_1 belongs to it.
    EXPECT_EQ(GetRegisterIndex(start, 20, 14), 2);
    // Row 40 is the last of the 31 rows that start at 10. Rows past the end map to the last
    // register, and a negative row gives -1.
    EXPECT_EQ(GetRegisterIndex(start, 20, 40), 2);
    EXPECT_EQ(GetRegisterIndex(start, 20, 41), 3);
    EXPECT_EQ(GetRegisterIndex(start, 20, 500), 19);
    EXPECT_EQ(GetRegisterIndex(start, 20, -1), -1);

    // 70 registers fill 70 row starts.
    RegisterRowStarts(RegisterTable(8), 70, start);
    // All 70 registers of this type are one byte long, so row and index are equal.
    EXPECT_EQ(start[69], 69);
    EXPECT_EQ(RegisterTable(8)[69].address, 0xFF);
}

TEST(RegisterTables, DefaultsAccessAndSharedAddresses) {
    const RegisterItem* t4 = RegisterTable(3);
    // 0x2A is listed twice; the first row wins.
    const int i = FindRegister(t4, 66, 0x2A);
    EXPECT_EQ(std::string(t4[i].name), "TX_MO_5");
    EXPECT_EQ(FindRegister(t4, 66, 0x29), -1);
    const RegisterItem* t7 = RegisterTable(8);
    EXPECT_EQ(t7[3].wDefault, 0x80); // Control 3
    EXPECT_EQ(RegisterTable(3)[3].wDefault, 0x01);
    const int bcap = FindRegister(t7, 70, 0x50);
    EXPECT_EQ(std::string(t7[bcap].name), "RX_BCAP");
    EXPECT_EQ(std::string(AccessText(t7[bcap].access)), "W");
    // Defaults are shown as two hex digits, while a register without a known default shows "XX".
    EXPECT_EQ(DefaultText(t7[bcap].wDefault), "91");
    EXPECT_EQ(DefaultText(RegisterTable(2)[0].wDefault), "XX");
    EXPECT_EQ(std::string(AccessText(RegisterTable(0)[4].access)), "R");
    EXPECT_EQ(std::string(AccessText(RegisterTable(0)[0].access)), "R/W");
    EXPECT_EQ(HexByteText(0x0a), "0A");
    // Only the low byte is printed, so 0x1FF loses its upper bit.
    EXPECT_EQ(HexByteText(0x1FF), "FF");
}

// The cases show how the byte is put together. The first argument gives bit 0. A second argument
// of 3 or 7 sets bit 1, unless the last argument is true. The third is split: its low bit goes to
// bit 2 and its high bit to bit 5, so 3 adds 0x24. The fourth goes to bits 3 and 4, which makes
// the last case 0x01 + 0x20 + 0x18 = 0x39.
TEST(RegisterTables, FlagsByte) {
    EXPECT_EQ(RegisterFlags(0, 2, 0, 0, false), 0x00);
    EXPECT_EQ(RegisterFlags(1, 2, 0, 0, false), 0x01);
    EXPECT_EQ(RegisterFlags(0, 3, 0, 0, false), 0x02);
    EXPECT_EQ(RegisterFlags(0, 7, 0, 0, true), 0x00);
    EXPECT_EQ(RegisterFlags(0, 7, 1, 0, false), 0x06);
    EXPECT_EQ(RegisterFlags(0, 7, 3, 0, false), 0x26);
    EXPECT_EQ(RegisterFlags(1, 2, 2, 3, false), 0x39);
}

} // namespace
} // namespace orv
