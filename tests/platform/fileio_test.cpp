// Whole-file reads and replacing writes on a temporary folder.
#include "platform/fileio.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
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
    void TearDown() override { fs::remove_all(m_dir); }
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

TEST_F(FileIo, AFullDiskOrARefusingFolderLeavesTheOldFileWholeAndNoTemporary) {
    const std::string p = Path("c.al2");
    ASSERT_TRUE(orv::WriteFileReplacing(p, Bytes(64, 0x11)));
    struct Case {
        orv::WriteFaultHook hook;
        int error;
    } cases[] = {
        {[](orv::WriteStage stage, size_t* allowed) {
             *allowed = 10; // part of the bytes went out, then the disk was full
             return stage == orv::WriteStage::Write ? ENOSPC : 0;
         },
         ENOSPC},
        {[](orv::WriteStage stage, size_t*) {
             return stage == orv::WriteStage::Create ? EACCES : 0;
         },
         EACCES},
    };
    for (const Case& c : cases) {
        orv::SetWriteFaultHook(c.hook);
        int error = 0;
        EXPECT_FALSE(orv::WriteFileReplacing(p, Bytes(200, 0x22), &error));
        orv::SetWriteFaultHook(nullptr);
        EXPECT_EQ(error, c.error);
        Bytes back;
        ASSERT_TRUE(orv::ReadFileBytes(p, 1024, &back));
        EXPECT_EQ(back, Bytes(64, 0x11));
        EXPECT_EQ(FilesIn(), 1u);
    }
}

size_t TemporariesIn(const fs::path& folder, const std::string& of) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += orv::IsTemporaryFileOf(e.path().filename().string(), of) ? 1 : 0;
    return n;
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

TEST(FolderOf, SplitsThePath) {
    EXPECT_EQ(orv::FolderOf("a.tpg"), ".");
    EXPECT_EQ(orv::FolderOf("/a.tpg"), "/");
    EXPECT_EQ(orv::FolderOf("/x/y/a.tpg"), "/x/y");
}

} // namespace
