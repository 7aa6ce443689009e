// Connect, Disconnect and Reboot of a detected device through the main frame's commands; what
// Disconnect leaves in the right pane.
#include "link/common.h"
#include "mainwinfixture.h"
#include "pages/infopage.h"
#include "session/commands.h"
#include "shell/propsht.h"

#include <QImage>
#include <QLabel>
#include <QTabWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using orvtest::MainWinFixture;

// Drives the connect, disconnect and reboot commands against a simulated device and checks the
// view, the prompts, the frames sent and the clock. Each test starts from a shown frame with
// detection done and with prompts and log emptied. Connect's result is checked as soon as its
// command returns, while Disconnect and Reboot finish on the job runner, so their tests call
// WaitIdle before they look at the link or the final prompt.
class DeviceCommands : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        frame->show();
        Detect();
        // Cleared only after Detect, whose own frames would otherwise be counted with those of the
        // command under test.
        prompts.Clear();
        engine.ClearLog();
    }
    int Count(uint8_t command) const { return engine.FrameCount(command); }
};

TEST_F(DeviceCommands, ConnectShowsTheInformationPageAndKeepsTheTrailer) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    orv::CAllControlsSheet* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(View()->m_bSheetCreated, 1);
    EXPECT_EQ(View()->m_bProductType, 7);
    EXPECT_EQ(View()->m_Session.m_wAvSettingLength, 56);
    EXPECT_EQ(View()->m_Session.m_bAvSettingFormat, 2);
    EXPECT_TRUE(sheet->InfoPageReady());
    EXPECT_EQ(sheet->currentWidget(), sheet->m_pInfoPage);
    EXPECT_TRUE(sheet->m_pInfoPage->isVisible());
    EXPECT_EQ(Count(orv::TC_GET_SERVICE_SETTING), 1); // the AV setting with its trailer
}

// (Which selections offer Connect, group items among them, is the menu test's table.)
TEST_F(DeviceCommands, ConnectWhileBusyLeavesTheShownSheet) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr);
    // A busy worker leaves the shown sheet alone: nothing is torn down under it.
    orv::g_bUpgradeBusy = 1;
    orv::CAllControlsSheet* before = View()->m_pSheet;
    View()->AcquireDevice(0);
    EXPECT_EQ(View()->m_pSheet, before);
    // The flag is global, so it has to go back to 0 or it would still hold when the next test runs
    // its commands.
    orv::g_bUpgradeBusy = 0;
}

TEST_F(DeviceCommands, DeviceCommandsDoNothingWhileAProgrammingJobRuns) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr);
    engine.ClearLog();
    // Connect has written to the pipe itself; emptying the record here lets the check below prove
    // that the blocked commands wrote nothing at all.
    pipe.ClearWritten();
    orv::g_bUpgradeBusy = 1;
    for (int id : {orv::ID_DETECT_DEVICE, orv::ID_REBOOT_DEVICE, orv::ID_DISCONNECT_DEVICE,
                   orv::ID_CONNECT_DEVICE})
        orv::Commands().Run(id);
    // Called directly as well, so the refusal is checked in the method and not just in the
    // command; 0 means no reboot was started, against 1 in the test of the silent device.
    EXPECT_EQ(View()->RebootDevice(), 0);
    orv::g_bUpgradeBusy = 0;
    EXPECT_TRUE(pipe.Written().empty());
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_NE(View()->m_pSheet, nullptr);
    EXPECT_NE(Root(), nullptr);
}

// The change is made to the simulated device after detection, so the tree's node still holds the
// old descriptor when Connect reads the new one. The row picks the expected text from
// g_GeneralErr, with 0 reserved for a connect that succeeds.
struct MismatchCase {
    const char* name;
    std::function<void(orvsim::SimDevice&)> change;
    int generalErrRow; // 0: connects
};

class ConnectChecks : public DeviceCommands, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(ConnectChecks, DescriptorIsCheckedAgainstTheNode) {
    GetParam().change(*engine.LockedChain()->Find({0x00}));
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    if (GetParam().generalErrRow == 0) {
        EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
        EXPECT_NE(View()->m_pSheet, nullptr);
        return;
    }
    // An assertion that ends the test, because the lines after it read the last prompt.
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, orv::LocalText(orv::g_GeneralErr, GetParam().generalErrRow));
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(View()->m_pSheet, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptor, ConnectChecks,
    ::testing::Values(
        MismatchCase{"ProductCode", [](orvsim::SimDevice& d) { d.SetProductCode("MX0809"); }, 6},
        MismatchCase{"AltCodeReported",
                     [](orvsim::SimDevice& d) {
                         // Sets flag 0x1000 and keeps the others. With it, the 'Z' in byte 23 is
                         // compared and refused with row 6; the next case writes the same 'Z'
                         // without the flag and connects.
                         d.SetWord(12, d.DeviceFlags() | 0x1000);
                         d.descriptor[23] = 'Z';
                     },
                     6},
        // An alternate code that the device does not report is not compared.
        MismatchCase{"AltCodeNotReported", [](orvsim::SimDevice& d) { d.descriptor[23] = 'Z'; }, 0},
        MismatchCase{"SinkPorts", [](orvsim::SimDevice& d) { d.descriptor[21] = 4; }, 7},
        MismatchCase{"SourcePortsOnly", [](orvsim::SimDevice& d) { d.descriptor[20] = 16; }, 7},
        MismatchCase{"CodeBeforePorts",
                     [](orvsim::SimDevice& d) {
                         // Both the code and the sink count differ here. A wrong count alone gives
                         // row 7, so the single prompt with row 6 shows that the code is checked
                         // first.
                         d.SetProductCode("XX");
                         d.descriptor[21] = 1;
                     },
                     6}),
    [](const auto& info) { return info.param.name; });

TEST_F(DeviceCommands, ConnectReportsACommunicationFailure) {
    // Silenced only now, because the detection in SetUp needs an answering device to build the
    // node that Connect works on.
    engine.SetFaults({.silent = true});
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
    EXPECT_EQ(View()->m_pSheet, nullptr);
}

TEST_F(DeviceCommands, DisconnectSwitchesTheLinkBackToTerminalMode) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr);
    // The count is taken first and compared as a difference, so switches made before this point do
    // not matter.
    const int terminal = engine.ToTerminalCount();
    orv::Commands().Run(orv::ID_DISCONNECT_DEVICE);
    // The pages go at once; the port's switch and the close on the job runner.
    EXPECT_EQ(View()->m_pSheet, nullptr);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(engine.ToTerminalCount(), terminal + 1);
    EXPECT_FALSE(engine.InTuningMode());
    EXPECT_EQ(orv::ConIsOpen(), 0);
    EXPECT_EQ(View()->m_pSheet, nullptr);
    EXPECT_EQ(View()->m_bProductType, 255);
}

// Notes whether a sheet was drawn after its pages had gone.
class EmptySheetPaint : public QObject {
public:
    // Stays true once set, so a single stray paint is enough to fail the test.
    bool painted = false;

protected:
    // Only watches: the base class returns false, so every event still reaches the sheet and the
    // teardown runs as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* sheet = qobject_cast<QTabWidget*>(watched); sheet && sheet->count() == 0)
                painted = true;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(DeviceCommands, DisconnectLeavesNoSheetFrameBehind) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr);
    QApplication::processEvents();
    EmptySheetPaint watch;
    View()->m_pSheet->installEventFilter(&watch);
    orv::Commands().Run(orv::ID_DISCONNECT_DEVICE);
    // Paints are queued events; without this pass one still waiting would come after the check and
    // go unnoticed.
    QApplication::processEvents();
    EXPECT_FALSE(watch.painted) << "the sheet emptied of its pages was drawn";
    EXPECT_TRUE(View()->findChildren<orv::CAllControlsSheet*>().isEmpty());
    // Below the title strip the pane is bare but for the line that says how to show the pages
    // again: no frame, no tab row, nothing left of the sheet.
    auto* hint = View()->findChild<QLabel*>("PaneHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isVisible());
    const QImage shot = View()->viewport()->grab().toImage();
    // The image is in device pixels, the widget geometry in logical ones. At a ratio of 2, image
    // column 100 is logical column 50, and the strip covers twice its height in image rows.
    const qreal ratio = shot.devicePixelRatio();
    // The bottom right corner serves as the background colour that the other pixels are compared
    // with.
    const QColor ground = shot.pixelColor(shot.width() - 1, shot.height() - 1);
    const QRect line = hint->geometry();
    int drawn = 0;
    for (int y = static_cast<int>(orv::kTitleStripHeight * ratio); y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!line.contains(QPoint(static_cast<int>(x / ratio), static_cast<int>(y / ratio))))
                drawn += shot.pixelColor(x, y) != ground;
    EXPECT_EQ(drawn, 0);
}

TEST_F(DeviceCommands, RebootWaitsEightSecondsAndReportsDone) {
    // Without the device's pages Reboot is not offered: there is no device it names.
    EXPECT_FALSE(orv::Commands().Enabled(orv::ID_REBOOT_DEVICE));
    EXPECT_FALSE(frame->Action(orv::ID_REBOOT_DEVICE)->isEnabled());
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    // Connect reads the descriptor too; clearing the log here leaves only the reboot's own reads
    // in the count of two below.
    engine.ClearLog();
    const uint32_t start = clock.TickMs();
    orv::Commands().Run(orv::ID_REBOOT_DEVICE);
    ASSERT_TRUE(WaitIdle());
    EXPECT_GE(clock.TickMs() - start, 8000u);
    // The upper bound shows that a device which answers is not charged a retry pause: a single one
    // of 2000 ms would bring the total to at least 10000.
    EXPECT_LT(clock.TickMs() - start, 9000u);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Done !");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Information);
    ASSERT_EQ(Count(orv::TC_INITIALIZE_NODE), 1);
    for (const orvsim::SimFrame& f : engine.Log()) {
        if (f.command == orv::TC_INITIALIZE_NODE) {
            // Comparing the whole vector fixes the length as well: the restart code is the one
            // parameter byte.
            EXPECT_EQ(f.params, (std::vector<uint8_t>{orv::kInitRestart}));
        }
    }
    EXPECT_EQ(Count(orv::TC_GET_NODE_DESCRIPTOR), 2);
}

TEST_F(DeviceCommands, RebootOfADeviceThatNeverAnswersAgainTriesTwiceTwoSecondsApart) {
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    // Handlers run under the simulator's lock: they only flip a flag the next reads look at.
    auto gone = std::make_shared<std::atomic<bool>>(false);
    // The restart itself gets no answer either, yet RebootDevice still returns 1. The flag is
    // shared by value with both handlers, so it lives as long as they do.
    engine.SetHandler(orv::TC_INITIALIZE_NODE,
                      [gone](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          *gone = true;
                          return orvsim::SimReply::Silent();
                      });
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [gone](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          // Until the restart arrives the device answers with its real descriptor,
                          // so Reboot gets as far as sending it; from then on each read is met
                          // with silence.
                          if (*gone)
                              return orvsim::SimReply::Silent();
                          return orvsim::SimReply::MakeData(
                              std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
                      });
    engine.ClearLog();
    const uint32_t start = clock.TickMs();
    EXPECT_EQ(View()->RebootDevice(), 1); // the restart went out; the wait runs
    ASSERT_TRUE(WaitIdle());
    // At least 8000 + 2 * 2000 = 12000 ms. There is no upper bound here, since unanswered reads
    // add their own waits.
    EXPECT_GE(clock.TickMs() - start, 8000u + 2 * 2000u);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
}

} // namespace
