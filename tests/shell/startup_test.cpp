// Start-up of the application object in a temporary working folder.
#include "link/common.h"
#include "platform/profile.h"
#include "platform/qt/qtplatform.h"
#include "session/commands.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsfile.h"
#include "shell/core/commandline.h"
#include "shell/core/pagechoice.h"
#include "shell/mainfrm.h"
#include "shell/statusprogress.h"
#include "shell/statusstatic.h"
#include "shell/vexil.h"
#include "tests/shell/tempfolder.h"
#include "tests/support/casename.h"
#include "tests/support/fakeprompts.h"
#include "tests/support/pipeinplace.h"
#include "topology/leftview.h"
#include "topology/mtreectl.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using orvtest::TempFolder;

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        orv::g_szCurrentDirectory.clear();
        m_platform.locale = orv::LocaleNames{}; // not the machine's: no locale set
        m_platform.prompts = &m_prompts;
        m_platform.profile = &m_profile;
        m_platform.passwords = &m_passwords;
        m_platform.translationFolder = ORV_TRANSLATIONS_DIR;
    }
    void TearDown() override {
        std::filesystem::current_path(m_oldCwd);
        orv::g_szCurrentDirectory.clear();
        orv::g_bLanguage = 0;
    }
    std::unique_ptr<orv::CVexil> Start(QStringList args = {"orvanta"}) {
        auto app = std::make_unique<orv::CVexil>(args, m_platform);
        m_started = app->InitInstance();
        return app;
    }

    TempFolder m_folder;
    std::filesystem::path m_oldCwd;
    orvtest::FakePrompts m_prompts;
    orv::MemoryProfile m_profile;
    orv::MemoryPasswordStore m_passwords;
    orv::VexilPlatform m_platform;
    bool m_started = false;
};

TEST_F(StartUp, EmptyFolderGetsBothFilesAndTheMainWindow) {
    auto app = Start();
    ASSERT_TRUE(m_started);
    EXPECT_EQ(orv::g_szCurrentDirectory, std::filesystem::current_path().string());
    EXPECT_EQ(TempFolder::Read(m_folder.File("ZRconfig.bx2")).size(), 1648u);
    EXPECT_EQ(TempFolder::Read(m_folder.File("ZRconfig.al2")).size(), 5944u);
    // A first start has no topology file yet, and says so.
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Last().text,
              "Error! \r\nFailed to open device file\r\n ./MyDevice.tpg\r\n\r\nPlease\r\n 1) "
              "Perform 'Detect Device' again and save the result as a new device file,\r\n "
              "or\r\n 2) Manually create a new device file.");
    EXPECT_EQ(m_prompts.Last().icon, orv::MsgIcon::Stop);

    orv::CMainFrame* w = app->MainWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Orvanta 2.0");
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_EQ(w->LinkIcon()->parentWidget(), w->statusBar());
    EXPECT_EQ(w->Progress()->parentWidget(), w->statusBar());
    EXPECT_EQ(orv::g_szCommandLine, "");
    EXPECT_EQ(orv::PortAliasName(16), "display");
}

TEST_F(StartUp, CapturedFolderStaysWhenTheCurrentFolderChanges) {
    auto app = Start();
    ASSERT_TRUE(m_started);
    TempFolder elsewhere;
    std::filesystem::current_path(elsewhere.Path());
    orv::g_Setting.ComPort = 9;
    app->MainWnd()->close();
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("ZRconfig.bx2")));
    EXPECT_EQ(TempFolder::Read(m_folder.File("ZRconfig.bx2"))[1536], 9);
}

TEST_F(StartUp, CloseSavesAndTheNextStartReadsIt) {
    {
        auto app = Start();
        ASSERT_TRUE(m_started);
        orv::g_Setting.BaudRate = 576;
        orv::SetLanPassword(&orv::g_Setting, "s3cret");
        orv::SetPresetAliasName(4, "Evening");
        orv::g_PresetAlias[4].bNamed = 1;
        orv::g_bPresetAliasModified = 1;
        app->MainWnd()->close();
    }
    std::vector<uint8_t> bytes = TempFolder::Read(m_folder.File("ZRconfig.bx2"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("s3cret"), std::string::npos);
    orv::g_Setting = orv::SettingRecord();
    orv::g_PresetAlias.fill({});
    auto app = Start();
    ASSERT_TRUE(m_started);
    EXPECT_EQ(app->LoadConfig(), 1);
    EXPECT_EQ(orv::g_Setting.BaudRate, 576);
    EXPECT_EQ(orv::GetLanPassword(orv::g_Setting), "s3cret");
    EXPECT_EQ(orv::PresetAliasName(4), "Evening");
}

TEST_F(StartUp, StoredLanguageTranslatesTheWindow) {
    m_profile.SetInt("", "LanguageId", 1028);
    auto app = Start();
    ASSERT_TRUE(m_started);
    QStringList menus;
    for (QAction* a : app->MainWnd()->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QString::fromUtf8("檔案(&F)"), QString::fromUtf8("動作(&A)"),
                                  QString::fromUtf8("檢視(&V)"), QString::fromUtf8("工具(&T)"),
                                  QString::fromUtf8("說明(&H)")}));
    EXPECT_EQ(app->MainWnd()->statusBar()->currentMessage(), QString::fromUtf8("就緒"));
    EXPECT_EQ(app->MainWnd()->windowTitle(), "Orvanta 2.0");
}

bool HasChinese(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// Every menu command, its status-bar prompt and its toolbar tooltip come from the translation.
class TranslatedCommands : public StartUp, public ::testing::WithParamInterface<int> {};

TEST_P(TranslatedCommands, EveryMenuItemPromptAndTooltipIsTranslated) {
    m_profile.SetInt("", "LanguageId", GetParam());
    auto app = Start();
    ASSERT_TRUE(m_started);
    orv::CMainFrame* w = app->MainWnd();
    int checked = 0;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            ++checked;
            EXPECT_TRUE(HasChinese(a->text())) << a->text().toStdString();
            if (!a->statusTip().isEmpty()) {
                EXPECT_TRUE(HasChinese(a->statusTip())) << a->statusTip().toStdString();
            }
            if (a->data().toInt() != 0 && !a->menu()) {
                EXPECT_TRUE(HasChinese(a->toolTip())) << a->toolTip().toStdString();
            }
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QAction* top : w->menuBar()->actions())
        walk(top->menu());
    EXPECT_GE(checked, 23); // the walk reached every popup
    // The status bar says "Ready" again once a prompt has gone.
    w->statusBar()->showMessage("prompt");
    w->statusBar()->clearMessage();
    EXPECT_TRUE(HasChinese(w->statusBar()->currentMessage()))
        << w->statusBar()->currentMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedCommands, ::testing::Values(1028, 2052),
                         [](const auto& info) { return orvtest::LanguageIdName(info.param); });

// The commands that carry a letter in their menu.
constexpr int kLetteredCommands[] = {
    orv::ID_OPEN_DEVICE,       orv::ID_SAVE_DEVICE,   orv::ID_NEW_DEVICE,
    orv::ID_APP_EXIT,          orv::ID_DETECT_DEVICE, orv::ID_CONNECT_DEVICE,
    orv::ID_DISCONNECT_DEVICE, orv::ID_REBOOT_DEVICE, orv::ID_VIEW_TOOLBAR,
    orv::ID_VIEW_STATUS_BAR,   orv::ID_APP_ABOUT,
};

// Every menu of the menu bar has its letter, each its own, and so has every answer of the save
// question, in every language: Alt and the letter open a menu; in the question the letter alone
// picks the answer. Within a menu every command has its letter, each its own, and the shortcut
// written after a command reads as the key it is bound to.
class Mnemonics : public StartUp, public ::testing::WithParamInterface<int> {};

TEST_P(Mnemonics, EveryMenuAndEveryAnswerOfTheSaveQuestionHasItsLetter) {
    if (GetParam())
        m_profile.SetInt("", "LanguageId", GetParam());
    auto app = Start();
    ASSERT_TRUE(m_started);
    // Every command of a menu has its letter, each its own; a written shortcut is the bound one.
    auto expectLettered = [](QMenu* menu) {
        QList<int> inMenu;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QKeySequence item = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(item.isEmpty()) << a->text().toStdString();
            if (!item.isEmpty()) {
                EXPECT_FALSE(inMenu.contains(item[0].key())) << a->text().toStdString();
                inMenu << item[0].key();
            }
            const QString written = a->text().section('\t', 1);
            if (!written.isEmpty()) {
                EXPECT_EQ(written, a->shortcut().toString(QKeySequence::PortableText))
                    << a->text().toStdString();
            }
        }
    };
    QList<int> letters;
    for (QAction* menu : app->MainWnd()->menuBar()->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        ASSERT_FALSE(key.isEmpty()) << menu->text().toStdString();
        EXPECT_FALSE(letters.contains(key[0].key())) << menu->text().toStdString();
        letters << key[0].key();
        expectLettered(menu->menu());
    }
    for (int id : kLetteredCommands) {
        const QString text = app->MainWnd()->Action(id)->text();
        EXPECT_FALSE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
    }
    // The tree's context menu the same way.
    orv::CMyTreeCtrl* tree = app->MainWnd()->LeftView()->m_tree;
    tree->CreatePopupMenu();
    ASSERT_FALSE(tree->PopupMenu()->actions().isEmpty());
    expectLettered(tree->PopupMenu());

    // The save question as the program shows it; its Don't Save taken by its letter.
    orv::QtPrompts prompts;
    prompts.SetParentWidget(app->MainWnd());
    QStringList answers;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        for (QAbstractButton* b : box->buttons())
            answers << b->text();
        const QKeySequence dontSave =
            QKeySequence::mnemonic(box->button(QMessageBox::Discard)->text());
        if (dontSave.isEmpty())
            box->reject();
        else
            QTest::keyClick(box, static_cast<Qt::Key>(dontSave[0].key()));
    });
    answer.start(10);
    EXPECT_EQ(prompts.Message("?", orv::MsgIcon::None, orv::MsgButtons::SaveDontSaveCancel,
                              "Orvanta 2.0"),
              orv::MsgResult::DontSave);
    ASSERT_EQ(answers.size(), 3);
    QList<int> answerLetters;
    for (const QString& text : answers) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        ASSERT_FALSE(key.isEmpty()) << text.toStdString();
        EXPECT_FALSE(answerLetters.contains(key[0].key())) << text.toStdString();
        answerLetters << key[0].key();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Mnemonics, ::testing::Values(0, 1028, 2052),
                         [](const auto& info) {
                             return std::string(info.param == 0      ? "English"
                                                : info.param == 1028 ? "Traditional"
                                                                     : "Simplified");
                         });

// A command's name as a box quotes it: its menu text without its letter and shortcut.
QString CommandName(const QString& menuText) {
    QString name = menuText.section('\t', 0, 0);
    name.remove(QRegularExpression("\\(&.\\)"));
    name.remove('&');
    return name.trimmed();
}

struct WordsCase {
    int languageId;
    const char* deviceFile; // the device file, in the first start's box and in the File menu
    const char* detect;     // Detect Device as its menu names it and the box quotes it
    const char* paste;      // Paste Device in the Actions menu and the tree's context menu
    const char* pasteTip;   // and its toolbar tip
};

class OneWord : public StartUp, public ::testing::WithParamInterface<WordsCase> {};

// One thing has one word in each language: the device file of the first start's box is the one
// the File menu opens and saves, the command the box tells to run is named as the menu names it,
// and Paste Device reads the same in the menu bar, the context menu and the toolbar.
TEST_P(OneWord, TheBoxTheMenusAndTheToolbarNameAThingAlike) {
    const WordsCase& c = GetParam();
    m_profile.SetInt("", "LanguageId", c.languageId);
    auto app = Start();
    ASSERT_TRUE(m_started);
    orv::CMainFrame* w = app->MainWnd();
    const QString deviceFile = QString::fromUtf8(c.deviceFile);
    ASSERT_EQ(m_prompts.Count(), 1u);
    const QString box = QString::fromStdString(m_prompts.Last().text);
    EXPECT_TRUE(box.contains(deviceFile, Qt::CaseInsensitive)) << box.toStdString();
    for (int id :
         {orv::ID_OPEN_DEVICE, orv::ID_SAVE_DEVICE, orv::ID_SAVE_DEVICE_AS, orv::ID_NEW_DEVICE}) {
        EXPECT_TRUE(w->Action(id)->text().contains(deviceFile, Qt::CaseInsensitive))
            << w->Action(id)->text().toStdString();
        EXPECT_TRUE(w->Action(id)->statusTip().contains(deviceFile, Qt::CaseInsensitive))
            << w->Action(id)->statusTip().toStdString();
    }
    const QString detect = CommandName(w->Action(orv::ID_DETECT_DEVICE)->text());
    EXPECT_EQ(detect, QString::fromUtf8(c.detect));
    EXPECT_TRUE(box.contains(detect)) << box.toStdString();
    EXPECT_EQ(w->Action(orv::ID_PARSE_DEVICE)->text(), QString::fromUtf8(c.paste));
    EXPECT_EQ(w->Action(orv::ID_PARSE_DEVICE)->toolTip(), QString::fromUtf8(c.pasteTip));
    orv::CMyTreeCtrl* tree = w->LeftView()->m_tree;
    tree->CreatePopupMenu();
    QStringList context;
    for (QAction* a : tree->PopupMenu()->actions())
        context << a->text();
    EXPECT_TRUE(context.contains(QString::fromUtf8(c.paste))) << context.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OneWord,
    ::testing::Values(WordsCase{1033, "device file", "Detect Device", "&Paste Device",
                                "Paste Device"},
                      WordsCase{1028, "裝置檔案", "偵測裝置", "貼上裝置(&P)", "貼上裝置"},
                      WordsCase{2052, "设备文件", "检测设备", "粘贴设备(&P)", "粘贴设备"}),
    [](const auto& info) { return orvtest::LanguageIdName(info.param.languageId); });

struct RestartCase {
    int uiLanguage;     // the language the console runs in
    int chosen;         // the one chosen in Tools > Language
    const char* first;  // the notice's first line, in the chosen language
    const char* answer; // its button, in the same language
};

class RestartNotice : public StartUp, public ::testing::WithParamInterface<RestartCase> {};

// A new language takes effect at the next start: the box that says so speaks the language just
// chosen, its text and its button alike, whatever language the console runs in.
TEST_P(RestartNotice, SpeaksTheChosenLanguageTextAndButtonAlike) {
    const RestartCase& c = GetParam();
    m_profile.SetInt("", "LanguageId", c.uiLanguage);
    auto app = Start();
    ASSERT_TRUE(m_started);
    orv::QtPrompts prompts;
    prompts.SetParentWidget(app->MainWnd());
    orv::SetPrompts(&prompts);
    QMenu* languages = app->MainWnd()->Action(orv::ID_LANGUAGE)->menu();
    ASSERT_NE(languages, nullptr);
    emit languages->aboutToShow();
    const QString suffix = c.chosen == 1028   ? "(Traditional Chinese)"
                           : c.chosen == 2052 ? "(Simplified Chinese)"
                                              : QString();
    QAction* choice = nullptr;
    for (QAction* a : languages->actions())
        if (suffix.isEmpty() ? !a->text().contains("Chinese") : a->text().endsWith(suffix))
            choice = a;
    ASSERT_NE(choice, nullptr);

    QString text;
    QStringList buttons;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->accept();
    });
    answer.start(10);
    choice->trigger();
    answer.stop();
    orv::SetPrompts(&m_prompts);
    EXPECT_EQ(m_profile.GetInt("", "LanguageId", 0), c.chosen);
    EXPECT_EQ(text.section('\n', 0, 0).trimmed(), QString::fromUtf8(c.first));
    EXPECT_EQ(buttons, QStringList{QString::fromUtf8(c.answer)});
    EXPECT_FALSE(QKeySequence::mnemonic(buttons.value(0)).isEmpty());
}

std::vector<RestartCase> RestartCases() {
    struct Language {
        int id;
        const char* first;
        const char* answer;
    };
    const Language languages[] = {
        {1033, "Please re-start Orvanta.", "&OK"},
        {1028, "請重新啟動 Orvanta。", "確定(&O)"},
        {2052, "请重新启动 Orvanta。", "确定(&O)"},
    };
    std::vector<RestartCase> cases;
    for (const Language& ui : languages)
        for (const Language& chosen : languages)
            cases.push_back({ui.id, chosen.id, chosen.first, chosen.answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pairs, RestartNotice, ::testing::ValuesIn(RestartCases()),
                         [](const auto& info) {
                             return orvtest::LanguageIdName(info.param.uiLanguage) + "To" +
                                    orvtest::LanguageIdName(info.param.chosen);
                         });

TEST_F(StartUp, WindowKeepsItsSizeAndPlaceFromRunToRun) {
    {
        auto app = Start();
        ASSERT_TRUE(m_started);
        app->MainWnd()->setGeometry(100, 120, 700, 500);
        app->MainWnd()->close();
    }
    std::vector<uint8_t> b = TempFolder::Read(m_folder.File("ZRconfig.bx2"));
    EXPECT_EQ(b[1626] | (b[1627] << 8), 100);
    EXPECT_EQ(b[1628] | (b[1629] << 8), 800);
    auto app = Start();
    ASSERT_TRUE(m_started);
    EXPECT_EQ(app->MainWnd()->geometry(), QRect(100, 120, 700, 500));
}

TEST_F(StartUp, TreePaneKeepsTheStoredWidthInAWindowNarrowerThanBothDefaults) {
    // The default window (990 wide) is narrower than the tree's 360 plus the view's 660.
    int stored = 0;
    for (int run = 0; run < 3; ++run) {
        auto app = Start();
        ASSERT_TRUE(m_started);
        if (run > 0) {
            EXPECT_EQ(app->MainWnd()->LeftView()->width(), stored) << "run " << run;
        }
        app->MainWnd()->close();
        std::vector<uint8_t> b = TempFolder::Read(m_folder.File("ZRconfig.bx2"));
        stored = (b[1634] | (b[1635] << 8)) & 0x1FFF;
        if (run == 0) {
            EXPECT_EQ(stored, 361); // the width shown plus one
        }
    }
}

struct CommandLineCase {
    const char* name;
    QStringList args;
    bool starts;
    bool debugPage; // a device sheet gets the debug page
};

class StartUpCommandLine : public StartUp, public ::testing::WithParamInterface<CommandLineCase> {};

// What the start keeps of its command line is what the sheet later chooses its pages by.
TEST_P(StartUpCommandLine, OnlyTheExactSwitchAddsTheDebugPage) {
    const CommandLineCase& c = GetParam();
    auto app = Start(c.args);
    EXPECT_EQ(m_started, c.starts);
    if (c.starts) {
        const std::vector<orv::PageKind> pages =
            orv::ChooseControlPages(0, orv::NodeDescriptor{}, false, orv::g_szCommandLine);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), orv::PageKind::Debug) == 1, c.debugPage);
    } else
        EXPECT_EQ(m_prompts.Count(), 1u) << "an unopenable file is reported";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StartUpCommandLine,
    ::testing::Values(CommandLineCase{"Empty", {"orvanta"}, true, false},
                      CommandLineCase{"Debug", {"orvanta", "/DBG"}, true, true},
                      CommandLineCase{"LowerCase", {"orvanta", "/dbg"}, true, false},
                      CommandLineCase{"DebugAndMore", {"orvanta", "/DBG", "/X"}, true, false},
                      CommandLineCase{"MissingFile", {"orvanta", "nosuch.tpg"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct UiLanguageCase {
    const char* name;
    uint8_t languageMode; // bits 1-7 in the settings file
    int profileId;        // the language chosen in the menu; 0: none yet
    const char* lang;
    uint8_t expected;
};

class StartUpUiLanguage : public StartUp, public ::testing::WithParamInterface<UiLanguageCase> {};

// The menus and every message the console builds speak one language: the choice made in the
// Language menu, else the locale's, whatever the language mode of the settings says.
TEST_P(StartUpUiLanguage, MenusAndBuiltMessagesSpeakOneLanguage) {
    const UiLanguageCase& c = GetParam();
    orv::SettingRecord r = orv::DefaultSetting();
    orv::SetLanguageMode(&r, c.languageMode);
    std::vector<uint8_t> bytes(orv::kSettingBytes);
    orv::EncodeSetting(r, bytes.data());
    orv::SealSettingBytes(bytes.data());
    TempFolder::Write(m_folder.File("ZRconfig.bx2"), bytes);
    if (c.profileId)
        m_profile.SetInt("", "LanguageId", c.profileId);
    m_platform.locale = orv::LocaleNames{.lang = c.lang};
    auto app = Start();
    ASSERT_TRUE(m_started);
    EXPECT_EQ(orv::g_bLanguage, c.expected);
    // The first start's message (no topology file yet), built by the console itself.
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(
        m_prompts.Last().text,
        orv::FormatText(orv::GetLocalText(orv::g_TpgErrText, 5, c.expected), "./MyDevice.tpg"));
    const char* const file[] = {"&File", "檔案(&F)", "文件(&F)"};
    EXPECT_EQ(app->MainWnd()->menuBar()->actions().at(0)->text(),
              QString::fromUtf8(file[c.expected]));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartUpUiLanguage,
    ::testing::Values(UiLanguageCase{"NoneChosenTaiwan", 0, 0, "zh_TW.UTF-8", 1},
                      UiLanguageCase{"NoneChosenChina", 0, 0, "zh_CN.UTF-8", 2},
                      UiLanguageCase{"NoneChosenEnglish", 0, 0, "en_US.UTF-8", 0},
                      UiLanguageCase{"AutoModeNoneChosenTaiwan", 127, 0, "zh_TW.UTF-8", 1},
                      UiLanguageCase{"SavedTraditionalModeNoneChosenChina", 1, 0, "zh_CN.UTF-8", 2},
                      UiLanguageCase{"ChosenSimplifiedUnderTaiwan", 0, 2052, "zh_TW.UTF-8", 2},
                      UiLanguageCase{"ChosenTraditionalNoLocale", 1, 1028, "", 1},
                      UiLanguageCase{"ChosenEnglishUnderChina", 0, 1033, "zh_CN.UTF-8", 0},
                      UiLanguageCase{"AutoModeChosenEnglishUnderTaiwan", 127, 1033, "zh_TW.UTF-8",
                                     0},
                      UiLanguageCase{"UnknownChoiceThenLocale", 2, 2048, "zh_CN.UTF-8", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// What saves killed in an earlier run left beside the settings, alias, user-icon path and
// topology files (the topology file where the settings name it) goes at the start; a temporary
// file a running save holds (another console's) stays, and so does every name that only looks
// like one of ours.
TEST_F(StartUp, TheStartRemovesWhatKilledSavesLeftBesideTheFiles) {
    TempFolder elsewhere;
    orv::SettingRecord r = orv::DefaultSetting();
    ASSERT_TRUE(orv::SetSettingPath(&r.TpgFileName, elsewhere.File("chain.tpg")));
    std::vector<uint8_t> bytes(orv::kSettingBytes);
    orv::EncodeSetting(r, bytes.data());
    orv::SealSettingBytes(bytes.data());
    TempFolder::Write(m_folder.File("ZRconfig.bx2"), bytes);
    const std::vector<std::string> left = {
        m_folder.File(".ZRconfig.bx2.Ab12Cd.tmp"), m_folder.File(".ZRconfig.al2.zzzzzz.tmp"),
        m_folder.File(".ZRconfig.ip2.000000.tmp"), elsewhere.File(".chain.tpg.Q1w2E3.tmp")};
    const std::vector<std::string> kept = {
        m_folder.File(".ZRconfig.bx2.Ab12C.tmp"), m_folder.File(".ZRconfig.al2.backup"),
        elsewhere.File("chain.tpg.Q1w2E3.tmp"), elsewhere.File(".other.tpg.Q1w2E3.tmp")};
    for (const std::string& file : left)
        TempFolder::Write(file, {});
    for (const std::string& file : kept)
        TempFolder::Write(file, {1});
    // A save in progress holds its temporary file locked.
    const std::string running = elsewhere.File(".chain.tpg.RuNnIn.tmp");
    TempFolder::Write(running, {2});
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    auto app = Start();
    ASSERT_TRUE(m_started);
    for (const std::string& file : left)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const std::string& file : kept)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(running)) << "a running save's file";
    ::close(held);
}

struct PipeCase {
    const char* name;
    const char* file;    // the name the pipe takes in the working folder
    const char* atStart; // the box the start shows of it ("%s": the pipe's path)
    const char* atExit;  // the box the close shows of it; none when empty
};

class StartUpWithAPipe : public StartUp, public ::testing::WithParamInterface<PipeCase> {};

// A named pipe in the place of the settings, alias, user-icon path or topology file: the start
// waits on nothing, says why it cannot use the file, shows the window, and the close goes through
// (saying again why the file is not written, where it writes one); the pipe stays a pipe.
TEST_P(StartUpWithAPipe, TheWindowAppearsTheBoxSaysWhyAndExitWorks) {
    const PipeCase& c = GetParam();
    // A user icon in slot 20, so that the start reads the icon path file.
    orv::SettingRecord r = orv::DefaultSetting();
    r.UserIconMask = 1u << 20;
    std::vector<uint8_t> bytes(orv::kSettingBytes);
    orv::EncodeSetting(r, bytes.data());
    orv::SealSettingBytes(bytes.data());
    if (std::string(c.file) != "ZRconfig.bx2")
        TempFolder::Write(m_folder.File("ZRconfig.bx2"), bytes);
    const std::string path = m_folder.File(c.file);
    orvtest::PipeInPlace pipe(path);
    ASSERT_TRUE(pipe.Made());
    const std::string shown = std::string(c.file) == "MyDevice.tpg" ? "./MyDevice.tpg" : path;

    auto app = Start();
    ASSERT_TRUE(m_started);
    ASSERT_NE(app->MainWnd(), nullptr);
    EXPECT_TRUE(app->MainWnd()->isVisible());
    std::vector<std::string> told;
    for (const auto& box : m_prompts.All())
        told.push_back(box.text);
    const std::string atStart = orv::FormatText(c.atStart, shown.c_str());
    EXPECT_NE(std::find(told.begin(), told.end(), atStart), told.end())
        << atStart << "\n-- was not among --\n"
        << ::testing::PrintToString(told);

    m_prompts.Clear();
    orv::g_bPresetAliasModified = 1; // the alias file is written at exit only when changed
    EXPECT_TRUE(app->MainWnd()->close());
    EXPECT_FALSE(app->MainWnd()->isVisible());
    if (*c.atExit) {
        ASSERT_GE(m_prompts.Count(), 1u);
        EXPECT_EQ(m_prompts.All().front().text, orv::FormatText(c.atExit, path.c_str()));
    } else {
        EXPECT_EQ(m_prompts.Count(), 0u) << m_prompts.Last().text;
    }
    EXPECT_FALSE(pipe.Waited()) << "the pipe was opened and waited on";
    EXPECT_TRUE(pipe.StillThere());
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUpWithAPipe,
    ::testing::Values(
        PipeCase{"Settings", "ZRconfig.bx2",
                 "Error !\r\nFailed to open Configuration file %s\r\nReason: not a regular file.",
                 "Error !\r\nFailed to open Configuration file %s\r\nReason: not a regular "
                 "file.\r\nThe changes were not saved."},
        PipeCase{"Aliases", "ZRconfig.al2",
                 "Error !\r\nFailed to open preset alias %s\r\nReason: not a regular file.",
                 "Error !\r\nFailed to open preset alias %s\r\nReason: not a regular "
                 "file.\r\nThe changes were not saved."},
        PipeCase{"UserIconPaths", "ZRconfig.ip2",
                 "Error !\r\nFailed to open file %s\r\nReason: not a regular file.", ""},
        PipeCase{"Topology", "MyDevice.tpg",
                 "Error! \r\nFailed to open device file\r\n %s\r\n\r\nPlease\r\n 1) Perform "
                 "'Detect Device' again and save the result as a new device file,\r\n or\r\n 2) "
                 "Manually create a new device file.\r\n\r\nReason: not a regular file.",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
