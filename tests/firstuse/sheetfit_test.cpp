// The information page is seen whole: the window grows to the sheet when the pane is too
// narrow (the tree keeps its width), and every tab has an icon of its own.
#include "mainwinfixture.h"
#include "shell/core/pagechoice.h"
#include "shell/propsht.h"
#include "shell/tabicons.h"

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
    frame->OnCommand(orv::ID_CONNECT_DEVICE);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    QApplication::processEvents();
    EXPECT_GT(frame->width(), 700);
    EXPECT_EQ(Left()->width(), treeWidth);
    EXPECT_GE(View()->viewport()->width(), View()->m_pSheet->width());
    EXPECT_EQ(View()->horizontalScrollBar()->maximum(), 0);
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
