// A start opens no serial port: only the Communication Port dialog scans; and the dialog never
// swaps the stored port for another it found.
#include "link/comport.h"
#include "mainwinfixture.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "shell/environment.h"
#include "tests/shell/tempfolder.h"
#include "tests/sim/simpty.h"
#include "widgets/controlid.h"

#include <QPushButton>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the opens of one file while it lives.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, path.c_str(), IN_OPEN);
    }
    ~OpenWatch() {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Valid() const { return m_fd >= 0; }
    int Opens() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                m_opens += (e->mask & IN_OPEN) != 0;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return m_opens;
    }

private:
    int m_fd = -1;
    int m_opens = 0;
};

class StartPorts : public orvtest::MainWinFixture {
protected:
    void SetUp() override {
        orv::SetProfile(&profile);
        profile.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
        device = folder.File("ttyWATCHED");
        orvtest::TempFolder::Write(device, {});
        orv::SetComPortPath(1, device);
        watch = std::make_unique<OpenWatch>(device);
        ASSERT_TRUE(watch->Valid());
        MainWinFixture::SetUp(); // makes the frame
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        orv::SetProfile(nullptr);
    }
    orv::MemoryProfile profile;
    orvtest::TempFolder folder;
    std::string device;
    std::unique_ptr<OpenWatch> watch;
};

TEST_F(StartPorts, TheFrameOpensNoPortAndTheDialogScans) {
    frame->show();
    orvtest::SpinUntil([] { return false; }, 50);
    EXPECT_EQ(watch->Opens(), 0);
    EXPECT_EQ(frame->m_iComPortCount, 0);
    orv::CEnvironment dialog(frame->m_bComPorts, &frame->m_iComPortCount, frame.get());
    dialog.OnInitDialog();
    EXPECT_GE(watch->Opens(), 1); // the scan tried it (a plain file is no terminal: not listed)
    EXPECT_EQ(frame->m_iComPortCount, 0);
}

// Another device sits on COM3; the stored port, COM5, has had its adapter unplugged.
class StoredPortAbsent : public orvtest::MainWinFixture {
protected:
    void SetUp() override {
        orv::SetProfile(&profile);
        profile.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
        other = std::make_unique<orvsim::SimPtyServer>(engine);
        std::string error;
        ASSERT_TRUE(other->Start(&error)) << error;
        ASSERT_TRUE(orvtest::SpinUntil([&] { return other->Serving(); }));
        orv::SetComPortPath(3, other->SlavePath());
        orv::SetComPortPath(5, folder.File("ttyUSB4")); // nothing there
        MainWinFixture::SetUp();
        orv::ConSetTransport(0, nullptr); // the real serial port, not the pipe
        orv::g_Setting.ComPort = 5;
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        other->Stop();
        orv::SetProfile(nullptr);
    }
    orv::MemoryProfile profile;
    orvtest::TempFolder folder;
    std::unique_ptr<orvsim::SimPtyServer> other;
};

TEST_F(StoredPortAbsent, ApplyWithoutAChangeKeepsItAndNothingGoesToTheOtherPort) {
    frame->show();
    // The user opens Tools > Communication Port and presses Apply without a change.
    QString shown;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<orv::CEnvironment*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, frame.get(), answer);
            return;
        }
        shown = orv::FindControl(dialog, 1006)->property("currentText").toString();
        qobject_cast<QPushButton*>(orv::FindControl(dialog, 1))->click();
    };
    QTimer::singleShot(0, frame.get(), answer);
    ASSERT_TRUE(orv::Commands().Run(orv::ID_COMMUNICATION_PORT));
    EXPECT_EQ(shown.toStdString(), "COM5 (not present)");
    EXPECT_EQ(frame->m_iComPortCount, 1); // the scan found the other device's port
    // (Stop here if not: the next action would talk to the other device.)
    ASSERT_EQ(orv::g_Setting.ComPort, 5);

    // The next action fails on the stored port and says why; the device on COM3 hears nothing.
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text.rfind("Error !\r\nFailed to open RS-232 (COM5)\r\n", 0), 0u)
        << prompts.Last().text;
    EXPECT_EQ(other->BytesRead().value_or(0), 0u);
    EXPECT_TRUE(other->Received().empty());
    EXPECT_TRUE(engine.Log().empty());
}

} // namespace
