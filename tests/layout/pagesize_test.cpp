// Every page whole, in every language: for every device kind of the demo chain (detected, and a
// hand-built broadcast chain) and each of the three languages, every page the sheet shows has at
// least the size it needs (a page that can show less than all of it, as the routing page of a
// wide device does, scrolls the rest in an area of its own), no visible control of it reaches
// outside the page or its group box, its captions are whole, its indicators and boxes have the
// height their style needs, no control crosses the frame or title of a group box it is laid
// over (in a page's own scroll area, what it shows at either end), and the sheet was as large as
// its largest page from the moment it was built.
#include "link/common.h"
#include "link/nodedescriptor.h"
#include "mainwinfixture.h"
#include "shell/core/commandline.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/support/demochain.h"
#include "topology/usericondlg.h"
#include "widgets/elidedlabel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <string>

namespace orvtest {
namespace {

struct DeviceCase {
    const char* name;
    // The node: "00" the device on the link, "00.05.00" the one on port 0 of the device on its
    // port 5; for a hand-built chain the slots below its root transmitter ("" the root).
    const char* path;
    bool handBuilt;
    bool bootLoader; // the device runs its boot loader
};

const DeviceCase kDevices[] = {
    {"Matrix8x8WithClock", "00", false, false},
    {"Matrix8x8InBootLoader", "00", false, true},
    {"Matrix16x16", "00.00", false, false},
    {"SwitchSplitter", "00.07", false, false},
    {"Extender", "00.01", false, false},
    {"FiberExtender", "00.02", false, false},
    {"Receiver", "00.03", false, false},
    {"FiberReceiver", "00.04", false, false},
    {"Repeater", "00.05", false, false},
    {"ReceiverBehindRepeater", "00.05.00", false, false},
    {"Kvm", "00.06", false, false},
    {"HandBuiltTx16", "", true, false},
    {"HandBuiltReceiver", "00", true, false},
    {"HandBuiltRepeater", "03", true, false},
};

void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kLanguages[] = {"English", "TraditionalChinese", "SimplifiedChinese"};

using PageCase = std::tuple<DeviceCase, int>;

std::string Describe(const QWidget* w) {
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        s += " '" + w->objectName().toStdString() + "'";
    if (auto* label = qobject_cast<const QLabel*>(w))
        s += " \"" + label->text().toStdString() + "\"";
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        s += " \"" + button->text().toStdString() + "\"";
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        s += " \"" + group->title().toStdString() + "\"";
    const QRect r = w->geometry();
    s += " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
    if (qobject_cast<const QGroupBox*>(w)) {
        const QRect in = w->contentsRect().translated(r.topLeft());
        s += " (inside " + std::to_string(in.x()) + "," + std::to_string(in.y()) + " " +
             std::to_string(in.width()) + "x" + std::to_string(in.height()) + ")";
    }
    return s;
}

// Children of a control (a combo box's line, a table's viewport) are the control's own business;
// a scroll area of plain controls (the routing page's ports) is a part of the page.
bool InsideAControl(const QWidget* w, const QWidget* page) {
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (!qobject_cast<const QGroupBox*>(p) && !qobject_cast<const QScrollArea*>(p) &&
            std::string_view(p->metaObject()->className()) != "QWidget")
            return true;
    return false;
}

// What the page shows of w, in the page's coordinates: in a scroll area, the part inside its
// viewport (empty when it is scrolled out of sight).
QRect ShownRect(const QWidget* w, const QWidget* page) {
    QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget()) {
        auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p)
            r &= QRect(p->mapTo(page, QPoint(0, 0)), p->size());
    }
    return r;
}

int TextWidth(const QWidget* w, const QString& text) {
    return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

void ExpectWhole(QWidget* page) {
    const QRect pageRect = page->rect();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(page) || InsideAControl(w, page))
            continue;
        const QRect r = ShownRect(w, page);
        if (r.isEmpty())
            continue;
        SCOPED_TRACE(Describe(w));
        EXPECT_TRUE(pageRect.contains(r))
            << "outside its page " << pageRect.width() << "x" << pageRect.height();
        if (auto* group = qobject_cast<QGroupBox*>(w->parentWidget())) {
            EXPECT_TRUE(group->rect().contains(w->geometry())) << "outside its group box";
        }
        QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!qobject_cast<orv::CElidedLabel*>(label) && !label->wordWrap() &&
                label->pixmap().isNull() && !label->text().isEmpty()) {
                EXPECT_LE(TextWidth(label, label->text()) + 2 * label->margin(),
                          label->contentsRect().width())
                    << "caption cut";
            }
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            const bool radio = qobject_cast<QRadioButton*>(w);
            const int indicator = style->pixelMetric(
                radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, w);
            const int indicatorHeight = style->pixelMetric(
                radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr,
                w);
            const QString text = static_cast<QAbstractButton*>(w)->text();
            EXPECT_GE(w->height(), indicatorHeight) << "indicator cut";
            int needed = indicator;
            if (!text.isEmpty())
                needed += style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                   : QStyle::PM_CheckBoxLabelSpacing,
                                             nullptr, w) +
                          TextWidth(w, text);
            EXPECT_GE(w->width(), needed) << "indicator or caption cut";
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (!button->text().isEmpty()) {
                EXPECT_LE(TextWidth(button, button->text()) + 4, button->width()) << "caption cut";
            }
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                   qobject_cast<QLineEdit*>(w)) {
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "box lower than its style";
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (!group->title().isEmpty()) {
                EXPECT_LE(TextWidth(group, group->title()), group->width()) << "title cut";
            }
        }
    }
}

// A control laid over a group box that is not its parent (every table-built page's controls,
// the routing lines' surface, the port-control page's ports and buttons) sits inside the box's
// frame, below its title, or clear of the box altogether.
void ExpectClearOfFrames(QWidget* page) {
    std::vector<QGroupBox*> boxes;
    for (QGroupBox* box : page->findChildren<QGroupBox*>())
        if (box->isVisibleTo(page))
            boxes.push_back(box);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(page) || InsideAControl(w, page) ||
            qobject_cast<QGroupBox*>(w))
            continue;
        const QRect r = ShownRect(w, page);
        if (r.isEmpty())
            continue;
        for (QGroupBox* box : boxes) {
            if (box->isAncestorOf(w))
                continue;
            const QPoint at = box->mapTo(page, QPoint(0, 0));
            if (!r.intersects(QRect(at, box->size())))
                continue;
            EXPECT_TRUE(box->contentsRect().translated(at).contains(r))
                << Describe(w) << " across the frame or title of " << Describe(box);
        }
    }
}

class PageSize : public MainWinFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    PageSize() : MainWinFixture(DemoChainText()) {}
    void SetUp() override {
        MainWinFixture::SetUp();
        m_savedLanguage = orv::g_bLanguage;
        m_savedCommandLine = orv::g_szCommandLine;
        orv::g_bLanguage = static_cast<uint8_t>(std::get<1>(GetParam()));
        orv::g_szCommandLine = "/DBG"; // every page, the debug page too
        // A usual window where the screen begins: it grows for the sheet as far as the screen
        // lets it.
        frame->setGeometry(0, 0, 700, 500);
        frame->show();
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        orv::g_bLanguage = m_savedLanguage;
        orv::g_szCommandLine = m_savedCommandLine;
    }

    orv::CTuningNode* Select(const DeviceCase& c) {
        orv::CTuningNode* node = nullptr;
        if (c.handBuilt) {
            auto top = orv::BuildNewTopology(6); // Tx 16-Port
            PlaceDevice(top.get(), 0, kRx300);
            orv::CTuningNode* repeater = PlaceDevice(top.get(), 3, kRepeater);
            PlaceDevice(repeater, 0, kRx300);
            Left()->Doc().SetManual(true);
            Left()->InstallTopology(std::move(top));
            node = Root();
            for (std::string path = c.path; node && !path.empty();) {
                node = node->Child(std::stoi(path.substr(0, 2), nullptr, 16));
                path = path.size() > 3 ? path.substr(3) : "";
            }
        } else {
            Detect();
            node = Root();
            for (std::string path = std::string(c.path).substr(2); node && !path.empty();) {
                path = path.substr(1);
                node = node->Child(std::stoi(path.substr(0, 2), nullptr, 16));
                path = path.substr(2);
            }
        }
        if (node && c.bootLoader)
            node->m_NodeDescX.wDeviceFlags |= orv::kDeviceBootLoader;
        Left()->Doc().Select(node);
        return node;
    }

    uint8_t m_savedLanguage = 0;
    std::string m_savedCommandLine;
};

TEST_P(PageSize, EveryPageIsWholeAndTheSheetHoldsItFromTheStart) {
    const DeviceCase& c = std::get<0>(GetParam());
    orv::CTuningNode* node = Select(c);
    ASSERT_NE(node, nullptr);
    View()->AcquireDevice(c.handBuilt ? 1 : 0);
    orv::CAllControlsSheet* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr) << prompts.Last().text;
    const QSize built = sheet->m_rcSheetDestination.size();
    QApplication::processEvents();

    for (int i = 0; i < sheet->count(); ++i) {
        sheet->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = sheet->widget(i);
        SCOPED_TRACE(page->objectName().toStdString());
        const QSize need = orv::CAllControlsSheet::PageNeed(page);
        EXPECT_GE(page->width(), page->minimumWidth());
        EXPECT_GE(page->height(), need.height());
        const QList<QScrollArea*> areas = page->findChildren<QScrollArea*>();
        if (page->width() < need.width()) {
            EXPECT_FALSE(areas.isEmpty()) << "narrower than it needs, and nothing of it scrolls";
        }
        ExpectWhole(page);
        ExpectClearOfFrames(page);
        for (QScrollArea* area : areas) {
            QScrollBar* bar = area->horizontalScrollBar();
            if (bar->maximum() == 0)
                continue;
            SCOPED_TRACE("scrolled to the end");
            bar->setValue(bar->maximum());
            QApplication::processEvents();
            ExpectWhole(page);
            ExpectClearOfFrames(page);
            bar->setValue(0);
        }
    }
    // Built once, the sheet already had the room every page took when it was shown.
    const QSize natural = sheet->NaturalSize();
    EXPECT_LE(natural.width(), built.width());
    EXPECT_LE(natural.height(), built.height());
    // The window grew for it without leaving the screen.
    const QRect available = frame->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(frame->frameGeometry()));
}

INSTANTIATE_TEST_SUITE_P(DemoChain, PageSize,
                         ::testing::Combine(::testing::ValuesIn(kDevices), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    kLanguages[std::get<1>(info.param)];
                         });

// The user-icon dialog's captions ("Import icon file (.ico) for this button") in every language.
class UserIconDialog : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { m_saved = orv::g_bLanguage; }
    void TearDown() override { orv::g_bLanguage = m_saved; }
    uint8_t m_saved = 0;
};

TEST_P(UserIconDialog, ItsCaptionsAreWhole) {
    orv::g_bLanguage = static_cast<uint8_t>(GetParam());
    orv::g_bUserIconSlot = 20;
    orv::g_bUserIconFromFile = 0;
    orv::CUserIcon dialog("/nonexistent-folder");
    dialog.show();
    QApplication::processEvents();
    ExpectWhole(&dialog);
}

INSTANTIATE_TEST_SUITE_P(Languages, UserIconDialog, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kLanguages[info.param]);
                         });

} // namespace
} // namespace orvtest
