// The job runner with a fake worker on the real Qt dispatcher: reports arrive in order on the
// UI thread, the busy flag outlives the end handler, pause and stop behave as the workers need,
// the join is bounded, and a box from a worker never blocks it.
#include "session/jobrunner.h"

#include "platform/qt/qtplatform.h"
#include "tests/support/fakeprompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orv;

class RecordingReceiver : public IJobReceiver {
public:
    void OnJobProgress(int pos) override {
        EXPECT_TRUE(IsUiThread());
        progress.push_back(pos);
    }
    // A busy bar (no total known) is recorded as -1.
    void OnJobProgressUnknown() override {
        EXPECT_TRUE(IsUiThread());
        progress.push_back(-1);
    }
    void OnJobStatus(const std::string& text) override {
        EXPECT_TRUE(IsUiThread());
        status.push_back(text);
    }
    std::vector<int> progress;
    std::vector<std::string> status;
};

class JobRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { SetUiDispatcher(&m_dispatcher); }
    void TearDown() override {
        SetUiDispatcher(nullptr);
        g_bTestBusy = 0;
    }
    // Runs the event loop until pred holds or 5 s pass.
    static bool WaitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, 5000); }
    QtUiDispatcher m_dispatcher;
    RecordingReceiver m_receiver;
    static inline std::atomic<int> g_bTestBusy{0};
};

TEST_F(JobRunnerTest, ReportsArriveInOrderAndTheBusyFlagOutlivesTheEndHandler) {
    JobRunner runner(&m_receiver);
    int busyDuringEnd = -1;
    JobEnd seen;
    ASSERT_TRUE(runner.Start(
        "fake", &g_bTestBusy,
        [](JobControl&, IJobReport& report) {
            report.ProgressUnknown();
            for (int pos : {0, 25, 50, 75, 100})
                report.Progress(pos);
            report.Status("half");
            JobEnd end;
            end.iResult = 7;
            end.iMessageRow = 22;
            return end;
        },
        [&](const JobEnd& end) {
            busyDuringEnd = g_bTestBusy.load();
            seen = end;
        }));
    EXPECT_EQ(g_bTestBusy.load(), 1);
    EXPECT_FALSE(runner.Start("second", nullptr, {}, {})) << "one job at a time";
    ASSERT_TRUE(WaitFor([&] { return g_bTestBusy.load() == 0; }));
    EXPECT_EQ(busyDuringEnd, 1);
    EXPECT_EQ(seen.iResult, 7);
    EXPECT_EQ(seen.iMessageRow, 22);
    EXPECT_EQ(m_receiver.progress, (std::vector<int>{-1, 0, 25, 50, 75, 100}));
    EXPECT_EQ(m_receiver.status, (std::vector<std::string>{"half"}));
    EXPECT_FALSE(runner.Running());
    EXPECT_TRUE(runner.Join(1000));
}

TEST_F(JobRunnerTest, PauseHoldsTheWorkerAndStopIsHonouredWhilePaused) {
    JobRunner runner(&m_receiver);
    std::atomic<int> records{0};
    std::atomic<bool> stoppedSilently{false};
    runner.Pause();
    ASSERT_TRUE(runner.Start("paused", &g_bTestBusy,
                             [&](JobControl& control, IJobReport&) {
                                 // Records without end: only the stop ends the job, however
                                 // late the test gets to pause it.
                                 for (;;) {
                                     if (!control.CheckPoint()) {
                                         stoppedSilently = true;
                                         JobEnd end;
                                         end.bStopped = true;
                                         return end;
                                     }
                                     ++records;
                                     std::this_thread::yield();
                                 }
                             },
                             {}));
    // Start clears an old pause: the job runs until paused again.
    ASSERT_TRUE(WaitFor([&] { return records.load() > 0; }));
    runner.Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int held = records.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(records.load(), held) << "a paused worker makes no progress";
    EXPECT_FALSE(stoppedSilently.load());
    runner.RequestStop();
    EXPECT_TRUE(runner.Join(2000));
    EXPECT_TRUE(stoppedSilently.load());
    ASSERT_TRUE(WaitFor([&] { return g_bTestBusy.load() == 0; }));
}

TEST_F(JobRunnerTest, JoinIsBoundedWhileTheWorkerStillRuns) {
    JobRunner runner(&m_receiver);
    std::atomic<bool> release{false};
    ASSERT_TRUE(runner.Start("slow", nullptr,
                             [&](JobControl&, IJobReport&) {
                                 while (!release.load())
                                     std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 return JobEnd{};
                             },
                             {}));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(runner.Join(50));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    release = true;
    EXPECT_TRUE(runner.Join(5000));
}

TEST_F(JobRunnerTest, AQuestionFromAWorkerIsShownLaterAndNeverBlocksIt) {
    QtPrompts prompts; // the real boxes, shown on the UI thread
    SetPrompts(&prompts);
    JobRunner runner(&m_receiver);
    std::atomic<int> answer{-1};
    ASSERT_TRUE(runner.Start("asks", nullptr,
                             [&](JobControl&, IJobReport&) {
                                 answer = static_cast<int>(GetPrompts().Message(
                                     "Continue?", MsgIcon::Question, MsgButtons::OkCancel));
                                 return JobEnd{};
                             },
                             {}));
    // The worker ends without anyone closing a box: the UI thread is not even running events.
    EXPECT_TRUE(runner.Join(5000));
    EXPECT_EQ(answer.load(), static_cast<int>(MsgResult::Cancel));
    // The box was queued for the UI thread: it shows now, and is closed as it appears.
    int closed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                EXPECT_EQ(box->text().toStdString(), "Continue?");
                box->reject();
                ++closed;
            }
    });
    closer.start(10);
    EXPECT_TRUE(WaitFor([&] { return closed == 1; }));
    closer.stop();
    SetPrompts(nullptr);
}

TEST_F(JobRunnerTest, ReportsAfterTheRunnerIsGoneAreDropped) {
    std::atomic<bool> ended{false};
    {
        JobRunner runner(&m_receiver);
        ASSERT_TRUE(runner.Start(
            "late", nullptr,
            [&](JobControl&, IJobReport& report) {
                report.Progress(42);
                ended = true;
                return JobEnd{};
            },
            [&](const JobEnd&) { ADD_FAILURE() << "end handler ran after the runner went"; }));
        ASSERT_TRUE(runner.Join(5000));
    } // the runner goes before the UI thread ran the posts
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(m_receiver.progress.empty());
}

} // namespace
