// The keys of the application: the shortcuts the menu texts show run their commands with the
// commands' enabling and busy rules, Ctrl+N starts both views again, F6 and Shift+F6 move
// between the panes; and the toolbar's disabled icons follow its table.
#include "mainwinfixture.h"
#include "shell/frameicons.h"

#include <QTest>
#include <QToolBar>

namespace {

using orvtest::MainWinFixture;

class Keys : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        frame->LeftView()->m_tree->setFocus();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(Keys, EveryShortcutAMenuTextShowsIsBound) {
    const std::pair<int, const char*> expected[] = {
        {orv::ID_OPEN_DEVICE, "Ctrl+O"},       {orv::ID_SAVE_DEVICE, "Ctrl+S"},
        {orv::ID_DETECT_DEVICE, "Ctrl+T"},     {orv::ID_CONNECT_DEVICE, "Ctrl+C"},
        {orv::ID_DISCONNECT_DEVICE, "Ctrl+D"}, {orv::ID_REBOOT_DEVICE, "Ctrl+R"}};
    for (const auto& [id, keys] : expected)
        EXPECT_EQ(frame->Action(id)->shortcut(), QKeySequence(keys)) << id;
}

TEST_F(Keys, CtrlTDetectsAndCtrlCConnectsButNotWhileBusy) {
    orv::g_bUpgradeBusy = 1;
    Press(Qt::Key_T);
    orv::g_bUpgradeBusy = 0;
    EXPECT_EQ(Root(), nullptr);
    EXPECT_TRUE(engine.Log().empty());

    Press(Qt::Key_T);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Done !\r\nA total of 4 device(s) detected");
    Press(Qt::Key_C);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    Press(Qt::Key_D);
    EXPECT_EQ(View()->m_pSheet, nullptr);
}

TEST_F(Keys, CtrlNStartsBothViewsAgainUnlessAWorkerRuns) {
    orv::g_Setting.LinkType = 0;
    orv::g_wLinkType = 1;
    orv::g_bUpgradeBusy = 1;
    Press(Qt::Key_N);
    EXPECT_EQ(orv::g_wLinkType, 1); // refused: the main view was not started again
    orv::g_bUpgradeBusy = 0;
    Press(Qt::Key_N);
    EXPECT_EQ(orv::g_wLinkType, 0); // the main view's start-up work ran
}

TEST_F(Keys, F6AndShiftF6MoveToTheOtherPane) {
    QWidget* tree = frame->LeftView()->m_tree;
    ASSERT_EQ(QApplication::focusWidget(), tree);
    Press(Qt::Key_F6, Qt::NoModifier);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == View() || View()->isAncestorOf(focus));
    Press(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    Press(Qt::Key_F6, Qt::ShiftModifier);
    focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == View() || View()->isAncestorOf(focus));
    Press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tree);
}

TEST(ToolbarIcons, ADashInTheTableMeansTheNormalIconWhenDisabled) {
    // Open, Save, Save As, Detect and Communication Port have no disabled icon of their own.
    const int same[] = {orv::ID_OPEN_DEVICE, orv::ID_SAVE_DEVICE, orv::ID_SAVE_DEVICE_AS,
                        orv::ID_DETECT_DEVICE, orv::ID_COMMUNICATION_PORT};
    const int own[] = {orv::ID_NEW_DEVICE,    orv::ID_CONNECT_DEVICE,    orv::ID_DISCONNECT_DEVICE,
                       orv::ID_REBOOT_DEVICE, orv::ID_APPLY_ALL_DEVICES, orv::ID_ADD_NEW_DEVICE,
                       orv::ID_REMOVE_DEVICE, orv::ID_COPY_DEVICE,       orv::ID_PARSE_DEVICE,
                       orv::ID_EDIT_ALIAS,    orv::ID_JOIN_GROUP,        orv::ID_QUIT_GROUP};
    auto image = [](int id, QIcon::Mode mode) {
        return orv::CommandIcon(id, 24).pixmap(24, mode).toImage();
    };
    for (int id : same)
        EXPECT_EQ(image(id, QIcon::Disabled), image(id, QIcon::Normal)) << id;
    for (int id : own)
        EXPECT_NE(image(id, QIcon::Disabled), image(id, QIcon::Normal)) << id;
}

} // namespace
