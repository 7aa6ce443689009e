// Qt's own texts in the console's language: Qt's translations found where Debian installs them,
// the file dialogs' date column in a format Qt can write, and the dialog's title as given.
#include "platform/profile.h"
#include "platform/qt/filedialog.h"
#include "platform/qt/qtplatform.h"
#include "shell/languagesupport.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/casename.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using orvtest::TempFolder;

struct QtTextsCase {
    const char* name;
    int languageId;
    const char* ok;     // the standard OK button
    const char* lookIn; // the file dialog's folder label
};

class QtOwnTexts : public ::testing::TestWithParam<QtTextsCase> {
protected:
    void SetUp() override { orv::SetProfile(&m_profile); }
    void TearDown() override { orv::SetProfile(nullptr); }
    orv::MemoryProfile m_profile;
};

// Choosing a Chinese translation brings Qt's own texts (buttons, file dialogs) in the same
// language, from Qt's translations where the system installs them.
TEST_P(QtOwnTexts, FollowTheChosenTranslation) {
    const QtTextsCase& c = GetParam();
    m_profile.SetInt("", "LanguageId", c.languageId);
    orv::CLanguageSupport support(ORV_TRANSLATIONS_DIR, "orvanta", {});
    ASSERT_TRUE(support.LoadBestLanguage());
    ASSERT_EQ(support.ResourceLanguage(), c.languageId);
    EXPECT_NE(support.m_pQtTexts, nullptr)
        << "no qtbase translation in "
        << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QString::fromUtf8(c.ok));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.lookIn));
}

INSTANTIATE_TEST_SUITE_P(Languages, QtOwnTexts,
                         ::testing::Values(QtTextsCase{"Traditional", 1028, "確定", "尋找於："},
                                           QtTextsCase{"Simplified", 2052, "确定", "查找范围："}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
    const char* locale;
    const char* text; // 2026-12-17 15:34
};

class FileDates : public ::testing::TestWithParam<DateCase> {};

// Qt's locale data gives zh_TW a day-period letter it cannot write ("2026/12/17 B15:34"): the
// format the dialogs use names the half of the day instead, and leaves other locales as they are.
TEST_P(FileDates, ShortFormatIsOneQtCanWrite) {
    const QLocale locale(GetParam().locale);
    const QString format = orv::ShortDateTimeFormat(locale);
    EXPECT_FALSE(format.contains('B')) << format.toStdString();
    const QDateTime t(QDate(2026, 12, 17), QTime(15, 34));
    EXPECT_EQ(locale.toString(t, format), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Locales, FileDates,
                         ::testing::Values(DateCase{"zh_TW", "2026/12/17 下午3:34"},
                                           DateCase{"zh_CN", "2026/12/17 15:34"},
                                           DateCase{"zh_HK", "17/12/2026 下午3:34"},
                                           DateCase{"en_US", "12/17/26 3:34 PM"}),
                         [](const auto& info) { return orvtest::CaseName(info.param.locale); });

template <typename Cond> bool SpinUntil(Cond cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The real dialog: the title it is given, and a file's date in the console's language written
// whole ("下午3:34", never "B15:34").
TEST(FileDialog, ShowsItsTitleAndWritableDates) {
    const QLocale before;
    QLocale::setDefault(QLocale("zh_TW"));
    TempFolder folder;
    const std::string path = folder.File("MyDevice.tpg");
    TempFolder::Write(path, {1, 2, 3});
    const QDateTime modified(QDate(2026, 12, 17), QTime(15, 34));
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QString title, dateText;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto* files = dialog->findChild<QFileSystemModel*>();
        auto* tree = dialog->findChild<QTreeView*>();
        ASSERT_NE(files, nullptr);
        ASSERT_NE(tree, nullptr);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(tree->model());
        ASSERT_NE(proxy, nullptr);
        SpinUntil([&] { return files->index(QString::fromStdString(path)).isValid(); });
        const QModelIndex source = files->index(QString::fromStdString(path)).siblingAtColumn(3);
        dateText = proxy->mapFromSource(source).data().toString();
        dialog->reject();
    });
    orv::QtPrompts prompts;
    std::string chosen;
    EXPECT_FALSE(prompts.ChooseOpenFile("開啟現有的裝置檔案", ".tpg file (*.tpg);;All Files (*)",
                                        path, &chosen));
    QLocale::setDefault(before);
    EXPECT_EQ(title, QString::fromUtf8("開啟現有的裝置檔案"));
    EXPECT_EQ(dateText, QString::fromUtf8("2026/12/17 下午3:34"));
}

} // namespace
