// Whole-file reads and replacing writes on a temporary folder.
#include "platform/fileio.h"
#include "tests/support/otheruser.h"
#include "tests/support/pipeinplace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "orv-fileio-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        m_dir = t;
    }
    void TearDown() override {
        // A folder a test left closed to new files is opened again first (for a user who is
        // not root).
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(m_dir, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    size_t FilesIn() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    fs::path m_dir;
};

TEST_F(FileIo, AShorterWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string p = Path("a.tpg");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes(100, 0xAA)));
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes{1, 2, 3}));
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(p, 1024, &back));
    EXPECT_EQ(back, (Bytes{1, 2, 3}));
    EXPECT_EQ(FilesIn(), 1u);
}

TEST_F(FileIo, AFailedWriteLeavesTheOldFileWhole) {
    const std::string p = Path("b.bin");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes{9, 9}));
    int error = 0;
    // A folder in the way of the rename: the write fails, the old file stays.
    EXPECT_FALSE(orv::WriteFileReplacing(Path("missing/c.bin"), Bytes{1}, &error));
    EXPECT_EQ(error, ENOENT);
    fs::create_directory(Path("d"));
    EXPECT_FALSE(orv::WriteFileReplacing(Path("d"), Bytes{1}, &error));
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(p, 16, &back));
    EXPECT_EQ(back, (Bytes{9, 9}));
    EXPECT_EQ(FilesIn(), 2u) << "no temporary left behind";
}

TEST_F(FileIo, ReadsRefuseTooLargeFilesAndFolders) {
    const std::string p = Path("big");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes(33, 0)));
    Bytes back{7};
    int error = 0;
    EXPECT_FALSE(orv::ReadFileBytes(p, 32, &back, &error));
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(back, (Bytes{7})) << "nothing half-read";
    EXPECT_FALSE(orv::ReadFileBytes(m_dir.string(), 32, &back, &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_FALSE(orv::ReadFileBytes(Path("none"), 32, &back, &error));
    EXPECT_EQ(error, ENOENT);
}

// The read takes the file's length from fstat and sizes its buffer to it: a file at the bound,
// an empty one and one larger than the first step of a growing read come back whole.
TEST_F(FileIo, ReadsTheWholeFileUpToTheBound) {
    const struct {
        size_t size, maxBytes;
    } cases[] = {{0, 0}, {0, 16}, {32, 32}, {200000, 200000}, {200000, 1 << 20}};
    for (const auto& c : cases) {
        const std::string p = Path("f.bin");
        Bytes written(c.size);
        for (size_t i = 0; i < c.size; ++i)
            written[i] = static_cast<uint8_t>(i * 7 + i / 256);
        ASSERT_TRUE(orv::WriteFileReplacing(p, written));
        Bytes back{1, 2};
        int error = 0;
        EXPECT_TRUE(orv::ReadFileBytes(p, c.maxBytes, &back, &error)) << c.size << " " << error;
        EXPECT_EQ(back, written) << c.size;
    }
}

// A regular file whose length fstat does not know (the kernel's own files report 0) is longer
// than the buffer sized to it: the read goes on to its end, and still stops at the bound.
TEST_F(FileIo, AFileLongerThanItsReportedLengthIsReadOnToTheBound) {
    const std::string p = "/proc/self/status";
    struct stat st {};
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        GTEST_SKIP() << "no /proc that reports a length of 0";
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(p, 1 << 20, &back));
    const std::string text(back.begin(), back.end());
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
    EXPECT_NE(text.find("\nPid:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n') << "read to its end";

    Bytes kept{7};
    int error = 0;
    EXPECT_FALSE(orv::ReadFileBytes(p, 16, &kept, &error));
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(kept, (Bytes{7}));
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(FileIo, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    const mode_t saved = umask(027);
    const std::string made = Path("new.bin");
    ASSERT_TRUE(orv::WriteFileReplacing(made, Bytes{1}));
    EXPECT_EQ(ModeOf(made), 0640u);
    const std::string kept = Path("private.bin");
    ASSERT_TRUE(orv::WriteFileReplacing(kept, Bytes{1}));
    ASSERT_EQ(chmod(kept.c_str(), 0604), 0);
    ASSERT_TRUE(orv::WriteFileReplacing(kept, Bytes{2, 2}));
    EXPECT_EQ(ModeOf(kept), 0604u);
    // The write read or changed nothing of the process's own: the umask is as it was set.
    EXPECT_EQ(umask(saved), 027u);
}

// A write stopped before its rename leaves its temporary file, as a crash would; the next write
// of the same file removes it, and nothing that only looks alike.
TEST_F(FileIo, TheNextWriteRemovesWhatAnInterruptedOneLeft) {
    const std::string p = Path("a.tpg");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes{1, 1}));
    orv::SetBeforeRenameHook([](const std::string&) { return false; });
    int error = 0;
    EXPECT_FALSE(orv::WriteFileReplacing(p, Bytes{2, 2, 2}, &error));
    orv::SetBeforeRenameHook(nullptr);
    EXPECT_EQ(error, EINTR);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_dir))
        if (orv::IsTemporaryFileOf(e.path().filename().string(), p))
            left.push_back(e.path().string());
    ASSERT_EQ(left.size(), 1u);
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(p, 16, &back));
    EXPECT_EQ(back, (Bytes{1, 1})) << "the old file is whole";

    const std::vector<std::string> alike = {".a.tpg.backup", "a.tpg.ABCDEF", ".b.tpg.ABCDEF.tmp",
                                            ".a.tpg.ABCDE.tmp", ".a.tpg.ABC-EF.tmp"};
    for (const std::string& name : alike)
        std::ofstream(Path(name.c_str())) << "x";
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes{3}));
    EXPECT_FALSE(fs::exists(left[0]));
    for (const std::string& name : alike)
        EXPECT_TRUE(fs::exists(Path(name.c_str()))) << name;
    EXPECT_EQ(FilesIn(), 1u + alike.size());
}

size_t TemporariesIn(const fs::path& folder, const std::string& of) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += orv::IsTemporaryFileOf(e.path().filename().string(), of) ? 1 : 0;
    return n;
}

// A full disk in the middle of the temporary file's bytes, or one met when the room of a write
// in place (a folder that refuses new files) is reserved: the old file is whole, nothing is
// left. A folder that refuses the new file of a file not there yet makes nothing.
TEST_F(FileIo, AFullDiskOrARefusingFolderLeavesTheOldFileWholeAndNoTemporary) {
    const std::string p = Path("c.al2");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes(64, 0x11)));
    struct Case {
        const char* name;
        std::string path;
        orv::WriteFaultHook hook;
        int error;
    } cases[] = {
        {"full disk", p,
         [](orv::WriteStage stage, size_t* allowed) {
             *allowed = 10; // part of the bytes went out, then the disk was full
             return stage == orv::WriteStage::Write ? ENOSPC : 0;
         },
         ENOSPC},
        {"full disk in place", p,
         [](orv::WriteStage stage, size_t*) {
             return stage == orv::WriteStage::Create    ? EACCES
                    : stage == orv::WriteStage::Reserve ? ENOSPC
                                                        : 0;
         },
         ENOSPC},
        {"a new file", Path("new.al2"),
         [](orv::WriteStage stage, size_t*) {
             return stage == orv::WriteStage::Create ? EACCES : 0;
         },
         EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orv::SetWriteFaultHook(c.hook);
        int error = 0;
        EXPECT_FALSE(orv::WriteFileReplacing(c.path, Bytes(200, 0x22), &error));
        orv::SetWriteFaultHook(nullptr);
        EXPECT_EQ(error, c.error);
        Bytes back;
        ASSERT_TRUE(orv::ReadFileBytes(p, 1024, &back));
        EXPECT_EQ(back, Bytes(64, 0x11));
        EXPECT_EQ(FilesIn(), 1u);
    }
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A pipe, a socket, or a link to a pipe where a file is read or written: refused with
// kNotRegularFile at once (nothing waits for the pipe's other end), and left as it is, with no
// temporary file beside it.
TEST_F(FileIo, NamesThatAreNoRegularFileAreRefusedUnopenedAndLeftAsTheyAre) {
    orvtest::PipeInPlace pipe(Path("pipe.bx2"));
    ASSERT_TRUE(pipe.Made());
    fs::create_symlink("pipe.bx2", Path("link.tpg"));
    const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket.al2");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* name : {"pipe.bx2", "link.tpg", "socket.al2"}) {
        SCOPED_TRACE(name);
        const struct stat before = StatOf(Path(name));
        Bytes back{7};
        int error = 0;
        EXPECT_FALSE(orv::ReadFileBytes(Path(name), 1024, &back, &error));
        EXPECT_EQ(error, orv::kNotRegularFile);
        EXPECT_EQ(back, (Bytes{7}));
        error = 0;
        EXPECT_FALSE(orv::WriteFileReplacing(Path(name), Bytes{1, 2}, &error));
        EXPECT_EQ(error, orv::kNotRegularFile);
        // The same refusal where the folder takes no new file (no write in place either).
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
            return stage == orv::WriteStage::Create ? EACCES : 0;
        });
        error = 0;
        EXPECT_FALSE(orv::WriteFileReplacing(Path(name), Bytes{1, 2}, &error));
        orv::SetWriteFaultHook(nullptr);
        EXPECT_EQ(error, orv::kNotRegularFile);
        const struct stat after = StatOf(Path(name));
        EXPECT_EQ(after.st_ino, before.st_ino) << "left as it is";
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    close(sock);
    EXPECT_FALSE(pipe.Waited()) << "the pipe was opened and waited on";
    EXPECT_TRUE(pipe.StillThere());
    EXPECT_EQ(TemporariesIn(m_dir, Path("pipe.bx2")), 0u);
    EXPECT_EQ(FilesIn(), 3u);
}

// A shared folder whose files its users may change but where they may not make new ones (the
// folder is the user's, its mode r-x for the user, rwx for the others): the file is written in
// place, whole, at its own inode with its mode, shorter or longer, and through a symbolic link
// from a folder of the user's; a file the user may not write, or a new name, is refused and
// nothing is made. As the user, not the superuser, whom no permission stops.
TEST_F(FileIo, AFolderThatTakesNoNewFileHasItsWritableFileWrittenInPlace) {
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    fs::create_directory(m_dir / "home");
    const std::string file = Path("shared/ZRconfig.bx2");
    const std::string locked = Path("shared/ZRconfig.al2");
    ASSERT_TRUE(orv::WriteFileReplacing(file, Bytes(100, 0x11)));
    ASSERT_TRUE(orv::WriteFileReplacing(locked, Bytes(50, 0x33)));
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    fs::create_symlink("../shared/ZRconfig.bx2", Path("home/ZRconfig.bx2"));
    for (const fs::path& mine : {shared, m_dir / "home", fs::path(file)})
        ASSERT_TRUE(orvtest::OtherUser::Own(mine.string())) << mine;
    ASSERT_EQ(chmod(shared.c_str(), 0575), 0);
    const ino_t inode = StatOf(file).st_ino;
    {
        orvtest::OtherUser user;
        if (!user.Ok())
            GTEST_SKIP() << "no other user to be";
        ASSERT_NE(access(shared.c_str(), W_OK), 0) << "the folder takes new files";
        const struct {
            const char* name;
            std::string path;
            Bytes bytes;
        } writes[] = {
            {"shorter", file, Bytes(40, 0x22)},
            {"longer", file, Bytes(3000, 0x44)},
            {"through the link", Path("home/ZRconfig.bx2"), Bytes(70, 0x55)},
        };
        for (const auto& w : writes) {
            SCOPED_TRACE(w.name);
            int error = 0;
            EXPECT_TRUE(orv::WriteFileReplacing(w.path, w.bytes, &error)) << error;
            Bytes back;
            ASSERT_TRUE(orv::ReadFileBytes(file, 1 << 20, &back));
            EXPECT_EQ(back, w.bytes);
        }
        int error = 0;
        EXPECT_FALSE(orv::WriteFileReplacing(locked, Bytes{9}, &error));
        EXPECT_EQ(error, EACCES);
        error = 0;
        EXPECT_FALSE(orv::WriteFileReplacing(Path("shared/new.ip2"), Bytes{9}, &error));
        EXPECT_EQ(error, EACCES);
    }
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    EXPECT_EQ(StatOf(file).st_ino, inode) << "the file itself, not a new one";
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_TRUE(fs::is_symlink(Path("home/ZRconfig.bx2")));
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(locked, 1024, &back));
    EXPECT_EQ(back, Bytes(50, 0x33));
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(shared), {})), 2u)
        << "no temporary, no new file";
}

// A write in place that cannot fit the file-size limit of the process fails before a byte of
// the file changes, as the replacing write does (in a child of its own for the limit).
TEST_F(FileIo, AWriteInPlaceBeyondTheFileSizeLimitLeavesTheFileWhole) {
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    const std::string file = Path("shared/chain.tpg");
    ASSERT_TRUE(orv::WriteFileReplacing(file, Bytes(100, 0x11)));
    ASSERT_TRUE(orvtest::OtherUser::Own(shared.string()));
    ASSERT_TRUE(orvtest::OtherUser::Own(file));
    ASSERT_EQ(chmod(shared.c_str(), 0575), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        orv::IgnoreFileSizeLimitSignal();
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        orvtest::OtherUser user;
        if (!user.Ok())
            _exit(20);
        int error = 0;
        const bool written = orv::WriteFileReplacing(file, Bytes(10000, 0x22), &error);
        _exit(written ? 11 : error == EFBIG ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 20)
        GTEST_SKIP() << "no other user to be";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(file, 1 << 20, &back));
    EXPECT_EQ(back, Bytes(100, 0x11)) << "the file is whole";
}

// A file kept elsewhere behind a symbolic link (or a chain of them, relative or absolute) stays
// behind its link after a save: the file the link leads to gets the bytes and keeps its mode,
// the temporary file is made and cleaned beside it, and a link to nothing makes its file.
TEST_F(FileIo, ASymbolicLinkStaysALinkAndTheFileItLeadsToIsReplaced) {
    fs::create_directory(m_dir / "shared");
    fs::create_directory(m_dir / "home");
    const std::string real = Path("shared/chain.tpg");
    ASSERT_TRUE(orv::WriteFileReplacing(real, Bytes(50, 0x11)));
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string saved;                                      // the name the save is given
    } cases[] = {
        {"relative", {{"home/a.tpg", "../shared/chain.tpg"}}, "home/a.tpg"},
        {"absolute", {{"home/b.tpg", real}}, "home/b.tpg"},
        {"chain",
         {{"home/c.tpg", "d.tpg"},
          {"home/d.tpg", "../shared/e.tpg"},
          {"shared/e.tpg", "chain.tpg"}},
         "home/c.tpg"},
    };
    uint8_t value = 0x20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, Path(link.c_str()));
        // A save of the link cut short earlier left its temporary beside the real file.
        orv::SetBeforeRenameHook([](const std::string&) { return false; });
        EXPECT_FALSE(orv::WriteFileReplacing(Path(c.saved.c_str()), Bytes{1}));
        orv::SetBeforeRenameHook(nullptr);
        EXPECT_EQ(TemporariesIn(m_dir / "shared", real), 1u);

        ++value;
        ASSERT_TRUE(orv::WriteFileReplacing(Path(c.saved.c_str()), Bytes(30, value)));
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(Path(link.c_str()))) << link;
            EXPECT_EQ(fs::read_symlink(Path(link.c_str())).string(), to) << link;
        }
        Bytes back;
        ASSERT_TRUE(orv::ReadFileBytes(real, 1024, &back));
        EXPECT_EQ(back, Bytes(30, value)) << "the linked file holds the save, whole";
        EXPECT_EQ(ModeOf(real), 0640u);
        EXPECT_EQ(TemporariesIn(m_dir / "shared", real), 0u) << "cleaned beside the real file";
        EXPECT_EQ(TemporariesIn(m_dir / "home", c.saved), 0u);
        EXPECT_EQ(TemporariesIn(m_dir / "home", Path("home/d.tpg")), 0u);
    }

    // A link to nothing: the save makes the file it names, and the link then leads to it.
    fs::create_symlink("../shared/new.al2", Path("home/new.al2"));
    ASSERT_TRUE(orv::WriteFileReplacing(Path("home/new.al2"), Bytes{7, 7}));
    EXPECT_TRUE(fs::is_symlink(Path("home/new.al2")));
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(Path("shared/new.al2"), 16, &back));
    EXPECT_EQ(back, (Bytes{7, 7}));

    // A loop of links is refused before anything is written.
    fs::create_symlink("loop2", Path("home/loop1"));
    fs::create_symlink("loop1", Path("home/loop2"));
    int error = 0;
    EXPECT_FALSE(orv::WriteFileReplacing(Path("home/loop1"), Bytes{1}, &error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(Path("home/loop1")));
    std::string target;
    EXPECT_TRUE(orv::ResolveWriteTarget(Path("home/c.tpg"), &target));
    EXPECT_EQ(fs::canonical(target), fs::canonical(real));
}

// A damaged file is kept beside itself byte for byte, under the first free name; through a
// symbolic link the copy holds the bytes, not a second link to a file about to be replaced.
TEST_F(FileIo, ADamagedFileIsKeptBesideItselfEvenBehindALink) {
    const std::string p = Path("ZRconfig.bx2");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes{1, 2, 3}));
    std::string kept;
    int error = 0;
    ASSERT_TRUE(orv::KeepDamagedCopy(p, &kept, &error));
    EXPECT_EQ(kept, p + ".damaged");
    ASSERT_TRUE(orv::KeepDamagedCopy(p, &kept, &error));
    EXPECT_EQ(kept, p + ".damaged.2");

    fs::create_directory(m_dir / "shared");
    ASSERT_TRUE(orv::WriteFileReplacing(Path("shared/real.ip2"), Bytes{4, 5}));
    fs::create_symlink("shared/real.ip2", Path("ZRconfig.ip2"));
    ASSERT_TRUE(orv::KeepDamagedCopy(Path("ZRconfig.ip2"), &kept, &error));
    EXPECT_EQ(kept, Path("ZRconfig.ip2") + ".damaged");
    EXPECT_FALSE(fs::is_symlink(kept));
    ASSERT_TRUE(orv::WriteFileReplacing(Path("ZRconfig.ip2"), Bytes{9}));
    Bytes back;
    ASSERT_TRUE(orv::ReadFileBytes(kept, 16, &back));
    EXPECT_EQ(back, (Bytes{4, 5})) << "the copy outlives the replaced file";
}

// The file-size limit of the process (ulimit -f), in a child of its own: once the program's
// start has set the signal aside, a save beyond the limit fails with EFBIG and leaves the old
// file whole; without that the signal ends the process in the middle of the save.
TEST_F(FileIo, ASaveBeyondTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
    const std::string p = Path("chain.tpg");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes(100, 0x11)));
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "after the start" : "without it");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (started)
                orv::IgnoreFileSizeLimitSignal();
            else
                std::signal(SIGXFSZ, SIG_DFL); // whatever the test run was started with
            const rlimit limit{4096, 4096};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(10);
            int error = 0;
            const bool written = orv::WriteFileReplacing(p, Bytes(10000, 0x22), &error);
            _exit(written ? 11 : error == EFBIG ? 0 : 12);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (started) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
        Bytes back;
        ASSERT_TRUE(orv::ReadFileBytes(p, 1 << 20, &back));
        EXPECT_EQ(back, Bytes(100, 0x11)) << "the old file is whole";
    }
    // The next save (no limit here) removes what the ended one left.
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes{3}));
    EXPECT_EQ(FilesIn(), 1u);
}

// The ends of the pipes between a write held before its rename (in a child) and the test.
int g_toTest = -1;
int g_fromTest = -1;

// Tells the test that the temporary file is written, then waits for its word: 'g' renames.
bool HoldBeforeRename(const std::string&) {
    const char held = 'h';
    if (write(g_toTest, &held, 1) != 1)
        return false;
    char word = 0;
    return read(g_fromTest, &word, 1) == 1 && word == 'g';
}

// A write of path in a child, held before its rename until the test says.
class HeldWrite {
public:
    HeldWrite(const std::string& path, Bytes bytes) {
        int up[2];
        int down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            close(up[0]);
            close(down[1]);
            g_toTest = up[1];
            g_fromTest = down[0];
            orv::SetBeforeRenameHook(HoldBeforeRename);
            _exit(orv::WriteFileReplacing(path, bytes) ? 0 : 1);
        }
        close(up[1]);
        close(down[0]);
        m_from = up[0];
        m_to = down[1];
    }
    ~HeldWrite() {
        if (m_child > 0)
            Kill();
        close(m_from);
        close(m_to);
    }
    // True once the child's temporary file is written and held.
    bool Held() const {
        char held = 0;
        return m_child > 0 && read(m_from, &held, 1) == 1 && held == 'h';
    }
    // Lets the write go on; its exit status (0: written).
    int Finish() {
        const char go = 'g';
        EXPECT_EQ(write(m_to, &go, 1), 1);
        return Wait();
    }
    // Ends the child as a kill does, in the middle of its save.
    void Kill() {
        kill(m_child, SIGKILL);
        Wait();
    }

private:
    int Wait() {
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t m_child = -1;
    int m_from = -1;
    int m_to = -1;
};

// What a save killed in its middle left beside the file (behind a symbolic link, beside the file
// the link leads to) is removed by the sweep of the next start, and nothing that only looks
// alike; a temporary file a running write (here another process) still holds is touched neither
// by the sweep nor by another write of the file, and that write ends whole.
TEST_F(FileIo, TheStartRemovesWhatAKilledSaveLeftAndNothingARunningSaveHolds) {
    fs::create_directory(m_dir / "shared");
    const std::string real = Path("shared/chain.tpg");
    ASSERT_TRUE(orv::WriteFileReplacing(real, Bytes{1, 1}));
    fs::create_symlink("shared/chain.tpg", Path("chain.tpg"));
    const std::vector<std::string> alike = {"shared/.chain.tpg.backup", "shared/chain.tpg.ABCDEF",
                                            "shared/.other.tpg.ABCDEF.tmp",
                                            "shared/.chain.tpg.ABCDE.tmp"};
    for (const std::string& name : alike)
        std::ofstream(Path(name.c_str())) << "x";
    Bytes back;
    {
        HeldWrite running(Path("chain.tpg"), Bytes{2, 2, 2});
        ASSERT_TRUE(running.Held());
        ASSERT_EQ(TemporariesIn(m_dir / "shared", real), 1u);
        orv::RemoveSaveLeftovers(Path("chain.tpg"));
        EXPECT_EQ(TemporariesIn(m_dir / "shared", real), 1u) << "a running save's file stays";
        // Nor does a save of the same file meanwhile (another console's) take it away.
        ASSERT_TRUE(orv::WriteFileReplacing(real, Bytes{4}));
        EXPECT_EQ(TemporariesIn(m_dir / "shared", real), 1u);
        EXPECT_EQ(running.Finish(), 0);
        ASSERT_TRUE(orv::ReadFileBytes(real, 16, &back));
        EXPECT_EQ(back, (Bytes{2, 2, 2})) << "the running save ended whole";
        EXPECT_EQ(TemporariesIn(m_dir / "shared", real), 0u);
    }
    {
        HeldWrite killed(Path("chain.tpg"), Bytes{3});
        ASSERT_TRUE(killed.Held());
        killed.Kill();
    }
    ASSERT_EQ(TemporariesIn(m_dir / "shared", real), 1u) << "what the killed save left";
    orv::RemoveSaveLeftovers(Path("chain.tpg"));
    EXPECT_EQ(TemporariesIn(m_dir / "shared", real), 0u);
    ASSERT_TRUE(orv::ReadFileBytes(real, 16, &back));
    EXPECT_EQ(back, (Bytes{2, 2, 2})) << "the file as the last whole save left it";
    for (const std::string& name : alike)
        EXPECT_TRUE(fs::exists(Path(name.c_str()))) << name;
    EXPECT_TRUE(fs::is_symlink(Path("chain.tpg")));
}

TEST(FolderOf, SplitsThePath) {
    EXPECT_EQ(orv::FolderOf("a.tpg"), ".");
    EXPECT_EQ(orv::FolderOf("/a.tpg"), "/");
    EXPECT_EQ(orv::FolderOf("/x/y/a.tpg"), "/x/y");
}

} // namespace
