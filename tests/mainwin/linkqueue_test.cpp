// Connect or Disconnect pressed while Disconnect runs is taken, not dropped: the last press runs
// once the running one is over, on what is selected then, and the status bar says meanwhile
// what waits behind what.
#include "link/common.h"
#include "mainwinfixture.h"
#include "shell/jobstatus.h"
#include "shell/propsht.h"
#include "tests/support/forwardingtransport.h"
#include "topology/mtreectl.h"

#include <QTest>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

using orvtest::MainWinFixture;

// The simulator's pipe, whose close waits while it is held: a Disconnect's job stays under way
// (its port already back in terminal mode) for as long as the test needs.
class HeldClose : public orvtest::ForwardingTransport {
public:
    using ForwardingTransport::ForwardingTransport;
    int Close() override {
        std::unique_lock lock(m_mutex);
        m_bClosing = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return !m_bHeld; });
        m_bClosing = false;
        lock.unlock();
        return m_inner.Close();
    }
    void Hold() {
        std::lock_guard lock(m_mutex);
        m_bHeld = true;
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bHeld = false;
        m_cv.notify_all();
    }
    bool Closing() {
        std::lock_guard lock(m_mutex);
        return m_bClosing;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHeld = false;
    bool m_bClosing = false;
};

class LinkQueue : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        frame->show();
        Detect();
        orv::ConSetTransport(0, &held);
        orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
        prompts.Clear();
    }
    void TearDown() override {
        held.Release();
        MainWinFixture::TearDown();
    }

    // Disconnect pressed; its job stays under way until Release.
    void StartHeldDisconnect() {
        held.Hold();
        ASSERT_TRUE(orv::Commands().Run(orv::ID_DISCONNECT_DEVICE));
        ASSERT_TRUE(orvtest::SpinUntil([this] { return held.Closing(); }));
        ASSERT_EQ(orv::g_bWorkerBusy.load(), 1);
        terminal = engine.ToTerminalCount();
    }
    // Lets the Disconnect end and what was pressed meanwhile run.
    void EndDisconnect() {
        held.Release();
        ASSERT_TRUE(WaitIdle());
        // The press waiting for its turn runs after the job's end, as a press of its own.
        orvtest::SpinUntil([] { return false; }, 50);
    }
    bool Connected() {
        return View()->m_pSheet != nullptr && orv::ConIsOpen() == 1 && engine.InTuningMode();
    }
    std::string Text(int row) { return orv::LocalText(orv::g_LinkQueueText, row); }
    QPoint CentreOfSelected() {
        orv::CMyTreeCtrl* tree = Left()->m_tree;
        return tree->visualItemRect(orv::CMyTreeCtrl::ItemOf(Left()->Doc().SelectedNode()))
            .center();
    }

    HeldClose held{pipe};
    int terminal = 0;
};

struct PressCase {
    const char* name;
    std::function<void(LinkQueue&, orv::CMainFrame&)> press;
};

class ConnectPressed : public LinkQueue, public ::testing::WithParamInterface<PressCase> {
public:
    QPoint Selected() { return CentreOfSelected(); }
};

// However Connect is pressed during the Disconnect, it is not dropped: the device ends connected.
TEST_P(ConnectPressed, DuringADisconnectEndsConnected) {
    StartHeldDisconnect();
    EXPECT_EQ(View()->m_pSheet, nullptr); // the pages went at once
    // Offered while the Disconnect runs: the press is taken.
    EXPECT_TRUE(frame->Action(orv::ID_CONNECT_DEVICE)->isEnabled());
    EXPECT_TRUE(frame->Action(orv::ID_DISCONNECT_DEVICE)->isEnabled());
    EXPECT_FALSE(frame->Action(orv::ID_REBOOT_DEVICE)->isEnabled());
    GetParam().press(*this, *frame);
    EXPECT_EQ(StatusText(), Text(1));
    EXPECT_EQ(View()->m_pSheet, nullptr); // nothing before the Disconnect is over
    EndDisconnect();
    EXPECT_EQ(engine.ToTerminalCount(), terminal); // the Disconnect ran to its end first
    EXPECT_TRUE(orvtest::SpinUntil([this] { return Connected(); }));
    EXPECT_EQ(View()->m_bProductType, 7);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_NE(StatusText(), Text(1));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ConnectPressed,
    ::testing::Values(PressCase{"CommandTable",
                                [](LinkQueue&, orv::CMainFrame&) {
                                    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
                                }},
                      PressCase{"MenuOrToolbar",
                                [](LinkQueue&, orv::CMainFrame& frame) {
                                    frame.Action(orv::ID_CONNECT_DEVICE)->trigger();
                                }},
                      PressCase{"DoubleClickOnTheSelectedDevice",
                                [](LinkQueue& test, orv::CMainFrame& frame) {
                                    QTest::mouseDClick(
                                        frame.LeftView()->m_tree->viewport(), Qt::LeftButton, {},
                                        static_cast<ConnectPressed&>(test).Selected());
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The last press wins: Disconnect after Connect takes the Connect back, Connect after that
// Disconnect brings it again.
TEST_F(LinkQueue, TheLastPressWins) {
    struct Case {
        std::vector<int> presses;
        bool connected;
    };
    const Case cases[] = {
        {{orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE}, false},
        {{orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE, orv::ID_CONNECT_DEVICE}, true},
        {{orv::ID_DISCONNECT_DEVICE}, false},
    };
    for (const Case& c : cases) {
        if (!Connected())
            orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        ASSERT_TRUE(Connected()) << prompts.Last().text;
        StartHeldDisconnect();
        for (int id : c.presses)
            orv::Commands().Run(id);
        // The status says what waits, or the Disconnect's own text when nothing does.
        EXPECT_EQ(StatusText(), c.connected ? Text(1) : orv::JobTitle(orv::kDisconnectJobName));
        const int opens = pipe.OpenCount();
        EndDisconnect();
        EXPECT_EQ(Connected(), c.connected) << c.presses.size();
        EXPECT_EQ(pipe.OpenCount() > opens, c.connected);
        EXPECT_EQ(engine.ToTerminalCount(), terminal);
    }
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// What was pressed runs on what is selected when its turn comes; where that offers no Connect,
// the status bar says so.
TEST_F(LinkQueue, AConnectTheSelectionNoLongerOffersIsSaid) {
    StartHeldDisconnect();
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    Left()->Doc().ClearSelection();
    const int opens = pipe.OpenCount();
    EndDisconnect();
    EXPECT_EQ(pipe.OpenCount(), opens);
    EXPECT_FALSE(Connected());
    EXPECT_EQ(StatusText(), Text(2));
}

} // namespace
