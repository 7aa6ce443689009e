// The topology file from the main window: a hand-built chain with groups, aliases and icons and
// a detected chain saved and reopened; Open refusing damaged and foreign files with the tree kept;
// Save to a missing file or folder, over an existing file, interrupted before its rename; paths
// the settings cannot hold; the question before a modified topology is replaced; New reopening
// the file of the settings.
#include "platform/fileio.h"
#include "shell/core/settingsrecord.h"
#include "topoeditfixture.h"

#include <filesystem>
#include <unistd.h>

namespace {

using orvtest::TempFolder;
using orvtest::TopologySnapshot;
using Bytes = std::vector<uint8_t>;

const char* const kRow1 =
    "Error! \r\nFailed to open device file\r\n %s\r\n\r\nPlease\r\n 1) Select correct "
    "Communication Port\r\n 2) Connect device with the Communication Port\r\n 3) Save the result "
    "of 'Detect Device' as a device topology file";
const char* const kRow5 =
    "Error! \r\nFailed to open device file\r\n %s\r\n\r\nPlease\r\n 1) Perform 'Detect Device' "
    "again and save the result as a new device file,\r\n or\r\n 2) Manually create a new device "
    "file.";
const char* const kQuestion = "The device topology or settings was modified, save the changes ? ";

std::string With(const char* format, const std::string& path) {
    std::string s = format;
    s.replace(s.find("%s"), 2, path);
    return s;
}

class TpgFile : public orvtest::TopoEditFixture {
protected:
    // Tx 8-Port root named "Main" with icon 5, a repeater with a receiver "Lobby" (icon 21) on
    // port 0, a Tx 4-Port at 0x10; root and receiver in group 3 named "Stage" with icon 3.
    void BuildChain() {
        NewChain(1);
        Add(Root()->Child(0), 3);
        Add(Root()->Child(0)->Child(0), 4);
        Add(Root()->Child(16), 0);
        Alias(Root(), 5, u"Main");
        Alias(Root()->Child(0)->Child(0), 21, u"Lobby \u5927\u5ef3");
        Join(Root(), 2);
        Join(Root()->Child(0)->Child(0), 2);
        SelectHead(2);
        aliasIcon = 3;
        aliasText = u"Stage";
        frame->OnCommand(orv::ID_EDIT_ALIAS);
        ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    }
    std::string TpgPath() { return orv::GetSettingPath(orv::g_Setting.TpgFileName); }
    void SetTpgPath(const std::string& path) {
        ASSERT_TRUE(orv::SetSettingPath(&orv::g_Setting.TpgFileName, path));
    }
};

TEST_F(TpgFile, AHandBuiltChainWithGroupsAliasesAndIconsSavesAndReopens) {
    BuildChain();
    EXPECT_EQ(TreeDump(), "Tx  8-Port [Main]\n  <1> Repeater\n    <1> 300M Rx [Lobby 大廳]\n"
                          "      Display\n    <L> \n  <2> \n  <3> \n  <4> \n  <5> \n  <6> \n"
                          "  <7> \n  <8> \nTx  4-Port\n  <1> \n  <2> \n  <3> \n  <4> \n<L> \n"
                          "Group \n  GP-03  [Stage]\n    Tx  8-Port [Main]\n"
                          "    300M Rx [Lobby 大廳]\n");
    SaveAs("chain.tpg");
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(Left()->m_bTopologyModified, 0);
    EXPECT_EQ(TpgPath(), folder.File("chain.tpg"));
    const TopologySnapshot built = Snapshot();
    // Saving set every temporary mode to 3 in the nodes themselves.
    for (const orvtest::NodeRecord& r : built.nodes)
        EXPECT_EQ(r.service.bSetting[0], 0xFF) << r.path;
    const Bytes file = TempFolder::Read(folder.File("chain.tpg"));
    EXPECT_EQ(file.size(), 4 + built.nodes.size() * 138 + 4 + 50 * 66);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x12, 0xAB, 0x34, 0xF7}));

    const std::string dump = TreeDump();
    Left()->ClearTopology();
    EXPECT_EQ(orv::TNodeCount(), 0u);
    Open("chain.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    ExpectSame(built, Snapshot());
    EXPECT_EQ(TreeDump(), dump);
    EXPECT_EQ(Left()->m_pThisPictureNode, Root());
    EXPECT_EQ(Left()->m_bManualTopology, 1);
    EXPECT_TRUE(frame->Action(orv::ID_DISPLAY_ADDRESS)->isEnabled());
}

TEST_F(TpgFile, AnEmptyHandBuiltTopologySavesAndReopensEmpty) {
    NewChain(0);
    Remove(Root());
    ASSERT_EQ(Root(), nullptr);
    SaveAs("empty.tpg");
    EXPECT_EQ(TempFolder::Read(folder.File("empty.tpg")).size(), 4u + 4 + 50 * 66);
    NewChain(2);
    Left()->m_bTopologyModified = 0;
    Open("empty.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Root(), nullptr);
    EXPECT_EQ(Left()->m_bManualTopology, 1);
    EXPECT_EQ(TreeDump(), "");
}

TEST_F(TpgFile, ADetectedChainSavesAndReopens) {
    Detect();
    prompts.Clear();
    const std::string dump = TreeDump();
    SaveAs("detected.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    const Bytes file = TempFolder::Read(folder.File("detected.tpg"));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x85, 0xCF, 0xA9, 0x54}));
    const TopologySnapshot built = Snapshot();
    NewChain(0); // a hand-built chain in between
    Left()->m_bTopologyModified = 0;
    prompts.Clear();
    Open("detected.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Left()->m_bManualTopology, 0);
    ExpectSame(built, Snapshot());
    EXPECT_EQ(TreeDump(), dump);
    EXPECT_FALSE(frame->Action(orv::ID_DISPLAY_ADDRESS)->isEnabled());
}

TEST_F(TpgFile, OpenRefusesDamagedAndForeignFilesAndKeepsTheTree) {
    BuildChain();
    SaveAs("good.tpg");
    const Bytes good = TempFolder::Read(folder.File("good.tpg"));
    const TopologySnapshot shown = Snapshot();
    const uint32_t nodes = orv::TNodeCount();
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message; // nullptr: none
    };
    Bytes flipped = good;
    flipped[4 + 138 + 137] ^= 0x01; // the second record's checksum
    Bytes foreign = good;
    foreign[0] = 0x00;
    const std::vector<Case> cases = {
        {"flipped.tpg", flipped, kRow1},
        {"foreign.tpg", foreign, kRow5},
        {"short.tpg", Bytes{0x12, 0xAB, 0x34}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::Write(folder.File(c.name), c.bytes);
        prompts.Clear();
        Open(c.name);
        if (c.message) {
            ASSERT_EQ(prompts.Count(), 1u);
            EXPECT_EQ(prompts.Last().text, With(c.message, folder.File(c.name)));
            EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
        } else {
            EXPECT_EQ(prompts.Count(), 0u);
        }
        ExpectSame(shown, Snapshot());
        EXPECT_EQ(orv::TNodeCount(), nodes) << "nothing half-read stays";
        EXPECT_EQ(Left()->m_bManualTopology, 1);
    }
    // A missing file: row 5, and the tree stays.
    prompts.Clear();
    Open("missing.tpg");
    EXPECT_EQ(prompts.Last().text, With(kRow5, folder.File("missing.tpg")));
    ExpectSame(shown, Snapshot());
    // A file cut after its nodes: the nodes are read, and the missing groups are told.
    Bytes cut(good.begin(), good.end() - (4 + 50 * 66));
    TempFolder::Write(folder.File("cut.tpg"), cut);
    prompts.Clear();
    Open("cut.tpg");
    EXPECT_EQ(prompts.Last().text, With(kRow1, folder.File("cut.tpg")));
    EXPECT_EQ(Snapshot().nodes, shown.nodes);
    // The members still say their group; without the group section it has no name.
    ASSERT_NE(tree->m_pGroupHead[2], nullptr);
    EXPECT_EQ(tree->m_pGroupHead[2]->m_bIcon, 0);
    EXPECT_EQ(tree->m_pGroupHead[2]->m_szAlias[0], 0);
}

TEST_F(TpgFile, OpenReadsTheFileReadOnly) {
    BuildChain();
    SaveAs("ro.tpg");
    std::filesystem::permissions(folder.File("ro.tpg"), std::filesystem::perms::owner_read);
    Left()->ClearTopology();
    prompts.Clear();
    Open("ro.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_NE(Root(), nullptr);
}

TEST_F(TpgFile, SaveToAMissingFileOrFolderLeadsToSaveAs) {
    BuildChain();
    SetTpgPath(folder.File("missing.tpg"));
    prompts.QueueFile(folder.File("chosen.tpg"));
    frame->OnCommand(orv::ID_SAVE_DEVICE);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nDevice file " + folder.File("missing.tpg") +
                                       " not found\r\nEnter a new Device file");
    EXPECT_TRUE(std::filesystem::exists(folder.File("chosen.tpg")));
    EXPECT_EQ(TpgPath(), folder.File("chosen.tpg"));
    EXPECT_EQ(Left()->m_bTopologyModified, 0);

    // A missing folder: row 3, then Save As, which the user cancels: still modified.
    Add(Root()->Child(3), 5);
    SetTpgPath(folder.File("gone/x.tpg"));
    prompts.Clear();
    frame->OnCommand(orv::ID_SAVE_DEVICE);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nTopology pathname not found (" +
                                       folder.File("gone/x.tpg") + ")\r\nEnter a new device file");
    EXPECT_EQ(Left()->m_bTopologyModified, 1);
    EXPECT_EQ(TpgPath(), folder.File("gone/x.tpg"));
    // Save As to a name without extension gets ".tpg".
    prompts.QueueFile(folder.File("named"));
    frame->OnCommand(orv::ID_SAVE_DEVICE_AS);
    EXPECT_TRUE(std::filesystem::exists(folder.File("named.tpg")));
}

TEST_F(TpgFile, SaveReplacesTheWholeFileAndAnInterruptedSaveLeavesTheOldOne) {
    BuildChain();
    SaveAs("chain.tpg");
    Remove(Root()->Child(0)); // a smaller chain: no stale bytes may stay behind
    frame->OnCommand(orv::ID_SAVE_DEVICE);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    const Bytes small = TempFolder::Read(folder.File("chain.tpg"));
    EXPECT_EQ(small.size(), 4 + Snapshot().nodes.size() * 138 + 4 + 50 * 66);

    // Stopped after the temporary file was written, before the rename.
    Add(Root()->Child(5), 7);
    orv::SetBeforeRenameHook([](const std::string&) { return false; });
    frame->OnCommand(orv::ID_SAVE_DEVICE);
    orv::SetBeforeRenameHook(nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              "Error! \r\nFailed to save device file " + folder.File("chain.tpg"));
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), small) << "the old file is whole";
    EXPECT_EQ(Left()->m_bTopologyModified, 1);

    // A file made read-only by the user is not overwritten (the superuser may write anything).
    if (geteuid() == 0)
        return;
    std::filesystem::permissions(folder.File("chain.tpg"), std::filesystem::perms::owner_read);
    prompts.Clear();
    frame->OnCommand(orv::ID_SAVE_DEVICE);
    EXPECT_EQ(prompts.Last().text, With(kRow1, folder.File("chain.tpg")));
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), small);
}

TEST_F(TpgFile, PathsTheSettingsCannotHoldAreRefused) {
    BuildChain();
    SaveAs("chain.tpg");
    const Bytes before = TempFolder::Read(folder.File("chain.tpg"));
    const std::string longName = folder.File(std::string(300, 'n') + ".tpg");
    prompts.QueueFile(longName);
    frame->OnCommand(orv::ID_SAVE_DEVICE_AS);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nFailed to create file " + longName);
    EXPECT_EQ(TpgPath(), folder.File("chain.tpg")) << "the old file name stays";
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), before) << "nothing written";
    // Open of such a path: refused, the tree stays.
    const TopologySnapshot shown = Snapshot();
    prompts.QueueFile(longName);
    frame->OnCommand(orv::ID_OPEN_DEVICE);
    EXPECT_EQ(prompts.Last().text, With(kRow5, longName));
    ExpectSame(shown, Snapshot());
    // Save As into a folder that does not exist cannot create the file.
    prompts.QueueFile(folder.File("gone/x.tpg"));
    frame->OnCommand(orv::ID_SAVE_DEVICE_AS);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nFailed to create file " + folder.File("gone/x.tpg"));
}

TEST_F(TpgFile, ReplacingAModifiedTopologyAsksToSaveItFirst) {
    BuildChain();
    SaveAs("chain.tpg");
    Add(Root()->Child(4), 5);
    const TopologySnapshot edited = AsSaved(Snapshot());
    // New Device File: OK saves, then the new chain is made.
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Ok);
    NewChain(2);
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    EXPECT_EQ(prompts.All()[0].buttons, orv::MsgButtons::OkCancel);
    EXPECT_EQ(prompts.All()[0].icon, orv::MsgIcon::None);
    EXPECT_EQ(Root()->m_bKXRDeviceType, 2);
    Open("chain.tpg");
    ExpectSame(edited, Snapshot());

    // Open while modified, answered Cancel: nothing saved, the file opens.
    Add(Root()->Child(6), 5);
    prompts.Clear();
    Open("chain.tpg");
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, kQuestion);
    ExpectSame(edited, Snapshot());

    // Detect while modified: asked too.
    Add(Root()->Child(6), 5);
    prompts.Clear();
    Detect();
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    EXPECT_EQ(Left()->m_bManualTopology, 0);

    // A wanted save that fails keeps the topology: nothing replaces it.
    NewChain(1);
    Add(Root()->Child(1), 4);
    SetTpgPath(folder.File("gone/x.tpg"));
    const TopologySnapshot kept = Snapshot();
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Ok);
    nextChoice = 6;
    frame->OnCommand(orv::ID_NEW_DEVICE); // row 3, Save As cancelled: the new chain is not made
    ExpectSame(kept, Snapshot());
    EXPECT_EQ(Left()->m_bTopologyModified, 1);
}

TEST_F(TpgFile, NewReopensTheFileOfTheSettings) {
    BuildChain();
    SaveAs("chain.tpg");
    const TopologySnapshot saved = Snapshot();
    const std::string dump = TreeDump();
    Remove(Root()->Child(0));
    prompts.Clear();
    // The platform's New (Ctrl+N): asked (Cancel), then both views start over.
    EXPECT_EQ(frame->Action(orv::ID_FILE_NEW)->shortcut(), QKeySequence(QKeySequence::New));
    frame->OnCommand(orv::ID_FILE_NEW);
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    ExpectSame(saved, Snapshot());
    EXPECT_EQ(TreeDump(), dump);
    // Refused while a worker runs.
    Remove(Root()->Child(16));
    orv::g_bWorkerBusy = 1;
    frame->OnCommand(orv::ID_FILE_NEW);
    orv::g_bWorkerBusy = 0;
    EXPECT_EQ(Root()->Child(16)->m_bKXRDeviceType, orv::kKindNone);
}

} // namespace
