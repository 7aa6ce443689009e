#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace orv;
using namespace orvtest;

namespace {
int SendTestReady() {
    uint8_t frame[8];
    TcBuildFrame(0x00, nullptr, nullptr, 0, frame);
    return TcWriteCommand(frame, kReplyStatus, 200, nullptr, 0, nullptr);
}
} // namespace

class PortMode : public LinkFixture {};

TEST_F(PortMode, ShowsBusyIconOnlyWhenAsked) {
    std::vector<bool> icons;
    SetLinkHooks({nullptr, [&](bool busy) { icons.push_back(busy); }, nullptr, nullptr});
    engine.SetTuningMode(true);
    TcSetPortMode(1, 0);
    EXPECT_TRUE(icons.empty());
    TcSetPortMode(1, 1);
    EXPECT_EQ(icons, (std::vector<bool>{true, false}));
}

TEST_F(PortMode, HandBuiltTopologySwitchesAndChecksOnlyWhenDue) {
    SetLinkHooks({[] { return true; }, nullptr, nullptr, nullptr});
    engine.SetTuningMode(true);
    // Disconnect's switch works in a hand-built topology too: the port goes to terminal mode.
    EXPECT_EQ(TcSetPortMode(0, 1), Err_None);
    EXPECT_FALSE(engine.InTuningMode());
    // The next frame finds it so: the check is due and switches it back first.
    engine.ClearLog();
    EXPECT_EQ(SendTestReady(), Err_None);
    EXPECT_TRUE(engine.InTuningMode());
    EXPECT_EQ(engine.ToTuningCount(), 1);
    // The periodic check costs a hand-built topology nothing.
    engine.ClearLog();
    clock.Set(clock.TickMs() + 2001);
    EXPECT_EQ(SendTestReady(), Err_None);
    EXPECT_EQ(engine.ProbeCount(), 0);
}

TEST_F(PortMode, SwitchToTerminalModeMakesTheNextFrameCheck) {
    StartInTuningMode();
    EXPECT_EQ(TcSetPortMode(0, 1), Err_None);
    // Within 2000 ms of the last command: only the switch makes the check due.
    engine.ClearLog();
    EXPECT_EQ(SendTestReady(), Err_None);
    EXPECT_EQ(engine.ToTuningCount(), 1);
    ASSERT_EQ(engine.Log().size(), 1u);
    EXPECT_TRUE(engine.Log()[0].routed);
}

TEST_F(PortMode, CheckIsDueFirstAndThenAfter2000ms) {
    engine.SetTuningMode(false);
    // The first command after the start state checks even at once.
    EXPECT_EQ(SendTestReady(), Err_None);
    EXPECT_EQ(engine.ProbeCount(), 1); // the probe in terminal mode is an echo, not counted
    EXPECT_EQ(engine.ToTuningCount(), 1);

    struct Step {
        uint32_t gapMs; // from the start of the previous command
        bool probes;
    } steps[] = {{0, false}, {2000, false}, {2001, true}, {10, false}};
    for (const Step& s : steps) {
        uint32_t startOfPrevious = clock.TickMs();
        SendTestReady();
        engine.ClearLog();
        clock.Set(startOfPrevious + s.gapMs);
        SendTestReady();
        EXPECT_EQ(engine.ProbeCount(), s.probes ? 1 : 0) << s.gapMs;
    }
}

// A switch to tuning-control mode that its probe confirmed is the check the next frame would
// make: that frame sends no probe of its own, although the start state makes a check due and the
// last command lies long back; the next check is due once the interval has passed since the
// confirming probe.
TEST_F(PortMode, AConfirmedSwitchIsTheNextFramesCheck) {
    struct Case {
        const char* name;
        bool tuning;    // the port's mode before the switch
        uint32_t gapMs; // from the end of the switch to the frame
        int probes;     // the frame's
    };
    const Case cases[] = {
        {"FromTerminalModeAtOnce", false, 0, 0},
        {"FromTuningControlModeAtOnce", true, 0, 0},
        {"WithinTheInterval", false, 1900, 0},
        {"AfterTheInterval", false, 2001, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcInitState();
        clock.Advance(10000);
        engine.SetTuningMode(c.tuning);
        ASSERT_EQ(TcSetPortMode(1, 1), Err_None);
        ClearWritten();
        clock.Advance(c.gapMs);
        ASSERT_EQ(SendTestReady(), Err_None);
        const std::string written = WrittenText();
        int probes = 0;
        for (size_t at = written.find(">>>>"); at != std::string::npos;
             at = written.find(">>>>", at + 4))
            ++probes;
        EXPECT_EQ(probes, c.probes) << written;
    }
}
