// One device on the screen: in a detected topology a click on another device than the one whose
// pages are shown greys the pages and says how to show the selected device's; until the shown
// device is selected again, no page and no command reaches a device, and afterwards every one
// reaches that device alone. The strip over the pages names it.
#include "link/common.h"
#include "mainwinfixture.h"
#include "pages/routinglayout.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "tests/support/demochain.h"
#include "widgets/controlid.h"

#include <QMenu>
#include <QTest>

#include <ostream>
#include <set>
#include <string>

namespace {

using orv::PageKind;

// The demo's matrix on the link has a 16 x 16 matrix on its port 1 and a switcher/splitter on its
// port 8; one of them is connected, the other clicked.
struct OneDeviceCase {
    const char* name;
    int shownPort;
    int clickedPort;
    PageKind setting; // the shown device's routing page
    const char* shownPath;
    const char* stripName;
};

void PrintTo(const OneDeviceCase& c, std::ostream* os) {
    *os << c.name;
}

const OneDeviceCase kOneDeviceCases[] = {
    {"MatrixShownSwitcherClicked", 0, 7, PageKind::Matrix, "00.00", "Digital Matrix (00.00)"},
    {"SwitcherShownMatrixClicked", 7, 0, PageKind::SwSplitter, "00.07",
     "Digital Switch-Splitter (00.07)"},
};

class OneDevice : public orvtest::MainWinFixture,
                  public ::testing::WithParamInterface<OneDeviceCase> {
protected:
    OneDevice() : MainWinFixture(orvtest::DemoChainText()) {}

    void SetUp() override {
        MainWinFixture::SetUp();
        frame->resize(1400, 1000);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        Detect();
        prompts.Clear();
        tree = Left()->m_tree;
        tree->setFocus();
    }
    QPoint Centre(const orv::CTuningNode* node) const {
        return tree->visualItemRect(orv::CMyTreeCtrl::ItemOf(node)).center();
    }
    // The devices the frames went to ("-" for the device on the link).
    std::set<std::string> Targets() const {
        std::set<std::string> out;
        for (const orvsim::SimFrame& f : engine.Log())
            out.insert(f.addressed && f.packet.size() > 2
                           ? orvsim::PathText(orvsim::SimPath(f.packet.begin() + 2, f.packet.end()))
                           : "-");
        return out;
    }
    int Count(uint8_t command) const { return engine.FrameCount(command); }
    QLabel* Hint() { return View()->findChild<QLabel*>("PaneHint"); }
    bool HintShown() { return Hint() && Hint()->isVisible(); }
    QString Strip() { return View()->findChild<QLabel*>("TitleStrip")->text(); }

    orv::CMyTreeCtrl* tree = nullptr;
};

TEST_P(OneDevice, AClickOnAnotherDeviceGreysThePagesAndEveryCommandGoesToOneDevice) {
    const OneDeviceCase& c = GetParam();
    orv::CTuningNode* shown = Root()->Child(c.shownPort);
    orv::CTuningNode* clicked = Root()->Child(c.clickedPort);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(clicked, nullptr);

    // A double-click connects the device; its Setting page reads it when first shown.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(shown));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, Centre(shown));
    orv::CAllControlsSheet* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr) << prompts.Last().text;
    QWidget* page = sheet->Page(c.setting);
    ASSERT_NE(page, nullptr);
    sheet->setCurrentWidget(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Strip().toStdString(), std::string("  Orvanta      Pages of ") + c.stripName);
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(orv::Commands().Enabled(orv::ID_REBOOT_DEVICE));
    engine.ClearLog();

    // A single click on the other device selects it and connects nothing: the pages stay the
    // shown device's, greyed, with the line that says how to show the selected one's.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(clicked));
    QCoreApplication::processEvents();
    ASSERT_EQ(Left()->Doc().SelectedNode(), clicked);
    ASSERT_EQ(View()->m_pSheet, sheet);
    EXPECT_FALSE(sheet->isEnabled());
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->text().toStdString(), orv::LocalText(orv::g_PaneHintText, 2));
    EXPECT_EQ(Strip().toStdString(), std::string("  Orvanta      Pages of ") + c.stripName);
    // The line and the pages side by side in the pane, nothing over the other, the line whole.
    const QRect line = Hint()->geometry();
    EXPECT_GE(line.top(), orv::kTitleStripHeight);
    EXPECT_LT(line.bottom(), View()->m_rcPropSheet.top());
    EXPECT_LE(line.right(), View()->viewport()->width());
    EXPECT_GE(line.height(), Hint()->heightForWidth(line.width()));

    // The greyed page's button, and Reboot from the menu, the toolbar, the keys and the context
    // menu opened on the selected device: none of them is offered, nothing is sent.
    QTest::mouseClick(orv::FindControl(page, orv::kIdGet), Qt::LeftButton);
    EXPECT_FALSE(frame->Action(orv::ID_REBOOT_DEVICE)->isEnabled());
    frame->Action(orv::ID_REBOOT_DEVICE)->trigger();
    orv::Commands().Run(orv::ID_REBOOT_DEVICE);
    QTest::keyClick(tree, Qt::Key_R, Qt::ControlModifier);
    bool rebootOffered = true;
    tree->SetMenuRunner([&rebootOffered](QMenu* menu, const QPoint&) {
        for (QAction* a : menu->actions())
            if (a->data().toInt() == orv::kMenuReboot)
                rebootOffered = a->isEnabled();
        return int(orv::kMenuReboot);
    });
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, Centre(clicked));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(rebootOffered);
    EXPECT_EQ(Left()->Doc().SelectedNode(), clicked);
    EXPECT_TRUE(engine.Log().empty()) << *Targets().begin();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;

    // The shown device selected again: its pages are live at once, without a read.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(shown));
    QCoreApplication::processEvents();
    ASSERT_EQ(View()->m_pSheet, sheet);
    EXPECT_TRUE(sheet->isEnabled());
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(View()->m_rcPropSheet.top(), orv::kTitleStripHeight);
    EXPECT_TRUE(engine.Log().empty());

    // Its page's button and Reboot go to it, and to it alone.
    QTest::mouseClick(orv::FindControl(page, orv::kIdGet), Qt::LeftButton);
    EXPECT_GT(Count(orv::TC_GET_SERVICE_SETTING), 0);
    orv::Commands().Run(orv::ID_REBOOT_DEVICE);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Count(orv::TC_INITIALIZE_NODE), 1);
    EXPECT_EQ(Targets(), (std::set<std::string>{c.shownPath}));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Done !");
}

INSTANTIATE_TEST_SUITE_P(DemoChain, OneDevice, ::testing::ValuesIn(kOneDeviceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
