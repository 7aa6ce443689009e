// The whole program in a fresh working folder: a first start tells that there is no topology
// file; a chain built by hand is offered for saving when the window closes, and the next start
// reopens it. A save that fails at the close, or Cancel at its question, keeps the window open.
// Opening a chain and only looking at it (its pages, a language) leaves nothing to save. A Save As
// that fails leaves the next start on the old file; a current file damaged between two runs is
// told at the start and not written over unasked.
#include "platform/profile.h"
#include "session/commands.h"
#include "settings/core/configfolder.h"
#include "settings/core/passwordstore.h"
#include "settings/core/settingsrecord.h"
#include "shell/mainfrm.h"
#include "shell/propsht.h"
#include "shell/vexil.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/shell/tempfolder.h"
#include "topology/leftview.h"
#include "topology/mtreectl.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include <filesystem>

namespace {

using orvtest::TempFolder;

const char* const kQuestion = "The device topology or settings was modified, save the changes ? ";

class Restart : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        orv::g_szCurrentDirectory.clear();
        orv::SetClock(&clock);
        platform.prompts = &prompts;
        platform.profile = &profile;
        platform.passwords = &passwords;
        platform.translationFolder = ORV_TRANSLATIONS_DIR;
    }
    void TearDown() override {
        app.reset();
        orv::SetClock(nullptr);
        std::filesystem::current_path(m_oldCwd);
        orv::g_szCurrentDirectory.clear();
    }
    void Start() {
        app.reset();
        app = std::make_unique<orv::CVexil>(QStringList{"orvanta"}, platform);
        ASSERT_TRUE(app->InitInstance());
        Left()->SetDeviceTypeRunner(
            [this](bool, const orv::CTuningNode*) -> std::optional<int> { return nextKind; });
    }
    orv::CLeftView* Left() { return app->MainWnd()->LeftView(); }
    orv::CTuningNode* Root() { return Left()->Doc().Root(); }
    void Command(int id, int kind = 0) {
        nextKind = kind;
        orv::Commands().Run(id);
    }
    // A Tx 4-Port with a repeater and a 100M Rx behind it, the repeater in group 2.
    void BuildChain() {
        Command(orv::ID_NEW_DEVICE, 0);
        Left()->Doc().Select(Root()->Child(1));
        Command(orv::ID_ADD_NEW_DEVICE, 3);
        Left()->Doc().Select(Root()->Child(1)->Child(0));
        Command(orv::ID_ADD_NEW_DEVICE, 5);
        Left()->Doc().Select(Root()->Child(1));
        Command(orv::ID_JOIN_GROUP, 1);
    }
    static std::string Dump(QTreeWidgetItem* item, int depth) {
        std::string s = std::string(depth * 2, ' ') + item->text(0).toStdString() + "\n";
        for (int i = 0; i < item->childCount(); ++i)
            s += Dump(item->child(i), depth + 1);
        return s;
    }
    std::string Dump() {
        std::string s;
        for (int i = 0; i < Left()->m_tree->topLevelItemCount(); ++i)
            s += Dump(Left()->m_tree->topLevelItem(i), 0);
        return s;
    }

    TempFolder m_folder;
    std::filesystem::path m_oldCwd;
    orvtest::ManualClock clock;
    orvtest::FakePrompts prompts;
    orv::MemoryProfile profile;
    orv::MemoryPasswordStore passwords;
    orv::VexilPlatform platform;
    std::unique_ptr<orv::CVexil> app;
    int nextKind = 0;
};

TEST_F(Restart, AChainBuiltByHandIsSavedAtTheCloseAndReopenedAtTheNextStart) {
    Start();
    ASSERT_EQ(prompts.Count(), 1u) << "a first start has no topology file";
    EXPECT_NE(prompts.Last().text.find("./MyDevice.tpg"), std::string::npos);
    BuildChain();
    const std::string built = Dump();
    ASSERT_EQ(built, "Tx  4-Port\n  <1> \n  <2> Repeater\n    <1> 100M Rx\n      Display\n"
                     "    <L> \n  <3> \n  <4> \n<L> \nGroup \n  GP-02 \n    Repeater\n");
    prompts.Clear();
    // The close asks; Save saves: a chain made here is saved as Save As does, with a name.
    prompts.QueueAnswer(orv::MsgResult::Save);
    prompts.QueueFile(m_folder.File("MyDevice.tpg"));
    EXPECT_TRUE(app->MainWnd()->close());
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    EXPECT_EQ(prompts.All()[0].buttons, orv::MsgButtons::SaveDontSaveCancel);
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("MyDevice.tpg")));

    prompts.Clear();
    Start();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Dump(), built);
    EXPECT_TRUE(Left()->Doc().IsManual());
    EXPECT_FALSE(Left()->Doc().IsModified());
    // Reopened in sight: the root and the group root unfolded.
    for (QTreeWidgetItem* top : {Left()->m_tree->topLevelItem(0),
                                 Left()->m_tree->findItems("Group ", Qt::MatchExactly).value(0)}) {
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->isExpanded()) << top->text(0).toStdString();
    }
    // Unchanged, the close asks nothing.
    EXPECT_TRUE(app->MainWnd()->close());
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(Restart, ASaveThatFailsAtTheCloseKeepsTheWindowOpen) {
    Start();
    BuildChain();
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Save); // save, then cancel the Save As dialog
    EXPECT_FALSE(app->MainWnd()->close());
    EXPECT_TRUE(app->MainWnd()->isVisible());
    EXPECT_NE(Root(), nullptr);
    // Cancel at the question keeps the window and the chain, and writes nothing.
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Cancel);
    EXPECT_FALSE(app->MainWnd()->close());
    EXPECT_TRUE(app->MainWnd()->isVisible());
    EXPECT_NE(Root(), nullptr);
    EXPECT_TRUE(Left()->Doc().IsModified());
    // Don't Save throws the chain away.
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    EXPECT_TRUE(app->MainWnd()->close());
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("MyDevice.tpg")));
}

// A Save As that cannot write its file leaves the current file as it was: the settings the close
// writes still name it, and the next start reopens it whole.
TEST_F(Restart, ASaveAsThatFailsLeavesTheNextStartOnTheOldFile) {
    Start();
    BuildChain();
    const std::string built = Dump();
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Save);
    prompts.QueueFile(m_folder.File("MyDevice.tpg"));
    ASSERT_TRUE(app->MainWnd()->close());
    const std::vector<uint8_t> saved = TempFolder::Read(m_folder.File("MyDevice.tpg"));

    prompts.Clear();
    Start();
    ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    Left()->Doc().Select(Root()->Child(3));
    Command(orv::ID_ADD_NEW_DEVICE, 5);
    // Into a folder that is not there, and below a file: neither can be made.
    for (const std::string& target :
         {m_folder.File("gone/Other.tpg"), m_folder.File("MyDevice.tpg/Other.tpg")}) {
        SCOPED_TRACE(target);
        prompts.Clear();
        prompts.QueueFile(target);
        Command(orv::ID_SAVE_DEVICE_AS);
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().text.rfind("Error! \r\nFailed to create file " + target, 0), 0u)
            << prompts.Last().text;
        EXPECT_EQ(orv::GetSettingPath(orv::g_Setting.TpgFileName), m_folder.File("MyDevice.tpg"));
        EXPECT_TRUE(Left()->Doc().IsModified());
    }
    // Save still writes the old file without asking for a name; here the edit is dropped.
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    ASSERT_TRUE(app->MainWnd()->close());
    EXPECT_EQ(TempFolder::Read(m_folder.File("MyDevice.tpg")), saved);

    prompts.Clear();
    Start();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Dump(), built);
    EXPECT_FALSE(Left()->Doc().IsModified());
}

// The file the settings name, damaged between two runs: the start tells it, shows nothing of it,
// and nothing afterwards writes over it without a name chosen; the next start tells it again.
TEST_F(Restart, ACurrentFileRefusedAtTheStartIsToldAndNotWrittenOverUnasked) {
    Start();
    BuildChain();
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Save);
    prompts.QueueFile(m_folder.File("MyDevice.tpg"));
    ASSERT_TRUE(app->MainWnd()->close());
    std::vector<uint8_t> cut = TempFolder::Read(m_folder.File("MyDevice.tpg"));
    cut.resize(4 + 138 + 50); // cut in its second record
    TempFolder::Write(m_folder.File("MyDevice.tpg"), cut);

    // The file's own fault, not the link's.
    const std::string told = "Error! \r\nFailed to open device file\r\n " +
                             m_folder.File("MyDevice.tpg") +
                             "\r\n\r\nPlease\r\n 1) Perform 'Detect Device' again and save the "
                             "result as a new device file,\r\n or\r\n 2) Manually create a new "
                             "device file.\r\n\r\nThe file is incomplete: it ends before all of "
                             "its records (or its groups) are there.";
    prompts.Clear();
    Start();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text.rfind(told, 0), 0u) << prompts.Last().text;
    EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(Dump(), "");
    // Save has nothing to write; a chain made now asks for a name (cancelled here).
    prompts.Clear();
    Command(orv::ID_SAVE_DEVICE);
    Command(orv::ID_NEW_DEVICE, 2);
    Command(orv::ID_SAVE_DEVICE);
    EXPECT_EQ(TempFolder::Read(m_folder.File("MyDevice.tpg")), cut);
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    ASSERT_TRUE(app->MainWnd()->close());
    EXPECT_EQ(TempFolder::Read(m_folder.File("MyDevice.tpg")), cut);

    prompts.Clear();
    Start();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text.rfind(told, 0), 0u) << prompts.Last().text;
}

TEST_F(Restart, LookingAtAChainsPagesAndChoosingALanguageChangeNothing) {
    Start();
    BuildChain();
    Left()->Doc().Select(Root()->Child(0));
    Command(orv::ID_ADD_NEW_DEVICE, 4); // a 300M Rx on port 1
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Save);
    prompts.QueueFile(m_folder.File("Chain.tpg"));
    ASSERT_TRUE(app->MainWnd()->close());
    const std::vector<uint8_t> saved = TempFolder::Read(m_folder.File("Chain.tpg"));

    // A start that finds no topology file, then File > Open; each receiver clicked, its Setting
    // and Video pages looked at; then a language chosen.
    std::filesystem::remove(m_folder.File("ZRconfig.bx2"));
    prompts.Clear();
    Start();
    prompts.QueueFile(m_folder.File("Chain.tpg"));
    orv::CMainFrame* frame = app->MainWnd();
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    ASSERT_NE(Root(), nullptr);
    EXPECT_FALSE(Left()->Doc().IsModified());
    frame->resize(1000, 700);
    orv::CMyTreeCtrl* tree = Left()->m_tree;
    tree->expandAll();
    QApplication::processEvents();
    for (const char* receiver : {"<1> 300M Rx", "<1> 100M Rx"}) {
        SCOPED_TRACE(receiver);
        const auto items = tree->findItems(receiver, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << Dump();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(items.first()).center());
        ASSERT_NE(frame->MainView()->m_pSheet, nullptr);
        QTabBar* tabs = frame->MainView()->m_pSheet->tabBar();
        for (int tab : {1, 2}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            QApplication::processEvents();
            EXPECT_EQ(tabs->currentIndex(), tab);
        }
    }
    // Tools > Language > each language listed.
    QMenu* languages = nullptr;
    for (QAction* a : frame->menuBar()->actions()[3]->menu()->actions())
        if (a->menu())
            languages = a->menu();
    ASSERT_NE(languages, nullptr);
    emit languages->aboutToShow();
    ASSERT_EQ(languages->actions().size(), 3);
    for (int i = 0; i < 3; ++i)
        languages->actions()[i]->trigger();
    QApplication::processEvents();

    EXPECT_FALSE(Left()->Doc().IsModified());
    prompts.Clear();
    EXPECT_TRUE(frame->close());
    for (const auto& box : prompts.All())
        EXPECT_NE(box.text, kQuestion);
    EXPECT_EQ(TempFolder::Read(m_folder.File("Chain.tpg")), saved);
}

} // namespace
