// The program-memory engine against the simulator: pages of 8 rows, read-back of partly given
// pages, the boot loader untouched, configuration words kept, the MP flag word.
#include "programrig.h"

namespace orv {
namespace {

using orvtest::ProgramRig;

constexpr uint8_t kRead = 0x09, kWrite = 0x0A;

class PmEngineTest : public ProgramRig {
protected:
    void SetUp() override {
        ProgramRig::SetUp();
        EnterBootLoader();
        engine.ClearLog();
        m_engine = std::make_unique<CPmEngine>(Geometry(), RootDesc().Product_Code);
        ASSERT_EQ(Info("MX0808_106_0"), Err_None);
    }
    int Info(const std::string& text) {
        return m_engine->TcWriteOneRecord(nullptr, kPmRecordInfo, 0, 0,
                                          reinterpret_cast<const uint8_t*>(text.data()),
                                          static_cast<uint8_t>(text.size()), 0, 0x400);
    }
    int Data(uint32_t address, const std::vector<uint8_t>& bytes, int skip = 0) {
        return m_engine->TcWriteOneRecord(nullptr, kPmRecordData, 0, address, bytes.data(),
                                          static_cast<uint8_t>(bytes.size()), skip, 0x400);
    }
    int End(int skip = 0) {
        return m_engine->TcWriteOneRecord(nullptr, kPmRecordEnd, 0, 0, nullptr, 0, skip, 0x400);
    }
    static std::vector<uint8_t> Row(uint8_t seed, size_t bytes = 192) {
        std::vector<uint8_t> r(bytes);
        for (size_t i = 0; i < bytes; ++i)
            r[i] = static_cast<uint8_t>(seed + i);
        return r;
    }
    std::unique_ptr<CPmEngine> m_engine;
};

TEST_F(PmEngineTest, RecordsBelowTheBootLoaderChangeNothing) {
    const auto before = Memory(0x200, 64);
    EXPECT_EQ(Data(0x200, Row(1)), Err_None);
    EXPECT_EQ(End(), Err_None);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Memory(0x200, 64), before);
    EXPECT_EQ(MpFlag(), orvsim::kSimMpFlagValid); // nothing written: the flag stays
}

TEST_F(PmEngineTest, AFullPageIsWrittenWithoutReadBack) {
    for (int r = 0; r < 8; ++r)
        ASSERT_EQ(Data(0x400 + r * 128, Row(static_cast<uint8_t>(r * 16))), Err_None);
    EXPECT_TRUE(Commands().empty()); // the page goes out with the next page or the end
    ASSERT_EQ(End(), Err_None);
    const std::vector<uint8_t> c = Commands();
    ASSERT_EQ(c.size(), 8u + 16u);
    EXPECT_EQ(std::vector<uint8_t>(c.begin(), c.begin() + 8), std::vector<uint8_t>(8, kWrite));
    // Then the MP flag: its page read and written back.
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 8, c.begin() + 16), std::vector<uint8_t>(8, kRead));
    EXPECT_EQ(MpFlag(), 0x1234);
    // The file's words are there apart from the MP word's two low bytes.
    auto expected = Row(0);
    expected[0] = 0x34;
    expected[1] = 0x12;
    EXPECT_EQ(Memory(0x400, 64), expected);
    EXPECT_EQ(Memory(0x780, 64), Row(7 * 16));
}

TEST_F(PmEngineTest, APageWithAMissingWordIsReadAndMerged) {
    PutMemory(0x800 + 0x10, {0xAA, 0xBB, 0xCC}); // the word at 0x810 (offset 0x10 / 2 * 3)
    auto first = Row(0x40);
    first.erase(first.begin() + 24, first.begin() + 27); // word 8 of the page left out
    ASSERT_EQ(Data(0x800, std::vector<uint8_t>(first.begin(), first.begin() + 24)), Err_None);
    ASSERT_EQ(Data(0x812, std::vector<uint8_t>(first.begin() + 24, first.end())), Err_None);
    for (int r = 1; r < 8; ++r)
        ASSERT_EQ(Data(0x800 + r * 128, Row(static_cast<uint8_t>(r))), Err_None);
    engine.ClearLog();
    ASSERT_EQ(Data(0xC00, Row(9)), Err_None); // another page: this one goes out
    const std::vector<uint8_t> c = Commands();
    ASSERT_GE(c.size(), 16u);
    // Starting above the boot loader, the MP flag went to 0xFFFF with the first record.
    EXPECT_EQ(std::vector<uint8_t>(c.end() - 16, c.end() - 8), std::vector<uint8_t>(8, kRead));
    EXPECT_EQ(std::vector<uint8_t>(c.end() - 8, c.end()), std::vector<uint8_t>(8, kWrite));
    EXPECT_EQ(Memory(0x810, 1), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(Memory(0x812, 1), std::vector<uint8_t>(first.begin() + 24, first.begin() + 27));
    EXPECT_EQ(MpFlag(), 0xFFFF);
}

TEST_F(PmEngineTest, AFileThatStartsAboveTheBootLoaderMarksTheApplicationInvalidFirst) {
    ASSERT_EQ(Data(0x800, Row(1)), Err_None);
    const std::vector<uint8_t> c = Commands();
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(MpFlag(), 0xFFFF);
    engine.ClearLog();
    // One that starts at the boot-loader end does not.
    ASSERT_EQ(Info("MX0808_106_0"), Err_None);
    ASSERT_EQ(Data(0x400, Row(1)), Err_None);
    EXPECT_TRUE(Commands().empty());
}

// Data that no page takes (at or beyond the program end, or no words at all) do not clear the
// mark: a file of nothing else ends with the device as it was, not with its program marked invalid.
TEST_F(PmEngineTest, RecordsThatWriteNoPageLeaveTheMark) {
    EXPECT_EQ(Data(0xAC00, Row(1)), Err_None);
    EXPECT_EQ(Data(0x800, {}), Err_None);
    EXPECT_EQ(Data(0xAC80, Row(2)), Err_None);
    EXPECT_EQ(End(), Err_None);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(MpFlag(), orvsim::kSimMpFlagValid);
    // The first record that a page takes clears it, and the end marks the program again.
    ASSERT_EQ(Info("MX0808_106_0"), Err_None);
    ASSERT_EQ(Data(0xAC00, Row(1)), Err_None);
    ASSERT_EQ(Data(0x800, Row(3)), Err_None);
    EXPECT_EQ(MpFlag(), 0xFFFF);
    ASSERT_EQ(End(), Err_None);
    EXPECT_EQ(MpFlag(), orvsim::kSimMpFlagValid);
    EXPECT_EQ(Memory(0x800, 64), Row(3));
}

TEST_F(PmEngineTest, ConfigurationWordsKeepTheDevicesValues) {
    const uint32_t end = 0xAC00;
    PutMemory(end - 4, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    const uint32_t row = end - 128;
    ASSERT_EQ(Data(row, Row(0x70), 1), Err_None);
    ASSERT_EQ(End(1), Err_None);
    EXPECT_EQ(Memory(end - 4, 2), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    const auto file = Row(0x70);
    EXPECT_EQ(Memory(row, 62), std::vector<uint8_t>(file.begin(), file.begin() + 186));
    // Without the switch the file's words go in.
    ASSERT_EQ(Info("MX0808_106_0"), Err_None);
    ASSERT_EQ(Data(row, Row(0x70), 0), Err_None);
    ASSERT_EQ(End(0), Err_None);
    EXPECT_EQ(Memory(end - 4, 2), std::vector<uint8_t>(file.begin() + 186, file.end()));
}

TEST_F(PmEngineTest, RecordsThatWouldLandInTheWrongWordsAreRefused) {
    ASSERT_EQ(Data(0x400, Row(1, 6)), Err_None);
    engine.ClearLog();
    EXPECT_EQ(Data(0x401, Row(1, 6)), Err_Invalid_Parameter);
    EXPECT_EQ(Data(0x400, Row(1, 5)), Err_Invalid_Parameter);
    EXPECT_EQ(Data(0x7C0, Row(1, 192)), Err_Invalid_Parameter); // runs into the next page
    EXPECT_EQ(Data(0x400, Row(1, 195)), Err_Record_Too_Long);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PmEngineTest, ProductAndMpFlagChecks) {
    EXPECT_EQ(Info("MX0404_106_0"), Err_Product_Code_Mismatch);
    EXPECT_EQ(m_engine->TcSetMpFlag(nullptr, 0, 0x1234, 0x1C01), Err_Not_Completed);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(m_engine->TcSetMpFlag(nullptr, 0, 0xFFFF, 0x1C00), Err_None);
    EXPECT_EQ(Memory(0x1C00, 1)[0], 0xFF);
    EXPECT_EQ(Commands().size(), 16u);
}

TEST_F(PmEngineTest, AShortReadIsAFailureAndNothingIsMerged) {
    ASSERT_EQ(Data(0x800, Row(1, 6)), Err_None); // MP flag written first: reads work here
    engine.ClearLog();
    // The device answers reads with fewer bytes than asked for.
    engine.SetHandler(0x09, [](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
        return orvsim::SimReply::MakeData(std::vector<uint8_t>(100, 0));
    });
    EXPECT_EQ(End(), Err_Invalid_Response);
    for (uint8_t c : Commands())
        EXPECT_EQ(c, kRead);
}

} // namespace
} // namespace orv
