// Late and wrong-sized replies over the in-memory link (manual clock, the protocol's waits), and
// the size each fixed reader insists on (shorter replies: commandfaults_test).
#include "tests/support/latereplycases.h"

using namespace orvtest;

LATE_REPLY_OVER(InMemory, Wire::Pipe)

namespace {

using namespace orv;

// One row of the table: the simulator is made to answer command with replyBytes bytes, and call,
// which runs the reader, must then return expected. The command has to be the one call sends, or
// the replaced handler is never reached.
struct SizeCase {
    const char* name;
    uint8_t command;
    size_t replyBytes;
    int expected;
    std::function<int()> call;
};

class FixedSize : public LinkRig, public ::testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override { StartLink(Wire::Pipe); }
    void TearDown() override { StopLink(); }
};

TEST_P(FixedSize, ReplyOfAnotherLengthIsRefused) {
    const SizeCase& c = GetParam();
    StartInTuningMode();
    // A copy, so that the handler, which the engine keeps beyond this statement, holds the size by
    // value.
    const size_t n = c.replyBytes;
    engine.SetHandler(c.command,
                      [n](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          // Each byte is 0x01, so two rows for one command differ in length alone.
                          return orvsim::SimReply::MakeData(std::vector<uint8_t>(n, 0x01));
                      });
    EXPECT_EQ(c.call(), c.expected);
}

// At namespace scope, so that the captureless lambdas below can name it. Its 256 bytes exceed the
// longest reply in the table, 86.
uint8_t g_buffer[256];

// Each row's name becomes part of a test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Readers, FixedSize,
    ::testing::Values(
        SizeCase{"RtcSeven", TC_GET_RTC_DATETIME, 7, Err_None,
                 [] {
                     SystemTime t{};
                     return TcGetRtcDateTime(nullptr, &t);
                 }},
        SizeCase{"RtcEight", TC_GET_RTC_DATETIME, 8, Err_Invalid_Response,
                 [] {
                     SystemTime t{};
                     return TcGetRtcDateTime(nullptr, &t);
                 }},
        SizeCase{"DescriptorLonger", TC_GET_NODE_DESCRIPTOR, 55, Err_Invalid_Response,
                 [] {
                     // A descriptor is 54 bytes on the wire; 55 is one too many and is refused,
                     // not cut.
                     NodeDescriptor d;
                     return TcGetNodeDescriptor(nullptr, &d);
                 }},
        SizeCase{"CompensationLonger", TC_GET_RTC_COMPENSATION, 3, Err_Invalid_Response,
                 [] { return TcGetRtcCompensation(nullptr, g_buffer); }},
        SizeCase{"RegistersAsCounted", TC_READ_REGISTER, 4, Err_None,
                 [] { return TcReadRegister(nullptr, 0, 1, 0x10, 4, g_buffer); }},
        SizeCase{"RegistersMore", TC_READ_REGISTER, 5, Err_Invalid_Response,
                 [] { return TcReadRegister(nullptr, 0, 1, 0x10, 4, g_buffer); }},
        SizeCase{"ScheduleLonger", TC_ACQUIRE_SCHEDULE, 86, Err_Invalid_Response,
                 [] {
                     // The destinations take one flag byte and 84 schedule bytes, 85 in all, so a
                     // reply of 86 does not fit the request.
                     uint8_t enabled = 0;
                     return TcAcquireSchedule(nullptr, 0, &enabled, g_buffer, 84);
                 }},
        // A preset is as long as the device's AV setting: more than asked for is fine.
        SizeCase{"PresetLonger", TC_ACQUIRE_PRESET, 60, Err_None,
                 [] { return TcAcquirePreset(nullptr, 0, g_buffer, 56); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
