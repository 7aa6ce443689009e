// The status-bar controls: their panes, and setters from a worker applied on the UI thread.
#include "platform/qt/qtplatform.h"
#include "shell/statusprogress.h"
#include "shell/statusstatic.h"
#include "widgets/controlid.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Fixture that puts both controls on the status bar of a real window and routes their setters
// through a Qt dispatcher. The tests then compare what a control shows before and after the event
// loop runs, which is how a queued call is told apart from a direct one.
class StatusControls : public ::testing::Test {
protected:
    void SetUp() override {
        orv::SetUiDispatcher(&m_dispatcher);
        m_link = new orv::CStatusStatic(m_window.statusBar());
        m_progress = new orv::CStatusProgress(m_window.statusBar());
        ASSERT_TRUE(m_link->Create(m_window.statusBar(), orv::kLinkIconPaneId));
        ASSERT_TRUE(m_progress->Create(m_window.statusBar(), orv::kProgressPaneId));
    }
    // The global dispatcher pointer is cleared here because the fixture's members, m_dispatcher
    // among them, are destroyed only after TearDown returns.
    void TearDown() override { orv::SetUiDispatcher(nullptr); }

    orv::QtUiDispatcher m_dispatcher;
    QMainWindow m_window;
    orv::CStatusStatic* m_link = nullptr;
    orv::CStatusProgress* m_progress = nullptr;
};

TEST_F(StatusControls, CreatedOnTheirPanes) {
    EXPECT_EQ(orv::FindControl(m_window.statusBar(), orv::kLinkIconPaneId), m_link);
    EXPECT_EQ(orv::FindControl(m_window.statusBar(), orv::kProgressPaneId), m_progress);
    EXPECT_EQ(m_progress->minimum(), 0);
    EXPECT_EQ(m_progress->maximum(), 100);
    EXPECT_EQ(m_progress->value(), 0);
    EXPECT_FALSE(m_link->IsBusy());
    EXPECT_FALSE(m_link->pixmap().isNull());
    // Without a parent Create must report failure, so a temporary object is enough.
    EXPECT_FALSE(orv::CStatusStatic().Create(nullptr, orv::kLinkIconPaneId));
}

TEST_F(StatusControls, WorkerCallsTakeEffectOnTheUiThread) {
    std::thread worker([this] {
        m_progress->SetPos(42);
        m_link->SetBusy(true);
    });
    // Joining first means both setters have returned, so the old values seen next are due to
    // queuing and not to a slow thread.
    worker.join();
    // Nothing was touched from the worker itself.
    EXPECT_EQ(m_progress->value(), 0);
    EXPECT_FALSE(m_link->IsBusy());
    // Runs the queued calls on this thread; the position goes from 0 to 42 only here.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_progress->value(), 42);
    EXPECT_TRUE(m_link->IsBusy());
    EXPECT_EQ(m_link->pixmap().toImage(), orv::CStatusStatic::LinkPixmap(true).toImage());
}

TEST_F(StatusControls, UiThreadCallsApplyAtOnce) {
    m_progress->SetPos(7);
    m_link->SetBusy(true);
    EXPECT_EQ(m_progress->value(), 7);
    EXPECT_TRUE(m_link->IsBusy());
}

TEST_F(StatusControls, CallsForAGoneControlAreDropped) {
    std::thread worker([this] { m_progress->SetPos(99); });
    worker.join();
    // The call with 99 is still queued at this point, so its target dies before it is delivered.
    delete m_progress;
    m_progress = nullptr;
    QCoreApplication::processEvents(); // must not touch the deleted bar
    SUCCEED();
}

} // namespace
