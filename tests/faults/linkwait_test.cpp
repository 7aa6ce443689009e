// The link's waits on the UI thread: a long one lets the window run (the shell's hook), a short
// one or one on another thread never does, and whatever the hook would send meanwhile is refused
// without a byte reaching the wire.
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "link/textcontrol.h"
#include "platform/uidispatch.h"
#include "tests/support/linkfixture.h"
#include "tests/support/manualclock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The thread that made it is the UI thread.
class ThisThreadIsUi : public orv::UiDispatcher {
public:
    void Post(std::function<void()> fn) override { fn(); }
    bool IsUiThread() const override { return std::this_thread::get_id() == m_ui; }

private:
    std::thread::id m_ui = std::this_thread::get_id();
};

class LinkWaitTest : public orvtest::LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        orv::SetUiDispatcher(&ui);
        orv::SetClock(nullptr); // real time: the hook follows the time really waited
    }
    void TearDown() override {
        orv::SetLinkWaitHook(nullptr);
        orv::SetUiDispatcher(nullptr);
        LinkFixture::TearDown();
    }
    ThisThreadIsUi ui;
};

TEST_F(LinkWaitTest, OnlyALongWaitOnTheUiThreadRunsTheHook) {
    std::atomic<int> calls{0};
    orv::SetLinkWaitHook([&] { ++calls; });
    const auto start = std::chrono::steady_clock::now();
    orv::LinkSleepMs(60);
    // A busy machine may stretch the short wait past the 100 ms after which the hook runs.
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100)) {
        EXPECT_EQ(calls.load(), 0);
    }
    calls = 0;
    orv::LinkSleepMs(200);
    EXPECT_GE(calls.load(), 3); // every slice from 100 ms on
    const int onUi = calls.load();
    std::thread worker([] { orv::LinkSleepMs(200); });
    worker.join();
    EXPECT_EQ(calls.load(), onUi);
}

TEST_F(LinkWaitTest, WhatTheHookWouldSendIsRefused) {
    uint8_t frame[16];
    ASSERT_GT(orv::TcBuildFrame(0x03, nullptr, nullptr, 0, frame), 0);
    const uint8_t line[] = "SET 1 2\r";
    ClearWritten();
    int calls = 0;
    orv::SetLinkWaitHook([&] {
        if (calls++)
            return;
        EXPECT_EQ(orv::TcWriteCommand(frame, orv::kReplyStatus, 100, nullptr, 0, nullptr),
                  orv::Err_Failed);
        EXPECT_EQ(orv::TcSetPortMode(1, 0), orv::Err_Failed);
        EXPECT_EQ(orv::TxtWriteCommand(line, sizeof line - 1, 100), orv::Err_Failed);
        EXPECT_EQ(orv::ConOpen(Settings()), 0);
        EXPECT_EQ(orv::ConClose(), 0);
    });
    orv::LinkSleepMs(150);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(orv::ConIsOpen(), 1);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// A loaded machine: every sleep lasts `late` ms longer than asked.
class LateClock : public orvtest::ManualClock {
public:
    explicit LateClock(uint32_t late) : m_late(late) {}
    void SleepMs(uint32_t ms) override {
        ++sleeps;
        Advance(ms + m_late);
    }
    std::atomic<int> sleeps{0};

private:
    uint32_t m_late;
};

// A wait lasts what the clock says, not the sum of the slices it asked for: on the UI thread,
// where it is cut into 20-ms slices, a late sleep used to be late once per slice (the 1.8-s wait
// after a mode switch by 90 times the lateness).
TEST(LinkWaitClock, AWaitEndsWhenItsTimeHasPassedHoweverLateItsSleeps) {
    struct Case {
        const char* name;
        uint32_t ms;
        uint32_t late;
        bool onUi;
        int sleeps; // how many sleeps the wait takes
    };
    const Case cases[] = {
        {"ModeSwitchWaitOnTheUiThread", 1800, 5, true, 72},
        {"FrameWaitOnTheUiThread", 65, 1, true, 4},
        {"StalledSleepOnTheUiThread", 65, 500, true, 1},
        {"PunctualSleepsOnTheUiThread", 1800, 0, true, 90},
        {"WorkerThreadWaitsWhole", 1800, 5, false, 1},
        {"NoWait", 0, 5, true, 0},
    };
    ThisThreadIsUi ui;
    orv::SetUiDispatcher(&ui);
    orv::SetLinkWaitHook([] {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateClock clock(c.late);
        orvtest::ScopedClock installed(&clock);
        const uint32_t start = clock.TickMs();
        if (c.onUi) {
            orv::LinkSleepMs(c.ms);
        } else {
            std::thread worker([&] { orv::LinkSleepMs(c.ms); });
            worker.join();
        }
        const uint32_t passed = clock.TickMs() - start;
        EXPECT_GE(passed, c.ms);
        // Over by at most one sleep's lateness, however many slices the wait took.
        EXPECT_LE(passed, c.ms + (c.sleeps > 0 ? c.late : 0));
        EXPECT_EQ(clock.sleeps.load(), c.sleeps);
    }
    orv::SetLinkWaitHook(nullptr);
    orv::SetUiDispatcher(nullptr);
}

} // namespace
