// A settings or alias file that cannot be used says why, in words a user can act on.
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
    EXPECT_EQ(orv::FileProblemReason(EISDIR, there), "Reason: Is a directory.");
    EXPECT_EQ(orv::ChangesNotSavedText(), "The changes were not saved.");
}

} // namespace
