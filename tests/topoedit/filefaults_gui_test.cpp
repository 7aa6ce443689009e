// The file faults of the program's own files as one table: a kill in the middle of a save, a full
// disk (also in a write in place), a folder that takes no new file from the user, a read-only
// file system, the file-size limit, a flipped byte, a short file, a file kept behind a symbolic
// link, a file the user may not write and a pipe in the file's place, over the settings, alias,
// topology and user-icon path files. No row loses a byte of what was last saved: the old file or
// the new one is whole, a failed save says why, a damaged file is kept and reported, a link stays
// a link, a pipe stays a pipe and nothing waits on it, and a topology file that was refused is not
// written over without asking.
#include "link/common.h"
#include "platform/fileio.h"
#include "session/commands.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/passwordstore.h"
#include "settings/core/settingsfile.h"
#include "settings/core/usericonpath.h"
#include "tests/support/otheruser.h"
#include "tests/support/pipeinplace.h"
#include "topoeditfixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <tuple>

namespace {

using orvtest::TempFolder;
using Bytes = std::vector<uint8_t>;

namespace fs = std::filesystem;

enum class Kind { Settings, Aliases, Topology, UserIcons };
enum class Fault {
    Kill,
    FullDisk,
    FullDiskInPlace,
    FolderTakesNoNewFile,
    ReadOnlyFileSystem,
    FileSizeLimit,
    FlippedByte,
    ShortFile,
    SymbolicLink,
    FileNotWritable,
    Pipe
};

std::string NameOf(Kind k) {
    switch (k) {
    case Kind::Settings:
        return "Settings";
    case Kind::Aliases:
        return "Aliases";
    case Kind::Topology:
        return "Topology";
    case Kind::UserIcons:
        return "UserIcons";
    }
    return "";
}
std::string NameOf(Fault f) {
    switch (f) {
    case Fault::Kill:
        return "KillDuringTheSave";
    case Fault::FullDisk:
        return "FullDisk";
    case Fault::FullDiskInPlace:
        return "FullDiskInPlace";
    case Fault::FolderTakesNoNewFile:
        return "FolderTakesNoNewFile";
    case Fault::ReadOnlyFileSystem:
        return "ReadOnlyFileSystem";
    case Fault::FileSizeLimit:
        return "FileSizeLimit";
    case Fault::FlippedByte:
        return "FlippedByte";
    case Fault::ShortFile:
        return "ShortFile";
    case Fault::SymbolicLink:
        return "SymbolicLink";
    case Fault::FileNotWritable:
        return "FileNotWritable";
    case Fault::Pipe:
        return "PipeInTheFilesPlace";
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
        // A row that closed the folder to new files opens it again (for a user who is not root).
        std::error_code ec;
        fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add, ec);
        orv::g_szCurrentDirectory.clear();
        TopoEditFixture::TearDown();
    }
    Kind FileKind() const { return std::get<0>(GetParam()); }

    std::string Name() const {
        switch (FileKind()) {
        case Kind::Settings:
            return "ZRconfig.bx2";
        case Kind::Aliases:
            return "ZRconfig.al2";
        case Kind::Topology:
            break;
        case Kind::UserIcons:
            return "ZRconfig.ip2";
        }
        return "chain.tpg";
    }
    std::string Path() const { return folder.File(Name()); }
    // Temporary files of the file in the folder (the working folder by default).
    size_t Temporaries(const std::string& in = {}) const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(in.empty() ? folder.Path() : in))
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
        case Kind::UserIcons:
            Load();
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
        case Kind::UserIcons:
            m_iconPath = "/icons/slot 21 #" + std::to_string(n) + ".ico";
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
        case Kind::UserIcons: {
            orv::UserIconFileNote note;
            const int rc = orv::SaveUserIconPath(21, folder.Path(), m_iconPath, &note);
            m_outcome = orv::UserIconFileOutcome(note);
            return rc == 1;
        }
        }
        prompts.Clear();
        orv::Commands().Run(orv::ID_SAVE_DEVICE);
        return !Left()->Doc().IsModified();
    }
    // What the user was told last: the outcome's box, or the topology's message box.
    std::string Reported() const {
        if (FileKind() == Kind::Topology)
            return prompts.Count() ? prompts.Last().text : std::string();
        return orv::FileOutcomeText(m_outcome);
    }
    // The start's load (settings, aliases, a user icon's path) or Open of the file (topology).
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
        case Kind::UserIcons: {
            orv::UserIconFileNote note;
            orv::LoadUserIconPath(21, folder.Path(), &m_loadedPath, &note);
            m_outcome = orv::UserIconFileOutcome(note);
            return;
        }
        }
        prompts.Clear();
        Open("chain.tpg");
    }
    // What the load gave back is change n.
    void ExpectLoaded(int n) {
        switch (FileKind()) {
        case Kind::Settings:
            EXPECT_EQ(orv::g_Setting.ComPort, n);
            return;
        case Kind::Aliases:
            EXPECT_EQ(orv::PresetAliasName(1), "Preset " + std::to_string(n));
            return;
        case Kind::Topology:
            ExpectSame(m_savedTopology, Snapshot());
            return;
        case Kind::UserIcons:
            EXPECT_EQ(m_loadedPath, "/icons/slot 21 #" + std::to_string(n) + ".ico");
            return;
        }
    }
    // What a failed save says: the file, the reason, and at exit that the changes are lost.
    std::string SaveFailure(const std::string& reason) const {
        switch (FileKind()) {
        case Kind::Settings:
            return "Error !\r\nFailed to write Configuration file " + Path() + "\r\n" + reason +
                   "\r\nThe changes were not saved.";
        case Kind::Aliases:
            return "Error !\r\nFailed to write preset alias file " + Path() + "\r\n" + reason +
                   "\r\nThe changes were not saved.";
        case Kind::Topology:
            break;
        case Kind::UserIcons:
            return "Error !\r\nFailed to write file " + Path() + "\r\n" + reason;
        }
        return "Error! \r\nFailed to save device file " + Path() + "\r\n" + reason;
    }

    // What a save that could not read or open the file says: at exit the settings and alias
    // files' open rows, the others as any failed save.
    std::string OpenAtSaveFailure(const std::string& reason) const {
        switch (FileKind()) {
        case Kind::Settings:
            return "Error !\r\nFailed to open Configuration file " + Path() + "\r\n" + reason +
                   "\r\nThe changes were not saved.";
        case Kind::Aliases:
            return "Error !\r\nFailed to open preset alias " + Path() + "\r\n" + reason +
                   "\r\nThe changes were not saved.";
        case Kind::Topology:
            break;
        case Kind::UserIcons:
            return "Error !\r\nFailed to open file " + Path() + "\r\n" + reason;
        }
        return SaveFailure(reason);
    }
    // What a load that could not read the file says.
    std::string LoadFailure(const std::string& reason) const {
        switch (FileKind()) {
        case Kind::Settings:
            return "Error !\r\nFailed to open Configuration file " + Path() + "\r\n" + reason;
        case Kind::Aliases:
            return "Error !\r\nFailed to open preset alias " + Path() + "\r\n" + reason;
        case Kind::Topology:
            break;
        case Kind::UserIcons:
            return "Error !\r\nFailed to open file " + Path() + "\r\n" + reason;
        }
        return orv::FormatText(orv::LocalText(orv::g_TpgErrText, 5), Path().c_str()) + "\r\n\r\n" +
               reason;
    }
    // The working folder as a user would find it, for the rows that need permissions to bind:
    // the user's own and open to the user (mode), with the file the user's too when fileOwned.
    void FolderOfTheUser(fs::perms mode, bool fileOwned) {
        ASSERT_TRUE(orvtest::OtherUser::Own(folder.Path()));
        if (fileOwned) {
            ASSERT_TRUE(orvtest::OtherUser::Own(Path()));
        }
        fs::permissions(folder.Path(), mode);
    }

    void SaveFault(Fault fault);
    void DamagedFile(Fault fault);
    void SymbolicLink();
    void FolderTakesNoNewFile();
    void FileNotWritable();
    void Pipe();

    orv::MemoryPasswordStore store;
    orv::FileOutcome m_outcome;
    std::string m_iconPath;
    std::string m_loadedPath;
    orvtest::TopologySnapshot m_savedTopology;
};

// A save cut short by a kill, a full disk, a folder or file system that refuses the new file or
// the file-size limit: the file holds what was last saved, byte for byte, the failure is told
// with its reason, and the next save goes through and leaves no temporary file behind.
void FileFaults::SaveFault(Fault fault) {
    FileFaults& t = *this;
    const Bytes saved = TempFolder::Read(t.Path());
    ASSERT_FALSE(saved.empty());
    t.Change(2);
    const char* reason = nullptr;
    switch (fault) {
    case Fault::Kill:
        orv::SetBeforeRenameHook([](const std::string&) { return false; });
        break;
    case Fault::FullDisk:
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t* allowed) {
            *allowed /= 2;
            return stage == orv::WriteStage::Write ? ENOSPC : 0;
        });
        reason = "Reason: the disk is full.";
        break;
    case Fault::FullDiskInPlace:
        // A folder that takes no new file, and no room on the disk for the bytes written in place.
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
            return stage == orv::WriteStage::Create    ? EACCES
                   : stage == orv::WriteStage::Reserve ? ENOSPC
                                                       : 0;
        });
        reason = "Reason: the disk is full.";
        break;
    case Fault::ReadOnlyFileSystem:
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t*) {
            return stage == orv::WriteStage::Create ? EROFS : 0;
        });
        reason = "Reason: the folder is read-only.";
        break;
    default:
        // What ulimit -f does once the start has set its signal aside: part of the bytes, then
        // EFBIG (the real limit is tried in a child process of its own by the platform's tests).
        orv::SetWriteFaultHook([](orv::WriteStage stage, size_t* allowed) {
            *allowed /= 3;
            return stage == orv::WriteStage::Write ? EFBIG : 0;
        });
        reason = "Reason: the file is too large.";
        break;
    }
    EXPECT_FALSE(t.Save());
    orv::SetBeforeRenameHook(nullptr);
    orv::SetWriteFaultHook(nullptr);
    EXPECT_EQ(TempFolder::Read(t.Path()), saved) << "the old file is whole";
    if (reason)
        EXPECT_EQ(t.Reported(), t.SaveFailure(reason));
    else
        EXPECT_FALSE(t.Reported().empty()) << "the failure is told";
    EXPECT_EQ(t.Reported().find("Communication Port"), std::string::npos) << t.Reported();
    EXPECT_EQ(t.Temporaries(), fault == Fault::Kill ? 1u : 0u);

    ASSERT_TRUE(t.Save()) << t.Reported();
    EXPECT_NE(TempFolder::Read(t.Path()), saved);
    EXPECT_EQ(t.Temporaries(), 0u) << "the next save removes what the cut one left";
}

// The file kept in another folder behind a symbolic link (relative, as a user makes one): each
// save writes the linked file whole and the link stays; the next load reads through it.
void FileFaults::SymbolicLink() {
    FileFaults& t = *this;
    const std::string shared = t.folder.File("shared");
    fs::create_directory(shared);
    const std::string real = shared + "/" + t.Name();
    fs::rename(t.Path(), real);
    fs::create_symlink("shared/" + t.Name(), t.Path());
    Bytes last = TempFolder::Read(real);
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        t.Change(n);
        ASSERT_TRUE(t.Save()) << t.Reported();
        EXPECT_EQ(t.Reported(), "");
        ASSERT_TRUE(fs::is_symlink(t.Path())) << "the link stays a link";
        EXPECT_EQ(fs::read_symlink(t.Path()).string(), "shared/" + t.Name());
        const Bytes now = TempFolder::Read(real);
        EXPECT_NE(now, last) << "the linked file got the save";
        last = now;
        EXPECT_EQ(t.Temporaries(), 0u);
        EXPECT_EQ(t.Temporaries(shared), 0u);
        if (t.FileKind() == Kind::Topology)
            t.m_savedTopology = AsSaved(t.Snapshot());
        t.Load();
        EXPECT_EQ(t.Reported(), "");
        t.ExpectLoaded(n);
    }
}

// A shared folder whose files the user may change but where the user may make none (the user's
// own folder, r-x for the user and rwx for the others, as a user other than the superuser): each
// save lands, in the file itself (no temporary file, the same inode), and the next load reads it.
void FileFaults::FolderTakesNoNewFile() {
    FileFaults& t = *this;
    FolderOfTheUser(fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_all |
                        fs::perms::others_all,
                    true);
    struct stat before {};
    ASSERT_EQ(stat(t.Path().c_str(), &before), 0);
    {
        orvtest::OtherUser user;
        if (!user.Ok())
            GTEST_SKIP() << "no other user to be";
        ASSERT_NE(access(folder.Path().c_str(), W_OK), 0) << "the folder takes new files";
        for (int n = 2; n <= 3; ++n) {
            SCOPED_TRACE(n);
            t.Change(n);
            EXPECT_TRUE(t.Save()) << t.Reported();
            EXPECT_EQ(t.Reported(), "");
        }
    }
    fs::permissions(folder.Path(), fs::perms::owner_all, fs::perm_options::add);
    struct stat after {};
    ASSERT_EQ(stat(t.Path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(t.Temporaries(), 0u);
    if (t.FileKind() == Kind::Topology)
        t.m_savedTopology = AsSaved(t.Snapshot());
    t.Load();
    EXPECT_EQ(t.Reported(), "");
    t.ExpectLoaded(3);
}

// A file the user may not write, in a folder where the user could make a new one: the save is
// refused with the reason and the file keeps its bytes and its owner (a rename would have made
// it the user's).
void FileFaults::FileNotWritable() {
    FileFaults& t = *this;
    const Bytes saved = TempFolder::Read(t.Path());
    fs::permissions(t.Path(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    FolderOfTheUser(fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    false);
    struct stat before {};
    ASSERT_EQ(stat(t.Path().c_str(), &before), 0);
    {
        orvtest::OtherUser user;
        if (!user.Ok())
            GTEST_SKIP() << "no other user to be";
        t.Change(2);
        EXPECT_FALSE(t.Save());
        EXPECT_EQ(t.Reported(), t.FileKind() == Kind::Settings || t.FileKind() == Kind::Aliases
                                    ? t.OpenAtSaveFailure("Reason: permission denied.")
                                    : t.SaveFailure("Reason: permission denied."));
    }
    struct stat after {};
    ASSERT_EQ(stat(t.Path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid) << "the file is still its owner's";
    EXPECT_EQ(TempFolder::Read(t.Path()), saved);
    EXPECT_EQ(t.Temporaries(), 0u);
}

// A named pipe where the file belongs: the save and the load refuse it at once with the reason
// (nothing opens it and waits for a writer), and it stays a pipe.
void FileFaults::Pipe() {
    FileFaults& t = *this;
    fs::remove(t.Path());
    orvtest::PipeInPlace pipe(t.Path());
    ASSERT_TRUE(pipe.Made());
    const std::string reason = "Reason: not a regular file.";
    t.Change(2);
    EXPECT_FALSE(t.Save());
    EXPECT_EQ(t.Reported(), t.OpenAtSaveFailure(reason));
    if (t.FileKind() == Kind::Topology)
        prompts.QueueAnswer(orv::MsgResult::DontSave); // Open asks first: the tree was changed
    const orvtest::TopologySnapshot shown = Snapshot();
    t.Load();
    EXPECT_EQ(t.Reported(), t.LoadFailure(reason));
    if (t.FileKind() == Kind::Topology)
        ExpectSame(shown, Snapshot()); // a refused file changes nothing
    EXPECT_FALSE(pipe.Waited()) << "the pipe was opened and waited on";
    EXPECT_TRUE(pipe.StillThere());
    EXPECT_EQ(t.Temporaries(), 0u);
}

// A file damaged on disk: it is kept (beside itself, or refused and left as it is) and told; a
// topology file that was refused is not written over without asking.
void FileFaults::DamagedFile(Fault fault) {
    FileFaults& t = *this;
    Bytes damaged = TempFolder::Read(t.Path());
    ASSERT_GT(damaged.size(), 200u);
    if (fault == Fault::FlippedByte && t.FileKind() == Kind::UserIcons)
        damaged[1] ^= 0x08; // one bit of the signature
    else if (fault == Fault::FlippedByte)
        damaged[150] ^= 0x08; // a name, a path or a node's descriptor
    else
        damaged.resize(damaged.size() / 2);
    TempFolder::Write(t.Path(), damaged);
    t.Load();
    switch (t.FileKind()) {
    case Kind::Settings:
    case Kind::Aliases:
    case Kind::UserIcons: {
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
        if (t.FileKind() == Kind::Settings) {
            EXPECT_TRUE(orv::IsValidSettingBytes(now.data(), now.size()));
        } else if (t.FileKind() == Kind::Aliases) {
            EXPECT_EQ(now.size(), orv::kAliasFileBytes);
        } else {
            EXPECT_EQ(now.size(), static_cast<size_t>(orv::kUserIconNewFileBytes));
            EXPECT_TRUE(std::equal(now.begin(), now.begin() + 4, orv::kUserIconSignature));
            EXPECT_EQ(t.m_loadedPath, "");
            // Told once: the next slot's load finds the new file.
            t.Load();
            EXPECT_EQ(t.Reported(), "");
        }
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
    else if (fault == Fault::SymbolicLink)
        SymbolicLink();
    else if (fault == Fault::FolderTakesNoNewFile)
        FolderTakesNoNewFile();
    else if (fault == Fault::FileNotWritable)
        FileNotWritable();
    else if (fault == Fault::Pipe)
        Pipe();
    else
        SaveFault(fault);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFaults,
    ::testing::Combine(::testing::Values(Kind::Settings, Kind::Aliases, Kind::Topology,
                                         Kind::UserIcons),
                       ::testing::Values(Fault::Kill, Fault::FullDisk, Fault::FullDiskInPlace,
                                         Fault::FolderTakesNoNewFile, Fault::ReadOnlyFileSystem,
                                         Fault::FileSizeLimit, Fault::FlippedByte, Fault::ShortFile,
                                         Fault::SymbolicLink, Fault::FileNotWritable, Fault::Pipe)),
    [](const auto& info) {
        return NameOf(std::get<0>(info.param)) + "_" + NameOf(std::get<1>(info.param));
    });

} // namespace
