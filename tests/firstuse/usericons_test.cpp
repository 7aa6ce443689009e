// The user's device icons 20..31 come from the user-icon path file where the settings' mask
// says so; a slot whose file cannot be loaded keeps its built-in icon.
#include "link/usericonpath.h"
#include "mainwinfixture.h"
#include "shell/core/configfolder.h"
#include "tests/shell/tempfolder.h"
#include "widgets/pictures.h"

#include <QImage>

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

} // namespace
