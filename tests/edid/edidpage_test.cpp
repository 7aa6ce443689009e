// The EDID page against the simulator: its controls for a device, the customized EDID built and
// written with its tries, the EDID binary file and its checks, the device-side copy, the backup
// files and the built-in resolution, and the options kept in the settings.
#include "maintenance/edidpage.h"

#include "link/common.h"
#include "maintenance/core/edidbuild.h"
#include "maintenance/core/edidfile.h"
#include "maintenance/core/edidtexts.h"
#include "maintenance/edidpagelayout.h"
#include "platform/fileio.h"
#include "settings/core/settingsrecord.h"
#include "tests/edid/edidcheck.h"
#include "tests/edid/pagerig.h"
#include "tests/sim/simedid.h"
#include "tests/support/pipeinplace.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace orvtest {
namespace {

using namespace orv;
using Bytes = std::vector<uint8_t>;

constexpr int kMethodFile = 4;
constexpr int kMethod1920x1080 = 14;
constexpr int kMethodFromMonitor = 1;

orvsim::SimChain Chain(const char* line) {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(line, &error)) << error;
    return chain;
}

class EdidPageTest : public PageRig {
protected:
    explicit EdidPageTest(const char* chain =
                              "device 00 type=7 code=MX0404 hw=1 fw=0x0105 sources=4 sinks=4 "
                              "features=0x00C4 flags=0x0800\n")
        : PageRig(Chain(chain)) {}

    void SetUp() override {
        PageRig::SetUp();
        // The settings of a first start: LPCM in entry 0, a DVI EDID without 3D.
        g_Setting.EdidOptions[0] = 0x21;
        g_Setting.EdidOptions[1] = 0x3F;
    }
    void TearDown() override {
        m_Page.reset();
        PageRig::TearDown();
    }
    CEDIDPage& Page() {
        if (!m_Page) {
            m_Page = std::make_unique<CEDIDPage>(nullptr, &context);
            m_Page->OnInitDialog();
            engine.ClearLog();
        }
        return *m_Page;
    }
    QComboBox* Combo(int id) { return static_cast<QComboBox*>(FindControl(&Page(), id)); }
    QAbstractButton* Button(int id) {
        return static_cast<QAbstractButton*>(FindControl(&Page(), id));
    }
    bool Enabled(int id) { return FindControl(&Page(), id)->isEnabled(); }
    void Pick(int id, int index) {
        Combo(id)->setCurrentIndex(index);
        emit Combo(id)->activated(index);
    }
    void Tick(std::initializer_list<int> ports) {
        for (int p = 0; p < kEdidPagePorts; ++p)
            Button(IDC_EDID_PORT_1 + p)->setChecked(false);
        for (int p : ports)
            Button(IDC_EDID_PORT_1 + p)->click();
    }
    std::string LastBox() { return prompts.Last().text; }
    std::vector<int> TickedBoxes() {
        std::vector<int> out;
        for (int p = 0; p < kEdidPagePorts; ++p)
            if (Button(IDC_EDID_PORT_1 + p)->isChecked())
                out.push_back(p);
        return out;
    }
    // The device on the link goes to its boot loader, or back, behind the page's back.
    void DeviceInBootLoader(bool on) {
        const uint16_t flags = Root().DeviceFlags();
        Root().SetWord(
            12, static_cast<uint16_t>(on ? flags | kDeviceBootLoader : flags & ~kDeviceBootLoader));
    }

    // Every control of the inventory EDID is greyed, its port ticks too, whatever the method,
    // and the line under it says why (reasonRow of g_EdidReasonText), whole in every language;
    // the built-in resolution stays, with nothing to explain.
    void ExpectInventoryGreyedWithReason(int reasonRow) {
        CEDIDPage& page = Page();
        auto* reason = static_cast<QLabel*>(FindControl(&page, IDC_EDID_REASON));
        const QRect inventory = FindControl(&page, IDC_EDID_GROUP_INVENTORY)->geometry();
        const uint8_t savedLanguage = g_bLanguage;
        for (uint8_t language = 0; language < 3; ++language) {
            SCOPED_TRACE(int(language));
            g_bLanguage = language;
            page.RefreshUI(context.node);
            for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (inventory.contains(w->geometry())) {
                    EXPECT_FALSE(w->isEnabled()) << ControlId(w);
                }
            }
            for (int p = 0; p < 4; ++p)
                EXPECT_FALSE(Enabled(IDC_EDID_PORT_1 + p)) << p;
            EXPECT_TRUE(Enabled(IDC_EDID_SAVE));
            EXPECT_TRUE(Enabled(IDC_EDID_RESOLUTION));
            ExpectLine(reason, reasonRow);
            EXPECT_FALSE(reason->geometry().intersects(inventory));
            EXPECT_LE(reason->geometry().bottom(), FindControl(&page, IDC_EDID_GROUP_BUILTIN)->y());
            EXPECT_FALSE(FindControl(&page, IDC_EDID_BUILTIN_REASON)->isVisibleTo(&page));
        }
        g_bLanguage = savedLanguage;
    }
    // The whole page is greyed, whatever the method, and says why once, in the line under the
    // built-in EDID at the page's foot, whole in every language.
    void ExpectPageGreyedWithReason(int reasonRow) {
        CEDIDPage& page = Page();
        auto* reason = static_cast<QLabel*>(FindControl(&page, IDC_EDID_BUILTIN_REASON));
        const uint8_t savedLanguage = g_bLanguage;
        for (uint8_t language = 0; language < 3; ++language) {
            SCOPED_TRACE(int(language));
            g_bLanguage = language;
            for (int method : {0, kMethodFromMonitor, kMethodFile, kMethod1920x1080}) {
                SCOPED_TRACE(method);
                Pick(IDC_EDID_METHOD, method);
                page.RefreshUI(context.node);
                for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (w != reason && w->isVisibleTo(&page)) {
                        EXPECT_FALSE(w->isEnabled()) << ControlId(w);
                    }
                }
                EXPECT_FALSE(FindControl(&page, IDC_EDID_REASON)->isVisibleTo(&page));
                ExpectLine(reason, reasonRow);
                EXPECT_GE(reason->y(),
                          FindControl(&page, IDC_EDID_GROUP_BUILTIN)->geometry().bottom());
            }
        }
        g_bLanguage = savedLanguage;
    }
    // A reason line: shown, not greyed, the row's text whole within the page.
    void ExpectLine(QLabel* line, int row) {
        ASSERT_TRUE(line->isVisibleTo(&Page()));
        EXPECT_TRUE(line->isEnabled());
        EXPECT_EQ(line->text(), QString::fromUtf8(LocalText(g_EdidReasonText, row)));
        EXPECT_FALSE(line->text().isEmpty());
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
        EXPECT_LE(line->geometry().right(), Page().minimumWidth());
        EXPECT_LE(line->geometry().bottom(), Page().minimumHeight());
    }

    // What a 1920x1080 HDMI build with the default options gives.
    static Bytes DefaultHdmiBuild(int r) {
        EdidOpts o;
        o.bytes[0] = 0x21;
        o.bytes[1] = 0x3F;
        o.bytes[22] = 0x41;
        o.bytes[23] = kEdidFlagHdmi | kEdidFlag3D;
        Bytes e(kEdidSize);
        EdidBuildCustomized(r, o, e.data());
        return e;
    }
    static Bytes ReadFile(const std::string& path) {
        Bytes bytes;
        EXPECT_TRUE(ReadFileBytes(path, 300, &bytes)) << path;
        return bytes;
    }
    void WriteFile(const std::string& path, const Bytes& bytes) {
        ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size()));
    }

    std::unique_ptr<CEDIDPage> m_Page;
};

TEST_F(EdidPageTest, OpensWithItsTextsAndTheDevicesPorts) {
    g_Setting.EdidMethod = 200; // a damaged settings file
    g_Setting.EdidMonitor = 9;
    g_Setting.EdidPortMask = 0x0005;
    CEDIDPage& page = Page();
    EXPECT_TRUE(page.PageReady());
    EXPECT_EQ(Button(IDC_EDID_MAKE)->text().toStdString(), "Make EDID");
    EXPECT_NE(dynamic_cast<CColorButton*>(Button(IDC_EDID_MAKE)), nullptr);
    EXPECT_EQ(Button(IDC_EDID_SAVE)->toolTip().toStdString(),
              "Save the maximum video resolution of Built-In EDID to device ");
    EXPECT_EQ(Button(IDC_EDID_SPK_REAR_C)->text().toStdString(), "Rear C");
    ASSERT_EQ(Combo(IDC_EDID_METHOD)->count(), 22);
    EXPECT_EQ(Combo(IDC_EDID_METHOD)->itemText(8).toStdString(),
              "Copy selected input port as 1360 x  768 customized EDID");
    EXPECT_EQ(Combo(IDC_EDID_METHOD)->currentIndex(), 0);
    EXPECT_EQ(Combo(IDC_EDID_RESOLUTION)->itemText(3).toStdString(), "1366 x 768");
    ASSERT_EQ(Combo(IDC_EDID_MONITOR)->count(), 4);
    EXPECT_EQ(Combo(IDC_EDID_MONITOR)->itemText(3).toStdString(), "Monitor 4");
    EXPECT_EQ(Combo(IDC_EDID_MONITOR)->currentIndex(), 0);
    EXPECT_EQ(Combo(IDC_EDID_AUDIO_BLOCK)->itemText(0).toStdString(), "Audio #1 ");
    EXPECT_EQ(Combo(IDC_EDID_AUDIO_BLOCK)->itemText(1).toStdString(), "Audio #2 (Disabled)");
    for (int p = 0; p < kEdidPagePorts; ++p)
        EXPECT_EQ(Enabled(IDC_EDID_PORT_1 + p), p < 4) << p;
    EXPECT_TRUE(Button(IDC_EDID_PORT_1)->isChecked());
    EXPECT_FALSE(Button(IDC_EDID_PORT_1 + 1)->isChecked());
    EXPECT_TRUE(Button(IDC_EDID_PORT_1 + 2)->isChecked());
    EXPECT_TRUE(Button(IDC_EDID_DVI)->isChecked());
    EXPECT_TRUE(Enabled(IDC_EDID_MAKE));
    EXPECT_TRUE(Enabled(IDC_EDID_METHOD));
    EXPECT_FALSE(Enabled(IDC_EDID_MONITOR));
    EXPECT_FALSE(Enabled(IDC_EDID_DVI)) << "a device-side copy has no options";
    EXPECT_TRUE(Enabled(IDC_EDID_SAVE));
    EXPECT_TRUE(engine.Log().empty()) << "opening the page sends nothing";
}

TEST_F(EdidPageTest, OptionsFollowTheMethodAndHdmi) {
    Page();
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    EXPECT_EQ(g_Setting.EdidMethod, kMethod1920x1080);
    EXPECT_TRUE(Enabled(IDC_EDID_DVI));
    EXPECT_TRUE(Enabled(IDC_EDID_HDMI));
    EXPECT_FALSE(Enabled(IDC_EDID_FORMAT)) << "DVI has no options";
    Button(IDC_EDID_HDMI)->click();
    EXPECT_EQ(Page().m_iHdmi, 1);
    EXPECT_TRUE(Button(IDC_EDID_HDMI)->isChecked());
    EXPECT_FALSE(Button(IDC_EDID_DVI)->isChecked());
    for (int id : {IDC_EDID_FORMAT, IDC_EDID_CHANNELS, IDC_EDID_SIZE_16, IDC_EDID_RATE_192,
                   IDC_EDID_SPK_LFE, IDC_EDID_3D, IDC_EDID_DEFAULT_OPTIONS})
        EXPECT_TRUE(Enabled(id)) << id;
    Pick(IDC_EDID_METHOD, kMethodFromMonitor);
    EXPECT_TRUE(Enabled(IDC_EDID_MONITOR));
    EXPECT_FALSE(Enabled(IDC_EDID_FORMAT));
    EXPECT_FALSE(Enabled(IDC_EDID_HDMI));
}

TEST_F(EdidPageTest, AudioEntriesAndSpeakers) {
    g_Setting.EdidOptions[3] = 0x05; // entry 1: MP3 with a damaged channel count
    Page();
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    Button(IDC_EDID_HDMI)->click();
    // Entry 0 at 8 channels selects the speakers of 7.1.
    Pick(IDC_EDID_CHANNELS, 3);
    EXPECT_EQ(g_Setting.EdidOptions[0], 0x81);
    for (int id : {IDC_EDID_SPK_ENABLE, IDC_EDID_SPK_FRONT_LR, IDC_EDID_SPK_REAR_LR,
                   IDC_EDID_SPK_REAR_LCRC, IDC_EDID_SPK_FRONT_C, IDC_EDID_SPK_LFE})
        EXPECT_TRUE(Button(id)->isChecked()) << id;
    EXPECT_FALSE(Button(IDC_EDID_SPK_REAR_C)->isChecked());
    EXPECT_FALSE(Button(IDC_EDID_SPK_FRONT_LCRC)->isChecked());

    // Entry 1 shows its format; its channel count outside 2..8 is taken as 2.
    Button(IDC_EDID_SIZE_16)->setChecked(false);
    Pick(IDC_EDID_AUDIO_BLOCK, 1);
    EXPECT_EQ(g_Setting.EdidOptions[1], 0x3B) << "entry 0 keeps what the controls showed";
    EXPECT_EQ(Combo(IDC_EDID_FORMAT)->currentIndex(), 5);
    EXPECT_EQ(Combo(IDC_EDID_CHANNELS)->currentIndex(), 0);
    // Disabling it resets its channel count and names it in the block list.
    Pick(IDC_EDID_FORMAT, 0);
    EXPECT_EQ(g_Setting.EdidOptions[3], 0x20);
    EXPECT_EQ(Combo(IDC_EDID_AUDIO_BLOCK)->itemText(1).toStdString(), "Audio #2 (Disabled)");
    EXPECT_FALSE(Enabled(IDC_EDID_CHANNELS));
    EXPECT_FALSE(Enabled(IDC_EDID_RATE_48));

    Button(IDC_EDID_DEFAULT_OPTIONS)->click();
    EXPECT_EQ(Bytes(g_Setting.EdidOptions.begin(), g_Setting.EdidOptions.begin() + 6),
              (Bytes{0x21, 0x3F, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(g_Setting.EdidOptions[25], 1);
    EXPECT_EQ(g_Setting.EdidOptions[26] & 1, 1);
    EXPECT_TRUE(Button(IDC_EDID_HDMI)->isChecked());
    EXPECT_TRUE(Button(IDC_EDID_3D)->isChecked());
    EXPECT_EQ(Combo(IDC_EDID_AUDIO_BLOCK)->currentIndex(), 0);
    EXPECT_FALSE(Button(IDC_EDID_SPK_LFE)->isChecked());
}

TEST_F(EdidPageTest, BuiltEdidIsWrittenToTheTickedPortsAndKept) {
    Page();
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    Button(IDC_EDID_HDMI)->click();
    Button(IDC_EDID_DEFAULT_OPTIONS)->click();
    Tick({0, 2});
    Button(IDC_EDID_MAKE)->click();

    const Bytes expected = DefaultHdmiBuild(9);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 0), expected);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 2), expected);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 1), orvsim::SimFactoryEdid());
    EXPECT_EQ(ReadFile(m_Dir + "/EDID_Bld.bin"), expected);
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Information);
    EXPECT_EQ(LastBox(), "Done !\r\n\r\nThe overall result of EDID copy \r\n\r\nInput Port List :"
                         "\r\n Passed :  1  3  \r\n Failed :  ");
    // The node check, the write window opened, four halves, the window closed.
    EXPECT_EQ(Commands(), (Bytes{0x03, 0x0F, 0x0A, 0x0A, 0x0A, 0x0A, 0x0F}));
    EXPECT_EQ(Frames(0x0F).front().params, (Bytes{2, 1, 0, 0, 0}));
    EXPECT_EQ(Frames(0x0F).back().params, (Bytes{2, 0, 0, 0, 0}));
    EXPECT_EQ(g_Setting.EdidPortMask, 0x0005);
    EXPECT_EQ(g_Setting.EdidOptions[21], 0x03) << "Enable and FL/FR in the settings' order";
    EXPECT_EQ(g_Setting.EdidMethod, kMethod1920x1080);
}

TEST_F(EdidPageTest, EepromWritesTryThreeTimesEvenWithoutAnAnswer) {
    Page();
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    Tick({0, 1, 2});
    orvsim::SimFailEdidWrites(Root(), 0, 2, 0xFF); // the code of a short answer, twice
    orvsim::SimFailEdidWrites(Root(), 1, 3, 0xC2); // the first half of port 2 never takes
    Button(IDC_EDID_MAKE)->click();

    EXPECT_EQ(Frames(0x0A).size(), 3u + 1u + 3u + 1u + 2u);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 0)[0], 0x00);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 0)[1], 0xFF);
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
    EXPECT_EQ(LastBox(), "Error !\r\n\r\nThe overall result of EDID copy \r\n\r\nInput Port List :"
                         "\r\n Passed :  1  3  \r\n Failed :  2  ");
    const std::vector<std::string> trace = TraceTexts();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Error! \r\n inport 1, TcWriteEeprom() failed"),
              trace.end());
}

TEST_F(EdidPageTest, NothingTickedIsRefusedAfterTheNodeCheck) {
    g_Setting.EdidPortMask = 0x0100; // a port this device does not have
    Page();
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    Tick({});
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(LastBox(), "Error! \r\nNo input port selected");
    EXPECT_EQ(Commands(), Bytes{0x03});
}

TEST_F(EdidPageTest, ANodeCheckThatFailsStopsTheAction) {
    Page();
    Tick({0});
    Root().SetProductCode("OTHER");
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(LastBox(), LocalText(g_GeneralErr, 6));
    EXPECT_EQ(Commands(), Bytes{0x03});

    Root().SetProductCode("MX0404");
    Root().basicMode = true;
    engine.ClearLog();
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(LastBox(), LocalText(g_LinkErr, 3));
    EXPECT_EQ(Commands(), Bytes{0x03});
}

TEST_F(EdidPageTest, BinaryFileIsCheckedThenWritten) {
    Page();
    Pick(IDC_EDID_METHOD, kMethodFile);
    Tick({3});
    const Bytes good = DefaultHdmiBuild(4);
    WriteFile(m_Dir + "/good.bin", good);
    Bytes blockZero = DefaultHdmiBuild(0);
    blockZero[126] = 0;
    blockZero[127] = static_cast<uint8_t>(blockZero[127] + 1);
    blockZero.resize(128);
    WriteFile(m_Dir + "/short.bin", blockZero);
    Bytes broken = good;
    broken[200] ^= 0x01;
    WriteFile(m_Dir + "/broken.bin", broken);
    WriteFile(m_Dir + "/cut.bin", Bytes(good.begin(), good.begin() + 255));
    Bytes longer = good;
    longer.push_back(0);
    WriteFile(m_Dir + "/long.bin", longer);

    struct Case {
        std::string file;
        std::string box;
    };
    const Case refused[] = {
        {"cut.bin", "Error !\r\nFailed to read file " + m_Dir + "/cut.bin"},
        {"long.bin", "Error !\r\nFailed to read file " + m_Dir + "/long.bin"},
        {"broken.bin", "Error !\r\nInvalid checksum of EDID binary file " + m_Dir + "/broken.bin"},
        {"none.bin", "Error !\r\nFailed to open file " + m_Dir + "/none.bin"},
    };
    for (const Case& c : refused) {
        engine.ClearLog();
        prompts.QueueFile(m_Dir + "/" + c.file);
        Button(IDC_EDID_MAKE)->click();
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_EQ(Commands(), Bytes{0x03}) << c.file;
    }
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 3), orvsim::SimFactoryEdid());

    // Cancelled: nothing more happens.
    prompts.Clear();
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(prompts.Count(), 0u);

    prompts.QueueFile(m_Dir + "/good.bin");
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 3), good);
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Information);

    prompts.QueueFile(m_Dir + "/short.bin");
    Button(IDC_EDID_MAKE)->click();
    Bytes padded = blockZero;
    padded.resize(256, 0);
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 3), padded);
    EXPECT_FALSE(std::ifstream(m_Dir + "/EDID_Bld.bin").good()) << "only a build is kept";
}

TEST_F(EdidPageTest, DeviceSideCopyUsesBankThreeAndItsErrorStatus) {
    orvsim::SimConnectDisplay(Root(), 1, orvsim::SimDisplay::Uhd2160);
    orvsim::SimDisconnectDisplay(Root(), 2);
    Page();
    Pick(IDC_EDID_METHOD, kMethodFromMonitor);
    Pick(IDC_EDID_MONITOR, 1);
    EXPECT_EQ(g_Setting.EdidMonitor, 1);
    Tick({0, 1});
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(Frames(0x15).front().params, (Bytes{1, 3, 0x03, 0x00, 1}));
    EXPECT_EQ(orvsim::SimInputEdid(Root(), 3, 0), orvsim::SimMonitorEdid(Root(), 1));
    EXPECT_EQ(Page().m_bBank, 3);
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Information);

    // One on one: the output without a display fails its input.
    Pick(IDC_EDID_METHOD, 3);
    Tick({0, 2});
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
    EXPECT_EQ(LastBox(), "Error !\r\n\r\nThe overall result of EDID copy \r\n\r\nInput Port List :"
                         "\r\n Passed :  1  \r\n Failed :  3  ");

    orvsim::SimRefuseEdidCopy(Root(), 0);
    Pick(IDC_EDID_METHOD, 0);
    Button(IDC_EDID_MAKE)->click();
    EXPECT_EQ(LastBox(), "Error! \r\n\nThe device doesn't support the selected EDID Copy "
                         "Method,\r\nplease select the others !");

    // A bank once set stays for the writes that follow.
    engine.ClearLog();
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    Tick({1});
    Button(IDC_EDID_MAKE)->click();
    ASSERT_FALSE(Frames(0x0A).empty());
    EXPECT_EQ(Frames(0x0A).front().params[0], 0x6C);
}

class VgaMatrixPageTest : public EdidPageTest {
protected:
    VgaMatrixPageTest()
        : EdidPageTest("device 00 type=6 code=VG0808 sources=8 sinks=8 features=0x0040\n") {}
};

TEST_F(VgaMatrixPageTest, CustomizedMethodsGoToTheDevice) {
    Page();
    EXPECT_FALSE(Enabled(IDC_EDID_SAVE));
    EXPECT_FALSE(Enabled(IDC_EDID_RESOLUTION));
    // The built-in EDID, greyed as a whole, says why under it; the inventory EDID has no line.
    ExpectLine(static_cast<QLabel*>(FindControl(&Page(), IDC_EDID_BUILTIN_REASON)), 3);
    EXPECT_FALSE(FindControl(&Page(), IDC_EDID_REASON)->isVisibleTo(&Page()));
    Pick(IDC_EDID_METHOD, kMethod1920x1080);
    EXPECT_FALSE(Enabled(IDC_EDID_HDMI));
    Tick({7});
    Button(IDC_EDID_MAKE)->click();
    ASSERT_EQ(Frames(0x15).size(), 1u);
    EXPECT_EQ(Frames(0x15).front().params, (Bytes{13, 3, 0x80, 0x00, 0}));
    EXPECT_TRUE(Frames(0x0A).empty());
}

// A matrix behind the matrix on the link: the page acts on it, not on the one on the link.
class BehindTheLinkPageTest : public EdidPageTest {
protected:
    BehindTheLinkPageTest()
        : EdidPageTest("device 00 type=7 code=MX0808 fw=0x0105 sources=8 sinks=8 "
                       "features=0x00C4 flags=0x0800\n"
                       "device 00.00 type=7 code=MX0404 hw=1 fw=0x0105 sources=4 sinks=4 "
                       "features=0x00C4 flags=0x0800\n") {}
    void SetUp() override {
        EdidPageTest::SetUp();
        ASSERT_TRUE(DecodeNodeDescriptor(Behind().descriptor.data(), kNodeDescriptorSize,
                                         &m_Node->m_NodeDescX));
        m_Node->m_bAddressPacket[0] = 2; // two layers: port 0 of the device on the link
    }
    orvsim::SimDevice& Behind() { return *engine.Chain().Find({0x00, 0x00}); }
    // Every frame since the log was cleared went to the device behind the link.
    void ExpectAllToTheDeviceBehind() {
        ASSERT_FALSE(engine.Log().empty());
        for (const orvsim::SimFrame& f : engine.Log()) {
            SCOPED_TRACE(int(f.command));
            EXPECT_TRUE(f.addressed);
            ASSERT_GE(f.packet.size(), 2u);
            EXPECT_EQ(orvsim::SimPath(f.packet.begin() + 2, f.packet.end()),
                      (orvsim::SimPath{0x00, 0x00}));
        }
    }
};

// The node check reads the page's device, so another product code on the link is no refusal;
// the copy the device makes and its error status, and the built-in resolution, go to it too.
TEST_F(BehindTheLinkPageTest, TheNodeCheckAndTheCopyGoToThePagesDevice) {
    Page();
    Pick(IDC_EDID_METHOD, 0);
    Tick({0, 1});
    Button(IDC_EDID_MAKE)->click();
    EXPECT_NE(LastBox(), LocalText(g_GeneralErr, 6));
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Information) << LastBox();
    EXPECT_EQ(Frames(0x15).size(), 1u);
    ExpectAllToTheDeviceBehind();

    engine.ClearLog();
    Pick(IDC_EDID_RESOLUTION, 9);
    Button(IDC_EDID_SAVE)->click();
    EXPECT_EQ(LastBox(), "Done !");
    EXPECT_EQ(Behind().blobs["option.03"], (Bytes{9, 0, 0, 0}));
    EXPECT_EQ(Root().blobs.count("option.03"), 0u);
    ExpectAllToTheDeviceBehind();
}

class NoEdidPageTest : public EdidPageTest {
protected:
    NoEdidPageTest() : EdidPageTest("device 00 type=11 code=QZA31 sources=4 sinks=2\n") {}
};

TEST_F(NoEdidPageTest, TheInventoryEdidIsGreyedWholeAndSaysWhy) {
    g_Setting.EdidMethod = kMethod1920x1080; // a method that offers the most
    g_Setting.EdidPortMask = 0x0003;
    ExpectInventoryGreyedWithReason(1);
}

class BootLoaderPageTest : public EdidPageTest {
protected:
    BootLoaderPageTest()
        : EdidPageTest("device 00 type=7 code=MX0404 hw=1 fw=0x0105 sources=4 sinks=4 "
                       "features=0x00C4 flags=0x0C00\n") {}
};

TEST_F(BootLoaderPageTest, ThePageIsGreyedWholeAndSaysWhyOnce) {
    g_Setting.EdidMethod = kMethod1920x1080;
    g_Setting.EdidPortMask = 0x0003;
    ExpectPageGreyedWithReason(2);
}

// Nothing the page of a device in its boot loader offers reaches the device, clicked or run
// without a click: Save stores no resolution and says no "Done !", as Make EDID and Backup All
// EDIDs write and read nothing.
TEST_F(BootLoaderPageTest, NothingItOffersWritesToTheDevice) {
    g_Setting.EdidPortMask = 0x000F;
    Page();
    Pick(IDC_EDID_RESOLUTION, 9);
    prompts.QueueFile(m_Dir + "/MyEDID.bin");
    for (int id : {IDC_EDID_SAVE, IDC_EDID_MAKE, IDC_EDID_BACKUP})
        Button(id)->click();
    Page().OnBnClickedSaveBuiltInEdid();
    Page().OnBnClickedMakeEdid();
    Page().OnBnClickedBackupAllEdids();
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_EQ(Root().blobs.count("option.03"), 0u);
    EXPECT_EQ(prompts.Count(), 0u) << LastBox();
}

// In the boot loader neither All Input Ports nor Make EDID reaches a port, whether clicked or
// run without a click, for a copy the device makes as for an EDID the console builds: no EDID
// is written, nothing is sent, nothing says "Done !", and the greyed ticks keep what they show.
TEST_F(BootLoaderPageTest, AllInputPortsAndMakeEdidDoNothingToGreyedPorts) {
    for (int method : {0, kMethod1920x1080}) {
        SCOPED_TRACE(method);
        m_Page.reset();
        prompts.Clear();
        g_Setting.EdidMethod = static_cast<uint8_t>(method);
        g_Setting.EdidPortMask = 0x0002; // a tick kept from before
        Page();
        EXPECT_FALSE(Enabled(IDC_EDID_ALL_PORTS));
        EXPECT_FALSE(Enabled(IDC_EDID_MAKE));
        Button(IDC_EDID_ALL_PORTS)->click();
        Button(IDC_EDID_MAKE)->click();
        Button(IDC_EDID_ALL_PORTS)->setChecked(true);
        Page().OnBnClickedAllInputPorts();
        EXPECT_EQ(TickedBoxes(), std::vector<int>{1});
        EXPECT_FALSE(Button(IDC_EDID_ALL_PORTS)->isChecked());
        Page().OnBnClickedMakeEdid();

        EXPECT_TRUE(Frames(0x0A).empty());
        EXPECT_TRUE(Frames(0x15).empty());
        EXPECT_TRUE(engine.Log().empty());
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, p), orvsim::SimFactoryEdid()) << p;
        EXPECT_EQ(prompts.Count(), 0u);
    }
}

// A device that went to its boot loader after its page was shown is found so by the node check:
// Make EDID writes nothing, Backup All EDIDs reads nothing (an earlier backup stays as it was)
// and Save stores no resolution; the page greys itself, shows why and says it in the box.
TEST_F(EdidPageTest, ADeviceFoundInItsBootLoaderIsNeitherWrittenNorRead) {
    const std::string stem = m_Dir + "/MyEDID";
    const Bytes earlier(kEdidSize, 0x5A);
    enum Action { kMake, kBackup, kSave };
    for (Action action : {kMake, kBackup, kSave}) {
        SCOPED_TRACE(action);
        m_Page.reset();
        DeviceInBootLoader(false);
        SetBootLoaderRunning(m_Node->m_NodeDescX, false);
        WriteFile(stem + "_Input_01.bin", earlier);
        Page();
        Pick(IDC_EDID_METHOD, kMethod1920x1080);
        Tick({0, 1});
        DeviceInBootLoader(true);
        engine.ClearLog();
        if (action == kBackup) {
            prompts.QueueFile(stem + ".bin");
            Button(IDC_EDID_BACKUP)->click();
        } else {
            Button(action == kSave ? IDC_EDID_SAVE : IDC_EDID_MAKE)->click();
        }
        EXPECT_EQ(Commands(), Bytes{0x03}) << "the node check alone";
        EXPECT_EQ(orvsim::SimInputEdid(Root(), 0, 0), orvsim::SimFactoryEdid());
        EXPECT_EQ(ReadFile(stem + "_Input_01.bin"), earlier);
        EXPECT_EQ(Root().blobs.count("option.03"), 0u);
        EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
        EXPECT_EQ(LastBox(), LocalText(g_EdidReasonText, 2));
        EXPECT_TRUE(IsBootLoaderRunning(m_Node->m_NodeDescX));
        for (int id : {IDC_EDID_MAKE, IDC_EDID_BACKUP, IDC_EDID_ALL_PORTS, IDC_EDID_PORT_1,
                       IDC_EDID_SAVE, IDC_EDID_RESOLUTION})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(FindControl(&Page(), IDC_EDID_REASON)->isVisibleTo(&Page()));
        EXPECT_TRUE(FindControl(&Page(), IDC_EDID_BUILTIN_REASON)->isVisibleTo(&Page()));
    }
}

// All Input Ports ticks and clears the ports the device has; a greyed tick (a port it does not
// have, kept from another device) keeps what it shows. Ticking every port ticks All Input Ports.
TEST_F(EdidPageTest, AllInputPortsReachesOnlyThePortsOffered) {
    g_Setting.EdidPortMask = 0x0100;
    Page();
    Button(IDC_EDID_ALL_PORTS)->click();
    EXPECT_EQ(TickedBoxes(), (std::vector<int>{0, 1, 2, 3, 8}));
    Button(IDC_EDID_ALL_PORTS)->click();
    EXPECT_EQ(TickedBoxes(), std::vector<int>{8});
    EXPECT_FALSE(Button(IDC_EDID_ALL_PORTS)->isChecked());
    Tick({0, 1, 2, 3});
    EXPECT_TRUE(Button(IDC_EDID_ALL_PORTS)->isChecked());
}

// A device with EDID memory has nothing to explain: the line stays hidden.
TEST_F(EdidPageTest, ADeviceWithEdidMemoryShowsNoReason) {
    Page();
    EXPECT_FALSE(FindControl(&Page(), IDC_EDID_REASON)->isVisibleTo(&Page()));
    EXPECT_TRUE(Enabled(IDC_EDID_ALL_PORTS));
    EXPECT_TRUE(Enabled(IDC_EDID_GROUP_INVENTORY));
}

TEST_F(EdidPageTest, BackupSavesEveryPortBesideTheChosenFile) {
    orvsim::SimConnectDisplay(Root(), 0, orvsim::SimDisplay::Uhd2160);
    orvsim::SimDisconnectDisplay(Root(), 3);
    // The chosen folder has a dot in its name; the files stay in it.
    ASSERT_EQ(::mkdir((m_Dir + "/site.a").c_str(), 0755), 0);
    const std::string stem = m_Dir + "/site.a/MyEDID";
    WriteFile(stem + "_Monitor_04.bin", Bytes(256, 0x77)); // from an earlier backup
    Page();
    prompts.QueueFile(stem + ".bin");
    Button(IDC_EDID_BACKUP)->click();

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadFile(EdidBackupName(stem, false, i + 1)), orvsim::SimInputEdid(Root(), 0, i));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(EdidBackupName(stem, true, i + 1)), orvsim::SimMonitorEdid(Root(), i));
    EXPECT_FALSE(std::ifstream(stem + "_Monitor_04.bin").good());
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Information);
    EXPECT_EQ(LastBox(), "The overall result of EDID backup \r\n\r\nInput Port List :\r\n"
                         "File name: " +
                             stem +
                             "_Input_??.bin \r\n Passed :  1  2  3  4  "
                             "\r\n Failed :  \r\n\r\nMonitor List :\r\nFile name: " +
                             stem + "_Monitor_??.bin \r\n Passed :  1  2  3  \r\n Failed :  4  ");
    // Inputs are read from bank 0, monitors with the page's bank.
    const auto reads = Frames(0x09);
    ASSERT_EQ(reads.size(), 4u * 2u + 3u * 2u + 1u);
    EXPECT_EQ(reads.front().params, (Bytes{0x0C, 0x00, 0x00, 0x00, 128}));
    EXPECT_EQ(reads.back().params, (Bytes{0x14, 0x00, 0x00, 0x03, 128}));

    // A backup file of the demo's kind decodes.
    const std::string program = FindEdidDecode();
    ASSERT_FALSE(program.empty()) << kEdidDecodeMissing;
    int status = 0;
    const std::string report = DecodeEdidFile(program, stem + "_Monitor_01.bin", &status);
    EXPECT_TRUE(StructuralErrors(report).empty()) << report;
}

// A pipe where a backup file goes is no file of the backup: neither written over (the port is
// told as failed) nor removed where the port could not be read; the other ports are saved.
TEST_F(EdidPageTest, BackupLeavesAPipeOfABackupsNameAsItIs) {
    orvsim::SimDisconnectDisplay(Root(), 3);
    const std::string stem = m_Dir + "/MyEDID";
    orvtest::PipeInPlace input(stem + "_Input_02.bin");
    orvtest::PipeInPlace monitor(stem + "_Monitor_04.bin");
    ASSERT_TRUE(input.Made());
    ASSERT_TRUE(monitor.Made());
    Page();
    prompts.QueueFile(stem + ".bin");
    Button(IDC_EDID_BACKUP)->click();
    EXPECT_TRUE(input.StillThere());
    EXPECT_TRUE(monitor.StillThere());
    EXPECT_FALSE(input.Waited() || monitor.Waited());
    EXPECT_EQ(ReadFile(EdidBackupName(stem, false, 1)), orvsim::SimInputEdid(Root(), 0, 0));
    EXPECT_EQ(LastBox(), "The overall result of EDID backup \r\n\r\nInput Port List :\r\n"
                         "File name: " +
                             stem +
                             "_Input_??.bin \r\n Passed :  1  3  4  "
                             "\r\n Failed :  2  \r\n\r\nMonitor List :\r\nFile name: " +
                             stem + "_Monitor_??.bin \r\n Passed :  1  2  3  \r\n Failed :  4  ");
}

TEST_F(EdidPageTest, BackupNeedsANameWithAnExtension) {
    Page();
    prompts.QueueFile(m_Dir + "/folder.x/MyEDID");
    Button(IDC_EDID_BACKUP)->click();
    EXPECT_EQ(LastBox(), "Error !\r\nIncorrect file name");
    EXPECT_TRUE(engine.Log().empty());
}

TEST_F(EdidPageTest, BuiltEdidRoundTripsThroughABackup) {
    Page();
    Pick(IDC_EDID_METHOD, 20); // 3840 x 2160
    Button(IDC_EDID_HDMI)->click();
    Button(IDC_EDID_DEFAULT_OPTIONS)->click();
    Tick({1});
    Button(IDC_EDID_MAKE)->click();
    prompts.QueueFile(m_Dir + "/round.bin");
    Button(IDC_EDID_BACKUP)->click();
    const Bytes file = ReadFile(m_Dir + "/round_Input_02.bin");
    EXPECT_EQ(file, DefaultHdmiBuild(15));
    const std::string program = FindEdidDecode();
    ASSERT_FALSE(program.empty()) << kEdidDecodeMissing;
    int status = 0;
    const std::string report = DecodeEdidFile(program, m_Dir + "/round_Input_02.bin", &status);
    EXPECT_TRUE(StructuralErrors(report).empty()) << report;
    EXPECT_NE(report.find("3840x2160"), std::string::npos) << report;
}

TEST_F(EdidPageTest, SaveStoresTheBuiltInResolution) {
    Page();
    Pick(IDC_EDID_RESOLUTION, 13);
    Button(IDC_EDID_SAVE)->click();
    EXPECT_EQ(Frames(0x0F).back().params, (Bytes{3, 13, 0, 0, 0}));
    EXPECT_EQ(Root().blobs["option.03"], (Bytes{13, 0, 0, 0}));
    EXPECT_EQ(LastBox(), "Done !");
    EXPECT_EQ(g_Setting.EdidMaxResolution, 13);

    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    engine.ClearLog();
    Button(IDC_EDID_SAVE)->click();
    EXPECT_EQ(LastBox(), "Error !\r\nFailed to communicate with device.");
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
}

TEST_F(EdidPageTest, ActionsWaitWhileAWorkerRuns) {
    Page();
    Tick({0});
    prompts.QueueFile(m_Dir + "/x.bin");
    g_bWorkerBusy = 1;
    Button(IDC_EDID_MAKE)->click();
    Button(IDC_EDID_BACKUP)->click();
    Button(IDC_EDID_SAVE)->click();
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
} // namespace orvtest
