// The device a command acts on is the one the tree highlights: after arrow keys, after a right
// press, and a double-click connects without folding the item. A page acts on the device it
// shows, which a single click in a detected topology does not change: it greys the page.
#include "maintenance/upgradepage.h"
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "widgets/controlid.h"

#include <QMenu>
#include <QTest>

namespace {

using orvtest::MainWinFixture;

class TreeSelection : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        frame->show();
        Detect();
        prompts.Clear();
        engine.ClearLog();
        tree = Left()->m_tree;
        tree->setFocus();
    }
    QTreeWidgetItem* Item(const QString& text) {
        auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    // The layer bytes of the frames of one command, in order.
    std::vector<std::string> Targets(uint8_t command) const {
        std::vector<std::string> out;
        for (const orvsim::SimFrame& f : engine.Log())
            if (f.command == command)
                out.push_back(f.packet.size() > 2 ? orvsim::PathText(orvsim::SimPath(
                                                        f.packet.begin() + 2, f.packet.end()))
                                                  : "-");
        return out;
    }
    orv::CMyTreeCtrl* tree = nullptr;
};

TEST_F(TreeSelection, ArrowKeysMoveTheDeviceTheCommandsActOn) {
    // Digital Matrix, Extender, Receiver, Repeater: two steps down is the receiver.
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentItem(), Item("Receiver"));
    ASSERT_NE(Left()->Doc().SelectedNode(), nullptr);
    EXPECT_EQ(Left()->Doc().SelectedNode()->m_NodeDescX.Prod_Type, 8);
    // The panes follow the document once the keys are handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->Pane(orv::kProductCodePaneId)->text(), "RX0102  ");
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    EXPECT_EQ(View()->m_bProductType, 8);
    // The receiver sits on port 2 of the matrix.
    EXPECT_EQ(Targets(orv::TC_GET_NODE_DESCRIPTOR), (std::vector<std::string>{"00.02"}));
}

TEST_F(TreeSelection, KeysDoNothingWhileBusy) {
    orv::g_bUpgradeBusy = 1;
    QTest::keyClick(tree, Qt::Key_Down);
    orv::g_bUpgradeBusy = 0;
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_EQ(tree->currentItem(), orv::CMyTreeCtrl::ItemOf(Root()));
}

TEST_F(TreeSelection, RightPressOnTheShownDeviceRebootsItNotTheOneSelectedBefore) {
    // The receiver's pages, then a click on the matrix: the menu opened on the receiver acts on
    // the receiver, not on what the last left click selected.
    QTreeWidgetItem* rx = Item("Receiver");
    const QPoint at = tree->visualItemRect(rx).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(Item("Digital Matrix")).center());
    ASSERT_EQ(Left()->Doc().SelectedNode(), Root());
    engine.ClearLog();
    tree->SetMenuRunner([](QMenu*, const QPoint&) { return int(orv::kMenuReboot); });
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Targets(orv::TC_INITIALIZE_NODE), (std::vector<std::string>{"00.02"}));
    EXPECT_EQ(tree->currentItem(), rx);
}

TEST_F(TreeSelection, AGreyedPageActsOnNothingUntilItsDeviceIsSelectedAgain) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE); // the matrix's sheet
    ASSERT_NE(View()->m_pSheet, nullptr);
    QWidget* upgrade = View()->m_pSheet->Page(orv::PageKind::Upgrade);
    ASSERT_NE(upgrade, nullptr);
    View()->m_pSheet->setCurrentWidget(upgrade);
    QTreeWidgetItem* rx = Item("Receiver");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(rx).center());
    ASSERT_EQ(Left()->Doc().SelectedNode()->m_NodeDescX.Prod_Type, 8);
    ASSERT_NE(View()->m_pSheet, nullptr);
    EXPECT_EQ(View()->m_bProductType, 7) << "a single click connects nothing";
    engine.ClearLog();
    QTest::mouseClick(orv::FindControl(upgrade, orv::IDC_UPG_REBOOT), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(engine.Log().empty()) << "the matrix's greyed page restarts neither device";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(Item("Digital Matrix")).center());
    QTest::mouseClick(orv::FindControl(upgrade, orv::IDC_UPG_REBOOT), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Targets(orv::TC_INITIALIZE_NODE), (std::vector<std::string>{"00"}));
}

TEST_F(TreeSelection, DoubleClickConnectsWithoutFoldingTheItem) {
    QTreeWidgetItem* rx = Item("Receiver");
    ASSERT_TRUE(rx->isExpanded());
    const QPoint at = tree->visualItemRect(rx).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    EXPECT_EQ(View()->m_bProductType, 8);
    EXPECT_TRUE(rx->isExpanded());
}

} // namespace
