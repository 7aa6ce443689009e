// The routing pages in the whole window on the demo chain: detect, connect the 16 x 16 matrix,
// open its Setting tab from the sheet, route, save a preset under a name and recall it; its
// last ports in a window too narrow for all of them, beside the row names; then the
// switcher/splitter in its 2-Bus method.
#include "pages/alias.h"
#include "pages/matrixpage.h"
#include "pages/routingoverlay.h"
#include "pages/saveas.h"
#include "pages/swsplitterpage.h"
#include "session/pagetext.h"
#include "settings/core/aliasfile.h"
#include "shell/propsht.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/sim/simrouting.h"
#include "tests/support/demochain.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace orv {
namespace {

class RoutingInTheWindow : public orvtest::MainWinFixture {
protected:
    RoutingInTheWindow() : MainWinFixture(orvtest::DemoChainText()) {}

    void SetUp() override {
        MainWinFixture::SetUp();
        m_SavedPresetAlias = g_PresetAlias;
        g_Setting.OptionFlags = kOptionAutoApply;
        frame->show();
        Detect();
        prompts.Clear();
    }
    void TearDown() override {
        g_PresetAlias = m_SavedPresetAlias;
        MainWinFixture::TearDown();
    }

    // Connects the device on the root's port and shows its Setting tab; the page it shows.
    template <typename Page> Page* ShowSetting(int port, PageKind kind) {
        Left()->Doc().Select(Root()->Child(port));
        View()->AcquireDevice(0);
        CAllControlsSheet* sheet = View()->m_pSheet;
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        auto* page = dynamic_cast<Page*>(sheet->Page(kind));
        EXPECT_NE(page, nullptr);
        if (page)
            sheet->setCurrentWidget(page);
        return page;
    }
    orvsim::SimDevice& Device(const orvsim::SimPath& path) { return *engine.Chain().Find(path); }

    std::array<PRESET_ALIAS, kPresetAliasCount> m_SavedPresetAlias;
};

QRect WindowRect(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The part of w that the window shows: cut by every widget it lies in.
QRect InView(const QWidget* w) {
    QRect r = WindowRect(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        r &= WindowRect(p);
    return r;
}

TEST_F(RoutingInTheWindow, RoutesOnThe16x16MatrixAndKeepsANamedPreset) {
    auto* page = ShowSetting<CMatrixPage>(0, PageKind::Matrix);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->PageReady());
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_NE(FindControl(page, kIdOutButton + 15), nullptr);
    const orvsim::SimPath matrix{0x00, 0x00};

    page->OnButtonIn(2);
    page->OnButtonOut(5);
    EXPECT_EQ(orvsim::SimReadOutput(Device(matrix), 5).maskB, 0x02);
    EXPECT_EQ(page->Overlay()->Lines(), (std::vector<RouteLine>{{2, 5, kLineRed}}));

    // Save as preset 4 under a name.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSaveAs*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        static_cast<QComboBox*>(FindControl(dialog, 1601))->setCurrentIndex(3);
        dialog->OnOK();
    });
    page->OnSaveAs();
    EXPECT_EQ(prompts.Last().text, PageMsg(6));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CAlias*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        static_cast<QLineEdit*>(FindControl(dialog, 1029))->setText("Lecture");
        dialog->OnOK();
    });
    page->OnAlias();
    auto* list = static_cast<QComboBox*>(FindControl(page, kIdPresetList));
    EXPECT_EQ(list->itemText(3), "Preset 4-Lecture");

    // Route something else, then recall the named preset: the lines follow.
    page->OnButtonOut(7);
    EXPECT_EQ(page->Overlay()->Lines().size(), 2u);
    prompts.Clear();
    page->OnRecall();
    EXPECT_EQ(prompts.Last().text, PageMsg(6));
    EXPECT_EQ(page->Overlay()->Lines(), (std::vector<RouteLine>{{2, 5, kLineRed}}));
    EXPECT_EQ(orvsim::SimReadOutput(Device(matrix), 7).maskB, 0);
    for (const orvsim::SimFrame& f : engine.Log()) {
        if (f.command == TC_SET_SERVICE_SETTING || f.command == TC_RECALL_PRESET) {
            EXPECT_TRUE(f.addressed);
        }
    }
}

// A window too narrow for every port: the ports scroll sideways beside the row names, which stay
// in view at the height of their rows, as a spreadsheet keeps its first column; the page itself
// does not scroll sideways.
TEST_F(RoutingInTheWindow, The16x16PageKeepsItsRowNamesInViewBesideItsLastPorts) {
    auto* page = ShowSetting<CMatrixPage>(0, PageKind::Matrix);
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    QScrollArea* sheetScroll = View()->m_pSheet->PageScroll(page);
    QScrollArea* ports = page->PortArea();
    ASSERT_NE(sheetScroll, nullptr);
    ASSERT_NE(ports, nullptr);
    // A pane wider than the page's least width and narrower than all its ports (the tree keeps
    // its width, the pane takes what the window gains).
    const int least = page->minimumWidth();
    const int whole = CAllControlsSheet::PageNeed(page).width();
    frame->resize(frame->width() + (least + whole) / 2 - sheetScroll->viewport()->width(),
                  frame->height());
    QApplication::processEvents();
    ASSERT_GE(sheetScroll->viewport()->width(), least);
    ASSERT_LT(sheetScroll->viewport()->width(), whole);
    EXPECT_GT(ports->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(sheetScroll->horizontalScrollBar()->maximum(), 0);

    ports->horizontalScrollBar()->setValue(ports->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const std::pair<int, int> rows[] = {
        {kIdEqLabel, kIdEQ + 15},         {kIdInMark, kIdInButton + 15},
        {kIdOutMark, kIdOutButton + 15},  {kIdVideoLabel, kIdVideoOn + 15},
        {kIdAudioLabel, kIdAudioOn + 15}, {kIdPELabel, kIdPE + 15},
        {kIdVolumeLabel, kIdVolume + 15}, {kIdAutoScanLabel, kIdAutoScan + 15},
    };
    for (const auto& [nameId, controlId] : rows) {
        SCOPED_TRACE(nameId);
        QWidget* name = FindControl(page, nameId);
        QWidget* control = FindControl(page, controlId);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(control, nullptr);
        sheetScroll->ensureWidgetVisible(control, 0, 0); // the page may scroll up and down
        QApplication::processEvents();
        EXPECT_EQ(InView(name), WindowRect(name));
        EXPECT_EQ(InView(control), WindowRect(control));
        const int centre = WindowRect(name).center().y();
        EXPECT_GE(centre, WindowRect(control).top());
        EXPECT_LE(centre, WindowRect(control).bottom());
    }
    EXPECT_TRUE(InView(FindControl(page, kIdOutButton)).isEmpty()); // port 1 is out of sight
}

TEST_F(RoutingInTheWindow, RoutesABusOfTheSwitcherSplitter) {
    auto* page = ShowSetting<CSwSplitterPage>(7, PageKind::SwSplitter);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->PageReady());
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(page->Method(), RoutingMethod::TwoBus);
    EXPECT_EQ(page->BusB(), 3);
    page->OnButtonOut(8);
    page->ButtonInProcess(3);
    const orvsim::SimPath sw{0x00, 0x07};
    for (int m = 6; m <= 8; ++m)
        EXPECT_EQ(orvsim::SimReadOutput(Device(sw), m).maskB, 0x04) << m;
    EXPECT_EQ(orvsim::SimReadOutput(Device(sw), 1).maskB, 0x01);
    int blue = 0;
    for (const RouteLine& l : page->Overlay()->Lines())
        blue += l.color == kLineBlue;
    EXPECT_EQ(blue, 3);
}

} // namespace
} // namespace orv
