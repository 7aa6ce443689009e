// A settings or alias file that cannot be used says why, in words a user can act on.
#include "link/common.h"
#include "platform/fileio.h"
#include "settings/core/filereason.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/otheruser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // A pipe where the file should be is no file; the same errno of a file is told as it is.
    const std::string pipe = folder.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    EXPECT_EQ(orv::FileProblemReason(orv::kNotRegularFile, pipe), "Reason: not a regular file.");
    EXPECT_EQ(orv::FileProblemReason(orv::kNotRegularFile, there), "Reason: Invalid argument.");
}

// A refusal (EACCES) as a user other than the superuser meets it: a file the user may not write
// refuses for itself; where no file can be made, a folder no one may write is read-only, and a
// folder others may write but this user not (a shared folder) is said to be closed to this user.
TEST(FileReason, TellsAFolderClosedToTheUserFromAReadOnlyOne) {
    orvtest::TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::string shared = folder.File("shared");
    const std::string readOnly = folder.File("read-only");
    for (const std::string& f : {shared, readOnly}) {
        ASSERT_EQ(::mkdir(f.c_str(), 0755), 0);
        orvtest::TempFolder::Write(f + "/mine.bx2", {1});
        orvtest::TempFolder::Write(f + "/theirs.bx2", {1});
        ASSERT_TRUE(orvtest::OtherUser::Own(f));
        ASSERT_TRUE(orvtest::OtherUser::Own(f + "/mine.bx2"));
        ASSERT_EQ(::chmod((f + "/theirs.bx2").c_str(), 0444), 0);
    }
    ASSERT_EQ(::chmod(shared.c_str(), 0577), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    std::string reasons[6];
    {
        orvtest::OtherUser user;
        if (!user.Ok())
            GTEST_SKIP() << "no other user to be";
        int i = 0;
        for (const std::string& f : {shared, readOnly})
            for (const char* name : {"/new.bx2", "/mine.bx2", "/theirs.bx2"})
                reasons[i++] = orv::FileProblemReason(EACCES, f + name);
    }
    ::chmod(shared.c_str(), 0755);
    ::chmod(readOnly.c_str(), 0755);
    EXPECT_EQ(reasons[0], "Reason: no permission to create files in the folder.");
    EXPECT_EQ(reasons[1], "Reason: no permission to create files in the folder.");
    EXPECT_EQ(reasons[2], "Reason: permission denied.");
    EXPECT_EQ(reasons[3], "Reason: the folder is read-only.");
    EXPECT_EQ(reasons[4], "Reason: the folder is read-only.");
    EXPECT_EQ(reasons[5], "Reason: permission denied.");
}

// The reasons are the user's language, as the message they end.
TEST(FileReason, SpeaksTheUsersLanguage) {
    orvtest::TempFolder folder;
    const std::string there = folder.File("there");
    const std::string pipe = folder.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const struct {
        uint8_t language;
        const char* full;
        const char* tooLarge;
        const char* notAFile;
    } cases[] = {
        {0, "Reason: the disk is full.", "Reason: the file is too large.",
         "Reason: not a regular file."},
        {1, "原因：磁碟已滿。", "原因：檔案過大。", "原因：不是一般檔案。"},
        {2, "原因：磁盘已满。", "原因：文件过大。", "原因：不是普通文件。"},
    };
    for (const auto& c : cases) {
        orv::g_bLanguage = c.language;
        EXPECT_EQ(orv::FileProblemReason(ENOSPC, there), c.full);
        EXPECT_EQ(orv::FileProblemReason(EFBIG, there), c.tooLarge);
        EXPECT_EQ(orv::FileProblemReason(orv::kNotRegularFile, pipe), c.notAFile);
    }
}

// What the user hears of the user-icon path file: where a damaged one was kept, why one is left
// as it is, why a save failed.
TEST(FileReason, TheUserIconPathFileSaysWhatBecameOfIt) {
    using What = orv::UserIconFileNote::What;
    const std::string file = "/home/u/ZRconfig.ip2";
    const struct {
        What what;
        int error;
        const char* keptAs;
        std::string text;
        orv::MsgIcon icon;
    } cases[] = {
        {What::None, 0, "", "", orv::MsgIcon::Stop},
        {What::DamagedKept, 0, "/home/u/ZRconfig.ip2.damaged",
         "The file " + file +
             " cannot be used: it is damaged or of another version.\r\nThe user icons show their "
             "built-in pictures until they are imported again.\r\nThe file was kept as " +
             file + ".damaged.",
         orv::MsgIcon::Warning},
        {What::DamagedLeft, ENOSPC, "",
         "The file " + file +
             " cannot be used: it is damaged or of another version.\r\nThe user icons show their "
             "built-in pictures; the file is left as it is.\r\nReason: the disk is full.",
         orv::MsgIcon::Warning},
        {What::Unreadable, EISDIR, "",
         "Error !\r\nFailed to open file " + file + "\r\nReason: a folder has this name.",
         orv::MsgIcon::Stop},
        {What::NotWritten, ENOSPC, "",
         "Error !\r\nFailed to write file " + file + "\r\nReason: the disk is full.",
         orv::MsgIcon::Stop},
    };
    for (const auto& c : cases) {
        orv::UserIconFileNote note;
        note.what = c.what;
        note.path = c.what == What::None ? "" : file;
        note.error = c.error;
        note.keptAs = c.keptAs;
        const orv::FileOutcome outcome = orv::UserIconFileOutcome(note);
        EXPECT_EQ(orv::FileOutcomeText(outcome), c.text);
        EXPECT_EQ(outcome.Tells(), c.what != What::None);
        if (outcome.Tells()) {
            EXPECT_EQ(outcome.icon, c.icon);
        }
    }
}

} // namespace
