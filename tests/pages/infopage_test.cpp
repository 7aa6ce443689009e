// The information page: texts, greyed state and the 15 feature lights for several descriptors.
#include "pages/infopage.h"

#include "link/common.h"
#include "session/bootloaderreason.h"
#include "topology/core/node.h"
#include "widgets/controlid.h"

#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace orv {
namespace {

// The order here carries no meaning, because tests only loop over the ids. The array size ties the
// list to kFeatureLightCount: one id too many does not compile, while one too few would leave a 0
// that is no light's id.
constexpr int kLightIds[kFeatureLightCount] = {1543, 1532, 1534, 1535, 1544, 1545, 1546, 1536,
                                               1537, 1538, 1539, 1547, 1550, 1549, 1548};
// Captions that turn grey or enabled together. The boxes 1051 and 1052 are checked apart from
// them.
constexpr int kLabelIds[] = {1021, 1022, 1023, 1024, 1037, 1032, 1031, 1034, 1033, 1038,
                             1028, 1029, 1041, 1043, 1039, 1025, 1027, 1040, 1042};
// In order: type text, product code, hardware version, firmware version. These are emptied as well
// as greyed when there is nothing to show.
constexpr int kValueIds[] = {1010, 1011, 1012, 1013};

// Drives the page directly, without a frame or a link: a test edits the descriptor of m_Node,
// calls ShowDeviceInfo and reads the controls back by id. Edits show only after that call, so each
// change needs a new one.
class InfoPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_SavedLanguage = g_bLanguage;
        // Set before the page is initialised, so that the English texts expected below do not
        // depend on the language in force before the test.
        g_bLanguage = 0;
        m_Page.OnInitDialog();
        m_Node = Create();
        // Type 2 is neither one of the kinds shown empty (0, 16, 17, 18) nor one that forces the
        // schedule light on (5, 6), so a test that leaves it alone sees lights that follow the
        // flags.
        m_Node->m_NodeDescX.Prod_Type = 2;
        // The field is 8 bytes padded with blanks, and no terminator is copied. The page keeps the
        // blanks, so tests expect "QZB12   " and not "QZB12".
        std::memcpy(m_Node->m_NodeDescX.Product_Code, "QZB12   ", 8);
    }
    // g_bLanguage is a global that outlives the fixture, and some tests leave it at 2.
    void TearDown() override { g_bLanguage = m_SavedLanguage; }
    std::string Value(int id) { return Control<QLabel>(&m_Page, id)->text().toStdString(); }
    std::string Label(int id) { return Control<QLabel>(&m_Page, id)->text().toStdString(); }
    // With nothing to show, a light must be undetermined, which differs from kLightNo, the answer
    // for a device that lacks the feature.
    void ExpectGreyedAndUndetermined() {
        for (int id : kLabelIds)
            EXPECT_FALSE(FindControl(&m_Page, id)->isEnabled()) << id;
        for (int id : kValueIds)
            EXPECT_FALSE(FindControl(&m_Page, id)->isEnabled()) << id;
        EXPECT_FALSE(FindControl(&m_Page, 1051)->isEnabled());
        EXPECT_FALSE(FindControl(&m_Page, 1052)->isEnabled());
        for (int id : kLightIds)
            EXPECT_EQ(m_Page.LightState(id), kLightUndetermined) << id;
    }

    CInfoPage m_Page;
    std::unique_ptr<CTuningNode> m_Node;
    uint8_t m_SavedLanguage = 0;
};

TEST_F(InfoPageTest, InitialisedPageShowsLabelsGreyedWithNoNode) {
    EXPECT_TRUE(m_Page.PageReady());
    // The result is 0 only for a missing node; a node whose kind has nothing to show still gives
    // 1, as the next test checks.
    EXPECT_EQ(m_Page.ShowDeviceInfo(nullptr), 0);
    EXPECT_EQ(Label(1021), "Product Type:");
    EXPECT_EQ(Label(1024), "Firmware Version:");
    EXPECT_EQ(Label(1041), "Configuration EEPROM Backup");
    EXPECT_EQ(Label(1042), "Remote Control");
    EXPECT_EQ(Control<QGroupBox>(&m_Page, 1052)->title().toStdString(), "Features");
    ExpectGreyedAndUndetermined();
}

TEST_F(InfoPageTest, PortsDisplaysAndGroupsShowEmptyGreyedValues) {
    // With all feature bits set, lights such as 1543 or 1550 would come on if the page read the
    // flags before ruling out these types.
    m_Node->m_NodeDescX.wFeatureFlags = 0xFFFF;
    for (uint8_t type : {0, 16, 17, 18}) {
        // A device shown before must not leave its values behind.
        m_Node->m_NodeDescX.Prod_Type = 5;
        ASSERT_EQ(m_Page.ShowDeviceInfo(m_Node.get()), 1);
        // Proves that there was a text to clear; otherwise the empty values expected below would
        // also pass on a page that never filled them.
        ASSERT_FALSE(Value(1010).empty());
        m_Node->m_NodeDescX.Prod_Type = type;
        EXPECT_EQ(m_Page.ShowDeviceInfo(m_Node.get()), 1) << int(type);
        for (int id : kValueIds)
            EXPECT_EQ(Value(id), "") << int(type) << " " << id;
        ExpectGreyedAndUndetermined();
    }
}

TEST_F(InfoPageTest, MatrixShowsTypeWithPortCountsAndAlwaysASchedule) {
    NodeDescriptor& d = m_Node->m_NodeDescX;
    d.Prod_Type = 5;
    d.bTotal_Source_Ports = 8;
    d.bTotal_Sink_Ports = 8;
    // The version is padded to three digits: 7 becomes "007".
    d.bHwVersion = 7;
    d.wFeatureFlags = 0; // no clock bit: the light is still yes for types 5 and 6
    EXPECT_EQ(m_Page.ShowDeviceInfo(m_Node.get()), 1);
    EXPECT_EQ(Value(1010), "Digital Matrix 8 x 8");
    EXPECT_EQ(Value(1011), "QZB12   ");
    EXPECT_EQ(Value(1012), "007");
    EXPECT_EQ(m_Page.LightState(1547), kLightYes);
    for (int id : kLabelIds)
        EXPECT_TRUE(FindControl(&m_Page, id)->isEnabled()) << id;
    EXPECT_TRUE(FindControl(&m_Page, 1051)->isEnabled());

    // The flags are still 0, so the light going out shows that the earlier yes came from the type
    // alone.
    d.Prod_Type = 7;
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_EQ(m_Page.LightState(1547), kLightNo);
}

// A device in its boot loader is shown as its descriptor says, and a line under the groups says
// that it runs its boot loader and what to do, in every language; the line goes with the mode,
// and an empty port never shows it.
TEST_F(InfoPageTest, ADeviceInItsBootLoaderIsSaidToBeSo) {
    auto* line = Control<QLabel>(&m_Page, 1394);
    m_Node->m_NodeDescX.Prod_Type = 7;
    SetBootLoaderRunning(m_Node->m_NodeDescX, true);
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        g_bLanguage = language;
        EXPECT_EQ(m_Page.ShowDeviceInfo(m_Node.get()), 1);
        // The page is never shown, so isVisible() would be false for all its controls.
        // isVisibleTo() tells whether the line would appear if the page did.
        ASSERT_TRUE(line->isVisibleTo(&m_Page));
        EXPECT_TRUE(line->isEnabled());
        EXPECT_EQ(line->text(), QString::fromUtf8(GetPlainText(&kBootLoaderReason, 0, language)));
        EXPECT_EQ(Value(1011), "QZB12   ");
        EXPECT_TRUE(FindControl(&m_Page, 1051)->isEnabled());
    }
    SetBootLoaderRunning(m_Node->m_NodeDescX, false);
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_FALSE(line->isVisibleTo(&m_Page));
    // The mode is set again so that only type 0 can be what hides the line.
    SetBootLoaderRunning(m_Node->m_NodeDescX, true);
    m_Node->m_NodeDescX.Prod_Type = 0; // an empty port
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_FALSE(line->isVisibleTo(&m_Page));
}

TEST_F(InfoPageTest, AlternateCodeAndFirmwareVersionWithCascade) {
    NodeDescriptor& d = m_Node->m_NodeDescX;
    std::memcpy(d.bAltProductCode, "ALT-0099", 8);
    // 0x0805 serves two checks: its low digits give the "005" of the firmware version and bit
    // 0x0800 lights the cascade light 1532. The "2" after the dash is the low nibble of 0x42.
    d.wDeviceFlags = 0x0805 | kDeviceAltCode;
    d.bBuildLocalPorts = 0x42; // the high nibble is not the build
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_EQ(Value(1011), "ALT-0099");
    EXPECT_EQ(Value(1013), "005 - 2");
    EXPECT_EQ(m_Page.LightState(1532), kLightYes);

    // The alternate code is still in the descriptor, so it is the flag and not a filled field that
    // selects it.
    d.wDeviceFlags = 0x0805;
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_EQ(Value(1011), "QZB12   ");
}

TEST_F(InfoPageTest, ProductCodeBytesOutsideAsciiAreShownWithoutHarm) {
    // Mixes a zero byte, a line feed and bytes that are not valid UTF-8. The first byte is not
    // zero, so even a reader that stops at the zero has something to show. The exact text is left
    // open.
    const uint8_t code[8] = {0xFF, 0x00, 'A', 0x80, 0x0A, 'B', 0xC3, 0x28};
    std::memcpy(m_Node->m_NodeDescX.Product_Code, code, 8);
    EXPECT_EQ(m_Page.ShowDeviceInfo(m_Node.get()), 1);
    EXPECT_FALSE(Value(1011).empty());
}

// One row of the table below. The name becomes the test's suffix, so it must be unique and hold
// only letters, digits or underscores; expected is a light state: 0 no, 1 yes, 2 undetermined.
struct LightCase {
    const char* name;
    std::function<void(NodeDescriptor&)> set;
    int lightId;
    int expected;
};

// InfoPageTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InfoPageLightTest : public InfoPageTest, public ::testing::WithParamInterface<LightCase> {};

// One field set on an otherwise empty descriptor lights its light and no other.
TEST_P(InfoPageLightTest, FieldLightsItsLightOnly) {
    const LightCase& c = GetParam();
    c.set(m_Node->m_NodeDescX);
    m_Page.ShowDeviceInfo(m_Node.get());
    for (int id : kLightIds)
        EXPECT_EQ(m_Page.LightState(id), id == c.lightId ? c.expected : kLightNo) << id;
}

// Some fields feed two lights by nibble. In bRoutingCaps the low nibble is audio (1544) and the
// high one video (1545); 2 means undetermined, while 1, 3 and 15 count as yes where tried. So 0x20
// gives 1545 undetermined and leaves 1544 at no. Light 1537 gathers several fields: either nibble
// of gain or skew lights it, but only the low nibble of bEqAdjust does.
INSTANTIATE_TEST_SUITE_P(
    Features, InfoPageLightTest,
    ::testing::Values(
        LightCase{"firmwareUpgrade", [](NodeDescriptor& d) { d.wFeatureFlags = 0x0004; }, 1543, 1},
        LightCase{"cascade", [](NodeDescriptor& d) { d.wDeviceFlags = 0x0800; }, 1532, 1},
        LightCase{"audioInSwitch", [](NodeDescriptor& d) { d.wPortFeatures = 0x0008; }, 1534, 1},
        LightCase{"audioOutOnOff", [](NodeDescriptor& d) { d.wPortFeatures = 0x0004; }, 1535, 1},
        LightCase{"audioRouting", [](NodeDescriptor& d) { d.bRoutingCaps = 0x01; }, 1544, 1},
        LightCase{"audioRoutingUndetermined", [](NodeDescriptor& d) { d.bRoutingCaps = 0x02; },
                  1544, 2},
        LightCase{"audioRoutingNibble15", [](NodeDescriptor& d) { d.bRoutingCaps = 0x0F; }, 1544,
                  1},
        LightCase{"videoRouting", [](NodeDescriptor& d) { d.bRoutingCaps = 0x10; }, 1545, 1},
        LightCase{"videoRoutingUndetermined", [](NodeDescriptor& d) { d.bRoutingCaps = 0x20; },
                  1545, 2},
        LightCase{"videoRoutingNibble3", [](NodeDescriptor& d) { d.bRoutingCaps = 0x30; }, 1545, 1},
        LightCase{"autoScan", [](NodeDescriptor& d) { d.wPortFeatures = 0x0040; }, 1546, 1},
        LightCase{"videoOutOnOff", [](NodeDescriptor& d) { d.wPortFeatures = 0x0010; }, 1536, 1},
        LightCase{"videoAdjustEq", [](NodeDescriptor& d) { d.bEqAdjust = 0x01; }, 1537, 1},
        LightCase{"videoAdjustGainHigh", [](NodeDescriptor& d) { d.bGainVideoAdjust = 0x10; }, 1537,
                  1},
        LightCase{"videoAdjustGainLow", [](NodeDescriptor& d) { d.bGainVideoAdjust = 0x01; }, 1537,
                  1},
        LightCase{"videoAdjustSkewHigh", [](NodeDescriptor& d) { d.bSkewVideoAdjust = 0x20; }, 1537,
                  1},
        LightCase{"videoAdjustSkewLow", [](NodeDescriptor& d) { d.bSkewVideoAdjust = 0x02; }, 1537,
                  1},
        LightCase{"eqHighNibbleIgnored", [](NodeDescriptor& d) { d.bEqAdjust = 0xF0; }, 1537, 0},
        LightCase{"audioInVolume", [](NodeDescriptor& d) { d.bVolumeControl = 0x30; }, 1538, 1},
        LightCase{"audioOutVolume", [](NodeDescriptor& d) { d.bVolumeControl = 0x03; }, 1539, 1},
        LightCase{"schedule", [](NodeDescriptor& d) { d.wFeatureFlags = 0x0080; }, 1547, 1},
        LightCase{"tcpIp", [](NodeDescriptor& d) { d.wFeatureFlags = 0x0010; }, 1550, 1},
        LightCase{"eepromBackup", [](NodeDescriptor& d) { d.wFeatureFlags = 0x0020; }, 1549, 1},
        LightCase{"remoteControl", [](NodeDescriptor& d) { d.wFeatureFlags = 0x0400; }, 1548, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoPageTest, EveryLightLitForAFullDescriptor) {
    NodeDescriptor& d = m_Node->m_NodeDescX;
    d.wFeatureFlags = 0xFFFF;
    d.wPortFeatures = 0xFFFF;
    // Bit 0x0800 stays set for the cascade light; only the alternate-code flag is left out, as no
    // such code is filled in here.
    d.wDeviceFlags = 0xFFFF & ~kDeviceAltCode;
    // A 1 in each nibble gives yes for both routing lights, where 0x22 would make both
    // undetermined.
    d.bRoutingCaps = 0x11;
    d.bVolumeControl = 0x11;
    d.bEqAdjust = 1;
    m_Page.ShowDeviceInfo(m_Node.get());
    for (int id : kLightIds)
        EXPECT_EQ(m_Page.LightState(id), kLightYes) << id;
}

TEST_F(InfoPageTest, LabelsFollowTheUiLanguage) {
    // The page was initialised in language 0, so the captions can change only if ShowDeviceInfo
    // writes them anew.
    g_bLanguage = 1;
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_EQ(Label(1021), LocalText(g_InfoText, 1));
    // Guards the comparison above, which would also hold if both sides had stayed English.
    EXPECT_NE(Label(1021), "Product Type:");
    EXPECT_NE(Label(1042), "Remote Control");
    g_bLanguage = 2;
    m_Page.ShowDeviceInfo(m_Node.get());
    EXPECT_EQ(Label(1027), LocalText(g_InfoText, 18));
}

} // namespace
} // namespace orv
