#pragma once
// Every command against the simulator, reading back what was written. The bodies are shared by
// the in-memory link and the real wires: include this in exactly one file of a test program and
// instantiate RoundTrip there with ROUND_TRIP_OVER(name, wires...).
#include "link/tuningcontrol.h"
#include "tests/sim/simcommands.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace orvtest::roundtrip {

using namespace orv;
using Bytes = std::vector<uint8_t>;

inline Bytes Seq(size_t n, uint8_t start) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), start);
    return b;
}

// A matrix on the link and a matrix seven layers down (reached through a cascaded transmitter).
inline const char* const kChain = R"(
device 00 type=7 code=MX0808 fw=105 sources=8 sinks=8 eeprom=4 bootend=16 row=32 pmend=0x2B0
device 10 type=1 flags=0x0800 code=KXR47 sinks=4
device 10.01 type=14 flags=0x0800 code=KXR36 sinks=4
device 10.01.02 type=14 flags=0x0800 code=KXR36 sinks=4
device 10.01.02.03 type=14 flags=0x0800 code=KXR36 sinks=4
device 10.01.02.03.00 type=14 flags=0x0800 code=KXR36 sinks=4
device 10.01.02.03.00.01 type=14 flags=0x0800 code=KXR36 sinks=4
device 10.01.02.03.00.01.02 type=7 code=MX0404 fw=101 sources=4 sinks=4 eeprom=2 presets=8 schedules=2
)";

inline orvsim::SimChain TestChain() {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(kChain, &error)) << error;
    return chain;
}

const uint8_t kDeep[9] = {7, 0, 0x10, 0x01, 0x02, 0x03, 0x00, 0x01, 0x02};

// Parameters: the wire, and whether the device sits seven layers down.
class RoundTrip : public LinkRig, public ::testing::TestWithParam<std::tuple<Wire, bool>> {
protected:
    RoundTrip() : LinkRig(TestChain()) {}
    void SetUp() override {
        StartLink(std::get<0>(GetParam()));
        StartInTuningMode();
    }
    void TearDown() override { StopLink(); }
    bool Deep() const { return std::get<1>(GetParam()); }
    const uint8_t* P() const { return Deep() ? kDeep : nullptr; }
    // A copy of the device's state, taken under the simulator's lock.
    orvsim::SimDevice Device() {
        return *engine.LockedChain()->Find(Deep() ? orvsim::SimPath(kDeep + 2, kDeep + 9)
                                                  : orvsim::SimPath{0x00});
    }
};

TEST_P(RoundTrip, PresetSaveAcquireRecall) {
    const Bytes preset = Seq(56, 0x11);
    ASSERT_EQ(TcSavePreset(P(), 2, preset.data(), 56), Err_None);
    Bytes back(56);
    ASSERT_EQ(TcAcquirePreset(P(), 2, back.data(), 56), Err_None);
    EXPECT_EQ(back, preset);

    ASSERT_EQ(TcRecallPreset(P(), 2), Err_None);
    Bytes av(56 + 44);
    uint16_t n = 0;
    ASSERT_EQ(TcGetAVSetting(P(), av.data(), 100, &n), Err_None);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(Bytes(av.begin(), av.begin() + 56), preset);
    EXPECT_EQ(av[56 + 2], 2); // the recalled preset is the power-on preset

    // A preset beyond the device's count, or of the wrong length, is refused.
    EXPECT_EQ(TcSavePreset(P(), 100, preset.data(), 56), Err_Invalid_Parameter);
    EXPECT_EQ(TcSavePreset(P(), 1, preset.data(), 55), Err_Invalid_Parameter);
}

TEST_P(RoundTrip, AvSettingWithTrailerCounts) {
    const Bytes block = Seq(56, 0x40);
    ASSERT_EQ(TcSetAVSetting(P(), block.data(), 56), Err_None);
    Bytes av(100);
    uint16_t n = 0;
    ASSERT_EQ(TcGetAVSetting(P(), av.data(), 100, &n), Err_None);
    EXPECT_EQ(Bytes(av.begin(), av.begin() + 56), block);
    EXPECT_EQ(av[56 + 32], Device().scheduleCount);
    EXPECT_EQ(av[56 + 33], Device().presetCount);
}

TEST_P(RoundTrip, ScheduleSaveAcquireRecall) {
    const Bytes table = Seq(84, 0x01);
    ASSERT_EQ(TcSaveSchedule(P(), 1, 1, table.data(), 84), Err_None);
    uint8_t enabled = 0;
    Bytes back(84);
    ASSERT_EQ(TcAcquireSchedule(P(), 1, &enabled, back.data(), 84), Err_None);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(back, table);
    ASSERT_EQ(TcRecallSchedule(P(), 1), Err_None);
    const Bytes trailer = Device().blobs["trailer"];
    EXPECT_EQ(trailer[3] & 0x0F, 1);
    EXPECT_EQ(trailer[4], 0x02); // schedule 2 enabled
}

TEST_P(RoundTrip, RtcDateTimeAndCompensation) {
    SystemTime t;
    t.year = 2031;
    t.month = 12;
    t.day = 30;
    t.dayOfWeek = 2;
    t.hour = 17;
    t.minute = 45;
    t.second = 9;
    t.milliseconds = 123;
    ASSERT_EQ(TcSetRtcDateTime(P(), t), Err_None);
    SystemTime back;
    ASSERT_EQ(TcGetRtcDateTime(P(), &back), Err_None);
    t.milliseconds = 0;
    EXPECT_EQ(back, t);

    ASSERT_EQ(TcSetRtcCompensation(P(), 0x85, 0x21), Err_None);
    uint8_t comp[2] = {};
    ASSERT_EQ(TcGetRtcCompensation(P(), comp), Err_None);
    EXPECT_EQ(comp[0], 0x85);
    EXPECT_EQ(comp[1], 0x21);
}

TEST_P(RoundTrip, OptionAndServiceSetting) {
    const uint8_t value[4] = {1, 2, 3, 4};
    ASSERT_EQ(TcSetOption(P(), 2, value), Err_None);
    EXPECT_EQ(Device().blobs["option.02"], (Bytes{1, 2, 3, 4}));

    ASSERT_EQ(TcSetServiceSetting(P(), 0, 9, 0x0A0B0C0D), Err_None);
    uint8_t back[4] = {};
    uint16_t n = 0;
    ASSERT_EQ(TcGetServiceSetting(P(), 9, back, 4, &n), Err_None);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(Bytes(back, back + 4), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST_P(RoundTrip, RegistersPerChip) {
    const uint8_t data[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_EQ(TcWriteRegister(P(), 0x24, 1, 0x10, 4, data), Err_None);
    uint8_t back[4] = {};
    ASSERT_EQ(TcReadRegister(P(), 0x24, 1, 0x10, 4, back), Err_None);
    EXPECT_EQ(Bytes(back, back + 4), Bytes(data, data + 4));
    ASSERT_EQ(TcReadRegister(P(), 0x24, 2, 0x10, 4, back), Err_None);
    EXPECT_EQ(Bytes(back, back + 4), (Bytes{0, 0, 0, 0}));
}

TEST_P(RoundTrip, ProgramMemoryRowsAndVerify) {
    const Bytes row0 = Seq(192, 0x00);
    const Bytes row1 = Seq(192, 0x80);
    // Program memory takes writes only while the boot loader runs.
    ASSERT_EQ(TcChangeMode(P(), kModeBootLoader), Err_None);
    // Two consecutive rows of 128 address units.
    ASSERT_EQ(TcWritePM(P(), 0, 0x0400, row0.data(), 192), Err_None);
    ASSERT_EQ(TcWritePM(P(), 0, 0x0480, row1.data(), 192), Err_None);
    Bytes back(192);
    ASSERT_EQ(TcReadPM(P(), 0, 0x0480, back.data(), 192), Err_None);
    EXPECT_EQ(back, row1);
    ASSERT_EQ(TcReadPM(P(), 0, 0x0400, back.data(), 192), Err_None);
    EXPECT_EQ(back, row0);
    EXPECT_EQ(TcVerifyPM(P(), 0, 0x0400, row0.data(), 192), Err_None);
    EXPECT_EQ(TcVerifyPM(P(), 0, 0x0400, row1.data(), 192), Err_Verify_Mismatch);
    // Another processor of the device keeps its own memory.
    ASSERT_EQ(TcReadPM(P(), 1, 0x0400, back.data(), 192), Err_None);
    EXPECT_EQ(back, Bytes(192, 0xFF));
}

TEST_P(RoundTrip, EepromIsApartFromProgramMemory) {
    const Bytes edid = Seq(128, 0x30);
    // Inside the smaller device's 512 bytes of configuration EEPROM (cpu 0; the codes 8 and 16
    // address the EDID memory).
    ASSERT_EQ(TcWriteEeprom(P(), 0x00, 0x000180, edid.data(), 128), Err_None);
    Bytes back(128);
    ASSERT_EQ(TcReadEeprom(P(), 0x00, 0x000180, back.data(), 128), Err_None);
    EXPECT_EQ(back, edid);
    ASSERT_EQ(TcReadPM(P(), 0x00, 0x000180, back.data(), 128), Err_None);
    EXPECT_EQ(back, Bytes(128, 0xFF));
}

TEST_P(RoundTrip, ModeChangeSetsTheBootLoaderFlag) {
    ASSERT_EQ(TcChangeMode(P(), kModeBootLoader), Err_None);
    NodeDescriptor d;
    ASSERT_EQ(TcGetNodeDescriptor(P(), &d), Err_None);
    EXPECT_TRUE(IsBootLoaderRunning(d));
    ASSERT_EQ(TcChangeMode(P(), kModeMainProgram), Err_None);
    ASSERT_EQ(TcGetNodeDescriptor(P(), &d), Err_None);
    EXPECT_FALSE(IsBootLoaderRunning(d));
    EXPECT_EQ(ShownProductCodeText(d), Deep() ? "MX0404  " : "MX0808  ");
}

TEST_P(RoundTrip, RestartAnswersNothing) {
    EXPECT_EQ(TcInitializeNode(P(), kInitRestart), Err_None);
    // No answer tells when the restart has arrived, and the next exchange begins with a purge
    // that may empty it from a pseudo-terminal on its way: its arrival is waited for first.
    ASSERT_TRUE(WaitForRecord([&] { return Device().blobs["restarts"] == Bytes{1}; }))
        << "the restart never reached the device";
    // The next exchange is not disturbed by a late reply, and the restart came once.
    EXPECT_EQ(TcTestNodeReady(P()), Err_None);
    EXPECT_EQ(Device().blobs["restarts"], (Bytes{1}));
    EXPECT_EQ(TcInitializeNode(P(), 0x01), Err_None);
    EXPECT_EQ(Device().blobs["initmode"], (Bytes{0x01}));
}

TEST_P(RoundTrip, LanMenuStoresTheStatusBlock) {
    EXPECT_EQ(TcSetServerTCPIP(P(), kLanStepItem, reinterpret_cast<const uint8_t*>("1"), 1),
              Err_Invalid_Parameter); // the menu is not open yet
    ASSERT_EQ(TcSetServerTCPIP(P(), kLanStepOpen, nullptr, 0), Err_None);
    const std::string keys = "115\r\n";
    ASSERT_EQ(TcSetServerTCPIP(P(), kLanStepItem, reinterpret_cast<const uint8_t*>(keys.data()),
                               static_cast<uint8_t>(keys.size())),
              Err_None);
    const Bytes block = Seq(32, 0x50);
    ASSERT_EQ(TcSetServerTCPIP(P(), kLanStepClose, block.data(), 32), Err_None);
    const Bytes trailer = Device().blobs["trailer"];
    EXPECT_EQ(Bytes(trailer.begin(), trailer.begin() + 32), block);
    EXPECT_EQ(Device().blobs["lan.typed"], Bytes(keys.begin(), keys.end()));
}

TEST_P(RoundTrip, EdidCopyAndErrorStatus) {
    EXPECT_EQ(TcCopyAllEDID(P(), 1, 3, 0, 0), Err_Invalid_Parameter); // no port chosen
    ASSERT_EQ(TcCopyAllEDID(P(), 1, 3, 0x000F, 2), Err_None);
    EXPECT_EQ(Device().blobs["edidcopy"], (Bytes{1, 3, 0x0F, 0x00, 2}));
    uint8_t status[8];
    std::memset(status, 0xAA, sizeof status);
    ASSERT_EQ(TcGetErrorStatus(P(), status), Err_None);
    EXPECT_EQ(Bytes(status, status + 8), Bytes(8, 0));
}

TEST_P(RoundTrip, ReadyAddressingAndPortDescriptor) {
    EXPECT_EQ(TcTestNodeReady(P()), Err_None);
    EXPECT_EQ(TcNodeAddressing(P()), Err_None);
    uint8_t port[8] = {};
    uint16_t n = 0;
    ASSERT_EQ(TcGetPortDescriptor(P(), 3, port, 8, &n), Err_None);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(port[0], 3);
}

inline std::string RoundTripName(const ::testing::TestParamInfo<std::tuple<Wire, bool>>& info) {
    return std::string(WireName(std::get<0>(info.param))) +
           (std::get<1>(info.param) ? "_Deep" : "_OnLink");
}

} // namespace orvtest::roundtrip

// On the link and seven layers down, over each of the given wires.
#define ROUND_TRIP_OVER(name, ...)                                                                 \
    namespace orvtest::roundtrip {                                                                 \
    INSTANTIATE_TEST_SUITE_P(name, RoundTrip,                                                      \
                             ::testing::Combine(::testing::Values(__VA_ARGS__),                    \
                                                ::testing::Bool()),                                \
                             RoundTripName);                                                       \
    }
