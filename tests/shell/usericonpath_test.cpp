// The user-icon path file: creation, record placement, the path limit and damaged files.
#include "platform/fileio.h"
#include "settings/core/usericonpath.h"
#include "tests/shell/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using orvtest::TempFolder;

class UserIconPathTest : public ::testing::Test {
protected:
    std::string FilePath() const { return m_folder.File("ZRconfig.ip2"); }
    TempFolder m_folder;
};

TEST_F(UserIconPathTest, FirstLoadCreatesAnEmptyFile) {
    std::string path = "stale";
    EXPECT_EQ(orv::LoadUserIconPath(20, m_folder.Path(), &path), 0);
    EXPECT_EQ(path, "");
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    ASSERT_EQ(b.size(), 13204u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4),
              (std::vector<uint8_t>{0x78, 0xAC, 0x88, 0x54}));
}

TEST_F(UserIconPathTest, RecordLandsAtItsSlotAndGrowsTheFile) {
    ASSERT_EQ(orv::SaveUserIconPath(255, m_folder.Path(), ""), 1);
    ASSERT_EQ(orv::SaveUserIconPath(25, m_folder.Path(), "/icons/a.ico"), 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    ASSERT_EQ(b.size(), 20804u);
    const size_t at = 4 + 25 * 800;
    EXPECT_EQ(b[at], '/');
    EXPECT_EQ(b[at + 1], 0);
    EXPECT_EQ(b[at + 2 * 11], 'o');
    EXPECT_EQ(b[at + 2 * 12], 0);
    EXPECT_EQ(b[at + 2 * 12 + 1], 0);
    std::string path;
    orv::LoadUserIconPath(25, m_folder.Path(), &path);
    EXPECT_EQ(path, "/icons/a.ico");
}

// A save cut short (a kill before the rename, a full disk) reports failure and leaves the file
// as the last save left it, the paths saved before it whole; the note says why.
TEST_F(UserIconPathTest, SaveCutShortLeavesTheEarlierPaths) {
    ASSERT_EQ(orv::SaveUserIconPath(21, m_folder.Path(), "/icons/kept.ico"), 1);
    const std::vector<uint8_t> before = TempFolder::Read(FilePath());
    struct Fault {
        const char* name;
        void (*install)();
    };
    const Fault faults[] = {
        {"kill before the rename",
         [] { orv::SetBeforeRenameHook([](const std::string&) { return false; }); }},
        {"full disk",
         [] {
             orv::SetWriteFaultHook([](orv::WriteStage stage, size_t* allowed) {
                 if (stage != orv::WriteStage::Write)
                     return 0;
                 *allowed = 100;
                 return ENOSPC;
             });
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.install();
        orv::UserIconFileNote note;
        EXPECT_EQ(orv::SaveUserIconPath(30, m_folder.Path(), "/icons/lost.ico", &note), 0);
        orv::SetBeforeRenameHook(nullptr);
        EXPECT_EQ(note.what, orv::UserIconFileNote::What::NotWritten);
        EXPECT_NE(note.error, 0);
        orv::SetWriteFaultHook(nullptr);
        EXPECT_EQ(TempFolder::Read(FilePath()), before);
        std::string path;
        (void)orv::LoadUserIconPath(21, m_folder.Path(), &path);
        EXPECT_EQ(path, "/icons/kept.ico");
    }
}

TEST_F(UserIconPathTest, PathLimitIs399Characters) {
    ASSERT_EQ(orv::SaveUserIconPath(255, m_folder.Path(), ""), 1);
    std::vector<uint8_t> before = TempFolder::Read(FilePath());
    EXPECT_EQ(orv::SaveUserIconPath(20, m_folder.Path(), std::string(400, 'p')), 0);
    EXPECT_EQ(TempFolder::Read(FilePath()), before);
    EXPECT_EQ(orv::SaveUserIconPath(20, m_folder.Path(), std::string(399, 'p')), 1);
    std::string path;
    orv::LoadUserIconPath(20, m_folder.Path(), &path);
    EXPECT_EQ(path, std::string(399, 'p'));
}

TEST_F(UserIconPathTest, ShorterPathLeavesNoTraceOfTheLongerOne) {
    ASSERT_EQ(orv::SaveUserIconPath(21, m_folder.Path(), std::string(300, 'L')), 1);
    ASSERT_EQ(orv::SaveUserIconPath(21, m_folder.Path(), "short"), 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    const size_t at = 4 + 21 * 800;
    for (size_t i = 2 * 5; i < 800; ++i)
        ASSERT_EQ(b[at + i], 0) << "byte " << i;
}

TEST_F(UserIconPathTest, RecordWithoutNulIsReadWithinItself) {
    ASSERT_EQ(orv::SaveUserIconPath(22, m_folder.Path(), "x"), 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    for (size_t i = 0; i < 800; i += 2) {
        b[4 + 22 * 800 + i] = 'A';
        b[4 + 22 * 800 + i + 1] = 0;
    }
    TempFolder::Write(FilePath(), b);
    std::string path;
    EXPECT_EQ(orv::LoadUserIconPath(22, m_folder.Path(), &path), 0);
    EXPECT_EQ(path, std::string(400, 'A'));
    EXPECT_EQ(orv::LoadUserIconPath(30, m_folder.Path(), &path), 0);
    EXPECT_EQ(path, "") << "a record beyond the end reads empty";
}

// A file that is no longer one this program wrote (a flipped signature bit, cut short, ending
// inside a record, larger than any) is kept beside itself byte for byte and told once; an empty
// file takes its place.
TEST_F(UserIconPathTest, ADamagedFileIsKeptBesideItselfAndToldOnce) {
    using What = orv::UserIconFileNote::What;
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>*);
    } cases[] = {
        {"one bit of the signature", [](std::vector<uint8_t>* b) { (*b)[1] ^= 0x04; }},
        {"cut inside the signature", [](std::vector<uint8_t>* b) { b->resize(2); }},
        {"empty", [](std::vector<uint8_t>* b) { b->clear(); }},
        {"shorter than a new file", [](std::vector<uint8_t>* b) { b->resize(13203); }},
        {"ending inside a record", [](std::vector<uint8_t>* b) { b->resize(b->size() - 1); }},
        {"larger than any", [](std::vector<uint8_t>* b) { b->resize(4 + 256 * 800, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(FilePath() + ".damaged");
        ASSERT_EQ(orv::SaveUserIconPath(25, m_folder.Path(), "/icons/a.ico"), 1);
        std::vector<uint8_t> b = TempFolder::Read(FilePath());
        c.damage(&b);
        TempFolder::Write(FilePath(), b);
        std::string path = "stale";
        orv::UserIconFileNote note;
        EXPECT_EQ(orv::LoadUserIconPath(25, m_folder.Path(), &path, &note), 0);
        EXPECT_EQ(path, "");
        EXPECT_EQ(note.what, What::DamagedKept);
        EXPECT_EQ(note.path, FilePath());
        EXPECT_EQ(note.keptAs, FilePath() + ".damaged");
        EXPECT_EQ(TempFolder::Read(FilePath() + ".damaged"), b) << "kept byte for byte";
        EXPECT_EQ(TempFolder::Read(FilePath()).size(), 13204u);
        // The next slot's load finds the new file: nothing more to tell.
        EXPECT_EQ(orv::LoadUserIconPath(26, m_folder.Path(), &path, &note), 0);
        EXPECT_FALSE(note.Tells());
    }
}

// An import into a damaged file keeps the damaged one first: what it held is in the copy, the
// new path in the file.
TEST_F(UserIconPathTest, APathSavedIntoADamagedFileKeepsTheDamagedOne) {
    const std::string icon = m_folder.File("dev.ico");
    TempFolder::Write(icon, std::vector<uint8_t>(100, 1));
    ASSERT_EQ(orv::SaveUserIconPath(20, m_folder.Path(), "/icons/old.ico"), 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    b[2] ^= 0xFF;
    TempFolder::Write(FilePath(), b);
    orv::UserIconFileNote note;
    ASSERT_EQ(orv::SaveUserIconPath(21, m_folder.Path(), icon, &note), 1);
    EXPECT_EQ(note.what, orv::UserIconFileNote::What::DamagedKept);
    EXPECT_EQ(TempFolder::Read(note.keptAs), b);
    std::string path;
    EXPECT_EQ(orv::LoadUserIconPath(21, m_folder.Path(), &path), 1);
    EXPECT_EQ(path, icon);
    EXPECT_EQ(orv::LoadUserIconPath(20, m_folder.Path(), &path), 0);
    EXPECT_EQ(path, "");
}

// A file that cannot be used and must stay as it is (unreadable, or damaged where no new file
// can be made) is told at the first load of the run, not at each slot's; the file is not
// touched, and no copy piles up.
TEST_F(UserIconPathTest, AFileLeftAsItIsIsToldOnceARun) {
    using What = orv::UserIconFileNote::What;
    std::filesystem::create_directory(FilePath());
    std::string path;
    orv::UserIconFileNote note;
    EXPECT_EQ(orv::LoadUserIconPath(20, m_folder.Path(), &path, &note), 0);
    EXPECT_EQ(note.what, What::Unreadable);
    EXPECT_EQ(orv::LoadUserIconPath(21, m_folder.Path(), &path, &note), 0);
    EXPECT_FALSE(note.Tells());
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
    // A save is told each time: it is the user's own action that failed.
    EXPECT_EQ(orv::SaveUserIconPath(21, m_folder.Path(), "/icons/x.ico", &note), 0);
    EXPECT_EQ(note.what, What::Unreadable);
    std::filesystem::remove(FilePath());

    std::vector<uint8_t> damaged(13204, 0);
    TempFolder::Write(FilePath(), damaged);
    orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
        return stage == orv::WriteStage::Create ? ENOSPC : 0;
    });
    for (int slot = 20; slot < 24; ++slot) {
        EXPECT_EQ(orv::LoadUserIconPath(slot, m_folder.Path(), &path, &note), 0);
        if (slot == 20) {
            EXPECT_EQ(note.what, What::DamagedLeft);
            EXPECT_EQ(note.error, ENOSPC);
        } else {
            EXPECT_FALSE(note.Tells()) << slot;
        }
    }
    orv::SetWriteFaultHook(nullptr);
    EXPECT_EQ(TempFolder::Read(FilePath()), damaged);
    EXPECT_FALSE(std::filesystem::exists(FilePath() + ".damaged")) << "no copy piles up";
    // Room again: the damaged file is kept and replaced, and that is told.
    EXPECT_EQ(orv::LoadUserIconPath(20, m_folder.Path(), &path, &note), 0);
    EXPECT_EQ(note.what, What::DamagedKept);
    EXPECT_EQ(TempFolder::Read(note.keptAs), damaged);
}

TEST_F(UserIconPathTest, OnlyARegularFileOfReasonableSizeIsOffered) {
    std::string icon = m_folder.File("dev.ico");
    TempFolder::Write(icon, std::vector<uint8_t>(600, 1));
    std::string big = m_folder.File("big.ico");
    TempFolder::Write(big, {});
    std::filesystem::resize_file(big, 2 * 1024 * 1024);
    std::filesystem::create_directory(m_folder.File("dir.ico"));

    std::string path;
    ASSERT_EQ(orv::SaveUserIconPath(26, m_folder.Path(), icon), 1);
    EXPECT_EQ(orv::LoadUserIconPath(26, m_folder.Path(), &path), 1);
    ASSERT_EQ(orv::SaveUserIconPath(26, m_folder.Path(), big), 1);
    EXPECT_EQ(orv::LoadUserIconPath(26, m_folder.Path(), &path), 0);
    ASSERT_EQ(orv::SaveUserIconPath(26, m_folder.Path(), m_folder.File("dir.ico")), 1);
    EXPECT_EQ(orv::LoadUserIconPath(26, m_folder.Path(), &path), 0);
    ASSERT_EQ(orv::SaveUserIconPath(26, m_folder.Path(), m_folder.File("gone.ico")), 1);
    EXPECT_EQ(orv::LoadUserIconPath(26, m_folder.Path(), &path), 0);
}

TEST_F(UserIconPathTest, BadIndexOrLongFolderFails) {
    std::string path;
    EXPECT_EQ(orv::SaveUserIconPath(256, m_folder.Path(), "a"), 0);
    EXPECT_EQ(orv::SaveUserIconPath(-1, m_folder.Path(), "a"), 0);
    EXPECT_EQ(orv::LoadUserIconPath(255, m_folder.Path(), &path), 0);
    EXPECT_EQ(orv::SaveUserIconPath(20, "/" + std::string(990, 'f'), "a"), 0);
}

} // namespace
