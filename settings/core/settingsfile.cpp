#include "settings/core/settingsfile.h"

#include "link/common.h"
#include "platform/fileio.h"
#include "platform/trace.h"
#include "settings/core/aliasfile.h"
#include "settings/core/configfolder.h"
#include "settings/core/usericonpath.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orv {

namespace {

// A settings file is 1648 bytes; a longer one keeps its tail, up to this.
constexpr size_t kMaxSettingFileBytes = 1u << 20;

// The bytes as written: empty password field, checksum over what goes out.
std::vector<uint8_t> BytesForFile(const SettingRecord& record, PasswordStore& store,
                                  bool storePassword) {
    // An empty password clears what the store held, so a cleared password stays cleared.
    if (storePassword && !store.Write(GetLanPassword(record)))
        ORV_TRACE("LAN password kept for this run only\r\n");
    SettingRecord copy = record;
    copy.LanPassword.fill(0);
    std::vector<uint8_t> bytes(kSettingBytes);
    EncodeSetting(copy, bytes.data());
    SealSettingBytes(bytes.data());
    return bytes;
}

} // namespace

std::string SettingFilePath() {
    return ConfigFilePath(kSettingFileName, 1000);
}

FileOutcome LoadSettingFile(SettingRecord* record, PasswordStore& store) {
    CaptureCurrentDirectory();
    FileOutcome outcome;
    outcome.path = SettingFilePath();
    const std::string& path = outcome.path;
    ORV_TRACE("m_CurrentDirectory: %s\n", path.c_str());

    // Read-only is enough to use a valid file; the save reports one it cannot write.
    std::vector<uint8_t> bytes;
    int error = path.empty() ? ENAMETOOLONG : 0;
    const bool read = !path.empty() && ReadFileBytes(path, kMaxSettingFileBytes, &bytes, &error);
    if (read && IsValidSettingBytes(bytes.data(), bytes.size())) {
        *record = DecodeSetting(bytes.data());
        if (LanPasswordEmpty(*record)) {
            if (std::optional<std::string> stored = store.Read())
                SetLanPassword(record, *stored);
        }
        return outcome;
    }

    // Whatever happens to the file, the run goes on with the defaults, never a half-read record.
    *record = DefaultSetting();
    outcome.rc = 0;
    // One there but unreadable may still hold the user's settings and is not overwritten; a
    // damaged, short, foreign or older one is kept beside itself before the defaults take its
    // place.
    if (SetAsideUnusableFile(path, read, error, 1, &outcome))
        return outcome;
    if (path.empty()) {
        outcome.table = g_GeneralErr;
        outcome.row = 1;
        outcome.error = ENAMETOOLONG;
        return outcome;
    }
    // The defaults hold no password: nothing to put into the store.
    const std::vector<uint8_t> image = BytesForFile(*record, store, !LanPasswordEmpty(*record));
    int writeError = 0;
    if (!WriteFileReplacing(path, image, &writeError)) {
        ORV_TRACE("Error: writing the new settings file failed, errno %d\r\n", writeError);
        if (!read) {
            outcome.table = g_GeneralErr;
            outcome.row = 1;
            outcome.error = writeError;
        }
    }
    return outcome;
}

FileOutcome SaveSettingFile(SettingRecord* record, uint16_t resourceLanguage,
                            PasswordStore& store) {
    ORV_TRACE("SaveConfig() ***** \r\n");
    FileOutcome outcome;
    outcome.path = SettingFilePath();
    const std::string& path = outcome.path;
    ORV_TRACE("cCurrentDirectory= %s\r\n", path.c_str());
    // The save runs at exit: a failure says why, and that the run's changes are lost. Bytes after
    // the record stay.
    std::vector<uint8_t> old;
    if (int error = ReadFileToReplace(path, kMaxSettingFileBytes, &old))
        return ExitSaveFailure(path, 1, error);
    SetLanguageMode(record, resourceLanguage == 1028 ? 1 : 0);
    std::vector<uint8_t> image = BytesForFile(*record, store, true);
    KeepTrailingBytes(old, &image);
    if (int error = 0; !WriteFileReplacing(path, image, &error))
        return ExitSaveFailure(path, 2, error);
    return outcome;
}

void RemoveLeftoversOfOwnFiles(const SettingRecord& record) {
    RemoveSaveLeftovers(SettingFilePath());
    RemoveSaveLeftovers(AliasFilePath(1000));
    RemoveSaveLeftovers(UserIconPathFileName(g_szCurrentDirectory));
    RemoveSaveLeftovers(UsableSettingPath(record.TpgFileName));
}

} // namespace orv
