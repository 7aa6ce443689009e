/*
 * Turns an errno value into one translated line from g_FileReasonText, with the system's own
 * wording for errors that have no row. The numbers passed to LocalText match the rows' keys, so
 * both must change together.
 */
#include "shell/core/filereason.h"

#include "link/common.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv {

// clang-format off
const KeyedText g_FileReasonText[] = {
    {"1", "Reason: permission denied.", "原因：權限不足。", "原因：权限不足。"},
    {"2", "Reason: the folder is read-only.", "原因：資料夾為唯讀。", "原因：文件夹为只读。"},
    {"3", "Reason: the disk is full.", "原因：磁碟已滿。", "原因：磁盘已满。"},
    {"4", "Reason: %s.", "原因：%s。", "原因：%s。"},
    {"5", "The changes were not saved.", "變更未儲存。", "更改未保存。"},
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
    case EACCES:
    case EPERM: {
        // A file that is not there yet is refused by its folder.
        const size_t slash = path.find_last_of('/');
        // "cfg/a.ip2" is checked against "cfg", and a bare file name against the current folder.
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const bool exists = ::access(path.c_str(), F_OK) == 0;
        // Only a missing file in an unwritable folder blames the folder; an existing file, or a
        // missing one in a writable folder, gets the permission line.
        if (!exists && ::access(folder.c_str(), W_OK) != 0)
            return LocalText(g_FileReasonText, 2);
        return LocalText(g_FileReasonText, 1);
    }
    default:
        return FormatText(LocalText(g_FileReasonText, 4), std::strerror(error));
    }
}

std::string ChangesNotSavedText() {
    return LocalText(g_FileReasonText, 5);
}

} // namespace orv
