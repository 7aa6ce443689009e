// Loading a user icon from the path in the icon path file, and the About box's texts.
#include "link/common.h"
#include "settings/core/usericonpath.h"
#include "shell/aboutdlg.h"
#include "tests/shell/tempfolder.h"
#include "widgets/controlid.h"
#include "widgets/usericon.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using orvtest::TempFolder;

TEST(UserIcon, LoadsTheStoredIconAt32Pixels) {
    TempFolder folder;
    // The source is 48 pixels wide, not 32, so the stored icon differs in size from the one asked
    // for below; pixel (16, 16) is the middle of the 32 by 32 result.
    QPixmap pm(48, 48);
    pm.fill(Qt::red);
    std::string file = folder.File("mine.png");
    ASSERT_TRUE(pm.save(QString::fromStdString(file)));
    ASSERT_EQ(orv::SaveUserIconPath(20, folder.Path(), file), 1);

    std::string path;
    QIcon icon;
    EXPECT_EQ(orv::LoadUserIcon(20, folder.Path(), &path, &icon), 1);
    EXPECT_EQ(path, file);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
}

TEST(UserIcon, UnreadableIconGivesNone) {
    TempFolder folder;
    std::string file = folder.File("broken.ico");
    // Six bytes that are no image. Saving the path still returns 1, so the failure shows up only
    // when the icon is loaded.
    TempFolder::Write(file, {0, 1, 2, 3, 4, 5});
    ASSERT_EQ(orv::SaveUserIconPath(21, folder.Path(), file), 1);
    std::string path;
    QIcon icon;
    EXPECT_EQ(orv::LoadUserIcon(21, folder.Path(), &path, &icon), 0);
    EXPECT_TRUE(icon.isNull());
    // No path was saved for slot 22, and that gives the same 0 as an icon that cannot be decoded.
    EXPECT_EQ(orv::LoadUserIcon(22, folder.Path(), &path, &icon), 0);
}

QString LabelText(QWidget& owner, int id) {
    auto* label = qobject_cast<QLabel*>(orv::FindControl(&owner, id));
    return label ? label->text() : QString("<none>");
}

TEST(AboutBox, TextsFollowTheUiLanguage) {
    // The language is set before each dialog is constructed, and a second dialog is built for the
    // second language instead of switching the first.
    orv::g_bLanguage = 1;
    orv::CAboutDlg traditional;
    EXPECT_EQ(traditional.windowTitle(), QString::fromUtf8("關於 Orvanta 2.0"));
    EXPECT_EQ(LabelText(traditional, 1014), QString::fromUtf8("版本"));
    orv::g_bLanguage = 0;
    orv::CAboutDlg english;
    EXPECT_EQ(english.windowTitle(), "About Orvanta 2.0");
    EXPECT_EQ(LabelText(english, 1009), "Orvanta 2.0");
    EXPECT_EQ(LabelText(english, 1014), "Version");
    EXPECT_EQ(LabelText(english, 1371), "2.0.2.5");
}

// "Version 2.0.2.5" reads as one line in every language: one space between the word and the
// number, however wide the box.
TEST(AboutBox, TheVersionIsOneSpaceAfterItsWord) {
    const uint8_t saved = orv::g_bLanguage;
    for (uint8_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(int(language));
        orv::g_bLanguage = language;
        orv::CAboutDlg about;
        about.show();
        // The extra 200 pixels would show up as a gap if the layout shared spare width between the
        // two labels.
        about.resize(about.width() + 200, about.height());
        // Lets pending layout work finish, so the positions read below belong to the widened box.
        QApplication::processEvents();
        auto* word = qobject_cast<QLabel*>(orv::FindControl(&about, 1014));
        auto* number = qobject_cast<QLabel*>(orv::FindControl(&about, 1371));
        ASSERT_NE(word, nullptr);
        ASSERT_NE(number, nullptr);
        const QFontMetrics fm = word->fontMetrics();
        // The end of the drawn text, not of the label, which may be wider. With x 10, a text 50
        // wide and a space of 4, the number must start at 64.
        const int wordEnd = word->x() + fm.horizontalAdvance(word->text());
        EXPECT_EQ(number->x() - wordEnd, fm.horizontalAdvance(QLatin1Char(' ')));
        EXPECT_EQ(number->y(), word->y());
    }
    orv::g_bLanguage = saved;
}

} // namespace
