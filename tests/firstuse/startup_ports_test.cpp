// A start opens no serial port: only the Communication Port dialog scans.
#include "link/comport.h"
#include "mainwinfixture.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "shell/environment.h"
#include "tests/shell/tempfolder.h"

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

} // namespace
