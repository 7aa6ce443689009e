// The broadcast-chain pages against the simulator on the in-memory pipe: the shared cases, and
// what a refused command, a busy worker and a stopped repeat do.
#include "tests/broadnode/pagecases.h"

#include "link/tuningcontrol.h"
#include "session/busyflags.h"

namespace orvtest {
namespace {

INSTANTIATE_TEST_SUITE_P(Pipe, PagesOnWire, ::testing::Values(Wire::Pipe),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// Runs its cases once, on the pipe. TEST_F supplies no parameter and GetParam aborts without one,
// so TheWire has to be overridden for Start to work.
class PagesOnPipe : public PagesOnWire {
protected:
    Wire TheWire() const override { return Wire::Pipe; }
};
#define PIPE_TEST(name) TEST_F(PagesOnPipe, name)

PIPE_TEST(ASwitchThatIsNotAnsweredKeepsTheChangeAndSaysSo) {
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx300);
    Start(rx);
    orv::CBroadNodePage* page = ShowPort(root.get());
    const orv::BROADNODE_SETTING before = page->m_PrevSetting;
    Click(page, orv::IDC_BN_TX_BUTTON + 2);
    Click(page, orv::IDC_BN_FUNCTION + 3); // buzzer off on port 2
    EXPECT_EQ(Lines(), Lines_{"(00.02)BS_X=***0"}) << "one try";
    EXPECT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_FALSE(Setting(root.get()).MaskBit(3, 2)) << "the change stays in the node";
    // An accepted switch brings m_PrevSetting level with m_TmpSetting; this one was not answered,
    // so m_PrevSetting stays behind the node by port 2's buzzer bit.
    EXPECT_EQ(page->m_PrevSetting, before);

    // A temporary command to a node that does not answer says so too.
    prompts.Clear();
    // This deletes the root's page, so the pointer in page must not be used from here on.
    orv::CBroadNodePage* rxPage = ShowPort(rx);
    Click(rxPage, orv::TempButtonId(0, 1));
    EXPECT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(Setting(rx).TempMode(0), orv::kTempOff);
}

PIPE_TEST(WhileAWorkerRunsSwitchesAreStoredButNotSent) {
    PlaceDevice(root.get(), 2, kRx300);
    Start();
    orv::CBroadNodePage* page = ShowPort(root.get());
    orv::g_bWorkerBusy = 1;
    Click(page, orv::IDC_BN_TX_BUTTON + 2);
    Click(page, orv::IDC_BN_FUNCTION + 0);
    Click(page, orv::TempButtonId(2, 1));
    // The flag is global and would hold back the commands of later cases, so it is cleared here.
    // The log is checked afterwards, which shows that clearing it sends nothing late.
    orv::g_bWorkerBusy = 0;
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(Setting(root.get()).MaskBit(0, 2));
    EXPECT_EQ(Setting(root.get()).TempMode(2), orv::kTempOff);
}

PIPE_TEST(AStepRefusedDuringARepeatStopsItUntilTheNextRefresh) {
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx300);
    Start();
    orv::CBroadNodeVidPage* page = ShowVideo(rx);
    auto* gainUp = orv::Control<orv::CColorButton>(page, 1769);
    QTest::mousePress(gainUp, Qt::LeftButton);
    for (int tick = 0; tick < 9; ++tick)
        page->OnTimer();
    orv::g_bUpgradeBusy = 1; // a programming job runs
    // This is the tenth tick, the first that would send a step; the busy flag refuses it and the
    // repeat stops, though the button is still down.
    page->OnTimer();
    EXPECT_EQ(page->m_bRepeatStopped, 1);
    orv::g_bUpgradeBusy = 0;
    for (int tick = 0; tick < 5; ++tick)
        page->OnTimer();
    EXPECT_TRUE(Lines().empty()) << "no repeat until the next refresh";
    EXPECT_EQ(page->m_Repeat.HoldCount(1, 1, 0), 0);
    // The refresh lifts the stop while the button is still held. Counting starts again from zero,
    // so of the next ten ticks only the tenth sends, and the release adds the second GAIN+.
    page->OnDeviceChanged(rx);
    EXPECT_EQ(page->m_bRepeatStopped, 0);
    for (int tick = 0; tick < 10; ++tick)
        page->OnTimer();
    QTest::mouseRelease(gainUp, Qt::LeftButton);
    EXPECT_EQ(Lines(), Lines_(2, "(00.02)GAIN+")) << "the tenth tick and the release";
}

PIPE_TEST(ADetectedNodeTakesItsSettingFromTheDevice) {
    // A detected receiver: its 34-byte service block is all zero.
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx300);
    *rx->m_pService = orv::TNODE_SERVICE{};
    Start();
    StartInTuningMode();
    {
        // The lock ends with this block, before ShowPort needs the simulator to answer the page's
        // read.
        std::lock_guard lock(engine.Mutex());
        std::vector<uint8_t>& av = engine.Chain().Find({0x00, 0x02})->blobs["av"];
        av.assign(28, 0);
        // The tree's copy is all zero, so the values the page shows can only have come from these
        // two bytes: av[0] arrives as bTempModes and av[18] as bLocal[0].
        av[0] = 0x55;
        av[18] = 0x0A;
    }
    context.manual = false;
    orv::CBroadNodePage* page = ShowPort(rx);
    ASSERT_TRUE(page->PageReady());
    bool read = false;
    for (const orvsim::SimFrame& f : engine.Log())
        read |=
            f.command == orv::TC_GET_SERVICE_SETTING && f.packet.size() == 4 && f.packet[3] == 2;
    EXPECT_TRUE(read) << "the device's AV setting, at the node's address";
    EXPECT_EQ(page->m_PrevSetting.bLocal[0], 0x0A);
    EXPECT_EQ(page->m_PrevSetting.bTempModes, 0x55);
    EXPECT_EQ(orv::FindControl(page, orv::TempButtonId(0, 0)), nullptr) << "no temporary buttons";
    EXPECT_EQ(prompts.Count(), 0u);

    // A device that does not answer: the message, and the page stays as it was.
    engine.SetFaults({true});
    orv::CBroadNodePage* silent = ShowPort(rx);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to get AV setting.");
    // ShowPort built a new page, so staying as it was means here that its Tx buttons were not
    // made.
    EXPECT_EQ(orv::FindControl(silent, orv::IDC_BN_TX_BUTTON), nullptr);
}

} // namespace
} // namespace orvtest
