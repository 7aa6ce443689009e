#include "shell/core/settingsfile.h"

#include "link/common.h"
#include "link/stdiofile.h"
#include "platform/trace.h"
#include "shell/core/configfolder.h"
#include "shell/core/filereason.h"
#include "shell/core/shelltexts.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace orv {

namespace {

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

int LoadSettingFile(SettingRecord* record, PasswordStore& store) {
    CaptureCurrentDirectory();
    std::string path = SettingFilePath();
    ORV_TRACE("m_CurrentDirectory: %s\n", path.c_str());

    // Read-only is enough to use a valid file; the save reports one it cannot write.
    std::vector<uint8_t> bytes(kSettingBytes);
    size_t got = 0;
    StdioFile in = OpenStdioFile(path, "rb");
    if (!in && !path.empty() && errno != ENOENT) {
        // There but unreadable: the run goes on with the defaults, and the file that may still
        // hold the user's settings is not overwritten with them.
        const int error = errno;
        *record = DefaultSetting();
        ShowMessage(FormatText(LocalText(g_MainFrameText, 4), path.c_str()) + "\r\n" +
                        FileProblemReason(error, path),
                    MsgIcon::Stop);
        return 0;
    }
    if (in)
        got = std::fread(bytes.data(), 1, bytes.size(), in.get());
    in.reset();
    if (IsValidSettingBytes(bytes.data(), got)) {
        *record = DecodeSetting(bytes.data());
        if (LanPasswordEmpty(*record)) {
            if (std::optional<std::string> stored = store.Read())
                SetLanPassword(record, *stored);
        }
        return 1;
    }

    // Whatever happens to the file, the run goes on with the defaults, never a half-read record.
    *record = DefaultSetting();
    StdioFile out = OpenStdioFile(path, "wb");
    if (!out) {
        const int error = errno;
        ShowMessage(FormatText(LocalText(g_GeneralErr, 1), path.c_str()) + "\r\n" +
                        FileProblemReason(error, path),
                    MsgIcon::Stop);
        return 0;
    }
    // The defaults hold no password: nothing to put into the store.
    std::vector<uint8_t> image = BytesForFile(*record, store, !LanPasswordEmpty(*record));
    if (std::fwrite(image.data(), 1, image.size(), out.get()) != image.size())
        ORV_TRACE("Error: writing the new settings file failed\r\n");
    return 0;
}

int SaveSettingFile(SettingRecord* record, uint16_t resourceLanguage, PasswordStore& store) {
    ORV_TRACE("SaveConfig() ***** \r\n");
    std::string path = SettingFilePath();
    ORV_TRACE("cCurrentDirectory= %s\r\n", path.c_str());
    // The save runs at exit: a failure says why, and that the run's changes are lost.
    auto fail = [&](int row, int error) {
        ShowMessage(FormatText(LocalText(g_MainFrameText, row), path.c_str()) + "\r\n" +
                        FileProblemReason(error, path) + "\r\n" + ChangesNotSavedText(),
                    MsgIcon::Stop);
        return 0;
    };
    StdioFile file = OpenStdioFile(path, "r+b");
    if (!file)
        return fail(4, path.empty() ? ENAMETOOLONG : errno);
    SetLanguageMode(record, resourceLanguage == 1028 ? 1 : 0);
    std::vector<uint8_t> image = BytesForFile(*record, store, true);
    errno = 0;
    bool ok = std::fwrite(image.data(), 1, image.size(), file.get()) == image.size();
    ok = std::fflush(file.get()) == 0 && ok;
    if (!ok)
        return fail(5, errno ? errno : EIO);
    return 1;
}

} // namespace orv
