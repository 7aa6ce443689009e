/*
 * Checks the frames that the Tc command functions put on the wire, byte by byte. WireCases pairs a
 * call with its expected parameters, simulated reply and base time-out, and CommandWire runs the
 * cases at depths 0, 1 and 7. A run sets a handler on the simulated engine, starts tuning mode and
 * makes the call, then compares the pipe's record with what Wire builds and looks at the engine's
 * log. The other tests pin literal frames and the time-outs of two LAN steps.
 */
#include "link/tuningcontrol.h"
#include "platform/trace.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

namespace {

// The wire form of a frame, written out independently of the frame builder.
Bytes Wire(uint8_t command, const uint8_t* packet, const Bytes& params) {
    // The first byte carries bit 7, the command, and 0x20 when an address packet follows. The two
    // zeros hold the place of the length until the size is known.
    Bytes f{static_cast<uint8_t>(0x80 | command | (packet ? 0x20 : 0)), 0, 0};
    if (packet) {
        uint8_t sum = 0;
        // packet[0] counts the addresses and two bytes stand before them, so count + 2 bytes are
        // copied. For kDepth1 that is 1, 0, 0x10.
        for (int i = 0; i < packet[0] + 2; ++i) {
            f.push_back(packet[i]);
            sum = static_cast<uint8_t>(sum + packet[i]);
        }
        // Brings the packet's sum to zero modulo 256: 1 + 0 + 0x10 = 0x11, so 0xEF follows. A sum
        // of 0 gives 0x100, which the cast turns into 0.
        f.push_back(static_cast<uint8_t>(0x100 - sum));
    }
    f.insert(f.end(), params.begin(), params.end());
    // The length counts itself and the two sum bytes still to come, but not the 0x3E mark. With no
    // packet and no parameters it is 3 + 2 = 5.
    size_t n = f.size() + 2;
    f[1] = static_cast<uint8_t>(n & 0xFF);
    f[2] = static_cast<uint8_t>(n >> 8);
    // Must run after the length is stored and before 0x3E is inserted, because the 16-bit sum
    // covers the length bytes and leaves the mark out.
    unsigned sum = std::accumulate(f.begin(), f.end(), 0u);
    f.push_back(static_cast<uint8_t>(sum & 0xFF));
    f.push_back(static_cast<uint8_t>((sum >> 8) & 0xFF));
    f.insert(f.begin(), 0x3E);
    return f;
}

// Consecutive values make a dropped, repeated or shifted byte visible in a comparison. Values past
// 0xFF wrap to 0.
Bytes Seq(size_t n, uint8_t start) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), start);
    return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum class Reply { Status, None, Data };

// One call and the frame it must produce. The parameters are those after the address packet, in
// wire order; baseTimeOut is the value at depth 0, where the call gets a null packet.
struct WireCase {
    const char* name;
    uint8_t command;
    Bytes params;
    Reply reply;
    size_t dataLength; // bytes the device answers for Reply::Data
    uint16_t baseTimeOut;
    std::function<int(const uint8_t* packet)> call;
};
// GoogleTest picks this up by its name when it prints a parameter; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}

const Bytes kBlock56 = Seq(56, 1);
const Bytes kRow192 = Seq(192, 7);
const Bytes kEdid128 = Seq(128, 0x40);
const Bytes kTable84 = Seq(84, 0x20);
const Bytes kLanBlock = Seq(32, 0x90);
// Shared landing place for data replies whose content is not compared. The largest length passed
// with it is 192, so 256 bytes are enough.
uint8_t g_sink[256];

std::vector<WireCase> WireCases() {
    // Numbers wider than a byte go low byte first: address 0x012345 of ReadPM appears as 45 23 01,
    // followed by 0xC0 for 192 bytes, and the 0x0102 passed to TcCopyAllEDID as 02 01.
    return {
        {"TestNodeReady",
         0x00,
         {},
         Reply::Status,
         0,
         200,
         [](const uint8_t* p) { return TcTestNodeReady(p); }},
        {"InitializeNode",
         0x01,
         {0x10},
         Reply::Status,
         0,
         100,
         [](const uint8_t* p) { return TcInitializeNode(p, 0x10); }},
        {"InitializeNodeRestart",
         0x01,
         {0xA0},
         Reply::None,
         0,
         100,
         [](const uint8_t* p) { return TcInitializeNode(p, 0xA0); }},
        {"GetNodeDescriptor",
         0x03,
         {},
         Reply::Data,
         54,
         250,
         [](const uint8_t* p) {
             uint16_t n = 0;
             return TcGetNodeDescriptor(p, g_sink, 54, &n);
         }},
        {"GetNodeDescriptorDecoded",
         0x03,
         {},
         Reply::Data,
         54,
         250,
         [](const uint8_t* p) {
             // This overload decodes into a struct, yet must send the same frame as the raw one
             // and accept the same 54 bytes.
             NodeDescriptor d;
             return TcGetNodeDescriptor(p, &d);
         }},
        {"GetPortDescriptor",
         0x04,
         {0x02},
         Reply::Data,
         8,
         100,
         [](const uint8_t* p) {
             uint16_t n = 0;
             return TcGetPortDescriptor(p, 2, g_sink, 8, &n);
         }},
        {"SetServiceSetting",
         0x05,
         {0x03, 0x09, 0x44, 0x33, 0x22, 0x11},
         Reply::Status,
         0,
         100,
         [](const uint8_t* p) { return TcSetServiceSetting(p, 3, 9, 0x11223344); }},
        {"SetAVSetting", 0x05, Cat({0xFF, 0xFF}, kBlock56), Reply::Status, 0, 200,
         [](const uint8_t* p) { return TcSetAVSetting(p, kBlock56.data(), 56); }},
        {"GetServiceSetting",
         0x06,
         {0x07},
         Reply::Data,
         4,
         100,
         [](const uint8_t* p) {
             uint16_t n = 0;
             return TcGetServiceSetting(p, 7, g_sink, 4, &n);
         }},
        {"GetAVSetting",
         0x06,
         {0xFF},
         Reply::Data,
         100,
         100,
         [](const uint8_t* p) {
             uint16_t n = 0;
             return TcGetAVSetting(p, g_sink, 100, &n);
         }},
        {"ChangeMode",
         0x08,
         {0x5A},
         Reply::Status,
         0,
         100,
         [](const uint8_t* p) { return TcChangeMode(p, 0x5A); }},
        {"ReadPM",
         0x09,
         {0x01, 0x45, 0x23, 0x01, 0xC0},
         Reply::Data,
         192,
         200,
         [](const uint8_t* p) { return TcReadPM(p, 1, 0x012345, g_sink, 192); }},
        {"WritePM", 0x0A, Cat({0x00, 0xCD, 0xAB, 0x00, 0xC0}, kRow192), Reply::Status, 0, 200,
         [](const uint8_t* p) { return TcWritePM(p, 0, 0xABCD, kRow192.data(), 192); }},
        // Sum of 1..6 = 21.
        {"VerifyPM",
         0x0B,
         {0x02, 0x00, 0x04, 0x00, 0x06, 0x15, 0x00},
         Reply::Status,
         0,
         80,
         [](const uint8_t* p) {
             // The data itself is not sent, just its length 6 and its sum as two bytes, 0x15 and
             // 0x00. Address 0x400 becomes 00 04 00.
             const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
             return TcVerifyPM(p, 2, 0x400, data, 6);
         }},
        {"SetServerTCPIPOpen",
         0x0E,
         {0x00, 0x00},
         Reply::Status,
         0,
         1000,
         [](const uint8_t* p) { return TcSetServerTCPIP(p, 0, nullptr, 0); }},
        {"SetServerTCPIPItem",
         0x0E,
         {0x01, 0x01, '2'},
         Reply::Status,
         0,
         400,
         [](const uint8_t* p) {
             const uint8_t key = '2';
             return TcSetServerTCPIP(p, 1, &key, 1);
         }},
        {"SetServerTCPIPClose", 0x0E, Cat({0x02, 0x20}, kLanBlock), Reply::Status, 0, 400,
         [](const uint8_t* p) { return TcSetServerTCPIP(p, 2, kLanBlock.data(), 32); }},
        {"SetOption",
         0x0F,
         {0x03, 0x01, 0x00, 0x00, 0x00},
         Reply::Status,
         0,
         250,
         [](const uint8_t* p) {
             const uint8_t value[4] = {1, 0, 0, 0};
             return TcSetOption(p, 3, value);
         }},
        {"SetRtcCompensation",
         0x11,
         {0x85, 0x12},
         Reply::Status,
         0,
         300,
         [](const uint8_t* p) { return TcSetRtcCompensation(p, 0x85, 0x12); }},
        {"GetRtcCompensation",
         0x12,
         {},
         Reply::Data,
         2,
         100,
         [](const uint8_t* p) { return TcGetRtcCompensation(p, g_sink); }},
        {"GetErrorStatus",
         0x14,
         {},
         Reply::Data,
         8,
         100,
         [](const uint8_t* p) { return TcGetErrorStatus(p, g_sink); }},
        {"CopyAllEDID",
         0x15,
         {0x01, 0x03, 0x02, 0x01, 0x02},
         Reply::Status,
         0,
         400,
         [](const uint8_t* p) { return TcCopyAllEDID(p, 1, 3, 0x0102, 2); }},
        {"RecallPreset",
         0x16,
         {0x05},
         Reply::Status,
         0,
         250,
         [](const uint8_t* p) { return TcRecallPreset(p, 5); }},
        {"SavePreset", 0x17, Cat({0x05}, kBlock56), Reply::Status, 0, 250,
         [](const uint8_t* p) { return TcSavePreset(p, 5, kBlock56.data(), 56); }},
        // Flags first in the call, fourth on the wire.
        {"ReadRegister",
         0x18,
         {0x01, 0x10, 0x04, 0x24},
         Reply::Data,
         4,
         100,
         [](const uint8_t* p) { return TcReadRegister(p, 0x24, 1, 0x10, 4, g_sink); }},
        {"WriteRegister",
         0x19,
         {0x01, 0x10, 0x03, 0x24, 0xA1, 0xB2, 0xC3},
         Reply::Status,
         0,
         100,
         [](const uint8_t* p) {
             const uint8_t data[3] = {0xA1, 0xB2, 0xC3};
             return TcWriteRegister(p, 0x24, 1, 0x10, 3, data);
         }},
        {"RecallSchedule",
         0x1A,
         {0x02},
         Reply::Status,
         0,
         250,
         [](const uint8_t* p) { return TcRecallSchedule(p, 2); }},
        {"SaveSchedule", 0x1B, Cat({0x02, 0x01}, kTable84), Reply::Status, 0, 300,
         [](const uint8_t* p) { return TcSaveSchedule(p, 2, 1, kTable84.data(), 84); }},
        {"SetRtcDateTime",
         0x1C,
         {0x18, 0x07, 0x1F, 0x03, 0x17, 0x3B, 0x00},
         Reply::Status,
         0,
         500,
         [](const uint8_t* p) {
             // The year goes out as 0x18, that is 24 for 2024, and 31, 23 and 59 as plain binary
             // 0x1F, 0x17 and 0x3B. Six fields are set here while seven bytes are expected, the
             // last being 0.
             SystemTime t;
             t.year = 2024;
             t.month = 7;
             t.day = 31;
             t.dayOfWeek = 3;
             t.hour = 23;
             t.minute = 59;
             return TcSetRtcDateTime(p, t);
         }},
        {"GetRtcDateTime",
         0x1D,
         {},
         Reply::Data,
         7,
         100,
         [](const uint8_t* p) {
             SystemTime t;
             return TcGetRtcDateTime(p, &t);
         }},
        {"AcquireSchedule",
         0x1E,
         {0x03},
         Reply::Data,
         85,
         200,
         [](const uint8_t* p) {
             // The 85 bytes of the answer are one for the enabled flag and 84 for the table.
             uint8_t enabled = 0;
             return TcAcquireSchedule(p, 3, &enabled, g_sink, 84);
         }},
        {"AcquirePreset",
         0x1F,
         {0x04},
         Reply::Data,
         56,
         100,
         [](const uint8_t* p) { return TcAcquirePreset(p, 4, g_sink, 56); }},
        {"NodeAddressing",
         0x42,
         {},
         Reply::Status,
         0,
         200,
         [](const uint8_t* p) { return TcNodeAddressing(p); }},
        // EDID addressing: port in bits 16-23, the cpu code gets the EEPROM bit.
        {"WriteEeprom", 0x0A, Cat({0x6C, 0x80, 0x00, 0x01, 0x80}, kEdid128), Reply::Status, 0, 200,
         [](const uint8_t* p) { return TcWriteEeprom(p, 0x68, 0x010080, kEdid128.data(), 128); }},
        {"ReadEeprom",
         0x09,
         {0x14, 0x00, 0x00, 0x02, 0x80},
         Reply::Data,
         128,
         200,
         [](const uint8_t* p) { return TcReadEeprom(p, 0x10, 0x020000, g_sink, 128); }},
    };
}

// Layout: number of addresses, a zero, then the addresses. Nine bytes hold the longest packet used
// here, 2 + 7; the unused tail is zero and Wire does not copy it.
const uint8_t kDepth1[9] = {1, 0, 0x10};
const uint8_t kDepth7[9] = {7, 0, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x16};

const uint8_t* PacketForDepth(int depth) {
    return depth == 0 ? nullptr : depth == 1 ? kDepth1 : kDepth7;
}

// Adds the devices the packets point at: {0x10} for kDepth1 and the last path for kDepth7. The
// paths of two to six addresses build up the way to the latter, and the one ending in 0x06 is its
// neighbour.
orvsim::SimChain ChainWithDepth7() {
    orvsim::SimChain chain = orvsim::SimChain::Default();
    chain.Add({0x10});
    chain.Add({0x00, 0x01});
    chain.Add({0x00, 0x01, 0x02});
    chain.Add({0x00, 0x01, 0x02, 0x03});
    chain.Add({0x00, 0x01, 0x02, 0x03, 0x04});
    chain.Add({0x00, 0x01, 0x02, 0x03, 0x04, 0x05});
    chain.Add({0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    chain.Add({0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x16});
    return chain;
}

class CommandWire : public LinkFixture,
                    public ::testing::WithParamInterface<std::tuple<WireCase, int>> {
protected:
    CommandWire() : LinkFixture(ChainWithDepth7()) {}
};

TEST_P(CommandWire, FrameReplyKindAndTimeOut) {
    const WireCase& c = std::get<0>(GetParam());
    const int depth = std::get<1>(GetParam());
    const uint8_t* packet = PacketForDepth(depth);
    // The device answers with the kind the command must expect; reading the wrong kind fails.
    const Reply reply = c.reply;
    const size_t length = c.dataLength;
    engine.SetHandler(c.command, [reply, length](orvsim::SimEngine&, orvsim::SimDevice&,
                                                 const orvsim::SimFrame&) {
        if (reply == Reply::Data)
            return orvsim::SimReply::MakeData(Seq(length, 0x30));
        // A call that waited for an answer here would not get one, so success shows that a restart
        // expects none.
        if (reply == Reply::None)
            return orvsim::SimReply::Silent();
        return orvsim::SimReply::MakeStatus(0x80);
    });
    StartInTuningMode();

    EXPECT_EQ(c.call(packet), Err_None);
    EXPECT_EQ(pipe->Written(), Wire(c.command, packet, c.params));
    // Each address in the packet adds 60: at depth 7 a base of 200 becomes 620.
    EXPECT_EQ(pipe->ReadTimeOut(), c.baseTimeOut + 60 * depth);
    auto log = engine.Log();
    // Stops here when the log is empty, since log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].routed);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandWire,
                         ::testing::Combine(::testing::ValuesIn(WireCases()),
                                            ::testing::Values(0, 1, 7)),
                         [](const auto& info) {
                             // Gives names such as ReadPM_depth7. GoogleTest requires unique
                             // names, so two cases cannot share one.
                             return std::string(std::get<0>(info.param).name) + "_depth" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The literal frames the protocol documents.
class CommandWireExamples : public LinkFixture {};

TEST_F(CommandWireExamples, TestReadyAndRegisterRead) {
    StartInTuningMode();
    EXPECT_EQ(TcTestNodeReady(nullptr), Err_None);
    EXPECT_EQ(pipe->Written(), (Bytes{0x3E, 0x80, 0x05, 0x00, 0x85, 0x00}));

    pipe->ClearWritten();
    uint8_t regs[4];
    EXPECT_EQ(TcReadRegister(nullptr, 0x24, 1, 0x10, 4, regs), Err_None);
    Bytes written = pipe->Written();
    // Mark, command, two length bytes, four parameters and two sum bytes make 10; the check also
    // keeps the iterators below in range. With no packet the parameters start at offset 4.
    ASSERT_GE(written.size(), 10u);
    EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 8), (Bytes{0x01, 0x10, 0x04, 0x24}));
}

TEST_F(CommandWireExamples, TimeOutsOfTheLanSteps) {
    StartInTuningMode();
    const uint8_t packet[9] = {2, 0, 0x00, 0x03};
    // Two addresses, 0x00 and then 0x03, add 2 * 60 = 120 to the time-outs below; the device must
    // be in the chain before the first call.
    engine.LockedChain()->Add({0x00, 0x03});
    EXPECT_EQ(TcSetServerTCPIP(packet, 0, nullptr, 0), Err_None);
    EXPECT_EQ(pipe->ReadTimeOut(), 1000 + 120);
    const uint8_t key = '1';
    EXPECT_EQ(TcSetServerTCPIP(packet, 1, &key, 1), Err_None);
    EXPECT_EQ(pipe->ReadTimeOut(), 400 + 120);
}

} // namespace
