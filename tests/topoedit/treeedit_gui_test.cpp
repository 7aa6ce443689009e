// The editing commands in the main window: the context menu on the current selection, Add with
// its refusals, Remove of a display, a receiver and the root, the sheet that goes with what an
// edit takes away, Copy and Paste with their rules and the cut look, the hop limit below the root
// layer (a named case), the pane's line after Remove, and the alias dialog with its exchange
// record, icons and user icons.
#include "link/common.h"
#include "session/commands.h"
#include "shell/mainview.h"
#include "shell/propsht.h"
#include "topoeditfixture.h"
#include "topology/core/devicetyperows.h"
#include "topology/core/topologyedit.h"
#include "topology/devicepic.h"
#include "topology/usericondlg.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using orvtest::TopologySnapshot;

class TreeEdit : public orvtest::TopoEditFixture {
protected:
    QTreeWidgetItem* ItemOf(orv::CTuningNode* node) { return orv::CMyTreeCtrl::ItemOf(node); }
    void Click(QTreeWidgetItem* item) {
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    void ContextMenu(QTreeWidgetItem* item, int choice) {
        ASSERT_NE(item, nullptr);
        menuChoice = choice;
        tree->scrollToItem(item);
        QTest::mousePress(tree->viewport(), Qt::RightButton, {},
                          tree->visualItemRect(item).center());
    }
    std::string LastText() { return prompts.Last().text; }
};

TEST_F(TreeEdit, TheContextMenuActsOnTheItemUnderThePointer) {
    frame->show();
    NewChain(0); // Tx 4-Port
    Click(ItemOf(Root()));
    ASSERT_EQ(Left()->Doc().SelectedNode(), Root());
    // A right press on port 3 makes it the selection: the command goes to port 3.
    nextChoice = 4;
    ContextMenu(ItemOf(Root()->Child(2)), orv::kMenuAddNew);
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root()->Child(2));
    EXPECT_EQ(Root()->Child(2)->m_bKXRDeviceType, 4);
    EXPECT_EQ(Root()->m_bKXRDeviceType, 0);
    EXPECT_EQ(ItemOf(Root()->Child(2))->text(0), "<3> 300M Rx");
    ASSERT_EQ(ItemOf(Root()->Child(2))->childCount(), 1);
    EXPECT_EQ(ItemOf(Root()->Child(2))->child(0)->text(0), "Display");
    // The port the receiver hangs on is enabled again in the root's setting.
    EXPECT_EQ(Root()->m_pService->bSetting[10] & 0x04, 0x04);
    // Copy through the menu marks the item and makes Parse available; Parse onto port 4.
    ContextMenu(ItemOf(Root()->Child(2)), orv::kMenuCopy);
    EXPECT_EQ(tree->Doc().CopiedNode(), Root()->Child(2));
    EXPECT_TRUE(ItemOf(Root()->Child(2))->font(0).italic());
    Click(ItemOf(Root()->Child(3)));
    auto offered = [this](int id) {
        return std::find(menuEnabled.begin(), menuEnabled.end(), id) != menuEnabled.end();
    };
    ContextMenu(ItemOf(Root()->Child(3)), orv::kMenuParse);
    EXPECT_TRUE(offered(orv::kMenuParse)) << "the menu kept from before the copy offers Parse";
    EXPECT_EQ(Root()->Child(3)->m_bKXRDeviceType, 4);
    EXPECT_EQ(tree->Doc().CopiedNode(), nullptr) << "a copy is pasted once";
    EXPECT_FALSE(ItemOf(Root()->Child(2))->font(0).italic());
    EXPECT_TRUE(Left()->Doc().IsModified());
    ContextMenu(ItemOf(Root()), 0);
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_FALSE(offered(orv::kMenuParse)) << "nothing left to paste";
    EXPECT_TRUE(offered(orv::kMenuCopy));
    EXPECT_FALSE(offered(orv::kMenuAddNew)) << "the root is no empty port";
    EXPECT_EQ(prompts.Count(), 0u) << LastText();
}

TEST_F(TreeEdit, AddRefusesWhatTheRulesRefuse) {
    NewChain(1);
    // A port that holds a device, and a display, are no empty port: Add is not offered there,
    // and a run of it opens no dialog and says nothing.
    Add(Root()->Child(0), 4);
    const int dialogs = dialogsRun;
    for (orv::CTuningNode* taken : {Root()->Child(0), Root()->Child(0)->Child(0)}) {
        Select(taken);
        EXPECT_FALSE(orv::Commands().Enabled(orv::ID_ADD_NEW_DEVICE));
        Add(taken, 3);
        EXPECT_EQ(dialogsRun, dialogs);
        EXPECT_EQ(prompts.Count(), 0u) << LastText();
    }
    // A transmitter for a Tx port, a receiver for an expansion port: rows 13 and 12, with the
    // kind's name and the parent's product code; the topology stays as it was, and unmodified.
    Left()->Doc().Saved();
    Add(Root()->Child(1), 6);
    EXPECT_EQ(LastText(), "Error !\r\nCan't add device Tx 16-Port to KXR48's Tx port.");
    EXPECT_EQ(Root()->Child(1)->m_bKXRDeviceType, orv::kKindNone);
    EXPECT_FALSE(Left()->Doc().IsModified());
    Add(Root()->Child(16), 7);
    EXPECT_EQ(LastText(), "Error !\r\nCan't add device 200M Rx to KXR48's expanded port.");
    // The fourth transmitter of the root layer has no expansion port; a display on a Tx port is
    // an empty port of no kind.
    Add(Root()->Child(16), 0);
    Add(Root()->Child(16)->Child(16), 1);
    Add(Root()->Child(16)->Child(16)->Child(16), 6);
    EXPECT_EQ(Root()->Child(16)->Child(16)->Child(16)->Child(16), nullptr);
    Add(Root()->Child(5), orv::kKindDisplay);
    EXPECT_EQ(Root()->Child(5)->m_bKXRDeviceType, orv::kKindNone);
    EXPECT_EQ(ItemOf(Root()->Child(5))->text(0), "<6> ");
    // Cancelling the dialog changes nothing.
    const TopologySnapshot before = Snapshot();
    nextChoice = -1;
    Select(Root()->Child(6));
    orv::Commands().Run(orv::ID_ADD_NEW_DEVICE);
    ExpectSame(before, Snapshot());
}

// The modified mark says the file would change: a command that changes nothing the file holds
// leaves a saved topology unmodified, one that does marks it.
TEST_F(TreeEdit, OnlyWhatChangesTheFileMarksTheTopologyModified) {
    struct Case {
        const char* name;
        std::function<void()> step;
        bool modified;
    };
    NewChain(0);
    Add(Root()->Child(1), 4);
    Alias(Root()->Child(1), 7, u"Stage");
    Join(Root(), 2);
    auto headAlias = [this](uint8_t icon, const char16_t* alias) {
        SelectHead(2);
        aliasAnswer = true;
        aliasIcon = icon;
        aliasText = alias;
        orv::Commands().Run(orv::ID_EDIT_ALIAS);
    };
    headAlias(3, u"Hall");
    const Case cases[] = {
        {"the same alias and icon again", [&] { Alias(Root()->Child(1), 7, u"Stage"); }, false},
        {"another alias", [&] { Alias(Root()->Child(1), 7, u"Stage left"); }, true},
        {"another icon", [&] { Alias(Root()->Child(1), 8, u"Stage left"); }, true},
        {"a group's same name and icon again", [&] { headAlias(3, u"Hall"); }, false},
        {"a group's new name", [&] { headAlias(3, u"Foyer"); }, true},
        {"Join Group with no group chosen", [&] { Join(Root()->Child(1), -1); }, false},
        {"Join Group", [&] { Join(Root()->Child(1), 2); }, true},
        {"Add New Device cancelled", [&] { Add(Root()->Child(2), -1); }, false},
        {"Add New Device", [&] { Add(Root()->Child(2), 5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Left()->Doc().Saved();
        c.step();
        EXPECT_EQ(Left()->Doc().IsModified(), c.modified);
    }
    EXPECT_EQ(prompts.Count(), 0u) << LastText();
}

TEST_F(TreeEdit, RemoveADisplayAReceiverAndTheRoot) {
    frame->show();
    NewChain(0);
    Add(Root()->Child(1), 5);
    orv::CTuningNode* rx = Root()->Child(1);
    Join(rx, 4);
    ASSERT_NE(tree->Doc().Groups().GroupHead(4), nullptr);
    // A receiver's display stays.
    Remove(rx->Child(0));
    EXPECT_NE(rx->Child(0), nullptr);
    EXPECT_EQ(rx->Child(0)->m_NodeDescX.Prod_Type, 17);
    // The receiver becomes an empty port; its display and its group go.
    Remove(rx);
    EXPECT_EQ(rx->m_NodeDescX.Prod_Type, 0);
    EXPECT_EQ(rx->Child(0), nullptr);
    EXPECT_EQ(ItemOf(rx)->text(0), "<2> ");
    EXPECT_EQ(ItemOf(rx)->childCount(), 0);
    EXPECT_EQ(tree->Doc().Groups().GroupHead(4), nullptr);
    EXPECT_EQ(rx->m_bGroupNo, 0);
    // The root: the topology, the sheet and the groups are gone.
    Add(Root()->Child(0), 4);
    Join(Root(), 1);
    Click(ItemOf(Root()));
    ASSERT_NE(View()->m_pSheet, nullptr);
    Remove(Root());
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedNode(), nullptr);
    EXPECT_EQ(View()->m_pSheet, nullptr);
    EXPECT_EQ(tree->Doc().Groups().GroupRoot(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(orv::TNodeCount(), 0u);
}

// After Remove no pages are shown, and the pane says how to show some, as a detected topology's
// pane does before a device is connected, whole, in every language: a click on a device where a
// device was removed, and what makes a topology anew where the root was. A click on a device
// shows its pages and the line goes.
TEST_F(TreeEdit, AfterRemoveThePaneSaysHowToShowPages) {
    frame->show();
    auto hint = [this] { return View()->findChild<QLabel*>("PaneHint"); };
    auto expectHint = [&](int row) {
        QApplication::processEvents();
        EXPECT_EQ(View()->m_pSheet, nullptr);
        ASSERT_NE(hint(), nullptr);
        ASSERT_TRUE(hint()->isVisible());
        EXPECT_EQ(hint()->text().toStdString(), orv::LocalText(orv::g_PaneHintText, row));
        EXPECT_GE(hint()->geometry().top(), orv::kTitleStripHeight);
        EXPECT_LE(hint()->geometry().right(), View()->viewport()->width());
        EXPECT_GE(hint()->height(), hint()->heightForWidth(hint()->width()));
    };
    const uint8_t savedLanguage = orv::g_bLanguage;
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        orv::g_bLanguage = language;
        Left()->Doc().Saved(); // nothing to ask before the next chain
        NewChain(0);
        QApplication::processEvents();
        EXPECT_FALSE(hint() && hint()->isVisible()) << "the root's pages are shown";
        Add(Root()->Child(1), 4);
        Click(ItemOf(Root()->Child(1)));
        ASSERT_NE(View()->m_pSheet, nullptr);
        Remove(Root()->Child(1));
        expectHint(4);
        Click(ItemOf(Root()));
        QApplication::processEvents();
        ASSERT_NE(View()->m_pSheet, nullptr);
        EXPECT_FALSE(hint()->isVisible());
        Remove(Root());
        expectHint(5);
    }
    orv::g_bLanguage = savedLanguage;
}

// The sheet belongs to a node that exists: Remove and Paste close the pages of what they take
// away, a group head keeps the pages of the device selected before it disabled, and Create New
// and a detection that fails at its first read take the sheet with the topology.
TEST_F(TreeEdit, TheSheetAlwaysBelongsToANodeThatExists) {
    frame->show();
    NewChain(0);
    Add(Root()->Child(1), 4);
    orv::CTuningNode* rx = Root()->Child(1);
    Click(ItemOf(rx));
    ASSERT_NE(View()->m_pSheet, nullptr);
    QPointer<QWidget> video = View()->m_pSheet->m_pBroadNodeVidPage;
    ASSERT_FALSE(video.isNull());
    Remove(rx);
    EXPECT_EQ(View()->m_pSheet, nullptr);
    EXPECT_TRUE(video.isNull()) << "no page of the removed receiver stays live";
    EXPECT_EQ(Left()->Doc().SelectedNode(), rx) << "the port it left stays selected";

    // A port selected after a device keeps that device's sheet; a paste onto it closes it, and
    // the pasted device shows pages of its own.
    Add(Root()->Child(2), 4);
    Click(ItemOf(Root()->Child(2)));
    Copy(Root()->Child(2));
    Click(ItemOf(Root()->Child(3)));
    QPointer<QWidget> portSheet = View()->m_pSheet;
    ASSERT_FALSE(portSheet.isNull());
    Paste(Root()->Child(3));
    ASSERT_EQ(Root()->Child(3)->m_bKXRDeviceType, 4);
    EXPECT_TRUE(portSheet.isNull());
    EXPECT_EQ(Left()->Doc().PageNode(), Root()->Child(3));

    // A group head: the sheet of the device selected before stays, disabled; the group root
    // leaves it as it is.
    Join(Root()->Child(2), 3);
    for (const orv::CGroupNode* group :
         {tree->Doc().Groups().GroupHead(3), tree->Doc().Groups().GroupRoot()}) {
        Click(ItemOf(Root()->Child(2)));
        QPointer<QWidget> shown = View()->m_pSheet;
        ASSERT_FALSE(shown.isNull());
        Click(orv::CMyTreeCtrl::ItemOf(group));
        EXPECT_EQ(View()->m_pSheet, shown.data());
        EXPECT_EQ(View()->m_pSheet->isEnabled(), group == tree->Doc().Groups().GroupRoot());
    }

    // Create New: the sheet goes with the topology; the new root shows its own.
    Click(ItemOf(Root()->Child(2)));
    QPointer<QWidget> oldSheet = View()->m_pSheet;
    ASSERT_FALSE(oldSheet.isNull());
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    NewChain(1);
    EXPECT_TRUE(oldSheet.isNull());
    EXPECT_EQ(Left()->Doc().PageNode(), Root());

    // A detection whose first read fails has already cleared the tree: the sheet is gone too.
    Click(ItemOf(Root()));
    ASSERT_NE(View()->m_pSheet, nullptr);
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          return orvsim::SimReply::Silent();
                      });
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    Detect();
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(View()->m_pSheet, nullptr);
}

// The most saturated pixel of what the widget paints (0 grey .. 255 pure colour).
int MostSaturated(QWidget* w) {
    const QImage img = w->grab().toImage();
    int most = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            most = std::max(most, img.pixelColor(x, y).hsvSaturation());
    return most;
}

// Whatever the console selects by itself shows what a click on it shows, and talks to no
// device: the root of a new or opened chain and a device added or pasted show their pages, live,
// where the greyed sheet of the empty port stood. That greyed sheet looks disabled: its colour
// buttons lose their colours.
TEST_F(TreeEdit, WhatTheConsoleSelectsShowsItsPagesAsAClickWould) {
    frame->show();
    NewChain(0); // Tx 4-Port
    ASSERT_NE(View()->m_pSheet, nullptr) << "Create New";
    EXPECT_EQ(Left()->Doc().PageNode(), Root());
    EXPECT_TRUE(View()->m_pSheet->isEnabled());
    EXPECT_EQ(tree->currentItem(), ItemOf(Root()));

    // The port-control page shown, then an empty port clicked: the sheet stays, disabled.
    QWidget* ports = View()->m_pSheet->m_pBroadNodePage;
    ASSERT_NE(ports, nullptr);
    View()->m_pSheet->setCurrentWidget(ports);
    QApplication::processEvents();
    const auto buttons = ports->findChildren<orv::CColorButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    int liveColour = 0;
    for (orv::CColorButton* b : buttons)
        liveColour = std::max(liveColour, MostSaturated(b));
    EXPECT_GT(liveColour, 100) << "the live buttons have colours";
    Click(ItemOf(Root()->Child(1)));
    ASSERT_NE(View()->m_pSheet, nullptr);
    ASSERT_FALSE(View()->m_pSheet->isEnabled());
    for (orv::CColorButton* b : buttons) {
        SCOPED_TRACE(orv::ControlId(b));
        EXPECT_LT(MostSaturated(b), 40) << "a button of the disabled sheet looks live";
    }

    // Add on that port: the new receiver's pages, live.
    Add(Root()->Child(1), 4);
    ASSERT_EQ(Root()->Child(1)->m_bKXRDeviceType, 4);
    ASSERT_NE(View()->m_pSheet, nullptr) << "Add";
    EXPECT_EQ(Left()->Doc().PageNode(), Root()->Child(1));
    EXPECT_TRUE(View()->m_pSheet->isEnabled());
    EXPECT_EQ(tree->currentItem(), ItemOf(Root()->Child(1)));

    // Paste onto another empty port: the pasted receiver's pages.
    Copy(Root()->Child(1));
    Click(ItemOf(Root()->Child(2)));
    ASSERT_FALSE(View()->m_pSheet->isEnabled());
    Paste(Root()->Child(2));
    ASSERT_EQ(Root()->Child(2)->m_bKXRDeviceType, 4);
    ASSERT_NE(View()->m_pSheet, nullptr) << "Paste";
    EXPECT_EQ(Left()->Doc().PageNode(), Root()->Child(2));
    EXPECT_TRUE(View()->m_pSheet->isEnabled());
    EXPECT_EQ(tree->currentItem(), ItemOf(Root()->Child(2)));

    // Open: the root of the chain read.
    SaveAs("chain.tpg");
    Click(ItemOf(Root()->Child(3)));
    Open("chain.tpg");
    ASSERT_NE(Root(), nullptr);
    ASSERT_NE(View()->m_pSheet, nullptr) << "Open";
    EXPECT_EQ(Left()->Doc().PageNode(), Root());
    EXPECT_TRUE(View()->m_pSheet->isEnabled());

    EXPECT_TRUE(engine.Log().empty()) << "a hand-built chain's pages read no device";
    EXPECT_EQ(prompts.Count(), 0u) << LastText();
}

TEST_F(TreeEdit, PasteRules) {
    NewChain(0);
    Add(Root()->Child(0), 3); // R1, then R2..R4 and a receiver at layer 6 below it
    orv::CTuningNode* r = Root()->Child(0);
    for (int i = 0; i < 3; ++i) {
        Add(r->Child(0), 3);
        r = r->Child(0);
    }
    orv::CTuningNode* r4 = r;
    Add(Root()->Child(1), 4);
    prompts.Clear();

    // Onto the receiver's display, the root or a device: no empty port, so Paste is not offered
    // there; a run of it says nothing and the copy waits on.
    Copy(Root()->Child(1));
    for (orv::CTuningNode* taken : {Root()->Child(1)->Child(0), Root(), Root()->Child(0)}) {
        Select(taken);
        EXPECT_FALSE(orv::Commands().Enabled(orv::ID_PARSE_DEVICE));
        Paste(taken);
        EXPECT_EQ(prompts.Count(), 0u) << LastText();
        EXPECT_EQ(tree->Doc().CopiedNode(), Root()->Child(1));
    }
    // Into its own branch: row 17 (a Tx port of the transmitter on R1's expansion port).
    Add(Root()->Child(0)->Child(16), 0);
    Copy(Root()->Child(0));
    Paste(Root()->Child(0)->Child(16)->Child(1));
    EXPECT_EQ(LastText(), "Error !\r\nCan't copy device to its sub-branch.");
    // At layer 6 only receivers: a repeater is refused with row 14, a receiver goes.
    Copy(Root()->Child(0)->Child(0));
    Paste(r4->Child(0));
    EXPECT_EQ(LastText(), "Error !\r\nExtend over 4 Repeaters.");
    Copy(Root()->Child(1));
    Paste(r4->Child(0));
    EXPECT_EQ(r4->Child(0)->m_bKXRDeviceType, 4);
    EXPECT_EQ(r4->Child(0)->Child(0)->m_bAddressPacket[0], 7);
    // Copying an empty port or a display takes nothing.
    Copy(Root()->Child(2));
    EXPECT_EQ(tree->Doc().CopiedNode(), nullptr);
    Copy(Root()->Child(1)->Child(0));
    EXPECT_EQ(tree->Doc().CopiedNode(), nullptr);
    // A branch whose repeater would stand at layer 6 is pasted without it.
    Copy(Root()->Child(0)->Child(0)->Child(0)); // R3: R4 and the receiver behind it
    orv::CTuningNode* r2exp = Root()->Child(0)->Child(0)->Child(16);
    Add(r2exp, 1);
    Add(r2exp->Child(0), 3);
    Copy(Root()->Child(0)->Child(0)->Child(0));
    Paste(r2exp->Child(0)->Child(0)); // layer 5
    orv::CTuningNode* pasted = r2exp->Child(0)->Child(0);
    EXPECT_EQ(pasted->m_bKXRDeviceType, 3);
    EXPECT_EQ(pasted->Child(0)->m_bKXRDeviceType, orv::kKindNone);
    EXPECT_EQ(ItemOf(pasted)->text(0), "<1> Repeater");
    ASSERT_EQ(ItemOf(pasted)->childCount(), 2);
    EXPECT_EQ(ItemOf(pasted)->child(0)->text(0), "<1> ");
}

TEST_F(TreeEdit, TheCopyIsForgottenWithItsBranchOrTheTopology) {
    NewChain(0);
    Add(Root()->Child(0), 3);
    Add(Root()->Child(0)->Child(0), 4);
    Copy(Root()->Child(0)->Child(0));
    ASSERT_NE(tree->Doc().CopiedNode(), nullptr);
    Left()->Doc().SetAliasNode(Root()->Child(0)->Child(0));
    // Removing the repeater deletes the receiver's branch: neither pointer may stay.
    Remove(Root()->Child(0));
    EXPECT_EQ(tree->Doc().CopiedNode(), nullptr);
    EXPECT_EQ(Left()->Doc().AliasNode(), nullptr);
    Add(Root()->Child(0), 5);
    Copy(Root()->Child(0));
    Left()->Doc().SetAliasNode(Root()->Child(0));
    Left()->ClearTopology();
    EXPECT_EQ(tree->Doc().CopiedNode(), nullptr);
    EXPECT_EQ(Left()->Doc().AliasNode(), nullptr);
    // Paste with nothing copied does nothing, and leaves Parse greyed.
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    NewChain(1);
    Paste(Root()->Child(0));
    EXPECT_EQ(Root()->Child(0)->m_bKXRDeviceType, orv::kKindNone);
    EXPECT_FALSE(frame->Action(orv::ID_PARSE_DEVICE)->isEnabled());
}

// The case that lost work: a fourth transmitter chained on an expansion chain below the root
// layer. Now the chain ends at hop 2 there, a paste that would go further is refused, and what
// the tree shows is what the next Open finds.
TEST_F(TreeEdit, AFourthTransmitterBelowTheRootLayerIsRefusedAndNothingIsLostOnReopen) {
    NewChain(0);
    Add(Root()->Child(16), 1);           // a Tx 8-Port at 0x10 to copy from
    Add(Root()->Child(0), 3);            // repeater at layer 2
    Add(Root()->Child(0)->Child(16), 0); // Tx 4-Port at hop 1
    orv::CTuningNode* hop1 = Root()->Child(0)->Child(16);
    // The dialog offers only a display for hop 2; a paste puts a transmitter there.
    Copy(Root()->Child(16));
    Paste(hop1->Child(16));
    orv::CTuningNode* hop2 = hop1->Child(16);
    ASSERT_EQ(hop2->m_bKXRDeviceType, 1);
    EXPECT_EQ(hop2->Child(16), nullptr) << "no empty expansion port at hop 3";
    EXPECT_EQ(prompts.Count(), 0u) << LastText();
    // The branch hop 1 -> hop 2 pasted behind another repeater's hop 1 would need hop 3.
    Add(Root()->Child(1), 3);
    Add(Root()->Child(1)->Child(16), 1);
    orv::CTuningNode* otherHop2 = Root()->Child(1)->Child(16)->Child(16);
    Copy(hop1);
    Paste(otherHop2);
    EXPECT_EQ(LastText(), "Error !\r\nExpand over 4 Splitters on the root layer.");
    EXPECT_EQ(otherHop2->m_bKXRDeviceType, orv::kKindNone) << "not half-pasted";
    EXPECT_EQ(otherHop2->Child(0), nullptr);
    // Saved and reopened: everything shown comes back.
    SaveAs("chain.tpg");
    const TopologySnapshot built = Snapshot();
    Left()->ClearTopology();
    Open("chain.tpg");
    ExpectSame(built, Snapshot());
}

TEST_F(TreeEdit, AThirdHopFromAFileWrittenElsewhereOpensAndTakesNoDevice) {
    NewChain(0);
    Add(Root()->Child(16), 1);
    Add(Root()->Child(0), 3);
    Add(Root()->Child(0)->Child(16), 0);
    Copy(Root()->Child(16));
    Paste(Root()->Child(0)->Child(16)->Child(16));
    ASSERT_EQ(Root()->Child(0)->Child(16)->Child(16)->Child(16), nullptr);
    std::vector<uint8_t> bytes = orv::EncodeHandBuiltTopology(Root(), {});
    // What another program could have written: an empty expansion port at hop 3, {2, 0, 0x00,
    // 0x30}, after the other records. Our writer keeps its rule, so it is made here by hand.
    const uint8_t packet[9] = {2, 0, 0x00, 0x30};
    std::vector<uint8_t> record(packet, packet + 9);
    uint8_t desc[54] = {};
    desc[9] = 16;
    record.insert(record.end(), desc, desc + 54);
    record.push_back(0);
    record.insert(record.end(), 72, 0);
    uint16_t sum = 0;
    for (uint8_t b : record)
        sum = static_cast<uint16_t>(sum + b);
    sum = static_cast<uint16_t>(0u - sum);
    record.push_back(static_cast<uint8_t>(sum));
    record.push_back(static_cast<uint8_t>(sum >> 8));
    const size_t groups = bytes.size() - (4 + 50 * 66);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(groups), record.begin(), record.end());
    orvtest::TempFolder::Write(folder.File("elsewhere.tpg"), bytes);
    Left()->Doc().Saved();
    Open("elsewhere.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << LastText();
    orv::CTuningNode* read = Root()->Child(0)->Child(16)->Child(16)->Child(16);
    ASSERT_NE(read, nullptr) << "read as the file says";
    EXPECT_EQ(ItemOf(read), nullptr) << "the tree shows no third hop";
    // Nothing can be added there: the file could not keep it.
    Add(read, 1);
    EXPECT_EQ(LastText(), "Error !\r\nExpand over 4 Splitters on the root layer.");
    EXPECT_EQ(read->m_bKXRDeviceType, orv::kKindNone);
}

// ---- the alias dialog ----

class AliasDialog : public TreeEdit {
protected:
    void SetUp() override {
        TreeEdit::SetUp();
        tree->SetAliasDialogRunner(nullptr); // the real dialog
        orv::SetDefaultAliases();
        orv::g_bPortAliasModified = 0;
    }
    // Runs body on the next modal dialog.
    void OnNextDialog(std::function<void(QDialog*)> body) {
        QTimer::singleShot(0, [body] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                body(dlg);
        });
    }
    static orv::CColorButton* IconButton(QDialog* dlg, int i) {
        return orv::Control<orv::CColorButton>(dlg, orv::kDevicePicFirstButtonId + i);
    }
    static void Apply(QDialog* dlg) { orv::Control<QPushButton>(dlg, 1)->click(); }
    static void Cancel(QDialog* dlg) { orv::Control<QPushButton>(dlg, 2)->click(); }
};

TEST_F(AliasDialog, ADeviceOfAHandBuiltChainUsesAScratchRecord) {
    NewChain(0);
    Add(Root()->Child(3), 4);
    const orv::PORT_ALIAS stored = orv::g_PortAlias[3];
    QString title, box, alias;
    bool firstHighlighted = false;
    OnNextDialog([&](QDialog* dlg) {
        title = dlg->windowTitle();
        box = orv::Control<QGroupBox>(dlg, orv::kDevicePicPortBoxId)->title();
        alias = orv::Control<QLineEdit>(dlg, orv::kDevicePicAliasId)->text();
        firstHighlighted = IconButton(dlg, 0)->m_bUseButtonColors == 1;
        auto* edit = orv::Control<QLineEdit>(dlg, orv::kDevicePicAliasId);
        edit->clear();
        QTest::keyClicks(edit, "Front of house, left");
        IconButton(dlg, 7)->click();
        Apply(dlg);
    });
    Select(Root()->Child(3));
    orv::Commands().Run(orv::ID_EDIT_ALIAS);
    EXPECT_EQ(title, "Alias");
    EXPECT_TRUE(box.isEmpty()) << "no port in a hand-built chain";
    EXPECT_TRUE(alias.isEmpty());
    EXPECT_TRUE(firstHighlighted);
    orv::CTuningNode* rx = Root()->Child(3);
    EXPECT_EQ(rx->m_pService->bIcon, 7);
    EXPECT_EQ(std::u16string(rx->m_pService->szAlias), u"Front of house, le") << "18 at most";
    EXPECT_EQ(ItemOf(rx)->text(0), "<4> 300M Rx [Front of house, le]");
    EXPECT_EQ(orv::CMyTreeCtrl::ImageIndexOf(ItemOf(rx)), 40 + 14);
    EXPECT_EQ(orv::g_PortAlias[3].szAlias, stored.szAlias) << "the stored name of port 4 stays";
    EXPECT_EQ(orv::g_PortAlias[3].bIcon, stored.bIcon);
    EXPECT_TRUE(Left()->Doc().IsModified());
}

TEST_F(AliasDialog, APageEditsThePortRecordOfItsSide) {
    Left()->Doc().SetManual(false);
    frame->setGeometry(120, 90, 700, 520);
    frame->show();
    QString box;
    int selected = -1;
    QRect placed;
    QSize size;
    OnNextDialog([&](QDialog* dlg) {
        placed = dlg->frameGeometry();
        size = dlg->size();
        box = orv::Control<QGroupBox>(dlg, orv::kDevicePicPortBoxId)->title();
        selected = static_cast<orv::CDevicePic*>(dlg)->m_bSelectedIcon;
        orv::Control<QLineEdit>(dlg, orv::kDevicePicAliasId)->setText("Projector");
        IconButton(dlg, 12)->click();
        Apply(dlg);
    });
    EXPECT_TRUE(orv::CDevicePic::EditAlias(frame.get(), 0x80 | 3, false));
    // It opens where any other dialog of the window opens, over the window's middle, not over
    // its menus.
    QDialog other(frame.get());
    other.setFixedSize(size);
    other.show();
    EXPECT_EQ(placed.topLeft(), other.frameGeometry().topLeft());
    EXPECT_NE(placed.topLeft(), frame->frameGeometry().topLeft());
    other.close();
    EXPECT_EQ(box, "Output Port: 4");
    EXPECT_EQ(selected, 15) << "a display's default icon";
    EXPECT_EQ(orv::PortAliasName(16 + 3), "Projector");
    EXPECT_EQ(orv::g_PortAlias[16 + 3].bIcon, 12);
    EXPECT_EQ(orv::g_bPortAliasModified, 1);
    // An input port, cancelled after an icon click: the record stays, the table counts as
    // modified.
    orv::g_bPortAliasModified = 0;
    OnNextDialog([&](QDialog* dlg) {
        box = orv::Control<QGroupBox>(dlg, orv::kDevicePicPortBoxId)->title();
        IconButton(dlg, 2)->click();
        Cancel(dlg);
    });
    EXPECT_FALSE(orv::CDevicePic::EditAlias(frame.get(), 5, false));
    EXPECT_EQ(box, "Input Port: 6");
    EXPECT_EQ(orv::g_PortAlias[5].bIcon, 0);
    EXPECT_EQ(orv::PortAliasName(5), "source");
    EXPECT_EQ(orv::g_bPortAliasModified, 1);
}

TEST_F(AliasDialog, AGroupHeadTakesItsNameAndIcon) {
    NewChain(0);
    Join(Root(), 0);
    SelectHead(0);
    OnNextDialog([&](QDialog* dlg) {
        orv::Control<QLineEdit>(dlg, orv::kDevicePicAliasId)->setText("Hall");
        IconButton(dlg, 9)->click();
        Apply(dlg);
    });
    orv::Commands().Run(orv::ID_EDIT_ALIAS);
    const orv::CGroupNode* head = tree->Doc().Groups().GroupHead(0);
    EXPECT_EQ(head->m_bIcon, 9);
    EXPECT_EQ(orv::CMyTreeCtrl::ItemOf(head)->text(0), "GP-01  [Hall]");
    EXPECT_EQ(orv::CMyTreeCtrl::ImageIndexOf(orv::CMyTreeCtrl::ItemOf(head)), 40 + 18);
    // Cancel leaves the group as it was.
    OnNextDialog([](QDialog* dlg) {
        orv::Control<QLineEdit>(dlg, orv::kDevicePicAliasId)->setText("Other");
        Cancel(dlg);
    });
    orv::Commands().Run(orv::ID_EDIT_ALIAS);
    EXPECT_EQ(std::u16string(head->m_szAlias), u"Hall");
}

// A user icon's button says what a click and a double-click on it do (nothing else tells that a
// double-click imports an icon file), in every language; a built-in icon's says nothing.
TEST_F(AliasDialog, UserIconsSayHowToImportAnIconFile) {
    NewChain(0);
    const uint8_t savedLanguage = orv::g_bLanguage;
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        orv::g_bLanguage = language;
        bool seen = false;
        OnNextDialog([&](QDialog* dlg) {
            seen = true;
            for (int i = 0; i < orv::kDevicePicIcons; ++i) {
                const std::string tip = IconButton(dlg, i)->toolTip().toStdString();
                EXPECT_EQ(tip, i < orv::kDevicePicFirstUserIcon
                                   ? std::string()
                                   : std::string(orv::LocalText(orv::g_DevicePicText, 8)))
                    << i;
            }
            Cancel(dlg);
        });
        Select(Root());
        orv::Commands().Run(orv::ID_EDIT_ALIAS);
        EXPECT_TRUE(seen);
    }
    orv::g_bLanguage = savedLanguage;
}

TEST_F(AliasDialog, DoubleClicksOnIcons) {
    NewChain(0);
    const qint64 before = Left()->m_hDeviceIcon[20].cacheKey();
    int userDialogs = 0;
    qint64 secondPicture = 0;
    // The user-icon dialog of slot 20, answered with its built-in picture.
    auto answerUserIcon = [this, &userDialogs] {
        OnNextDialog([&userDialogs](QDialog* dlg) {
            if (!qobject_cast<orv::CUserIcon*>(dlg))
                return;
            ++userDialogs;
            orv::Control<QRadioButton>(dlg, orv::kUserIconResetRadioId)->click();
            orv::Control<QPushButton>(dlg, 1)->click();
        });
    };
    // What a double-click is: a click, then the second press as a double-click.
    auto doubleClick = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
    };
    OnNextDialog([&](QDialog* dlg) {
        // A built-in icon only selects.
        doubleClick(IconButton(dlg, 3));
        EXPECT_EQ(static_cast<orv::CDevicePic*>(dlg)->m_bSelectedIcon, 3);
        // A user icon opens its dialog; replaced twice.
        answerUserIcon();
        doubleClick(IconButton(dlg, 20));
        answerUserIcon();
        doubleClick(IconButton(dlg, 20));
        secondPicture = static_cast<orv::CDevicePic*>(dlg)->m_hUserIconCopy[0].cacheKey();
        Apply(dlg);
    });
    Select(Root());
    orv::Commands().Run(orv::ID_EDIT_ALIAS);
    EXPECT_EQ(userDialogs, 2);
    EXPECT_NE(Left()->m_hDeviceIcon[20].cacheKey(), before);
    EXPECT_EQ(Left()->m_hDeviceIcon[20].cacheKey(), secondPicture) << "the second picture";
    EXPECT_EQ(Root()->m_pService->bIcon, 20);
    EXPECT_EQ(orv::g_Setting.UserIconMask & (1u << 20), 0u);
}

} // namespace
