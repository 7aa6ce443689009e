#include "settings/core/filereason.h"

#include "link/common.h"
#include "platform/fileio.h"
#include "session/workermsg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orv {

// clang-format off
const KeyedText g_FileReasonText[] = {
    {"1", "Reason: permission denied.", "原因：權限不足。", "原因：权限不足。"},
    {"2", "Reason: the folder is read-only.", "原因：資料夾為唯讀。", "原因：文件夹为只读。"},
    {"3", "Reason: the disk is full.", "原因：磁碟已滿。", "原因：磁盘已满。"},
    {"4", "Reason: %s.", "原因：%s。", "原因：%s。"},
    {"5", "The changes were not saved.", "變更未儲存。", "更改未保存。"},
    {"6", "Reason: the file is too large.", "原因：檔案過大。", "原因：文件过大。"},
    {"7", "Reason: a folder has this name.", "原因：已有同名的資料夾。", "原因：已有同名的文件夹。"},
    {"8", "Reason: the folder does not exist.", "原因：資料夾不存在。", "原因：文件夹不存在。"},
    {"9", "Reason: not a regular file.", "原因：不是一般檔案。", "原因：不是普通文件。"},
    {"10", "Reason: no permission to create files in the folder.",
     "原因：沒有在此資料夾中建立檔案的權限。", "原因：没有在此文件夹中创建文件的权限。"},
    {"**", "", "", ""},
};
// clang-format on

std::string FileProblemReason(int error, const std::string& path) {
    switch (error) {
    case EROFS:
        return LocalText(g_FileReasonText, 2);
    case ENOSPC:
    case EDQUOT:
        return LocalText(g_FileReasonText, 3);
    case EFBIG:
        return LocalText(g_FileReasonText, 6);
    case EISDIR:
        return LocalText(g_FileReasonText, 7);
    case ENOENT:
        // A missing file is made by a save: what is missing is its folder.
        return LocalText(g_FileReasonText, 8);
    case kNotRegularFile: {
        // The reads and writes refuse a pipe, a device or a socket with it, and leave it there.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return LocalText(g_FileReasonText, 9);
        break;
    }
    case EACCES:
    case EPERM: {
        // Through a symbolic link, what refuses is the file it leads to or that file's folder.
        std::string target = path;
        ResolveWriteTarget(path, &target);
        // A file the user may not read or write (a save reads it first) refuses whatever its
        // folder allows.
        if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), R_OK | W_OK) != 0)
            return LocalText(g_FileReasonText, 1);
        // A save makes a new file in the folder (where the file is missing, or the file itself
        // when no temporary file can be made beside it): a folder that takes none refuses it. Read-
        // only is a folder no one may write, or one on a read-only file system; any other is
        // closed to this user only (a shared folder whose files its users may only change).
        const std::string folder = FolderOf(target);
        if (::access(folder.c_str(), W_OK) != 0) {
            struct stat st {};
            if (errno != EROFS && ::stat(folder.c_str(), &st) == 0 && (st.st_mode & 0222) != 0)
                return LocalText(g_FileReasonText, 10);
            return LocalText(g_FileReasonText, 2);
        }
        return LocalText(g_FileReasonText, 1);
    }
    default:
        break;
    }
    return FormatText(LocalText(g_FileReasonText, 4), std::strerror(error));
}

int ReadProblem(int error, const std::string& path) {
    struct stat st {};
    return error == kNotRegularFile && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
               ? EISDIR
               : error;
}

int ReadFileToReplace(const std::string& path, size_t maxBytes, std::vector<uint8_t>* old) {
    if (path.empty())
        return ENAMETOOLONG;
    int error = 0;
    if (!ReadFileBytes(path, maxBytes, old, &error)) {
        // Gone since the start, or never made (a full disk then): the save makes it.
        if (error == ENOENT) {
            old->clear();
            return 0;
        }
        return ReadProblem(error, path);
    }
    if (::access(path.c_str(), W_OK) != 0)
        return errno;
    return 0;
}

void KeepTrailingBytes(const std::vector<uint8_t>& old, std::vector<uint8_t>* image) {
    if (old.size() > image->size())
        image->insert(image->end(), old.begin() + static_cast<std::ptrdiff_t>(image->size()),
                      old.end());
}

FileOutcome ExitSaveFailure(const std::string& path, int row, int error) {
    FileOutcome outcome;
    outcome.rc = 0;
    outcome.table = g_ConfigFileText;
    outcome.row = row;
    outcome.path = path;
    outcome.error = error;
    outcome.changesLost = true;
    return outcome;
}

std::string ChangesNotSavedText() {
    return LocalText(g_FileReasonText, 5);
}

const KeyedText g_ConfigFileText[] = {
    {"1", "Error !\r\nFailed to open Configuration file %s", "錯誤 !\r\n無法開啟設定檔 %s",
     "错误 !\r\n无法打开配置文件 %s"},
    {"2", "Error !\r\nFailed to write Configuration file %s", "錯誤 !\r\n無法寫入設定檔 %s",
     "错误 !\r\n无法写入配置文件 %s"},
    {"3", "Error !\r\nFailed to open preset alias %s", "錯誤 !\r\n無法開啟預設組別名檔 %s",
     "错误 !\r\n无法打开预设组别名文件 %s"},
    {"4", "Error !\r\nFailed to write preset alias file %s", "錯誤 !\r\n無法寫入預設組別名檔 %s",
     "错误 !\r\n无法写入预设组别名文件 %s"},
    {"5", "Error !\r\nFailed to write port alias file %s", "錯誤 !\r\n無法寫入埠別名檔 %s",
     "错误 !\r\n无法写入端口别名文件 %s"},
    {"**", "", "", ""},
};

// clang-format off
const KeyedText g_DamagedFileText[] = {
    {"1",
     "The file %s cannot be used: it is damaged or of another version.\r\nThe defaults are in "
     "use.\r\nThe file was kept as %s.",
     "檔案 %s 無法使用：檔案已損毀或版本不同。\r\n目前使用預設值。\r\n原檔案已保留為 %s。",
     "文件 %s 无法使用：文件已损坏或版本不同。\r\n当前使用默认值。\r\n原文件已保留为 %s。"},
    {"2",
     "The file %s cannot be used: it is damaged or of another version.\r\nThe defaults are in "
     "use; no copy of the file could be kept.",
     "檔案 %s 無法使用：檔案已損毀或版本不同。\r\n目前使用預設值；無法保留此檔案的副本。",
     "文件 %s 无法使用：文件已损坏或版本不同。\r\n当前使用默认值；无法保留此文件的副本。"},
    {"3",
     "The file %s cannot be used: it is damaged or of another version.\r\nThe user icons show "
     "their built-in pictures until they are imported again.\r\nThe file was kept as %s.",
     "檔案 %s 無法使用：檔案已損毀或版本不同。\r\n使用者圖示顯示內建圖片，直到重新匯入為止。\r\n原檔案已保"
     "留為 %s。",
     "文件 %s 无法使用：文件已损坏或版本不同。\r\n用户图标显示内置图片，直到重新导入为止。\r\n原文件已保"
     "留为 %s。"},
    {"4",
     "The file %s cannot be used: it is damaged or of another version.\r\nThe user icons show "
     "their built-in pictures; the file is left as it is.",
     "檔案 %s 無法使用：檔案已損毀或版本不同。\r\n使用者圖示顯示內建圖片；檔案保持原狀。",
     "文件 %s 无法使用：文件已损坏或版本不同。\r\n用户图标显示内置图片；文件保持原状。"},
    {"**", "", "", ""},
};
// clang-format on

std::string FileOutcomeText(const FileOutcome& o) {
    if (!o.table)
        return {};
    std::string text =
        o.keptAs.empty() ? FormatText(LocalText(o.table, o.row), o.path.c_str())
                         : FormatText(LocalText(o.table, o.row), o.path.c_str(), o.keptAs.c_str());
    if (o.error)
        text += "\r\n" + FileProblemReason(o.error, o.path);
    if (o.changesLost)
        text += "\r\n" + ChangesNotSavedText();
    return text;
}

void ShowFileOutcome(const FileOutcome& outcome) {
    if (outcome.Tells())
        ShowMessage(FileOutcomeText(outcome), outcome.icon);
}

FileOutcome UserIconFileOutcome(const UserIconFileNote& note) {
    FileOutcome outcome;
    outcome.path = note.path;
    switch (note.what) {
    case UserIconFileNote::What::None:
        return outcome;
    case UserIconFileNote::What::DamagedKept:
        outcome.table = g_DamagedFileText;
        outcome.row = 3;
        outcome.icon = MsgIcon::Warning;
        outcome.keptAs = note.keptAs;
        return outcome;
    case UserIconFileNote::What::DamagedLeft:
        outcome.table = g_DamagedFileText;
        outcome.row = 4;
        outcome.icon = MsgIcon::Warning;
        outcome.error = note.error;
        return outcome;
    case UserIconFileNote::What::Unreadable:
        outcome.table = g_GeneralErr;
        outcome.row = 1;
        outcome.error = ReadProblem(note.error, note.path);
        return outcome;
    case UserIconFileNote::What::NotWritten:
        outcome.table = g_WorkerMsg;
        outcome.row = 16;
        outcome.error = note.error;
        return outcome;
    }
    return outcome;
}

bool SetAsideUnusableFile(const std::string& path, bool read, int error, int unreadableRow,
                          FileOutcome* outcome) {
    if (!read && error != ENOENT && error != ENAMETOOLONG) {
        outcome->rc = 0;
        outcome->table = g_ConfigFileText;
        outcome->row = unreadableRow;
        outcome->error = ReadProblem(error, path);
        return true;
    }
    if (!read)
        return false;
    outcome->icon = MsgIcon::Warning;
    outcome->table = g_DamagedFileText;
    if (!KeepDamagedCopy(path, &outcome->keptAs, &outcome->error)) {
        outcome->rc = 0;
        outcome->row = 2;
        return true;
    }
    outcome->row = 1;
    return false;
}

} // namespace orv
