// Whole-file reads and replacing writes on a temporary folder.
#include "platform/fileio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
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

TEST(FolderOf, SplitsThePath) {
    EXPECT_EQ(orv::FolderOf("a.tpg"), ".");
    EXPECT_EQ(orv::FolderOf("/a.tpg"), "/");
    EXPECT_EQ(orv::FolderOf("/x/y/a.tpg"), "/x/y");
}

} // namespace
