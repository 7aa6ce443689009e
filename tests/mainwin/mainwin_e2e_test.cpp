// The main window over the real serial and TCP/IP transports: a pseudo-terminal mapped to a COM
// number and a loopback connection, each with the simulator behind it.
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "tests/e2e/reallink.h"

namespace {

using orvtest::Wire;

class MainWindowOverWire : public orvtest::LinkRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        engine.Chain() = orvtest::ParseChain(R"(
device 00 type=7 code=MX0404 flags=0x0800 fw=0x105 sources=4 sinks=4 features=0x0C74
device 00.01 type=8 code=RX0102 flags=0x0800 fw=0x102 sources=1 sinks=1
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
        frame->show();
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

TEST_P(MainWindowOverWire, DetectConnectAndDisconnect) {
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinUntil([] { return orv::g_bWorkerBusy.load() == 0; }, 30000));
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Done !\r\nA total of 2 device(s) detected");
    orv::CLeftView* left = frame->LeftView();
    ASSERT_EQ(left->m_tree->topLevelItemCount(), 1);
    EXPECT_EQ(left->m_tree->topLevelItem(0)->text(0), "Digital Matrix");
    ASSERT_EQ(left->m_tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(left->m_tree->topLevelItem(0)->child(0)->text(0), "Receiver");

    prompts.Clear();
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    ASSERT_NE(frame->MainView()->m_pSheet, nullptr);
    EXPECT_TRUE(frame->MainView()->m_pSheet->InfoPageReady());
    const std::string port = GetParam() == Wire::Pty
                                 ? "COM" + std::to_string(orvtest::kSimComPort) + "  "
                                 : "127.0.0.1-" + std::to_string(tcp->Port()) + "  ";
    EXPECT_EQ(frame->Pane(orv::kPortPaneId)->text().toStdString(), port);

    const int terminal = engine.ToTerminalCount();
    orv::Commands().Run(orv::ID_DISCONNECT_DEVICE);
    EXPECT_TRUE(orvtest::WaitFor([&] { return engine.ToTerminalCount() == terminal + 1; }, 10000));
    EXPECT_EQ(frame->MainView()->m_pSheet, nullptr);
    // A TCP/IP link that is down is still named by its address and port.
    if (GetParam() == Wire::Tcp) {
        EXPECT_EQ(frame->Pane(orv::kPortPaneId)->text().toStdString(), port);
    }
}

TEST_P(MainWindowOverWire, DeviceThatStopsAnsweringEndsTheDetectionWithAFailure) {
    // Four descriptors answer (the matrix before the walk, the matrix, its empty port 0 told
    // from silence by one more read of it, the receiver on port 1); then nothing does.
    orvsim::SimFaults faults;
    faults.silentAfterDescriptors = 4;
    engine.SetFaults(faults);
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinUntil([] { return orv::g_bWorkerBusy.load() == 0; }, 60000));
    ASSERT_GE(prompts.Count(), 1u);
    // The whole link fell silent: the device on the link is the one named, not the receiver
    // whose port was being read.
    EXPECT_EQ(prompts.Last().text, "Error !\r\nDigital Matrix (00) stopped answering.\r\n"
                                   "2 device(s) detected before it stopped.");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    // What was found stays.
    orv::CLeftView* left = frame->LeftView();
    ASSERT_EQ(left->m_tree->topLevelItemCount(), 1);
    EXPECT_EQ(left->m_tree->topLevelItem(0)->text(0), "Digital Matrix");
    ASSERT_EQ(left->m_tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(left->m_tree->topLevelItem(0)->child(0)->text(0), "Receiver");
    // The walk (its reads are the addressed ones) read nothing past the silent port but the
    // matrix: the receiver's read that followed got no answer to its port-mode check and was not
    // sent, the matrix's went out and got no answer.
    std::vector<std::string> reads;
    for (const orvsim::SimFrame& f : engine.Log())
        if (f.command == orv::TC_GET_NODE_DESCRIPTOR && f.packet.size() > 2)
            reads.push_back(
                orvsim::PathText(orvsim::SimPath(f.packet.begin() + 2, f.packet.end())));
    ASSERT_EQ(reads.size(), 6u);
    EXPECT_EQ(reads[4], "00.01.00");
    EXPECT_EQ(reads[5], "00");
}

INSTANTIATE_TEST_SUITE_P(Wires, MainWindowOverWire, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) { return orvtest::WireName(info.param); });

} // namespace
