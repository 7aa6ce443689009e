// The command table, what the selection offers in the menus and the tree's context menu, the
// mouse rules, the Display Device Address submenu, the language commands and the display scale.
#include "link/common.h"
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/core/shelltexts.h"
#include "tests/broadnode/chainfixture.h"
#include "topology/core/commandrule.h"

#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using orvtest::MainWinFixture;

// What is selected: a node of the topology (in a hand-built one a Tx 4-Port root with a
// receiver on port 1; in a detected one the matrix with a receiver on port 3), or none.
enum class Pick {
    Root,             // the root device, in no group (no device's pages shown)
    RootInAGroup,     // the root device, a member of a group
    EmptyPort,        // port 3 of the root
    EmptyExpansion,   // the root's expansion port
    ReceiverDisplay,  // the display on the receiver's port
    ExpansionDisplay, // a display on the root's expansion port
    Tx1Expansion,     // the expansion port of a Tx 1-Port root (one read from a file)
    ShownRoot,        // the detected root with its pages shown
    NotTheShownOne,   // the detected receiver while the root's pages are shown
    Nothing,
};

// What the selection offers, by what it is (in a hand-built topology its kind and what the node
// holds; in a detected one every item is alike) and command: the same in the menu bar, the
// toolbar, the tree's context menu and the command table.
struct OfferCase {
    const char* name;
    bool manual;
    Pick pick;
    orv::GNodeKind kind;
    bool copied;   // a branch waits to be pasted
    bool linkOpen; // the link is open
    std::vector<int> offered;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

// The context menu's commands, in its order.
constexpr int kMenuCommands[] = {
    orv::ID_CONNECT_DEVICE,    orv::ID_DISCONNECT_DEVICE, orv::ID_REBOOT_DEVICE,
    orv::ID_APPLY_ALL_DEVICES, orv::ID_ADD_NEW_DEVICE,    orv::ID_REMOVE_DEVICE,
    orv::ID_COPY_DEVICE,       orv::ID_PARSE_DEVICE,      orv::ID_EDIT_ALIAS,
    orv::ID_JOIN_GROUP,        orv::ID_QUIT_GROUP};

constexpr bool kManual = true;
constexpr bool kDetected = false;
constexpr bool kCopied = true;
constexpr bool kLinkOpen = true;

const OfferCase kOfferCases[] = {
    // A device: what acts on it, Join Group while it is in no group. It is no empty port: Add
    // and Paste would only refuse it.
    {"HandBuiltDevice",
     kManual,
     Pick::Root,
     orv::kGNodeNone,
     !kCopied,
     !kLinkOpen,
     {orv::ID_APPLY_ALL_DEVICES, orv::ID_REMOVE_DEVICE, orv::ID_COPY_DEVICE, orv::ID_EDIT_ALIAS,
      orv::ID_JOIN_GROUP}},
    {"HandBuiltDeviceWithACopy",
     kManual,
     Pick::Root,
     orv::kGNodeNone,
     kCopied,
     !kLinkOpen,
     {orv::ID_APPLY_ALL_DEVICES, orv::ID_REMOVE_DEVICE, orv::ID_COPY_DEVICE, orv::ID_EDIT_ALIAS,
      orv::ID_JOIN_GROUP}},
    {"HandBuiltDeviceWithTheLinkOpen",
     kManual,
     Pick::Root,
     orv::kGNodeNone,
     !kCopied,
     kLinkOpen,
     {orv::ID_DISCONNECT_DEVICE, orv::ID_APPLY_ALL_DEVICES, orv::ID_REMOVE_DEVICE,
      orv::ID_COPY_DEVICE, orv::ID_EDIT_ALIAS, orv::ID_JOIN_GROUP}},
    {"HandBuiltDeviceInAGroup",
     kManual,
     Pick::RootInAGroup,
     orv::kGNodeNone,
     !kCopied,
     !kLinkOpen,
     {orv::ID_APPLY_ALL_DEVICES, orv::ID_REMOVE_DEVICE, orv::ID_COPY_DEVICE, orv::ID_EDIT_ALIAS,
      orv::ID_QUIT_GROUP}},
    // An empty port takes a device and a name; nothing on it can be removed, copied, grouped
    // or applied.
    {"EmptyPort",
     kManual,
     Pick::EmptyPort,
     orv::kGNodeNone,
     !kCopied,
     !kLinkOpen,
     {orv::ID_ADD_NEW_DEVICE, orv::ID_EDIT_ALIAS}},
    {"EmptyPortWithACopy",
     kManual,
     Pick::EmptyPort,
     orv::kGNodeNone,
     kCopied,
     !kLinkOpen,
     {orv::ID_ADD_NEW_DEVICE, orv::ID_PARSE_DEVICE, orv::ID_EDIT_ALIAS}},
    {"EmptyPortWithTheLinkOpen",
     kManual,
     Pick::EmptyPort,
     orv::kGNodeNone,
     !kCopied,
     kLinkOpen,
     {orv::ID_DISCONNECT_DEVICE, orv::ID_ADD_NEW_DEVICE, orv::ID_EDIT_ALIAS}},
    {"EmptyExpansionPortWithACopy",
     kManual,
     Pick::EmptyExpansion,
     orv::kGNodeNone,
     kCopied,
     !kLinkOpen,
     {orv::ID_ADD_NEW_DEVICE, orv::ID_PARSE_DEVICE, orv::ID_EDIT_ALIAS}},
    // A display takes a name; a receiver's goes only with its receiver.
    {"ReceiversDisplay",
     kManual,
     Pick::ReceiverDisplay,
     orv::kGNodeNone,
     kCopied,
     !kLinkOpen,
     {orv::ID_EDIT_ALIAS}},
    {"DisplayOnAnExpansionPort",
     kManual,
     Pick::ExpansionDisplay,
     orv::kGNodeNone,
     kCopied,
     !kLinkOpen,
     {orv::ID_REMOVE_DEVICE, orv::ID_EDIT_ALIAS}},
    // A Tx 1-Port cascades nothing: Add there would do nothing.
    {"Tx1PortExpansionPort",
     kManual,
     Pick::Tx1Expansion,
     orv::kGNodeNone,
     !kCopied,
     !kLinkOpen,
     {orv::ID_EDIT_ALIAS}},
    {"HandBuiltWithNothingSelected",
     kManual,
     Pick::Nothing,
     orv::kGNodeNone,
     kCopied,
     kLinkOpen,
     {orv::ID_DISCONNECT_DEVICE}},
    {"GroupRoot", kManual, Pick::Root, orv::kGNodeRoot, kCopied, kLinkOpen, {}},
    {"GroupHead",
     kManual,
     Pick::Root,
     orv::kGNodeHead,
     kCopied,
     kLinkOpen,
     {orv::ID_APPLY_ALL_DEVICES, orv::ID_EDIT_ALIAS}},
    {"GroupMember",
     kManual,
     Pick::RootInAGroup,
     orv::kGNodeMember,
     kCopied,
     !kLinkOpen,
     {orv::ID_EDIT_ALIAS, orv::ID_QUIT_GROUP}},
    {"GroupMemberWithTheLinkOpen",
     kManual,
     Pick::RootInAGroup,
     orv::kGNodeMember,
     kCopied,
     kLinkOpen,
     {orv::ID_DISCONNECT_DEVICE, orv::ID_EDIT_ALIAS, orv::ID_QUIT_GROUP}},
    // Reboot restarts the device whose pages are shown, only while it is the one selected.
    {"Detected",
     kDetected,
     Pick::Root,
     orv::kGNodeNone,
     !kCopied,
     !kLinkOpen,
     {orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE}},
    {"DetectedAfterAGroupHead",
     kDetected,
     Pick::Root,
     orv::kGNodeHead,
     kCopied,
     kLinkOpen,
     {orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE}},
    {"DetectedWithItsPagesShown",
     kDetected,
     Pick::ShownRoot,
     orv::kGNodeNone,
     !kCopied,
     kLinkOpen,
     {orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE, orv::ID_REBOOT_DEVICE}},
    {"DetectedWhileAnothersPagesAreShown",
     kDetected,
     Pick::NotTheShownOne,
     orv::kGNodeNone,
     !kCopied,
     kLinkOpen,
     {orv::ID_CONNECT_DEVICE, orv::ID_DISCONNECT_DEVICE}},
    // A detection refused leaves an empty tree and the link open.
    {"DetectedWithNothingSelected",
     kDetected,
     Pick::Nothing,
     orv::kGNodeNone,
     !kCopied,
     kLinkOpen,
     {orv::ID_DISCONNECT_DEVICE}},
};

class Offers : public MainWinFixture, public ::testing::WithParamInterface<OfferCase> {
protected:
    void TearDown() override {
        Left()->Doc().SetCopiedNode(nullptr);
        MainWinFixture::TearDown();
    }
    // The topology of the case, and the node picked selected. A detected one with a group node's
    // kind comes after a hand-built topology whose group head was selected.
    void Build(bool manual, Pick pick, orv::GNodeKind kind) {
        orv::CTopologyDoc& doc = Left()->Doc();
        if (!manual) {
            if (kind != orv::kGNodeNone) {
                doc.SetManual(true);
                Left()->InstallTopology(orv::BuildNewTopology(0));
                ASSERT_EQ(doc.JoinGroup(Root(), 2), orv::kJoinDone);
                doc.SelectGroup(doc.Groups().GroupHead(2));
                doc.Saved();
            }
            if (pick != Pick::Nothing)
                Detect();
            doc.Select(pick == Pick::Nothing ? nullptr : Root());
            if (pick == Pick::ShownRoot || pick == Pick::NotTheShownOne) {
                orv::Commands().Run(orv::ID_CONNECT_DEVICE);
                ASSERT_EQ(doc.PageNode(), Root());
            }
            if (pick == Pick::NotTheShownOne)
                doc.Select(Root()->Child(2));
            return;
        }
        if (pick == Pick::Tx1Expansion) {
            auto one = orv::BuildNewTopology(orv::kKindTx1Port);
            one->m_NodeDescX.wDeviceFlags |= orv::kDeviceExpansionPort;
            ASSERT_EQ(
                orv::AddPassiveNode(one.get(), orv::kExpansionSlot, orv::kPassiveEmptyExpansion),
                1);
            doc.SetManual(true);
            Left()->InstallTopology(std::move(one));
            doc.Select(Root()->Child(orv::kExpansionSlot));
            return;
        }
        auto top = orv::BuildNewTopology(0);
        orvtest::PlaceDisplay(orvtest::PlaceDevice(top.get(), 1, orvtest::kRx300), 0);
        if (pick == Pick::ExpansionDisplay)
            orvtest::PlaceDisplay(top.get(), orv::kExpansionSlot);
        doc.SetManual(true);
        Left()->InstallTopology(std::move(top));
        if (pick == Pick::RootInAGroup) {
            ASSERT_EQ(doc.JoinGroup(Root(), 2), orv::kJoinDone);
        }
        orv::CTuningNode* picked = Root();
        switch (pick) {
        case Pick::Root:
        case Pick::RootInAGroup:
            break;
        case Pick::EmptyPort:
            picked = Root()->Child(2);
            break;
        case Pick::EmptyExpansion:
        case Pick::ExpansionDisplay:
            picked = Root()->Child(orv::kExpansionSlot);
            break;
        case Pick::ReceiverDisplay:
            picked = Root()->Child(1)->Child(0);
            break;
        case Pick::Nothing:
        case Pick::Tx1Expansion:
        case Pick::ShownRoot:
        case Pick::NotTheShownOne:
            picked = nullptr;
            break;
        }
        doc.Select(picked);
    }
    std::unique_ptr<orv::CTuningNode> branch = orv::Create();
};

TEST_P(Offers, MenuToolbarContextMenuAndTableOfferTheSameCommands) {
    const OfferCase& c = GetParam();
    orv::CTopologyDoc& doc = Left()->Doc();
    Build(c.manual, c.pick, c.kind);
    ASSERT_EQ(doc.IsManual(), c.manual);
    SelectKind(c.kind);
    doc.SetCopiedNode(c.copied ? branch.get() : nullptr);
    if (c.linkOpen) {
        ASSERT_EQ(View()->OpenLink(), 1);
    } else {
        orv::ConClose();
    }
    ASSERT_EQ(orv::ConIsOpen() != 0, c.linkOpen);
    frame->UpdateCommandStates();
    Left()->m_tree->CreatePopupMenu();
    const QList<QAction*> items = Left()->m_tree->PopupMenu()->actions();
    ASSERT_EQ(items.size(), std::size(kMenuCommands));
    for (size_t k = 0; k < std::size(kMenuCommands); ++k) {
        const int id = kMenuCommands[k];
        const bool offered = std::find(c.offered.begin(), c.offered.end(), id) != c.offered.end();
        EXPECT_EQ(orv::SelectionOffers(doc, id, c.linkOpen), offered) << "command " << id;
        EXPECT_EQ(orv::Commands().Enabled(id), offered) << "command " << id;
        EXPECT_EQ(frame->Action(id)->isEnabled(), offered) << "command " << id;
        EXPECT_EQ(items[k]->isEnabled(), offered) << "context menu item " << k;
        EXPECT_EQ(items[k]->data().toInt(), orv::kMenuConnect + static_cast<int>(k));
        EXPECT_EQ(items[k]->text().toStdString(), orv::LocalText(orv::g_TreeMenuText, k + 1));
    }

    // A running job greys them all; its end brings them back.
    orv::g_bUpgradeBusy = 1;
    frame->UpdateCommandStates();
    for (int id : kMenuCommands)
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << "command " << id;
    orv::g_bUpgradeBusy = 0;
    frame->UpdateCommandStates();
    for (int id : c.offered)
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << "command " << id;
}

INSTANTIATE_TEST_SUITE_P(Selections, Offers, ::testing::ValuesIn(kOfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Layout : public MainWinFixture {};

TEST_F(Layout, MenusAndToolbarAsLaidOut) {
    QStringList actions;
    for (QAction* a : frame->menuBar()->actions()[1]->menu()->actions())
        actions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(
        actions.join("|").toStdString(),
        "De&tect Device\tCtrl+T|&Connect The Selected Device\tCtrl+C|"
        "&Disconnect The Selected Device\tCtrl+D|&Reboot The Selected Device\tCtrl+R|-|"
        "&Apply All Devices|Add &New Device|Re&move Device|Cop&y Device|&Paste Device|A&lias|-|"
        "&Join Group|&Quit Group|-|D&isplay Device Address");
    auto* bar = frame->findChild<QToolBar*>("AppToolbar");
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{32775, 32776, 32777, 32778, 0,     32782, 32779,
                                     32780, 32783, 0,     32898, 32851, 32839, 32841,
                                     32843, 32845, 0,     32874, 32853, 0,     32781}));
    EXPECT_EQ(frame->Action(orv::ID_DETECT_DEVICE)->statusTip(), "Detect device");
    EXPECT_EQ(frame->Action(orv::ID_DETECT_DEVICE)->toolTip(), "Detect device");
    EXPECT_TRUE(frame->Action(orv::ID_OPEN_DEVICE)->isEnabled());
    EXPECT_TRUE(frame->Action(orv::ID_DETECT_DEVICE)->isEnabled());
}

TEST_F(Layout, StatusPanesAreAsWideAsTheirIndicators) {
    // Product code 50 spaces, link 37, the last pane 8: a TCP/IP address fits the link pane.
    const QFontMetrics fm(frame->statusBar()->font());
    EXPECT_EQ(frame->Pane(orv::kProductCodePaneId)->minimumWidth(),
              fm.horizontalAdvance(QString(50, ' ')));
    EXPECT_EQ(frame->Pane(orv::kPortPaneId)->minimumWidth(),
              fm.horizontalAdvance(QString(37, ' ')));
    EXPECT_EQ(frame->Pane(orv::kSparePaneId)->minimumWidth(),
              fm.horizontalAdvance(QString(8, ' ')));
}

struct ScaleCase {
    int dpi;
    int scale;
    QSize button;
    int image;
};

class DisplayScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DisplayScale, ToolbarAndScaleFollowTheLogicalDpi) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(orv::CMainView::DpiScaleFor(c.dpi), c.scale);
    EXPECT_EQ(orv::CMainFrame::ToolButtonSize(c.scale), c.button);
    EXPECT_EQ(orv::CMainFrame::ToolImageSize(c.scale), c.image);
}

INSTANTIATE_TEST_SUITE_P(
    Dpi, DisplayScale,
    ::testing::Values(ScaleCase{72, 1000, {32, 32}, 24}, ScaleCase{96, 1000, {32, 32}, 24},
                      ScaleCase{120, 1250, {32, 32}, 24}, ScaleCase{121, 1500, {48, 39}, 32},
                      ScaleCase{144, 1500, {48, 39}, 32}, ScaleCase{145, 2000, {64, 56}, 48}),
    [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

TEST(MainViewScale, ScalesWithTruncation) {
    orv::CMainView view;
    view.m_iDpiScale = 1250;
    EXPECT_EQ(view.ScaleByDpi(596), 745);
    view.m_iDpiScale = 2000;
    EXPECT_EQ(view.ScaleByDpi(596), 1192);
    EXPECT_EQ(view.ScaleRect(QRect(QPoint(1, 2), QPoint(3, 4))), QRect(QPoint(2, 4), QPoint(6, 8)));
}

class TreeMouse : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        frame->show();
        Detect();
        prompts.Clear();
        tree = Left()->m_tree;
        tree->SetMenuRunner([this](QMenu* menu, const QPoint&) {
            ++menusShown;
            for (QAction* a : menu->actions())
                if (a->isEnabled())
                    shownEnabled.push_back(a->data().toInt());
            return chosen;
        });
    }
    QPoint Centre(const QString& text) {
        auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? QPoint() : tree->visualItemRect(items.first()).center();
    }

    orv::CMyTreeCtrl* tree = nullptr;
    int chosen = 0;
    int menusShown = 0;
    std::vector<int> shownEnabled;
};

TEST_F(TreeMouse, RightPressSelectsTheItemUnderThePointerAndItsMenuActsOnIt) {
    chosen = orv::kMenuConnect;
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, Centre("Receiver"));
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, Centre("Receiver"));
    EXPECT_EQ(menusShown, 1);
    // No device's pages are shown: nothing for Reboot to restart.
    EXPECT_EQ(shownEnabled, (std::vector<int>{orv::kMenuConnect, orv::kMenuDisconnect}));
    ASSERT_NE(Left()->Doc().SelectedNode(), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedNode()->m_NodeDescX.Prod_Type, 8);
    EXPECT_EQ(tree->currentItem(), orv::CMyTreeCtrl::ItemOf(Left()->Doc().SelectedNode()));
    // Connect from the menu opened on "Receiver" connects the receiver, not the matrix.
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    EXPECT_EQ(View()->m_bProductType, 8);
}

TEST_F(TreeMouse, ClickSelectsAndDoubleClickConnects) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre("Receiver"));
    ASSERT_NE(Left()->Doc().SelectedNode(), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedNode()->m_NodeDescX.Prod_Type, 8);
    EXPECT_EQ(View()->m_pSheet, nullptr); // a detected topology connects on a double-click
    // The panes follow the document once the click is handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->Pane(orv::kProductCodePaneId)->text(), "RX0102  ");
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, Centre("Receiver"));
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    EXPECT_EQ(View()->m_bProductType, 8);
}

TEST_F(TreeMouse, NothingHappensWhileBusy) {
    orv::g_bUpgradeBusy = 1;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre("Receiver"));
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, Centre("Receiver"));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, Centre("Receiver"));
    orv::g_bUpgradeBusy = 0;
    EXPECT_EQ(menusShown, 0);
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_EQ(View()->m_pSheet, nullptr);
}

TEST_F(TreeMouse, ClearTopologyFreesEveryNodeAndSelection) {
    Left()->ClearTopology();
    EXPECT_EQ(orv::TNodeCount(), 0u);
    EXPECT_EQ(Left()->Doc().SelectedNode(), nullptr);
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

class FrameCommands : public MainWinFixture {};

// Nothing polls: a change to what a command's state depends on reaches the menus, the toolbar and
// the panes once the events already posted are handled.
TEST_F(FrameCommands, StatesFollowTheDocumentAndTheLinkWithoutATimer) {
    QAction* add = frame->Action(orv::ID_ADD_NEW_DEVICE);
    ASSERT_FALSE(add->isEnabled()) << "no hand-built topology yet";
    const std::unique_ptr<orv::CTuningNode> port = orv::Create(); // an empty port
    Left()->Doc().Select(port.get());
    Left()->Doc().SetManual(true); // an empty port of a hand-built topology is selected
    QCoreApplication::processEvents();
    EXPECT_TRUE(add->isEnabled());
    Left()->Doc().SetManual(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(add->isEnabled());
    Left()->Doc().Select(nullptr);

    // States read while the UI thread waited for a device are read again when the command ends.
    QAction* fileNew = frame->Action(orv::ID_FILE_NEW);
    ASSERT_NE(fileNew, nullptr);
    orv::g_bDeviceWaitBusy = 1;
    Left()->Doc().SetModified();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fileNew->isEnabled());
    orv::g_bDeviceWaitBusy = 0;
    orv::LinkShowIcon(true);
    orv::LinkShowIcon(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fileNew->isEnabled());
}

TEST_F(FrameCommands, DisplayDeviceAddressSubmenuStoresTheChoice) {
    EXPECT_EQ(frame->m_pDisplayAddressMenu, nullptr);
    QMenu* actions = frame->menuBar()->actions()[1]->menu();
    emit actions->aboutToShow();
    ASSERT_NE(frame->m_pDisplayAddressMenu, nullptr);
    QList<QAction*> items = frame->m_pDisplayAddressMenu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Disable");
    EXPECT_EQ(items[1]->text(), "Enable");
    EXPECT_TRUE(items[0]->isChecked());
    items[1]->trigger();
    EXPECT_TRUE(Left()->ShowsAddresses());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_TRUE(orv::g_Setting.FrameLeft & orv::kShowDeviceAddressBit);
    items[0]->trigger();
    EXPECT_FALSE(Left()->ShowsAddresses());
    EXPECT_FALSE(orv::g_Setting.FrameLeft & orv::kShowDeviceAddressBit);
    // The tree's command run from elsewhere moves the check mark too.
    orv::Commands().Run(orv::ID_DISPLAY_ADDRESS_ENABLE);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
}

// The stored choice is the tree's from its start: a window opened with addresses shown checks
// Enable.
TEST_F(FrameCommands, TheStoredAddressDisplayHoldsFromTheStart) {
    frame.reset();
    orv::g_Setting.FrameLeft |= orv::kShowDeviceAddressBit;
    frame = std::make_unique<orv::CMainFrame>(nullptr);
    EXPECT_TRUE(Left()->ShowsAddresses());
    emit frame->menuBar()->actions()[1]->menu()->aboutToShow();
    ASSERT_NE(frame->m_pDisplayAddressMenu, nullptr);
    EXPECT_TRUE(frame->m_pDisplayAddressMenu->actions()[1]->isChecked());
    EXPECT_FALSE(frame->m_pDisplayAddressMenu->actions()[0]->isChecked());
}

struct LanguageCase {
    int id;
    uint8_t mode;
};

class LanguageCommands : public MainWinFixture,
                         public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageCommands, SetTheModeKeepBitZeroAndAskForARestart) {
    orv::g_Setting.LanguageMode = 1; // Auto Apply of the chain pages
    orv::Commands().Run(GetParam().id);
    EXPECT_EQ(orv::GetLanguageMode(orv::g_Setting), GetParam().mode);
    EXPECT_EQ(orv::g_Setting.LanguageMode & 1, 1);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, orv::LocalText(orv::g_MainFrameText, 10));
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Information);
}

INSTANTIATE_TEST_SUITE_P(Modes, LanguageCommands,
                         ::testing::Values(LanguageCase{orv::ID_LANGUAGE_AUTO, 127},
                                           LanguageCase{orv::ID_LANGUAGE_ENGLISH, 0},
                                           LanguageCase{orv::ID_LANGUAGE_SIMPLIFIED, 2},
                                           LanguageCase{orv::ID_LANGUAGE_TRADITIONAL, 1}),
                         [](const auto& info) {
                             switch (info.param.mode) {
                             case 0:
                                 return "English";
                             case 1:
                                 return "Traditional";
                             case 2:
                                 return "Simplified";
                             default:
                                 return "Auto";
                             }
                         });

} // namespace
