// The IPv4 editor types like the platform's address control, and the Communication Port
// dialog's Cancel and read-only service port.
#include "platform/profile.h"
#include "platform/serialports.h"
#include "settings/core/settingsrecord.h"
#include "shell/environment.h"
#include "widgets/controlid.h"
#include "widgets/ipaddressedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using orv::CIpAddressEdit;

// Types into a shown editor through the application's focus widget. That widget exists only while
// the window is active, so SetUp waits for activation and a failed wait skips the test body.
class AddressTyping : public ::testing::Test {
protected:
    void SetUp() override {
        edit.SetAddress(0xC0A80002); // 192.168.0.2, the settings' default
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.Field(0)->setFocus();
        // With the old octet selected, the first digit typed replaces 192 instead of being added
        // to it.
        edit.Field(0)->selectAll();
    }
    // Each key goes where the keyboard focus is at that moment, as typing does.
    QString Typed(const char* keys) {
        for (const char* k = keys; *k; ++k)
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*k)));
        // The first octet sits in the top byte: 0xC0A80002 gives 0xC0 = 192, 0xA8 = 168, 0 and 2.
        return QString::asprintf("%u.%u.%u.%u", edit.Address() >> 24, (edit.Address() >> 16) & 255,
                                 (edit.Address() >> 8) & 255, edit.Address() & 255);
    }
    CIpAddressEdit edit;
};

// When the third digit of 127 has already moved the focus on, the dot after it must not skip
// another field, or the first 0 would land in the third octet.
TEST_F(AddressTyping, DotsAndThirdDigitsMoveToTheNextField) {
    EXPECT_EQ(Typed("127.0.0.1"), "127.0.0.1");
}

TEST_F(AddressTyping, ShortOctetsMoveOnTheirDot) {
    EXPECT_EQ(Typed("10.1.20.255"), "10.1.20.255");
}

TEST_F(AddressTyping, ADotInAnEmptyFieldStaysAndNeverEntersTheText) {
    edit.Field(0)->clear();
    // The emptied field counts as 0 in the address, while the other three keep their defaults.
    EXPECT_EQ(Typed("."), "0.168.0.2");
    EXPECT_EQ(QApplication::focusWidget(), edit.Field(0));
    EXPECT_EQ(edit.Field(0)->text(), "");
}

TEST_F(AddressTyping, BackspaceInAnEmptyFieldGoesBack) {
    Typed("10.");
    // The dot moved the focus here, where the default 168 still stands; it is cleared so that
    // Backspace has no digit to delete.
    edit.Field(1)->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), edit.Field(0));
}

TEST_F(AddressTyping, APastedDottedAddressFillsEveryField) {
    QApplication::clipboard()->setText(" 172.16.5.4 ");
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
    EXPECT_EQ(edit.Address(), 0xAC100504u);
    // Not an address: pasted as usual into the field (and refused by its octet rule).
    QApplication::clipboard()->setText("host.example");
    // Selected so that an accepted paste would replace the 172; the unchanged address shows that
    // it was refused.
    edit.Field(0)->selectAll();
    QTest::keySequence(edit.Field(0), QKeySequence::Paste);
    EXPECT_EQ(edit.Address(), 0xAC100504u);
}

// A refused text tests as false. The refusals cover an octet above 255, too few and too many
// octets, an empty one and a signed one.
TEST(DottedAddress, ParsesOnlyFourOctets) {
    EXPECT_EQ(CIpAddressEdit::ParseDotted("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(CIpAddressEdit::ParseDotted("255.255.255.0"), 0xFFFFFF00u);
    EXPECT_FALSE(CIpAddressEdit::ParseDotted("256.0.0.1"));
    EXPECT_FALSE(CIpAddressEdit::ParseDotted("1.2.3"));
    EXPECT_FALSE(CIpAddressEdit::ParseDotted("1.2.3.4.5"));
    EXPECT_FALSE(CIpAddressEdit::ParseDotted("1..3.4"));
    EXPECT_FALSE(CIpAddressEdit::ParseDotted("1.2.3.-4"));
}

TEST(ServicePortField, IsReadOnlyAndLooksIt) {
    orv::MemoryProfile profile;
    profile.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
    orv::SetProfile(&profile);
    uint8_t ports[12] = {};
    int count = 0;
    orv::CEnvironment dlg(ports, &count);
    // Called directly, so the fields are set up without showing the dialog.
    dlg.OnInitDialog();
    auto* field = orv::Control<QLineEdit>(&dlg, 1016);
    EXPECT_TRUE(field->isReadOnly());
    // A line edit paints its background with Base, so matching Window makes it blend into the
    // dialog.
    EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Base),
              field->palette().color(QPalette::Active, QPalette::Window));
    orv::SetProfile(nullptr);
}

TEST(CommunicationPortCancel, AlsoByEscapeRestoresTheLinkType) {
    orv::MemoryProfile profile;
    profile.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
    orv::SetProfile(&profile);
    const orv::SettingRecord saved = orv::g_Setting;
    // Starts at 1 so that the click on 1010, which stores 0 at once, is a real change for Escape
    // to undo.
    orv::g_Setting.LinkType = 1;
    uint8_t ports[12] = {};
    int count = 0;
    orv::CEnvironment dlg(ports, &count);
    dlg.show();
    orv::Control<QRadioButton>(&dlg, 1010)->click();
    EXPECT_EQ(orv::g_Setting.LinkType, 0);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(orv::g_Setting.LinkType, 1);
    // The settings record is global, so the copy taken at the start goes back whole for the tests
    // that follow.
    orv::g_Setting = saved;
    // The profile is local to this test, so the global pointer is reset before it goes out of
    // scope.
    orv::SetProfile(nullptr);
}

} // namespace
