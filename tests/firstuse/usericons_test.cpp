// The user's device icons 20..31 come from the user-icon path file where the settings' mask
// says so; a slot whose file cannot be loaded keeps its built-in icon, and a damaged path file
// is kept and told once.
#include "link/common.h"
#include "mainwinfixture.h"
#include "settings/core/configfolder.h"
#include "settings/core/usericonpath.h"
#include "tests/shell/tempfolder.h"
#include "widgets/pictures.h"

#include <QImage>

#include <filesystem>

namespace {

using orvtest::MainWinFixture;

QImage Pixels(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

class UserIcons : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        m_savedFolder = orv::g_szCurrentDirectory;
        orv::g_szCurrentDirectory = m_folder.Path();
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        orv::g_szCurrentDirectory = m_savedFolder;
    }
    orvtest::TempFolder m_folder;
    std::string m_savedFolder;
};

TEST_F(UserIcons, MaskedSlotsLoadTheirFilesAndOthersKeepTheBuiltInIcon) {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const std::string file = m_folder.File("mine.png");
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    ASSERT_EQ(orv::SaveUserIconPath(22, m_folder.Path(), file), 1);
    ASSERT_EQ(orv::SaveUserIconPath(24, m_folder.Path(), file), 1);
    ASSERT_EQ(orv::SaveUserIconPath(23, m_folder.Path(), m_folder.File("gone.png")), 1);
    // Slot 22 and 23 are asked for; 24 has a path but its bit is clear.
    orv::g_Setting.UserIconMask = (1u << 22) | (1u << 23);
    Left()->OnInitialUpdate(); // the tree view's start-up work (and New's)

    EXPECT_EQ(Pixels(Left()->m_hDeviceIcon[22]).pixel(16, 16), QColor(Qt::red).rgba());
    EXPECT_EQ(Pixels(Left()->m_hDeviceIcon[23]), Pixels(orv::DeviceIcon(23)));
    EXPECT_EQ(Pixels(Left()->m_hDeviceIcon[24]), Pixels(orv::DeviceIcon(24)));
    EXPECT_EQ(Pixels(Left()->m_hDeviceIcon[5]), Pixels(orv::DeviceIcon(5)));
}

// A path file damaged on disk (one bit of its signature) at the start: the slots show their
// built-in icons, the damaged file is kept beside itself byte for byte, and one box says so in
// the user's language, however many slots asked for it.
TEST_F(UserIcons, ADamagedPathFileIsKeptAndToldOnceAtTheStart) {
    const struct {
        uint8_t language;
        const char* start;
    } cases[] = {{0, "The file "}, {1, "檔案 "}, {2, "文件 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        orv::g_bLanguage = c.language;
        std::filesystem::remove(m_folder.File("ZRconfig.ip2.damaged"));
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const std::string file = m_folder.File("mine.png");
        ASSERT_TRUE(red.save(QString::fromStdString(file)));
        ASSERT_EQ(orv::SaveUserIconPath(22, m_folder.Path(), file), 1);
        const std::string path = orv::UserIconPathFileName(m_folder.Path());
        std::vector<uint8_t> damaged = orvtest::TempFolder::Read(path);
        damaged[1] ^= 0x10;
        orvtest::TempFolder::Write(path, damaged);
        orv::g_Setting.UserIconMask = (1u << 22) | (1u << 23) | (1u << 30);
        prompts.Clear();
        Left()->OnInitialUpdate();

        EXPECT_EQ(Pixels(Left()->m_hDeviceIcon[22]), Pixels(orv::DeviceIcon(22)));
        EXPECT_EQ(orvtest::TempFolder::Read(path + ".damaged"), damaged);
        std::vector<orvtest::FakePrompts::Shown> told;
        for (const auto& shown : prompts.All())
            if (shown.text.find("ZRconfig.ip2") != std::string::npos)
                told.push_back(shown);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text.rfind(c.start + path, 0), 0u) << told[0].text;
        EXPECT_NE(told[0].text.find(path + ".damaged"), std::string::npos) << told[0].text;
        EXPECT_EQ(told[0].icon, orv::MsgIcon::Warning);
    }
}

} // namespace
