// A serial port that another program holds is neither listed by the scan nor opened, and its
// queued bytes stay where they are: over a real pseudo-terminal, with a lock folder and a
// process table of the test's own.
#include "link/comport.h"
#include "link/conlink.h"
#include "link/portholders.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "tests/shell/tempfolder.h"
#include "tests/sim/simpty.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace orv;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kHeldPort = 7;
constexpr int kFakePid = 4711;

class HeldPort : public ::testing::Test {
protected:
    void SetUp() override {
        SetProfile(&m_profile);
        m_profile.SetInt(kSerialPortsSection, "UseDefaultMap", 0);
        std::string error;
        ASSERT_TRUE(m_pty.Start(&error)) << error;
        SetComPortPath(kHeldPort, m_pty.SlavePath());
        m_saved = GetPortHolderRoots();
        std::filesystem::create_directories(m_folder.File("lock"));
        std::filesystem::create_directories(m_folder.File("proc"));
        GetPortHolderRoots() = PortHolderRoots{{m_folder.File("lock")}, m_folder.File("proc")};
        // The other program's own descriptor of the port, with bytes waiting for it.
        m_other = open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_other, 0);
        ASSERT_TRUE(m_pty.Inject(Bytes{'h', 'e', 'l', 'd'}));
        ASSERT_TRUE(orvtest::WaitFor([&] { return Queued() == 4; }));
    }
    void TearDown() override {
        ComClosePort();
        if (m_other >= 0)
            close(m_other);
        m_pty.Stop();
        GetPortHolderRoots() = m_saved;
        SetProfile(nullptr);
    }
    int Queued() const {
        int n = 0;
        return ioctl(m_other, FIONREAD, &n) == 0 ? n : -1;
    }
    void LockedBy(int pid, const std::string& name) {
        const std::string proc = m_folder.File("proc") + "/" + std::to_string(pid);
        std::filesystem::create_directories(proc);
        std::ofstream(proc + "/comm") << name << "\n";
        const std::string base = m_pty.SlavePath().substr(m_pty.SlavePath().rfind('/') + 1);
        std::ofstream(m_folder.File("lock") + "/LCK.." + base) << "      " << pid << "\n";
    }
    bool Listed() {
        uint8_t list[kMaxEnumPorts] = {};
        const int n = ComEnumPorts(list);
        return std::find(list, list + n, kHeldPort) != list + n;
    }

    MemoryProfile m_profile;
    orvsim::SimEngine m_engine;
    orvsim::SimPtyServer m_pty{m_engine};
    orvtest::TempFolder m_folder;
    PortHolderRoots m_saved;
    int m_other = -1;
};

TEST_F(HeldPort, LockFileKeepsTheScanAndTheOpenAwayAndTheBytesStay) {
    LockedBy(kFakePid, "minicom");
    EXPECT_FALSE(Listed());
    std::string hint;
    EXPECT_EQ(ComOpenPort(kHeldPort, 38400, &hint), -1);
    EXPECT_EQ(hint, m_pty.SlavePath() + " is in use by another program (minicom, process " +
                        std::to_string(kFakePid) + ").");
    EXPECT_EQ(Queued(), 4);
    // Once the other program has gone (its lock is stale) the port is free.
    std::filesystem::remove_all(m_folder.File("proc") + "/" + std::to_string(kFakePid));
    EXPECT_TRUE(Listed());
    EXPECT_EQ(Queued(), 4); // the scan flushes nothing either
}

TEST_F(HeldPort, AFlockHolderIsRefusedWithoutFlushingItsQueue) {
    ASSERT_EQ(flock(m_other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(Listed());
    std::string hint;
    EXPECT_EQ(ComOpenPort(kHeldPort, 38400, &hint), -1);
    EXPECT_EQ(hint, m_pty.SlavePath() + " is in use by another program.");
    EXPECT_EQ(Queued(), 4);
}

} // namespace
