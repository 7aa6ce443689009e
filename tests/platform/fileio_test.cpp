// Whole-file reads and replacing writes on a temporary folder.
#include "platform/fileio.h"

#include <gtest/gtest.h>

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

TEST(FolderOf, SplitsThePath) {
    EXPECT_EQ(orv::FolderOf("a.tpg"), ".");
    EXPECT_EQ(orv::FolderOf("/a.tpg"), "/");
    EXPECT_EQ(orv::FolderOf("/x/y/a.tpg"), "/x/y");
}

} // namespace
