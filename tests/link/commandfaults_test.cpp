// What the device commands do with short or refused replies, the link icon, the traces and
// frames that cannot be sent; and the sample chains the simulator ships.
#include "link/tuningcontrol.h"
#include "platform/trace.h"
#include "tests/sim/simcommands.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

namespace {

// The value wraps after 0xFF. Each byte differs from its neighbour, so data copied from the wrong
// offset shows up in a comparison.
Bytes Seq(size_t n, uint8_t start) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), start);
    return b;
}

// Fixed-size readers given one byte too few: no success, and the caller's buffer is untouched.
struct ShortCase {
    const char* name;
    uint8_t command;
    // Bytes the simulated device answers with, one fewer than the command needs.
    size_t shortLength;
    // End of the buffer range compared after the call. Zero skips that comparison, for calls that
    // fill a struct or check the buffer in their own lambda.
    size_t bufferLength;
    std::function<int(uint8_t* buffer)> call;
};
// GoogleTest finds this overload by argument lookup and prints the case name. Without it, a
// failure would show the struct as raw bytes.
void PrintTo(const ShortCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortReply : public LinkFixture, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortReply, IsAnInvalidResponse) {
    const ShortCase& c = GetParam();
    const size_t n = c.shortLength;
    // Replaces the simulator's own answer to this command. The reply itself is well formed and
    // only its data is short, so the failure has to come from the length check and not from
    // framing.
    engine.SetHandler(c.command,
                      [n](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          return orvsim::SimReply::MakeData(Seq(n, 0x01));
                      });
    StartInTuningMode();
    Bytes buffer(256, 0xEE);
    EXPECT_EQ(c.call(buffer.data()), Err_Invalid_Response);
    // Compares the part the reply could not have filled. ErrorStatus, for example, gets 7 of 8
    // bytes, so index 7 must still hold 0xEE.
    if (c.bufferLength) {
        EXPECT_EQ(Bytes(buffer.begin() + c.shortLength, buffer.begin() + c.bufferLength),
                  Bytes(c.bufferLength - c.shortLength, 0xEE));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FixedSizeReaders, ShortReply,
    ::testing::Values(ShortCase{"Descriptor", 0x03, 53, 0,
                                [](uint8_t*) {
                                    NodeDescriptor d;
                                    // A marker value: a decoder that filled the struct from the 53
                                    // bytes before checking for 54 would replace it.
                                    d.Prod_Type = 77;
                                    int r = TcGetNodeDescriptor(nullptr, &d);
                                    EXPECT_EQ(d.Prod_Type, 77);
                                    return r;
                                }},
                      ShortCase{"RtcDateTime", 0x1D, 6, 0,
                                [](uint8_t*) {
                                    SystemTime t;
                                    t.year = 1999;
                                    int r = TcGetRtcDateTime(nullptr, &t);
                                    EXPECT_EQ(t.year, 1999);
                                    return r;
                                }},
                      ShortCase{"RtcCompensation", 0x12, 1, 2,
                                [](uint8_t* b) { return TcGetRtcCompensation(nullptr, b); }},
                      ShortCase{"ErrorStatus", 0x14, 7, 8,
                                [](uint8_t* b) { return TcGetErrorStatus(nullptr, b); }},
                      ShortCase{"Schedule", 0x1E, 84, 0,
                                [](uint8_t* b) {
                                    // The full reply is 85 bytes, the enable byte and then 84
                                    // table bytes, so 84 is one short. Both outputs are checked
                                    // here because the enable flag lies outside the shared buffer.
                                    uint8_t enabled = 0x77;
                                    int r = TcAcquireSchedule(nullptr, 0, &enabled, b, 84);
                                    EXPECT_EQ(enabled, 0x77);
                                    EXPECT_EQ(b[0], 0xEE);
                                    return r;
                                }},
                      ShortCase{"Preset", 0x1F, 55, 56,
                                [](uint8_t* b) { return TcAcquirePreset(nullptr, 0, b, 56); }},
                      ShortCase{"Register", 0x18, 3, 4,
                                [](uint8_t* b) { return TcReadRegister(nullptr, 0, 1, 0, 4, b); }},
                      ShortCase{"ProgramMemory", 0x09, 191, 192,
                                [](uint8_t* b) { return TcReadPM(nullptr, 0, 0x400, b, 192); }},
                      ShortCase{"Eeprom", 0x09, 127, 128,
                                [](uint8_t* b) { return TcReadEeprom(nullptr, 0, 0, b, 128); }}),
    [](const auto& info) { return std::string(info.param.name); });

class CommandFaults : public LinkFixture {};

TEST_F(CommandFaults, GetRtcDateTimeDecodesTheDocumentedReply) {
    engine.SetHandler(0x1D, [](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
        // Year since 2000, month, day, weekday, hour, minute and second, in plain binary: 0x18 is
        // 24, giving 2024, 0x1F is day 31, 0x17 is hour 23 and 0x3B is minute 59.
        return orvsim::SimReply::MakeData({0x18, 0x07, 0x1F, 0x03, 0x17, 0x3B, 0x00});
    });
    StartInTuningMode();
    SystemTime t;
    // The reply carries no milliseconds. The stale 999 makes the whole-struct comparison below
    // depend on the command resetting them.
    t.milliseconds = 999;
    ASSERT_EQ(TcGetRtcDateTime(nullptr, &t), Err_None);
    SystemTime expected;
    expected.year = 2024;
    expected.month = 7;
    expected.day = 31;
    expected.dayOfWeek = 3;
    expected.hour = 23;
    expected.minute = 59;
    EXPECT_EQ(t, expected);
}

TEST_F(CommandFaults, AcquireScheduleCopiesAtMost84TableBytes) {
    engine.SetHandler(0x1E, [](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
        // Values 0x01 to 0x55. The first goes to the enable flag, so the table must start at 0x02.
        return orvsim::SimReply::MakeData(Seq(85, 0x01));
    });
    StartInTuningMode();
    Bytes table(200, 0xEE);
    uint8_t enabled = 0;
    // The caller offers 200 bytes, but the copy is bounded by the table and not by that size: 84
    // bytes are written and the other 116 keep their filler.
    ASSERT_EQ(TcAcquireSchedule(nullptr, 0, &enabled, table.data(), 200), Err_None);
    EXPECT_EQ(enabled, 0x01);
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 84), Seq(84, 0x02));
    EXPECT_EQ(Bytes(table.begin() + 84, table.end()), Bytes(116, 0xEE));
}

TEST_F(CommandFaults, DeviceStatusPassesUpUnchanged) {
    StartInTuningMode();
    // Set only after the link is up, so that the start itself is not refused. One command without
    // reply data and one with a buffer then have to return the same device status, not a length
    // error.
    engine.LockedChain()->Root()->basicMode = true;
    EXPECT_EQ(TcRecallPreset(nullptr, 0), Err_Basic_Mode);
    uint8_t buffer[56];
    EXPECT_EQ(TcAcquirePreset(nullptr, 0, buffer, 56), Err_Basic_Mode);
}

TEST_F(CommandFaults, DataReplyWithoutABufferReportsOnlyItsLength) {
    StartInTuningMode();
    uint16_t got = 0;
    // With a null buffer and size 0 the reply still counts as success, and its eight bytes are
    // reported through the last argument.
    EXPECT_EQ(TcGetPortDescriptor(nullptr, 0, nullptr, 0, &got), Err_None);
    EXPECT_EQ(got, 8);
}

TEST_F(CommandFaults, FrameThatCannotFitIsNotSent) {
    StartInTuningMode();
    // An address is the number of layers, a zero, then one port byte per layer; this one uses all
    // seven layers.
    const uint8_t deep[9] = {7, 0, 0x00, 1, 2, 3, 4, 5, 6};
    const Bytes data(250, 0x11);
    EXPECT_EQ(TcSavePreset(deep, 0, data.data(), 250), Err_Invalid_Parameter);
    // One byte more than fits: the address and the other fields take 20 of the 255 frame bytes,
    // which leaves 235 for the row.
    EXPECT_EQ(TcWritePM(deep, 0, 0x400, data.data(), 236), Err_Invalid_Parameter);
    // Eight layers is one too many, so even a command without data is refused.
    const uint8_t tooDeep[9] = {8, 0, 0x00, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(TcTestNodeReady(tooDeep), Err_Invalid_Parameter);
    // Has to come before the 235-byte write, which does put bytes on the pipe. It shows that the
    // three refusals happened before anything was sent.
    EXPECT_TRUE(pipe->Written().empty());
    // The longest row that fits seven layers deep goes out whole: sync byte and 255 frame bytes.
    // Nobody sits at that address, so no reply comes.
    EXPECT_EQ(TcWritePM(deep, 0, 0x400, data.data(), 235), Err_No_Sync_Byte);
    const Bytes written = pipe->Written();
    ASSERT_EQ(written.size(), 256u);
    // Index 0 is the sync byte. The frame's length field lies at 2 and 3, low byte first, and
    // counts the frame without the sync byte.
    EXPECT_EQ(written[2] | (written[3] << 8), 255);
}

// A reply that never comes costs the five reply waits and no more: a device that is merely slow
// answers within them, so nothing is on its way. Bytes heard in those waits that held no sync byte
// may have more behind them: the line is let fall quiet before anything else is sent.
TEST_F(CommandFaults, NoReplyCostsFiveWaitsAndBytesHeardAWaitForAQuietLine) {
    StartInTuningMode();
    const LinkTiming& t = GetLinkTiming();
    const uint8_t absent[9] = {2, 0, 0x00, 0x07}; // nobody on the matrix's port 7
    // A reply wait grows with depth: 200 polls and 60 more per layer, so 320 polls for this
    // two-layer address.
    const uint32_t deepWait = (200 + 60 * 2) * t.serialPollMs;
    uint32_t start = clock.TickMs();
    EXPECT_EQ(TcTestNodeReady(absent), Err_No_Sync_Byte);
    // An exact match, so a sixth try or an added wait for a quiet line would fail here.
    EXPECT_EQ(clock.TickMs() - start, t.postFrameWaitMs + 5 * (deepWait + t.syncRetrySleepMs));

    // Five junk bytes ahead of the reply fill the five tries; the reply follows them.
    orvsim::SimFaults junk;
    // Each stray byte uses up one try, so the command gives up just before the real reply arrives.
    junk.strayBytes = 5;
    engine.SetFaults(junk);
    const uint32_t wait = 200 * t.serialPollMs;
    start = clock.TickMs();
    EXPECT_EQ(TcTestNodeReady(nullptr), Err_No_Sync_Byte);
    // The five tries end early because a byte is there to read, so only their sleeps are counted.
    // The full 200-poll wait on top is the line falling quiet; without it the late reply could be
    // taken for the answer to the next command.
    EXPECT_GE(clock.TickMs() - start, t.postFrameWaitMs + 5 * t.syncRetrySleepMs + wait);
    engine.SetFaults({});
    // Succeeds only if the late reply to the previous command is no longer waiting on the line.
    EXPECT_EQ(TcTestNodeReady(nullptr), Err_None);
}

// Link icon: busy then idle around a command; the program-memory and LAN commands blink.
class LinkIcon : public LinkFixture {
protected:
    // The hook goes in after the link has started, so icons shown by the start are not recorded.
    void SetUp() override {
        LinkFixture::SetUp();
        StartInTuningMode();
        LinkHooks hooks;
        hooks.showLinkIcon = [this](bool busy) {
            std::lock_guard lock(mutex);
            shown.push_back(busy);
        };
        SetLinkHooks(hooks);
    }
    // Hands over the recorded icons and empties the list, so each expectation sees only what was
    // shown since the previous call. The lock allows the hook to run on another thread.
    std::vector<bool> Shown() {
        std::lock_guard lock(mutex);
        std::vector<bool> copy;
        copy.swap(shown);
        return copy;
    }
    std::mutex mutex;
    std::vector<bool> shown;
};

TEST_F(LinkIcon, BusyDuringCommandsIdleAfterEvenOnFailure) {
    EXPECT_EQ(TcTestNodeReady(nullptr), Err_None);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    NodeDescriptor d;
    EXPECT_EQ(TcGetNodeDescriptor(nullptr, &d), Err_None);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    // A silent device makes the command fail for want of a reply. The idle icon must still follow
    // the busy one, or the icon would stay busy after an error.
    engine.SetFaults([] {
        orvsim::SimFaults f;
        f.silent = true;
        return f;
    }());
    EXPECT_NE(TcRecallPreset(nullptr, 0), Err_None);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
}

TEST_F(LinkIcon, TransfersBlinkWithSharedMemoryAndLanCloseEndsIdle) {
    uint8_t row[6] = {};
    // Bring the shared memory to a known state: the close step leaves it idle.
    EXPECT_EQ(TcSetServerTCPIP(nullptr, kLanStepOpen, nullptr, 0), Err_None);
    const uint8_t block[32] = {};
    // Ends with the icon state idle, which fixes the phase of the blinking below. The Shown() call
    // after it throws away the icons of this preparation.
    EXPECT_EQ(TcSetServerTCPIP(nullptr, kLanStepClose, block, 32), Err_None);
    Shown();

    // Each of these five calls flips one shared state and shows it: read is busy, write idle,
    // verify busy, EEPROM read idle and the LAN open busy. Adding or removing a call here inverts
    // every expectation after it.
    EXPECT_EQ(TcReadPM(nullptr, 0, 0x400, row, 6), Err_None);
    EXPECT_EQ(TcWritePM(nullptr, 0, 0x400, row, 6), Err_None);
    EXPECT_EQ(TcVerifyPM(nullptr, 0, 0x400, row, 6), Err_None);
    EXPECT_EQ(TcReadEeprom(nullptr, 0, 0, row, 6), Err_None);
    EXPECT_EQ(TcSetServerTCPIP(nullptr, kLanStepOpen, nullptr, 0), Err_None);
    // One icon per call, alternating across commands; nothing set at their end.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(TcSetServerTCPIP(nullptr, kLanStepClose, block, 32), Err_None);
    // The first false is the ordinary flip from the open step's busy; the second is the idle that
    // the close step sets at its end.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

// Traces: names on entry, failures with their code, never the LAN payload.
class CommandTrace : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // Installed before the link starts, so text also holds the traces of the start. The tests
        // therefore search it for a line and do not compare the whole.
        SetTraceSink([this](const std::string& line) {
            std::lock_guard lock(mutex);
            text += line;
        });
        StartInTuningMode();
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the base class tears the link
        // down.
        SetTraceSink(nullptr);
        LinkFixture::TearDown();
    }
    std::string Text() {
        std::lock_guard lock(mutex);
        return text;
    }
    std::mutex mutex;
    std::string text;
};

TEST_F(CommandTrace, NameOnEntryAndFailureWithCode) {
    // Preset 200 is refused as a parameter, yet both lines appear: the name is traced before the
    // check, and the failure line carries the returned code, here 0x88.
    EXPECT_EQ(TcRecallPreset(nullptr, 200), Err_Invalid_Parameter);
    EXPECT_NE(Text().find("TcRecallPreset() \r\n"), std::string::npos);
    EXPECT_NE(Text().find("Error: TcRecallPreset() failed, err = 0x88\r\n"), std::string::npos);
    uint8_t row[3];
    EXPECT_EQ(TcReadPM(nullptr, 0, 0x1C80, row, 3), Err_None);
    // The address is traced in hexadecimal. Spacing differs between the read and write traces, and
    // the texts are matched exactly.
    EXPECT_NE(Text().find("TcReadPM( 1C80 ) \r\n"), std::string::npos);
    EXPECT_EQ(TcWritePM(nullptr, 0, 0x1C80, row, 3), Err_None);
    EXPECT_NE(Text().find("TcWritePM(1C80) \r\n"), std::string::npos);
}

TEST_F(CommandTrace, LanPasswordNeverLeavesTheLink) {
    const std::string secret = "Zq7#pW9x\r\n";
    ASSERT_EQ(TcSetServerTCPIP(nullptr, kLanStepOpen, nullptr, 0), Err_None);
    ASSERT_EQ(TcSetServerTCPIP(nullptr, kLanStepItem,
                               reinterpret_cast<const uint8_t*>(secret.data()),
                               static_cast<uint8_t>(secret.size())),
              Err_None);
    Bytes block(32, 0);
    // In the 32-byte close block the password starts at offset 20; the end of this test reads it
    // back from the same place.
    std::memcpy(block.data() + 20, "Zq7#pW9x", 8);
    ASSERT_EQ(TcSetServerTCPIP(nullptr, kLanStepClose, block.data(), 32), Err_None);
    // A failing step is traced without its data too.
    engine.LockedChain()->Root()->basicMode = true;
    EXPECT_EQ(TcSetServerTCPIP(nullptr, kLanStepItem,
                               reinterpret_cast<const uint8_t*>(secret.data()),
                               static_cast<uint8_t>(secret.size())),
              Err_Basic_Mode);

    // Shows that the command was traced at all; otherwise the search for the password below would
    // pass on an empty trace.
    EXPECT_NE(Text().find("TcSetServerTCPIP()"), std::string::npos);
    // Looks for the first four characters only, so a cut-off password is found as well.
    EXPECT_EQ(Text().find("Zq7#"), std::string::npos);
    // Neither does the simulator keep it in its frame log.
    for (const auto& frame : engine.Log()) {
        std::string raw(frame.raw.begin(), frame.raw.end());
        std::string params(frame.params.begin(), frame.params.end());
        EXPECT_EQ(raw.find("Zq7#"), std::string::npos);
        EXPECT_EQ(params.find("Zq7#"), std::string::npos);
    }
    // The device got it.
    const Bytes trailer = engine.LockedChain()->Root()->blobs["trailer"];
    // The transfer must still work: hiding the password from traces and logs must not change the
    // bytes that reach the device.
    EXPECT_EQ(std::string(trailer.begin() + 20, trailer.begin() + 28), "Zq7#pW9x");
}

TEST(SimulatorLog, LanFrameWithADamagedAddressKeepsNoPassword) {
    orvsim::SimEngine engine;
    engine.SetTuningMode(true);
    const std::string secret = "Zq7#pW9x";
    // The item step's parameters are the step, the text length and the text.
    Bytes params{kLanStepItem, static_cast<uint8_t>(secret.size())};
    params.insert(params.end(), secret.begin(), secret.end());
    const uint8_t packet[] = {1, 0, 0x03};
    uint8_t frame[64];
    const int n = TcBuildFrame(0x0E, packet, params.data(), static_cast<int>(params.size()), frame);
    ASSERT_GT(n, 0);
    frame[6] ^= 0xFF; // the address check byte; the sum is made right again
    // The sum covers everything but its own two bytes and is stored low byte first. Making it
    // right leaves the address check as the only fault, so the frame gets past the sum.
    const uint16_t sum = TcChecksum16(frame, static_cast<uint16_t>(n - 2));
    frame[n - 2] = static_cast<uint8_t>(sum & 0xFF);
    frame[n - 1] = static_cast<uint8_t>(sum >> 8);
    Bytes wire{0x3E};
    wire.insert(wire.end(), frame, frame + n);
    // No device can be chosen from a damaged address, so there is no answer. The frame is still
    // logged, marked as not routed, and the password must be missing there too.
    EXPECT_TRUE(engine.Feed(wire.data(), wire.size()).empty());
    const auto log = engine.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].routed);
    EXPECT_EQ(std::string(log[0].raw.begin(), log[0].raw.end()).find("Zq7#"), std::string::npos);
}

// Every shipped chain parses and each of its devices answers its descriptor through the link.
class SampleChains : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleChains, EveryDeviceAnswersItsDescriptor) {
    orvsim::SimChain chain;
    std::string error;
    ASSERT_TRUE(chain.LoadFile(std::string(ORV_SIM_CHAINS_DIR) + "/" + GetParam(), &error))
        << error;
    orvsim::SimEngine engine(chain);
    engine.SetTuningMode(true);
    for (const auto& [path, device] : chain.Devices()) {
        // Room for the layer count, a zero and up to seven path bytes, the deepest address a frame
        // can carry.
        uint8_t packet[9] = {static_cast<uint8_t>(path.size()), 0};
        std::copy(path.begin(), path.end(), packet + 2);
        uint8_t frame[256];
        int n = TcBuildFrame(0x03, packet, nullptr, 0, frame);
        ASSERT_GT(n, 0);
        Bytes wire{0x3E};
        wire.insert(wire.end(), frame, frame + n);
        Bytes reply;
        for (auto& chunk : engine.Feed(wire.data(), wire.size()))
            reply.insert(reply.end(), chunk.bytes.begin(), chunk.bytes.end());
        SCOPED_TRACE(orvsim::PathText(path));
        // Sync byte, three header bytes, 54 descriptor bytes and a two-byte sum: 60 in all, with
        // the descriptor starting at offset 4.
        ASSERT_EQ(reply.size(), 1u + 3 + 54 + 2);
        NodeDescriptor d;
        ASSERT_TRUE(DecodeNodeDescriptor(reply.data() + 4, 54, &d));
        EXPECT_EQ(d.Prod_Type, device.ProdType());
        EXPECT_NE(d.Prod_Type, 0);
        EXPECT_NE(ShownProductCodeText(d), "        ");
        // A device behind a parent's Tx port needs a parent that has sink ports.
        if (path.size() > 1) {
            // Dropping the last hop gives the parent's path.
            orvsim::SimPath parentPath(path.begin(), path.end() - 1);
            const orvsim::SimDevice* parent = chain.Find(parentPath);
            ASSERT_NE(parent, nullptr);
            EXPECT_TRUE(parent->DeviceFlags() & 0x0800);
            // The low four bits of a hop are the port and the high four the expansion hop, so 0x12
            // means port 2 and has to be below the parent's port count.
            EXPECT_LT(path.back() & 0x0F, parent->SinkPorts());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleChains,
                         ::testing::Values("matrix.chain", "switcher.chain", "broadcast.chain",
                                           "products.chain"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so matrix.chain becomes matrix.
                             return std::filesystem::path(info.param).stem().string();
                         });

TEST(SampleChainFiles, GeometryAndStateKeys) {
    orvsim::SimChain chain;
    std::string error;
    ASSERT_TRUE(chain.Parse("device 00 type=11 code=SW0402 deviceid=0x1000 bootend=16 row=32 "
                            "pmend=0x2B0 avlength=100 presets=8 schedules=2\n",
                            &error))
        << error;
    // The settings are read back in two ways: some through the 54 encoded descriptor bytes, as the
    // link would see them, and the counts from the device itself.
    const orvsim::SimDevice& d = *chain.Root();
    NodeDescriptor desc;
    ASSERT_TRUE(DecodeNodeDescriptor(d.descriptor.data(), 54, &desc));
    EXPECT_EQ(DeviceFamily(desc), 0x40);
    EXPECT_EQ(desc.bBootLoaderEnd64, 16);
    EXPECT_EQ(desc.bRowSize4, 32);
    EXPECT_EQ(desc.wProgramEnd64, 0x2B0);
    EXPECT_EQ(orvsim::SimAvSettingLength(d), 100);
    EXPECT_EQ(d.presetCount, 8);
    EXPECT_EQ(d.scheduleCount, 2);
    for (const char* bad :
         {"device 00 presets=0\n", "device 00 schedules=9\n", "device 00 avlength=201\n"}) {
        orvsim::SimChain other;
        EXPECT_FALSE(other.Parse(bad, &error)) << bad;
        // Checking the message makes sure the value was refused for its range and not because the
        // key was unknown.
        EXPECT_NE(error.find("out of range"), std::string::npos);
    }
}

TEST(SampleChainFiles, BroadcastChainReachesSevenLayersAndAllTypesAreCovered) {
    orvsim::SimChain broadcast, products;
    std::string error;
    ASSERT_TRUE(broadcast.LoadFile(std::string(ORV_SIM_CHAINS_DIR) + "/broadcast.chain", &error));
    size_t deepest = 0;
    bool hop = false;
    for (const auto& [path, device] : broadcast.Devices()) {
        deepest = std::max(deepest, path.size());
        // Layer 1 paths are left out, so a hop there cannot satisfy the check.
        hop = hop || (path.size() > 1 && (path.back() >> 4) != 0);
    }
    EXPECT_EQ(deepest, 7u);
    EXPECT_TRUE(hop); // an expansion hop below layer 1
    ASSERT_TRUE(products.LoadFile(std::string(ORV_SIM_CHAINS_DIR) + "/products.chain", &error));
    std::set<int> types;
    for (const auto& [path, device] : products.Devices())
        types.insert(device.ProdType());
    // Types may repeat in the file, but each number from 1 to 16 must occur at least once.
    for (int t = 1; t <= 16; ++t)
        EXPECT_TRUE(types.count(t)) << "product type " << t;
}

} // namespace
