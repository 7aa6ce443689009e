// The device's fate as the screen tells it, with the whole console against the simulator on a
// real wire:
// - a device that restarts while its pages are shown (its TCP/IP service gone for a while and
//   back on the same port, or its pseudo-terminal replaced as an adapter pulled out and put
//   back) is reached again by the next page action, and the status bar says the link is down
//   meanwhile; a device still away costs each action one box with the link's reason;
// - a device that answers the port-mode probe but no frame keeps the window answering through
//   Connect and Detect Device: a menu opens at once, the commands that would touch the link are
//   greyed, the status bar says what the console waits for, the waits run out as the protocol's
//   time-outs say, and a close asked for meanwhile is told at once and made after.
#include "consolerig.h"
#include "link/common.h"
#include "link/conlink.h"
#include "link/tuningcontrol.h"
#include "pages/matrixpage.h"
#include "pages/routinglayout.h"
#include "session/commands.h"
#include "session/pagetext.h"
#include "shell/devicewait.h"
#include "shell/jobstatus.h"
#include "shell/propsht.h"
#include "shell/statusstatic.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace devicefate {
namespace {

using orvtest::SteadyClock;
using orvtest::Wire;

// A matrix with presets, and a receiver on its one port.
const char* const kChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=2 sinks=1 features=0x0CF4 presets=8
device 00.00 type=8 code=RX0101 fw=0x101 sources=1 sinks=1
)";

int Ms(SteadyClock::duration d) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

class DeviceFate : public orvtest::ConsoleRig {
protected:
    void StartOn(Wire wire) {
        ASSERT_NO_FATAL_FAILURE(StartConsole(wire, kChain));
        if (wire == Wire::Pty) {
            ASSERT_NO_FATAL_FAILURE(UseAdapter());
        }
    }

    void Detect() {
        if (Left()->Doc().IsModified())
            timed.QueueAnswer(orv::MsgResult::DontSave);
        orv::Commands().Run(orv::ID_DETECT_DEVICE);
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }, 60000));
        ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 2 device(s) detected");
    }

    // The matrix's routing page, as a double-click shows it.
    void ShowMatrixPage() {
        ASSERT_NO_FATAL_FAILURE(Detect());
        Left()->Doc().Select(Left()->Doc().Root());
        View()->AcquireDevice(1);
        ASSERT_NE(View()->m_pSheet, nullptr) << timed.Last().text;
        m_page = View()->m_pSheet->Page(orv::PageKind::Matrix);
        ASSERT_NE(m_page, nullptr);
        View()->m_pSheet->setCurrentWidget(m_page);
        ASSERT_TRUE(orvtest::SpinEvents([this] { return m_page->isVisible(); }));
    }

    // The page's Save as the user clicks it (a click is an action of the user's). Runs until
    // its box has come.
    void ClickSave() {
        auto* save = orv::Control<QAbstractButton>(m_page, orv::kIdSave);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    }

    size_t SavedFrames() {
        size_t n = 0;
        for (const orvsim::SimFrame& f : engine.Log())
            n += f.command == orv::TC_SAVE_PRESET ? 1 : 0;
        return n;
    }

    bool LinkShownDown() {
        return Frame()->LinkIcon()->IsDown() &&
               Frame()->statusBar()->currentMessage() ==
                   QCoreApplication::translate(
                       "orv::MainWindow",
                       "The link to the device is down: the next action opens it again.");
    }

    // The device goes away as a restart takes it: its TCP/IP service closes (the console's
    // reader tries once to make the connection again, in vain), or its adapter is pulled out.
    void DeviceGoes(Wire wire) {
        if (wire == Wire::Tcp) {
            m_port = tcp->Port();
            tcp->Stop();
            // The console sees the connection go and says so.
            ASSERT_TRUE(orvtest::SpinEvents([this] { return LinkShownDown(); }, 10000));
        } else {
            UnplugAdapter();
        }
    }

    // It is back: listening on the same port, or on a new terminal behind the same link.
    void DeviceComesBack(Wire wire) {
        std::string error;
        if (wire == Wire::Tcp) {
            orvsim::SimTcpOptions options;
            options.port = m_port;
            tcp = std::make_unique<orvsim::SimTcpServer>(engine, options);
            ASSERT_TRUE(tcp->Start(&error)) << error;
        } else {
            ASSERT_NO_FATAL_FAILURE(PlugAdapterBack());
        }
    }

    QWidget* m_page = nullptr;
    uint16_t m_port = 0;
};

class Restart : public DeviceFate, public ::testing::TestWithParam<Wire> {
protected:
    void TearDown() override { StopConsole(); }
};

TEST_P(Restart, TheNextPageActionReachesTheDeviceAgain) {
    const Wire wire = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOn(wire));
    ASSERT_NO_FATAL_FAILURE(ShowMatrixPage());
    ASSERT_NO_FATAL_FAILURE(DeviceGoes(wire));
    ASSERT_NO_FATAL_FAILURE(DeviceComesBack(wire));

    const size_t before = SavedFrames();
    timed.Clear();
    ASSERT_NO_FATAL_FAILURE(ClickSave());
    ASSERT_EQ(timed.Count(), 1u) << timed.Last().text;
    EXPECT_EQ(timed.Last().text, orv::PageMsg(6));
    EXPECT_EQ(SavedFrames(), before + 1);
    EXPECT_EQ(orv::ConIsOpen(), 1);
    EXPECT_TRUE(orvtest::SpinEvents([this] { return !Frame()->LinkIcon()->IsDown(); }));
}

// Still away: each action tries once, and its box says why it failed.
TEST_P(Restart, AnActionWhileTheDeviceIsAwayFailsWithTheLinksReasonOnce) {
    const Wire wire = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOn(wire));
    ASSERT_NO_FATAL_FAILURE(ShowMatrixPage());
    ASSERT_NO_FATAL_FAILURE(DeviceGoes(wire));

    const std::string link =
        wire == Wire::Tcp
            ? orv::FormatText(orv::LocalText(orv::g_LinkErr, 2), 127, 0, 0, 1,
                              static_cast<int>(m_port))
            : orv::FormatText(orv::LocalText(orv::g_LinkErr, 1), orvtest::kSimComPort);
    for (int action = 0; action < 2; ++action) {
        SCOPED_TRACE(action);
        timed.Clear();
        ASSERT_NO_FATAL_FAILURE(ClickSave());
        // The link's box with its reason, then the action's own.
        ASSERT_EQ(timed.Count(), 2u) << timed.Last().text;
        const std::string first = timed.All()[0].text;
        EXPECT_EQ(first.rfind(link + "\r\n", 0), 0u) << first;
        EXPECT_GT(first.size(), link.size() + 2) << "no reason line";
        EXPECT_EQ(timed.Last().text, orv::PageMsg(8));
        EXPECT_TRUE(LinkShownDown());
    }
}

INSTANTIATE_TEST_SUITE_P(Wires, Restart, ::testing::Values(Wire::Tcp, Wire::Pty),
                         [](const auto& info) { return orvtest::WireName(info.param); });

// A device that answers the probe and no frame, met by Connect or by Detect Device.
enum class Action { Connect, Detect };

struct SilentCase {
    const char* name;
    Wire wire;
    Action action;
};

void PrintTo(const SilentCase& c, std::ostream* os) {
    *os << c.name;
}

class SilentDevice : public DeviceFate, public ::testing::TestWithParam<SilentCase> {
protected:
    void TearDown() override { StopConsole(); }

    // The console on the case's wire with the chain detected, then the device hangs: it answers
    // the probe and no frame. A topology the console asks about is not saved.
    void DetectThenHang() {
        ASSERT_NO_FATAL_FAILURE(StartOn(GetParam().wire));
        ASSERT_NO_FATAL_FAILURE(Detect());
        orvsim::SimFaults hung;
        hung.framesUnanswered = true;
        engine.SetFaults(hung);
        timed.onShow = [this](const orvtest::FakePrompts::Shown& shown) {
            if (shown.buttons == orv::MsgButtons::SaveDontSaveCancel)
                timed.QueueAnswer(orv::MsgResult::DontSave);
        };
    }

    // Starts the action as the user does and returns once it is over.
    void Run(Action action) {
        if (action == Action::Connect) {
            Left()->Doc().Select(Left()->Doc().Root());
            orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        } else {
            orv::Commands().Run(orv::ID_DETECT_DEVICE);
        }
    }
};

TEST_P(SilentDevice, TheWindowAnswersAndTheWaitRunsOutAsTheTimeOutsSay) {
    const SilentCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(DetectThenHang());
    const size_t probes = static_cast<size_t>(engine.ProbeCount());

    QMenuBar* bar = Frame()->menuBar();
    QAction* actions = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->menu()->actions().contains(Frame()->Action(orv::ID_CONNECT_DEVICE)))
            actions = a;
    ASSERT_NE(actions, nullptr);
    const QString waitingFor =
        QString::fromUtf8(c.action == Action::Connect ? orv::LocalText(orv::g_ConnectStatusText, 1)
                                                      : orv::JobTitle(orv::kDetectJobName).c_str());

    // A second into the wait: the menu is clicked open, as a user would, and looked at.
    int opened = -1;
    bool greyed = false, said = false, treeTookIt = false;
    QTimer::singleShot(1000, [&] {
        ASSERT_TRUE(orv::g_bDeviceWaitBusy.load()) << "the wait was over before the click";
        const auto click = SteadyClock::now();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(actions).center());
        orvtest::SpinEvents([&] { return actions->menu()->isVisible(); }, 5000);
        opened = Ms(SteadyClock::now() - click);
        greyed = !Frame()->Action(orv::ID_CONNECT_DEVICE)->isEnabled() &&
                 !Frame()->Action(orv::ID_DETECT_DEVICE)->isEnabled();
        said = Frame()->statusBar()->currentMessage() == waitingFor;
        QTest::keyClick(actions->menu(), Qt::Key_Escape);
        // The tree the wait began in takes no click meanwhile.
        const orv::CTuningNode* selected = Left()->Doc().SelectedNode();
        auto* tree = Left()->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        treeTookIt = Left()->Doc().SelectedNode() != selected;
    });
    const auto start = SteadyClock::now();
    timed.Clear();
    Run(c.action);
    const int took = Ms(SteadyClock::now() - start);

    EXPECT_GE(opened, 0) << "the menu never opened";
    // A frozen window takes seconds; a running one a turn of its event loop.
    EXPECT_LT(opened, 1000);
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(said) << Frame()->statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(treeTookIt);
    // The port answered its probe, then the descriptor's two tries ran out: one box says so.
    EXPECT_GT(static_cast<size_t>(engine.ProbeCount()), probes);
    ASSERT_GE(timed.Count(), 1u);
    EXPECT_EQ(timed.Last().text, orv::LocalText(orv::g_LinkErr, 5));
    EXPECT_GT(took, 1000);
    // Once over, what the wait greyed is given back.
    EXPECT_TRUE(orvtest::SpinEvents(
        [this] { return Frame()->Action(orv::ID_DETECT_DEVICE)->isEnabled(); }, 5000));
}

// The window manager's close in the middle of the wait: the status bar says at once that the
// console closes when the wait is over, and it does.
TEST_P(SilentDevice, ACloseIsToldAtOnceAndMadeWhenTheWaitIsOver) {
    ASSERT_NO_FATAL_FAILURE(DetectThenHang());
    bool told = false;
    QTimer::singleShot(500, [&] {
        QWindowSystemInterface::handleCloseEvent(Frame()->windowHandle());
        orvtest::SpinEvents(
            [&] {
                return Frame()->statusBar()->currentMessage() ==
                       QString::fromUtf8(orv::LocalText(orv::g_DeviceWaitText, 2));
            },
            1000);
        told = Frame()->statusBar()->currentMessage() ==
               QString::fromUtf8(orv::LocalText(orv::g_DeviceWaitText, 2));
        EXPECT_TRUE(Frame()->isVisible());
    });
    Run(GetParam().action);
    EXPECT_TRUE(told);
    EXPECT_TRUE(orvtest::SpinEvents([this] { return !Frame()->isVisible(); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Waits, SilentDevice,
                         ::testing::Values(SilentCase{"ConnectTcp", Wire::Tcp, Action::Connect},
                                           SilentCase{"ConnectPty", Wire::Pty, Action::Connect},
                                           SilentCase{"DetectTcp", Wire::Tcp, Action::Detect},
                                           SilentCase{"DetectPty", Wire::Pty, Action::Detect}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace devicefate
