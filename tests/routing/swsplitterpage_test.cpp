// The switcher/splitter page against the simulator: the Switch method routes the current input
// to every output and sends the whole AV setting; the 2-Bus method routes a bus with id 13 and
// colours its lines and buttons; the port-count check, the P.E. send, the auto-scan feature,
// and what opening the page sends.
#include "pages/swsplitterpage.h"
#include "session/pagetext.h"
#include "tests/routing/routingfixture.h"

namespace orv {
namespace {

using orvtest::SentSetting;

// Each device serves different tests: the root has 8 outputs, 00.01 lacks the bit 0x0040 in
// portfeatures that the others have, and is opened for the auto-scan test, and 00.02 has 20
// outputs, more than the 16 a page shows.
constexpr const char* kSwitcherChain = R"(
device 00 type=11 code=QZD34-08 fw=210 sources=4 sinks=8 features=0x0CE4 portfeatures=0x00DC byte46=0x11
device 00.01 type=11 code=SW0408 fw=210 sources=4 sinks=8 features=0x0CE4 portfeatures=0x009C byte46=0x11
device 00.02 type=11 code=QZA34-16 fw=210 sources=4 sinks=20 features=0x0CE4 portfeatures=0x00DC byte46=0x11
)";

class SwSplitterPage : public orvtest::RoutingPageFixture {
protected:
    SwSplitterPage() : RoutingPageFixture(kSwitcherChain) {}

    // Opening the page sends frames of its own, so the log and prompts are emptied afterwards and
    // a test sees only what its own clicks caused. Tests about opening call Select and Open
    // themselves.
    CSwSplitterPage* OpenSwitcher(const orvsim::SimPath& path = {0x00}) {
        Select(path);
        auto* p = Open<CSwSplitterPage>();
        engine.ClearLog();
        prompts.Clear();
        return p;
    }
    CSwSplitterPage* Switcher() { return static_cast<CSwSplitterPage*>(page.get()); }
    // The switcher's AV setting, with every output on input 1.
    void StartOnInput1(const orvsim::SimPath& path = {0x00}) {
        // Must run before the page opens, since the page reads this block then. It is written
        // straight into the simulator and leaves no frame in the log.
        PRESET rec;
        for (OUT_PORT& o : rec.OutPort)
            o = {0x01, 0x01, kOutVideoOn | kOutAudioOn, 0, 0, 0};
        AvBlock(path) = Packed(rec, path);
    }
};

TEST_F(SwSplitterPage, SwitchRoutesTheClickedInputToEveryOutputAndSendsTheSetting) {
    StartOnInput1();
    auto* p = OpenSwitcher();
    EXPECT_EQ(Control<QLabel>(kIdMethod)->text(), "Input Routing Method : Switch");
    EXPECT_TRUE(Highlighted(kIdInButton)); // the current input is always shown
    // The argument counts inputs from 1, while masks and button ids count from 0: input 3 is mask
    // 0x04 and button kIdInButton + 2.
    p->ButtonInProcess(3);
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(p->m_TmpPreset.OutPort[m - 1].wInMaskB, 0x04) << m;
    std::vector<RouteLine> expected;
    for (int m = 1; m <= 8; ++m)
        expected.push_back({3, m, kLineRed});
    EXPECT_EQ(Lines(), expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Highlighted(kIdInButton + i), i == 2) << i;
    ASSERT_EQ(AvWrites().size(), 1u);
    EXPECT_FALSE(AvWrites()[0].addressed); // the device on the link
    // The two 0xFF bytes, then the 100 bytes of this device's block.
    EXPECT_EQ(AvWrites()[0].params.size(), 2u + 100u);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 8).maskB, 0x04);
    EXPECT_TRUE(ServiceSends().empty());

    // The current input again: no change, the setting is sent again.
    p->ButtonInProcess(3);
    // Unlike the matrix, where the same input again clears the output, a switcher keeps its route.
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(AvWrites().size(), 2u);
    EXPECT_EQ(Shown(), std::vector<std::string>{});

    // One try only: a failure shows row 13.
    ScriptStatuses(TC_SET_SERVICE_SETTING, {0x8C});
    p->ButtonInProcess(2);
    EXPECT_EQ(AvWrites().size(), 3u);
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(13)});
}

TEST_F(SwSplitterPage, TwoBusRoutesTheChosenBusWithId13AndDrawsBusBBlue) {
    // Method 3 is 2-Bus, with 3 outputs on bus B: outputs 6 to 8. It is set before opening because
    // Select copies the trailer into the session.
    orvsim::SimSetRoutingMethod(Device(), 3, 3);
    StartOnInput1();
    auto* p = OpenSwitcher();
    EXPECT_EQ(Control<QLabel>(kIdMethod)->text(), "Input Routing Method : 2-Bus");
    for (int m = 6; m <= 8; ++m) {
        EXPECT_EQ(Button(kIdOutButton + m - 1)->m_crCachedBk, 0x00DCC8C8u) << m;
        EXPECT_EQ(Button(kIdOutButton + m - 1)->m_crFace, 0x00FFF1D5u) << m;
        EXPECT_EQ(Button(kIdOutButton + m - 1)->m_hCursor, &p->m_hPortCursor);
    }
    // Any output stands for its whole bus: clicking 7 chooses 6 to 8, and the next input click
    // goes to those three.
    p->OnButtonOut(7);
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(Highlighted(kIdOutButton + m - 1), m >= 6) << m;
    EXPECT_TRUE(engine.Log().empty()); // an output click talks to nobody
    p->ButtonInProcess(2);
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(p->m_TmpPreset.OutPort[m - 1].wInMaskB, m >= 6 ? 0x02 : 0x01) << m;
    for (const RouteLine& l : Lines())
        EXPECT_EQ(l.color, l.output >= 6 ? kLineBlue : kLineRed) << l.output;
    // In this method the port is the input counted from 0 and the value is the bus, 1 for B and 0
    // for A, not a pair of masks. Input 2 to bus B is therefore {1, 1}.
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{1, SERVICE_ROUTE_B, 1, true}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 7).maskB, 0x02);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 5).maskB, 0x01);

    engine.ClearLog();
    // Output 2 lies on bus A, so outputs 1 to 5 light up and input 4 replaces input 1 there; bus B
    // keeps input 2.
    p->OnButtonOut(2);
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(Highlighted(kIdOutButton + m - 1), m <= 5) << m;
    p->ButtonInProcess(4);
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(p->m_TmpPreset.OutPort[m - 1].wInMaskB, m >= 6 ? 0x02 : 0x08) << m;
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{3, SERVICE_ROUTE_B, 0, true}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 1).maskB, 0x08);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 6).maskB, 0x02);
}

TEST_F(SwSplitterPage, OpeningIn2BusSendsTheCurrentInputsBusOnlyAfterASuccessfulRead) {
    orvsim::SimSetRoutingMethod(Device(), 3, 3);
    Select();
    Open<CSwSplitterPage>();
    // Port 0 and value 0: input 1 goes to bus A.
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{0, SERVICE_ROUTE_B, 0, true}}));
    for (int m = 1; m <= 5; ++m)
        EXPECT_EQ(orvsim::SimReadOutput(Device(), m).maskB, 0x01) << m;

    // A bus split beyond the outputs is bounded: every output is on bus B.
    orvsim::SimSetRoutingMethod(Device(), 3, 15);
    engine.ClearLog();
    Select();
    auto* p = Open<CSwSplitterPage>();
    // A split of 15 is cut to the 8 outputs. That leaves bus A without outputs, so the value sent
    // on opening is now 1, for bus B.
    EXPECT_EQ(p->BusB(), 8);
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{0, SERVICE_ROUTE_B, 1, true}}));

    // The read fails: the page opens, tells so and sends nothing (no all-zero setting).
    for (orvsim::SimFaults f : {orvsim::SimFaults{}}) {
        f.silent = true;
        // Back to Switch, where opening after a good read with auto-apply on writes the whole
        // setting. An empty AvWrites below therefore shows that the failed read held it back.
        orvsim::SimSetRoutingMethod(Device(), 0, 0);
        engine.ClearLog();
        Select();
        // The fault is set only around Open; Select takes its data from the simulator directly and
        // needs no answer from the link.
        engine.SetFaults(f);
        auto* failed = Open<CSwSplitterPage>();
        engine.SetFaults({});
        EXPECT_TRUE(failed->PageReady());
        EXPECT_EQ(Shown().back(), PageMsg(1));
        EXPECT_TRUE(AvWrites().empty());
        EXPECT_TRUE(ServiceSends().empty());
    }
}

// As the matrix page: the controls are made before the first read; the frames are the ones the
// page always sent.
TEST_F(SwSplitterPage, MakesItsControlsThenReadsTheFramesItAlwaysSent) {
    StartOnInput1({0x00, 0x02});
    Select({0x00, 0x02});
    // The steps of Open are written out here because the watch has to be installed between making
    // the page and OnInitDialog.
    auto* p = new CSwSplitterPage(&host, &context);
    page.reset(p);
    host.show();
    p->setGeometry(0, 0, 1090, 690);
    p->show();
    orvtest::FirstControlWatch watch(engine);
    p->installEventFilter(&watch);
    // Cleared last, so that the watch counts from zero and the first logged frame is the first one
    // OnInitDialog sends.
    engine.ClearLog();
    p->OnInitDialog();
    EXPECT_TRUE(p->PageReady());
    EXPECT_NE(FindControl(p, kIdOutButton + 15), nullptr);
    // The value -1 would mean that no control was made at all.
    EXPECT_EQ(watch.framesBefore, 0);
    std::vector<uint8_t> commands;
    for (const orvsim::SimFrame& f : engine.Log())
        commands.push_back(f.command);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], TC_GET_NODE_DESCRIPTOR);
    EXPECT_EQ(commands[1], TC_GET_SERVICE_SETTING); // the AV setting
    EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(SwSplitterPage, OpeningInSwitchWithAutoApplySendsTheSettingRead) {
    StartOnInput1();
    Select();
    Open<CSwSplitterPage>();
    ASSERT_EQ(AvWrites().size(), 1u);
    // The block follows the two 0xFF bytes, hence the comparison from the third byte on.
    const std::vector<uint8_t> sent = AvWrites()[0].params;
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 2, sent.end()), AvBlock());
}

TEST_F(SwSplitterPage, PortCountsOutsideOneToThirtyTwoAreRefused) {
    struct Case {
        uint8_t sources;
        uint8_t sinks;
        bool accepted;
    };
    for (const Case& c :
         {Case{4, 20, true}, Case{0, 8, false}, Case{4, 33, false}, Case{32, 32, true}}) {
        orvsim::SimDevice& d = Device({0x00, 0x02});
        // Bytes 20 and 21 of the descriptor hold the source and sink counts. They are changed
        // before Select, which decodes them into the node the page checks.
        d.descriptor[20] = c.sources;
        d.descriptor[21] = c.sinks;
        StartOnInput1({0x00, 0x02});
        prompts.Clear();
        Select({0x00, 0x02});
        auto* p = Open<CSwSplitterPage>();
        EXPECT_EQ(p->PageReady(), c.accepted) << int(c.sources) << "x" << int(c.sinks);
        if (!c.accepted) {
            EXPECT_EQ(Shown(), std::vector<std::string>{LocalText(g_GeneralErr, 7)});
            EXPECT_EQ(FindControl(p, kIdApply), nullptr); // nothing is built
            continue;
        }
        // At most 16 of each are shown and exchanged.
        EXPECT_NE(FindControl(p, kIdOutButton + 15), nullptr);
        EXPECT_EQ(FindControl(p, kIdOutButton + 16), nullptr);
        EXPECT_NE(FindControl(p, kIdOutName + 15), nullptr);
        EXPECT_EQ(FindControl(p, kIdOutName + 16), nullptr);
        // One line for each output shown, all from input 1, even when the device has 20 or 32
        // outputs.
        EXPECT_EQ(Lines().size(), 16u);
    }
}

TEST_F(SwSplitterPage, PESendsTheWholeSettingNotId10) {
    auto* p = OpenSwitcher();
    // The slider runs against the setting: position 1 of 3 means P.E. 2. The EQ slider below does
    // the same, with position 3 of 7 for EQ 4.
    Slider(kIdPE + 1)->setValue(3 - 2);
    EXPECT_TRUE(ServiceSends().empty());
    ASSERT_EQ(AvWrites().size(), 1u);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 2).pe, 2);
    // After a successful send the page's previous setting has taken the new value too.
    EXPECT_EQ(p->m_PrevPreset.OutPort[1].bPE, 2);
    // The other controls send their ids as on the matrix page.
    engine.ClearLog();
    Slider(kIdEQ + 3)->setValue(7 - 4);
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{3, SERVICE_EQ, 4, true}}));
    EXPECT_EQ(orvsim::SimReadEq(Device(), 4), 4);
}

TEST_F(SwSplitterPage, WithoutTheAutoScanFeatureItsControlsAreDisabledAndClear) {
    PRESET rec;
    // The device's block does have auto-scan on and a time of 40 for output 1, so the clear box
    // and the "0" below come from the missing feature and not from the data.
    rec.OutPort[0] = {0x01, 0x01, kOutVideoOn | kOutAutoScan, 0, 40, 0};
    AvBlock({0x00, 0x01}) = Packed(rec, {0x00, 0x01});
    OpenSwitcher({0x00, 0x01});
    EXPECT_FALSE(Control(kIdAutoScanLabel)->isEnabled());
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(Check(kIdAutoScan + i)->isEnabled()) << i;
        EXPECT_FALSE(Check(kIdAutoScan + i)->isChecked()) << i;
        EXPECT_FALSE(Control<QLineEdit>(kIdScanTime + i)->isEnabled()) << i;
        EXPECT_EQ(Control<QLineEdit>(kIdScanTime + i)->text(), "0") << i;
    }
}

TEST_F(SwSplitterPage, ApplyAndBusyFlags) {
    auto* p = OpenSwitcher();
    // This click turns auto-apply off, so the route stays in the page until OnApply, which tests
    // the node once and then writes the setting.
    Check(kIdAutoApply)->click();
    p->ButtonInProcess(2);
    EXPECT_TRUE(engine.Log().empty());
    p->OnApply();
    EXPECT_EQ(Count(TC_TEST_NODE_READY), 1);
    ASSERT_EQ(AvWrites().size(), 1u);
    EXPECT_FALSE(AvWrites()[0].addressed);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 4).maskB, 0x02);

    Check(kIdAutoApply)->click();
    // From here the raw bytes on the pipe are checked, so even a frame the simulator did not log
    // would show.
    pipe->ClearWritten();
    g_bLanSetupBusy = 1;
    p->ButtonInProcess(3);
    Slider(kIdPE)->setValue(0);
    p->OnApply();
    p->OnGet();
    g_bLanSetupBusy = 0;
    EXPECT_TRUE(pipe->Written().empty());
    // The busy flag stops the click before it changes the page: the chosen input is still 2, not
    // 3.
    EXPECT_EQ(p->m_bSelInput, 2);
}

} // namespace
} // namespace orv
