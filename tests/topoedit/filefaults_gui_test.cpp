// The file faults of the program's own files as one table: a kill in the middle of a save, a full
// disk, a folder that refuses new files, a flipped byte and a short file, over the settings, alias
// and topology files. No row loses a byte of what was last saved: the old file or the new one is
// whole, a damaged file is kept and reported, and a topology file that was refused is not written
// over without asking.
#include "platform/fileio.h"
#include "shell/core/aliasfile.h"
#include "shell/core/configfolder.h"
#include "shell/core/passwordstore.h"
#include "shell/core/settingsfile.h"
#include "topoeditfixture.h"

#include <filesystem>
#include <tuple>

namespace {

using orvtest::TempFolder;
using Bytes = std::vector<uint8_t>;

enum class Kind { Settings, Aliases, Topology };
enum class Fault { Kill, FullDisk, RefusingFolder, FlippedByte, ShortFile };

std::string NameOf(Kind k) {
    switch (k) {
    case Kind::Settings:
        return "Settings";
    case Kind::Aliases:
        return "Aliases";
    case Kind::Topology:
        return "Topology";
    }
    return "";
}
std::string NameOf(Fault f) {
    switch (f) {
    case Fault::Kill:
        return "KillDuringTheSave";
    case Fault::FullDisk:
        return "FullDisk";
    case Fault::RefusingFolder:
        return "ReadOnlyFolder";
    case Fault::FlippedByte:
        return "FlippedByte";
    case Fault::ShortFile:
        return "ShortFile";
    }
    return "";
}

void PrintTo(Kind k, std::ostream* os) {
    *os << NameOf(k);
}
void PrintTo(Fault f, std::ostream* os) {
    *os << NameOf(f);
}

class FileFaults : public orvtest::TopoEditFixture,
                   public ::testing::WithParamInterface<std::tuple<Kind, Fault>> {
protected:
    void SetUp() override {
        TopoEditFixture::SetUp();
        orv::g_szCurrentDirectory = folder.Path();
        orv::g_bPresetAliasModified = 0;
        orv::g_bPortAliasModified = 0;
    }
    void TearDown() override {
        orv::SetBeforeRenameHook(nullptr);
        orv::SetWriteFaultHook(nullptr);
        orv::g_szCurrentDirectory.clear();
        TopoEditFixture::TearDown();
    }
    Kind FileKind() const { return std::get<0>(GetParam()); }

    std::string Path() const {
        switch (FileKind()) {
        case Kind::Settings:
            return folder.File("ZRconfig.bx2");
        case Kind::Aliases:
            return folder.File("ZRconfig.al2");
        case Kind::Topology:
            break;
        }
        return folder.File("chain.tpg");
    }
    size_t Temporaries() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            n += orv::IsTemporaryFileOf(e.path().filename().string(), Path()) ? 1 : 0;
        return n;
    }

    // The file with a first state saved in it, as a run leaves it.
    void Prepare() {
        switch (FileKind()) {
        case Kind::Settings:
            orv::LoadSettingFile(&orv::g_Setting, store);
            break;
        case Kind::Aliases:
            orv::LoadPresetAlias();
            break;
        case Kind::Topology:
            NewChain(0);
            Add(Root()->Child(0), 3);
            SaveAs("chain.tpg");
            break;
        }
        Change(1);
        ASSERT_TRUE(Save()) << Reported();
        prompts.Clear();
    }
    // A change to what the file holds, numbered so each is new.
    void Change(int n) {
        switch (FileKind()) {
        case Kind::Settings:
            orv::g_Setting.ComPort = static_cast<uint8_t>(n);
            break;
        case Kind::Aliases:
            orv::SetPresetAliasName(1, std::string("Preset ").append(std::to_string(n)));
            orv::g_bPresetAliasModified = 1;
            break;
        case Kind::Topology:
            Add(Root()->Child(n % 4), 4);
            break;
        }
    }
    // The save at exit (settings and aliases) or Save (topology); true when it wrote the file.
    bool Save() {
        switch (FileKind()) {
        case Kind::Settings:
            m_outcome = orv::SaveSettingFile(&orv::g_Setting, 1033, store);
            return m_outcome.rc == 1;
        case Kind::Aliases:
            m_outcome = orv::SavePresetAlias();
            return m_outcome.rc == 1;
        case Kind::Topology:
            break;
        }
        frame->OnCommand(orv::ID_SAVE_DEVICE);
        return Left()->m_bTopologyModified == 0;
    }
    // What the user was told last: the outcome's box, or the topology's message box.
    std::string Reported() const {
        if (FileKind() == Kind::Topology)
            return prompts.Count() ? prompts.Last().text : std::string();
        return orv::FileOutcomeText(m_outcome);
    }
    // The start's load (settings and aliases) or Open of the file (topology).
    void Load() {
        switch (FileKind()) {
        case Kind::Settings:
            m_outcome = orv::LoadSettingFile(&orv::g_Setting, store);
            return;
        case Kind::Aliases:
            m_outcome = orv::LoadPresetAlias();
            return;
        case Kind::Topology:
            break;
        }
        prompts.Clear();
        Open("chain.tpg");
    }

    void SaveFault(Fault fault);
    void DamagedFile(Fault fault);

    orv::MemoryPasswordStore store;
    orv::FileOutcome m_outcome;
};

// A save cut short by a kill, a full disk or a folder that refuses the new file: the file holds
// what was last saved, byte for byte, the failure is told, and the next save goes through and
// leaves no temporary file behind.
void FileFaults::SaveFault(Fault fault) {
    FileFaults& t = *this;
    const Bytes saved = TempFolder::Read(t.Path());
    ASSERT_FALSE(saved.empty());
    t.Change(2);
    switch (fault) {
    case Fault::Kill:
        orv::SetBeforeRenameHook([](const std::string&) { return false; });
        break;
    case Fault::FullDisk:
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t* allowed) {
            *allowed /= 2;
            return stage == orv::WriteStage::Write ? ENOSPC : 0;
        });
        break;
    default:
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
            return stage == orv::WriteStage::Create ? EACCES : 0;
        });
        break;
    }
    EXPECT_FALSE(t.Save());
    orv::SetBeforeRenameHook(nullptr);
    orv::SetWriteFaultHook(nullptr);
    EXPECT_EQ(TempFolder::Read(t.Path()), saved) << "the old file is whole";
    EXPECT_FALSE(t.Reported().empty()) << "the failure is told";
    EXPECT_EQ(t.Temporaries(), fault == Fault::Kill ? 1u : 0u);

    ASSERT_TRUE(t.Save()) << t.Reported();
    EXPECT_NE(TempFolder::Read(t.Path()), saved);
    EXPECT_EQ(t.Temporaries(), 0u) << "the next save removes what the cut one left";
}

// A file damaged on disk: it is kept (beside itself, or refused and left as it is) and told; a
// topology file that was refused is not written over without asking.
void FileFaults::DamagedFile(Fault fault) {
    FileFaults& t = *this;
    Bytes damaged = TempFolder::Read(t.Path());
    ASSERT_GT(damaged.size(), 200u);
    if (fault == Fault::FlippedByte)
        damaged[150] ^= 0x08; // a name, a path or a node's descriptor
    else
        damaged.resize(damaged.size() / 2);
    TempFolder::Write(t.Path(), damaged);
    t.Load();
    switch (t.FileKind()) {
    case Kind::Settings:
    case Kind::Aliases: {
        if (t.FileKind() == Kind::Aliases && fault == Fault::FlippedByte) {
            // The alias file has no check: the byte is part of a name, read as it is.
            EXPECT_FALSE(t.m_outcome.Tells());
            EXPECT_EQ(TempFolder::Read(t.Path()), damaged) << "nothing rewritten";
            Bytes tables(orv::kAliasFileBytes);
            orv::EncodeAliases(tables.data());
            EXPECT_EQ(tables, damaged);
            return;
        }
        EXPECT_EQ(t.m_outcome.keptAs, t.Path() + ".damaged");
        EXPECT_EQ(TempFolder::Read(t.m_outcome.keptAs), damaged) << "kept byte for byte";
        EXPECT_NE(t.Reported().find(t.m_outcome.keptAs), std::string::npos) << t.Reported();
        // The defaults took the file's place, whole.
        const Bytes now = TempFolder::Read(t.Path());
        if (t.FileKind() == Kind::Settings)
            EXPECT_TRUE(orv::IsValidSettingBytes(now.data(), now.size()));
        else
            EXPECT_EQ(now.size(), orv::kAliasFileBytes);
        return;
    }
    case Kind::Topology:
        break;
    }
    EXPECT_NE(t.Reported().find("Failed to open device file"), std::string::npos) << t.Reported();
    EXPECT_EQ(TempFolder::Read(t.Path()), damaged) << "a file Open reads is never changed";
    // The topology shown is no longer known to be the file's: Save asks (cancelled here).
    t.Change(3);
    EXPECT_FALSE(t.Save());
    EXPECT_EQ(TempFolder::Read(t.Path()), damaged);
}

TEST_P(FileFaults, LoseNothingOfWhatWasLastSaved) {
    Prepare();
    const Fault fault = std::get<1>(GetParam());
    if (fault == Fault::FlippedByte || fault == Fault::ShortFile)
        DamagedFile(fault);
    else
        SaveFault(fault);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFaults,
    ::testing::Combine(::testing::Values(Kind::Settings, Kind::Aliases, Kind::Topology),
                       ::testing::Values(Fault::Kill, Fault::FullDisk, Fault::RefusingFolder,
                                         Fault::FlippedByte, Fault::ShortFile)),
    [](const auto& info) {
        return NameOf(std::get<0>(info.param)) + "_" + NameOf(std::get<1>(info.param));
    });

} // namespace
