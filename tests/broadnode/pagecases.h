/*
 * Each case grows a device tree from the root made in SetUp, starts the simulated chain from it,
 * opens a page on one node and clicks its buttons. The outcome is read from three sides: Lines()
 * gives the commands that went out, State() what the simulated device holds, and Setting() what
 * the tree holds. Devices are placed before Start, which hands the tree to the chain, and pages
 * are opened after it, because Start fills the link settings in the context they share.
 */
#pragma once
// The broadcast-chain pages driven offscreen against the simulator, written once and run over
// every wire: switches with Auto Apply, the effective flags, temporary commands, tuning steps
// and their repeat. Include in one file of a test program and instantiate PagesOnWire.
#include "pages/broadnodepage.h"
#include "pages/broadnodevidpage.h"
#include "settings/core/settingsrecord.h"
#include "tests/broadnode/chainrig.h"
#include "topology/core/broadnode.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvtest {

class PagesOnWire : public ChainRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        root = orv::BuildNewTopology(0); // Tx 4-Port on the link
        orv::g_Setting.LinkType = 0;
        orv::g_Setting.LanguageMode = 1; // Auto Apply
    }
    // The pages go first, while the link and the tree they work on still exist.
    void TearDown() override {
        port.reset();
        video.reset();
        StopLink();
    }
    // The wire of the case (the pipe for fixtures that are not parameterised).
    virtual Wire TheWire() const { return GetParam(); }
    // A node passed as skip is left out of the simulated chain, so commands to it get no answer.
    void Start(const orv::CTuningNode* skip = nullptr) {
        StartChain(TheWire(), *root, skip);
        context.link = Settings();
    }
    // The page belongs to the fixture: the next ShowPort or TearDown deletes it, and a pointer
    // kept from an earlier call dangles after that.
    orv::CBroadNodePage* ShowPort(orv::CTuningNode* node) {
        context.node = node;
        port = std::make_unique<orv::CBroadNodePage>(nullptr, &context);
        port->OnInitDialog();
        return port.get();
    }
    orv::CBroadNodeVidPage* ShowVideo(orv::CTuningNode* node) {
        context.node = node;
        video = std::make_unique<orv::CBroadNodeVidPage>(nullptr, &context);
        // The cases call OnTimer themselves and count steps per tick; a timer running beside them
        // would make the counts depend on time.
        video->UseExternalTick();
        video->OnInitDialog();
        return video.get();
    }
    void Click(QWidget* owner, int id) { orv::Control<orv::CColorButton>(owner, id)->click(); }
    orv::BROADNODE_SETTING Setting(const orv::CTuningNode* n) {
        orv::BROADNODE_SETTING s;
        orv::ReadNodeSetting(n, &s);
        return s;
    }

    // Declared before the pages, so it is destroyed after them: context.node points into this tree
    // without owning it.
    std::unique_ptr<orv::CTuningNode> root;
    ChainPageContext context;
    std::unique_ptr<orv::CBroadNodePage> port;
    std::unique_ptr<orv::CBroadNodeVidPage> video;
};

using Lines_ = std::vector<std::string>;

TEST_P(PagesOnWire, AReceiverSendsItsOwnSwitchToItself) {
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx300);
    Start();
    orv::CBroadNodePage* page = ShowPort(rx);
    Click(page, orv::IDC_BN_FUNCTION + 0); // video off on its output
    EXPECT_EQ(Lines(), Lines_{"(00.02)X=0***"});
    EXPECT_EQ(State(*rx, "text.X"), "0111");
    // Bit n stands for signal n: with video, bit 0, cleared, 0x0F becomes 0x0E, which the device
    // shows as 0111 with signal 0 first.
    EXPECT_EQ(Setting(rx).bLocal[0], 0x0E);
    EXPECT_EQ(Setting(rx).wPortMask[0], 0xFFFF) << "its masks stay as they were";
    EXPECT_EQ(page->m_PrevSetting, page->m_TmpSetting) << "accepted";
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_P(PagesOnWire, ATxPortTellsTheNodeOnItAndItsBranchTakesTheLink) {
    orv::CTuningNode* rep = PlaceDevice(root.get(), 3, kRepeater);
    orv::CTuningNode* rx = PlaceDevice(rep, 0, kRx100);
    root->SetChild(1, nullptr); // port 1 without a node
    Start();
    orv::CBroadNodePage* page = ShowPort(root.get());
    Click(page, orv::IDC_BN_TX_BUTTON + 3);
    Click(page, orv::IDC_BN_FUNCTION + 1); // audio off on port 3
    EXPECT_EQ(Lines(), Lines_{"(00.03)BS_X=*0**"});
    EXPECT_EQ(State(*rep, "text.BS_X"), "1011");
    EXPECT_EQ(Setting(root.get()).wPortMask[1], 0xFFF7);
    EXPECT_FALSE(Setting(rep).MaskBit(1, 0)) << "the link below the repeater";
    EXPECT_FALSE(Setting(rx).LocalBit(0, 1)) << "and the receiver's output";
    EXPECT_TRUE(rx->m_pService->bFlags == 0) << "propagation leaves changed bits alone";

    text.ClearLog();
    Click(page, orv::IDC_BN_TX_BUTTON + 1);
    Click(page, orv::IDC_BN_FUNCTION + 1);
    EXPECT_TRUE(Lines().empty()) << "no node on port 1: nothing to tell";
    // Port n is bit n of the mask: 0xFFFF loses bit 3 to give 0xFFF7 and then bit 1 to give
    // 0xFFF5, so the change is stored even with no node to send it to.
    EXPECT_EQ(Setting(root.get()).wPortMask[1], 0xFFF5);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_P(PagesOnWire, ABlockedParentShowsBlockedIconsAndSendsOff) {
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* rx = PlaceDevice(rep, 0, kRx200);
    orv::BROADNODE_SETTING s = Setting(root.get());
    s.SetMaskBit(0, 1, false); // video off on the link to the repeater
    orv::WriteNodeSetting(root.get(), s, false);
    Start();
    orv::CBroadNodePage* page = ShowPort(rep);
    const int blocked =
        orv::CBroadNodePage::ShownIconId(orv::FindControl(page, orv::TxStateIconId(0, 0)));
    EXPECT_EQ(blocked, orv::StateIconId(0, 2));
    // Blocking goes by signal: only video was cut above, so audio still shows the plain on icon.
    EXPECT_EQ(orv::CBroadNodePage::ShownIconId(orv::FindControl(page, orv::TxStateIconId(1, 0))),
              orv::StateIconId(1, 1));
    EXPECT_EQ(orv::CBroadNodePage::ShownIconId(orv::FindControl(page, orv::LocalStateIconId(0, 0))),
              orv::StateIconId(0, 2));
    Click(page, orv::IDC_BN_FUNCTION + 0); // video off
    Click(page, orv::IDC_BN_FUNCTION + 0); // and on again: still blocked above
    // What is sent is the effective state, the node's own switch and the parent's link together.
    // The second click turns the own switch on again, but video is still off at port 1 of the
    // root, so 0 goes out twice.
    EXPECT_EQ(Lines(), (Lines_{"(00.01.00)BS_X=0***", "(00.01.00)BS_X=0***"}));
    EXPECT_EQ(State(*rx, "text.BS_X"), "0111");
    EXPECT_TRUE(Setting(rep).MaskBit(0, 0)) << "its own switch is on";
}

TEST_P(PagesOnWire, TemporaryOnOffAndCancelGoToTheNodeAndDownItsBranch) {
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* rx = PlaceDevice(rep, 0, kRx300);
    Start();
    orv::CBroadNodePage* page = ShowPort(root.get());
    // The second index of TempButtonId picks on (0), off (1) or cancel (2).
    Click(page, orv::TempButtonId(1, 1)); // audio off
    Click(page, orv::TempButtonId(0, 0)); // video on
    EXPECT_EQ(State(*root, "text.TEMP"), "10**");
    Click(page, orv::TempButtonId(1, 2)); // cancel audio
    EXPECT_EQ(Lines(), (Lines_{"(00)TEMP_X=*0**", "(00)TEMP_X=1***", "(00)TEMP_A_OFF"}));
    EXPECT_EQ(State(*root, "text.TEMP"), "1***");
    for (const orv::CTuningNode* n : {root.get(), rep, rx})
        EXPECT_EQ(Setting(n).TempMode(1), orv::kTempCancelled)
            << orv::AddressPacketText(n->m_bAddressPacket);
    EXPECT_EQ(Setting(root->Child(0)).TempMode(1), orv::kTempOn)
        << "an empty port has no link below";
    // The three buttons of one signal exclude each other: cancel replaces off for audio, while
    // video keeps its own choice.
    EXPECT_TRUE(orv::Control<orv::CColorButton>(page, orv::TempButtonId(1, 2))->isChecked());
    EXPECT_FALSE(orv::Control<orv::CColorButton>(page, orv::TempButtonId(1, 1))->isChecked());
    EXPECT_TRUE(orv::Control<orv::CColorButton>(page, orv::TempButtonId(0, 0))->isChecked());
}

TEST_P(PagesOnWire, ATuningClickSendsOneStepAndAHoldRepeats) {
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx300);
    Start();
    orv::CBroadNodeVidPage* page = ShowVideo(rx);
    Click(page, 1768); // EQ down
    EXPECT_EQ(Lines(), Lines_{"(00.02)EQ-"});
    EXPECT_EQ(Setting(rx).cTuneStep[1], 0) << "the node's setting is never changed";
    text.ClearLog();
    // Held for 1.5 s: nothing for nine ticks, a step on each tick from the tenth, and the
    // click's own step at the release.
    auto* blueUp = orv::Control<orv::CColorButton>(page, 1775);
    QTest::mousePress(blueUp, Qt::LeftButton);
    for (int tick = 0; tick < 15; ++tick)
        page->OnTimer();
    QTest::mouseRelease(blueUp, Qt::LeftButton);
    // Ticks 10 to 15 send six steps and the release a seventh; the sums below then hold -1 for the
    // single EQ step down and 7 for this hold.
    EXPECT_EQ(Lines(), Lines_(7, "(00.02)BSKW+"));
    EXPECT_EQ(TuneSums(*rx), (std::vector<int>{-1, 0, 0, 0, 7}));
}

} // namespace orvtest
