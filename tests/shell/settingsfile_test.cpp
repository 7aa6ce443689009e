// The settings file: layout, validity rules, defaults, a damaged file kept beside itself, saving
// and the password's way around it.
#include "link/common.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsfile.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/casename.h"
#include "tests/support/fakeprompts.h"
#include "tests/support/otheruser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

namespace {

using orv::SettingRecord;
using orvtest::TempFolder;

// Sealing sets the checksum, so the result passes as a valid file. Pass false to get the encoded
// bytes untouched. The access code in r is written too, so this image can differ from what a save
// puts on disk.
std::vector<uint8_t> Image(const SettingRecord& r, bool seal = true) {
    std::vector<uint8_t> bytes(orv::kSettingBytes);
    orv::EncodeSetting(r, bytes.data());
    if (seal)
        orv::SealSettingBytes(bytes.data());
    return bytes;
}

// A valid record that differs from the defaults.
SettingRecord Custom() {
    SettingRecord r = orv::DefaultSetting();
    // The load table checks for port 7 and for the path set below to prove that the file was used,
    // so change them together.
    r.ComPort = 7;
    r.LinkType = 1;
    r.ServicePort = 6001;
    orv::SetSettingPath(&r.TpgFileName, "/home/user/chain.tpg");
    return r;
}

// The defaults as the file holds them: the access code lives outside the file.
std::vector<uint8_t> DefaultImage() {
    SettingRecord r = orv::DefaultSetting();
    // A default record carries the factory access code in memory, while the file holds eight zero
    // bytes there. Clear it before Image seals, because the checksum covers those bytes.
    r.LanPassword.fill(0);
    return Image(r);
}

// Each test gets its own temporary folder, prompts and empty password store. The current directory
// is a global, so SetUp points it at the folder and TearDown clears it, or the next test would
// inherit a path that is gone.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { orv::g_szCurrentDirectory = m_folder.Path(); }
    void TearDown() override { orv::g_szCurrentDirectory.clear(); }
    std::string FilePath() const { return m_folder.File("ZRconfig.bx2"); }

    TempFolder m_folder;
    orvtest::FakePrompts m_prompts;
    // Declared after m_prompts so that it is destroyed first, while the prompts it refers to still
    // exist.
    orvtest::ScopedPrompts m_scoped{&m_prompts};
    orv::MemoryPasswordStore m_store;
};

TEST(SettingsRecord, FieldsSitAtTheirOffsets) {
    std::vector<uint8_t> b = DefaultImage();
    // An assertion, since the checks below index the vector without a bounds check.
    ASSERT_EQ(b.size(), 1648u);
    // 192.168.0.3 is stored least significant byte first.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1544, b.begin() + 1548),
              (std::vector<uint8_t>{0x03, 0x00, 0xA8, 0xC0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1548, b.begin() + 1552),
              (std::vector<uint8_t>{0x02, 0x00, 0xA8, 0xC0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1552, b.begin() + 1556),
              (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF}));
    // Words are stored low byte first: 5000 is 0x1388, so byte 1556 holds 0x88 and byte 1557 holds
    // 0x13.
    EXPECT_EQ(b[1556] | (b[1557] << 8), 5000);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1560, b.begin() + 1564),
              (std::vector<uint8_t>{0x01, 0x00, 0xA8, 0xC0}));
    EXPECT_EQ(b[1536], 1);                    // ComPort
    EXPECT_EQ(b[1538] | (b[1539] << 8), 384); // BaudRate
    EXPECT_EQ(b[1564], 1);                    // EdidMethod
    // These two bytes and the version after them decide whether a file is accepted. The load table
    // alters 1575 and 1576 to show it.
    EXPECT_EQ(b[1574], 0xA5);
    EXPECT_EQ(b[1575], 0xC9);
    EXPECT_EQ(b[1576], 2);
    EXPECT_EQ(b[1593], 0x21);
    EXPECT_EQ(b[1594], 0x3F);
    // Five geometry words start here, FrameLeft first. The defaults are small enough to leave the
    // top three bits clear, so the plain word equals the value.
    EXPECT_EQ(b[1626] | (b[1627] << 8), 80);
    EXPECT_EQ(b[1628] | (b[1629] << 8), 1070);
    EXPECT_EQ(b[1630] | (b[1631] << 8), 80);
    EXPECT_EQ(b[1632] | (b[1633] << 8), 786);
    EXPECT_EQ(b[1634] | (b[1635] << 8), 360);
    // The topology path: UTF-16LE at 512, NUL-terminated.
    const char* tpg = "./MyDevice.tpg";
    // Character i takes two bytes at 512 + 2 * i, low byte first. The high byte is zero because
    // the path is plain ASCII.
    for (size_t i = 0; i < std::strlen(tpg); ++i) {
        EXPECT_EQ(b[512 + 2 * i], tpg[i]);
        EXPECT_EQ(b[513 + 2 * i], 0);
    }
    EXPECT_EQ(b[512 + 2 * std::strlen(tpg)], 0);
    // The whole record, checksum included, has to sum to zero. Any edit to the bytes therefore
    // needs a new seal before the file counts as valid.
    EXPECT_EQ(orv::Sum8(b.data(), 1648), 0);
    EXPECT_TRUE(orv::IsValidSettingBytes(b.data(), b.size()));
}

TEST(SettingsRecord, EveryByteSurvivesDecodeAndEncode) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. Random content
    // also reaches bytes that no named field check looks at.
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(orv::kSettingBytes);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    // Sealing is off because it would rewrite the checksum, and the comparison needs every byte as
    // it was decoded.
    EXPECT_EQ(Image(orv::DecodeSetting(bytes.data()), false), bytes);
}

TEST(SettingsRecord, PathWithoutNulStopsAtItsField) {
    std::vector<uint8_t> bytes = DefaultImage();
    // 256 characters of two bytes fill offsets 0 to 511, right up to the topology path at 512.
    for (int i = 0; i < 256; ++i) { // AbnFileName all 'A', no NUL; TpgFileName follows
        bytes[2 * i] = 'A';
        bytes[2 * i + 1] = 0;
    }
    SettingRecord r = orv::DecodeSetting(bytes.data());
    // A reader that looked for a NUL alone would run on into the topology path and return more
    // than 256 characters.
    EXPECT_EQ(orv::GetSettingPath(r.AbnFileName), std::string(256, 'A'));
    // Setting a path needs room for the terminator: 256 characters are refused, 255 fit. Reading
    // still accepts a full field without one.
    EXPECT_FALSE(orv::SetSettingPath(&r.AbnFileName, std::string(256, 'B')));
    EXPECT_TRUE(orv::SetSettingPath(&r.AbnFileName, std::string(255, 'B')));
}

TEST(SettingsRecord, StoredBackslashPathsAreUsableHere) {
    SettingRecord r;
    orv::SetSettingPath(&r.TpgFileName, ".\\topologies\\MyDevice.tpg");
    // Backslashes become slashes when the path is asked for in usable form, so callers that open
    // files should go through UsableSettingPath.
    EXPECT_EQ(orv::UsableSettingPath(r.TpgFileName), "./topologies/MyDevice.tpg");
    EXPECT_EQ(orv::UsableSettingPath(orv::DefaultSetting().AbnFileName), "./MyFirmware.abn");
}

TEST(SettingsRecord, GeometryWordsKeepTheirTopBits) {
    // The low 13 bits hold a signed value and the top three hold flags, so writing a geometry
    // value must leave the flags alone.
    uint16_t word = 0x2000 | 80; // ShowDeviceAddress on
    orv::SetGeometryValue(&word, -8);
    // In 13 bits, -8 is 8192 - 8 = 8184, or 0x1FF8. With the flag 0x2000 kept, the word is 0x3FF8,
    // and reading it back has to extend the sign.
    EXPECT_EQ(word, 0x2000 | 0x1FF8);
    EXPECT_EQ(orv::GeometryValue(word), -8);
    word = 0xE000;
    // 4095 is the largest positive value in 13 signed bits: 0x0FFF beside the three flags 0xE000
    // gives 0xEFFF.
    orv::SetGeometryValue(&word, 4095);
    EXPECT_EQ(word, 0xEFFF);
    EXPECT_EQ(orv::GeometryValue(word), 4095);
}

TEST(SettingsRecord, LinkSettingsComeFromTheRecord) {
    orv::LinkSettings s = orv::ToLinkSettings(Custom());
    EXPECT_EQ(s.comPort, 7);
    EXPECT_EQ(s.linkType, 1);
    EXPECT_EQ(s.baudRate, 384);
    EXPECT_EQ(s.deviceIp, 0xC0A80003u);
    EXPECT_EQ(s.servicePort, 6001u);
}

// What lies on disk before the load, and whether the load keeps it.
struct LoadCase {
    const char* name;
    std::function<std::vector<uint8_t>()> file; // empty vector with missing = no file
    // When set, the test does not call file, which is why the Missing case can pass a null
    // function. Calling that one would throw.
    bool missing;
    bool accepted;
};

// Starts from a valid image and lets change edit it. Resealing makes the sum right again, so a
// refusal must come from the edited field. Without it the sum itself is what fails.
std::vector<uint8_t> Mutated(std::function<void(std::vector<uint8_t>&)> change, bool reseal) {
    std::vector<uint8_t> b = Image(Custom());
    change(b);
    if (reseal)
        orv::SealSettingBytes(b.data());
    return b;
}

class SettingsLoadTable : public SettingsFileTest,
                          public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTable, ValidFilesAreUsedOthersBecomeDefaults) {
    const LoadCase& c = GetParam();
    std::vector<uint8_t> original;
    if (!c.missing) {
        original = c.file();
        TempFolder::Write(FilePath(), original);
    }
    SettingRecord record;
    // The number appears neither in the defaults nor in Custom, so a load that left the record
    // untouched would show up in the checks below.
    record.ComPort = 99; // a stale value must never survive a failed load
    const orv::FileOutcome outcome = orv::LoadSettingFile(&record, m_store);
    EXPECT_EQ(m_prompts.Count(), 0u) << "the caller shows what there is to tell";
    if (c.accepted) {
        // For a load, rc 1 means the file's own values are in use and rc 0 means the defaults are.
        EXPECT_EQ(outcome.rc, 1);
        EXPECT_FALSE(outcome.Tells());
        EXPECT_EQ(record.ComPort, 7);
        EXPECT_EQ(orv::GetSettingPath(record.TpgFileName), "/home/user/chain.tpg");
        EXPECT_EQ(TempFolder::Read(FilePath()), original) << "a valid file is not rewritten";
        return;
    }
    EXPECT_EQ(outcome.rc, 0);
    // Two different images on purpose: the record in memory has the factory access code, while the
    // file written on the next line's evidence has zeros in its place.
    EXPECT_EQ(Image(record), Image(orv::DefaultSetting()));
    EXPECT_EQ(TempFolder::Read(FilePath()), DefaultImage());
    if (c.missing) {
        EXPECT_FALSE(outcome.Tells()) << "a first start has nothing to tell";
        return;
    }
    // What was there is kept beside the new file, and the user is told where.
    EXPECT_EQ(outcome.keptAs, FilePath() + ".damaged");
    // The kept copy must match byte for byte, whatever its length, down to the empty file of the
    // Empty case.
    EXPECT_EQ(TempFolder::Read(FilePath() + ".damaged"), original);
    EXPECT_EQ(orv::FileOutcomeText(outcome),
              "The file " + FilePath() +
                  " cannot be used: it is damaged or of another version.\r\nThe defaults are in "
                  "use.\r\nThe file was kept as " +
                  FilePath() + ".damaged.");
    EXPECT_EQ(outcome.icon, orv::MsgIcon::Warning);
}

// Versions 1 and 3 are both resealed, so the version byte alone decides: 1 is refused and 3 is
// accepted, next to the 2 that the defaults carry.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadTable,
    ::testing::Values(
        LoadCase{"Missing", nullptr, true, false},
        LoadCase{"Empty", [] { return std::vector<uint8_t>(); }, false, false},
        LoadCase{"Short1647",
                 [] {
                     // Dropping the last byte leaves 1647, one less than a full record.
                     auto b = Image(Custom());
                     b.pop_back();
                     return b;
                 },
                 false, false},
        LoadCase{"ForeignMagic", [] { return Mutated([](auto& b) { b[1575] = 0xC8; }, true); },
                 false, false},
        LoadCase{"Version1", [] { return Mutated([](auto& b) { b[1576] = 1; }, true); }, false,
                 false},
        LoadCase{"BadSum", [] { return Mutated([](auto& b) { b[1536] ^= 0x10; }, false); }, false,
                 false},
        LoadCase{"Version3", [] { return Mutated([](auto& b) { b[1576] = 3; }, true); }, false,
                 true},
        LoadCase{"Valid", [] { return Image(Custom()); }, false, true},
        LoadCase{"LongerWithTail",
                 [] {
                     auto b = Image(Custom());
                     // The tail adds 352 bytes of 0x5A, which come to 192 modulo 256. A checksum
                     // taken over the whole file would refuse it, so validity must rest on the
                     // first 1648 bytes.
                     b.resize(2000, 0x5A);
                     return b;
                 },
                 false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, FirstStartFileIsValidAtTheNextStart) {
    SettingRecord first, second;
    EXPECT_EQ(orv::LoadSettingFile(&first, m_store).rc, 0);
    EXPECT_EQ(TempFolder::Read(FilePath()).size(), 1648u);
    EXPECT_EQ(orv::LoadSettingFile(&second, m_store).rc, 1);
    // The images include the access code, which the file does not hold, so the second load has to
    // supply it again for these to match.
    EXPECT_EQ(Image(second), Image(first));
}

TEST_F(SettingsFileTest, ASecondDamagedFileIsKeptBesideTheFirstCopy) {
    std::vector<uint8_t> first = Image(Custom());
    // One flipped bit without a new seal breaks the checksum and makes the file invalid.
    first[1536] ^= 0x01;
    TempFolder::Write(FilePath(), first);
    SettingRecord r;
    ASSERT_EQ(orv::LoadSettingFile(&r, m_store).keptAs, FilePath() + ".damaged");
    const std::vector<uint8_t> second(100, 0x33);
    TempFolder::Write(FilePath(), second);
    // The first name is taken by now, so the copy gets a number. Reusing the name would destroy
    // the earlier copy, which the checks below compare in full.
    EXPECT_EQ(orv::LoadSettingFile(&r, m_store).keptAs, FilePath() + ".damaged.2");
    EXPECT_EQ(TempFolder::Read(FilePath() + ".damaged"), first);
    EXPECT_EQ(TempFolder::Read(FilePath() + ".damaged.2"), second);
}

TEST_F(SettingsFileTest, SaveRewritesTheStartAndKeepsALongerFilesTail) {
    std::vector<uint8_t> file = Image(Custom());
    file.resize(2000, 0x5A);
    TempFolder::Write(FilePath(), file);
    SettingRecord r;
    ASSERT_EQ(orv::LoadSettingFile(&r, m_store).rc, 1);
    r.ComPort = 12;
    ASSERT_EQ(orv::SaveSettingFile(&r, 1033, m_store).rc, 1);
    std::vector<uint8_t> after = TempFolder::Read(FilePath());
    // The save must not cut the file to the record's 1648 bytes: the 352 bytes behind them have to
    // remain.
    ASSERT_EQ(after.size(), 2000u);
    EXPECT_TRUE(
        std::all_of(after.begin() + 1648, after.end(), [](uint8_t b) { return b == 0x5A; }));
    EXPECT_EQ(after[1536], 12);
    EXPECT_TRUE(orv::IsValidSettingBytes(after.data(), after.size()));
}

TEST_F(SettingsFileTest, GeometryStoredThroughASaveKeepsShowDeviceAddress) {
    SettingRecord r = orv::DefaultSetting();
    r.FrameLeft |= orv::kShowDeviceAddressBit;
    TempFolder::Write(FilePath(), Image(r));
    // FrameLeft goes in as 80 with the flag, 0x2050. Setting -8 replaces the low 13 bits, so the
    // file should hold 0x3FF8.
    orv::SetGeometryValue(&r.FrameLeft, -8);
    ASSERT_EQ(orv::SaveSettingFile(&r, 1033, m_store).rc, 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    EXPECT_EQ(b[1626] | (b[1627] << 8), 0x2000 | 0x1FF8);
}

struct ModeCase {
    // The language mode without bit 0. The test shifts it left by one to build the stored byte.
    uint8_t modeBefore; // bits 1-7
    uint8_t bit0;
    uint16_t resourceLanguage;
    uint8_t byteAfter;
};

class SettingsLanguageModeTable : public SettingsFileTest,
                                  public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SettingsLanguageModeTable, SaveKeepsOnlyTraditionalOrEnglish) {
    const ModeCase& c = GetParam();
    SettingRecord r = orv::DefaultSetting();
    TempFolder::Write(FilePath(), Image(r));
    // Mode 127 with bit 0 set gives 0xFF. Saved under 1028 it becomes 0x03, which is mode 1 with
    // bit 0 kept. Under 1033 or 2052 the mode becomes 0 and bit 0 again stays.
    r.LanguageMode = static_cast<uint8_t>((c.modeBefore << 1) | c.bit0);
    ASSERT_EQ(orv::SaveSettingFile(&r, c.resourceLanguage, m_store).rc, 1);
    EXPECT_EQ(TempFolder::Read(FilePath())[1625], c.byteAfter);
    // The save corrects the caller's record as well as the file, so memory and disk agree
    // afterwards.
    EXPECT_EQ(r.LanguageMode, c.byteAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, SettingsLanguageModeTable,
                         ::testing::Values(ModeCase{127, 0, 1033, 0x00},
                                           ModeCase{127, 1, 1028, 0x03}, ModeCase{2, 1, 2052, 0x01},
                                           ModeCase{0, 0, 1028, 0x02}, ModeCase{1, 0, 1033, 0x00}),
                         [](const auto& info) {
                             return "Mode" + std::to_string(info.param.modeBefore) + "_Bit" +
                                    std::to_string(info.param.bit0) + "_" +
                                    orvtest::LanguageIdName(info.param.resourceLanguage);
                         });

TEST_F(SettingsFileTest, PasswordNeverReachesTheFile) {
    SettingRecord r = orv::DefaultSetting();
    // This image still contains the default access code, so the save has to blank old bytes on
    // disk as well as hold back the new password.
    TempFolder::Write(FilePath(), Image(r));
    orv::SetLanPassword(&r, "7hX2q9Zk");
    ASSERT_EQ(orv::SaveSettingFile(&r, 1033, m_store).rc, 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    // The password field is the eight bytes from 1566 to 1573. The password used here fills all
    // eight, leaving no NUL.
    EXPECT_TRUE(std::all_of(b.begin() + 1566, b.begin() + 1574, [](uint8_t x) { return x == 0; }));
    std::string text(b.begin(), b.end());
    // Searches the whole file, in case the password ended up outside its own field.
    EXPECT_EQ(text.find("7hX2q9Zk"), std::string::npos);
    EXPECT_EQ(m_store.Read().value_or(""), "7hX2q9Zk");
    EXPECT_EQ(orv::GetLanPassword(r), "7hX2q9Zk") << "memory keeps it for the run";

    SettingRecord again;
    ASSERT_EQ(orv::LoadSettingFile(&again, m_store).rc, 1);
    // The file has only zeros in that field, so this value must have come from the store.
    EXPECT_EQ(orv::GetLanPassword(again), "7hX2q9Zk");
}

TEST_F(SettingsFileTest, OlderFileWithAPasswordKeepsItUntilTheNextSave) {
    SettingRecord r = orv::DefaultSetting();
    orv::SetLanPassword(&r, "4321");
    TempFolder::Write(FilePath(), Image(r));
    SettingRecord loaded;
    ASSERT_EQ(orv::LoadSettingFile(&loaded, m_store).rc, 1);
    // The store starts empty, so the password can only come from the file's own bytes.
    EXPECT_EQ(orv::GetLanPassword(loaded), "4321");
    ASSERT_EQ(orv::SaveSettingFile(&loaded, 1033, m_store).rc, 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    EXPECT_TRUE(std::all_of(b.begin() + 1566, b.begin() + 1574, [](uint8_t x) { return x == 0; }));
    // The save moves the password: it is blanked in the file and written to the store in the same
    // call.
    EXPECT_EQ(m_store.Read().value_or(""), "4321");
}

// A store that cannot keep anything, like a desktop without a keyring.
class UnreachableStore : public orv::PasswordStore {
public:
    // No value stands for "nothing to be had", which is different from an empty password.
    std::optional<std::string> Read() override { return std::nullopt; }
    bool Write(const std::string&) override { return false; }
};

TEST_F(SettingsFileTest, UnreachableStoreStillKeepsThePasswordOutOfTheFile) {
    SettingRecord r = orv::DefaultSetting();
    TempFolder::Write(FilePath(), Image(r));
    orv::SetLanPassword(&r, "pw12");
    UnreachableStore store;
    // A store that refuses the password does not make the save fail. The settings are written, and
    // the password lasts as long as the record in memory.
    EXPECT_EQ(orv::SaveSettingFile(&r, 1033, store).rc, 1);
    std::vector<uint8_t> b = TempFolder::Read(FilePath());
    EXPECT_TRUE(std::all_of(b.begin() + 1566, b.begin() + 1574, [](uint8_t x) { return x == 0; }));
    EXPECT_EQ(orv::GetLanPassword(r), "pw12") << "kept for the run";
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(SettingsFileTest, ClearedPasswordStaysCleared) {
    SettingRecord r = orv::DefaultSetting();
    TempFolder::Write(FilePath(), Image(r));
    orv::SetLanPassword(&r, "old1");
    ASSERT_EQ(orv::SaveSettingFile(&r, 1033, m_store).rc, 1);
    // Clearing has to reach the store too. If the save skipped an empty password, the next load
    // would bring the old one back.
    orv::SetLanPassword(&r, "");
    ASSERT_EQ(orv::SaveSettingFile(&r, 1033, m_store).rc, 1);
    SettingRecord again;
    ASSERT_EQ(orv::LoadSettingFile(&again, m_store).rc, 1);
    EXPECT_TRUE(orv::LanPasswordEmpty(again));
}

TEST_F(SettingsFileTest, DefaultsTakeTheFactoryAccessCodeFromTheProfile) {
    // A stored code of four digits is used. Five digits, or letters among them, give the built-in
    // default, the same as no entry at all.
    struct Case {
        const char* stored; // nullptr: nothing in the profile
        const char* expected;
    } cases[] = {{nullptr, "0000"}, {"4711", "4711"}, {"12345", "0000"}, {"ab12", "0000"}};
    for (const Case& c : cases) {
        orv::MemoryProfile profile;
        orv::SetProfile(&profile);
        if (c.stored)
            profile.SetString("Lan", "FactoryAccessCode", c.stored);
        EXPECT_EQ(orv::GetLanPassword(orv::DefaultSetting()), c.expected) << c.expected;
        // The profile is local to this pass of the loop, so the global pointer must be reset
        // before it goes out of scope.
        orv::SetProfile(nullptr);
    }
    // A first start keeps the code out of the file, like any password.
    SettingRecord r;
    orv::LoadSettingFile(&r, m_store);
    EXPECT_EQ(orv::GetLanPassword(r), "0000");
    std::ifstream in(FilePath(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 1648u);
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 1566, bytes.begin() + 1574, [](uint8_t b) { return b == 0; }));
}

// A file deleted during the run, or never made (a full disk at start), is made by the save at
// close; only a folder that is gone fails, and says so.
TEST_F(SettingsFileTest, SaveMakesAMissingFile) {
    SettingRecord r = Custom();
    // Nothing has been written to the folder yet, so this save has to create the file with a
    // complete valid record.
    orv::FileOutcome outcome = orv::SaveSettingFile(&r, 1033, m_store);
    EXPECT_EQ(outcome.rc, 1);
    EXPECT_FALSE(outcome.Tells()) << orv::FileOutcomeText(outcome);
    SettingRecord back;
    ASSERT_EQ(orv::LoadSettingFile(&back, m_store).rc, 1);
    EXPECT_EQ(back.ComPort, 7);

    // A path inside the temporary folder that was never created. The save reports it and does not
    // create the folder.
    orv::g_szCurrentDirectory = m_folder.File("gone");
    outcome = orv::SaveSettingFile(&r, 1033, m_store);
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome), "Error !\r\nFailed to write Configuration file " +
                                                 m_folder.File("gone/ZRconfig.bx2") +
                                                 "\r\nReason: the folder does not exist.\r\n"
                                                 "The changes were not saved.");
    EXPECT_EQ(outcome.icon, orv::MsgIcon::Stop);
    EXPECT_EQ(m_prompts.Count(), 0u) << "the caller shows the box";
}

TEST_F(SettingsFileTest, AFirstStartThatCannotMakeTheFileIsReportedAndDefaultsStayInMemory) {
    // The folder refuses new files.
    orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
        // The hook returns an errno value to make a stage fail, or 0 to let it go on. Here
        // creating the file is the one stage that fails.
        return stage == orv::WriteStage::Create ? EACCES : 0;
    });
    SettingRecord r;
    r.ComPort = 99;
    const orv::FileOutcome outcome = orv::LoadSettingFile(&r, m_store);
    // The hook is global. Removing it right after the load keeps it from failing writes in later
    // tests.
    orv::SetWriteFaultHook(nullptr);
    EXPECT_EQ(outcome.rc, 0);
    // The outcome names its message by table and row and carries the errno, so the caller can
    // build the text from it.
    EXPECT_EQ(outcome.table, orv::g_GeneralErr);
    EXPECT_EQ(outcome.row, 1);
    EXPECT_EQ(outcome.error, EACCES);
    // The defaults are usable even though they could not be stored, and the stale port is gone.
    EXPECT_EQ(Image(r), Image(orv::DefaultSetting()));
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(SettingsFileTest, AFolderInTheFilesPlaceIsReportedAndLeftAlone) {
    std::filesystem::create_directory(FilePath());
    SettingRecord r;
    r.ComPort = 99;
    const orv::FileOutcome outcome = orv::LoadSettingFile(&r, m_store);
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome), "Error !\r\nFailed to open Configuration file " +
                                                 FilePath() +
                                                 "\r\nReason: a folder has this name.");
    EXPECT_EQ(Image(r), Image(orv::DefaultSetting()));
    // Unlike a damaged file, the folder is not moved aside to make room for a new settings file.
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsReportedAndNotOverwritten) {
    // The "folder" is a file: the settings file inside it can be neither read nor made.
    const std::string notAFolder = m_folder.File("plain");
    TempFolder::Write(notAFolder, {7, 7});
    // The settings path becomes plain/ZRconfig.bx2. Opening something below a regular file fails
    // with ENOTDIR, whose system text ends the message.
    orv::g_szCurrentDirectory = notAFolder;
    SettingRecord r;
    r.ComPort = 99;
    const orv::FileOutcome outcome = orv::LoadSettingFile(&r, m_store);
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome), "Error !\r\nFailed to open Configuration file " +
                                                 notAFolder +
                                                 "/ZRconfig.bx2\r\nReason: Not a directory.");
    EXPECT_EQ(Image(r), Image(orv::DefaultSetting()));
    // The two bytes are intact, so the load did not replace the file standing where the folder
    // should be.
    EXPECT_EQ(TempFolder::Read(notAFolder), (std::vector<uint8_t>{7, 7}));
}

// As the user, whom the file's permissions bind (the superuser they do not).
TEST_F(SettingsFileTest, ReadOnlyValidFileIsUsedAndItsSaveReported) {
    TempFolder::Write(FilePath(), Image(Custom()));
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(orvtest::OtherUser::Own(m_folder.Path()));
    ASSERT_TRUE(orvtest::OtherUser::Own(FilePath()));
    ASSERT_EQ(::chmod(FilePath().c_str(), 0444), 0);
    // Ownership and permissions are set before this point, because handing files to another user
    // needs the superuser's rights.
    orvtest::OtherUser user;
    if (!user.Ok())
        GTEST_SKIP() << "no other user to be";
    SettingRecord r;
    EXPECT_EQ(orv::LoadSettingFile(&r, m_store).rc, 1);
    EXPECT_EQ(r.ComPort, 7);
    // The folder belongs to this user and is writable, so a new file could be renamed over the
    // read-only one. The save must respect the file's own permissions and refuse.
    const orv::FileOutcome outcome = orv::SaveSettingFile(&r, 1033, m_store);
    EXPECT_EQ(outcome.rc, 0);
    EXPECT_EQ(orv::FileOutcomeText(outcome), "Error !\r\nFailed to open Configuration file " +
                                                 FilePath() +
                                                 "\r\nReason: permission denied.\r\n"
                                                 "The changes were not saved.");
    EXPECT_EQ(TempFolder::Read(FilePath()), Image(Custom()));
}

TEST_F(SettingsFileTest, TooLongFolderGivesNoPath) {
    // The slash and 990 letters make 991 characters, and "/ZRconfig.bx2" adds 13, giving 1004,
    // which is refused. With 980 letters the path is 994 long and is accepted.
    orv::g_szCurrentDirectory = "/" + std::string(990, 'd');
    // An empty string is how SettingFilePath signals failure, so callers must check for it before
    // opening the path.
    EXPECT_EQ(orv::SettingFilePath(), "");
    orv::g_szCurrentDirectory = "/" + std::string(980, 'd');
    EXPECT_NE(orv::SettingFilePath(), "");
}

} // namespace
