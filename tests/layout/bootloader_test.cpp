// A matrix in its boot loader, detected and connected: in each of the three languages every page
// of its sheet says why it is greyed (the information page that the device runs its boot loader,
// the upgrade page under its LAN group), every page but the upgrade page offers nothing to click,
// the upgrade page keeps its firmware, and nothing the pages offer, clicked or run without a
// click, sends the device a word after they opened.
#include "link/common.h"
#include "maintenance/edidpage.h"
#include "maintenance/upgradepage.h"
#include "mainwinfixture.h"
#include "session/bootloaderreason.h"
#include "shell/core/commandline.h"
#include "shell/propsht.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <vector>

namespace orvtest {
// The file's own names: it shares its unity batch with the other layout tests.
namespace bootloader_test {
namespace {

// The demo's matrix, with its clock, EDID memory and LAN module, waiting for its firmware.
const char* kMatrixInBootLoader =
    "device 00 type=7 flags=0x0C00 fw=0x0105 code=MX0808 hw=2 sources=8 sinks=8 "
    "features=0x0CF4 bootend=16 row=32 pmend=0x2B0 deviceid=0x0400 eeprom=16 presets=8 "
    "schedules=4 clock=2024-05-17T09:30:00\n";

const char* const kLanguages[] = {"English", "TraditionalChinese", "SimplifiedChinese"};

// What a user can act on: a button, a choice, a field, a list or a slider.
bool TakesInput(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// The page's own controls (not the parts of a control, as a combo box's line or a list's bars).
std::vector<QWidget*> Controls(QWidget* page) {
    std::vector<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            part = part || TakesInput(p);
        if (!part && TakesInput(w) && w->isVisibleTo(page))
            out.push_back(w);
    }
    return out;
}

class BootLoaderSheet : public MainWinFixture, public ::testing::WithParamInterface<int> {
protected:
    BootLoaderSheet() : MainWinFixture(kMatrixInBootLoader) {}
    void SetUp() override {
        MainWinFixture::SetUp();
        m_savedLanguage = orv::g_bLanguage;
        m_savedCommandLine = orv::g_szCommandLine;
        orv::g_bLanguage = static_cast<uint8_t>(GetParam());
        orv::g_szCommandLine = "/DBG"; // the debug page too
        frame->show();
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        orv::g_bLanguage = m_savedLanguage;
        orv::g_szCommandLine = m_savedCommandLine;
    }
    // The visible line of the page that says the device runs its boot loader (null: none).
    static QLabel* ReasonLine(QWidget* page) {
        const QString reason = QString::fromUtf8(orv::BootLoaderReason());
        QLabel* found = nullptr;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisibleTo(page) && label->text() == reason) {
                EXPECT_EQ(found, nullptr) << "said twice";
                found = label;
            }
        return found;
    }

    uint8_t m_savedLanguage = 0;
    std::string m_savedCommandLine;
};

TEST_P(BootLoaderSheet, EveryPageSaysWhyItIsGreyedAndNothingReachesTheDevice) {
    Detect();
    ASSERT_NE(Root(), nullptr);
    ASSERT_TRUE(orv::IsBootLoaderRunning(Root()->m_NodeDescX));
    prompts.Clear(); // the detection's closing box
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    orv::CAllControlsSheet* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr) << prompts.Last().text;
    ASSERT_EQ(sheet->m_pMatrixPage, nullptr);
    for (QWidget* page : {sheet->m_pInfoPage, sheet->m_pSchedulePage, sheet->m_pUpgradePage,
                          sheet->m_pEDIDPage, sheet->m_pToolsPage, sheet->m_pDebugPage})
        ASSERT_NE(page, nullptr);

    // Every page opened, as its first showing opens it; what they read then is theirs.
    for (int i = 0; i < sheet->count(); ++i) {
        sheet->setCurrentIndex(i);
        QApplication::processEvents();
    }
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    engine.ClearLog();

    for (int i = 0; i < sheet->count(); ++i) {
        QWidget* page = sheet->widget(i);
        sheet->setCurrentIndex(i);
        QApplication::processEvents();
        SCOPED_TRACE(page->metaObject()->className());
        QLabel* reason = ReasonLine(page);
        ASSERT_NE(reason, nullptr) << "nothing says why";
        EXPECT_TRUE(reason->isEnabled());
        EXPECT_LE(reason->fontMetrics().horizontalAdvance(reason->text()),
                  reason->contentsRect().width());
        if (page == sheet->m_pUpgradePage) {
            // The way out of the boot loader stays: the firmware is programmed here.
            for (int id : {orv::IDC_UPG_FIRMWARE, orv::IDC_UPG_PROGRAM, orv::IDC_UPG_VERIFY,
                           orv::IDC_UPG_REBOOT})
                EXPECT_TRUE(orv::FindControl(page, id)->isEnabled()) << id;
            EXPECT_FALSE(orv::FindControl(page, orv::IDC_LAN_PROGRAM)->isEnabled());
            continue;
        }
        for (QWidget* w : Controls(page)) {
            EXPECT_FALSE(w->isEnabled())
                << w->metaObject()->className() << " " << orv::ControlId(w);
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->click();
        }
    }
    // Run without a click, the EDID page's actions refuse too.
    auto* edid = static_cast<orv::CEDIDPage*>(sheet->m_pEDIDPage);
    prompts.QueueFile("MyEDID.bin");
    edid->OnBnClickedSaveBuiltInEdid();
    edid->OnBnClickedMakeEdid();
    edid->OnBnClickedBackupAllEdids();
    EXPECT_TRUE(engine.Log().empty()) << int(engine.Log().front().command);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

INSTANTIATE_TEST_SUITE_P(Languages, BootLoaderSheet, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kLanguages[info.param]);
                         });

} // namespace
} // namespace bootloader_test
} // namespace orvtest
