// The link's waits on the UI thread: a long one lets the window run (the shell's hook), a short
// one or one on another thread never does, and whatever the hook would send meanwhile is refused
// without a byte reaching the wire. A link call made on the UI thread runs on a thread of its
// own while the UI thread runs the hook, its boxes shown on the UI thread; and a link that went
// down is opened again at the next action's first exchange, once.
#include "link/common.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "link/textcontrol.h"
#include "link/tuningcontrol.h"
#include "platform/uidispatch.h"
#include "tests/support/linkfixture.h"
#include "tests/support/manualclock.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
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

// The thread that made it is the UI thread; what other threads post waits in a queue until the
// UI thread runs it (from the wait hook, as the window's event loop would).
class QueuedUi : public orv::UiDispatcher {
public:
    void Post(std::function<void()> fn) override {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    bool IsUiThread() const override { return std::this_thread::get_id() == m_ui; }
    void RunPosted() {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty())
                    return;
                fn = std::move(m_queue.front());
                m_queue.pop_front();
            }
            fn();
        }
    }

private:
    std::thread::id m_ui = std::this_thread::get_id();
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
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

namespace offui {

// Notes the thread each box was asked on.
class ThreadNotingPrompts : public orvtest::FakePrompts {
public:
    orv::MsgResult Message(const std::string& text, orv::MsgIcon icon, orv::MsgButtons buttons,
                           const std::string& caption) override {
        threads.push_back(std::this_thread::get_id());
        return FakePrompts::Message(text, icon, buttons, caption);
    }
    std::vector<std::thread::id> threads;
};

class OffUiCall : public orvtest::LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        orv::SetUiDispatcher(&ui);
        orv::SetClock(nullptr); // real time: the hook runs once the wait has lasted
        orv::SetPrompts(&boxes);
        orv::SetLinkWaitHook([this] {
            ++hookRuns;
            ui.RunPosted();
        });
    }
    void TearDown() override {
        orv::SetLinkWaitHook(nullptr);
        orv::SetUiDispatcher(nullptr);
        LinkFixture::TearDown();
    }
    QueuedUi ui;
    ThreadNotingPrompts boxes;
    std::atomic<int> hookRuns{0};
};

// A device that answers late: the UI thread runs the hook while the call waits on a thread of
// its own; the reply reaches the caller as if it had waited itself.
TEST_F(OffUiCall, ACallOfTheUiThreadRunsElsewhereWhileTheWindowRuns) {
    orvsim::SimFaults late;
    late.replyDelayMs = 300;
    engine.SetFaults(late);
    orv::NodeDescriptor desc;
    EXPECT_EQ(orv::TcGetNodeDescriptor(nullptr, &desc), orv::Err_None);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(desc.Product_Code), 6), "MX0808");
    EXPECT_GT(hookRuns.load(), 0);
    EXPECT_FALSE(orv::LinkCallRefused()); // the window's own calls go again once it is over
}

// The box a call asks for while it runs elsewhere (the client address question of an open) is
// shown on the UI thread and waited for: its answer decides.
TEST_F(OffUiCall, ItsBoxesAreShownOnTheUiThread) {
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id ran;
    orv::RunLinkCallOffUi([&] {
        ran = std::this_thread::get_id();
        boxes.QueueAnswer(orv::MsgResult::Yes);
        EXPECT_EQ(orv::ShowMessage("Add it ?", orv::MsgIcon::Question, orv::MsgButtons::YesNo),
                  orv::MsgResult::Yes);
    });
    EXPECT_NE(ran, ui);
    ASSERT_EQ(boxes.threads.size(), 1u);
    EXPECT_EQ(boxes.threads[0], ui);
}

// The hook refuses link calls made from it, and a call on another thread never runs the hook.
TEST_F(OffUiCall, OnlyTheUiThreadsOwnCallsGoElsewhere) {
    EXPECT_TRUE(orv::LinkCallGoesOffUi());
    bool fromWorker = true;
    std::thread worker([&] { fromWorker = orv::LinkCallGoesOffUi(); });
    worker.join();
    EXPECT_FALSE(fromWorker);
    bool inside = true;
    orv::RunLinkCallOffUi([&] { inside = orv::LinkCallGoesOffUi(); });
    EXPECT_FALSE(inside);
    orv::SetLinkWaitHook(nullptr);
    EXPECT_FALSE(orv::LinkCallGoesOffUi()); // no window to run: the call waits where it is
}

} // namespace offui

namespace reopen {

using LinkFound = orvtest::LinkFixture;

int ReadRoot() {
    orv::NodeDescriptor desc;
    return orv::TcGetNodeDescriptor(nullptr, &desc);
}

std::string LinkText() {
    return orv::FormatText(orv::LocalText(orv::g_LinkErr, 1), orvtest::kSimComPort);
}

// A device that restarted or an adapter put back: the link that went down comes back at the next
// action's first exchange, once for the action; a device still away costs that action one box
// with the link's reason, and the next action tries again.
TEST_F(LinkFound, DownIsOpenedAgainOnceForEachAction) {
    const int opens = pipe->OpenCount();
    pipe->Close(); // gone while nothing used it: found so by the next action
    EXPECT_TRUE(orv::ConLinkDown());
    EXPECT_EQ(ReadRoot(), orv::Err_None);
    EXPECT_EQ(pipe->OpenCount(), opens + 1);
    EXPECT_FALSE(orv::ConLinkDown());
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;

    // Still away: one try and one box for the action, whatever it sends after.
    pipe->SetOpenFails(true);
    pipe->Close();
    orv::ConNoteUserAction();
    EXPECT_EQ(ReadRoot(), orv::Err_Failed);
    EXPECT_EQ(ReadRoot(), orv::Err_Failed);
    EXPECT_EQ(pipe->OpenCount(), opens + 2);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text.rfind(LinkText(), 0), 0u) << prompts.Last().text;
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_TRUE(orv::ConLinkDown()); // still the user's link: the next action tries again

    pipe->SetOpenFails(false);
    orv::ConNoteUserAction();
    EXPECT_EQ(ReadRoot(), orv::Err_None);
    EXPECT_EQ(pipe->OpenCount(), opens + 3);
    EXPECT_EQ(prompts.Count(), 1u);
}

// A link that goes down under an action ends that action as the link's failure; the next one
// opens it again. One the user closed stays closed.
TEST_F(LinkFound, DownUnderAnActionOrClosedIsNotOpenedByIt) {
    const int opens = pipe->OpenCount();
    pipe->Close();
    orv::ConLinkWentDown(); // as a transport tells it when a line hangs up under an exchange
    EXPECT_EQ(ReadRoot(), orv::Err_Failed);
    EXPECT_EQ(pipe->OpenCount(), opens);
    orv::ConNoteUserAction();
    EXPECT_EQ(ReadRoot(), orv::Err_None);
    EXPECT_EQ(pipe->OpenCount(), opens + 1);

    EXPECT_EQ(orv::ConClose(), 1);
    EXPECT_FALSE(orv::ConLinkDown());
    orv::ConNoteUserAction();
    EXPECT_NE(ReadRoot(), orv::Err_None);
    EXPECT_EQ(pipe->OpenCount(), opens + 1);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// The user chose another link since (Tools > Communication Port): the link comes back as stored
// now, not as it was.
TEST_F(LinkFound, DownIsOpenedAgainAsTheSettingsNowSay) {
    orvtest::SimPipeTransport other(engine);
    orv::ConSetTransport(1, &other);
    orv::LinkHooks hooks;
    hooks.storedSettings = [] {
        orv::LinkSettings s;
        s.linkType = 1;
        s.servicePort = 5000;
        return s;
    };
    orv::SetLinkHooks(hooks);
    const int opens = pipe->OpenCount();
    pipe->Close();
    EXPECT_EQ(ReadRoot(), orv::Err_None);
    EXPECT_EQ(pipe->OpenCount(), opens);
    EXPECT_EQ(other.OpenCount(), 1);
    EXPECT_EQ(orv::g_wLinkType, 1);
    orv::ConClose();
    orv::ConSetTransport(1, nullptr);
}

} // namespace reopen
