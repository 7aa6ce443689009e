// The alias file: defaults, bounded names, the short-file rule (kept beside itself) and saving
// only what changed.
#include "platform/fileio.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using orvtest::TempFolder;

// The alias tables, their modified flags and the folder are globals, so a test gets its own
// temporary folder and starts from cleared tables.
class AliasFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        orv::g_szCurrentDirectory = m_folder.Path();
        // Zeroed tables differ from the defaults, whose ports are named, so a load that did
        // nothing could not pass ExpectDefaults.
        orv::g_PresetAlias.fill({});
        orv::g_PortAlias.fill({});
        orv::g_bPresetAliasModified = 0;
        orv::g_bPortAliasModified = 0;
    }
    // Keeps code that runs later from using this test's folder.
    void TearDown() override { orv::g_szCurrentDirectory.clear(); }
    std::string FilePath() const { return m_folder.File("ZRconfig.al2"); }

    // The file image of the tables as they stand now: 100 preset records of 46 bytes, then 32 port
    // records of 42 bytes, 4600 + 1344 = 5944 in all.
    static std::vector<uint8_t> Encoded() {
        std::vector<uint8_t> b(orv::kAliasFileBytes);
        orv::EncodeAliases(b.data());
        return b;
    }

    TempFolder m_folder;
    orvtest::FakePrompts m_prompts;
    // Declared after m_prompts, to which it points, so it is also destroyed before it.
    orvtest::ScopedPrompts m_scoped{&m_prompts};
};

// Defaults leave the presets unnamed, while the first 16 ports are sources with icon 0 and the
// next 16 displays with icon 15.
void ExpectDefaults() {
    for (int i = 0; i < orv::kPresetAliasCount; ++i) {
        EXPECT_EQ(orv::g_PresetAlias[i].bNamed, 0);
        EXPECT_EQ(orv::PresetAliasName(i), "");
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(orv::g_PortAlias[i].bIcon, 0);
        EXPECT_EQ(orv::PortAliasName(i), "source");
        EXPECT_EQ(orv::g_PortAlias[16 + i].bIcon, 15);
        EXPECT_EQ(orv::PortAliasName(16 + i), "display");
    }
}

// A missing file is no error: the load fills the tables, writes them out and has nothing to tell
// the user.
TEST_F(AliasFileTest, FirstStartWritesTheDefaults) {
    const orv::FileOutcome outcome = orv::LoadPresetAlias();
    EXPECT_EQ(outcome.rc, 1);
    EXPECT_FALSE(outcome.Tells());
    ExpectDefaults();
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    // Stops here on a wrong size, since the indexes below would otherwise run past the buffer.
    ASSERT_EQ(b.size(), 5944u);
    // Port record 0 at 4600: icon 0, "source" in UTF-16LE.
    EXPECT_EQ(b[4600], 0);
    EXPECT_EQ(b[4602], 's');
    EXPECT_EQ(b[4603], 0);
    // Port record 16: icon 15, "display".
    EXPECT_EQ(b[4600 + 16 * 42], 15);
    EXPECT_EQ(b[4600 + 16 * 42 + 2], 'd');
    // An unnamed preset is stored as zeros throughout, name included.
    EXPECT_TRUE(std::all_of(b.begin(), b.begin() + 4600, [](uint8_t x) { return x == 0; }));
    EXPECT_EQ(m_prompts.Count(), 0u);
}

// A short file is rejected as a whole, even where the part it holds is complete.
TEST_F(AliasFileTest, ShortFileIsReplacedPresetNamesIncluded) {
    orv::SetDefaultAliases();
    orv::g_PresetAlias[3].bNamed = 1;
    orv::SetPresetAliasName(3, "Morning");
    std::vector<uint8_t> b = Encoded();
    // Cuts right after the preset records, so "Morning" is still intact in the file and must be
    // dropped all the same.
    b.resize(4600);
    TempFolder::Write(FilePath(), b);
    // Cleared so that the name could come back from nowhere but the file.
    orv::g_PresetAlias.fill({});

    const orv::FileOutcome outcome = orv::LoadPresetAlias();
    EXPECT_EQ(outcome.rc, 1);
    ExpectDefaults();
    EXPECT_EQ(TempFolder::Read(FilePath()).size(), 5944u);
    // The short file is kept beside the new one, and the user is told where.
    EXPECT_EQ(TempFolder::Read(FilePath() + ".damaged"), b);
    EXPECT_EQ(orv::FileOutcomeText(outcome),
              "The file " + FilePath() +
                  " cannot be used: it is damaged or of another version.\r\nThe defaults are in "
                  "use.\r\nThe file was kept as " +
                  FilePath() + ".damaged.");
    EXPECT_EQ(m_prompts.Count(), 0u) << "the caller shows the box";
}

// A preset name has room for 22 UTF-16 units and a port name for 20. The setters keep the last one
// for the NUL, which leaves 21 and 19 characters.
TEST_F(AliasFileTest, NamesAreBoundedByTheirFields) {
    orv::SetDefaultAliases();
    std::string name21(21, 'p');
    orv::SetPresetAliasName(5, name21);
    orv::SetPresetAliasName(6, std::string(30, 'q'));
    orv::SetPortAliasName(2, std::string(25, 'r'));
    EXPECT_EQ(orv::PresetAliasName(6), std::string(21, 'q'));
    EXPECT_EQ(orv::PortAliasName(2), std::string(19, 'r'));
    // Without a modified flag the save would return 1 without writing.
    orv::g_bPresetAliasModified = 1;
    TempFolder::Write(FilePath(), Encoded());
    ASSERT_EQ(orv::SavePresetAlias().rc, 1);

    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    // The 22nd unit of preset 5's name is its NUL.
    EXPECT_EQ(b[5 * 46 + 2 + 42], 0);
    EXPECT_EQ(b[5 * 46 + 2 + 43], 0);
    orv::g_PresetAlias.fill({});
    ASSERT_EQ(orv::LoadPresetAlias().rc, 1);
    EXPECT_EQ(orv::PresetAliasName(5), name21);

    // A record without any NUL reads up to its end and no further.
    for (int i = 0; i < 22; ++i) {
        // Fills bytes 324 to 367, the whole name field of record 7; record 8 begins at 368.
        // Reading therefore yields 22 characters, one more than the setter allows, and must not
        // run into the next record.
        b[7 * 46 + 2 + 2 * i] = 'x';
        b[7 * 46 + 3 + 2 * i] = 0;
    }
    TempFolder::Write(FilePath(), b);
    ASSERT_EQ(orv::LoadPresetAlias().rc, 1);
    EXPECT_EQ(orv::PresetAliasName(7), std::string(22, 'x'));
    EXPECT_EQ(orv::PresetAliasName(8), "");
}

// The name needs 20 + 2 = 22 units but 21 fit. A plain cut would keep the first half of the pair,
// so the whole character is dropped.
TEST_F(AliasFileTest, NameCutNeverSplitsASurrogatePair) {
    // 20 ASCII units then U+1F600 (two units): only the 20 fit before the NUL's place.
    orv::SetPresetAliasName(0, std::string(20, 'a') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(orv::PresetAliasName(0), std::string(20, 'a'));
    // The limit counts UTF-16 units and not UTF-8 bytes: these six bytes take two units.
    orv::SetPresetAliasName(1, "\xE9\xA0\x90\xE8\xA8\xAD"); // two CJK characters
    EXPECT_EQ(orv::PresetAliasName(1), "\xE9\xA0\x90\xE8\xA8\xAD");
}

// With both flags at 0 a save succeeds without creating a file or rewriting an existing one.
TEST_F(AliasFileTest, UnchangedAliasesLeaveTheFileAlone) {
    EXPECT_EQ(orv::SavePresetAlias().rc, 1);
    EXPECT_FALSE(std::filesystem::exists(FilePath())) << "nothing to write, nothing touched";

    ASSERT_EQ(orv::LoadPresetAlias().rc, 1);
    auto before = std::filesystem::last_write_time(FilePath());
    std::vector<uint8_t> content = TempFolder::Read(FilePath());
    // Moves the file time back an hour, so that a rewrite would show even on a file system with
    // coarse times.
    std::filesystem::last_write_time(FilePath(), before - std::chrono::hours(1));
    // Read back instead of computed, because the file system may round the time it stores.
    auto older = std::filesystem::last_write_time(FilePath());
    EXPECT_EQ(orv::SavePresetAlias().rc, 1);
    EXPECT_EQ(std::filesystem::last_write_time(FilePath()), older);
    EXPECT_EQ(TempFolder::Read(FilePath()), content);
}

TEST_F(AliasFileTest, SaveKeepsALongerFilesTailAndClearsTheFlags) {
    orv::SetDefaultAliases();
    std::vector<uint8_t> b = Encoded();
    // Adds 56 bytes after the 5944 known ones. A longer file is accepted, and a save must leave
    // the extra bytes in place.
    b.resize(6000, 0x77);
    TempFolder::Write(FilePath(), b);
    ASSERT_EQ(orv::LoadPresetAlias().rc, 1);
    orv::SetPortAliasName(20, "Projector");
    // One flag is enough to make the save write.
    orv::g_bPortAliasModified = 1;
    ASSERT_EQ(orv::SavePresetAlias().rc, 1);
    EXPECT_EQ(orv::g_bPortAliasModified, 0);
    std::vector<uint8_t> after = TempFolder::Read(FilePath());
    ASSERT_EQ(after.size(), 6000u);
    EXPECT_TRUE(
        std::all_of(after.begin() + 5944, after.end(), [](uint8_t x) { return x == 0x77; }));
    // Wipes the ports in memory, so "Projector" has to come from the saved file.
    orv::g_PortAlias.fill({});
    ASSERT_EQ(orv::LoadPresetAlias().rc, 1);
    EXPECT_EQ(orv::PortAliasName(20), "Projector");
}

// A file deleted during the run is made by the save at close; a folder that is gone is
// reported and the flags stay.
TEST_F(AliasFileTest, SaveMakesAMissingFile) {
    orv::SetPresetAliasName(3, "Stage");
    orv::g_bPresetAliasModified = 1;
    orv::FileOutcome outcome = orv::SavePresetAlias();
    EXPECT_EQ(outcome.rc, 1);
    EXPECT_FALSE(outcome.Tells()) << orv::FileOutcomeText(outcome);
    EXPECT_EQ(orv::g_bPresetAliasModified, 0);
    // The new file holds the tables in memory and not the defaults, so the change made during the
    // run survives.
    EXPECT_EQ(TempFolder::Read(FilePath()), Encoded());

    // The save makes a missing file but not a missing folder.
    orv::g_szCurrentDirectory = m_folder.File("gone");
    // Set again because the successful save above cleared it.
    orv::g_bPresetAliasModified = 1;
    outcome = orv::SavePresetAlias();
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome), "Error !\r\nFailed to write preset alias file " +
                                                 m_folder.File("gone/ZRconfig.al2") +
                                                 "\r\nReason: the folder does not exist.\r\n"
                                                 "The changes were not saved.");
    // The flag stays set after a failure, so a later save still knows there is something to write.
    EXPECT_EQ(orv::g_bPresetAliasModified, 1);
}

TEST_F(AliasFileTest, AFolderInTheFilesPlaceIsReportedWithDefaultsInMemory) {
    std::filesystem::create_directory(FilePath());
    // A stray value that must be gone afterwards, which shows that the defaults are put in place
    // on this path too.
    orv::g_PortAlias[0].bIcon = 9;
    const orv::FileOutcome outcome = orv::LoadPresetAlias();
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome), "Error !\r\nFailed to open preset alias " +
                                                 FilePath() +
                                                 "\r\nReason: a folder has this name.");
    ExpectDefaults();
    // The folder is left where it is; it is not moved aside as a damaged file would be.
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
}

TEST_F(AliasFileTest, AFirstStartThatCannotMakeTheFileIsReported) {
    // Fails the create stage with "no space" and lets the other stages pass by returning 0, which
    // gives a full disk without filling one.
    orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
        return stage == orv::WriteStage::Create ? ENOSPC : 0;
    });
    const orv::FileOutcome outcome = orv::LoadPresetAlias();
    // The hook is global, so it is removed straight after the load, before it can fail other
    // writes.
    orv::SetWriteFaultHook(nullptr);
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome),
              "Error !\r\nFailed to open file " + FilePath() + "\r\nReason: the disk is full.");
    // The program can still run on the defaults in memory when they cannot be written.
    ExpectDefaults();
}

} // namespace
