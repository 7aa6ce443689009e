// The window manager's close, as the window system delivers it (queued with the user's input,
// not a call of close()), against real message boxes and their modal loops:
// - while the window waits for a silent device, the close is held back with the input and
//   reaches the window inside the box that reports the failure; it is made once that box is
//   gone (with the question a modified topology asks), never under the waiting call, never lost;
// - a detection that ends while the close asks whether to stop it shows its closing box after
//   the question, or none when the answer stopped it; a close that comes while the closing box
//   is up is made after it: never two boxes at once.
#include "consolerig.h"
#include "link/common.h"
#include "session/commands.h"
#include "shell/core/shelltexts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace windowclose {
namespace {

using orvtest::Wire;

const char* const kChain = orvtest::kMatrixWithReceiver;

// Answers the real boxes as a user would, one at a time, and notes what it saw: each box's text
// in order, whether the main window was still shown when it came, and the most boxes shown at
// once.
class BoxAnswerer {
public:
    // answer: the button for a box's text; ready: whether to answer it yet.
    using Answer = std::function<QMessageBox::StandardButton(const std::string& text)>;
    BoxAnswerer(QWidget* window, Answer answer, std::function<bool()> ready = {})
        : m_window(window), m_answer(std::move(answer)), m_ready(std::move(ready)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    std::vector<std::string> texts;
    std::vector<bool> windowShownAt;
    int mostAtOnce = 0;
    // Runs once as each box is first seen, with its text.
    std::function<void(const std::string&)> onShow;

private:
    void Look() {
        int shown = 0;
        QMessageBox* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            ++shown;
            if (m_seen.insert(box).second) {
                texts.push_back(box->text().toStdString());
                windowShownAt.push_back(m_window->isVisible());
                m_since = orvtest::SteadyClock::now();
                if (onShow)
                    onShow(texts.back());
            }
            if (box == QApplication::activeModalWidget())
                top = box;
        }
        mostAtOnce = std::max(mostAtOnce, shown);
        // A box stays up a moment, as for a user reading it: whatever was held back for it
        // arrives meanwhile.
        if (!top || orvtest::SteadyClock::now() - m_since < std::chrono::milliseconds(200))
            return;
        if (m_ready && !m_ready())
            return;
        if (QAbstractButton* b = top->button(m_answer(top->text().toStdString())))
            b->click();
    }
    QWidget* m_window;
    Answer m_answer;
    std::function<bool()> m_ready;
    QTimer m_timer;
    std::set<QMessageBox*> m_seen;
    orvtest::SteadyClock::time_point m_since;
};

// The console over TCP/IP with real boxes.
class CloseRig : public orvtest::ConsoleRig {
protected:
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartConsole(Wire::Tcp, kChain));
        real.SetParentWidget(Frame());
        orv::SetPrompts(&real);
    }
    void Stop() {
        orv::SetPrompts(&timed);
        StopConsole();
    }
    // The window manager's close: queued as the window system queues it.
    void CloseAsTheWindowManagerDoes() {
        QWindowSystemInterface::handleCloseEvent(Frame()->windowHandle());
    }
    orv::QtPrompts real;
};

class WindowClose : public CloseRig, public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start()); }
    void TearDown() override { Stop(); }
};

TEST_F(WindowClose, AClosedDuringADeviceWaitIsMadeOnceTheFailureBoxIsGone) {
    // A detected topology, not saved: the close asks about it.
    orv::SetPrompts(&timed);
    timed.QueueAnswer(orv::MsgResult::DontSave);
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }, 60000));
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 2 device(s) detected");
    ASSERT_TRUE(Left()->Doc().IsModified());
    orv::SetPrompts(&real);

    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);
    const std::string failure = orv::LocalText(orv::g_LinkErr, 5);
    const std::string save = orv::LocalText(orv::g_MainFrameText, 9);
    BoxAnswerer boxes(Frame(), [&](const std::string& text) {
        return text == save ? QMessageBox::Discard : QMessageBox::Ok;
    });
    bool sentInTheWait = false;
    QTimer::singleShot(300, [&] {
        sentInTheWait = orv::g_bDeviceWaitBusy.load() != 0;
        CloseAsTheWindowManagerDoes();
    });
    Left()->Doc().Select(Left()->Doc().Root());
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_TRUE(sentInTheWait) << "the device call was over before the close was sent";

    EXPECT_TRUE(orvtest::SpinEvents([&] { return !Frame()->isVisible(); }, 10000));
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{failure, save}));
    EXPECT_EQ(boxes.windowShownAt, (std::vector<bool>{true, true}));
    EXPECT_EQ(boxes.mostAtOnce, 1);
}

// The other way round: the close comes while the detection's closing box is up. It is made
// once the box is gone, its question after the box, never over it.
TEST_F(WindowClose, AClosedUnderAJobsClosingBoxIsMadeAfterIt) {
    const std::string done = "Done !\r\nA total of 2 device(s) detected";
    const std::string save = orv::LocalText(orv::g_MainFrameText, 9);
    BoxAnswerer boxes(Frame(), [&](const std::string& text) {
        return text == save ? QMessageBox::Discard : QMessageBox::Ok;
    });
    boxes.onShow = [&](const std::string& text) {
        if (text == done)
            CloseAsTheWindowManagerDoes();
    };
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    EXPECT_TRUE(orvtest::SpinEvents([&] { return !Frame()->isVisible(); }, 30000));
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{done, save}));
    EXPECT_EQ(boxes.mostAtOnce, 1);
}

struct QuestionCase {
    const char* name;
    QMessageBox::StandardButton answer; // to "stop the detection and close ?"
    bool closed;
};
void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.name;
}

class JobEndUnderTheQuestion : public CloseRig, public ::testing::TestWithParam<QuestionCase> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start()); }
    void TearDown() override { Stop(); }
};

// The detection ends while the question is up; the answer decides what follows it: the
// detection's closing box after the question (kept), or none and the close's next question
// (stopped).
TEST_P(JobEndUnderTheQuestion, OneBoxAtATime) {
    const QuestionCase& c = GetParam();
    const std::string stop = orv::LocalText(orv::g_CloseJobText, 1);
    const std::string done = "Done !\r\nA total of 2 device(s) detected";
    const std::string save = orv::LocalText(orv::g_MainFrameText, 9);
    // A detection slow enough for the close to come while it walks.
    orvsim::SimFaults slow;
    slow.replyDelayMs = 150;
    engine.SetFaults(slow);
    // The question is answered a while after the walk has ended under it.
    orvtest::SteadyClock::time_point walkOver{};
    BoxAnswerer boxes(
        Frame(),
        [&](const std::string& text) {
            return text == stop ? c.answer : text == save ? QMessageBox::Discard : QMessageBox::Ok;
        },
        [&] {
            if (View()->JobStoppable())
                return false;
            if (walkOver == orvtest::SteadyClock::time_point{})
                walkOver = orvtest::SteadyClock::now();
            return orvtest::SteadyClock::now() - walkOver > std::chrono::milliseconds(300);
        });
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orv::AnyWorkerBusy());
    CloseAsTheWindowManagerDoes();
    EXPECT_TRUE(orvtest::SpinEvents(
        [&] { return !orv::AnyWorkerBusy() && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_TRUE(orvtest::SpinEvents([&] { return Frame()->isVisible() == !c.closed; }, 5000));
    EXPECT_EQ(boxes.texts, (c.closed ? std::vector<std::string>{stop, save}
                                     : std::vector<std::string>{stop, done}));
    EXPECT_EQ(boxes.mostAtOnce, 1);
    // A walk stopped by the close installs nothing; one the user let go on shows its tree.
    EXPECT_EQ(Left()->Doc().Root() != nullptr, !c.closed);
}

const QuestionCase kQuestionCases[] = {
    {"Kept", QMessageBox::No, false},
    {"Stopped", QMessageBox::Yes, true},
};

INSTANTIATE_TEST_SUITE_P(Answers, JobEndUnderTheQuestion, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace windowclose
