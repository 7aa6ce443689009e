// Whatever one test leaves behind, the next starts from the state a fresh program has: the reset
// puts back what the layers keep between calls.
#include "link/comport.h"
#include "link/conlink.h"
#include "link/socketport.h"
#include "link/tcframe.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "platform/trace.h"
#include "settings/core/configfolder.h"
#include "shell/core/shellstate.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProcessStateReset : public orvtest::LinkFixture {
protected:
    // The rig's pipe, open again after the reset; nothing else of the rig comes back.
    void Reconnect() {
        orv::SetClock(&clock);
        orv::ConSetTransport(0, pipe.get());
        ASSERT_EQ(orv::ConOpen(Settings()), 1);
        ClearWritten();
    }
    int SendTestReady() {
        uint8_t frame[8];
        EXPECT_GT(orv::TcBuildFrame(0x00, nullptr, nullptr, 0, frame), 0);
        return orv::TcWriteCommand(frame, orv::kReplyStatus, 200, nullptr, 0, nullptr);
    }
};

TEST_F(ProcessStateReset, TheLinkStartsOverAndChecksThePortModeBeforeItsFirstCommand) {
    // A test that left the port's mode checked and then the check switched off, its own
    // transport installed, TCP/IP active and short time-outs.
    StartInTuningMode();
    orv::TcSuppressModeCheck(1);
    orv::g_bModeCheckEnable = 0;
    orv::ComSetReadTimeOut(7);
    orv::SocSetReadTimeOut(7);
    orv::g_wLinkType = 1;

    orv::ResetShellState();
    EXPECT_EQ(orv::g_wLinkType, 0);
    EXPECT_EQ(orv::ConGetTransport(0), &orv::SerialTransport());
    EXPECT_EQ(orv::ConGetTransport(1), &orv::SocketTransport());
    EXPECT_EQ(orv::g_wComReadTimeOut, orv::kComReadTimeOutAtStart);
    EXPECT_EQ(orv::g_wSocketReadTimeOut.load(), orv::kSocketReadTimeOutAtStart);
    EXPECT_FALSE(pipe->IsOpen()); // closed before it was let go

    // The first command after it probes the port first, as the first command of a run does:
    // ">>>>" and then the frame (whose sync byte is one '>' followed by the code byte).
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_EQ(SendTestReady(), orv::Err_None);
    EXPECT_EQ(WrittenText().rfind(">>>>", 0), 0u) << WrittenText();
    ClearWritten();
    ASSERT_EQ(SendTestReady(), orv::Err_None);
    EXPECT_NE(WrittenText().rfind(">>>>", 0), 0u) << "only the first command probes";
}

TEST_F(ProcessStateReset, TheProfileTheTraceSinkAndTheFilesFolderAreForgotten) {
    orv::SetProfile(nullptr); // the in-memory profile, as in a program without one installed
    orv::GetProfile().SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
    std::vector<std::string> traced;
    orv::SetTraceSink([&](const std::string& line) { traced.push_back(line); });
    orv::g_szCurrentDirectory = "/somewhere/else";

    orv::ResetShellState();
    EXPECT_EQ(orv::GetProfile().GetInt(orv::kSerialPortsSection, "UseDefaultMap", 1), 1);
    ORV_TRACE("after the reset\r\n");
    for (const std::string& line : traced)
        EXPECT_EQ(line.find("after the reset"), std::string::npos) << line;
    EXPECT_TRUE(orv::g_szCurrentDirectory.empty());
}

} // namespace
