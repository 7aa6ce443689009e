// The broadcast-chain pages driven offscreen over hand-built chains, without a device: what the
// port-control page shows for each kind of node, what its switches and Apply store, the
// double-click time, and the video page's usable rows.
#include "pages/broadnodepage.h"
#include "pages/broadnodevidpage.h"

#include "settings/core/settingsrecord.h"
#include "tests/broadnode/chainfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orv {
namespace {

using orvtest::ChainPageContext;

class PortPage : public ::testing::Test {
protected:
    void SetUp() override {
        root = BuildNewTopology(0); // Tx 4-Port on the link
        ASSERT_TRUE(root);
        context.node = root.get();
    }
    // A page made for the selected node and shown for the first time.
    std::unique_ptr<CBroadNodePage> Show() {
        auto page = std::make_unique<CBroadNodePage>(nullptr, &context);
        page->OnInitDialog();
        return page;
    }
    std::string Text(QWidget* owner, int id) {
        return Control<QLabel>(owner, id)->text().toStdString();
    }
    int IconId(QWidget* owner, int id) {
        return CBroadNodePage::ShownIconId(FindControl(owner, id));
    }

    std::unique_ptr<CTuningNode> root;
    ChainPageContext context;
};

TEST_F(PortPage, ATxSplitterShowsItsPortsWithTheNodesOnThem) {
    CTuningNode* rx = orvtest::PlaceDevice(root.get(), 2, orvtest::kRx300);
    orvtest::PlaceDevice(root.get(), 3, orvtest::kRepeater);
    auto page = Show();
    EXPECT_TRUE(page->PageReady());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->m_iTxPorts, 4);
    const char* names[4] = {" ", " ", "300M Rx", "Repeater"};
    for (int i = 0; i < 4; ++i) {
        auto* b = Control<CColorButton>(page.get(), IDC_BN_TX_BUTTON + i);
        EXPECT_TRUE(b->isEnabled()) << i;
        EXPECT_EQ(b->m_bUseButtonColors, i == 0 ? 1 : 0) << "port 0 is selected";
        EXPECT_EQ(Text(page.get(), IDC_BN_TX_NAME + i), names[i]);
        EXPECT_EQ(Text(page.get(), IDC_BN_TX_CAPTION + i),
                  std::string(1, '<') + char('1' + i) + '>');
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(IconId(page.get(), TxStateIconId(f, i)), StateIconId(f, 1)) << i << f;
    }
    EXPECT_EQ(FindControl(page.get(), IDC_BN_TX_BUTTON + 4), nullptr);
    // The device on the link shows no local port without a display behind its expansion port.
    EXPECT_EQ(page->m_iLocalPorts, 0);
    EXPECT_EQ(FindControl(page.get(), IDC_BN_LOCAL_BUTTON), nullptr);
    EXPECT_EQ(page->m_bFuncOnTx, 1);
    for (int f = 0; f < 4; ++f) {
        EXPECT_TRUE(FindControl(page.get(), IDC_BN_FUNCTION + f)->isEnabled());
        EXPECT_EQ(IconId(page.get(), IDC_BN_FUNCTION + f), FunctionIconId(f, 1));
        // A new node's temporary modes are all on.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Control<CColorButton>(page.get(), TempButtonId(f, k))->isChecked(), k == 0);
    }
    EXPECT_EQ(Text(page.get(), IDC_BN_KIND), "Tx  4-Port");
    EXPECT_EQ(Text(page.get(), IDC_BN_ALIAS), "");
    EXPECT_EQ(Text(page.get(), IDC_BN_GROUP), "Group: None");
    EXPECT_EQ(Control<QGroupBox>(page.get(), IDC_BN_GROUP_BOX)->title().toStdString(),
              "Port Control");
    EXPECT_EQ(Control<QCheckBox>(page.get(), IDC_BN_AUTO_APPLY)->text().toStdString(),
              "Auto Apply");
    EXPECT_EQ(page->m_crApplyText, 0u);
    (void)rx;
}

TEST_F(PortPage, LocalPortsByKindAndPlace) {
    // A display behind the expansion port of the device on the link gives it its local port.
    orvtest::PlaceDisplay(root.get(), kExpansionSlot);
    auto page = Show();
    EXPECT_EQ(page->m_iLocalPorts, 1);
    EXPECT_EQ(Text(page.get(), IDC_BN_LOCAL_CAPTION), "Local-1");
    EXPECT_EQ(Text(page.get(), IDC_BN_LOCAL_NAME), "Display");

    // A transmitter one layer down shows its local port whatever is behind it.
    CTuningNode* tx = orvtest::PlaceDevice(root.get(), kExpansionSlot, orvtest::kExpTx8);
    ASSERT_EQ(tx->m_bAddressPacket[0], 1) << "cascaded on the expansion port: still one layer";
    context.node = tx;
    page->OnDeviceChanged(tx);
    EXPECT_EQ(page->m_iTxPorts, 8);
    EXPECT_EQ(page->m_iLocalPorts, 0);
    CTuningNode* rep = orvtest::PlaceDevice(root.get(), 1, orvtest::kRepeater);
    context.node = rep;
    page->OnDeviceChanged(rep);
    EXPECT_EQ(page->m_iTxPorts, 1);
    EXPECT_EQ(page->m_iLocalPorts, 1);
    EXPECT_EQ(FindControl(page.get(), IDC_BN_TX_BUTTON + 1), nullptr) << "old controls are gone";

    // An empty port chosen in the tree leaves the page as it is.
    context.node = root->Child(0);
    page->OnDeviceChanged(root->Child(0));
    EXPECT_EQ(page->m_iTxPorts, 1);
    EXPECT_EQ(page->m_iLocalPorts, 1);

    // A Tx 1-Port has no local-port nibble.
    auto one = BuildNewTopology(2);
    context.node = one.get();
    page->OnDeviceChanged(one.get());
    EXPECT_EQ(page->m_iTxPorts, 1);
    EXPECT_EQ(page->m_iLocalPorts, 0);
}

TEST_F(PortPage, ANodeWithoutTxPortsActsOnItsLocalPort) {
    // A detected extender with no sink ports and one local port.
    auto ext = Create();
    ext->m_NodeDescX.Prod_Type = 3;
    ext->m_NodeDescX.bBuildLocalPorts = 0x10;
    ext->m_NodeDescX.wPortFeatures = 0x0006;
    ext->m_bKXRDeviceType = 2;
    ext->m_bAddressPacket[0] = 2;
    ext->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    context.node = ext.get();
    auto page = Show();
    auto* placeholder = Control<CColorButton>(page.get(), IDC_BN_TX_BUTTON);
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_EQ(FindControl(page.get(), IDC_BN_TX_BUTTON + 1), nullptr);
    EXPECT_EQ(page->m_bFuncOnTx, 0);
    EXPECT_EQ(page->m_iLocalPorts, 1);
    EXPECT_TRUE(FindControl(page.get(), IDC_BN_FUNCTION)->isEnabled());
    Control<CColorButton>(page.get(), IDC_BN_FUNCTION + 2)->click(); // RS-232 off
    EXPECT_EQ(ext->m_pService->bSetting[18], 0x0B);
    EXPECT_EQ(ext->m_pService->bSetting[10], 0xFF) << "the masks are not touched";
}

TEST_F(PortPage, ASwitchWithoutAutoApplyStoresTheChangeAndMarksApply) {
    orvtest::PlaceDevice(root.get(), 3, orvtest::kRx300);
    auto page = Show();
    Control<CColorButton>(page.get(), IDC_BN_TX_BUTTON + 3)->click();
    EXPECT_EQ(page->m_bSelectedTxPort, 3);
    EXPECT_EQ(Control<CColorButton>(page.get(), IDC_BN_TX_BUTTON)->m_bUseButtonColors, 0);
    EXPECT_EQ(Control<CColorButton>(page.get(), IDC_BN_TX_BUTTON + 3)->m_bUseButtonColors, 1);
    Control<CColorButton>(page.get(), IDC_BN_FUNCTION + 1)->click(); // audio off on port 3
    const uint8_t* s = root->m_pService->bSetting;
    EXPECT_EQ(s[12], 0xF7);
    EXPECT_EQ(s[13], 0xFF);
    EXPECT_TRUE(root->m_pService->bFlags & kServiceChanged);
    EXPECT_EQ(page->m_crApplyText, 200u);
    EXPECT_EQ(context.modified, 1);
    EXPECT_EQ(IconId(page.get(), IDC_BN_FUNCTION + 1), FunctionIconId(1, 0));
    EXPECT_EQ(IconId(page.get(), TxStateIconId(1, 3)), StateIconId(1, 0));
    EXPECT_EQ(context.opens, 0) << "Auto Apply is off: no link is opened";
}

TEST_F(PortPage, AutoApplyFollowsTheSettingAndIsShownOffOverTcp) {
    g_Setting.LanguageMode = 1;
    g_Setting.LinkType = 0;
    auto page = Show();
    EXPECT_EQ(page->m_bAutoApply, 1);
    EXPECT_TRUE(Control<QCheckBox>(page.get(), IDC_BN_AUTO_APPLY)->isChecked());

    g_Setting.LinkType = 1;
    page->OnDeviceChanged(root.get());
    EXPECT_EQ(page->m_bAutoApply, 0);
    EXPECT_FALSE(Control<QCheckBox>(page.get(), IDC_BN_AUTO_APPLY)->isChecked());
    // Checking it stores bit 0 and sends until the next refresh.
    g_Setting.LanguageMode = 4;
    Control<QCheckBox>(page.get(), IDC_BN_AUTO_APPLY)->click();
    EXPECT_EQ(page->m_bAutoApply, 1);
    EXPECT_EQ(g_Setting.LanguageMode, 5);
    page->OnDeviceChanged(root.get());
    EXPECT_EQ(page->m_bAutoApply, 0);
}

TEST_F(PortPage, TemporaryButtonsShowTheStoredModes) {
    root->m_pService->bSetting[0] = 0xFF;
    auto page = Show();
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(Control<CColorButton>(page.get(), TempButtonId(f, k))->isChecked());
    root->m_pService->bSetting[0] = 0x24; // off, on, cancelled, off
    page->OnDeviceChanged(root.get());
    const int expect[4] = {1, 0, 2, 1};
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k) {
            auto* b = Control<CColorButton>(page.get(), TempButtonId(f, k));
            EXPECT_EQ(b->isChecked(), k == expect[f]) << f << k;
            EXPECT_EQ(b->m_bUseButtonColors, k == expect[f] ? 1 : 0) << f << k;
        }
    EXPECT_EQ(Control<CColorButton>(page.get(), TempButtonId(3, 2))->toolTip().toStdString(),
              "Cancel Temporary Buzzer Setting");

    // In a detected topology there are no temporary buttons.
    context.manual = false;
    auto detected = Show();
    EXPECT_EQ(FindControl(detected.get(), TempButtonId(0, 0)), nullptr);
}

TEST_F(PortPage, ApplyStoresThePageAndClearsTheMarkOnlyWhenTheRunStarted) {
    auto eight = BuildNewTopology(1);
    context.node = eight.get();
    auto page = Show();
    uint8_t* s = eight->m_pService->bSetting;
    eight->m_pService->bFlags |= kServiceChanged;
    s[22] = 0x01;
    // What the page shows: everything off on ports 0..7 but audio on port 7.
    std::memset(page->m_iTxState, 0, sizeof page->m_iTxState);
    page->m_iTxState[1][7] = 1;

    context.openResult = 0; // the link does not open: nothing happens
    Control<CColorButton>(page.get(), IDC_BN_APPLY)->click();
    EXPECT_TRUE(context.applies.empty());
    EXPECT_EQ(s[10], 0xFF);

    context.openResult = 1;
    context.applyStarts = false;
    Control<CColorButton>(page.get(), IDC_BN_APPLY)->click();
    ASSERT_EQ(context.applies.size(), 1u);
    EXPECT_EQ(context.applies[0], std::make_pair(0, 0));
    EXPECT_EQ(s[10], 0x00);
    EXPECT_EQ(s[11], 0xFF) << "bits 8..15 are left unchanged";
    EXPECT_EQ(s[12], 0x80);
    EXPECT_EQ(s[13], 0xFF);
    EXPECT_EQ(s[22], 0x01) << "the node keeps its flags byte";
    EXPECT_EQ(page->m_TmpSetting.bFlags, 0x00);
    EXPECT_EQ(page->m_PrevSetting, page->m_TmpSetting);
    EXPECT_TRUE(eight->m_pService->bFlags & kServiceChanged) << "the run did not start";
    EXPECT_EQ(page->m_crApplyText, 200u);

    context.applyStarts = true;
    Control<CColorButton>(page.get(), IDC_BN_APPLY)->click();
    EXPECT_EQ(context.applies.size(), 2u);
    EXPECT_FALSE(eight->m_pService->bFlags & kServiceChanged);
    EXPECT_EQ(page->m_crApplyText, 0u);

    // Busy: Apply does nothing.
    g_bUpgradeBusy = 1;
    Control<CColorButton>(page.get(), IDC_BN_APPLY)->click();
    g_bUpgradeBusy = 0;
    EXPECT_EQ(context.applies.size(), 2u);
}

TEST_F(PortPage, TheDoubleClickTimeIsThePagesWhileItExists) {
    QApplication::setDoubleClickInterval(400);
    {
        auto page = Show();
        EXPECT_EQ(QApplication::doubleClickInterval(), 280);
    }
    EXPECT_EQ(QApplication::doubleClickInterval(), 400);
    // A page that found 280 leaves it alone when it goes.
    QApplication::setDoubleClickInterval(280);
    {
        auto page = Show();
        QApplication::setDoubleClickInterval(333); // changed by someone else meanwhile
    }
    EXPECT_EQ(QApplication::doubleClickInterval(), 333);
    // Nor does a page that changed it, when someone set another value since.
    QApplication::setDoubleClickInterval(500);
    {
        auto page = Show();
        QApplication::setDoubleClickInterval(444);
    }
    EXPECT_EQ(QApplication::doubleClickInterval(), 444);
    // A page never shown changes nothing.
    { CBroadNodePage page(nullptr, &context); }
    EXPECT_EQ(QApplication::doubleClickInterval(), 444);
}

TEST_F(PortPage, AGroupMemberShowsItsGroup) {
    root->m_bGroupNo = 0x80 | 6;
    auto page = Show();
    EXPECT_EQ(Text(page.get(), IDC_BN_GROUP), "Group: GP-07");
}

class VidPage : public PortPage {};

TEST_F(VidPage, RowsFollowTheNodesCapabilities) {
    CTuningNode* rx100 = orvtest::PlaceDevice(root.get(), 0, orvtest::kRx100);
    CTuningNode* rep = orvtest::PlaceDevice(root.get(), 1, orvtest::kRepeater);
    auto page = std::make_unique<CBroadNodeVidPage>(nullptr, &context);
    page->UseExternalTick();
    page->OnInitDialog();
    EXPECT_FALSE(page->RepeatTimerRunning());
    // A Tx splitter has no tuning: everything greyed with the disabled artwork.
    EXPECT_FALSE(FindControl(page.get(), IDC_BV_GROUP_BOX)->isEnabled());
    for (const TuneButton& b : kTuneButtons) {
        EXPECT_FALSE(FindControl(page.get(), b.id)->isEnabled()) << b.id;
        EXPECT_EQ(IconId(page.get(), b.id), TuneArrowIcon(b.bUpDown > 0, false)) << b.id;
    }
    EXPECT_EQ(IconId(page.get(), CBroadNodeVidPage::MarkerId(2, 0)), 163);
    EXPECT_EQ(Control<QGroupBox>(page.get(), IDC_BV_GROUP_BOX)->title().toStdString(),
              "Video Adjustment");

    context.node = rep;
    page->OnDeviceChanged(rep);
    for (const TuneButton& b : kTuneButtons)
        EXPECT_TRUE(FindControl(page.get(), b.id)->isEnabled()) << b.id;
    EXPECT_EQ(IconId(page.get(), CBroadNodeVidPage::MarkerId(0, 1)), 1416);
    EXPECT_EQ(IconId(page.get(), CBroadNodeVidPage::MarkerId(2, 0)), 162);
    EXPECT_EQ(IconId(page.get(), CBroadNodeVidPage::MarkerId(2, 2)), 160);
    // EQ and gain sit in the middle column above each other, skew in three columns.
    const QRect eqUp = FindControl(page.get(), 1767)->geometry();
    const QRect gainUp = FindControl(page.get(), 1769)->geometry();
    EXPECT_EQ(eqUp.x(), gainUp.x());
    EXPECT_EQ(FindControl(page.get(), 1773)->geometry().x(), eqUp.x());
    EXPECT_LT(FindControl(page.get(), 1771)->geometry().x(), eqUp.x());
    EXPECT_GT(FindControl(page.get(), 1775)->geometry().x(), eqUp.x());
    EXPECT_EQ(FindControl(page.get(), 1768)->geometry().y(), eqUp.y() + 36);

    context.node = rx100;
    page->OnDeviceChanged(rx100);
    EXPECT_TRUE(FindControl(page.get(), 1767)->isEnabled());
    EXPECT_TRUE(FindControl(page.get(), 1770)->isEnabled());
    for (int id = 1771; id <= 1776; ++id)
        EXPECT_FALSE(FindControl(page.get(), id)->isEnabled()) << id;
    EXPECT_FALSE(FindControl(page.get(), IDC_BV_SKEW_LABEL)->isEnabled());
}

} // namespace
} // namespace orv
