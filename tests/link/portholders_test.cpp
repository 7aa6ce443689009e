// Who else holds a serial device: UUCP lock files and other processes' open files, found in
// folders the test makes (a lock folder and a process table of its own).
#include "link/portholders.h"
#include "tests/shell/tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace orv;

namespace {

// Points the search at a lock folder and a process table inside a temporary folder for the length
// of one test. The roots are shared by the whole process, so SetUp saves them before replacing
// them and TearDown puts them back. A test sets its scene with Process, OpenIn and WriteText, then
// asks FindPortHolder.
class PortHolders : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = GetPortHolderRoots();
        std::filesystem::create_directories(Lock());
        std::filesystem::create_directories(Proc());
        GetPortHolderRoots() = PortHolderRoots{{Lock()}, Proc()};
        // The "device": any file will do; the check compares files, not names.
        m_device = m_folder.File("ttyFAKE0");
        // The file has to exist, so that links to it resolve and there is something to compare.
        WriteText(m_device, "");
    }
    void TearDown() override { GetPortHolderRoots() = m_saved; }

    std::string Lock() const { return m_folder.File("lock"); }
    std::string Proc() const { return m_folder.File("proc"); }
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A live process of the fake table, with its name.
    void Process(int pid, const std::string& name) {
        // Laid out like Linux's /proc: a folder named by the pid, with an fd folder and a comm
        // file whose name ends in a newline. The newline must not show up in the holder's text.
        const std::string dir = Proc() + "/" + std::to_string(pid);
        std::filesystem::create_directories(dir + "/fd");
        WriteText(dir + "/comm", name + "\n");
    }
    // As in /proc, an open descriptor is a symlink named by its number. Call Process for the pid
    // first, since it makes the fd folder.
    void OpenIn(int pid, int fd, const std::string& target) {
        std::filesystem::create_symlink(target, Proc() + "/" + std::to_string(pid) + "/fd/" +
                                                    std::to_string(fd));
    }

    orvtest::TempFolder m_folder;
    PortHolderRoots m_saved;
    std::string m_device;
};

TEST_F(PortHolders, NobodyHoldsAFreeDevice) {
    Process(4100, "bash");
    OpenIn(4100, 0, m_folder.File("lock"));
    EXPECT_EQ(FindPortHolder(m_device), 0);
}

TEST_F(PortHolders, LockFileOfALiveProcessHoldsTheDevice) {
    Process(4242, "minicom");
    // The lock's name is LCK.. plus the last part of the device's path; its text is the pid padded
    // with blanks to ten characters.
    WriteText(Lock() + "/LCK..ttyFAKE0", "      4242\n");
    std::string who;
    EXPECT_EQ(FindPortHolder(m_device, &who), 4242);
    EXPECT_EQ(who, "minicom, process 4242");
}

TEST_F(PortHolders, StaleAndOwnLockFilesHoldNothing) {
    WriteText(Lock() + "/LCK..ttyFAKE0", "      4243\n"); // no such process
    EXPECT_EQ(FindPortHolder(m_device), 0);
    // With an entry in the table our own pid counts as alive, so only its being ours can rule the
    // lock out.
    Process(static_cast<int>(getpid()), "orvanta");
    WriteText(Lock() + "/LCK..ttyFAKE0", std::to_string(getpid()) + "\n");
    EXPECT_EQ(FindPortHolder(m_device), 0);
}

TEST_F(PortHolders, LockFileIsNamedAfterTheDeviceALinkLeadsTo) {
    const std::string byId = m_folder.File("usb-FTDI-if00");
    std::filesystem::create_symlink(m_device, byId);
    Process(4300, "cu");
    // Named after ttyFAKE0, not after the link, so the search must resolve the link before it
    // builds the lock's name.
    WriteText(Lock() + "/LCK..ttyFAKE0", "4300\n");
    EXPECT_EQ(FindPortHolder(byId), 4300);
}

TEST_F(PortHolders, AnotherProcessWithTheDeviceOpenHoldsIt) {
    Process(4400, "screen");
    // Descriptor 3 leads elsewhere and must not count; descriptor 5 is the match.
    OpenIn(4400, 3, "/dev/null");
    OpenIn(4400, 5, m_device);
    std::string who;
    EXPECT_EQ(FindPortHolder(m_device, &who), 4400);
    EXPECT_EQ(who, "screen, process 4400");
    // The same device open in this very process is not someone else's.
    std::filesystem::remove_all(Proc() + "/4400");
    Process(static_cast<int>(getpid()), "orvanta");
    OpenIn(static_cast<int>(getpid()), 7, m_device);
    EXPECT_EQ(FindPortHolder(m_device), 0);
}

TEST(LockFileContent, AsciiAndBinaryPids) {
    EXPECT_EQ(ParseLockFilePid("      1234\n"), 1234);
    EXPECT_EQ(ParseLockFilePid("99"), 99);
    // 31337 is 0x7A69, stored as 69 7A 00 00 on a little-endian machine. None of these bytes is a
    // digit, so only reading them as an int gives the pid.
    int binary = 31337;
    std::string raw(sizeof binary, '\0');
    std::memcpy(raw.data(), &binary, sizeof binary);
    EXPECT_EQ(ParseLockFilePid(raw), 31337);
    // 0 stands for "no pid", so empty text, text without a number and a literal 0 all give the
    // same result.
    EXPECT_EQ(ParseLockFilePid(""), 0);
    EXPECT_EQ(ParseLockFilePid("garbage"), 0);
    EXPECT_EQ(ParseLockFilePid("0\n"), 0);
}

} // namespace
