// A simulator that goes away in the middle of a detection, over a real pseudo-terminal and a
// real socket: the walk ends with the link's error, never with "Done !".
#include "mainwinfixture.h"
#include "session/commands.h"
#include "tests/e2e/reallink.h"

#include <atomic>

namespace {

using orvtest::Wire;

class LostLink : public orvtest::LinkRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        // A matrix whose last three ports are empty: each costs a full reply time-out.
        engine.Chain() = orvtest::ParseChain(R"(
device 00 type=7 code=MX0404 flags=0x0800 fw=0x105 sources=4 sinks=4 features=0x0C74
device 00.00 type=8 code=RX0102 fw=0x102 sources=1 sinks=1
)");
        StartLink(GetParam());
        orv::ConClose(); // the main view opens the link itself
        const orv::LinkSettings s = Settings();
        orv::g_Setting = orv::SettingRecord();
        orv::g_Setting.LinkType = s.linkType;
        orv::g_Setting.ComPort = s.comPort;
        orv::g_Setting.BaudRate = s.baudRate;
        orv::g_Setting.DeviceIp = s.deviceIp;
        orv::g_Setting.ClientIp = s.clientIp;
        orv::g_Setting.SubnetMask = s.subnetMask;
        orv::g_Setting.ServicePort = s.servicePort;
        orv::SetUiDispatcher(&dispatcher);
        orv::g_bWorkerBusy = 0;
        frame = std::make_unique<orv::CMainFrame>(nullptr);
    }
    void TearDown() override {
        EXPECT_TRUE(orvtest::SpinUntil([] { return orv::g_bWorkerBusy.load() == 0; }, 30000));
        frame.reset();
        orv::SetUiDispatcher(nullptr);
        StopLink();
    }

    orv::QtUiDispatcher dispatcher;
    std::unique_ptr<orv::CMainFrame> frame;
};

TEST_P(LostLink, EndsTheDetectionWithTheLinksError) {
    std::atomic<int> reads{0};
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          ++reads;
                          return orvsim::SimReply::MakeData(
                              std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
                      });
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    // The root and its receiver have answered; the simulator goes away during the empty ports.
    ASSERT_TRUE(orvtest::SpinUntil([&] { return reads.load() >= 3; }, 10000));
    if (GetParam() == Wire::Pty)
        pty->Stop();
    else
        tcp->Stop();
    ASSERT_TRUE(orvtest::SpinUntil([] { return orv::g_bWorkerBusy.load() == 0; }, 30000));
    ASSERT_GE(prompts.Count(), 1u);
    // The devices whose replies came before the link went (the receiver's may have gone with
    // it) are in the tree, and the box counts them.
    int found = 0;
    const orv::CTuningNode* root = frame->LeftView()->Doc().Root();
    ASSERT_NE(root, nullptr);
    found += root->m_pService ? 1 : 0;
    found += root->Child(0) && root->Child(0)->m_pService ? 1 : 0;
    EXPECT_GE(found, 1);
    EXPECT_EQ(prompts.Last().text,
              std::string("Error !\r\nFailed to communicate with device.\r\n") +
                  std::to_string(found) + " device(s) detected before the link failed.");
}

INSTANTIATE_TEST_SUITE_P(Wires, LostLink, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) { return orvtest::WireName(info.param); });

} // namespace
