// The pages act on the device they show. A hand-built chain in the main window, a receiver's
// pages open, then an empty port, the receiver's display or a group head chosen in the tree: the
// sheet stays, disabled, and no page action puts a byte on the wire, even through a sheet made
// live by hand. The group root leaves the sheet as it is, still acting on the receiver.
#include "pages/broadnodepage.h"
#include "pages/broadnodevidpage.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainrig.h"
#include "tests/mainwin/mainwinfixture.h"
#include "topology/core/broadnode.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QPointer>
#include <QTest>

#include <cstring>
#include <functional>

namespace orvtest {
namespace {

constexpr int kEqUp = 1767;
constexpr int kGainUp = 1769;

class PageNode : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        orv::g_Setting.LanguageMode = 1; // Auto Apply: a switch would go out at once
        auto top = orv::BuildNewTopology(0);
        rx = PlaceDevice(top.get(), 1, kRx300);
        engine.Chain() = SimChainOf(*top);
        Left()->Doc().SetManual(true);
        Left()->InstallTopology(std::move(top));
        tree = Left()->m_tree;
        // The receiver in group 3: the tree shows its items as the document tells it.
        EXPECT_EQ(Left()->Doc().JoinGroup(rx, 3), orv::kJoinDone);
        frame->show();
    }

    void Click(QTreeWidgetItem* item) {
        ASSERT_NE(item, nullptr);
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    // Opens the receiver's pages as a user does: a click in the tree, both tabs shown.
    void OpenReceiverPages() {
        Click(orv::CMyTreeCtrl::ItemOf(rx));
        ASSERT_NE(Sheet(), nullptr);
        port = qobject_cast<orv::CBroadNodePage*>(Sheet()->Page(orv::PageKind::BroadNode));
        video = qobject_cast<orv::CBroadNodeVidPage*>(Sheet()->Page(orv::PageKind::BroadNodeVid));
        ASSERT_NE(port, nullptr);
        ASSERT_NE(video, nullptr);
        Sheet()->setCurrentWidget(port);
        Sheet()->setCurrentWidget(video);
        ASSERT_TRUE(port->PageReady());
        ASSERT_TRUE(video->PageReady());
        ASSERT_TRUE(Sheet()->isEnabled());
    }
    orv::CAllControlsSheet* Sheet() { return View()->m_pSheet; }

    // Every action of the two pages, through their widgets, as a user clicks them.
    void UseEveryPageAction() {
        Sheet()->setCurrentWidget(video);
        QTest::mouseClick(orv::Control<orv::CColorButton>(video, kEqUp), Qt::LeftButton);
        auto* gainUp = orv::Control<orv::CColorButton>(video, kGainUp);
        QTest::mousePress(gainUp, Qt::LeftButton); // held through the repeat's ticks
        for (int tick = 0; tick < 12; ++tick)
            video->OnTimer();
        QTest::mouseRelease(gainUp, Qt::LeftButton);
        Sheet()->setCurrentWidget(port);
        auto click = [this](int id) {
            if (QWidget* w = orv::FindControl(port, id))
                QTest::mouseClick(w, Qt::LeftButton);
        };
        click(orv::IDC_BN_TX_BUTTON + 0);
        click(orv::IDC_BN_FUNCTION + 0);
        click(orv::IDC_BN_LOCAL_BUTTON + 0);
        click(orv::IDC_BN_FUNCTION + 1);
        click(orv::TempButtonId(2, 0));
        click(orv::TempButtonId(3, 2));
        click(orv::IDC_BN_APPLY);
        ASSERT_TRUE(WaitIdle());
    }

    std::vector<std::string> Lines() { return text.Commands(); }
    void ClearWire() {
        text.ClearLog();
        pipe.ClearWritten();
    }

    orvsim::SimTextProtocol text{engine};
    orv::CMyTreeCtrl* tree = nullptr;
    orv::CTuningNode* rx = nullptr;
    orv::CBroadNodePage* port = nullptr;
    orv::CBroadNodeVidPage* video = nullptr;
};

struct NoDeviceCase {
    const char* name;
    // The item chosen after the receiver's pages were opened.
    std::function<QTreeWidgetItem*()> item;
    // The pages' device is gone: no node the pages show is a device, so even a sheet made live
    // by hand sends nothing, and Apply All of the tree runs for the selection and its worker
    // refuses it. A group head keeps the receiver as the pages' device, disabled (its Apply All
    // is the group's, and goes out).
    bool pagesShowNoDevice;
};

// What is chosen in the tree stands for no device the pages could act on: the sheet stays up,
// disabled, and its widgets send nothing and change no node; after an empty port or a display
// not even a sheet made live by hand does.
TEST_F(PageNode, AfterANodeThatIsNoDeviceNoPageActionReachesTheWire) {
    const NoDeviceCase cases[] = {
        {"an empty port", [this] { return orv::CMyTreeCtrl::ItemOf(Root()->Child(0)); }, true},
        {"the receiver's display", [this] { return orv::CMyTreeCtrl::ItemOf(rx->Child(0)); }, true},
        {"a group head",
         [this] { return orv::CMyTreeCtrl::ItemOf(tree->Doc().Groups().GroupHead(3)); }, false},
    };
    for (const NoDeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenReceiverPages();
        QPointer<QWidget> pages = Sheet();
        Click(c.item());
        ASSERT_FALSE(pages.isNull()) << "the sheet stays";
        EXPECT_FALSE(Sheet()->isEnabled());
        ClearWire();
        const orv::TNODE_SERVICE rxBefore = *rx->m_pService;
        const orv::TNODE_SERVICE portBefore = *Root()->Child(0)->m_pService;
        Left()->Doc().Saved();

        UseEveryPageAction();
        EXPECT_FALSE(Left()->Doc().IsModified());
        if (c.pagesShowNoDevice) {
            // A job's end gives the sheet back only where the selection is its device.
            orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES);
            ASSERT_TRUE(WaitIdle());
            EXPECT_FALSE(Sheet()->isEnabled());
            Left()->Doc().Saved();
            // A sheet left live by mistake: its pages still refuse what is no device.
            Sheet()->setEnabled(true);
            UseEveryPageAction();
        }

        EXPECT_TRUE(pipe.Written().empty()) << pipe.Written().size() << " bytes";
        EXPECT_EQ(Lines(), std::vector<std::string>{});
        EXPECT_EQ(std::memcmp(&rxBefore, rx->m_pService.get(), sizeof rxBefore), 0);
        EXPECT_EQ(std::memcmp(&portBefore, Root()->Child(0)->m_pService.get(), sizeof portBefore),
                  0);
        EXPECT_FALSE(Left()->Doc().IsModified());
        EXPECT_EQ(prompts.Count(), 0u);

        // The receiver chosen again: its pages are live and act on it.
        Click(orv::CMyTreeCtrl::ItemOf(rx));
        ASSERT_EQ(Sheet(), pages.data());
        EXPECT_TRUE(Sheet()->isEnabled());
        ClearWire();
        Sheet()->setCurrentWidget(video);
        QTest::mouseClick(orv::Control<orv::CColorButton>(video, kEqUp), Qt::LeftButton);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"(00.01)EQ+"}));
    }
}

TEST_F(PageNode, TheGroupRootLeavesTheSheetAsItIs) {
    OpenReceiverPages();
    Click(orv::CMyTreeCtrl::ItemOf(tree->Doc().Groups().GroupRoot()));
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_TRUE(Sheet()->isEnabled());
    ClearWire();
    Sheet()->setCurrentWidget(video);
    QTest::mouseClick(orv::Control<orv::CColorButton>(video, kEqUp), Qt::LeftButton);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(00.01)EQ+"})) << "to the receiver it shows";

    // After a group head the group root keeps the sheet disabled.
    Click(orv::CMyTreeCtrl::ItemOf(tree->Doc().Groups().GroupHead(3)));
    Click(orv::CMyTreeCtrl::ItemOf(tree->Doc().Groups().GroupRoot()));
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_FALSE(Sheet()->isEnabled());
}

// The modified mark follows what the file holds: an Apply All run only reads the topology, the
// page's Apply of what the node already has changes nothing, a switch does, and so does the
// Apply that then clears the node's changed bit.
TEST_F(PageNode, ApplyRunsMarkTheTopologyOnlyWhenTheFileWouldChange) {
    OpenReceiverPages();
    auto apply = [this] {
        QTest::mouseClick(orv::Control<orv::CColorButton>(port, orv::IDC_BN_APPLY), Qt::LeftButton);
    };
    const struct Case {
        const char* name;
        std::function<void()> step;
        bool sends;
        bool modified;
    } cases[] = {
        {"Apply All on the device", [] { orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES); }, true,
         false},
        {"the page's Apply of what the node has", apply, true, false},
        {"a switch",
         [this] {
             QTest::mouseClick(orv::Control<orv::CColorButton>(port, orv::IDC_BN_FUNCTION + 0),
                               Qt::LeftButton);
         },
         true, true},
        {"the page's Apply that clears the changed bit", apply, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Left()->Doc().Select(rx);
        Left()->Doc().Saved();
        ClearWire();
        c.step();
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(!Lines().empty(), c.sends);
        EXPECT_EQ(Left()->Doc().IsModified(), c.modified);
        EXPECT_TRUE(Left()->Doc().IsManual());
    }
}

// The page's Apply runs for the device the page shows, not for what the tree selected since.
TEST_F(PageNode, ApplyRunsForThePagesDeviceOnly) {
    OpenReceiverPages();
    ClearWire();
    Left()->Doc().Select(Root()); // selected without a click: the pages stay
    QTest::mouseClick(orv::Control<orv::CColorButton>(port, orv::IDC_BN_APPLY), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("(00.01", 0), 0u) << line;
}

} // namespace
} // namespace orvtest
