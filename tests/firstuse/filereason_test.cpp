// A settings or alias file that cannot be used says why, in words a user can act on.
#include "link/common.h"
#include "shell/core/filereason.h"
#include "tests/shell/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

TEST(FileReason, NamesTheReasonAUserCanActOn) {
    orvtest::TempFolder folder;
    const std::string there = folder.File("there");
    orvtest::TempFolder::Write(there, {1});
    EXPECT_EQ(orv::FileProblemReason(EROFS, there), "Reason: the folder is read-only.");
    EXPECT_EQ(orv::FileProblemReason(ENOSPC, there), "Reason: the disk is full.");
    // A file that is there is refused by its own permissions.
    EXPECT_EQ(orv::FileProblemReason(EACCES, there), "Reason: permission denied.");
    // One that is not there yet is refused by its folder, when the folder is not writable.
    EXPECT_EQ(orv::FileProblemReason(EACCES, "/proc/no-such/ZRconfig.bx2"),
              "Reason: the folder is read-only.");
    EXPECT_EQ(orv::FileProblemReason(EISDIR, there), "Reason: a folder has this name.");
    EXPECT_EQ(orv::FileProblemReason(EFBIG, there), "Reason: the file is too large.");
    EXPECT_EQ(orv::FileProblemReason(ENOENT, folder.File("gone/x.tpg")),
              "Reason: the folder does not exist.");
    EXPECT_EQ(orv::FileProblemReason(EIO, there), "Reason: Input/output error.");
    EXPECT_EQ(orv::ChangesNotSavedText(), "The changes were not saved.");
}

// The reasons are the user's language, as the message they end.
TEST(FileReason, SpeaksTheUsersLanguage) {
    orvtest::TempFolder folder;
    const std::string there = folder.File("there");
    const struct {
        uint8_t language;
        const char* full;
        const char* tooLarge;
    } cases[] = {
        {0, "Reason: the disk is full.", "Reason: the file is too large."},
        {1, "原因：磁碟已滿。", "原因：檔案過大。"},
        {2, "原因：磁盘已满。", "原因：文件过大。"},
    };
    for (const auto& c : cases) {
        orv::g_bLanguage = c.language;
        EXPECT_EQ(orv::FileProblemReason(ENOSPC, there), c.full);
        EXPECT_EQ(orv::FileProblemReason(EFBIG, there), c.tooLarge);
    }
}

} // namespace
