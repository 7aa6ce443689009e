// Apply All in the main window: the port-control page's Apply, the Actions command on a group
// head and the tree's context menu start the run as a job named by what it does; the status and
// the bar say it is done before the UI thread shows its end, enables the sheet and only then
// clears the busy flag. The page shows the node's group and alias as the commands leave them.
#include "pages/broadnodepage.h"
#include "session/commands.h"
#include "session/workermsg.h"
#include "shell/jobstatus.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainrig.h"
#include "tests/mainwin/mainwinfixture.h"
#include "topology/core/applyworker.h"
#include "topology/core/broadnode.h"
#include "topology/devicepic.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/elidedlabel.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace orvtest {
namespace {

// Prompts that note what the program's state was when each box came.
class StatePrompts : public FakePrompts {
public:
    orv::MsgResult Message(const std::string& text, orv::MsgIcon icon, orv::MsgButtons buttons,
                           const std::string& caption) override {
        busyAtBox.push_back(orv::g_bWorkerBusy.load());
        sheetEnabledAtBox.push_back(sheetEnabled ? sheetEnabled() : true);
        return FakePrompts::Message(text, icon, buttons, caption);
    }
    std::function<bool()> sheetEnabled;
    std::vector<int> busyAtBox;
    std::vector<bool> sheetEnabledAtBox;
};

class ApplyAll : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        orv::SetPrompts(&statePrompts);
        statePrompts.sheetEnabled = [this] {
            return View()->m_pSheet && View()->m_pSheet->isEnabled();
        };
        statePrompts.onShow = [this](const FakePrompts::Shown&) {
            statusAtBox.push_back(StatusText());
            barAtBox.push_back(BarPercent());
        };
        auto top = orv::BuildNewTopology(0);
        rep = PlaceDevice(top.get(), 1, kRepeater);
        rxBehind = PlaceDevice(rep, 0, kRx300);
        rx = PlaceDevice(top.get(), 2, kRx200);
        engine.Chain() = SimChainOf(*top);
        Left()->Doc().SetManual(true);
        Left()->InstallTopology(std::move(top));
        tree = Left()->m_tree;
        tree->SetMenuRunner([this](QMenu*, const QPoint&) { return menuChoice; });
        frame->show();
    }

    // Selects node as a click does and shows its port-control page.
    orv::CBroadNodePage* ShowPortPage(orv::CTuningNode* node) {
        Left()->Doc().Select(node);
        View()->AcquireDevice(1);
        orv::CAllControlsSheet* sheet = View()->m_pSheet;
        if (!sheet)
            return nullptr;
        QWidget* page = sheet->Page(orv::PageKind::BroadNode);
        sheet->setCurrentWidget(page);
        return qobject_cast<orv::CBroadNodePage*>(page);
    }
    std::vector<std::string> Lines() { return text.Commands(); }
    // Puts the devices into group index, their tree items unfolded, as Join Group does.
    const orv::CGroupNode* Group(int index, std::initializer_list<orv::CTuningNode*> members) {
        for (orv::CTuningNode* n : members)
            EXPECT_EQ(Left()->Doc().JoinGroup(n, index), orv::kJoinDone);
        const orv::CGroupChains& groups = Left()->Doc().Groups();
        const orv::CGroupNode* head = groups.GroupHead(index);
        for (const orv::CGroupNode* g : {groups.GroupRoot(), head})
            if (QTreeWidgetItem* item = orv::CMyTreeCtrl::ItemOf(g))
                item->setExpanded(true);
        return head;
    }

    StatePrompts statePrompts;
    std::vector<std::string> statusAtBox;
    std::vector<int> barAtBox;
    orvsim::SimTextProtocol text{engine};
    orv::CMyTreeCtrl* tree = nullptr;
    orv::CTuningNode* rep = nullptr;
    orv::CTuningNode* rxBehind = nullptr;
    orv::CTuningNode* rx = nullptr;
    int menuChoice = 0;
};

TEST_F(ApplyAll, ThePagesApplyRunsTheNodeAsAJobAndShowsItsEnd) {
    orv::CBroadNodePage* page = ShowPortPage(Root());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->PageReady());
    // The sheet has room for the whole page, its temporary row included.
    EXPECT_GE(page->width(), page->minimumWidth());
    EXPECT_GE(page->height(), orv::FindControl(page, orv::TempButtonId(3, 2))->geometry().bottom());
    page->m_iTxState[0][2] = 0; // the page shows video off on port 2
    Left()->Doc().Saved();
    orv::Control<orv::CColorButton>(page, orv::IDC_BN_APPLY)->click();
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 1) << "the run goes on after the click";
    EXPECT_EQ(StatusText(), "Applying the selected device's settings");
    EXPECT_FALSE(View()->m_pSheet->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(00.01)BS_X=1111", "(00.02)BS_X=0111"}));
    ASSERT_EQ(statePrompts.Count(), 1u);
    EXPECT_EQ(statePrompts.Last().text, "Done !\r\n");
    EXPECT_EQ(statePrompts.Last().icon, orv::MsgIcon::Information);
    EXPECT_EQ(statePrompts.busyAtBox, std::vector<int>{1}) << "busy until the box is closed";
    EXPECT_EQ(statePrompts.sheetEnabledAtBox, std::vector<bool>{false});
    // Under the box the run is over: the bar at its end, the status saying so.
    EXPECT_EQ(statusAtBox, std::vector<std::string>{"Selected device's settings applied"});
    EXPECT_EQ(barAtBox, std::vector<int>{100});
    EXPECT_TRUE(View()->m_pSheet->isEnabled());
    EXPECT_EQ(frame->findChild<orv::CStatusProgress*>()->value(), 0);
    EXPECT_EQ(StatusText(), "Ready");
    EXPECT_FALSE(Root()->m_pService->bFlags & orv::kServiceChanged);
    EXPECT_EQ(page->m_crApplyText, 0u);
    EXPECT_TRUE(Left()->Doc().IsModified());
    // What Apply stored went down the branch: the receiver on port 2 has its output off too.
    orv::BROADNODE_SETTING s;
    orv::ReadNodeSetting(rx, &s);
    EXPECT_FALSE(s.LocalBit(0, 0));
}

TEST_F(ApplyAll, TheActionsCommandOnAGroupHeadRunsEveryMember) {
    const orv::CGroupNode* head = Group(3, {rxBehind, rx, rep});
    Left()->Doc().SelectGroup(head);
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Action(orv::ID_APPLY_ALL_DEVICES)->isEnabled());
    orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(00.01.00)X=1111", "(00.02)X=1111",
                                                 "(00.01.00)BS_X=1111", "(00.01)X=1111"}));
    EXPECT_EQ(statePrompts.Last().text, "Done !\r\n");
    EXPECT_EQ(statusAtBox, std::vector<std::string>{"Applied to the group's devices"});
    EXPECT_EQ(barAtBox, std::vector<int>{100});
}

TEST_F(ApplyAll, AReceiversApplyIsNamedForItAndAFailedRunLeavesNoBarUnderItsBox) {
    orv::CBroadNodePage* page = ShowPortPage(rx);
    ASSERT_NE(page, nullptr);
    orvsim::SimTextFaults faults;
    faults.silent = true; // the receiver does not answer
    text.SetFaults(faults);
    orv::Control<orv::CColorButton>(page, orv::IDC_BN_APPLY)->click();
    EXPECT_EQ(StatusText(), "Applying the selected device's settings");
    ASSERT_TRUE(WaitIdle());
    // Its failure box names it, and stands over a clear status and bar, not over a run still
    // going.
    ASSERT_EQ(statePrompts.Count(), 1u);
    EXPECT_EQ(statePrompts.Last().text,
              "Error !\r\nThe settings were not applied to these devices:\r\n<3> 200M Rx (00.02)");
    EXPECT_EQ(statePrompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(statusAtBox, std::vector<std::string>{"Ready"});
    EXPECT_EQ(barAtBox, std::vector<int>{0});
}

// The selected device's run stops at the device on its links that does not answer: the one box
// names it, and the device after it as not sent.
TEST_F(ApplyAll, ANodeRunNamesTheDeviceThatFailedAndThoseNotSent) {
    {
        std::lock_guard lock(engine.Mutex());
        engine.Chain() = SimChainOf(*Root(), rep); // the repeater on port 1 unplugged
    }
    Left()->Doc().Select(Root());
    frame->UpdateCommandStates();
    ASSERT_TRUE(orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(00.01)BS_X=1111", "(00.01)BS_X=1111"}));
    ASSERT_EQ(statePrompts.Count(), 1u);
    EXPECT_EQ(
        statePrompts.Last().text,
        "Error !\r\nThe settings were not applied to these devices:\r\n<2> Repeater (00.01)\r\n"
        "<3> 200M Rx (00.02) (not sent: the run stopped at the failure)");
    EXPECT_EQ(statePrompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(statusAtBox, std::vector<std::string>{"Ready"});
    EXPECT_EQ(barAtBox, std::vector<int>{0});
}

// A group whose member does not answer: the walk goes on past it, and the run ends with one box
// that names that member as the tree names it (its alias, its address) and says the others were
// applied; no "Done !", and neither the status nor the bar says the run got through. With every
// member answering the same group ends "Done !". In each language.
class SilentMember : public ApplyAll, public ::testing::WithParamInterface<int> {};

TEST_P(SilentMember, OneBoxNamesItAndNothingSaysDone) {
    orv::g_bLanguage = static_cast<uint8_t>(GetParam());
    const std::u16string alias = u"Lobby";
    std::copy(alias.begin(), alias.end(), rx->m_pService->szAlias);
    const orv::CGroupNode* head = Group(3, {rxBehind, rx, rep});
    {
        std::lock_guard lock(engine.Mutex());
        engine.Chain() = SimChainOf(*Root(), rx); // the receiver on port 2 unplugged
    }
    Left()->Doc().SelectGroup(head);
    frame->UpdateCommandStates();
    ASSERT_TRUE(orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"(00.01.00)X=1111", "(00.02)X=1111", "(00.02)X=1111",
                                        "(00.01.00)BS_X=1111", "(00.01)X=1111"}));
    ASSERT_EQ(statePrompts.Count(), 1u) << "one box for the run";
    const std::string name = Left()->DeviceName(rx);
    if (GetParam() == 0) {
        EXPECT_EQ(name, "<3> 200M Rx [Lobby] (00.02)");
    }
    EXPECT_EQ(statePrompts.Last().text,
              std::string(orv::LocalText(orv::g_WorkerMsg, orv::kRowNotApplied)) + "\r\n" + name +
                  "\r\n\r\n" +
                  orv::FormatText(orv::LocalText(orv::g_WorkerMsg, orv::kRowAppliedOthers), 2));
    EXPECT_EQ(statePrompts.Last().icon, orv::MsgIcon::Stop);
    ASSERT_EQ(statusAtBox.size(), 1u);
    EXPECT_NE(statusAtBox[0], orv::JobDoneText(orv::kApplyAllJobName));
    if (GetParam() == 0) {
        EXPECT_EQ(statusAtBox[0], "Ready");
    }
    EXPECT_EQ(barAtBox, std::vector<int>{0});
    EXPECT_TRUE(View()->m_pSheet == nullptr || View()->m_pSheet->isEnabled());

    {
        std::lock_guard lock(engine.Mutex());
        engine.Chain() = SimChainOf(*Root());
    }
    frame->UpdateCommandStates();
    ASSERT_TRUE(orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(statePrompts.Count(), 2u);
    EXPECT_EQ(statePrompts.Last().text, orv::LocalText(orv::g_WorkerMsg, 5));
    EXPECT_EQ(statePrompts.Last().icon, orv::MsgIcon::Information);
    EXPECT_EQ(statusAtBox.back(), orv::JobDoneText(orv::kApplyAllJobName));
    EXPECT_EQ(barAtBox.back(), 100);
}

std::string LanguageName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"English", "TraditionalChinese", "SimplifiedChinese"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Languages, SilentMember, ::testing::Values(0, 1, 2), LanguageName);

TEST_F(ApplyAll, ThePortPageShowsTheGroupAndAliasAsJoinQuitAndAliasLeaveThem) {
    orv::CBroadNodePage* page = ShowPortPage(rx);
    ASSERT_NE(page, nullptr);
    auto* group = orv::Control<QLabel>(page, orv::IDC_BN_GROUP);
    EXPECT_EQ(group->text(), "Group: None");
    Left()->SetDeviceTypeRunner([](bool, const orv::CTuningNode*) -> std::optional<int> {
        return 2; // GP-03
    });
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    QApplication::processEvents();
    EXPECT_EQ(group->text(), "Group: GP-03");
    orv::Commands().Run(orv::ID_QUIT_GROUP);
    QApplication::processEvents();
    EXPECT_EQ(group->text(), "Group: None");

    tree->SetAliasDialogRunner([] {
        orv::PORT_ALIAS& record = orv::AliasExchangeRecord(true);
        const std::u16string alias = u"Lobby";
        record.szAlias.fill(0);
        std::copy(alias.begin(), alias.end(), record.szAlias.begin());
        return true;
    });
    orv::Commands().Run(orv::ID_EDIT_ALIAS);
    QApplication::processEvents();
    EXPECT_EQ(orv::Control<orv::CElidedLabel>(page, orv::IDC_BN_ALIAS)->FullText(), "[Lobby]");
    // The page is the same page throughout: its port selection stays.
    EXPECT_EQ(View()->m_pSheet->Page(orv::PageKind::BroadNode), page);
}

TEST_F(ApplyAll, TheTreesContextMenuRunsTheSelectedDevice) {
    Left()->Doc().Select(rep);
    menuChoice = orv::kMenuApplyAll;
    QTreeWidgetItem* item = orv::CMyTreeCtrl::ItemOf(rep);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(item).center());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(00.01.00)BS_X=1111", "(00.01)X=1111"}));
    EXPECT_EQ(statePrompts.Count(), 1u);
}

// Quit Group on a member clicked in the group, from the toolbar or the tree's context menu: the
// device stays the selection in its own place in the tree, alone in bold, with its pages, and
// Apply there goes to it as the status says.
struct QuitCase {
    const char* name;
    bool fromContextMenu;
};

class QuitGroupThenApply : public ApplyAll, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitGroupThenApply, TheDeviceStaysSelectedAndShownAndApplyGoesToIt) {
    Group(3, {rx}); // its last member: the head goes with it
    QTreeWidgetItem* memberItem =
        orv::CMyTreeCtrl::ItemOf(tree->Doc().Groups().GroupHead(3)->m_pNext);
    ASSERT_NE(memberItem, nullptr);
    tree->scrollToItem(memberItem);
    const QPoint at = tree->visualItemRect(memberItem).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(Left()->Doc().SelectedKind(), orv::kGNodeMember);
    ASSERT_EQ(Left()->Doc().PageNode(), rx);
    if (GetParam().fromContextMenu) {
        menuChoice = orv::kMenuQuitGroup;
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    } else {
        frame->UpdateCommandStates();
        ASSERT_TRUE(frame->Action(orv::ID_QUIT_GROUP)->isEnabled());
        frame->Action(orv::ID_QUIT_GROUP)->trigger();
    }
    QApplication::processEvents();
    EXPECT_EQ(rx->m_bGroupNo, orv::kGroupNone);
    EXPECT_EQ(tree->Doc().Groups().GroupHead(3), nullptr);
    // Selected where it stands, and the only item in bold.
    EXPECT_EQ(Left()->Doc().SelectedKind(), orv::kGNodeNone);
    EXPECT_EQ(Left()->Doc().SelectedNode(), rx);
    QTreeWidgetItem* item = orv::CMyTreeCtrl::ItemOf(rx);
    EXPECT_EQ(tree->currentItem(), item);
    EXPECT_TRUE(item->isSelected());
    std::vector<std::string> bold;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->font(0).bold())
            bold.push_back((*it)->text(0).toStdString());
    EXPECT_EQ(bold, std::vector<std::string>{item->text(0).toStdString()});
    // Its pages, live, showing it out of the group.
    EXPECT_EQ(Left()->Doc().PageNode(), rx);
    ASSERT_NE(View()->m_pSheet, nullptr);
    EXPECT_TRUE(View()->m_pSheet->isEnabled());
    auto* page =
        qobject_cast<orv::CBroadNodePage*>(View()->m_pSheet->Page(orv::PageKind::BroadNode));
    ASSERT_NE(page, nullptr);
    View()->m_pSheet->setCurrentWidget(page);
    EXPECT_EQ(orv::Control<QLabel>(page, orv::IDC_BN_GROUP)->text(), "Group: None");
    orv::Control<orv::CColorButton>(page, orv::IDC_BN_APPLY)->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Lines(), std::vector<std::string>{"(00.02)X=1111"});
    ASSERT_EQ(statePrompts.Count(), 1u);
    EXPECT_EQ(statePrompts.Last().text, "Done !\r\n");
    EXPECT_EQ(statusAtBox, std::vector<std::string>{"Selected device's settings applied"});
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitGroupThenApply,
                         ::testing::Values(QuitCase{"FromTheToolbar", false},
                                           QuitCase{"FromTheContextMenu", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A transmitter with nothing on its ports has no one to send its settings to: its Apply, the
// Actions command and a group of such transmitters say so, not that they applied anything.
TEST_F(ApplyAll, NothingOnThePortsSaysThereWasNothingToSend) {
    Left()->InstallTopology(orv::BuildNewTopology(1)); // a Tx 8-Port, every port empty
    orv::CBroadNodePage* page = ShowPortPage(Root());
    ASSERT_NE(page, nullptr);
    orv::Control<orv::CColorButton>(page, orv::IDC_BN_APPLY)->click();
    ASSERT_TRUE(WaitIdle());
    orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES);
    ASSERT_TRUE(WaitIdle());
    const orv::CGroupNode* head = Group(0, {Root()});
    Left()->Doc().SelectGroup(head);
    orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Lines().empty());
    std::vector<std::string> texts;
    for (const FakePrompts::Shown& box : statePrompts.All()) {
        texts.push_back(box.text);
        EXPECT_EQ(box.icon, orv::MsgIcon::Information);
    }
    const std::string node = orv::LocalText(orv::g_WorkerMsg, orv::kRowNothingToSendNode);
    const std::string group = orv::LocalText(orv::g_WorkerMsg, orv::kRowNothingToSendGroup);
    EXPECT_EQ(texts, (std::vector<std::string>{node, node, group}));
    EXPECT_EQ(node, "Nothing to send !\r\nNo device is connected to the ports of the selected "
                    "device.");
    // Under each box the status says nothing was applied, and the bar is not full.
    EXPECT_EQ(statusAtBox, (std::vector<std::string>{"Ready", "Ready", "Ready"}));
    EXPECT_EQ(barAtBox, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(View()->m_pSheet->isEnabled());
}

TEST_F(ApplyAll, ADoubleClickOnAPortEditsTheAliasOfTheNodeThere) {
    orv::CBroadNodePage* page = ShowPortPage(Root());
    ASSERT_NE(page, nullptr);
    int asked = 0;
    bool answer = true;
    tree->SetAliasDialogRunner([&] {
        ++asked;
        orv::PORT_ALIAS& record = orv::AliasExchangeRecord(true);
        const std::u16string alias = u"Stage left";
        record.szAlias.fill(0);
        std::copy(alias.begin(), alias.end(), record.szAlias.begin());
        record.bIcon = 5;
        return answer;
    });
    Left()->Doc().Saved();
    QTest::mouseDClick(orv::Control<orv::CColorButton>(page, orv::IDC_BN_TX_BUTTON + 1),
                       Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(orv::GetNodeAlias(rep), "Stage left");
    EXPECT_EQ(rep->m_pService->bIcon, 5);
    EXPECT_EQ(orv::Control<QLabel>(page, orv::IDC_BN_TX_NAME + 1)->text().toStdString(),
              "Stage left");
    EXPECT_TRUE(orv::CMyTreeCtrl::ItemOf(rep)->text(0).contains("[Stage left]"));
    EXPECT_TRUE(Left()->Doc().IsModified());

    // A cancelled dialog changes nothing; an empty port's node takes an alias too.
    answer = false;
    page->BnDbClickedButtonOut(0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(orv::GetNodeAlias(Root()->Child(0)), "");
}

TEST_F(ApplyAll, NothingStartsWhileBusyOrWithoutASelection) {
    orv::g_bLanSetupBusy = 1;
    EXPECT_FALSE(View()->ApplyAllDevices(0, 1));
    orv::g_bLanSetupBusy = 0;
    Left()->Doc().Select(nullptr);
    EXPECT_FALSE(View()->ApplyAllDevices(0, 1));
    Left()->Doc().Select(rep);
    EXPECT_FALSE(View()->ApplyAllDevices(2, 0)) << "no group head selected";
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(statePrompts.Count(), 0u);
}

} // namespace
} // namespace orvtest
