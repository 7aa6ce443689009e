#include "shell/core/settingsfile.h"

#include "link/common.h"
#include "link/stdiofile.h"
#include "platform/trace.h"
#include "shell/core/configfolder.h"
#include "shell/core/shelltexts.h"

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
    if (StdioFile in = OpenStdioFile(path, "rb"))
        got = std::fread(bytes.data(), 1, bytes.size(), in.get());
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
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_GeneralErr, 1), path.c_str());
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
    StdioFile file = OpenStdioFile(path, "r+b");
    if (!file) {
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_MainFrameText, 4), path.c_str());
        return 0;
    }
    SetLanguageMode(record, resourceLanguage == 1028 ? 1 : 0);
    std::vector<uint8_t> image = BytesForFile(*record, store, true);
    bool ok = std::fwrite(image.data(), 1, image.size(), file.get()) == image.size();
    ok = std::fflush(file.get()) == 0 && ok;
    if (!ok) {
        ShowMessageF(MsgIcon::Stop, MsgButtons::Ok, LocalText(g_MainFrameText, 5), path.c_str());
        return 0;
    }
    return 1;
}

} // namespace orv
