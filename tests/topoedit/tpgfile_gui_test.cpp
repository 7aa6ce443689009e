// The topology file from the main window: a hand-built chain with groups, aliases and icons and
// a detected chain saved and reopened; Open refusing damaged and foreign files with the tree kept;
// Save to a missing file or folder, over an existing file, interrupted before its rename; paths
// the settings cannot hold; the question before a modified topology is replaced; New reopening
// the file of the settings.
#include "link/common.h"
#include "platform/fileio.h"
#include "session/commands.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsrecord.h"
#include "tests/support/otheruser.h"
#include "topoeditfixture.h"
#include "topology/core/nodetable.h"

#include <QLabel>

#include <array>
#include <cstring>
#include <sys/stat.h>

#include <filesystem>
#include <unistd.h>

namespace {

using orvtest::TempFolder;
using orvtest::TopologySnapshot;
using Bytes = std::vector<uint8_t>;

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

// What a file that was read but refused is told: the open failed, and what is wrong with the
// file (nothing of the link: the link has nothing to do with it).
const char* const kDamaged = "The file is damaged: a record's check sum does not match, or it "
                             "holds a value no device has.";
const char* const kCut =
    "The file is incomplete: it ends before all of its records (or its groups) are there.";
const char* const kContradictory =
    "The file's records contradict each other: a device whose address is not that of its port, "
    "two devices on one port, or a device with no place in the tree.";
const char* const kNotDeviceFile =
    "The file is not a device file: it is too short, or it does not begin as a device file does.";
std::string Refused(const std::string& path, const char* why) {
    return With(kRow5, path) + "\r\n\r\n" + why;
}

// The fixture's prompts, also telling where each file dialog started and its title.
class DialogPrompts : public orvtest::FakePrompts {
public:
    bool ChooseOpenFile(const std::string& title, const std::string& filter,
                        const std::string& initialPath, std::string* path) override {
        starts.push_back("open " + initialPath);
        titles.push_back(title);
        return FakePrompts::ChooseOpenFile(title, filter, initialPath, path);
    }
    bool ChooseSaveFile(const std::string& title, const std::string& filter,
                        const std::string& initialPath, std::string* path) override {
        starts.push_back("save " + initialPath);
        titles.push_back(title);
        return FakePrompts::ChooseSaveFile(title, filter, initialPath, path);
    }
    std::vector<std::string> starts;
    std::vector<std::string> titles;
};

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
        orv::Commands().Run(orv::ID_EDIT_ALIAS);
        ASSERT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    }
    std::string TpgPath() { return orv::GetSettingPath(orv::g_Setting.TpgFileName); }
    // The fixture's answers, with the dialogs' starts recorded, for the rest of the test.
    DialogPrompts& Dialogs() {
        orv::SetPrompts(&dialogs);
        return dialogs;
    }
    DialogPrompts dialogs;
    // The temporary files of writes of name left in the folder.
    size_t Temporaries(const std::string& name) {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            n += orv::IsTemporaryFileOf(e.path().filename().string(), folder.File(name)) ? 1 : 0;
        return n;
    }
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
    EXPECT_FALSE(Left()->Doc().IsModified());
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
    EXPECT_EQ(Left()->Doc().SelectedNode(), Root());
    EXPECT_TRUE(Left()->Doc().IsManual());
    EXPECT_TRUE(frame->Action(orv::ID_DISPLAY_ADDRESS)->isEnabled());
    // What was opened is in sight: the devices of the root layer and the group root unfolded.
    std::vector<std::string> folded;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() && !tree->topLevelItem(i)->isExpanded())
            folded.push_back(tree->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(folded, std::vector<std::string>{});
    EXPECT_EQ(tree->topLevelItemCount(), 4); // the root, its cascade, its expansion port, groups
}

TEST_F(TpgFile, AnEmptyHandBuiltTopologySavesAndReopensEmpty) {
    NewChain(0);
    Remove(Root());
    ASSERT_EQ(Root(), nullptr);
    SaveAs("empty.tpg");
    EXPECT_EQ(TempFolder::Read(folder.File("empty.tpg")).size(), 4u + 4 + 50 * 66);
    NewChain(2);
    Left()->Doc().Saved();
    Open("empty.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Root(), nullptr);
    EXPECT_TRUE(Left()->Doc().IsManual());
    EXPECT_EQ(TreeDump(), "");
}

// The "Group " item stands while a group does: it goes with the last group, whether its device
// is removed or it quits, comes back with the next join, and what is saved then reopens as the
// tree shows it.
TEST_F(TpgFile, TheGroupItemGoesWithTheLastGroupAndTheFileAgrees) {
    BuildChain(); // the root and the receiver "Lobby" in GP-03
    auto hasGroupItem = [this] {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == "Group ")
                return true;
        return false;
    };
    auto savedAndReopened = [this](const std::string& name) {
        SaveAs(name);
        const std::string dump = TreeDump();
        const TopologySnapshot saved = Snapshot();
        Left()->ClearTopology();
        Open(name);
        EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
        EXPECT_EQ(TreeDump(), dump);
        ExpectSame(saved, Snapshot());
    };
    Quit(Root());
    ASSERT_TRUE(hasGroupItem()) << "GP-03 keeps the receiver";
    Remove(Root()->Child(0)->Child(0)); // the last member's device
    EXPECT_FALSE(hasGroupItem()) << TreeDump();
    EXPECT_EQ(tree->Doc().Groups().GroupRoot(), nullptr);
    savedAndReopened("removed.tpg");
    EXPECT_FALSE(hasGroupItem());

    // Join brings it back, below the devices of the root layer; Quit of the last member takes
    // it again.
    Join(Root(), 5);
    ASSERT_TRUE(hasGroupItem());
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), "Group ");
    savedAndReopened("joined.tpg");
    EXPECT_TRUE(hasGroupItem());
    Quit(Root());
    EXPECT_FALSE(hasGroupItem()) << TreeDump();
    savedAndReopened("quit.tpg");
    EXPECT_FALSE(hasGroupItem());
}

TEST_F(TpgFile, ADetectedChainSavesAndReopens) {
    frame->show();
    Detect();
    prompts.Clear();
    const std::string dump = TreeDump();
    SaveAs("detected.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    const Bytes file = TempFolder::Read(folder.File("detected.tpg"));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x85, 0xCF, 0xA9, 0x54}));
    const TopologySnapshot built = Snapshot();
    NewChain(0); // a hand-built chain in between
    Left()->Doc().Saved();
    prompts.Clear();
    Open("detected.tpg");
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_FALSE(Left()->Doc().IsManual());
    ExpectSame(built, Snapshot());
    EXPECT_EQ(TreeDump(), dump);
    EXPECT_FALSE(frame->Action(orv::ID_DISPLAY_ADDRESS)->isEnabled());
    // The root is selected, not connected: the pane says how to show its pages.
    QApplication::processEvents();
    EXPECT_EQ(View()->m_pSheet, nullptr);
    auto* hint = View()->findChild<QLabel*>("PaneHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(orv::CMyTreeCtrl::ItemOf(Root())->isExpanded());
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
        const char* why;
    };
    Bytes flipped = good;
    flipped[4 + 138 + 137] ^= 0x01; // the second record's checksum
    Bytes foreign = good;
    foreign[0] = 0x00;
    const std::vector<Case> cases = {
        {"flipped.tpg", flipped, kDamaged},
        {"foreign.tpg", foreign, kNotDeviceFile},
        {"short.tpg", Bytes{0x12, 0xAB, 0x34}, kNotDeviceFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::Write(folder.File(c.name), c.bytes);
        prompts.Clear();
        Open(c.name);
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().text, Refused(folder.File(c.name), c.why));
        EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Stop);
        ExpectSame(shown, Snapshot());
        EXPECT_EQ(orv::TNodeCount(), nodes) << "nothing half-read stays";
        EXPECT_TRUE(Left()->Doc().IsManual());
    }
    // A missing file: row 5, and the tree stays.
    prompts.Clear();
    Open("missing.tpg");
    EXPECT_EQ(prompts.Last().text, With(kRow5, folder.File("missing.tpg")));
    ExpectSame(shown, Snapshot());
    // A file cut after its nodes: refused like any damaged file, its nodes are not shown.
    Bytes cut(good.begin(), good.end() - (4 + 50 * 66));
    TempFolder::Write(folder.File("cut.tpg"), cut);
    prompts.Clear();
    Open("cut.tpg");
    EXPECT_EQ(prompts.Last().text, Refused(folder.File("cut.tpg"), kCut));
    ExpectSame(shown, Snapshot());
}

// The file's node checksum over a record's first 136 bytes, written after them.
void FixHandChecksum(Bytes& f, size_t record) {
    uint16_t sum = 0;
    for (size_t i = record; i < record + 136; ++i)
        sum = static_cast<uint16_t>(sum + f[i]);
    const uint16_t check = static_cast<uint16_t>(0u - sum);
    f[record + 136] = static_cast<uint8_t>(check);
    f[record + 137] = static_cast<uint8_t>(check >> 8);
}

// Where the record of the first device on a port of the root begins in a detected file.
size_t FirstChildRecord(const Bytes& f) {
    const size_t desc = 4 + 11;
    size_t at = desc + 56 + 36;
    for (int port = 0; port < f[desc + 21]; ++port, at += 11)
        if (f[at] >= 1 && f[at] <= 7)
            return at + 11;
    return 0;
}

// A detected file whose record at offset record names packet instead (its checksum right).
Bytes WithDetectedPacket(Bytes f, size_t record, const Bytes& packet) {
    uint16_t sum = 0;
    for (size_t i = 0; i < 9; ++i) {
        f[record + i] = i < packet.size() ? packet[i] : 0;
        sum = static_cast<uint16_t>(sum + f[record + i]);
    }
    const uint16_t check = static_cast<uint16_t>(0u - sum);
    f[record + 9] = static_cast<uint8_t>(check);
    f[record + 10] = static_cast<uint8_t>(check >> 8);
    return f;
}

// A file Open refuses, of either format, leaves everything as it was: the tree and its groups,
// the mode, the modified flag, the node table of a hand-built chain, the current file (the next
// Save writes it without a dialog) and the refused file itself.
TEST_F(TpgFile, ARefusedFileChangesNeitherTheTreeNorTheCurrentFile) {
    DialogPrompts& d = Dialogs();
    Detect();
    d.QueueFile(folder.File("detected.tpg"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    const Bytes detected = TempFolder::Read(folder.File("detected.tpg"));
    const size_t child = FirstChildRecord(detected);
    ASSERT_GT(child, 0u);
    const Bytes childPacket(detected.begin() + child, detected.begin() + child + 9);
    BuildChain();
    d.QueueFile(folder.File("good.tpg"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    const Bytes good = TempFolder::Read(folder.File("good.tpg"));
    Add(Root()->Child(4), 5); // modified, unsaved
    d.Clear();

    const size_t second = 4 + 138; // the second hand-built record: port 0's repeater
    Bytes repeated = good;         // the repeater's record twice
    repeated.insert(repeated.begin() + second + 138, good.begin() + second,
                    good.begin() + second + 138);
    Bytes elsewhere = good; // the repeater's record names port 1 of a device that is not there
    elsewhere[second + 0] = 3;
    elsewhere[second + 4] = 0x01;
    FixHandChecksum(elsewhere, second);
    Bytes otherPort = childPacket; // the child record names the next port of its parent
    otherPort[otherPort[0] + 1] = static_cast<uint8_t>(otherPort[otherPort[0] + 1] + 1);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        // Shorter than an identifier, or an identifier alone: no device file at all.
        {"empty.tpg", Bytes{}, kNotDeviceFile},
        {"one-byte.tpg", Bytes(good.begin(), good.begin() + 1), kNotDeviceFile},
        {"two-bytes.tpg", Bytes(good.begin(), good.begin() + 2), kNotDeviceFile},
        {"three-bytes.tpg", Bytes(good.begin(), good.begin() + 3), kNotDeviceFile},
        {"hand-identifier-only.tpg", Bytes(good.begin(), good.begin() + 4), kNotDeviceFile},
        {"hand-cut-mid-record.tpg", Bytes(good.begin(), good.begin() + second + 70), kCut},
        {"hand-repeated-address.tpg", repeated, kContradictory},
        {"hand-another-slot.tpg", elsewhere, kContradictory},
        {"det-identifier-only.tpg", Bytes(detected.begin(), detected.begin() + 4), kNotDeviceFile},
        {"det-cut-mid-record.tpg", Bytes(detected.begin(), detected.begin() + child + 40), kCut},
        {"det-repeats-the-root.tpg", WithDetectedPacket(detected, child, {1, 0, 0x00}),
         kContradictory},
        {"det-another-slot.tpg", WithDetectedPacket(detected, child, otherPort), kContradictory},
    };
    const TopologySnapshot shown = Snapshot();
    const uint32_t nodes = orv::TNodeCount();
    std::array<std::array<uint8_t, orv::kTreeBuffEntrySize>, orv::kTreeBuffEntries> table;
    std::memcpy(table.data(), orv::Tree_Buff, sizeof orv::Tree_Buff);
    const uint16_t tableCount = orv::g_wTreeBuffCount;
    // The device just added shows its pages; a refused file leaves them as they are.
    const auto* sheet = View()->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::Write(folder.File(c.name), c.bytes);
        d.Clear();
        d.QueueAnswer(orv::MsgResult::DontSave); // the edit is not saved first
        d.QueueFile(folder.File(c.name));
        orv::Commands().Run(orv::ID_OPEN_DEVICE);
        ASSERT_EQ(d.Count(), 2u);
        EXPECT_EQ(d.All()[0].text, kQuestion);
        EXPECT_EQ(d.Last().text, Refused(folder.File(c.name), c.why));
        EXPECT_EQ(d.Last().icon, orv::MsgIcon::Stop);
        ExpectSame(shown, Snapshot());
        EXPECT_EQ(orv::TNodeCount(), nodes) << "nothing half-read stays";
        EXPECT_TRUE(Left()->Doc().IsManual());
        EXPECT_TRUE(Left()->Doc().IsModified());
        EXPECT_EQ(std::memcmp(table.data(), orv::Tree_Buff, sizeof orv::Tree_Buff), 0);
        EXPECT_EQ(orv::g_wTreeBuffCount, tableCount);
        EXPECT_EQ(TpgPath(), folder.File("good.tpg"));
        EXPECT_EQ(TempFolder::Read(folder.File(c.name)), c.bytes);
        EXPECT_EQ(View()->m_pSheet, sheet) << "the pages shown stay";
    }
    // Save writes the current file at once, and leaves every refused file as it was.
    d.Clear();
    d.starts.clear();
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    EXPECT_TRUE(d.starts.empty()) << "Save writes the current file";
    EXPECT_EQ(d.Count(), 0u) << d.Last().text;
    EXPECT_FALSE(Left()->Doc().IsModified());
    EXPECT_NE(TempFolder::Read(folder.File("good.tpg")), good);
    for (const Case& c : cases)
        EXPECT_EQ(TempFolder::Read(folder.File(c.name)), c.bytes) << c.name;
    // The saved file opens whole.
    d.QueueFile(folder.File("good.tpg"));
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    EXPECT_EQ(d.Count(), 0u) << d.Last().text;
    ExpectSame(AsSaved(shown), Snapshot());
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
    SaveAs("chain.tpg");
    SetTpgPath(folder.File("missing.tpg"));
    prompts.QueueFile(folder.File("chosen.tpg"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nDevice file " + folder.File("missing.tpg") +
                                       " not found\r\nEnter a new Device file");
    EXPECT_TRUE(std::filesystem::exists(folder.File("chosen.tpg")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing.tpg")));
    EXPECT_EQ(TpgPath(), folder.File("chosen.tpg"));
    EXPECT_FALSE(Left()->Doc().IsModified());

    // A missing folder: row 3, then Save As, which the user cancels: still modified.
    Add(Root()->Child(3), 5);
    SetTpgPath(folder.File("gone/x.tpg"));
    prompts.Clear();
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nTopology pathname not found (" +
                                       folder.File("gone/x.tpg") + ")\r\nEnter a new device file");
    EXPECT_TRUE(Left()->Doc().IsModified());
    EXPECT_EQ(TpgPath(), folder.File("gone/x.tpg"));
    // Save As to a name without extension gets ".tpg".
    prompts.QueueFile(folder.File("named"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    EXPECT_TRUE(std::filesystem::exists(folder.File("named.tpg")));
}

// With no topology at all (nothing made, opened or detected), Save and Save As write nothing,
// ask for no name, and say why; in the three languages.
TEST_F(TpgFile, SaveAndSaveAsWithNoTopologySayThereIsNothingToSave) {
    DialogPrompts& d = Dialogs();
    SetTpgPath(folder.File("current.tpg"));
    ASSERT_EQ(Root(), nullptr);
    ASSERT_FALSE(Left()->Doc().IsManual());
    const std::vector<std::string> expected = {
        "Error! \r\nFailed to save device file " + folder.File("current.tpg") +
            "\r\nReason: there is nothing to save. Create a new device file, open one or detect "
            "the devices first.",
        "錯誤! \r\n無法儲存裝置檔案 " + folder.File("current.tpg") +
            "\r\n原因：沒有可儲存的內容。請先建立新的裝置檔案、開啟現有的裝置檔案，或偵測裝置。",
        "错误! \r\n无法保存设备文件 " + folder.File("current.tpg") +
            "\r\n原因：没有可保存的内容。请先创建新的设备文件、打开现有的设备文件，或检测设备。"};
    d.QueueFile(folder.File("chosen.tpg")); // what a dialog would return
    for (uint8_t language = 0; language < 3; ++language) {
        orv::g_bLanguage = language;
        for (int command : {orv::ID_SAVE_DEVICE, orv::ID_SAVE_DEVICE_AS}) {
            SCOPED_TRACE(std::to_string(language) + " " + std::to_string(command));
            d.Clear();
            d.starts.clear();
            orv::Commands().Run(command);
            ASSERT_EQ(d.Count(), 1u);
            EXPECT_EQ(d.Last().text, expected[language]);
            EXPECT_EQ(d.Last().icon, orv::MsgIcon::Stop);
            EXPECT_TRUE(d.starts.empty()) << "no name is asked for";
        }
    }
    orv::g_bLanguage = 0;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(TpgPath(), folder.File("current.tpg"));
}

TEST_F(TpgFile, SaveReplacesTheWholeFileAndAnInterruptedSaveLeavesTheOldOne) {
    BuildChain();
    SaveAs("chain.tpg");
    Remove(Root()->Child(0)); // a smaller chain: no stale bytes may stay behind
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    const Bytes small = TempFolder::Read(folder.File("chain.tpg"));
    EXPECT_EQ(small.size(), 4 + Snapshot().nodes.size() * 138 + 4 + 50 * 66);

    // Stopped after the temporary file was written, before the rename.
    Add(Root()->Child(5), 7);
    orv::SetBeforeRenameHook([](const std::string&) { return false; });
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    orv::SetBeforeRenameHook(nullptr);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text.rfind("Error! \r\nFailed to save device file " +
                                            folder.File("chain.tpg") + "\r\nReason: ",
                                        0),
              0u)
        << prompts.Last().text;
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), small) << "the old file is whole";
    EXPECT_TRUE(Left()->Doc().IsModified());
    EXPECT_EQ(Temporaries("chain.tpg"), 1u) << "what a crash at that point leaves";
    // The next save of the file removes what the interrupted one left.
    prompts.Clear();
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_FALSE(Left()->Doc().IsModified());
    EXPECT_EQ(Temporaries("chain.tpg"), 0u);
    const Bytes bigger = TempFolder::Read(folder.File("chain.tpg"));

    // A file made read-only by the user is not overwritten (as the user: the superuser may
    // write anything).
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(orvtest::OtherUser::Own(folder.Path()));
    ASSERT_TRUE(orvtest::OtherUser::Own(folder.File("chain.tpg")));
    std::filesystem::permissions(folder.File("chain.tpg"), std::filesystem::perms::owner_read);
    Add(Root()->Child(6), 7);
    prompts.Clear();
    {
        orvtest::OtherUser user;
        if (!user.Ok())
            GTEST_SKIP() << "no other user to be";
        orv::Commands().Run(orv::ID_SAVE_DEVICE);
    }
    EXPECT_EQ(prompts.Last().text, "Error! \r\nFailed to save device file " +
                                       folder.File("chain.tpg") + "\r\nReason: permission denied.");
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), bigger);
}

TEST_F(TpgFile, PathsTheSettingsCannotHoldAreRefused) {
    BuildChain();
    SaveAs("chain.tpg");
    const Bytes before = TempFolder::Read(folder.File("chain.tpg"));
    const std::string longName = folder.File(std::string(300, 'n') + ".tpg");
    prompts.QueueFile(longName);
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nFailed to create file " + longName);
    EXPECT_EQ(TpgPath(), folder.File("chain.tpg")) << "the old file name stays";
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), before) << "nothing written";
    // Open of such a path: refused, the tree stays.
    const TopologySnapshot shown = Snapshot();
    prompts.QueueFile(longName);
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    EXPECT_EQ(prompts.Last().text, With(kRow5, longName));
    ExpectSame(shown, Snapshot());
    // Save As into a folder that does not exist cannot create the file.
    prompts.QueueFile(folder.File("gone/x.tpg"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    EXPECT_EQ(prompts.Last().text, "Error! \r\nFailed to create file " + folder.File("gone/x.tpg") +
                                       "\r\nReason: the folder does not exist.");
}

TEST_F(TpgFile, ReplacingAModifiedTopologyAsksToSaveItFirst) {
    BuildChain();
    SaveAs("chain.tpg");
    Add(Root()->Child(4), 5);
    const TopologySnapshot edited = AsSaved(Snapshot());
    // New Device File: Save saves, then the new chain is made.
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Save);
    NewChain(2);
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    EXPECT_EQ(prompts.All()[0].buttons, orv::MsgButtons::SaveDontSaveCancel);
    EXPECT_EQ(prompts.All()[0].icon, orv::MsgIcon::None);
    EXPECT_EQ(Root()->m_bKXRDeviceType, 2);
    // Open of the saved file, the new chain thrown away.
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    Open("chain.tpg");
    ExpectSame(edited, Snapshot());

    // Open while modified, answered Cancel: nothing saved, nothing opened, the edit stays.
    Add(Root()->Child(6), 5);
    const TopologySnapshot kept = Snapshot();
    const Bytes file = TempFolder::Read(folder.File("chain.tpg"));
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Cancel);
    orv::Commands().Run(orv::ID_OPEN_DEVICE); // no dialog follows
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, kQuestion);
    ExpectSame(kept, Snapshot());
    EXPECT_TRUE(Left()->Doc().IsModified());
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), file);
    // Don't Save: nothing saved, the file opens.
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    Open("chain.tpg");
    ExpectSame(edited, Snapshot());

    // Detect while modified: asked too; Cancel keeps the chain, Don't Save detects.
    Add(Root()->Child(6), 5);
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Cancel);
    Detect();
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    EXPECT_TRUE(Left()->Doc().IsManual());
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    Detect();
    EXPECT_FALSE(Left()->Doc().IsManual());

    // A wanted save that does not happen keeps the topology: nothing replaces it. A new chain
    // is saved with a name; the Save As dialog is cancelled here.
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    NewChain(1);
    Add(Root()->Child(1), 4);
    const TopologySnapshot unsaved = Snapshot();
    prompts.Clear();
    prompts.QueueAnswer(orv::MsgResult::Save);
    nextChoice = 6;
    orv::Commands().Run(orv::ID_NEW_DEVICE);
    ExpectSame(unsaved, Snapshot());
    EXPECT_TRUE(Left()->Doc().IsModified());
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), file) << "the chain's file is untouched";
}

// Create New or Detect make a topology that is no file's: the first Save asks for a name like
// Save As, offering the current one, so it never silently replaces the file that held another
// topology; once saved, Save writes to the file it was saved as.
TEST_F(TpgFile, TheFirstSaveOfANewOrDetectedTopologyAsksForAName) {
    DialogPrompts& d = Dialogs();
    BuildChain();
    d.QueueFile(folder.File("a.tpg"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    const Bytes a = TempFolder::Read(folder.File("a.tpg"));
    for (const bool detect : {false, true}) {
        SCOPED_TRACE(detect ? "Detect" : "Create New");
        d.starts.clear();
        d.QueueAnswer(orv::MsgResult::DontSave);
        if (detect)
            Detect();
        else
            NewChain(2);
        d.Clear();
        orv::Commands().Run(orv::ID_SAVE_DEVICE); // the dialog is cancelled
        EXPECT_EQ(d.starts, (std::vector<std::string>{"save " + folder.File("a.tpg")}));
        EXPECT_EQ(TempFolder::Read(folder.File("a.tpg")), a);
        EXPECT_TRUE(Left()->Doc().IsModified());
        d.QueueFile(folder.File("b.tpg"));
        orv::Commands().Run(orv::ID_SAVE_DEVICE);
        EXPECT_EQ(TpgPath(), folder.File("b.tpg"));
        EXPECT_FALSE(Left()->Doc().IsModified());
        EXPECT_EQ(TempFolder::Read(folder.File("a.tpg")), a);
        // From now on Save writes to b.tpg without a dialog.
        Left()->Doc().SetModified();
        d.starts.clear();
        orv::Commands().Run(orv::ID_SAVE_DEVICE);
        EXPECT_TRUE(d.starts.empty());
        EXPECT_FALSE(Left()->Doc().IsModified());
        ASSERT_TRUE(orv::SetSettingPath(&orv::g_Setting.TpgFileName, folder.File("a.tpg")));
        EXPECT_EQ(d.Count(), 0u) << d.Last().text;
    }
}

// Save As adds ".tpg" to a name typed without it; the dialog asked only about the name it gave,
// so a file the added extension names is asked about before it is replaced.
TEST_F(TpgFile, SaveAsAsksBeforeReplacingAFileTheAddedExtensionNames) {
    BuildChain();
    SaveAs("chain.tpg");
    const Bytes before = TempFolder::Read(folder.File("chain.tpg"));
    Add(Root()->Child(3), 4);
    prompts.Clear();
    prompts.QueueFile(folder.File("chain"));
    prompts.QueueAnswer(orv::MsgResult::No);
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              folder.File("chain.tpg") + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(prompts.Last().buttons, orv::MsgButtons::YesNo);
    EXPECT_EQ(TempFolder::Read(folder.File("chain.tpg")), before);
    EXPECT_TRUE(Left()->Doc().IsModified());
    prompts.QueueFile(folder.File("chain"));
    prompts.QueueAnswer(orv::MsgResult::Yes);
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    EXPECT_NE(TempFolder::Read(folder.File("chain.tpg")), before);
    EXPECT_FALSE(Left()->Doc().IsModified());
}

// A file Open refuses does not become the current file: Save writes where it wrote before, and
// the next start would reopen that file. When the current file itself is refused, the next Save
// asks before it writes there.
TEST_F(TpgFile, AFileThatOpenRefusesNeverBecomesCurrent) {
    DialogPrompts& d = Dialogs();
    BuildChain();
    d.QueueFile(folder.File("a.tpg"));
    orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    Bytes damaged = TempFolder::Read(folder.File("a.tpg"));
    damaged[4 + 138 + 10] ^= 0x40;
    TempFolder::Write(folder.File("b.tpg"), damaged);
    TempFolder::Write(folder.File("c.tpg"), Bytes{0x00, 0x01, 0x02, 0x03, 0x04});
    for (const char* name : {"b.tpg", "c.tpg", "d.tpg"}) {
        d.QueueFile(folder.File(name));
        orv::Commands().Run(orv::ID_OPEN_DEVICE);
        EXPECT_EQ(TpgPath(), folder.File("a.tpg")) << name;
    }
    Add(Root()->Child(5), 4);
    d.starts.clear();
    orv::Commands().Run(orv::ID_SAVE_DEVICE);
    EXPECT_TRUE(d.starts.empty()) << "Save writes the current file";
    EXPECT_FALSE(Left()->Doc().IsModified());
    EXPECT_EQ(TempFolder::Read(folder.File("b.tpg")), damaged) << "the refused file is whole";
    const Bytes a = TempFolder::Read(folder.File("a.tpg"));

    // The current file damaged on disk and refused: Save asks.
    TempFolder::Write(folder.File("a.tpg"), damaged);
    d.QueueFile(folder.File("a.tpg"));
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    Add(Root()->Child(6), 4);
    d.starts.clear();
    orv::Commands().Run(orv::ID_SAVE_DEVICE); // cancelled
    EXPECT_EQ(d.starts, (std::vector<std::string>{"save " + folder.File("a.tpg")}));
    EXPECT_EQ(TempFolder::Read(folder.File("a.tpg")), damaged);
    EXPECT_NE(a, damaged);
}

// Open's dialog starts at the current file, in a form it can find: an absolute path with
// slashes, the stored default's ".\" taken from the working folder.
TEST_F(TpgFile, OpensDialogStartsAtTheCurrentFile) {
    DialogPrompts& d = Dialogs();
    orv::g_szCurrentDirectory = folder.Path();
    SetTpgPath(".\\MyDevice.tpg");
    TempFolder::Write(folder.File("MyDevice.tpg"), Bytes{1});
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    SetTpgPath(folder.File("gone.tpg"));
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    orv::g_szCurrentDirectory.clear();
    EXPECT_EQ(d.starts, (std::vector<std::string>{"open " + folder.File("MyDevice.tpg"),
                                                  "open " + folder.Path() + "/"}));
}

// The dialogs carry the words of the commands that open them, in the console's language.
TEST_F(TpgFile, DialogTitlesAreTheCommandsInTheConsolesLanguage) {
    const std::vector<std::vector<std::string>> expected = {
        {"Open Existing Device File", "Save Current Device File As"},
        {"開啟現有的裝置檔案", "另存目前的裝置檔案"},
        {"打开现有的设备文件", "另存当前的设备文件"}};
    NewChain(0); // something to save, and nothing to ask about before Open
    Left()->Doc().Saved();
    DialogPrompts& d = Dialogs();
    for (uint8_t language = 0; language < 3; ++language) {
        orv::g_bLanguage = language;
        d.titles.clear();
        orv::Commands().Run(orv::ID_OPEN_DEVICE);
        orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
        EXPECT_EQ(d.titles, expected[language]) << int(language);
    }
    orv::g_bLanguage = 0;
}

TEST_F(TpgFile, NewReopensTheFileOfTheSettings) {
    BuildChain();
    SaveAs("chain.tpg");
    const TopologySnapshot saved = Snapshot();
    const std::string dump = TreeDump();
    Remove(Root()->Child(0));
    prompts.Clear();
    // The platform's New (Ctrl+N): asked (Don't Save), then both views start over.
    EXPECT_EQ(frame->Action(orv::ID_FILE_NEW)->shortcut(), QKeySequence(QKeySequence::New));
    prompts.QueueAnswer(orv::MsgResult::DontSave);
    orv::Commands().Run(orv::ID_FILE_NEW);
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.All()[0].text, kQuestion);
    ExpectSame(saved, Snapshot());
    EXPECT_EQ(TreeDump(), dump);
    // Refused while a worker runs.
    Remove(Root()->Child(16));
    orv::g_bWorkerBusy = 1;
    orv::Commands().Run(orv::ID_FILE_NEW);
    orv::g_bWorkerBusy = 0;
    EXPECT_EQ(Root()->Child(16)->m_bKXRDeviceType, orv::kKindNone);
}

} // namespace
