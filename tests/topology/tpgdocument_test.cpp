// The rules of the topology file commands as tables: when Save writes to the current file, what
// Open leaves current after each outcome, what the answers to the question before a replacing
// command let happen, the name a Save As writes and where the file dialogs start.
#include "topology/core/tpgdocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using orv::MsgResult;
using orv::ReplaceStep;
using orv::TpgOrigin;
using orv::TpgReadStatus;

TEST(TpgDocument, OnlyATopologyThatIsTheCurrentFilesIsSavedWithoutAName) {
    EXPECT_TRUE(orv::SaveWritesCurrentFile(TpgOrigin::File));
    EXPECT_FALSE(orv::SaveWritesCurrentFile(TpgOrigin::Made));
    EXPECT_FALSE(orv::SaveWritesCurrentFile(TpgOrigin::None));
}

struct OpenCase {
    const char* name;
    bool fileRead;
    TpgReadStatus status;
    TpgOrigin before;
    bool current; // the file opened is the current one
    bool install;
    bool takesName;
    TpgOrigin after;
};

class TpgOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(TpgOpen, ARefusedFileNeverBecomesCurrent) {
    const OpenCase& c = GetParam();
    const orv::TpgOpenOutcome o = orv::OpenOutcome(c.fileRead, c.status, c.before, c.current);
    EXPECT_EQ(o.install, c.install);
    EXPECT_EQ(o.takesName, c.takesName);
    EXPECT_EQ(o.origin, c.after);
}

constexpr auto kOk = TpgReadStatus::Ok;
constexpr auto kGroups = TpgReadStatus::GroupsFailed;
constexpr auto kNodes = TpgReadStatus::NodesFailed;
constexpr auto kForeign = TpgReadStatus::UnknownId;
constexpr auto kShort = TpgReadStatus::Short;

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TpgOpen,
    ::testing::Values(
        OpenCase{"WholeFile", true, kOk, TpgOrigin::Made, false, true, true, TpgOrigin::File},
        // Cut: not even the nodes before the cut are shown.
        OpenCase{"GroupsDamaged", true, kGroups, TpgOrigin::File, false, false, false,
                 TpgOrigin::File},
        OpenCase{"NodesDamaged", true, kNodes, TpgOrigin::Made, false, false, false,
                 TpgOrigin::Made},
        OpenCase{"Foreign", true, kForeign, TpgOrigin::File, false, false, false, TpgOrigin::File},
        OpenCase{"Short", true, kShort, TpgOrigin::File, false, false, false, TpgOrigin::File},
        OpenCase{"Unreadable", false, kShort, TpgOrigin::File, false, false, false,
                 TpgOrigin::File},
        // The current file itself refused: what is shown may no longer be what it holds.
        OpenCase{"CurrentDamaged", true, kNodes, TpgOrigin::File, true, false, false,
                 TpgOrigin::None},
        OpenCase{"CurrentGone", false, kShort, TpgOrigin::File, true, false, false,
                 TpgOrigin::None},
        OpenCase{"CurrentCut", true, kGroups, TpgOrigin::File, true, false, false, TpgOrigin::None},
        OpenCase{"CurrentWhole", true, kOk, TpgOrigin::None, true, true, true, TpgOrigin::File}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TpgDocument, TheQuestionsAnswers) {
    EXPECT_EQ(orv::StepForAnswer(MsgResult::Save), ReplaceStep::Save);
    EXPECT_EQ(orv::StepForAnswer(MsgResult::DontSave), ReplaceStep::GoOn);
    EXPECT_EQ(orv::StepForAnswer(MsgResult::Cancel), ReplaceStep::Stop);
}

TEST(TpgDocument, SaveAsAsksAboutAFileOnlyTheAddedExtensionNames) {
    EXPECT_EQ(orv::WithTpgExtension("/d/chain"), "/d/chain.tpg");
    EXPECT_EQ(orv::WithTpgExtension("/d/chain.bak"), "/d/chain.bak");
    EXPECT_EQ(orv::WithTpgExtension("/d.x/chain"), "/d.x/chain.tpg");
    // The dialog asked about what it returned; the name it did not see is asked about here.
    EXPECT_TRUE(orv::AskBeforeReplacing("/d/chain", "/d/chain.tpg", true));
    EXPECT_FALSE(orv::AskBeforeReplacing("/d/chain", "/d/chain.tpg", false));
    EXPECT_FALSE(orv::AskBeforeReplacing("/d/chain.tpg", "/d/chain.tpg", true));
}

class TpgDialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "orv-dialog-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        m_dir = t;
        std::filesystem::create_directory(m_dir + "/sub");
        std::ofstream(m_dir + "/MyDevice.tpg") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir;
};

TEST_F(TpgDialog, StartsAtTheCurrentFileInAFormTheDialogsKnow) {
    struct Case {
        std::string path;
        bool forOpen;
        std::string expected;
    } cases[] = {
        // The stored default, relative to the working folder.
        {"./MyDevice.tpg", true, m_dir + "/MyDevice.tpg"},
        {"./MyDevice.tpg", false, m_dir + "/MyDevice.tpg"},
        // A file that is not there: Open starts in its folder, Save As offers its name.
        {"sub/Other.tpg", true, m_dir + "/sub/"},
        {m_dir + "/sub/Other.tpg", false, m_dir + "/sub/Other.tpg"},
        // A folder that is gone: the working folder.
        {m_dir + "/gone/x.tpg", true, m_dir + "/"},
        {m_dir + "/gone/x.tpg", false, m_dir + "/x.tpg"},
        {"", true, m_dir + "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orv::TpgDialogStart(c.path, m_dir, c.forOpen), c.expected)
            << c.path << (c.forOpen ? " open" : " save");
}

} // namespace
