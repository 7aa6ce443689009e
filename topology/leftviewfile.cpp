// The tree view's topology file: reopening at start, Open, Save and Save As over the Qt-free
// reader and writer, and the messages they show.
#include "topology/leftview.h"

#include "link/common.h"
#include "platform/fileio.h"
#include "platform/trace.h"
#include "settings/core/configfolder.h"
#include "settings/core/filereason.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/topologyfile.h"
#include "topology/core/tpgdocument.h"
#include "topology/treehost.h"
#include "widgets/pictures.h"
#include "widgets/usericon.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

// clang-format off
const KeyedText g_TpgErrText[] = {
    {"2", "Error! \r\nDevice file %s not found\r\nEnter a new Device file",
     "錯誤! \r\n找不到裝置檔案 %s\r\n請輸入新的裝置檔案", "错误! \r\n找不到设备文件 %s\r\n请输入新的设备文件"},
    {"3", "Error! \r\nTopology pathname not found (%s)\r\nEnter a new device file",
     "錯誤! \r\n找不到拓撲路徑 (%s)\r\n請輸入新的裝置檔案", "错误! \r\n找不到拓扑路径 (%s)\r\n请输入新的设备文件"},
    {"4", "Error! \r\nFailed to save device file %s", "錯誤! \r\n無法儲存裝置檔案 %s",
     "错误! \r\n无法保存设备文件 %s"},
    {"5",
     "Error! \r\nFailed to open device file\r\n %s\r\n\r\nPlease\r\n 1) Perform 'Detect Device' "
     "again and save the result as a new device file,\r\n or\r\n 2) Manually create a new device "
     "file.",
     "錯誤! \r\n無法開啟裝置檔案\r\n %s\r\n\r\n請\r\n 1) 再次執行「偵測裝置」並將結果儲存為新的裝置檔案，\r\n"
     " 或\r\n 2) 手動建立新的裝置檔案。",
     "错误! \r\n无法打开设备文件\r\n %s\r\n\r\n请\r\n 1) 再次执行“检测设备”并将结果保存为新的设备文件，\r\n"
     " 或\r\n 2) 手动创建新的设备文件。"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

// Why a topology file was refused, after row 5 of g_TpgErrText.
const KeyedText g_TpgProblemText[] = {
    {"1",
     "The file is damaged: a record's check sum does not match, or it holds a value no device has.",
     "檔案已損壞：某筆記錄的檢查碼不符，或含有裝置不可能有的數值。",
     "文件已损坏：某条记录的校验和不符，或含有设备不可能有的数值。"},
    {"2", "The file is incomplete: it ends before all of its records (or its groups) are there.",
     "檔案不完整：檔案在記錄（或群組）完整之前就結束了。",
     "文件不完整：文件在记录（或群组）完整之前就结束了。"},
    {"3",
     "The file's records contradict each other: a device whose address is not that of its port, "
     "two devices on one port, or a device with no place in the tree.",
     "檔案的記錄彼此矛盾：裝置的位址不是其連接埠的位址、一個連接埠上有兩台裝置，或裝置在樹中沒有位"
     "置。",
     "文件的记录相互矛盾：设备的地址不是其端口的地址、一个端口上有两台设备，或设备在树中没有位置"
     "。"},
    {"4",
     "The file is not a device file: it is too short, or it does not begin as a device file "
     "does.",
     "檔案不是裝置檔案：檔案太短，或開頭與裝置檔案不同。",
     "文件不是设备文件：文件太短，或开头与设备文件不同。"},
    {"**", nullptr, nullptr, nullptr},
};

// Why a save wrote nothing, after row 4 of g_TpgErrText.
const KeyedText g_TpgSaveText[] = {
    {"1",
     "Reason: there is nothing to save. Create a new device file, open one or detect the devices "
     "first.",
     "原因：沒有可儲存的內容。請先建立新的裝置檔案、開啟現有的裝置檔案，或偵測裝置。",
     "原因：没有可保存的内容。请先创建新的设备文件、打开现有的设备文件，或检测设备。"},
    {"**", nullptr, nullptr, nullptr},
};

const KeyedText g_TpgDialogText[] = {
    {"1", "Open Existing Device File", "開啟現有的裝置檔案", "打开现有的设备文件"},
    {"2", "Save Current Device File As", "另存目前的裝置檔案", "另存当前的设备文件"},
    {"**", nullptr, nullptr, nullptr},
};

namespace {

constexpr int kRowFileMissing = 2;
constexpr int kRowFolderMissing = 3;
constexpr int kRowWriteFailed = 4;
constexpr int kRowOpenFailed = 5;
constexpr const char* kCreateFailed = "Error! \r\nFailed to create file %s";

void ShowTpgError(int row, const std::string& path) {
    ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_TpgErrText, row), path.c_str());
}

// A file that was read but refused says what is wrong with it.
void ShowRefusedFile(const std::string& shown, TpgProblem problem) {
    std::string text = FormatText(LocalText(g_TpgErrText, kRowOpenFailed), shown.c_str());
    int row = 1;
    switch (problem) {
    case TpgProblem::Cut:
        row = 2;
        break;
    case TpgProblem::Contradictory:
        row = 3;
        break;
    case TpgProblem::NotTopology:
        row = 4;
        break;
    case TpgProblem::None:
    case TpgProblem::Damaged:
        break;
    }
    text += "\r\n\r\n" + std::string(LocalText(g_TpgProblemText, row));
    ShowMessage(text, MsgIcon::Stop);
}

// Open of a file that is there but cannot be read (a pipe, a folder, no permission) says why; a
// missing one (a first start) is told as it always was.
void ShowOpenFailure(const std::string& shown, int error, const std::string& path) {
    std::string text = FormatText(LocalText(g_TpgErrText, kRowOpenFailed), shown.c_str());
    if (error != ENOENT)
        text += "\r\n\r\n" + FileProblemReason(ReadProblem(error, path), path);
    ShowMessage(text, MsgIcon::Stop);
}

// A save that failed says so and why, as the settings save at close does: format (with the path
// shown) and the reason for error met on path (none for 0).
void ShowSaveFailure(const char* format, const std::string& shown, int error,
                     const std::string& path) {
    std::string text = FormatText(format, shown.c_str());
    if (error)
        text += "\r\n" + FileProblemReason(error, path);
    ShowMessage(text, MsgIcon::Stop);
}

// Save and Save As with no topology: nothing is written, and the box says why.
void ShowNothingToSave() {
    const std::string shown = GetSettingPath(g_Setting.TpgFileName);
    std::string text = FormatText(LocalText(g_TpgErrText, kRowWriteFailed), shown.c_str());
    text += "\r\n" + std::string(LocalText(g_TpgSaveText, 1));
    ShowMessage(text, MsgIcon::Stop);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where relative names of the settings are taken from.
std::string WorkingFolder() {
    if (!g_szCurrentDirectory.empty())
        return g_szCurrentDirectory;
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Whether two names name one file (or would, once it is made).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ea, eb;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
    return ea || eb ? a == b : ca == cb;
}

// Whether the settings can hold path as the topology file's name.
bool FitsSettings(const std::string& path) {
    SettingPath probe{};
    return SetSettingPath(&probe, path);
}

} // namespace

void CLeftView::OnInitialUpdate() {
    ORV_TRACE("--> CLeftView::OnInitialUpdate()\r\n");
    // User slots 20..31 show their imported file while their bit of the mask is set.
    for (int i = 20; i < 32; ++i) {
        QIcon icon;
        std::string path;
        UserIconFileNote note;
        if (!(g_Setting.UserIconMask & (1u << i)) ||
            !LoadUserIcon(i, g_szCurrentDirectory, &path, &icon, &note))
            icon = DeviceIcon(i);
        // A damaged or unreadable path file is told once, at the first slot that meets it.
        ShowFileOutcome(UserIconFileOutcome(note));
        m_hDeviceIcon[i] = icon;
    }
    m_tree->InitImageList();
    OpenTopologyFile(0);
}

int CLeftView::OpenTopologyFile(int ask) {
    std::string shown = GetSettingPath(g_Setting.TpgFileName);
    std::string path = UsableSettingPath(g_Setting.TpgFileName);
    if (ask) {
        std::string chosen;
        if (!GetPrompts().ChooseOpenFile(LocalText(g_TpgDialogText, 1), FileFilter("tpg"),
                                         TpgDialogStart(path, WorkingFolder(), true), &chosen))
            return 0;
        // A path the settings cannot hold would be forgotten at once: it is not opened.
        if (!FitsSettings(chosen)) {
            ShowTpgError(kRowOpenFailed, chosen);
            return 1;
        }
        shown = path = chosen;
    }
    if (m_pHost)
        m_pHost->RepaintMain();
    // A file that is refused stays what it is: neither the topology shown nor the current file
    // (the one Save writes and the next start reopens) changes.
    std::vector<uint8_t> bytes;
    int readError = 0;
    const bool fileRead = ReadFileBytes(path, kTpgMaxFileBytes, &bytes, &readError);
    TpgReadResult read;
    if (fileRead)
        read = DecodeTopologyFile(bytes);
    const bool current = !ask || SameFile(path, UsableSettingPath(g_Setting.TpgFileName));
    const TpgOpenOutcome outcome = OpenOutcome(fileRead, read.status, m_pDoc->Origin(), current);
    m_pDoc->SetOrigin(outcome.origin);
    if (!fileRead) {
        ShowOpenFailure(shown, readError, path);
        return 1;
    }
    if (outcome.takesName && ask)
        SetSettingPath(&g_Setting.TpgFileName, path);
    switch (read.status) {
    case TpgReadStatus::Short:
    case TpgReadStatus::UnknownId:
    case TpgReadStatus::NodesFailed:
    case TpgReadStatus::GroupsFailed:
        // No topology file at all, or one damaged, cut or contradicting itself: nothing of it is
        // shown, the tree and its mode stay, and the box says what is wrong with the file.
        ORV_TRACE("%s\r\n", read.error.c_str());
        ShowRefusedFile(shown, read.problem);
        return read.status == TpgReadStatus::Short ? 0 : 1;
    case TpgReadStatus::Ok:
        break;
    }
    // Only a file that is taken replaces the sheet with the tree; a refused one leaves the pages
    // shown as they were.
    if (m_pHost)
        m_pHost->DestroyPropPage();
    InstallFileTopology(read);
    return 1;
}

void CLeftView::InstallFileTopology(TpgReadResult& read) {
    ClearTopology();
    m_pDoc->SetManual(read.bManual != 0);
    m_tree->InitImageList();
    m_pDoc->Select(nullptr);
    std::vector<CTuningNode*> order = std::move(read.recordOrder);
    PutTopology(std::move(read.root));
    // The tree makes the group items as the document tells it of them.
    m_pDoc->InstallFileGroups(order, read.groups);
    m_tree->UnfoldTop();
    // The root is selected once its groups are there, and shows what a click on it shows.
    m_tree->SelectNode(m_pDoc->Root());
}

bool CLeftView::WriteTopology(const std::string& path, int* error) {
    std::vector<uint8_t> bytes;
    if (!m_pDoc->EncodeFile(&bytes)) {
        *error = ENODATA;
        return false;
    }
    return WriteFileReplacing(path, bytes, error);
}

int CLeftView::SaveTopologyFile() {
    if (!HasTopologyToSave(m_pDoc->IsManual(), m_pDoc->Root() != nullptr)) {
        ShowNothingToSave();
        return 0;
    }
    // A topology made here, or shown while the current file was refused, is no plain save of
    // the current file.
    if (!SaveWritesCurrentFile(m_pDoc->Origin()))
        return SaveTopologyFileAs();
    const std::string shown = GetSettingPath(g_Setting.TpgFileName);
    const std::string path = UsableSettingPath(g_Setting.TpgFileName);
    const char* failed = LocalText(g_TpgErrText, kRowWriteFailed);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            ShowTpgError(IsFolder(FolderOf(path)) ? kRowFileMissing : kRowFolderMissing, shown);
            SaveTopologyFileAs();
        } else {
            ShowSaveFailure(failed, shown, error, path);
        }
        return 1;
    }
    // Save overwrites an existing file only: not a folder, not a pipe or a device (left as they
    // are), not a file the user made read-only.
    if (!S_ISREG(st.st_mode)) {
        ShowSaveFailure(failed, shown, S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile, path);
        return 1;
    }
    if (access(path.c_str(), W_OK) != 0) {
        ShowSaveFailure(failed, shown, errno, path);
        return 1;
    }
    int error = 0;
    if (!WriteTopology(path, &error)) {
        ORV_TRACE("Error: saving the topology failed, errno %d\r\n", error);
        ShowSaveFailure(failed, shown, error == ENODATA ? 0 : error, path);
        return 1;
    }
    m_pDoc->Saved();
    return 1;
}

int CLeftView::SaveTopologyFileAs() {
    // No name is asked for what cannot be written.
    if (!HasTopologyToSave(m_pDoc->IsManual(), m_pDoc->Root() != nullptr)) {
        ShowNothingToSave();
        return 1;
    }
    std::string chosen;
    if (!GetPrompts().ChooseSaveFile(
            LocalText(g_TpgDialogText, 2), FileFilter("tpg"),
            TpgDialogStart(UsableSettingPath(g_Setting.TpgFileName), WorkingFolder(), false),
            &chosen))
        return 1;
    const std::string confirmed = chosen;
    chosen = WithTpgExtension(chosen);
    if (AskBeforeReplacing(confirmed, chosen, access(chosen.c_str(), F_OK) == 0) &&
        ShowMessageF(MsgIcon::Question, MsgButtons::YesNo, LocalText(g_TpgReplaceText, 1),
                     chosen.c_str()) != MsgResult::Yes)
        return 1;
    // A path the settings cannot hold is refused: writing elsewhere would be a surprise. The
    // settings take the name only once the file is written, so a Save As that fails leaves the
    // next start reopening the file that was current.
    SettingPath name{};
    if (!SetSettingPath(&name, chosen)) {
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, kCreateFailed, chosen.c_str());
        return 1;
    }
    update();
    const std::string path = UsableSettingPath(name);
    int error = 0;
    if (!WriteTopology(path, &error)) {
        ORV_TRACE("Error: saving the topology failed, errno %d\r\n", error);
        // Through a symbolic link, the file made is the one the link leads to.
        std::string target = path;
        ResolveWriteTarget(path, &target);
        const std::string folder = FolderOf(target);
        const bool cannotCreate =
            !IsFolder(folder) || access(folder.c_str(), W_OK) != 0 || IsFolder(target);
        ShowSaveFailure(cannotCreate ? kCreateFailed : LocalText(g_TpgErrText, kRowWriteFailed),
                        chosen, error == ENODATA ? 0 : error, path);
        return 1;
    }
    g_Setting.TpgFileName = name;
    m_pDoc->Saved();
    return 1;
}

} // namespace orv
