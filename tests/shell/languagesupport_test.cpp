// The translations beside the program: choice at start, the Language submenu, the switch.
#include "link/common.h"
#include "platform/profile.h"
#include "shell/core/shelltexts.h"
#include "shell/languagesupport.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/casename.h"
#include "tests/support/fakeprompts.h"

#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using orvtest::TempFolder;

// Runs the language support on a temporary folder of copied translation files, with a profile in
// memory and prompts that are recorded instead of shown. A test stores an id in the profile or
// passes a locale, calls LoadBestLanguage, then reads the language in use and a translated text
// through Tr. The menu tests build the Language submenu from the files found, and the switch tests
// send its commands and look at the stored id and the notice. Which files are copied decides which
// candidates can succeed.
class LanguageSupport : public ::testing::Test {
protected:
    void SetUp() override { orv::SetProfile(&m_profile); }
    // The global pointer is cleared while m_profile still exists, since TearDown runs before the
    // fixture's members are destroyed.
    void TearDown() override { orv::SetProfile(nullptr); }

    // A folder holding copies of the built translations named in files.
    std::string FolderWith(std::initializer_list<const char*> files) {
        // copy_file throws when the target already exists, so a test may name each file only once.
        for (const char* f : files)
            std::filesystem::copy_file(std::string(ORV_TRANSLATIONS_DIR) + "/" + f,
                                       m_folder.File(f));
        return m_folder.Path();
    }

    TempFolder m_folder;
    orv::MemoryProfile m_profile;
    orvtest::FakePrompts m_prompts;
    // Declared after m_prompts, which it points to, so that it is destroyed first.
    orvtest::ScopedPrompts m_scoped{&m_prompts};
};

// Without a matching translation Qt returns the source text itself, so getting "Ready" back means
// that no translation is in force.
QString Tr(const char* text) {
    return QCoreApplication::translate("orv::MainWindow", text);
}

// The locale of a test: never the machine's.
orv::LocaleNames Lang(const char* lang) {
    // Only LANG is filled in; the other locale names stay empty and cannot override it.
    return {.lang = lang};
}

TEST_F(LanguageSupport, BuiltTranslationsDeclareTheirLanguages) {
    orv::CLanguageSupport support(ORV_TRANSLATIONS_DIR, "orvanta", {});
    EXPECT_EQ(support.GetFileLanguage(QString(ORV_TRANSLATIONS_DIR) + "/orvantaCHT.qm"), 1028);
    EXPECT_EQ(support.GetFileLanguage(QString(ORV_TRANSLATIONS_DIR) + "/orvantaCHS.qm"), 2052);
}

TEST_F(LanguageSupport, StoredChoiceLoadsItsTranslation) {
    m_profile.SetInt("", "LanguageId", 1028);
    {
        orv::CLanguageSupport support(QString::fromStdString(FolderWith({"orvantaCHT.qm"})),
                                      "orvanta", {});
        EXPECT_TRUE(support.LoadBestLanguage());
        EXPECT_EQ(support.ResourceLanguage(), 1028);
        EXPECT_EQ(Tr("Ready"), QString::fromUtf8("就緒"));
        EXPECT_EQ(Tr("&File"), QString::fromUtf8("檔案(&F)"));
    }
    EXPECT_EQ(Tr("Ready"), "Ready") << "the translation goes with the object";
}

TEST_F(LanguageSupport, MissingTranslationFallsToTheNextCandidate) {
    m_profile.SetInt("", "LanguageId", 1028);
    // The stored 1028 has no file in this folder. The locale supplies the next candidate, 2052,
    // and its file is there.
    orv::CLanguageSupport support(QString::fromStdString(FolderWith({"orvantaCHS.qm"})), "orvanta",
                                  Lang("zh_CN.UTF-8"));
    EXPECT_TRUE(support.LoadBestLanguage());
    EXPECT_EQ(support.ResourceLanguage(), 2052);
    EXPECT_EQ(Tr("Ready"), QString::fromUtf8("就绪"));
}

TEST_F(LanguageSupport, NoTranslationsMeansEnglishAndAOneItemMenu) {
    orv::CLanguageSupport support(QString::fromStdString(m_folder.Path()), "orvanta",
                                  Lang("zh_TW.UTF-8"));
    // English is built in and needs no file, so the load succeeds even though the locale asks for
    // Traditional Chinese and the folder is empty.
    EXPECT_TRUE(support.LoadBestLanguage());
    EXPECT_EQ(support.ResourceLanguage(), 1033);
    QMenu menu;
    support.CreateLanguageMenu(&menu, orv::kFirstLanguageCommand);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_TRUE(menu.actions()[0]->isChecked());
}

TEST_F(LanguageSupport, MenuListsTheFilesFoundWithTheirSuffixes) {
    std::string folder = FolderWith({"orvantaCHS.qm", "orvantaCHT.qm"});
    TempFolder::Write(folder + "/orvantaXYZ.qm", {1, 2, 3}); // not a translation: not listed
    orv::CLanguageSupport support(QString::fromStdString(folder), "orvanta", {});
    support.LoadBestLanguage();
    QMenu menu;
    support.CreateLanguageMenu(&menu, orv::kFirstLanguageCommand);
    // Built-in English plus the two real translations; the three-byte file adds no item.
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->data().toInt(), orv::kFirstLanguageCommand);
    EXPECT_TRUE(menu.actions()[0]->isChecked()) << "English is in use";
    EXPECT_TRUE(menu.actions()[1]->text().endsWith(" (Simplified Chinese)"));
    // An item's command is the first command plus its place in the menu: 0 for English, then 1 and
    // 2.
    EXPECT_EQ(menu.actions()[1]->data().toInt(), orv::kFirstLanguageCommand + 1);
    EXPECT_TRUE(menu.actions()[2]->text().endsWith(" (Traditional Chinese)"));
    EXPECT_FALSE(menu.actions()[0]->text().contains("Chinese"));
}

struct SwitchCase {
    // The item's offset from the first language command, the id that choosing it stores, and the
    // text column of its notice.
    int item;
    int storedId;
    int column;
};

// LanguageSupport is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LanguageSwitch : public LanguageSupport, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LanguageSwitch, ChoiceIsStoredAndTheNoticeIsInItsLanguage) {
    const SwitchCase& c = GetParam();
    orv::CLanguageSupport support(
        QString::fromStdString(FolderWith({"orvantaCHS.qm", "orvantaCHT.qm"})), "orvanta", {});
    support.LoadBestLanguage();
    QMenu menu;
    support.CreateLanguageMenu(&menu, orv::kFirstLanguageCommand);
    // Item 2, for example, sends the first command + 2: 1028 is stored and the notice is row 10 in
    // the Traditional Chinese column, while the menu and texts in use remain English.
    support.OnSwitchLanguage(orv::kFirstLanguageCommand + c.item, 0);
    EXPECT_EQ(m_profile.GetInt("", "LanguageId", 0), c.storedId);
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Last().text, orv::GetLocalText(orv::g_MainFrameText, 10, c.column));
    EXPECT_EQ(m_prompts.Last().icon, orv::MsgIcon::Information);
    EXPECT_EQ(support.ResourceLanguage(), 1033) << "the running program keeps its texts";
    EXPECT_EQ(Tr("Ready"), "Ready");
}

INSTANTIATE_TEST_SUITE_P(Items, LanguageSwitch,
                         ::testing::Values(SwitchCase{0, 1033, orv::kLangEnglish},
                                           SwitchCase{1, 2052, orv::kLangSimplifiedChinese},
                                           SwitchCase{2, 1028, orv::kLangTraditionalChinese}),
                         [](const auto& info) {
                             // The stored id differs in each case, so the test names made from it
                             // are unique, as gtest requires.
                             return orvtest::LanguageIdName(info.param.storedId);
                         });

TEST_F(LanguageSupport, OutOfRangeCommandDoesNothing) {
    orv::CLanguageSupport support(QString::fromStdString(m_folder.Path()), "orvanta", {});
    // Fills the list without building a menu. The folder is empty, so an offset of 5 lies beyond
    // the list and -1 before it.
    support.GetAvailableLanguages();
    support.OnSwitchLanguage(orv::kFirstLanguageCommand + 5, 0);
    support.OnSwitchLanguage(orv::kFirstLanguageCommand - 1, 0);
    // 0 is the default handed to GetInt, so it shows that neither command stored an id.
    EXPECT_EQ(m_profile.GetInt("", "LanguageId", 0), 0);
    EXPECT_EQ(m_prompts.Count(), 0u);
}

} // namespace
