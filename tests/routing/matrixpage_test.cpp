// The matrix page against the simulator: initialisation, selection and routing with ids 12 and
// 13, the per-control sends, auto scan, presets (choose, recall, save, save as, alias), Apply,
// Get, Reset and Undo, the VGA matrix's disabled controls, a device behind the link, and the
// busy flags.
#include "pages/alias.h"
#include "pages/matrixpage.h"
#include "pages/saveas.h"
#include "session/pagetext.h"
#include "tests/routing/routingfixture.h"
#include "topology/devicepic.h"
#include "widgets/combotips.h"
#include "widgets/controlid.h"
#include "widgets/sheetpage.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace orv {
namespace {

using orvtest::SentSetting;

// A chain of two matrices: 00 sits on the link with 8 inputs and 8 outputs, and 00.00 is a 16 by
// 16 device behind it, used where addressing or ports above 8 matter. Both hold 16 presets, so the
// preset list has 16 rows.
constexpr const char* kMatrixChain = R"(
device 00 type=7 code=MX0808 fw=0x105 sources=8 sinks=8 features=0x04F4 portfeatures=0x01DC byte46=0x11 presets=16 schedules=4
device 00.00 type=7 code=MX1616 fw=0x105 sources=16 sinks=16 features=0x04F4 portfeatures=0x01DC byte46=0x11 presets=16
)";

// Builds a preset from {input, output} pairs numbered from 1, as on the page. Outputs without a
// pair still have video and audio on, so a test can switch one off and see a real change. The
// remaining fields keep what PRESET's own construction gives them.
PRESET Record(std::initializer_list<std::pair<int, int>> routes) {
    PRESET p;
    for (OUT_PORT& o : p.OutPort)
        o.bFlags = kOutVideoOn | kOutAudioOn;
    // The assignment runs right to left: the bit is added to mask B, then the whole of B is copied
    // to A, so the two masks stay equal. Pairs that share an output add up: {1, 1} and {2, 1} give
    // 0x0001 | 0x0002 = 0x0003. An input of 0 would shift by a negative count, so numbers must
    // start at 1.
    for (auto [in, out] : routes)
        p.OutPort[out - 1].wInMaskA = p.OutPort[out - 1].wInMaskB |=
            static_cast<uint16_t>(1u << (in - 1));
    return p;
}

class MatrixPage : public orvtest::RoutingPageFixture {
protected:
    // The chain is handed to the base fixture, so each test starts from the two devices described
    // above and changes their bytes before it opens the page.
    MatrixPage() : RoutingPageFixture(kMatrixChain) {}

    // Selects the device, opens the page and then empties the log and the prompts, so that later
    // counts cover only what the test itself causes. Device bytes that the page should load must
    // be set before this call. Tests that examine the opening reads call Select and Open
    // themselves.
    CMatrixPage* OpenMatrix(const orvsim::SimPath& path = {0x00}) {
        Select(path);
        auto* p = Open<CMatrixPage>();
        engine.ClearLog();
        prompts.Clear();
        return p;
    }
    // An unchecked cast of the page the fixture holds; it is valid only while that page is a
    // CMatrixPage.
    CMatrixPage* Matrix() { return static_cast<CMatrixPage*>(page.get()); }
};

TEST_F(MatrixPage, OpensOnThePowerOnPresetWithNoPortSelected) {
    const int before = QApplication::doubleClickInterval();
    // The double-click interval belongs to the whole application. A known 500 is set first, so
    // that the page's 280 and the later return to 500 can both be told apart from the platform's
    // own value, which is put back at the end.
    QApplication::setDoubleClickInterval(500);
    PRESET rec = Record({{3, 1}, {5, 4}});
    rec.OutPort[1].bVolume = 20;
    rec.InPort[2] = 4;
    PresetBlock(2) = Packed(rec);
    // Byte 2 of the trailer is the power-on preset counted from 0, so 2 is shown as "Preset 3" and
    // has to match the block filled above.
    orvsim::SimTrailer(Device())[2] = 2;
    Select();
    auto* p = Open<CMatrixPage>();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_TRUE(p->PageReady());
    EXPECT_EQ(QApplication::doubleClickInterval(), 280);
    // The descriptor and the preset are read from the device on the link (no address).
    ASSERT_EQ(Count(TC_GET_NODE_DESCRIPTOR), 1);
    ASSERT_EQ(Count(TC_ACQUIRE_PRESET), 1);
    for (const orvsim::SimFrame& f : engine.Log())
        EXPECT_FALSE(f.addressed);
    EXPECT_EQ(p->m_iPreset, 2);
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->currentText(), "Preset 3");
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->count(), 16);
    EXPECT_EQ(Control<QLabel>(kIdPowerOnPreset)->text(), "Power on Preset: 3");
    EXPECT_EQ(p->m_TmpPreset.OutPort[0].wInMaskB, 0x0004);
    // The two records start equal. m_TmpPreset takes each edit at once, while m_PrevPreset follows
    // only when the device has accepted a send, so a difference between them marks an edit the
    // device has not taken.
    EXPECT_EQ(p->m_PrevPreset, p->m_TmpPreset);
    // The sliders run downwards: a volume slider stands at 32 minus the volume, here 32 - 20 = 12,
    // and an EQ slider at 7 minus the level, here 7 - 4 = 3.
    EXPECT_EQ(Slider(kIdVolume + 1)->value(), 12);
    EXPECT_EQ(Slider(kIdEQ + 2)->value(), 3);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(Highlighted(kIdInButton + i));
        EXPECT_FALSE(Highlighted(kIdOutButton + i));
    }
    // With no port selected every route is drawn green; red is kept for the routes of the selected
    // port.
    EXPECT_EQ(Lines(), (std::vector<RouteLine>{{3, 1, kLineGreen}, {5, 4, kLineGreen}}));
    EXPECT_EQ(Control<QLabel>(kIdInName)->text(), "source");
    EXPECT_EQ(Control<QLabel>(kIdOutNumber + 7)->text(), "8");
    EXPECT_EQ(FindControl(p, kIdInButton + 8), nullptr); // 8 inputs only
    // Destroying the page is what gives the application its former double-click interval back.
    page.reset();
    EXPECT_EQ(QApplication::doubleClickInterval(), 500);
    QApplication::setDoubleClickInterval(before);
}

// The page makes its controls, then reads the device: the device gets the frames it always got,
// and a link that is closed still gets the page made, its failed read told once.
TEST_F(MatrixPage, MakesItsControlsThenReadsTheFramesItAlwaysSent) {
    // The open link has to come first, because the second pass closes it and nothing in the loop
    // opens it again.
    for (const bool linkOpen : {true, false}) {
        SCOPED_TRACE(linkOpen ? "link open" : "link closed");
        Select({0x00, 0x00});
        // The page of the previous pass is destroyed before the next one is built, so the two do
        // not exist side by side under the host.
        page.reset();
        // The page is built by hand rather than through Open, so that the watch can be installed
        // and the log emptied after it is shown but before OnInitDialog makes the controls.
        auto* p = new CMatrixPage(&host, &context);
        page.reset(p);
        host.show();
        p->setGeometry(0, 0, 1090, 690);
        p->show();
        orvtest::FirstControlWatch watch(engine);
        // The watch is local to the pass and goes before the page does; Qt drops an event filter
        // when the filter object is destroyed, so the page is not left with a dangling one.
        p->installEventFilter(&watch);
        engine.ClearLog();
        prompts.Clear();
        // Closed only now, so that the very first read of OnInitDialog is the one that fails.
        if (!linkOpen)
            ConClose();
        p->OnInitDialog();
        EXPECT_TRUE(p->PageReady());
        EXPECT_NE(FindControl(p, kIdOutButton + 15), nullptr);
        EXPECT_NE(FindControl(p, kIdScanTime + 15), nullptr);
        // No frame had been sent when the first control appeared, which proves the order: controls
        // first, device second.
        EXPECT_EQ(watch.framesBefore, 0);
        if (linkOpen) {
            std::vector<uint8_t> commands;
            for (const orvsim::SimFrame& f : engine.Log())
                commands.push_back(f.command);
            EXPECT_EQ(commands, (std::vector<uint8_t>{TC_GET_NODE_DESCRIPTOR, TC_ACQUIRE_PRESET}));
            EXPECT_EQ(Shown(), std::vector<std::string>{});
        } else {
            // One message only: a failed descriptor read does not lead to a second message for the
            // preset.
            EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(1)});
        }
    }
}

TEST_F(MatrixPage, ClicksSelectHideAndRouteWithIds12And13) {
    auto* p = OpenMatrix();
    // The handlers count ports from 1, while control ids and record indexes count from 0:
    // OnButtonIn(3) belongs to kIdInButton + 2 and to mask bit 2, 0x04.
    p->OnButtonIn(3);
    EXPECT_TRUE(Highlighted(kIdInButton + 2));
    // A second click on the selected port hides the selection instead of selecting it again.
    p->OnButtonIn(3);
    EXPECT_FALSE(Highlighted(kIdInButton + 2));
    EXPECT_EQ(p->m_bSelActive, 0);
    p->OnButtonIn(3);
    p->OnButtonOut(2);
    EXPECT_TRUE(Highlighted(kIdInButton + 2)); // the input stays selected
    EXPECT_EQ(p->m_bSelSide, 0);
    EXPECT_EQ(Lines(), (std::vector<RouteLine>{{3, 2, kLineRed}}));
    // One click sends two settings, mask A and then mask B. The port counts from 0, so output 2 is
    // port 1. To connect, the input's bit stands in both halves of the value: input 3 gives 0x0004
    // twice, 0x00040004.
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{1, SERVICE_ROUTE_A, 0x00040004, true},
                                                        {1, SERVICE_ROUTE_B, 0x00040004, true}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 2).maskA, 0x04);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 2).maskB, 0x04);
    EXPECT_EQ(p->m_PrevPreset.OutPort[1].wInMaskB, 0x04);

    // With an output selected, an input click routes to it and the output stays selected.
    p->OnButtonIn(3); // hide
    // Nothing is selected after the hide, so this click selects output 5 instead of routing, and
    // the selected side becomes 1 for outputs.
    p->OnButtonOut(5);
    p->OnButtonIn(1);
    EXPECT_EQ(p->m_bSelSide, 1);
    EXPECT_TRUE(Highlighted(kIdOutButton + 4));
    EXPECT_EQ(ServiceSends().back(), (SentSetting{4, SERVICE_ROUTE_B, 0x00010001, true}));
    // Only the route of the selected output is red; the earlier route from 3 to 2 falls back to
    // green because input 3 is no longer selected.
    EXPECT_EQ(Lines(), (std::vector<RouteLine>{{1, 5, kLineRed}, {3, 2, kLineGreen}}));
}

TEST_F(MatrixPage, MouseClicksRouteAndADoubleClickIsOneClickAndTheNames) {
    OpenMatrix();
    QTest::mouseClick(Button(kIdInButton + 2), Qt::LeftButton);
    QTest::mouseClick(Button(kIdOutButton + 1), Qt::LeftButton);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 2).maskB, 0x04);
    // A double-click as the platform delivers it: press, release, double-click press, release.
    // Its first click hides the selection; the second opens the port's names instead.
    CColorButton* input = Button(kIdInButton + 2);
    QTest::mouseClick(input, Qt::LeftButton);
    // The names are the alias dialog's, for input 3; closed unchanged here.
    QString portBox;
    // The names dialog is modal and holds up the double-click call below until it closes. The
    // timer therefore has to be set beforehand; it fires inside the dialog's own event loop, reads
    // the title and closes the dialog. If no dialog came up, portBox would stay empty and the
    // comparison would fail.
    QTimer::singleShot(0, [&portBox] {
        if (auto* dlg = qobject_cast<orv::CDevicePic*>(QApplication::activeModalWidget())) {
            portBox = orv::Control<QGroupBox>(dlg, orv::kDevicePicPortBoxId)->title();
            dlg->reject();
        }
    });
    QTest::mouseDClick(input, Qt::LeftButton);
    QTest::mouseRelease(input, Qt::LeftButton);
    EXPECT_EQ(portBox, "Input Port: 3");
    // The selection hidden by the first click stays hidden: the second press opens the names and
    // does not count as another selecting click.
    EXPECT_EQ(Matrix()->m_bSelActive, 0);
    EXPECT_FALSE(Highlighted(kIdInButton + 2));
    // The next single click is an ordinary click again.
    QTest::mouseClick(input, Qt::LeftButton);
    EXPECT_EQ(Matrix()->m_bSelActive, 1);
}

TEST_F(MatrixPage, RoutingReplacesTheOutputsInputAndTheSamePairClearsIt) {
    // Set before the page opens, since the page loads preset 0 here and must start with input 5 on
    // output 4.
    PresetBlock(0) = Packed(Record({{5, 4}}));
    auto* p = OpenMatrix();
    p->OnButtonIn(3);
    p->OnButtonOut(4);
    // An output takes one input by clicks: bit 4 of input 5 (0x10) is gone and only bit 2 of input
    // 3 (0x04) is left.
    EXPECT_EQ(p->m_TmpPreset.OutPort[3].wInMaskB, 0x04);
    EXPECT_EQ(Lines(), (std::vector<RouteLine>{{3, 4, kLineRed}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 4).maskB, 0x04);
    engine.ClearLog();
    // Input 3 is still selected, so this click names the pair that is already routed and removes
    // it. The clearing value has the bit in its low half only, 0x00000004, against 0x00040004 for
    // connecting.
    p->OnButtonOut(4);
    EXPECT_EQ(p->m_TmpPreset.OutPort[3].wInMaskA, 0);
    EXPECT_EQ(p->m_TmpPreset.OutPort[3].wInMaskB, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{3, SERVICE_ROUTE_A, 0x00000004, true},
                                                        {3, SERVICE_ROUTE_B, 0x00000004, true}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 4).maskB, 0);
}

// Routing sends id 12 for mask A and id 13 for mask B, each tried at most twice. Status 0x93 leads
// to another try, 0x80 accepts, and 0xFF or 0x8C ends the attempt at once. Id 13 is sent only
// after id 12 was accepted.
TEST_F(MatrixPage, EachRoutingIdHasItsOwnTwoTries) {
    struct Case {
        std::vector<uint8_t> statuses;
        std::vector<uint8_t> ids; // as sent, in order
        // The mask expected in m_PrevPreset. It is 0x01 as soon as id 12 is accepted, even when
        // both tries of id 13 fail afterwards.
        uint16_t prevMask;
        std::vector<std::string> shown;
    };
    const std::string basic = PageMsg(0);
    const Case cases[] = {
        {{0x93, 0x80, 0x80}, {12, 12, 13}, 0x01, {}}, // id 12 needs both tries
        {{0x80, 0x93, 0x93}, {12, 13, 13}, 0x01, {}}, // id 13 fails: 12 accepted
        {{0x93, 0x93}, {12, 12}, 0x00, {}},           // id 12 fails: 13 never sent
        {{0xFF}, {12}, 0x00, {}},                     // 255 ends the tries
        {{0x8C}, {12}, 0x00, {basic}},                // Basic mode: shown, ended
    };
    for (const Case& c : cases) {
        // A new page for each case, with an empty log and no prompts, so neither a selection nor
        // an edit carries over from the case before.
        auto* p = OpenMatrix();
        ScriptStatuses(TC_SET_SERVICE_SETTING, c.statuses);
        p->OnButtonIn(1);
        p->OnButtonOut(4);
        std::vector<uint8_t> ids;
        for (const SentSetting& s : ServiceSends()) {
            ids.push_back(s.id);
            EXPECT_EQ(s.port, 3);
            EXPECT_EQ(s.value, 0x00010001u);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(p->m_PrevPreset.OutPort[3].wInMaskB, c.prevMask);
        EXPECT_EQ(p->m_TmpPreset.OutPort[3].wInMaskB, 0x01); // the edit stays either way
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(MatrixPage, PerControlSendsCarryTheirIdsAndValues) {
    PresetBlock(0) = Packed(Record({}));
    // The working setting starts equal to the preset, so video and audio are on in the device too
    // and the clicks below really switch them off.
    AvBlock() = PresetBlock(0);
    auto* p = OpenMatrix();
    // The level is written as the slider's full range minus the value wanted, since the sliders
    // run downwards: 7 - 5 = 2 on the slider sends EQ 5. P.E. counts from 3 and volume from 32 in
    // the same way.
    Slider(kIdEQ + 1)->setValue(7 - 5);
    Slider(kIdPE + 2)->setValue(3 - 2);
    Slider(kIdVolume + 3)->setValue(32 - 10);
    Check(kIdVideoOn + 4)->click();
    Check(kIdAudioOn + 5)->click();
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{1, SERVICE_EQ, 5, true},
                                                        {2, SERVICE_PE, 2, true},
                                                        {3, SERVICE_VOLUME, 10, true},
                                                        {4, SERVICE_VIDEO_ON, 0, true},
                                                        {5, SERVICE_AUDIO_ON, 0, true}}));
    // The simulator's readers count ports from 1, so the EQ sent for port 1 is read back as input
    // 2.
    EXPECT_EQ(orvsim::SimReadEq(Device(), 2), 5);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 3).pe, 2);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 4).volume, 10);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 5).flags & kOutVideoOn, 0);
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 6).flags & kOutAudioOn, 0);
    EXPECT_EQ(p->m_PrevPreset.OutPort[3].bVolume, 10);
    EXPECT_EQ(p->m_PrevPreset.OutPort[4].bFlags & kOutVideoOn, 0);

    // A Basic-mode answer shows its message; the next change sends again.
    engine.ClearLog();
    ScriptStatuses(TC_SET_SERVICE_SETTING, {0x8C});
    Slider(kIdVolume + 3)->setValue(32 - 11);
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(0)});
    // Volume 11 was refused, so the accepted record still holds 10.
    EXPECT_EQ(p->m_PrevPreset.OutPort[3].bVolume, 10);
    Slider(kIdVolume + 3)->setValue(32 - 12);
    // The two sends are the refused 11 and the accepted 12: a Basic-mode answer is not tried
    // again.
    EXPECT_EQ(ServiceSends().size(), 2u);
    EXPECT_EQ(ServiceSends().back(), (SentSetting{3, SERVICE_VOLUME, 12, true}));

    // Auto Apply off: the record changes, nothing is sent.
    engine.ClearLog();
    Check(kIdAutoApply)->click();
    EXPECT_EQ(g_Setting.OptionFlags & kOptionAutoApply, 0);
    Slider(kIdEQ)->setValue(0);
    // A slider at 0 means the top level, 7 - 0 = 7. The edit reaches the record even though no
    // send follows.
    EXPECT_EQ(p->m_TmpPreset.InPort[0], 7);
    EXPECT_TRUE(ServiceSends().empty());
}

TEST_F(MatrixPage, WithoutPerPortEqEveryInputFollowsAndOnlyTheMovedOneIsSent) {
    orvsim::SimDevice& d = Device();
    // Against the 0x01DC of the chain only bit 0x0100 is cleared. It has to happen before the page
    // opens, because that is when the page reads the descriptor.
    d.SetWord(40, 0x00DC); // no EQ per port
    auto* p = OpenMatrix();
    Slider(kIdEQ + 1)->setValue(7 - 5);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Slider(kIdEQ + i)->value(), 2) << i;
        EXPECT_EQ(p->m_TmpPreset.InPort[i], 5) << i;
    }
    // The page moves the other seven sliders itself. Those moves must not act like a user's, or
    // one change would send eight settings.
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{1, SERVICE_EQ, 5, true}}));
}

TEST_F(MatrixPage, AutoScanOffOnAScanningOutputClearsItsRouting) {
    // Two inputs on one output, which a scanning output can have: mask 0x0003.
    PRESET rec = Record({{1, 1}, {2, 1}});
    rec.OutPort[0].bFlags |= kOutAutoScan;
    rec.OutPort[0].bScanTime = 30;
    PresetBlock(0) = Packed(rec);
    auto* p = OpenMatrix();
    EXPECT_TRUE(Check(kIdAutoScan)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(kIdScanTime)->text(), "30");
    Check(kIdAutoScan)->click();
    EXPECT_EQ(p->m_TmpPreset.OutPort[0].wInMaskB, 0);
    // The order is part of the check: both masks are cleared, then the time is sent, then the scan
    // flag. 0x0000FFFF clears all 16 input bits at once, not just the two that were set, although
    // this device has 8 inputs.
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{0, SERVICE_ROUTE_A, 0x0000FFFF, true},
                                                        {0, SERVICE_ROUTE_B, 0x0000FFFF, true},
                                                        {0, SERVICE_AUTOSCAN_TIME, 30, true},
                                                        {0, SERVICE_AUTOSCAN, 0, true}}));
    const orvsim::SimOutput out = orvsim::SimReadOutput(Device(), 1);
    EXPECT_EQ(out.maskB, 0);
    EXPECT_EQ(out.flags & kOutAutoScan, 0);
    EXPECT_EQ(out.scanTime, 30);
    // On again: nothing to clear.
    engine.ClearLog();
    Check(kIdAutoScan)->click();
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{0, SERVICE_AUTOSCAN_TIME, 30, true},
                                                        {0, SERVICE_AUTOSCAN, 1, true}}));
}

TEST_F(MatrixPage, ScanTime250IsAcceptedAnd251Refused) {
    auto* p = OpenMatrix();
    auto* edit = Control<QLineEdit>(kIdScanTime + 2);
    edit->setText("251");
    // The handler is called directly because setting the text from code does not count as
    // finishing an edit. Output 3 is the edit at index 2.
    p->SetAutoScanTime(3);
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(16)});
    EXPECT_TRUE(ServiceSends().empty());
    EXPECT_EQ(edit->text(), "251"); // the edit keeps the text
    EXPECT_EQ(p->m_TmpPreset.OutPort[2].bScanTime, 0);
    edit->setText("250");
    p->SetAutoScanTime(3);
    EXPECT_EQ(ServiceSends(), (std::vector<SentSetting>{{2, SERVICE_AUTOSCAN_TIME, 250, true}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 3).scanTime, 250);
    EXPECT_EQ(p->m_PrevPreset.OutPort[2].bScanTime, 250);
    // The refused text does not reach the record when the controls are read later.
    edit->setText("999");
    // Any port click first reads the controls into the record. The out-of-range 999 is dropped
    // there and the edit gets the stored 250 back.
    p->OnButtonIn(1);
    EXPECT_EQ(p->m_TmpPreset.OutPort[2].bScanTime, 250);
    EXPECT_EQ(edit->text(), "250");
}

TEST_F(MatrixPage, ScanTimesOfOutputsNineToSixteenAreCheckedWhenTheControlsAreRead) {
    auto* p = OpenMatrix({0x00, 0x00});
    auto* edit = Control<QLineEdit>(kIdScanTime + 9);
    edit->setText("251");
    EXPECT_TRUE(ServiceSends().empty()); // no handler of its own
    // For these outputs the click is the first point at which the text is checked: 251 brings the
    // range message, and the edit returns to the stored 0.
    p->OnButtonIn(2);
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(16)});
    EXPECT_EQ(p->m_TmpPreset.OutPort[9].bScanTime, 0);
    EXPECT_EQ(edit->text(), "0");
    edit->setText("120");
    p->OnButtonIn(2);
    EXPECT_EQ(p->m_TmpPreset.OutPort[9].bScanTime, 120);
}

TEST_F(MatrixPage, ADeviceBehindTheLinkIsAddressedByEveryCall) {
    // Input 12 is bit 11, 0x0800. It lies outside the eight inputs that the format read here
    // carries, which is why the page shows no route for it.
    PresetBlock(0, {0x00, 0x00}) = Packed(Record({{12, 1}}), {0x00, 0x00});
    Select({0x00, 0x00});
    auto* p = Open<CMatrixPage>();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    for (const orvsim::SimFrame& f : engine.Log())
        EXPECT_TRUE(f.addressed);
    // Format 2 carries inputs 1-8 only; routing commands carry all 16.
    EXPECT_EQ(p->m_TmpPreset.OutPort[0].wInMaskB, 0);
    ASSERT_NE(FindControl(p, kIdInButton + 15), nullptr);
    engine.ClearLog();
    p->OnButtonIn(16);
    p->OnButtonOut(16);
    // Input 16 is bit 15, so both halves are 0x8000, and output 16 is port 15.
    EXPECT_EQ(ServiceSends().back(), (SentSetting{15, SERVICE_ROUTE_B, 0x80008000, true}));
    EXPECT_EQ(Lines(), (std::vector<RouteLine>{{16, 16, kLineRed}}));
    p->OnGet();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    for (const orvsim::SimFrame& f : engine.Log())
        EXPECT_TRUE(f.addressed);
}

TEST_F(MatrixPage, ChoosingAPresetWithAutoApplyWritesItAndSendsTheSliders) {
    PRESET rec = Record({{2, 1}});
    rec.InPort[0] = 3;
    rec.OutPort[0].bPE = 1;
    PresetBlock(5) = Packed(rec);
    auto* p = OpenMatrix();
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(5);
    // The handler is called after the index is set. The single AV write expected below shows that
    // setting the index from code did not already start one.
    p->OnSelchangePreset();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_EQ(p->m_iPreset, 5);
    EXPECT_EQ(p->m_TmpPreset.OutPort[0].wInMaskB, 0x02);
    // The preset's bytes have become the working setting unchanged.
    EXPECT_EQ(AvBlock(), PresetBlock(5));
    ASSERT_EQ(AvWrites().size(), 1u);
    EXPECT_TRUE(AvWrites()[0].addressed);
    // The sliders' sends follow the reload: an EQ per input and a P.E. per output.
    ASSERT_EQ(engine.Log().back().command, TC_SET_SERVICE_SETTING);
    EXPECT_EQ(engine.Log()[1].params.size(), 2u + 56u); // the AV setting comes first
    const std::vector<SentSetting> sliders = ServiceSends();
    // Eight EQ sends followed by eight P.E. sends, so index 8 is the first P.E. They carry the
    // levels of the record, not the positions of the sliders, and zero levels are sent as well.
    ASSERT_EQ(sliders.size(), 16u);
    EXPECT_EQ(sliders[0], (SentSetting{0, SERVICE_EQ, 3, true}));
    EXPECT_EQ(sliders[1], (SentSetting{1, SERVICE_EQ, 0, true}));
    EXPECT_EQ(sliders[8], (SentSetting{0, SERVICE_PE, 1, true}));
    EXPECT_EQ(sliders[15], (SentSetting{7, SERVICE_PE, 0, true}));
    // The loading flag must be down again at the end.
    EXPECT_EQ(p->m_bPresetLoading, 0);
}

TEST_F(MatrixPage, APresetThatFailsToWriteOrToReadKeepsThePageAsItWas) {
    PresetBlock(0) = Packed(Record({{1, 1}}));
    PresetBlock(4) = Packed(Record({{4, 1}}));
    auto* p = OpenMatrix();
    // The write fails: row 13, the controls keep their values.
    ScriptStatuses(TC_SET_SERVICE_SETTING, {0x93});
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(4);
    p->OnSelchangePreset();
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(13)});
    EXPECT_EQ(Lines(), (std::vector<RouteLine>{{1, 1, kLineGreen}}));
    // After a failed write the slider settings are not sent either, since they would mix the new
    // preset's levels into the old setting.
    EXPECT_EQ(ServiceSends().size(), 0u);

    // The read fails: row 4, and the previous choice comes back, so Save writes where the shown
    // content came from.
    orvsim::RegisterDeviceCommands(engine);
    auto* again = OpenMatrix();
    // Replaced only after the page has opened, because opening reads a preset itself and must
    // succeed. From here on each preset read is answered with 0x93.
    engine.SetHandler(TC_ACQUIRE_PRESET,
                      [](orvsim::SimEngine&, orvsim::SimDevice&, const orvsim::SimFrame&) {
                          return orvsim::SimReply::MakeStatus(0x93);
                      });
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(6);
    again->OnSelchangePreset();
    // A failing preset read is tried twice before the message is shown.
    EXPECT_EQ(Count(TC_ACQUIRE_PRESET), 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(4)});
    EXPECT_EQ(again->m_iPreset, 0);
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->currentIndex(), 0);
    again->OnSave();
    ASSERT_EQ(Count(TC_SAVE_PRESET), 1);
    for (const orvsim::SimFrame& f : engine.Log()) {
        if (f.command == TC_SAVE_PRESET) {
            // The first parameter is the preset counted from 0: the save goes to 0, where the
            // shown content came from, and not to the 6 that could not be read.
            EXPECT_EQ(f.params[0], 0);
        }
    }
}

TEST_F(MatrixPage, RecallMakesThePresetCurrentAndAsksWhileAScheduleRuns) {
    PresetBlock(3) = Packed(Record({{6, 2}}));
    auto* p = OpenMatrix();
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(3);
    // Copies the list's choice into the page's members, so that the recall works on preset index
    // 3.
    p->UpdateData(true);
    p->OnRecall();
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(6)});
    EXPECT_EQ(Count(TC_RECALL_PRESET), 1);
    EXPECT_EQ(AvBlock(), PresetBlock(3));
    EXPECT_EQ(p->m_TmpPreset.OutPort[1].wInMaskB, 0x20);
    // The session counts from 0 and the label from 1, so 3 is shown as 4.
    EXPECT_EQ(context.session.m_bPowerOnPreset, 3);
    EXPECT_EQ(Control<QLabel>(kIdPowerOnPreset)->text(), "Power on Preset: 4");

    // Powered-on schedule 2 is enabled: the user is asked first; Cancel ends it.
    context.session.m_bPowerOnSchedule = 1;
    // Bit 1 stands for schedule 2, the same schedule as the index 1 set above. The question needs
    // both: the schedule powered on and its bit enabled.
    context.session.m_bScheduleEnableMask = 0x02;
    engine.ClearLog();
    prompts.Clear();
    // The answer is queued before the call, because the recall asks and goes on within the same
    // call.
    prompts.QueueAnswer(MsgResult::Cancel);
    p->OnRecall();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, FormatText(PageMsg(5), 2));
    EXPECT_EQ(prompts.Last().buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(engine.Log().empty());
}

TEST_F(MatrixPage, SaveStoresTheEditedRecordInTheChosenPreset) {
    auto* p = OpenMatrix();
    p->OnButtonIn(2);
    p->OnButtonOut(7);
    Check(kIdAutoApply)->click(); // the edits stay on the page
    // Input 2 is still selected, so this click takes it off output 7 and the next puts it on
    // output 8, on the page only. The device still has the route to 7, so the save can be seen to
    // store the page's record and not the device's setting.
    p->OnButtonOut(7);
    p->OnButtonOut(8);
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(9);
    p->UpdateData(true);
    p->OnSave();
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(6)});
    // The simulator reads an output from the working setting only. Preset 9's bytes are therefore
    // put in its place for the reading, which is of output 8, and the working setting is restored
    // afterwards.
    const orvsim::SimOutput seven = [&] {
        std::vector<uint8_t> keep = AvBlock();
        AvBlock() = PresetBlock(9);
        orvsim::SimOutput o = orvsim::SimReadOutput(Device(), 8);
        AvBlock() = keep;
        return o;
    }();
    EXPECT_EQ(seven.maskB, 0x02);
    EXPECT_EQ(PresetBlock(9), Packed(p->m_TmpPreset));
    // A save counts as accepting the edits, so no difference is left between the two records.
    EXPECT_EQ(p->m_PrevPreset, p->m_TmpPreset);
}

TEST_F(MatrixPage, SaveAsOntoAnEmptyPresetSavesAtOnceAndAsksBeforeOverwriting) {
    // The preset at index 7 has a route and so counts as occupied; index 6 is given none and
    // serves as the empty target.
    PresetBlock(7) = Packed(Record({{1, 1}}));
    auto* p = OpenMatrix();
    // Returns the action to run on the open dialog: pick the row, then press OK. The row is
    // captured by value because the action runs after choose has returned.
    auto choose = [](int row) {
        return [row](QWidget* modal) {
            auto* dialog = qobject_cast<CSaveAs*>(modal);
            ASSERT_NE(dialog, nullptr);
            static_cast<QComboBox*>(FindControl(dialog, 1601))->setCurrentIndex(row);
            dialog->OnOK();
        };
    };
    WithModal(choose(6), [&] { p->OnSaveAs(); });
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(6)});
    EXPECT_EQ(context.session.m_bSaveAsKind, 0);
    // Save As also moves the page to the preset it wrote, so later saves go to the same place.
    EXPECT_EQ(p->m_iPreset, 6);
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->currentIndex(), 6);
    EXPECT_EQ(Count(TC_SAVE_PRESET), 1);

    engine.ClearLog();
    prompts.Clear();
    prompts.QueueAnswer(MsgResult::Cancel);
    WithModal(choose(7), [&] { p->OnSaveAs(); });
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(10)});
    EXPECT_EQ(Count(TC_SAVE_PRESET), 0);
    // A declined overwrite leaves the page on the preset it had, even though row 7 was picked in
    // the dialog.
    EXPECT_EQ(p->m_iPreset, 6);

    // Cancel in the dialog: nothing read, nothing saved.
    engine.ClearLog();
    WithModal([](QWidget* modal) { qobject_cast<CSaveAs*>(modal)->OnCancel(); },
              [&] { p->OnSaveAs(); });
    EXPECT_TRUE(engine.Log().empty());
}

// A schedule page as the sheet holds it: named, initialised, with its four preset lists.
class SchedulePageDouble : public QWidget, public CSheetPage {
public:
    explicit SchedulePageDouble(QWidget* parent) : QWidget(parent) {
        setObjectName("SchedulePage");
        for (int id = 2020; id <= 2023; ++id) {
            auto* list = new QComboBox(this);
            SetControlId(list, id);
            for (int p = 0; p < 16; ++p)
                list->addItem(QString::number(p + 1));
            // Each list starts on a different row, 0 to 3, so the test can see that a rename keeps
            // every list's own choice.
            list->setCurrentIndex(id - 2020);
        }
    }
    void OnInitDialog() override {}
    bool PageReady() const override { return true; }
};

TEST_F(MatrixPage, AliasRenamesThePresetHereAndInTheSchedulePage) {
    Select();
    QTabWidget sheet;
    auto* p = new CMatrixPage(&sheet, &context);
    // The fixture's control lookups go through page, so it has to hold this page although the
    // sheet is the parent.
    page.reset(p);
    auto* schedule = new SchedulePageDouble(&sheet);
    sheet.addTab(p, "Setting");
    sheet.addTab(schedule, "Schedule");
    p->OnInitDialog();
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(2);
    p->UpdateData(true);
    WithModal(
        [](QWidget* modal) {
            auto* dialog = qobject_cast<CAlias*>(modal);
            ASSERT_NE(dialog, nullptr);
            static_cast<QLineEdit*>(FindControl(dialog, 1029))->setText("Stage");
            dialog->OnOK();
        },
        [&] { p->OnAlias(); });
    // The matrix page's row carries the word "Preset" before the number, while the schedule lists
    // show the number and the name alone.
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->itemText(2), "Preset 3-Stage");
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->currentIndex(), 2);
    for (int id = 2020; id <= 2023; ++id) {
        auto* list = static_cast<QComboBox*>(FindControl(schedule, id));
        EXPECT_EQ(list->itemText(2), "3-Stage") << id;
        EXPECT_EQ(list->currentIndex(), id - 2020) << id;
    }
    // The sheet is a local object and deletes its children when the test ends; without the release
    // the fixture would delete the page a second time.
    page.release(); // the sheet owns it
}

// A preset alias of the full 20 characters makes a row longer than the list is wide: every
// row's tooltip is its whole text, and the list itself shows the chosen row whole as its
// tooltip; a renamed preset's tooltip follows its new name.
TEST_F(MatrixPage, AListTooNarrowForANameShowsItWholeInItsTooltips) {
    const std::string name = "Evening Lecture Hall";
    ASSERT_EQ(name.size(), 20u);
    // The name is set before the page opens, so that the list is filled with it and this row gets
    // its tooltip from the start.
    SetPresetAliasName(2, name);
    g_PresetAlias[2].bNamed = 1;
    auto* p = OpenMatrix();
    auto* list = Control<QComboBox>(kIdPresetList);
    ASSERT_EQ(list->count(), 16);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->itemData(i, Qt::ToolTipRole).toString(), list->itemText(i)) << i;
    const QString whole = QString::fromStdString("Preset 3-" + name);
    EXPECT_EQ(list->itemText(2), whole);

    list->setCurrentIndex(2);
    list->show();
    // The list shows a tooltip of its own only when the text is cut, so this has to hold for the
    // check below to mean anything.
    ASSERT_TRUE(ComboCutsText(list, whole)) << "the list is wide enough: nothing to show";
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
    // Sent directly, so the event is handled before the call returns and the tooltip's text can be
    // read at once, without waiting for the mouse to rest.
    QApplication::sendEvent(list, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
    // A row that fits needs no tooltip of the list's own.
    EXPECT_FALSE(ComboCutsText(list, list->itemText(0)));

    p->UpdateData(true);
    WithModal(
        [](QWidget* modal) {
            auto* dialog = qobject_cast<CAlias*>(modal);
            ASSERT_NE(dialog, nullptr);
            static_cast<QLineEdit*>(FindControl(dialog, 1029))->setText("Stage");
            dialog->OnOK();
        },
        [&] { p->OnAlias(); });
    // Renaming must replace the tooltip with the row's text, or the old long name would still pop
    // up.
    EXPECT_EQ(list->itemData(2, Qt::ToolTipRole).toString(), "Preset 3-Stage");
}

TEST_F(MatrixPage, ApplySendsTheWholeSettingAndGetReadsItBack) {
    PresetBlock(0) = Packed(Record({}));
    auto* p = OpenMatrix();
    // Auto Apply is switched off so that the edits gather on the page and go out together in
    // OnApply.
    Check(kIdAutoApply)->click();
    p->OnButtonIn(4);
    p->OnButtonOut(3);
    Check(kIdVideoOn + 2)->click();
    EXPECT_TRUE(ServiceSends().empty());
    p->OnApply();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    // Apply asks the device once whether it is ready and writes the setting in a single frame,
    // with no send per control.
    EXPECT_EQ(Count(TC_TEST_NODE_READY), 1);
    ASSERT_EQ(AvWrites().size(), 1u);
    const orvsim::SimOutput three = orvsim::SimReadOutput(Device(), 3);
    EXPECT_EQ(three.maskB, 0x08);
    EXPECT_EQ(three.flags & kOutVideoOn, 0);

    // Another console changes the device; Get shows it and the trailer's signals.
    orvsim::SimApplyServiceSetting(Device(), 5, SERVICE_ROUTE_B, 0x00800080);
    // Byte 34 of the trailer holds the input signals, one bit each: 0x81 is inputs 1 and 8.
    orvsim::SimTrailer(Device())[34] = 0x81;
    p->OnGet();
    EXPECT_EQ(p->m_TmpPreset.OutPort[5].wInMaskB, 0x80);
    EXPECT_EQ(context.session.m_dwInputSignalMask, 0x81);
    // Input 4 to output 3 came from the Apply, input 8 to output 6 from the other console. Get
    // shows both because it reads the device's setting afresh.
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(MatrixPage, ResetClearsTheEditAndUndoBringsItBack) {
    PRESET rec = Record({{2, 2}, {3, 3}});
    rec.OutPort[1].bVolume = 16;
    PresetBlock(0) = Packed(rec);
    auto* p = OpenMatrix();
    prompts.QueueAnswer(MsgResult::Ok);
    p->OnReset();
    EXPECT_EQ(Shown(), std::vector<std::string>{PageMsg(14)});
    EXPECT_TRUE(Lines().empty());
    // A slider at 32 is volume 0. Reset clears routes and levels but leaves video on.
    EXPECT_EQ(Slider(kIdVolume + 1)->value(), 32);
    EXPECT_TRUE(Check(kIdVideoOn + 1)->isChecked());
    p->OnUndo();
    EXPECT_EQ(Lines().size(), 2u);
    // The slider is back at 32 - 16 = 16, so Undo restores the levels as well as the routes.
    EXPECT_EQ(Slider(kIdVolume + 1)->value(), 16);
    EXPECT_TRUE(engine.Log().empty()); // neither talks to the device
}

TEST_F(MatrixPage, AVgaMatrixShowsItsEqAndPESlidersDisabledAtRest) {
    orvsim::SimDevice& d = Device();
    // Changed before the page opens, because the setting format is derived from the descriptor
    // read at that moment.
    d.descriptor[9] = 6; // format 0: no EQ and no P.E.
    auto* p = OpenMatrix();
    EXPECT_EQ(context.session.m_bAvSettingFormat, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(Slider(kIdEQ + i)->isEnabled());
        // The bottom of the downward scale: 7 on an EQ slider and 3 on a P.E. slider both mean
        // level 0.
        EXPECT_EQ(Slider(kIdEQ + i)->value(), 7);
        EXPECT_FALSE(Slider(kIdPE + i)->isEnabled());
        EXPECT_EQ(Slider(kIdPE + i)->value(), 3);
    }
    EXPECT_FALSE(Control(kIdEqLabel)->isEnabled());
    EXPECT_FALSE(Control(kIdPELabel)->isEnabled());
    EXPECT_TRUE(p->PageReady());
}

TEST_F(MatrixPage, WithoutPresetsThePresetActionsAreDisabled) {
    // Byte 33 of the trailer is the number of presets; with 0 the preset controls have nothing to
    // act on, while Apply works on the current setting and stays enabled.
    orvsim::SimTrailer(Device())[33] = 0;
    OpenMatrix();
    for (int id : {kIdPresetList, kIdAlias, kIdRecall, kIdSave, kIdSaveAs})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    EXPECT_TRUE(Control(kIdApply)->isEnabled());
}

TEST_F(MatrixPage, WhileAWorkerRunsNothingReachesTheDevice) {
    auto* p = OpenMatrix();
    // The check is on the bytes written to the transport, not on the simulator's log, so even a
    // partial frame would be noticed.
    pipe->ClearWritten();
    // A global flag, so it has to be lowered again before the test ends. It is raised after the
    // page has opened, since opening needs the device.
    g_bWorkerBusy = 1;
    p->OnButtonIn(1);
    p->OnButtonOut(1);
    Slider(kIdEQ)->setValue(0);
    Slider(kIdVolume)->setValue(0);
    Check(kIdVideoOn)->click();
    Check(kIdAutoScan)->click();
    Control<QLineEdit>(kIdScanTime)->setText("9");
    p->SetAutoScanTime(1);
    Control<QComboBox>(kIdPresetList)->setCurrentIndex(3);
    p->OnSelchangePreset();
    p->OnRecall();
    p->OnSave();
    p->OnSaveAs();
    p->OnApply();
    p->OnGet();
    g_bWorkerBusy = 0;
    EXPECT_TRUE(pipe->Written().empty());
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(p->m_iPreset, 0);
    // The preset choice made while busy is undone in the list too; otherwise the list would name a
    // preset whose content is not shown.
    EXPECT_EQ(Control<QComboBox>(kIdPresetList)->currentIndex(), 0);

    // And while the page is made: the controls stand, nothing is read.
    g_bWorkerBusy = 1;
    auto* busy = Open<CMatrixPage>();
    g_bWorkerBusy = 0;
    EXPECT_TRUE(pipe->Written().empty());
    // A page made while a worker runs is not ready, unlike one made on a closed link, which tried
    // its read and counts as ready.
    EXPECT_FALSE(busy->PageReady());
}

} // namespace
} // namespace orv
