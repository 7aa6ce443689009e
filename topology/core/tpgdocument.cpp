/*
 * Decides how the file commands of a topology proceed: which origin a read leaves, whether a save
 * needs a question first, and which path a dialog opens on. The functions work from their
 * arguments and keep nothing between calls, so the caller holds the origin returned by OpenOutcome
 * and passes it back later. Only TpgDialogStart looks at the disk, through the two stat helpers.
 */
#include "topology/core/tpgdocument.h"

#include <sys/stat.h>

#include <filesystem>

namespace orv {

// clang-format off
const KeyedText g_TpgReplaceText[] = {
    {"1", "%s already exists.\r\nDo you want to replace it?", "%s 已經存在。\r\n要取代它嗎?",
     "%s 已经存在。\r\n要替换它吗?"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

bool HasTopologyToSave(bool manual, bool hasRoot) {
    return manual || hasRoot;
}

bool SaveWritesCurrentFile(TpgOrigin origin) {
    return origin == TpgOrigin::File;
}

TpgOpenOutcome OpenOutcome(bool fileRead, TpgReadStatus status, TpgOrigin before, bool current) {
    TpgOpenOutcome out;
    // This is the result of every refusal. With before at File, refusing another file returns
    // File, so SaveWritesCurrentFile stays true; refusing the current one returns None, which
    // turns it false.
    out.origin = current ? TpgOrigin::None : before;
    if (!fileRead)
        return out;
    switch (status) {
    case TpgReadStatus::Ok:
        return {true, true, TpgOrigin::File};
    case TpgReadStatus::Short:
    case TpgReadStatus::UnknownId:
    case TpgReadStatus::NodesFailed:
    case TpgReadStatus::GroupsFailed:
        break;
    }
    return out;
}

ReplaceStep StepForAnswer(MsgResult answer) {
    switch (answer) {
    case MsgResult::Save:
    case MsgResult::Ok:
    case MsgResult::Yes:
        return ReplaceStep::Save;
    case MsgResult::DontSave:
    case MsgResult::No:
        return ReplaceStep::GoOn;
    case MsgResult::Cancel:
        break;
    }
    // Cancel and any value without a case end here, so only an explicit answer lets the command go
    // on.
    return ReplaceStep::Stop;
}

std::string WithTpgExtension(const std::string& path) {
    // Only the last path component is searched for a dot: /data.old/lab becomes /data.old/lab.tpg,
    // while a path ending in a slash has an empty name and is returned as it is.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() || name.find('.') != std::string::npos ? path : path + ".tpg";
}

bool AskBeforeReplacing(const std::string& dialogPath, const std::string& finalPath,
                        bool finalExists) {
    return finalExists && finalPath != dialogPath;
}

namespace {

bool IsFolder(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string TpgDialogStart(const std::string& usablePath, const std::string& workingFolder,
                           bool forOpen) {
    namespace fs = std::filesystem;
    if (usablePath.empty())
        return (fs::path(workingFolder).lexically_normal() / "").string();
    fs::path file(usablePath);
    if (file.is_relative())
        file = fs::path(workingFolder) / file;
    file = file.lexically_normal();
    const fs::path folder = file.parent_path();
    const fs::path name = file.filename();
    const fs::path start = IsFolder(folder) ? folder : fs::path(workingFolder).lexically_normal();
    if (forOpen)
        return IsFile(file) ? file.string() : (start / "").string();
    return (start / name).string();
}

} // namespace orv
