// Detect Device through the main frame: the worker, the installed tree, the closing box and the
// busy rule while it is shown.
#include "link/common.h"
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/propsht.h"
#include "topology/core/detectworker.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include <algorithm>

namespace {

using orvtest::MainWinFixture;

// Prompts that look at the program while the detection's closing box is open.
class BoxProbe : public orvtest::FakePrompts {
public:
    orv::MsgResult Message(const std::string& text, orv::MsgIcon icon, orv::MsgButtons buttons,
                           const std::string& caption) override {
        if (onMessage)
            onMessage();
        return FakePrompts::Message(text, icon, buttons, caption);
    }
    std::function<void()> onMessage;
};

class Detection : public MainWinFixture {};

TEST_F(Detection, LayeredChainBecomesASortedExpandedTree) {
    Detect();
    // Each empty port is followed by one more read of its device.
    EXPECT_EQ(DescriptorReads(),
              (std::vector<std::string>{
                  "-",        "00",    "00.00",    "00",          "00.01",    "00",    "00.02",
                  "00.02.00", "00.02", "00.02.01", "00.02.01.00", "00.02.01", "00.03", "00",
                  "00.04",    "00",    "00.05",    "00.06",       "00",       "00.07", "00"}));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Done !\r\nA total of 4 device(s) detected");
    EXPECT_EQ(prompts.Last().caption, "Message");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Information);
    // Siblings by product-type name: "Extender" before "Receiver".
    EXPECT_EQ(TreeDump(), "Digital Matrix\n  Extender\n  Receiver\n    Repeater\n");
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_EQ(Left()->m_tree->currentItem(), orv::CMyTreeCtrl::ItemOf(Root()));
    EXPECT_TRUE(orv::CMyTreeCtrl::ItemOf(Root())->isExpanded());
    EXPECT_FALSE(Left()->Doc().IsManual());
    EXPECT_TRUE(Left()->Doc().IsModified());
    EXPECT_EQ(orv::TNodeCount(), 4u);
    // After a detection the Display Device Address item is for hand-built topologies only.
    EXPECT_FALSE(frame->Action(orv::ID_DISPLAY_ADDRESS)->isEnabled());
}

TEST_F(Detection, BusyUntilTheBoxClosesAndEverythingWaitsMeanwhile) {
    BoxProbe probe;
    orv::SetPrompts(&probe);
    bool busyInBox = false, closed = true;
    size_t readsBefore = 0;
    std::string statusInBox;
    int barInBox = -1;
    // The close asked for in the box is made once the job is over, maybe before Detect() below
    // has seen the job end: from the box on, boxes go to the test's prompts, which answer the
    // close's question about the detected topology.
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    probe.onMessage = [&] {
        orv::SetPrompts(&prompts);
        busyInBox = orv::g_bWorkerBusy.load() == 1;
        statusInBox = StatusText();
        barInBox = BarPercent();
        readsBefore = DescriptorReads().size();
        // Detect, Connect and the file commands are refused while the box is open; the close
        // waits for it.
        orv::Commands().Run(orv::ID_DETECT_DEVICE);
        orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        orv::Commands().Run(orv::ID_NEW_DEVICE);
        orv::Commands().Run(orv::ID_OPEN_DEVICE);
        closed = frame->close();
        EXPECT_EQ(DescriptorReads().size(), readsBefore);
        EXPECT_NE(Root(), nullptr);
    };
    frame->show();
    Detect();
    ASSERT_GE(probe.Count(), 1u);
    EXPECT_EQ(probe.All().front().text, "Done !\r\nA total of 4 device(s) detected");
    EXPECT_TRUE(busyInBox);
    // The box stands over a finished walk, not over its running count.
    EXPECT_EQ(statusInBox, "Detection done");
    EXPECT_EQ(barInBox, 100);
    EXPECT_FALSE(closed);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 0);
    EXPECT_EQ(frame->Progress()->value(), 0);
    // The close asked for meanwhile is not dropped: once the job is over it is made, with its
    // own question about the detected topology.
    EXPECT_TRUE(orvtest::SpinUntil([&] { return !frame->isVisible(); }));
    EXPECT_EQ(prompts.Last().buttons, orv::MsgButtons::SaveDontSaveCancel);
}

// The walk cannot know how many devices it will find: while it runs the bar is busy and the
// status counts the devices found; once the job is over the bar is a plain empty bar again.
TEST_F(Detection, TheBarIsBusyWhileTheWalkCountsTheDevicesFound) {
    // The worker's read of the root's first port is held back until the test has looked.
    std::atomic<bool> release{false};
    std::atomic<int> reads{0};
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          if (reads++ == 2)
                              while (!release)
                                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          return orvsim::SimReply::MakeData(
                              std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
                      });
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    const orv::CStatusProgress* bar = frame->Progress();
    const bool busy = orvtest::SpinUntil(
        [&] { return StatusText() == "Detecting devices: 1 found" && bar->maximum() == 0; });
    EXPECT_TRUE(busy) << StatusText() << " " << bar->minimum() << ".." << bar->maximum();
    EXPECT_EQ(bar->minimum(), 0);
    release = true;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(Detection, TreeIsEmptyWhileTheWorkerWalks) {
    // The first descriptor answer of the worker is held back until the test has looked.
    std::atomic<bool> release{false};
    std::atomic<int> reads{0};
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          if (reads++ == 1)
                              while (!release)
                                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          return orvsim::SimReply::MakeData(
                              std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
                      });
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinUntil([&] { return reads.load() >= 2; }));
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 1);
    EXPECT_EQ(Left()->m_tree->topLevelItemCount(), 0);
    EXPECT_EQ(Root(), nullptr);
    release = true;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Left()->m_tree->topLevelItemCount(), 1);
}

TEST_F(Detection, RootThatAnswersWithAnErrorLeavesOneEmptyItemAndSaysSo) {
    // The first read (before the worker) answers; the worker's read of the root does not.
    std::atomic<int> reads{0};
    engine.SetHandler(orv::TC_GET_NODE_DESCRIPTOR,
                      [&](orvsim::SimEngine&, orvsim::SimDevice& d, const orvsim::SimFrame&) {
                          if (reads++ > 0)
                              return orvsim::SimReply::MakeStatus(0x87);
                          return orvsim::SimReply::MakeData(
                              std::vector<uint8_t>(d.descriptor.begin(), d.descriptor.end()));
                      });
    Detect();
    EXPECT_EQ(prompts.Last().text,
              "Warning !\r\nA total of 0 device(s) detected; not every device was added.\r\n\r\n"
              "The device at (00) could not be "
              "read (error code 0x87): it and the devices behind it were not added.");
    EXPECT_EQ(TreeDump(), "\n");
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_EQ(Root()->m_pService, nullptr);
    EXPECT_EQ(orv::TNodeCount(), 1u);
}

// The closing box of a walk that left devices out, or that lost the device on the link: what it
// says, whatever device was being read when the link fell silent.
struct BoxCase {
    const char* name;
    const char* receiverState; // chain keys of the receiver on port 2
    int answered; // descriptor replies before the link falls silent (-1: it never does)
    const char* text;
    orv::MsgIcon icon;
};

// The matrix of kLayeredChain with its receiver (and the repeater behind it) in a state of its
// own, and the extender on port 5.
std::string ChainWithReceiver(const std::string& state) {
    return "device 00 type=7 code=MX0808 flags=0x2800 fw=0x105 sources=8 sinks=8\n"
           "device 00.02 type=8 code=RX0102 flags=0x0800 fw=0x102 sources=1 sinks=2 " +
           state +
           "\n"
           "device 00.02.01 type=14 code=RP0101 flags=0x2800 fw=0x101 sources=1 sinks=1\n"
           "device 00.05 type=3 code=TX0100 fw=0x101 sources=1 sinks=0\n";
}

class DetectionBox : public MainWinFixture, public ::testing::WithParamInterface<BoxCase> {
protected:
    DetectionBox() : MainWinFixture(ChainWithReceiver(GetParam().receiverState)) {}
};

TEST_P(DetectionBox, NamesWhatTheWalkLeftOutAndWhy) {
    if (GetParam().answered >= 0) {
        orvsim::SimFaults faults;
        faults.silentAfterDescriptors = GetParam().answered;
        engine.SetFaults(faults);
    }
    std::string statusAtBox = "(no box)";
    int barAtBox = -1;
    prompts.onShow = [&](const orvtest::FakePrompts::Shown&) {
        statusAtBox = StatusText();
        barAtBox = BarPercent();
    };
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, GetParam().text);
    EXPECT_EQ(prompts.Last().icon, GetParam().icon);
    EXPECT_EQ(prompts.Last().caption, "Message");
    // Under the box neither the status nor the bar says the detection got through.
    EXPECT_NE(statusAtBox, "Detection done");
    EXPECT_EQ(barAtBox, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, DetectionBox,
    ::testing::Values(
        BoxCase{"BasicModeBehindTheRoot", "basic=1", -1,
                "Warning !\r\nA total of 2 device(s) detected; not every device was added."
                "\r\n\r\nThe device at (00.02) is in "
                "Basic mode: it and the devices behind it were not added.",
                orv::MsgIcon::Warning},
        BoxCase{"AnotherStatusBehindTheRoot", "status=0x87", -1,
                "Warning !\r\nA total of 2 device(s) detected; not every device was added."
                "\r\n\r\nThe device at (00.02) could "
                "not be read (error code 0x87): it and the devices behind it were not added.",
                orv::MsgIcon::Warning},
        // Read before the link fell silent: the main view's read, the root, the root again after
        // ports 0 and 1, the receiver; then its port 0 is silent, and so are the receiver and
        // the root.
        BoxCase{"TheWholeLinkFallsSilent", "", 5,
                "Error !\r\nDigital Matrix (00) stopped answering.\r\n2 device(s) detected before "
                "it stopped.",
                orv::MsgIcon::Stop},
        // The receiver in Basic mode, then the link silent at port 4: both are said.
        BoxCase{"LeftOutThenSilent", "basic=1", 5,
                "Error !\r\nDigital Matrix (00) stopped answering.\r\n1 device(s) detected before "
                "it stopped.\r\n\r\nThe device at (00.02) is in Basic mode: it and the devices "
                "behind it were not added.",
                orv::MsgIcon::Stop}),
    [](const auto& info) { return info.param.name; });

class SplitterRoot : public MainWinFixture {
protected:
    SplitterRoot() : MainWinFixture("device 00 type=1 code=VS0104 flags=0x0800 sinks=4\n") {}
};

TEST_F(SplitterRoot, IsRefusedWithItsMessageAndAnEmptyTree) {
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nVGA Splitter doesn't support auto-detection,\r\n"
                                   "please manually edit device topology.");
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(Left()->m_tree->topLevelItemCount(), 0);
    EXPECT_EQ(DescriptorReads().size(), 1u);
}

class BasicModeRoot : public MainWinFixture {
protected:
    BasicModeRoot() : MainWinFixture("device 00 type=7 code=MX basic=1\n") {}
};

TEST_F(BasicModeRoot, ShowsTheBasicModeTextAfterOneTry) {
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, orv::LocalText(orv::g_LinkErr, 3));
    EXPECT_EQ(DescriptorReads().size(), 1u);
}

// A detection that is refused after a good one: the status bar shows the product code of what
// the tree holds afterwards, nothing when the refusal emptied it.
struct RefusalCase {
    const char* name;
    const char* chain; // the device on the link now ("" keeps it, silent)
    const char* tree;  // the tree afterwards
    const char* code;  // the product-code pane afterwards
};

class RefusedDetection : public MainWinFixture,
                         public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedDetection, TheProductCodePaneShowsWhatTheTreeHolds) {
    const RefusalCase& c = GetParam();
    Detect();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->Pane(orv::kProductCodePaneId)->text(), "MX0808  ");
    if (*c.chain) {
        *engine.LockedChain() = orvtest::ParseChain(c.chain);
    } else {
        orvsim::SimFaults faults;
        faults.silent = true;
        engine.SetFaults(faults);
    }
    Left()->Doc().Saved(); // no question before the detection
    prompts.Clear();
    Detect();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    QCoreApplication::processEvents();
    EXPECT_EQ(TreeDump(), c.tree);
    EXPECT_EQ(frame->Pane(orv::kProductCodePaneId)->text().toStdString(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedDetection,
    ::testing::Values(
        RefusalCase{"VgaSplitter", "device 00 type=1 code=VS0104 flags=0x0800 sinks=4\n", "", ""},
        RefusalCase{"BasicMode", "device 00 type=7 code=MX0808 basic=1\n", "", ""},
        // The link itself fails before anything is cleared: the tree and its code stay.
        RefusalCase{"SilentLink", "", "Digital Matrix\n  Extender\n  Receiver\n    Repeater\n",
                    "MX0808  "}),
    [](const auto& info) { return std::string(info.param.name); });

// A detected device shows its pages once it is connected: until then the pane says how, in one
// line under the title strip, and says it again when the pages go.
TEST_F(Detection, ThePaneSaysHowToShowADetectedDevicesPagesWhileNoneAreShown) {
    frame->show();
    auto hintShown = [this] {
        auto* hint = View()->findChild<QLabel*>("PaneHint");
        return hint && hint->isVisible();
    };
    EXPECT_FALSE(hintShown()) << "no topology yet";
    Detect();
    QCoreApplication::processEvents();
    ASSERT_TRUE(hintShown());
    auto* hint = View()->findChild<QLabel*>("PaneHint");
    EXPECT_EQ(hint->text().toStdString(), orv::LocalText(orv::g_PaneHintText, 1));
    // Whole, below the strip and inside the pane.
    EXPECT_GE(hint->geometry().top(), orv::kTitleStripHeight);
    EXPECT_LE(hint->geometry().right(), View()->viewport()->width());
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    QCoreApplication::processEvents();
    ASSERT_NE(View()->m_pSheet, nullptr);
    EXPECT_FALSE(hintShown());
    orv::Commands().Run(orv::ID_DISCONNECT_DEVICE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hintShown());
    ASSERT_TRUE(WaitIdle()); // the link ends on the job runner
    // A detection refused leaves no device to connect.
    *engine.LockedChain() = orvtest::ParseChain("device 00 type=1 code=VS0104 sinks=4\n");
    Left()->Doc().Saved();
    Detect();
    QCoreApplication::processEvents();
    EXPECT_EQ(Root(), nullptr);
    EXPECT_FALSE(hintShown());
}

TEST_F(Detection, SerialLinkThatCannotOpenNamesItsPort) {
    pipe.SetOpenFails(true);
    Detect();
    ASSERT_EQ(prompts.Count(), 1u); // one failed action, one box
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to open RS-232 (COM3)");
    EXPECT_EQ(pipe.OpenCount(), 2); // two tries
    EXPECT_EQ(Left()->m_tree->topLevelItemCount(), 0);
}

TEST_F(Detection, StructureAfterDetectionAndConnect) {
    frame->show();
    Detect();
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr);
    std::string tabs;
    for (int i = 0; i < View()->m_pSheet->count(); ++i)
        tabs += View()->m_pSheet->tabText(i).toStdString() + "|";
    // What the window shows after a detection and a connect, as structure, not pixels.
    EXPECT_EQ(TreeDump() + tabs, "Digital Matrix\n  Extender\n  Receiver\n    Repeater\n"
                                 "Info.|Setting|Schedule|Upgrade|EDID|Tools|");
    EXPECT_EQ(View()->m_pSheet->parentWidget()->parentWidget(), View()->viewport());
    EXPECT_EQ(View()->m_rcPropSheet.top(), orv::kTitleStripHeight);
    EXPECT_EQ(frame->Pane(orv::kProductCodePaneId)->text(), "MX0808  ");
    EXPECT_EQ(frame->Pane(orv::kPortPaneId)->text().toStdString(), "");
}

} // namespace
