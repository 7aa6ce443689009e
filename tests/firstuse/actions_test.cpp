// Detect and Reboot as a user meets them: one box per failed action, the link error when the
// link is lost in the middle of a walk, what the status bar says while they run, the restart's
// result, and a close while a detection runs.
#include "link/common.h"
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/core/shelltexts.h"
#include "topology/core/detectworker.h"

#include <QStatusBar>

#include <atomic>
#include <memory>

namespace {

using orvtest::MainWinFixture;

std::vector<uint8_t> DescriptorOf(const orvsim::SimDevice& d) {
    return std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end());
}

class Actions : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        QObject::connect(frame->statusBar(), &QStatusBar::messageChanged,
                         [this](const QString& m) { messages << m; });
    }
    int Count(uint8_t command) const { return engine.FrameCount(command); }
    QStringList messages;
};

TEST_F(Actions, SerialPortWithoutADeviceSaysSoOnce) {
    engine.SetFaults({.silent = true});
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
}

TEST_F(Actions, RefusedTcpConnectionSaysSoOnce) {
    orvtest::SimPipeTransport tcp(engine);
    tcp.SetOpenFails(true);
    orv::ConSetTransport(1, &tcp);
    orv::g_Setting.LinkType = 1;
    orv::g_Setting.DeviceIp = 0x7F000001;
    orv::g_Setting.ServicePort = 5000;
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              "Error !\r\nFailed to connect IP (127.0.0.1), Service Port: 5000");
    EXPECT_EQ(tcp.OpenCount(), 2);
    orv::ConClose();
    orv::ConSetTransport(1, nullptr);
}

TEST_F(Actions, TcpConnectionWithoutTuningControlModeSaysTheLinksText) {
    orvtest::SimPipeTransport tcp(engine);
    orv::ConSetTransport(1, &tcp);
    orv::g_Setting.LinkType = 1;
    engine.SetFaults({.silent = true});
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
    orv::ConClose();
    orv::ConSetTransport(1, nullptr);
}

TEST_F(Actions, LinkLostInTheMiddleOfADetectionIsAFailureNotDone) {
    // The seventh descriptor answer (the repeater's: each empty port before it is followed by a
    // read of its device) is the last frame the link carries.
    std::atomic<int> reads{0};
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          if (++reads == 7)
                              pipe.SetWriteFails(true);
                          return orvsim::SimReply::MakeData(DescriptorOf(d));
                      });
    Detect();
    pipe.SetWriteFails(false);
    ASSERT_EQ(prompts.Count(), 1u);
    // The link's failure, with what was found before it.
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.\r\n"
                                   "3 device(s) detected before the link failed.");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(reads.load(), 7); // the walk ended at the first write that failed
    // What was read before the loss is shown.
    EXPECT_EQ(TreeDump(), "Digital Matrix\n  Receiver\n    Repeater\n");
}

TEST_F(Actions, StatusBarCountsTheDevicesWhileTheWalkRuns) {
    Detect();
    EXPECT_TRUE(messages.contains("Detecting devices: 1 found"));
    EXPECT_TRUE(messages.contains("Detecting devices: 4 found"));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Ready");
}

TEST_F(Actions, CloseDuringADetectionAsksAndYesStopsItWithoutAnotherBox) {
    // The worker's second read waits until the question has been answered.
    std::atomic<bool> release{false};
    std::atomic<int> reads{0};
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          if (++reads == 2)
                              while (!release)
                                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          return orvsim::SimReply::MakeData(DescriptorOf(d));
                      });
    struct Answer : orvtest::FakePrompts {
        std::atomic<bool>* release;
        orv::MsgResult answer = orv::MsgResult::No;
        orv::MsgResult Message(const std::string& text, orv::MsgIcon icon, orv::MsgButtons buttons,
                               const std::string& caption) override {
            FakePrompts::Message(text, icon, buttons, caption);
            if (buttons == orv::MsgButtons::SaveDontSaveCancel)
                return orv::MsgResult::DontSave; // the modified topology is not saved
            if (buttons != orv::MsgButtons::YesNo)
                return orv::MsgResult::Ok;
            *release = true;
            return answer;
        }
    } answer;
    answer.release = &release;
    orv::SetPrompts(&answer);
    frame->show();
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinUntil([&] { return reads.load() >= 2; }));

    // No: the walk goes on to its end.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(answer.Count(), 1u);
    EXPECT_EQ(answer.Last().text, orv::LocalText(orv::g_CloseJobText, 1));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(answer.Last().text, "Done !\r\nA total of 4 device(s) detected");

    // Yes: the walk stops at its next read, nothing more is shown, the window closes.
    answer.Clear();
    release = false;
    reads = 0;
    answer.answer = orv::MsgResult::Yes;
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinUntil([&] { return reads.load() >= 2; }));
    answer.Clear(); // Detect's own question about the modified topology
    EXPECT_TRUE(frame->close());
    ASSERT_TRUE(WaitIdle());
    // The stop question, and then only the shut-down's own question about the topology.
    ASSERT_GE(answer.Count(), 1u);
    EXPECT_EQ(answer.All()[0].text, orv::LocalText(orv::g_CloseJobText, 1));
    for (const auto& shown : answer.All())
        EXPECT_NE(shown.buttons, orv::MsgButtons::Ok) << shown.text;
    EXPECT_EQ(reads.load(), 2);
    EXPECT_EQ(Root(), nullptr);
    orv::SetPrompts(&prompts);
}

class Restart : public Actions {
protected:
    void SetUp() override {
        Actions::SetUp();
        frame->show();
        Detect();
        orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        ASSERT_NE(View()->m_pSheet, nullptr);
        prompts.Clear();
        engine.ClearLog();
        messages.clear();
    }
};

TEST_F(Restart, WaitsOnTheJobRunnerAndSaysSoInTheStatusBar) {
    orv::Commands().Run(orv::ID_REBOOT_DEVICE);
    // Back at once: the window is not frozen, and the busy flag holds the commands off.
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 1);
    EXPECT_EQ(prompts.Count(), 0u);
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(messages.contains("Waiting for the device to restart: 8 s"));
    EXPECT_TRUE(messages.contains("Waiting for the device to restart: 1 s"));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Done !");
    EXPECT_EQ(Count(orv::TC_GET_SERVICE_SETTING), 0); // the Connect was refused meanwhile
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Ready");
}

TEST_F(Restart, ARestartTheLinkDidNotCarryIsReportedAndNotWaitedFor) {
    // The descriptor read before the restart is the last frame the link carries.
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          pipe.SetWriteFails(true);
                          return orvsim::SimReply::MakeData(DescriptorOf(d));
                      });
    const uint32_t start = clock.TickMs();
    EXPECT_EQ(View()->RebootDevice(), 0);
    pipe.SetWriteFails(false);
    EXPECT_LT(clock.TickMs() - start, 8000u);
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 0);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
    EXPECT_EQ(Count(orv::TC_INITIALIZE_NODE), 0);
}

} // namespace
