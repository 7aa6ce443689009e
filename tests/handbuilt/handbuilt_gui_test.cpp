// A chain built by hand in the main window: Create New Device File with the device-type dialog,
// the tree items of the chain, Join Group and Quit Group from the menu and the tree's context
// menu with their messages and group items, and what freeing nodes does to the groups.
#include "link/common.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/support/casename.h"
#include "topology/core/devicetyperows.h"
#include "topology/core/nodetable.h"
#include "topology/devicepic.h"
#include "topology/devicetype.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

using orvtest::MainWinFixture;

// What the device-type dialog showed when it was answered.
struct Shown {
    QString caption;
    QString label;
    QStringList rows;
    int current = -2;
    bool seen = false;
};

class HandBuilt : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        tree = Left()->m_tree;
        tree->SetMenuRunner([this](QMenu* menu, const QPoint&) {
            menuEnabled.clear();
            for (QAction* a : menu->actions())
                if (a->isEnabled())
                    menuEnabled.push_back(a->data().toInt());
            ++menusShown;
            return menuChoice;
        });
    }

    // Answers the next modal device-type dialog: row >= 0 picks it and applies, -1 cancels.
    void AnswerNextDialog(int row) {
        shown = Shown{};
        QTimer::singleShot(0, [this, row] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            shown.seen = true;
            shown.caption = dlg->windowTitle();
            shown.label = orv::Control<QLabel>(dlg, orv::kDeviceTypeLabelId)->text();
            auto* combo = orv::Control<QComboBox>(dlg, orv::kDeviceTypeComboId);
            for (int i = 0; i < combo->count(); ++i)
                shown.rows << combo->itemText(i);
            shown.current = combo->currentIndex();
            if (row < 0) {
                orv::Control<QPushButton>(dlg, 2)->click();
                return;
            }
            combo->setCurrentIndex(row);
            orv::Control<QPushButton>(dlg, 1)->click();
        });
    }

    void NewChain(int row) {
        AnswerNextDialog(row);
        orv::Commands().Run(orv::ID_NEW_DEVICE);
        ASSERT_TRUE(shown.seen);
    }

    QTreeWidgetItem* Item(const QString& text) {
        auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    void Click(QTreeWidgetItem* item) {
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    // A right press on the item with the menu's answer chosen.
    void ContextMenu(QTreeWidgetItem* item, int choice) {
        menuChoice = choice;
        tree->scrollToItem(item);
        QTest::mousePress(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(item).center());
    }

    orv::CMyTreeCtrl* tree = nullptr;
    Shown shown;
    int menuChoice = 0;
    int menusShown = 0;
    std::vector<int> menuEnabled;
};

struct RootCase {
    int row;
    uint8_t kind;
    const char* tree;
};
void PrintTo(const RootCase& c, std::ostream* os) {
    *os << "row " << c.row;
}

class NewChainKinds : public HandBuilt, public ::testing::WithParamInterface<RootCase> {};

TEST_P(NewChainKinds, CreateNewDeviceFileBuildsTheRootWithItsEmptyPorts) {
    frame->show();
    NewChain(GetParam().row);
    EXPECT_EQ(shown.caption, "Device Type");
    EXPECT_EQ(shown.label, "Select device's type (KXR Only)");
    EXPECT_EQ(shown.rows, (QStringList{"Tx 1-Port", "Tx 4-Port", "Tx 8-Port", "Tx 16-Port"}));
    EXPECT_EQ(shown.current, 0);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->m_bKXRDeviceType, GetParam().kind);
    EXPECT_EQ(TreeDump(), GetParam().tree);
    EXPECT_TRUE(Left()->Doc().IsManual());
    EXPECT_TRUE(Left()->Doc().IsModified());
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_EQ(tree->Doc().SelectedKind(), orv::kGNodeNone);
    EXPECT_EQ(orv::g_wTreeBuffCount, 1);
    EXPECT_TRUE(frame->Action(orv::ID_DISPLAY_ADDRESS)->isEnabled());
    // The root and its ports are in sight, not folded under the root.
    EXPECT_TRUE(orv::CMyTreeCtrl::ItemOf(Root())->isExpanded());
    EXPECT_TRUE(tree->visualItemRect(orv::CMyTreeCtrl::ItemOf(Root()->Child(0))).isValid());
    // A hand-built device in no group: Join Group is available, Quit Group is not.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Action(orv::ID_JOIN_GROUP)->isEnabled());
    EXPECT_FALSE(frame->Action(orv::ID_QUIT_GROUP)->isEnabled());
    EXPECT_FALSE(frame->Action(orv::ID_CONNECT_DEVICE)->isEnabled());
    EXPECT_TRUE(prompts.All().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Roots, NewChainKinds,
    ::testing::Values(RootCase{0, 2, "Tx  1-Port\n  <1> \n"},
                      RootCase{1, 0, "Tx  4-Port\n  <1> \n  <2> \n  <3> \n  <4> \n<L> \n"},
                      RootCase{2, 1,
                               "Tx  8-Port\n  <1> \n  <2> \n  <3> \n  <4> \n  <5> \n  <6> \n"
                               "  <7> \n  <8> \n<L> \n"},
                      RootCase{3, 6,
                               "Tx 16-Port\n  <1> \n  <2> \n  <3> \n  <4> \n  <5> \n  <6> \n"
                               "  <7> \n  <8> \n  <9> \n  <10> \n  <11> \n  <12> \n  <13> \n"
                               "  <14> \n  <15> \n  <16> \n<L> \n"}),
    [](const auto& info) { // the root's line: "Tx_4_Port"
        const std::string tree = info.param.tree;
        return orvtest::CaseName(tree.substr(0, tree.find('\n')));
    });

TEST_F(HandBuilt, ANewChainReplacesTheOldOneAndCancelKeepsIt) {
    frame->show();
    NewChain(3); // Tx 16-Port
    EXPECT_EQ(orv::TNodeCount(), 18u);
    // The root is clicked: a hand-built node shows its pages without device traffic.
    Click(orv::CMyTreeCtrl::ItemOf(Root()));
    EXPECT_NE(View()->m_pSheet, nullptr);
    EXPECT_TRUE(engine.Log().empty());

    // Another root kind (the old chain not saved): the old chain, its sheet and its selection
    // are gone; the new root is selected and shows its own pages.
    QPointer<QWidget> oldSheet = View()->m_pSheet;
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    NewChain(0);
    EXPECT_EQ(Root()->m_bKXRDeviceType, 2);
    EXPECT_EQ(orv::TNodeCount(), 2u);
    EXPECT_TRUE(oldSheet.isNull());
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_EQ(Left()->Doc().PageNode(), Root());

    orv::CTuningNode* before = Root();
    Left()->Doc().Saved();
    NewChain(-1);
    EXPECT_EQ(Root(), before);
    EXPECT_FALSE(Left()->Doc().IsModified());
    EXPECT_EQ(TreeDump(), "Tx  1-Port\n  <1> \n");
}

TEST_F(HandBuilt, TheTypeDialogOffersWhatFitsTheSelectedNode) {
    NewChain(1); // Tx 4-Port
    orv::CTuningNode* port = Root()->Child(2);
    AnswerNextDialog(2);
    EXPECT_EQ(Left()->ChooseDeviceKind(port), std::optional<int>(7));
    EXPECT_EQ(shown.rows, (QStringList{"Repeater", "100M Rx", "200M Rx", "300M Rx"}));
    AnswerNextDialog(3);
    EXPECT_EQ(Left()->ChooseDeviceKind(Root()->Child(orv::kExpansionSlot)),
              std::optional<int>(orv::kKindDisplay));
    EXPECT_EQ(shown.rows, (QStringList{"Tx 4-Port", "Tx 8-Port", "Tx 16-Port", "Display"}));
    // The root itself offers nothing: there is nothing to apply, only Cancel.
    bool okEnabled = true;
    QTimer::singleShot(0, [&okEnabled] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        okEnabled = orv::Control<QPushButton>(dlg, 1)->isEnabled();
        orv::Control<QPushButton>(dlg, 1)->click();
        orv::Control<QPushButton>(dlg, 2)->click();
    });
    EXPECT_EQ(Left()->ChooseDeviceKind(Root()), std::nullopt) << "no kind 0 slips through";
    EXPECT_FALSE(okEnabled);
}

// Every command of the tree's context menu on an empty port: offered only where it can act, and
// what an offered one does; one that is not offered does nothing at all.
struct EmptyPortCase {
    const char* name;
    int menuId;
    bool copied;   // the receiver on port 1 is copied first
    bool linkOpen; // the link is open
    bool offered;
    const char* portText; // the port's item afterwards
    bool typeDialog;      // the device-type dialog was shown
    bool modified;
    bool linkOpenAfter;
};
void PrintTo(const EmptyPortCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyPortCommands : public HandBuilt, public ::testing::WithParamInterface<EmptyPortCase> {};

TEST_P(EmptyPortCommands, OfferOnlyWhatActsOnTheEmptyPort) {
    const EmptyPortCase& c = GetParam();
    frame->show();
    NewChain(1); // Tx 4-Port
    // A 300M Rx on port 1 (the third row for a Tx port); port 2 stays empty.
    Left()->Doc().Select(Root()->Child(0));
    AnswerNextDialog(3);
    orv::Commands().Run(orv::ID_ADD_NEW_DEVICE);
    ASSERT_EQ(Item("<1> 300M Rx"), orv::CMyTreeCtrl::ItemOf(Root()->Child(0)));
    if (c.copied) {
        Click(Item("<1> 300M Rx"));
        ContextMenu(Item("<1> 300M Rx"), orv::kMenuCopy);
        ASSERT_EQ(Left()->Doc().CopiedNode(), Root()->Child(0));
    }
    if (c.linkOpen) {
        ASSERT_EQ(View()->OpenLink(), 1);
    }
    orv::CTuningNode* port = Root()->Child(1);
    Click(Item("<2> "));
    ASSERT_EQ(Left()->Doc().SelectedNode(), port);
    Left()->Doc().Saved();
    prompts.Clear();
    tree->SetAliasDialogRunner([] {
        orv::PORT_ALIAS& record = orv::AliasExchangeRecord(true);
        const std::u16string alias = u"Lobby";
        record.szAlias.fill(0);
        std::copy(alias.begin(), alias.end(), record.szAlias.begin());
        return true;
    });
    frame->UpdateCommandStates();
    const int command = orv::kSelectionCommands[c.menuId - orv::kMenuConnect];
    EXPECT_EQ(frame->Action(command)->isEnabled(), c.offered);
    AnswerNextDialog(3); // a device's kind, or a group, should either dialog open
    ContextMenu(Item("<2> "), c.menuId);
    ASSERT_TRUE(WaitIdle());
    QApplication::processEvents();
    EXPECT_EQ(std::find(menuEnabled.begin(), menuEnabled.end(), c.menuId) != menuEnabled.end(),
              c.offered);
    EXPECT_EQ(orv::CMyTreeCtrl::ItemOf(port)->text(0).toStdString(), c.portText);
    EXPECT_EQ(shown.seen, c.typeDialog);
    EXPECT_EQ(Left()->Doc().IsModified(), c.modified);
    EXPECT_EQ(orv::ConIsOpen() != 0, c.linkOpenAfter);
    EXPECT_EQ(Item("Group "), nullptr);
    EXPECT_EQ(port->m_bGroupNo, 0);
    EXPECT_TRUE(prompts.All().empty()) << prompts.Last().text;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EmptyPortCommands,
    ::testing::Values(
        EmptyPortCase{"Connect", orv::kMenuConnect, false, true, false, "<2> ", false, false, true},
        EmptyPortCase{"Disconnect", orv::kMenuDisconnect, false, true, true, "<2> ", false, false,
                      false},
        EmptyPortCase{"Reboot", orv::kMenuReboot, false, true, false, "<2> ", false, false, true},
        EmptyPortCase{"ApplyAll", orv::kMenuApplyAll, false, true, false, "<2> ", false, false,
                      true},
        EmptyPortCase{"AddNewDevice", orv::kMenuAddNew, false, false, true, "<2> 300M Rx", true,
                      true, false},
        EmptyPortCase{"Remove", orv::kMenuRemove, false, false, false, "<2> ", false, false, false},
        EmptyPortCase{"Copy", orv::kMenuCopy, false, false, false, "<2> ", false, false, false},
        EmptyPortCase{"Paste", orv::kMenuParse, true, false, true, "<2> 300M Rx", false, true,
                      false},
        EmptyPortCase{"PasteWithNothingCopied", orv::kMenuParse, false, false, false, "<2> ", false,
                      false, false},
        EmptyPortCase{"Alias", orv::kMenuAlias, false, false, true, "<2>  [Lobby]", false, true,
                      false},
        EmptyPortCase{"JoinGroup", orv::kMenuJoinGroup, false, false, false, "<2> ", false, false,
                      false},
        EmptyPortCase{"QuitGroup", orv::kMenuQuitGroup, false, false, false, "<2> ", false, false,
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandBuilt, JoinAndQuitAGroupFromTheMenuAndTheTree) {
    frame->show();
    NewChain(2); // Tx 8-Port
    // Root and a receiver in group 3; the receiver is made on port 2 as Add New Device will.
    orv::CTuningNode* rx = Root()->Child(1);
    orv::MakeNodeDescriptor(0x8000, &rx->m_NodeDescX);
    rx->m_bKXRDeviceType = 4;
    tree->RefreshTNodeText(Root());
    Left()->Doc().Select(Root());
    AnswerNextDialog(2);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    EXPECT_EQ(shown.caption, "Group");
    EXPECT_EQ(shown.label, "Select device's group");
    ASSERT_EQ(shown.rows.size(), 50);
    EXPECT_EQ(shown.rows[0], "GP-01");
    EXPECT_EQ(shown.rows[49], "GP-50");
    EXPECT_EQ(Root()->m_bGroupNo, 0x82);
    EXPECT_TRUE(prompts.All().empty());

    // The second member through the tree's context menu on the selected receiver.
    Click(Item("<2> 300M Rx"));
    ASSERT_EQ(Left()->Doc().SelectedNode(), rx);
    AnswerNextDialog(2);
    ContextMenu(Item("<2> 300M Rx"), orv::kMenuJoinGroup);
    EXPECT_EQ(shown.rows[2], "GP-03") << "a group without a name";
    EXPECT_EQ(rx->m_bGroupNo, 0x82);
    EXPECT_EQ(TreeDump().substr(TreeDump().find("Group ")),
              "Group \n  GP-03 \n    Tx  8-Port\n    300M Rx\n");

    // Already in a group: Join is not offered, and a run of it does nothing.
    Left()->Doc().Select(Root());
    AnswerNextDialog(6);
    EXPECT_FALSE(orv::Commands().Enabled(orv::ID_JOIN_GROUP));
    EXPECT_FALSE(orv::Commands().Run(orv::ID_JOIN_GROUP));
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Root()->m_bGroupNo, 0x82);
    // An empty port: not offered either, and its group byte stays as it was.
    Left()->Doc().Select(Root()->Child(4));
    AnswerNextDialog(0);
    const uint8_t emptyGroup = Root()->Child(4)->m_bGroupNo;
    EXPECT_FALSE(orv::Commands().Run(orv::ID_JOIN_GROUP));
    EXPECT_EQ(Root()->Child(4)->m_bGroupNo, emptyGroup);
    EXPECT_FALSE(orv::IsGroupMember(*Root()->Child(4)));
    // Cancelling the dialog changes nothing.
    Left()->Doc().Select(Root()->Child(3));
    AnswerNextDialog(-1);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    EXPECT_EQ(Root()->Child(3)->m_bGroupNo, 0);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;

    // A click on a member selects its device; its menu offers Alias and Quit Group.
    QTreeWidgetItem* groupRoot = Item("Group ");
    ASSERT_NE(groupRoot, nullptr);
    QTreeWidgetItem* memberItem = groupRoot->child(0)->child(1);
    ASSERT_EQ(memberItem->text(0), "300M Rx");
    Click(memberItem);
    EXPECT_EQ(tree->Doc().SelectedKind(), orv::kGNodeMember);
    EXPECT_EQ(Left()->Doc().SelectedNode(), rx);
    ASSERT_NE(Left()->Doc().SelectedMember(), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedMember()->m_pTNode, rx);
    ContextMenu(memberItem, orv::kMenuQuitGroup);
    EXPECT_EQ(menuEnabled, (std::vector<int>{orv::kMenuAlias, orv::kMenuQuitGroup}));
    // Quit: the member node and its item are gone, and so is the selection that named it.
    EXPECT_EQ(rx->m_bGroupNo, orv::kGroupNone);
    EXPECT_EQ(Left()->Doc().SelectedMember(), nullptr);
    EXPECT_EQ(TreeDump().substr(TreeDump().find("Group ")), "Group \n  GP-03 \n    Tx  8-Port\n");

    // A click on the head selects the group; Quit of its last member takes the head along.
    Click(Item("GP-03 "));
    EXPECT_EQ(tree->Doc().SelectedKind(), orv::kGNodeHead);
    EXPECT_EQ(Left()->Doc().SelectedGroup(), tree->Doc().Groups().GroupHead(2));
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(orv::ID_QUIT_GROUP)->isEnabled());
    Left()->Doc().Select(Root());
    orv::Commands().Run(orv::ID_QUIT_GROUP);
    EXPECT_EQ(Root()->m_bGroupNo, orv::kGroupNone);
    EXPECT_EQ(tree->Doc().Groups().GroupHead(2), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedGroup(), nullptr);
    // The last group gone, no empty "Group " item stays; the next join brings it back.
    EXPECT_EQ(Item("Group "), nullptr);
    EXPECT_EQ(tree->Doc().Groups().GroupRoot(), nullptr);
    QApplication::processEvents(); // the answers left for the dialogs not run above
    Left()->Doc().Select(Root());
    AnswerNextDialog(4);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    ASSERT_NE(TreeDump().find("Group "), std::string::npos) << TreeDump();
    EXPECT_EQ(TreeDump().substr(TreeDump().find("Group ")), "Group \n  GP-05 \n    Tx  8-Port\n");

    // The group root shows no menu.
    Click(Item("Group "));
    EXPECT_EQ(tree->Doc().SelectedKind(), orv::kGNodeRoot);
    const int menus = menusShown;
    ContextMenu(Item("Group "), orv::kMenuQuitGroup);
    EXPECT_EQ(menusShown, menus);
}

TEST_F(HandBuilt, TheCommandsFollowAClickThroughTheDocument) {
    frame->show();
    NewChain(2); // Tx 8-Port
    Left()->Doc().Select(Root());
    AnswerNextDialog(2);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    ASSERT_NE(Item("GP-03 "), nullptr);
    // The commands' states follow the document's change only: the tree has no signal of its own.
    auto enabled = [this](int id) { return frame->Action(id)->isEnabled(); };
    Click(Item("GP-03 "));
    ASSERT_EQ(Left()->Doc().SelectedKind(), orv::kGNodeHead);
    EXPECT_TRUE(orvtest::SpinUntil([&] { return !enabled(orv::ID_JOIN_GROUP); }));
    EXPECT_TRUE(enabled(orv::ID_EDIT_ALIAS));
    Click(Item("Group "));
    ASSERT_EQ(Left()->Doc().SelectedKind(), orv::kGNodeRoot);
    EXPECT_TRUE(orvtest::SpinUntil([&] { return !enabled(orv::ID_EDIT_ALIAS); }));
    Click(Item("<2> "));
    ASSERT_EQ(Left()->Doc().SelectedKind(), orv::kGNodeNone);
    EXPECT_TRUE(orvtest::SpinUntil([&] { return enabled(orv::ID_ADD_NEW_DEVICE); }));
    EXPECT_TRUE(enabled(orv::ID_EDIT_ALIAS));
    EXPECT_FALSE(enabled(orv::ID_JOIN_GROUP)) << "an empty port joins no group";
    Click(orv::CMyTreeCtrl::ItemOf(Root()));
    EXPECT_TRUE(orvtest::SpinUntil([&] { return !enabled(orv::ID_ADD_NEW_DEVICE); }));
    EXPECT_TRUE(enabled(orv::ID_QUIT_GROUP)) << "the root is in GP-03";
}

TEST_F(HandBuilt, TheStripNamesTheDeviceThePagesActOnWithItsAliasAndAddress) {
    frame->show();
    NewChain(2); // Tx 8-Port
    orv::CTuningNode* rx = Root()->Child(1);
    orv::MakeNodeDescriptor(0x8000, &rx->m_NodeDescX);
    rx->m_bKXRDeviceType = 4;
    std::memcpy(rx->m_pService->szAlias, u"Lobby", 5 * sizeof(char16_t));
    tree->RefreshTNodeText(Root());
    auto strip = [this] {
        QCoreApplication::processEvents();
        return View()->findChild<QLabel*>("TitleStrip")->text().toStdString();
    };
    // The tree's name with the alias, and the address though the tree shows none.
    Click(Item("<2> 300M Rx [Lobby]"));
    EXPECT_EQ(strip(), "  Orvanta      Pages of <2> 300M Rx [Lobby] (00.01)");
    Click(orv::CMyTreeCtrl::ItemOf(Root()));
    EXPECT_EQ(strip(), "  Orvanta      Pages of Tx  8-Port (00)");
    // A group head greys the pages: they still act on the root, and say so.
    AnswerNextDialog(2);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    Click(Item("GP-03 "));
    ASSERT_EQ(Left()->Doc().SelectedKind(), orv::kGNodeHead);
    EXPECT_FALSE(View()->m_pSheet->isEnabled());
    EXPECT_EQ(strip(), "  Orvanta      Pages of Tx  8-Port (00)");
    // An empty port: the pages act on no device, and name none.
    Click(Item("<3> "));
    EXPECT_EQ(strip(), "  Orvanta");
}

TEST_F(HandBuilt, AddressDisplayRewritesDeviceAndGroupTexts) {
    NewChain(1);
    Left()->Doc().Select(Root());
    AnswerNextDialog(0);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    orv::Commands().Run(orv::ID_DISPLAY_ADDRESS_ENABLE);
    EXPECT_EQ(TreeDump(), "Tx  4-Port (00)\n  <1>  (00.00)\n  <2>  (00.01)\n  <3>  (00.02)\n"
                          "  <4>  (00.03)\n<L>  (10)\nGroup \n  GP-01 \n    Tx  4-Port (00)\n");
    orv::Commands().Run(orv::ID_DISPLAY_ADDRESS_DISABLE);
    EXPECT_EQ(TreeDump(), "Tx  4-Port\n  <1> \n  <2> \n  <3> \n  <4> \n<L> \nGroup \n  GP-01 \n"
                          "    Tx  4-Port\n");
}

TEST_F(HandBuilt, FreeingMembersAndTheTopologyLeavesNoGroupNodeBehind) {
    NewChain(1);
    orv::CTuningNode* rx = Root()->Child(0);
    orv::MakeNodeDescriptor(0x8001, &rx->m_NodeDescX);
    rx->m_bKXRDeviceType = 7;
    for (orv::CTuningNode* d : {Root(), rx}) {
        Left()->Doc().Select(d);
        AnswerNextDialog(d == rx ? 4 : 0);
        orv::Commands().Run(orv::ID_JOIN_GROUP);
    }
    ASSERT_NE(tree->Doc().Groups().GroupHead(4), nullptr);
    Click(Item("GP-05 ")->child(0));
    ASSERT_NE(Left()->Doc().SelectedMember(), nullptr);
    // The receiver is removed (its port selected as a device, the member still named): its
    // member, the selection of it and its now empty head go with it, items and all.
    Left()->Doc().Select(rx);
    orv::Commands().Run(orv::ID_REMOVE_DEVICE);
    EXPECT_EQ(Root()->Child(0)->m_NodeDescX.Prod_Type, 0) << "an empty port";
    EXPECT_EQ(tree->Doc().Groups().GroupHead(4), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedMember(), nullptr);
    EXPECT_EQ(Item("GP-05 "), nullptr);
    ASSERT_NE(tree->Doc().Groups().GroupHead(0), nullptr);

    Click(Item("GP-01 "));
    ASSERT_NE(Left()->Doc().SelectedGroup(), nullptr);
    Left()->ClearTopology();
    EXPECT_EQ(tree->Doc().Groups().GroupRoot(), nullptr);
    EXPECT_EQ(tree->Doc().Groups().GroupHead(0), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedGroup(), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedMember(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(orv::TNodeCount(), 0u);
}

TEST_F(HandBuilt, GroupItemsWithBadIndexesAreNotShown) {
    NewChain(1);
    Left()->Doc().Select(Root());
    AnswerNextDialog(0);
    orv::Commands().Run(orv::ID_JOIN_GROUP);
    // No operation makes a group node of such an index: the test writes one behind the
    // document's back.
    auto* head = const_cast<orv::CGroupNode*>(tree->Doc().Groups().GroupHead(0));
    tree->DeleteAllGNodeItems();
    EXPECT_EQ(Item("Group "), nullptr);
    EXPECT_EQ(head->m_hItem, 0u);
    EXPECT_EQ(head->m_pNext->m_hItem, 0u);
    head->m_bGNodeNo = 100;
    tree->InsertAllGNodes();
    EXPECT_NE(Item("Group "), nullptr);
    EXPECT_EQ(head->m_hItem, 0u);
    head->m_bGNodeNo = 0;
    tree->InsertAllGNodes();
    EXPECT_EQ(TreeDump().substr(TreeDump().find("Group ")), "Group \n  GP-01 \n    Tx  4-Port\n");
}

} // namespace
