// The register debug page against the simulator: the register list, Read All at opening and on a
// chip index, a row's register, Read and Write (read-modify-write, write-only registers, shared
// addresses), the flags byte from the controls, the debug messages and the InfoFrames decoded
// into the trace.
#include "maintenance/debugpage.h"

#include "link/common.h"
#include "link/tcframe.h"
#include "maintenance/debugpagelayout.h"
#include "session/bootloaderreason.h"
#include "tests/edid/pagerig.h"
#include "tests/sim/simregisters.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvtest {
namespace {

using namespace orv;
using Bytes = std::vector<uint8_t>;

orvsim::SimChain ReceiverChain() {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse("device 00 type=7 code=MX0404 sources=4 sinks=4 features=0x00C4\n"
                            "reg 00 1 29 01 02 03\n"
                            "reg 00 1 2B 01 53 11 0D 00 00 00\n"
                            "reg 00 1 2D 82 02 0D 34 56 A8 00 10 00 2C 01 00 00 00 00 00 00 "
                            "BB CC DD EE FF 11 22 33 44 55 66 77 88 99\n"
                            "reg 00 2 29 0A 0B 0C\n"
                            "device 00.01 type=7 code=MX0808 sources=8 sinks=8 features=0x00C4\n"
                            "reg 00.01 1 29 0A 0B 0C\n",
                            &error))
        << error;
    return chain;
}

class DebugPageTest : public PageRig {
protected:
    DebugPageTest() : PageRig(ReceiverChain()) {}
    void TearDown() override {
        m_Page.reset();
        PageRig::TearDown();
    }
    CDebugPage& Page() {
        if (!m_Page) {
            m_Page = std::make_unique<CDebugPage>(nullptr, &context);
            m_Page->OnInitDialog();
        }
        return *m_Page;
    }
    QComboBox* Combo(int id) { return static_cast<QComboBox*>(FindControl(&Page(), id)); }
    QAbstractButton* Button(int id) {
        return static_cast<QAbstractButton*>(FindControl(&Page(), id));
    }
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(FindControl(&Page(), id)); }
    QTableWidget* List() { return Page().m_pRegList; }
    std::string Cell(int row, int column) {
        QTableWidgetItem* item = List()->item(row, column);
        return item ? item->text().toStdString() : std::string("<none>");
    }
    void Pick(int id, int index) {
        Combo(id)->setCurrentIndex(index);
        emit Combo(id)->activated(index);
    }
    bool Traced(const std::string& text) {
        const std::vector<std::string> lines = TraceTexts();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    std::unique_ptr<CDebugPage> m_Page;
};

// Every control of the page: greyed all, or all but those without an action, and the line under
// the page that says why it is greyed, shown only then.
void ExpectPageEnabled(CDebugPage& page, bool enabled) {
    auto* reason = static_cast<QLabel*>(FindControl(&page, IDC_DBG_REASON));
    for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == reason)
            continue;
        const int id = ControlId(w);
        const bool noAction = id == IDC_DBG_VENDOR_INFOFRAME || id == IDC_DBG_WIN_VERSION ||
                              id == IDC_DBG_UNUSED_COMBO;
        EXPECT_EQ(w->isEnabled(), enabled && !noAction) << id;
    }
    EXPECT_EQ(reason->isVisibleTo(&page), !enabled);
}

TEST_F(DebugPageTest, OpensOnTheHdmiReceiverAndReadsItsRegisters) {
    CDebugPage& page = Page();
    EXPECT_EQ(Combo(IDC_DBG_CHIP_TYPE)->count(), 10);
    EXPECT_EQ(Combo(IDC_DBG_CHIP_TYPE)->currentText().toStdString(), "EP9432 HDMI");
    EXPECT_EQ(Combo(IDC_DBG_DIRECTION)->currentText().toStdString(), "Output");
    EXPECT_EQ(Combo(IDC_DBG_RECEIVER)->itemText(1).toStdString(), "Sec RX");
    EXPECT_FALSE(Combo(IDC_DBG_UNUSED_COMBO)->isEnabled());
    EXPECT_TRUE(Button(IDC_DBG_CHIP_INDEX_1)->isChecked());
    EXPECT_EQ(List()->horizontalHeaderItem(0)->text().toStdString(), "Register Name");
    ASSERT_EQ(List()->rowCount(), 92);
    // HDMI_INT takes rows 0-2, ADO_InfoFrame 3-9, Select_Packet_1 10-40.
    EXPECT_EQ(Cell(10, kColName), "Select_Packet_1");
    EXPECT_EQ(Cell(10, kColAddress), "2D");
    EXPECT_EQ(Cell(10, kColDefault), "XX");
    EXPECT_EQ(Cell(10, kColAccess), "R/W");
    EXPECT_EQ(Cell(10, kColBytes), "1F");
    EXPECT_EQ(Cell(11, kColName), " ");
    // Read All ran: every byte of every register, unwritten ones as 00.
    EXPECT_EQ(Cell(0, kColValue), "01");
    EXPECT_EQ(Cell(2, kColValue), "03");
    EXPECT_EQ(Cell(10, kColValue), "82");
    EXPECT_EQ(Cell(40, kColValue), "99");
    EXPECT_EQ(Cell(91, kColValue), "00");
    EXPECT_TRUE(Traced(" > Address:2D, Byte:1E = 99\r\n)"));
    EXPECT_EQ(Edit(IDC_DBG_ADDRESS)->text().toStdString(), "00");
    EXPECT_EQ(Frames(0x18).size(), 20u);
    EXPECT_EQ(Frames(0x18)[2].params, (Bytes{0, 0x2D, 31, 0x00}));
    EXPECT_EQ(g_bModeCheckEnable.load(), 1);
    EXPECT_TRUE(page.isEnabled());
}

TEST_F(DebugPageTest, AChipIndexReadsThatChip) {
    Page();
    engine.ClearLog();
    Button(IDC_DBG_CHIP_INDEX_1 + 1)->click();
    EXPECT_EQ(Page().m_iChipIndex, 2);
    EXPECT_FALSE(Button(IDC_DBG_CHIP_INDEX_1)->isChecked());
    EXPECT_EQ(Cell(0, kColValue), "0A");
    EXPECT_EQ(Cell(10, kColValue), "00");
    EXPECT_EQ(Frames(0x18).front().params[0], 1);
    // Twice in a row works.
    engine.ClearLog();
    Button(IDC_DBG_READ_ALL)->click();
    EXPECT_EQ(Frames(0x18).size(), 20u);
}

TEST_F(DebugPageTest, SelectingARowReadsItsRegister) {
    Page();
    orvsim::SimRegister(Root(), 0, 0x2D)[4] = 0x5E;
    engine.ClearLog();
    List()->selectRow(14); // the 5th row of Select_Packet_1
    ASSERT_EQ(Frames(0x18).size(), 1u);
    EXPECT_EQ(Frames(0x18)[0].params, (Bytes{0, 0x2D, 31, 0x00}));
    EXPECT_EQ(Edit(IDC_DBG_ADDRESS)->text().toStdString(), "2D");
    EXPECT_EQ(Edit(IDC_DBG_BYTE)->text().toStdString(), "04");
    EXPECT_EQ(Edit(IDC_DBG_VALUE)->text().toStdString(), "5E");
    EXPECT_EQ(Cell(14, kColValue), "5E");
}

TEST_F(DebugPageTest, ReadShowsTheChosenByte) {
    Page();
    Edit(IDC_DBG_ADDRESS)->setText("2b");
    Edit(IDC_DBG_BYTE)->setText("3");
    engine.ClearLog();
    Button(IDC_DBG_READ)->click();
    EXPECT_EQ(Commands(), (Bytes{0x00, 0x18}));
    EXPECT_EQ(Edit(IDC_DBG_VALUE)->text().toStdString(), "0D");
    // An address no register of the table has: only the readiness test.
    Edit(IDC_DBG_ADDRESS)->setText("30");
    engine.ClearLog();
    Button(IDC_DBG_READ)->click();
    EXPECT_EQ(Commands(), Bytes{0x00});
}

TEST_F(DebugPageTest, WriteChangesOneByteOfTheRegister) {
    Page();
    Edit(IDC_DBG_ADDRESS)->setText("29");
    Edit(IDC_DBG_BYTE)->setText("01");
    Edit(IDC_DBG_VALUE)->setText("fe");
    engine.ClearLog();
    Button(IDC_DBG_WRITE)->click();
    EXPECT_EQ(Commands(), (Bytes{0x00, 0x18, 0x19}));
    EXPECT_EQ(orvsim::SimRegister(Root(), 0, 0x29), (Bytes{0x01, 0xFE, 0x03}));
    EXPECT_EQ(Cell(1, kColValue), "FE");
    EXPECT_EQ(Edit(IDC_DBG_VALUE)->text().toStdString(), "FE");

    // A byte number past the register leaves the register's bytes as they are.
    Edit(IDC_DBG_BYTE)->setText("05");
    Edit(IDC_DBG_VALUE)->setText("77");
    engine.ClearLog();
    Button(IDC_DBG_WRITE)->click();
    EXPECT_EQ(Frames(0x19).front().params, (Bytes{0, 0x29, 3, 0x00, 0x01, 0xFE, 0x03}));
}

TEST_F(DebugPageTest, WriteOnlyRegistersAreNotReadFirst) {
    Page();
    Pick(IDC_DBG_CHIP_TYPE, 8); // EP9142
    ASSERT_EQ(List()->rowCount(), 70);
    EXPECT_EQ(Cell(3, kColDefault), "80");
    Edit(IDC_DBG_ADDRESS)->setText("50"); // RX_BCAP, write-only
    Edit(IDC_DBG_BYTE)->setText("00");
    Edit(IDC_DBG_VALUE)->setText("93");
    engine.ClearLog();
    Button(IDC_DBG_WRITE)->click();
    EXPECT_EQ(Commands(), (Bytes{0x00, 0x19}));
    EXPECT_EQ(orvsim::SimRegister(Root(), 0, 0x50), Bytes{0x93});

    // Two rows share 0x2A on the repeaters: the first (TX_MO_5, one byte) is written.
    Pick(IDC_DBG_CHIP_TYPE, 3);
    Edit(IDC_DBG_ADDRESS)->setText("2A");
    engine.ClearLog();
    Button(IDC_DBG_WRITE)->click();
    ASSERT_EQ(Frames(0x19).size(), 1u);
    EXPECT_EQ(Frames(0x19).front().params, (Bytes{0, 0x2A, 1, 0x02, 0x93}));
}

TEST_F(DebugPageTest, FlagsByteFollowsTheControls) {
    Page();
    Pick(IDC_DBG_CHIP_TYPE, 7); // EP9442 REPEATER: four receivers
    EXPECT_EQ(Combo(IDC_DBG_RECEIVER)->count(), 4);
    EXPECT_EQ(Combo(IDC_DBG_RECEIVER)->itemText(3).toStdString(), "RX 3");
    Combo(IDC_DBG_DIRECTION)->setCurrentIndex(1);
    Combo(IDC_DBG_RECEIVER)->setCurrentIndex(3);
    Combo(IDC_DBG_TRANSMITTER)->setCurrentIndex(2);
    engine.ClearLog();
    Button(IDC_DBG_READ_ALL)->click();
    ASSERT_FALSE(Frames(0x18).empty());
    EXPECT_EQ(Frames(0x18).front().params[3], 0x01 | 0x02 | 0x04 | 0x10 | 0x20);
    Pick(IDC_DBG_CHIP_TYPE, 2);
    EXPECT_EQ(Combo(IDC_DBG_RECEIVER)->count(), 2);
    EXPECT_EQ(Page().m_iReceiver, 0);
}

TEST_F(DebugPageTest, ReadinessFailuresStopWithTheirMessages) {
    Page();
    Root().basicMode = true;
    engine.ClearLog();
    Button(IDC_DBG_READ_ALL)->click();
    EXPECT_EQ(prompts.Last().text, LocalText(g_LinkErr, 3));
    EXPECT_EQ(Commands(), Bytes{0x00});
    // Read All is usable again.
    Root().basicMode = false;
    engine.ClearLog();
    Button(IDC_DBG_READ_ALL)->click();
    EXPECT_EQ(Frames(0x18).size(), 20u);

    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    Button(IDC_DBG_WRITE)->click();
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to communicate with device.");
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
}

TEST_F(DebugPageTest, DebugMessagesAreAnOption) {
    Page();
    engine.ClearLog();
    Button(IDC_DBG_DEBUG_MESSAGE)->click();
    EXPECT_EQ(Frames(0x0F).front().params, (Bytes{0, 1, 0, 0, 0}));
    Button(IDC_DBG_DEBUG_MESSAGE)->click();
    EXPECT_EQ(Frames(0x0F).back().params, (Bytes{0, 0, 0, 0, 0}));
}

TEST_F(DebugPageTest, InfoFramesOfAnInputAreDecodedIntoTheTrace) {
    Page();
    Combo(IDC_DBG_DIRECTION)->setCurrentIndex(1);
    engine.ClearLog();
    ClearTrace();
    Button(IDC_DBG_AVI_INFOFRAME)->click();
    EXPECT_EQ(Commands(), (Bytes{0x19, 0x18}));
    EXPECT_EQ(Frames(0x19).front().params, (Bytes{0, 0x2D, 1, 0x01, 0x82}));
    EXPECT_EQ(Frames(0x18).front().params, (Bytes{0, 0x2D, 31, 0x01}));
    EXPECT_TRUE(Traced(" * AVI InfoFrame Version = 2, Size = 13\r\n"));
    EXPECT_TRUE(Traced(" * YCbCr 444\r\n"));
    EXPECT_TRUE(Traced(" * VIC: 16\r\n"));
    EXPECT_TRUE(Traced(" * End of Top Bar,      Line no. = 300\r\n")) << "PB6 2C, PB7 01";
    EXPECT_EQ(g_bModeCheckEnable.load(), 1);

    ClearTrace();
    Button(IDC_DBG_ADO_INFOFRAME)->click();
    EXPECT_TRUE(Traced(" * Audio InfoFrame Version = 1\r\n"));
    EXPECT_TRUE(Traced(" * Audio sample rate = 48 kHz\r\n"));

    // Output, or a chip that is no HDMI receiver: the trace says so and nothing is sent.
    Combo(IDC_DBG_DIRECTION)->setCurrentIndex(0);
    engine.ClearLog();
    ClearTrace();
    Button(IDC_DBG_AVI_INFOFRAME)->click();
    EXPECT_TRUE(Traced("Error: Chip is not EP9432 HDMI or is not Input\r\n"));
    Pick(IDC_DBG_CHIP_TYPE, 6);
    Button(IDC_DBG_ADO_INFOFRAME)->click();
    EXPECT_TRUE(Traced("\r\n=======================================\r\nError: Chip is not EP9442 "
                       "HDMI or is not Input\r\n"));
    EXPECT_TRUE(engine.Log().empty());
}

TEST_F(DebugPageTest, ADamagedAviFrameIsReported) {
    orvsim::SimRegister(Root(), 0, 0x2D)[8] ^= 0x01; // PB5
    Page();
    Combo(IDC_DBG_DIRECTION)->setCurrentIndex(1);
    ClearTrace();
    Button(IDC_DBG_AVI_INFOFRAME)->click();
    EXPECT_TRUE(Traced("Error: invalid checksum or header\r\n"));
    EXPECT_FALSE(Traced(" * VIC: 16\r\n"));
}

TEST_F(DebugPageTest, NothingIsSentWhileAWorkerRuns) {
    g_bWorkerBusy = 1;
    Page();
    EXPECT_TRUE(engine.Log().empty()) << "no Read All at opening";
    Edit(IDC_DBG_ADDRESS)->setText("29");
    Combo(IDC_DBG_DIRECTION)->setCurrentIndex(1);
    for (int id : std::initializer_list<int>{IDC_DBG_READ_ALL, IDC_DBG_READ, IDC_DBG_WRITE,
                                             IDC_DBG_DEBUG_MESSAGE, IDC_DBG_AVI_INFOFRAME,
                                             IDC_DBG_ADO_INFOFRAME, IDC_DBG_CHIP_INDEX_1 + 3})
        Button(id)->click();
    List()->selectRow(3);
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_EQ(prompts.Count(), 0u);
}

// The page of a device behind the link checks that device, through its address packet, as its
// register commands reach it: no false "another device" box, whatever the device on the link is,
// and its registers are read.
class BehindTheLinkDebugPageTest : public DebugPageTest {
protected:
    void SetUp() override {
        DebugPageTest::SetUp();
        orvsim::SimDevice& behind = *engine.Chain().Find({0x00, 0x01});
        ASSERT_TRUE(DecodeNodeDescriptor(behind.descriptor.data(), kNodeDescriptorSize,
                                         &m_Node->m_NodeDescX));
        m_Node->m_bAddressPacket[0] = 2; // port 1 of the device on the link
        m_Node->m_bAddressPacket[3] = 0x01;
    }
};

TEST_F(BehindTheLinkDebugPageTest, ItsCheckGoesToItsDevice) {
    CDebugPage& page = Page();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    ExpectPageEnabled(page, true);
    const std::vector<orvsim::SimFrame> checks = Frames(0x03);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(checks[0].addressed);
    ASSERT_GE(checks[0].packet.size(), 2u);
    EXPECT_EQ(orvsim::SimPath(checks[0].packet.begin() + 2, checks[0].packet.end()),
              (orvsim::SimPath{0x00, 0x01}));
    // Read All ran on the device behind the link: its registers, not the link device's.
    ASSERT_EQ(Frames(0x18).size(), 20u);
    EXPECT_EQ(Cell(0, kColValue), "0A");
    for (const orvsim::SimFrame& f : Frames(0x18))
        EXPECT_EQ(orvsim::SimPath(f.packet.begin() + 2, f.packet.end()),
                  (orvsim::SimPath{0x00, 0x01}));
}

TEST_F(DebugPageTest, AnotherDeviceOnTheLinkIsRefusedAtOpening) {
    Root().SetProductCode("OTHER");
    Page();
    EXPECT_EQ(prompts.Last().text, LocalText(g_GeneralErr, 6));
    EXPECT_TRUE(Frames(0x18).empty());
}

// A device in its boot loader gets its page greyed as a whole, with nothing sent, and the line
// under it says why, whole, in every language; its main program gets the page back.
TEST_F(DebugPageTest, ADeviceInItsBootLoaderGetsADisabledPageThatSaysWhy) {
    m_Node->m_NodeDescX.wDeviceFlags |= kDeviceBootLoader;
    const uint8_t savedLanguage = g_bLanguage;
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        g_bLanguage = language;
        m_Page.reset();
        CDebugPage& page = Page();
        ExpectPageEnabled(page, false);
        auto* reason = static_cast<QLabel*>(FindControl(&page, IDC_DBG_REASON));
        EXPECT_TRUE(reason->isEnabled());
        EXPECT_EQ(reason->text(), QString::fromUtf8(GetPlainText(&kBootLoaderReason, 0, language)));
        EXPECT_LE(reason->fontMetrics().horizontalAdvance(reason->text()), reason->width());
        EXPECT_LE(reason->geometry().right(), page.minimumWidth());
        EXPECT_LE(reason->geometry().bottom(), page.minimumHeight());
        EXPECT_GE(reason->y(), FindControl(&page, IDC_DBG_REGISTER_LIST)->geometry().bottom());
    }
    g_bLanguage = savedLanguage;
    EXPECT_TRUE(engine.Log().empty());
    m_Node->m_NodeDescX.wDeviceFlags &= ~kDeviceBootLoader;
    Page().OnDeviceChanged(m_Node.get());
    ExpectPageEnabled(Page(), true);
}

// A device that went to its boot loader since it was read answers the opening's check so: the
// page reads no register, greys itself and says why.
TEST_F(DebugPageTest, ADeviceFoundInItsBootLoaderAtOpeningGreysThePage) {
    Root().SetWord(12, static_cast<uint16_t>(Root().DeviceFlags() | kDeviceBootLoader));
    ExpectPageEnabled(Page(), false);
    EXPECT_EQ(Commands(), Bytes{0x03});
    EXPECT_EQ(prompts.Count(), 0u);
}

// Vendor InfoFrame and Win Version do nothing: greyed with a reason on an enabled page, and still
// greyed once the page was disabled and enabled again; the InfoFrame buttons that act are not.
TEST_F(DebugPageTest, ButtonsWithoutAnActionAreGreyed) {
    for (bool bootLoader : {false, true, false}) {
        SCOPED_TRACE(bootLoader);
        orv::SetBootLoaderRunning(m_Node->m_NodeDescX, bootLoader);
        Page().OnDeviceChanged(m_Node.get());
        ExpectPageEnabled(Page(), !bootLoader);
        for (int id : {IDC_DBG_VENDOR_INFOFRAME, IDC_DBG_WIN_VERSION}) {
            EXPECT_FALSE(Button(id)->isEnabled()) << id;
            EXPECT_EQ(Button(id)->toolTip().toStdString(), "This button has no action.") << id;
        }
        EXPECT_EQ(Button(IDC_DBG_AVI_INFOFRAME)->isEnabled(), !bootLoader);
        EXPECT_EQ(Button(IDC_DBG_ADO_INFOFRAME)->isEnabled(), !bootLoader);
    }
}

} // namespace
} // namespace orvtest
