// EDID files: the check of a chosen EDID binary file, the names of a backup set and the
// replacing write.
#include "maintenance/core/edidbuild.h"
#include "maintenance/core/edidfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Built(uint8_t flags) {
    EdidOpts o;
    o.bytes[23] = flags;
    Bytes e(kEdidSize);
    EdidBuildCustomized(9, o, e.data());
    return e;
}

void Reseal(Bytes& e, int block) {
    uint8_t sum = 0;
    for (int i = 0; i < 127; ++i)
        sum = static_cast<uint8_t>(sum + e[128 * block + i]);
    e[128 * block + 127] = static_cast<uint8_t>(0u - sum);
}

struct FileCase {
    const char* name;
    std::function<Bytes()> make;
    EdidFileCheck expected;
};

class EdidFileCheckTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(EdidFileCheckTest, AcceptsOnlyWholeEdids) {
    const Bytes bytes = GetParam().make();
    EXPECT_EQ(CheckEdidFile(bytes.data(), bytes.size()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EdidFile, EdidFileCheckTest,
    ::testing::Values(
        FileCase{"HdmiBuild", [] { return Built(kEdidFlagHdmi); }, EdidFileCheck::Ok},
        // The program's own DVI build keeps an unannounced extension whose sum is not 0.
        FileCase{"DviBuild", [] { return Built(0); }, EdidFileCheck::Ok},
        FileCase{"BlockZeroAlone",
                 [] {
                     Bytes e = Built(0);
                     e.resize(128);
                     return e;
                 },
                 EdidFileCheck::Ok},
        FileCase{"AllZero", [] { return Bytes(256, 0); }, EdidFileCheck::BadContent},
        FileCase{"TooShort",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e.resize(255);
                     return e;
                 },
                 EdidFileCheck::BadSize},
        FileCase{"TooLong",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e.push_back(0);
                     return e;
                 },
                 EdidFileCheck::BadSize},
        FileCase{"Empty", [] { return Bytes(); }, EdidFileCheck::BadSize},
        FileCase{"BlockZeroSum",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e[127] ^= 0x01;
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"AnnouncedExtensionSum",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e[255] ^= 0x01;
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"BadHeader",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e[0] = 0x01;
                     Reseal(e, 0);
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"TwoExtensions",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e[126] = 2;
                     Reseal(e, 0);
                     return e;
                 },
                 EdidFileCheck::BadContent},
        FileCase{"ExtensionAnnouncedButMissing",
                 [] {
                     Bytes e = Built(kEdidFlagHdmi);
                     e.resize(128);
                     return e;
                 },
                 EdidFileCheck::BadContent}),
    [](const auto& info) { return std::string(info.param.name); });

struct StemCase {
    const char* chosen;
    const char* stem;
};

class EdidBackupStemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(EdidBackupStemTest, StemStaysInTheChosenFolder) {
    EXPECT_EQ(EdidBackupStem(GetParam().chosen), GetParam().stem);
}

INSTANTIATE_TEST_SUITE_P(EdidFile, EdidBackupStemTest,
                         ::testing::Values(StemCase{"/home/u/MyEDID.bin", "/home/u/MyEDID"},
                                           StemCase{"./MyEDID.bin", "./MyEDID"},
                                           StemCase{"/data/a.b/edid.bin", "/data/a.b/edid"},
                                           StemCase{"/data/x/room.1.bin", "/data/x/room"},
                                           StemCase{"edid.bin", "edid"},
                                           StemCase{"/data/a.b/edid", ""},
                                           StemCase{"/data/x/.bin", ""}, StemCase{"noext", ""}));

TEST(EdidFile, BackupNamesNumberPortsFromOne) {
    EXPECT_EQ(EdidBackupName("/d/MyEDID", false, 1), "/d/MyEDID_Input_01.bin");
    EXPECT_EQ(EdidBackupName("/d/MyEDID", true, 16), "/d/MyEDID_Monitor_16.bin");
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/orv-edidfile-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override {
        for (const std::string& name : Entries())
            std::remove((m_Dir + "/" + name).c_str());
        ::rmdir(m_Dir.c_str());
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(m_Dir.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }
    std::string m_Dir;
};

TEST_F(TempDir, ReplacingWriteLeavesOnlyTheFinishedFile) {
    const std::string path = m_Dir + "/edid.bin";
    const Bytes first(256, 0x11), second(128, 0x22);
    ASSERT_TRUE(WriteFileReplacing(path, first.data(), first.size()));
    ASSERT_TRUE(WriteFileReplacing(path, second.data(), second.size()));
    Bytes back;
    ASSERT_TRUE(ReadFileHead(path, 256, &back));
    EXPECT_EQ(back, second);
    EXPECT_EQ(Entries(), std::vector<std::string>{"edid.bin"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u) << "readable like any file the user saves";

    // A folder that does not exist: nothing is written, nothing is left.
    EXPECT_FALSE(WriteFileReplacing(m_Dir + "/missing/edid.bin", first.data(), first.size()));
    EXPECT_FALSE(WriteFileReplacing("", first.data(), first.size()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"edid.bin"});
}

TEST_F(TempDir, ReadingAFileHeadShowsOneByteTooMany) {
    const std::string path = m_Dir + "/long.bin";
    const Bytes bytes(300, 0x5A);
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size()));
    Bytes back;
    ASSERT_TRUE(ReadFileHead(path, 256, &back));
    EXPECT_EQ(back.size(), 257u);
    EXPECT_FALSE(ReadFileHead(m_Dir + "/none.bin", 256, &back));
}

} // namespace
} // namespace orv
