#pragma once
// The main window against the simulator: the link goes through the in-memory pipe on a manual
// clock (waits cost nothing), prompts are scripted and posted work runs on the Qt event loop.
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "platform/linktiming.h"
#include "platform/qt/qtplatform.h"
#include "session/busyflags.h"
#include "session/commands.h"
#include "settings/core/settingsrecord.h"
#include "shell/mainfrm.h"
#include "shell/mainview.h"
#include "shell/statusprogress.h"
#include "tests/sim/simengine.h"
#include "tests/support/fakeprompts.h"
#include "tests/support/manualclock.h"
#include "tests/support/simpipe.h"
#include "topology/leftview.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvtest {

// A matrix at the root with a receiver (and a repeater behind it) and an extender on its
// ports; devices on expansion ports that a detection must never read.
inline const char* kLayeredChain = R"(
device 00 type=7 code=MX0808 flags=0x2800 fw=0x105 sources=8 sinks=8 features=0x0CF4
device 00.02 type=8 code=RX0102 flags=0x0800 fw=0x102 sources=1 sinks=2
device 00.02.01 type=14 code=RP0101 flags=0x2800 fw=0x101 sources=1 sinks=1
device 00.05 type=3 code=TX0100 fw=0x101 sources=1 sinks=0
device 10 type=8 code=RX0101 flags=0x0800 sources=1 sinks=1
device 00.02.11 type=8 code=RX0101 sources=1 sinks=1
)";

inline orvsim::SimChain ParseChain(const std::string& text) {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error;
    return chain;
}

// Runs the event loop until cond holds or ms of real time passed.
template <typename Cond> bool SpinUntil(Cond cond, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MainWinFixture : public ::testing::Test {
protected:
    explicit MainWinFixture(const std::string& chain = kLayeredChain)
        : engine(ParseChain(chain)), pipe(engine) {}

    void SetUp() override {
        orv::SetClock(&clock);
        orv::SetPrompts(&prompts);
        orv::SetUiDispatcher(&dispatcher);
        orv::GetLinkTiming() = orv::LinkTiming{};
        orv::SetLinkHooks({});
        orv::ConSetTransport(0, &pipe);
        orv::ConSetTransport(1, nullptr);
        orv::g_Setting = orv::SettingRecord();
        orv::g_Setting.LinkType = 0;
        orv::g_Setting.ComPort = 3;
        orv::g_bUpgradeBusy = 0;
        orv::g_bWorkerBusy = 0;
        orv::g_bLanSetupBusy = 0;
        orv::TcInitState();
        frame = std::make_unique<orv::CMainFrame>(nullptr);
        frame->resize(1000, 700);
    }

    void TearDown() override {
        EXPECT_TRUE(WaitIdle());
        frame.reset();
        orv::ConClose();
        orv::ConSetTransport(0, nullptr);
        orv::SetLinkHooks({});
        orv::SetUiDispatcher(nullptr);
        orv::SetPrompts(nullptr);
        orv::SetClock(nullptr);
    }

    bool WaitIdle() {
        return SpinUntil([] { return orv::g_bWorkerBusy.load() == 0; });
    }

    void Detect() {
        orv::Commands().Run(orv::ID_DETECT_DEVICE);
        ASSERT_TRUE(WaitIdle());
    }

    // What the status bar says, and its bar in percent of its range.
    std::string StatusText() const { return frame->statusBar()->currentMessage().toStdString(); }
    int BarPercent() const {
        const orv::CStatusProgress* bar = frame->Progress();
        const int span = bar->maximum() - bar->minimum();
        return span > 0 ? (bar->value() - bar->minimum()) * 100 / span : 0;
    }

    orv::CLeftView* Left() { return frame->LeftView(); }
    orv::CMainView* View() { return frame->MainView(); }
    orv::CTuningNode* Root() { return Left()->Doc().Root(); }

    // Selects the node whose item has the text, as a left click does.
    orv::CTuningNode* SelectByText(const QString& text) {
        auto items = Left()->m_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (items.isEmpty())
            return nullptr;
        orv::CTuningNode* node = nullptr;
        Left()->m_tree->FindTNodeByItem(Root(), items.first(), &node);
        Left()->Doc().Select(node);
        return node;
    }
    // A selection of kind, as a click on an item of that kind leaves the document (without the
    // pages): the group root leaves the selected node as it is; a head or a member is that of
    // the root's group (the root joins group 2 first where it is in none). A detected topology
    // has no groups: its selection stays a device node there.
    void SelectKind(orv::GNodeKind kind) {
        orv::CTopologyDoc& doc = Left()->Doc();
        const orv::CGroupNode* member = nullptr;
        const bool grouped = (kind == orv::kGNodeHead || kind == orv::kGNodeMember) &&
                             doc.IsManual() && Root() &&
                             (doc.Groups().FindGNodeOfTNode(Root(), &member) ||
                              doc.JoinGroup(Root(), 2, &member) == orv::kJoinDone);
        switch (kind) {
        case orv::kGNodeNone:
            doc.Select(doc.SelectedNode());
            break;
        case orv::kGNodeRoot:
            doc.SelectGroupRoot();
            break;
        case orv::kGNodeHead:
            if (grouped)
                doc.SelectGroup(doc.Groups().HeadOf(member));
            break;
        case orv::kGNodeMember:
            if (grouped)
                doc.SelectMember(member);
            break;
        }
    }

    // The layer bytes of every descriptor read, in order ("-" for the device on the link).
    std::vector<std::string> DescriptorReads() const {
        std::vector<std::string> out;
        for (const orvsim::SimFrame& f : engine.Log()) {
            if (f.command != orv::TC_GET_NODE_DESCRIPTOR)
                continue;
            if (!f.addressed || f.packet.size() < 3) {
                out.push_back("-");
                continue;
            }
            out.push_back(orvsim::PathText(orvsim::SimPath(f.packet.begin() + 2, f.packet.end())));
        }
        return out;
    }

    static std::string Dump(QTreeWidgetItem* item, int depth = 0) {
        std::string s = std::string(depth * 2, ' ') + item->text(0).toStdString() + "\n";
        for (int i = 0; i < item->childCount(); ++i)
            s += Dump(item->child(i), depth + 1);
        return s;
    }
    std::string TreeDump() {
        std::string s;
        for (int i = 0; i < Left()->m_tree->topLevelItemCount(); ++i)
            s += Dump(Left()->m_tree->topLevelItem(i));
        return s;
    }

    ManualClock clock;
    FakePrompts prompts;
    orv::QtUiDispatcher dispatcher;
    orvsim::SimEngine engine;
    SimPipeTransport pipe;
    std::unique_ptr<orv::CMainFrame> frame;
};

} // namespace orvtest
