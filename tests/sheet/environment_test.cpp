// The Communication Port dialog against a profile that maps COM numbers only to
// pseudo-terminals of the test (or to nothing), so the port scan never opens a real port.
#include "shell/environment.h"

#include "link/common.h"
#include "link/comport.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "settings/core/settingsrecord.h"
#include "widgets/controlid.h"
#include "widgets/ipaddressedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// Controls that must be enabled while the link type is 0 (serial) and disabled while it is 1.
// kTcpControls below holds the opposite set. Only OpensWithTheControlsOfTheStoredLinkType walks
// these lists, so a control missing here goes unchecked there.
constexpr int kSerialControls[] = {1006, 1604, 1310};
constexpr int kTcpControls[] = {2016, 2018, 1623, 2019, 1219, 2017, 2013, 1625, 2009, 1016};

// The dialog reads and writes the global g_Setting, so the tests prepare that record, click Apply
// (id 1) or Cancel (id 2), and then look at the same record. Tests that do not show the dialog
// call OnInitDialog themselves, because the lists are filled there and not in the constructor.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before the first field is overwritten, so that TearDown can give the whole record
        // back.
        m_Saved = g_Setting;
        // With the default map off, a COM number has a device only after SetComPortPath. Tests
        // that map nothing rely on this when they expect a port count of 0.
        m_Profile.SetInt(kSerialPortsSection, "UseDefaultMap", 0);
        SetProfile(&m_Profile);
        g_Setting.LinkType = 0;
        g_Setting.ComPort = 5;
        // Rates are stored in hundreds of baud: 384 is the row "38400 (recommended)".
        g_Setting.BaudRate = 384;
        g_Setting.ServicePort = 5000;
        g_Setting.DeviceIp = 0xC0A8010A;   // 192.168.1.10
        g_Setting.ClientIp = 0xC0A80164;   // 192.168.1.100
        g_Setting.SubnetMask = 0xFFFFFF00; // 255.255.255.0
        // Bits 0 and 2 are set. The dialog shows bit 0 as m_iOptionBit0, and bit 2 lets a test see
        // whether Apply keeps the rest of the byte.
        g_Setting.OptionFlags = 0x05;
    }
    void TearDown() override {
        // The installed profile is a member of this fixture, so it must be taken out before the
        // fixture is destroyed.
        SetProfile(nullptr);
        // The master ends stay open for the whole test, since a pseudo-terminal's other end cannot
        // be opened once its master is closed.
        for (int fd : m_Masters)
            close(fd);
        g_Setting = m_Saved;
    }
    // Maps COMn to a new pseudo-terminal.
    void MapPty(int n) {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        // A failed ASSERT returns from this helper only, so the calling test goes on without the
        // port mapped.
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        m_Masters.push_back(master);
        SetComPortPath(n, ptsname(master));
    }
    // Finds a control by id and checks its class. A missing control and one of another class both
    // give null, reported with the id, and the test goes on.
    template <class T> T* Control(CEnvironment& dlg, int id) {
        auto* w = qobject_cast<T*>(FindControl(&dlg, id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }

    MemoryProfile m_Profile;
    SettingRecord m_Saved;
    std::vector<int> m_Masters;
    // Twelve entries, as many as the scan lists. The dialog fills this array and the count below.
    uint8_t m_Ports[12] = {};
    // Starts at -1, so that a count of 0 proves the dialog wrote it.
    int m_PortCount = -1;
};

// A stored rate in hundreds of baud, and the row the list must open on.
struct BaudCase {
    uint16_t stored;
    int row;
};

class EnvironmentBaudTest : public EnvironmentTest,
                            public ::testing::WithParamInterface<BaudCase> {};

TEST_P(EnvironmentBaudTest, OpensWithTheStoredRateRowAndAppliesIt) {
    g_Setting.BaudRate = GetParam().stored;
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    auto* baud = Control<QComboBox>(dlg, 1604);
    ASSERT_EQ(baud->count(), 3);
    EXPECT_EQ(baud->itemText(0), "57600");
    EXPECT_EQ(baud->itemText(1), "38400 (recommended)");
    EXPECT_EQ(baud->itemText(2), "19200");
    EXPECT_EQ(baud->currentIndex(), GetParam().row);
    // The value Apply stores for each row, in row order. A stored 1152 opens on row 1, so Apply
    // writes 384 even though the user changed nothing.
    const uint16_t applied[] = {576, 384, 192};
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(g_Setting.BaudRate, applied[GetParam().row]);
}

// The last two cases, 0 and 1152, match no row and must fall back to the recommended one, row 1.
INSTANTIATE_TEST_SUITE_P(Rates, EnvironmentBaudTest,
                         ::testing::Values(BaudCase{576, 0}, BaudCase{384, 1}, BaudCase{192, 2},
                                           BaudCase{0, 1}, BaudCase{1152, 1}),
                         [](const auto& info) {
                             // Test names within a suite must be unique, so no stored rate may
                             // appear twice in the list above.
                             return "Stored" + std::to_string(info.param.stored);
                         });

TEST_F(EnvironmentTest, ListsThePortsFoundAndSelectsTheStoredOne) {
    MapPty(3);
    MapPty(7);
    g_Setting.ComPort = 7;
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    // The caller's array and count are filled by opening the dialog, before Apply. Ports come in
    // rising COM number.
    EXPECT_EQ(m_PortCount, 2);
    EXPECT_EQ(m_Ports[0], 3);
    EXPECT_EQ(m_Ports[1], 7);
    auto* combo = Control<QComboBox>(dlg, 1006);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "COM3");
    EXPECT_EQ(combo->itemText(1), "COM7");
    EXPECT_EQ(combo->currentIndex(), 1);

    combo->setCurrentIndex(0);
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(g_Setting.ComPort, 3);
}

TEST_F(EnvironmentTest, NoPortFoundShowsTheStoredPortAsNotPresentAndKeepsIt) {
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    EXPECT_EQ(m_PortCount, 0);
    auto* combo = Control<QComboBox>(dlg, 1006);
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "COM5 (not present)");
    EXPECT_EQ(combo->currentIndex(), 0);
    // A changed address makes Apply store the values: the port must still stay.
    Control<CIpAddressEdit>(dlg, 1625)->Field(3)->setText("20");
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(g_Setting.ComPort, 5);
    // Only the last octet changed: 10 became 20, so 0x0A became 0x14.
    EXPECT_EQ(g_Setting.DeviceIp, 0xC0A80114u);
}

// The stored port's adapter is unplugged while others are there: the list shows it in its place,
// marked, and selected; Apply keeps it, and only a port the user picks replaces it.
TEST_F(EnvironmentTest, AnAbsentStoredPortIsShownSelectedAndKeptUntilTheUserPicksAnother) {
    MapPty(3);
    MapPty(7);
    // COM5 is mapped, but its path cannot be opened, so the scan passes over it and counts two
    // ports.
    SetComPortPath(5, "/nonexistent/ttyUSB4");
    // The first pass applies with the selection untouched, the second picks COM7. The stored port
    // is set again in each pass because Apply may have replaced it.
    for (bool pick : {false, true}) {
        g_Setting.ComPort = 5;
        CEnvironment dlg(m_Ports, &m_PortCount);
        dlg.OnInitDialog();
        EXPECT_EQ(m_PortCount, 2); // the frame's list holds what the scan found
        auto* combo = Control<QComboBox>(dlg, 1006);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), "COM3");
        // The absent port is put in by number, so rows and scan entries no longer line up: COM7 is
        // row 2 in the list but the second of the two ports found. Apply must not use the row as
        // an index into the scan's array.
        EXPECT_EQ(combo->itemText(1), "COM5 (not present)");
        EXPECT_EQ(combo->itemText(2), "COM7");
        EXPECT_EQ(combo->currentIndex(), 1);
        if (pick)
            combo->setCurrentIndex(2);
        Control<QPushButton>(dlg, 1)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(g_Setting.ComPort, pick ? 7 : 5);
    }
}

// The name does more than label the case: "InUse" in it makes the test hold the port open, so
// renaming a case can change what it tests.
struct StoredPortCase {
    const char* name;
    int language;
    const char* row; // what the list says of the stored port COM5
};

class EnvironmentStoredPortTest : public EnvironmentTest,
                                  public ::testing::WithParamInterface<StoredPortCase> {};

// Why the scan did not list the stored port, in the console's languages: not present, or held by
// another program.
TEST_P(EnvironmentStoredPortTest, TheRowSaysWhyTheScanDidNotListIt) {
    // Set before the dialog is built, so that its texts come out in this language.
    g_bLanguage = static_cast<uint8_t>(GetParam().language);
    const bool held = std::string(GetParam().name).find("InUse") != std::string::npos;
    int holder = -1;
    if (held) {
        MapPty(5);
        int error = 0;
        // Holding the device open makes the scan's own attempt fail although the path exists,
        // which is what separates "in use" from "not present".
        holder = ComOpenDevice(ComPortPath(5), 38400, &error);
        ASSERT_GE(holder, 0) << error;
    }
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.show(); // filled at its first showing, when it has its size already
    // Lets the pending show and layout events run, since the width checked below is meaningful
    // only after them.
    QApplication::processEvents();
    // Released only after the list has been filled. In the Absent cases holder is still -1 here.
    ComCloseDevice(holder);
    auto* combo = Control<QComboBox>(dlg, 1006);
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0).toStdString(), GetParam().row);
    // Shown whole: the list widens the dialog for it.
    EXPECT_GT(combo->width(), combo->fontMetrics().horizontalAdvance(combo->currentText()));
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(g_Setting.ComPort, 5);
    // SetUp and TearDown do not touch the language, so it is put back here for the tests that
    // expect English texts.
    g_bLanguage = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EnvironmentStoredPortTest,
    ::testing::Values(StoredPortCase{"AbsentEnglish", 0, "COM5 (not present)"},
                      StoredPortCase{"AbsentTraditional", 1, "COM5 (不存在)"},
                      StoredPortCase{"AbsentSimplified", 2, "COM5 (不存在)"},
                      StoredPortCase{"InUseEnglish", 0, "COM5 (in use by another program)"},
                      StoredPortCase{"InUseTraditional", 1, "COM5 (其他程式使用中)"},
                      StoredPortCase{"InUseSimplified", 2, "COM5 (其他程序使用中)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The scan lists twelve ports: a stored port beyond them is there all the same, and shown plain.
TEST_F(EnvironmentTest, AStoredPortBeyondTheTwelveListedIsShownAsPresent) {
    // Thirteen ports are there but the scan stops at twelve. The stored COM13 then gets a row of
    // its own, row 12, without a place in the scan's array.
    for (int n = 1; n <= 13; ++n)
        MapPty(n);
    g_Setting.ComPort = 13;
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    EXPECT_EQ(m_PortCount, 12);
    auto* combo = Control<QComboBox>(dlg, 1006);
    ASSERT_EQ(combo->count(), 13);
    EXPECT_EQ(combo->itemText(12), "COM13");
    EXPECT_EQ(combo->currentIndex(), 12);
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(g_Setting.ComPort, 13);
}

// A stored number that names no port selects no row, and Apply keeps it.
TEST_F(EnvironmentTest, AStoredNumberOutsideThePortsSelectsNothingAndIsKept) {
    MapPty(3);
    g_Setting.ComPort = 0;
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    auto* combo = Control<QComboBox>(dlg, 1006);
    ASSERT_EQ(combo->count(), 1);
    // -1 is Qt's index for no selection; the list does not fall back to COM3.
    EXPECT_EQ(combo->currentIndex(), -1);
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(g_Setting.ComPort, 0);
}

TEST_F(EnvironmentTest, NoRowSelectedKeepsComPort) {
    MapPty(3);
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    Control<QComboBox>(dlg, 1006)->setCurrentIndex(-1);
    dlg.OnSelectTcpIp(); // a link change forces the store
    Control<QPushButton>(dlg, 1)->click();
    // The only port listed is COM3, so a fallback to the first row would show here as 3.
    EXPECT_EQ(g_Setting.ComPort, 5);
    EXPECT_EQ(g_Setting.LinkType, 1);
}

TEST_F(EnvironmentTest, ApplyWithoutChangesWritesOnlyTheSameBaudRate) {
    MapPty(5);
    const SettingRecord before = g_Setting;
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    EXPECT_EQ(Control<QComboBox>(dlg, 1006)->currentText(), "COM5");
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Comparing the encoded records covers every field that EncodeSetting writes, so a field
    // changed by accident shows up without being named here.
    uint8_t a[kSettingBytes], b[kSettingBytes];
    EncodeSetting(before, a);
    EncodeSetting(g_Setting, b);
    EXPECT_EQ(std::vector<uint8_t>(a, a + kSettingBytes),
              std::vector<uint8_t>(b, b + kSettingBytes));
}

TEST_F(EnvironmentTest, ShowsTheAddressesAndAReadOnlyServicePort) {
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Communication Port");
    EXPECT_EQ(Control<QRadioButton>(dlg, 1010)->text(), "COM Port (RS-232)");
    EXPECT_EQ(Control<QRadioButton>(dlg, 1011)->text(), "LAN TCP/IP");
    EXPECT_EQ(Control<QPushButton>(dlg, 1)->text(), "Apply");
    EXPECT_EQ(Control<QPushButton>(dlg, 2)->text(), "Cancel");
    EXPECT_EQ(Control<CIpAddressEdit>(dlg, 1625)->Address(), 0xC0A8010Au);
    // Field 3 is the last octet: 0x64 is 100.
    EXPECT_EQ(Control<CIpAddressEdit>(dlg, 1623)->Field(3)->text(), "100");
    EXPECT_EQ(Control<CIpAddressEdit>(dlg, 1219)->Address(), 0xFFFFFF00u);
    auto* port = Control<QLineEdit>(dlg, 1016);
    EXPECT_EQ(port->text(), "5000");
    EXPECT_TRUE(port->isReadOnly());
    EXPECT_EQ(dlg.m_iOptionBit0, 1);
}

TEST_F(EnvironmentTest, OpensWithTheControlsOfTheStoredLinkType) {
    for (uint8_t link : {0, 1}) {
        g_Setting.LinkType = link;
        CEnvironment dlg(m_Ports, &m_PortCount);
        dlg.OnInitDialog();
        EXPECT_EQ(Control<QRadioButton>(dlg, 1010)->isChecked(), link == 0);
        EXPECT_EQ(Control<QRadioButton>(dlg, 1011)->isChecked(), link == 1);
        for (int id : kSerialControls)
            EXPECT_EQ(FindControl(&dlg, id)->isEnabled(), link == 0) << id;
        for (int id : kTcpControls)
            EXPECT_EQ(FindControl(&dlg, id)->isEnabled(), link == 1) << id;
        // Checking the radio button while opening must not count as a link change by the user,
        // because a link change makes Apply store the values.
        EXPECT_EQ(dlg.m_bLinkChanged, 0);
        EXPECT_EQ(g_Setting.LinkType, link);
    }
}

// The link type is written as soon as the radio is clicked, while the address and the rate stay in
// their controls until Apply. Cancel therefore has to put the link type back, but only has to
// leave the others unwritten.
TEST_F(EnvironmentTest, CancelLeavesTheLinkTypeAsItWasBeforeTheDialog) {
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    Control<CIpAddressEdit>(dlg, 1625)->Field(0)->setText("10");
    Control<QComboBox>(dlg, 1604)->setCurrentIndex(2);
    Control<QRadioButton>(dlg, 1011)->click();
    EXPECT_EQ(g_Setting.LinkType, 1); // the radio changes it at once
    EXPECT_EQ(dlg.m_bLinkChanged, 1);
    Control<QPushButton>(dlg, 2)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(g_Setting.LinkType, 0);
    EXPECT_EQ(g_Setting.DeviceIp, 0xC0A8010Au);
    EXPECT_EQ(g_Setting.BaudRate, 384);
}

TEST_F(EnvironmentTest, ApplyAfterALinkChangeStoresTheValues) {
    g_Setting.LinkType = 1;
    CEnvironment dlg(m_Ports, &m_PortCount);
    dlg.OnInitDialog();
    Control<QRadioButton>(dlg, 1010)->click();
    Control<CIpAddressEdit>(dlg, 1623)->SetAddress(0x0A000002);
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(g_Setting.LinkType, 0);
    EXPECT_EQ(g_Setting.ClientIp, 0x0A000002u);
    // 0x05 has bit 2 set besides the bit the dialog shows, so storing the shown bit alone would
    // give 0x01.
    EXPECT_EQ(g_Setting.OptionFlags, 0x05);
    // Apply clears the mark once the change is stored.
    EXPECT_EQ(dlg.m_bLinkChanged, 0);
}

// Field 0 is the highest octet: 0x01FE7F80 reads 1, 254, 127, 128. An empty field and one above
// 255 both count as 0, while the remaining fields keep their values, which gives 0x01FE0000 at the
// end.
TEST(IpAddressEdit, RoundTripsAndReadsBadFieldsAsZero) {
    CIpAddressEdit edit;
    edit.SetAddress(0x01FE7F80);
    EXPECT_EQ(edit.Field(0)->text(), "1");
    EXPECT_EQ(edit.Field(1)->text(), "254");
    EXPECT_EQ(edit.Address(), 0x01FE7F80u);
    edit.Field(2)->setText("");
    edit.Field(3)->setText("999"); // set programmatically, beyond the validator
    EXPECT_EQ(edit.Address(), 0x01FE0000u);
}

} // namespace
} // namespace orv
