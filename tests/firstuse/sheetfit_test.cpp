// The information page is seen whole: the window grows to the sheet when the pane is too
// narrow (the tree keeps its width); every sheet sits at the pane's top left, also after a wide
// one has widened the window; and every tab has an icon of its own.
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/core/pagechoice.h"
#include "shell/propsht.h"
#include "shell/tabicons.h"
#include "tests/support/demochain.h"

#include <QScrollBar>
#include <QSplitter>

namespace {

using orvtest::MainWinFixture;

class SheetFit : public MainWinFixture {};

TEST_F(SheetFit, TheWindowGrowsSoTheInformationPageIsNotCut) {
    // The offscreen screen is 800 wide: a narrow tree leaves room for the sheet.
    frame->resize(700, 550);
    frame->show();
    frame->findChild<QSplitter*>("Splitter")->setSizes({20, 680});
    Detect();
    const int treeWidth = Left()->width();
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    QApplication::processEvents();
    EXPECT_GT(frame->width(), 700);
    EXPECT_EQ(Left()->width(), treeWidth);
    EXPECT_GE(View()->viewport()->width(), View()->m_pSheet->width());
    EXPECT_EQ(View()->horizontalScrollBar()->maximum(), 0);
}

class SheetPlace : public MainWinFixture {
protected:
    SheetPlace() : MainWinFixture(orvtest::DemoChainText()) {}
};

TEST_F(SheetPlace, EverySheetSitsAtThePanesTopLeftAfterTheWideOneToo) {
    frame->resize(1000, 700);
    frame->show();
    frame->findChild<QSplitter*>("Splitter")->setSizes({200, 800});
    Detect();
    // The 16 x 16 matrix first (its sheet the widest), then smaller sheets in the pane it left.
    for (const int port : {0, -1, 7, 3}) {
        SCOPED_TRACE(port);
        Left()->Doc().Select(port < 0 ? Root() : Root()->Child(port));
        orv::Commands().Run(orv::ID_CONNECT_DEVICE);
        ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
        QApplication::processEvents();
        QWidget* sheet = View()->m_pSheet;
        EXPECT_EQ(sheet->mapTo(View()->viewport(), QPoint(0, 0)),
                  QPoint(0, orv::kTitleStripHeight));
        if (port != 0) {
            EXPECT_LT(sheet->width(), View()->viewport()->width()) << "room on its right";
        }
    }
}

TEST(TabIcons, EveryTitleHasItsOwn) {
    const uint8_t kinds[] = {orv::kTitleInfo,    orv::kTitleSetting, orv::kTitleSchedule,
                             orv::kTitleUpgrade, orv::kTitleEdid,    orv::kTitleTools,
                             orv::kTitleDebug,   orv::kTitleVideo};
    for (uint8_t a : kinds) {
        for (uint8_t b : kinds) {
            if (a < b) {
                EXPECT_NE(orv::TabIcon(a).pixmap(16, 16).toImage(),
                          orv::TabIcon(b).pixmap(16, 16).toImage())
                    << int(a) << " and " << int(b);
            }
        }
    }
}

} // namespace
