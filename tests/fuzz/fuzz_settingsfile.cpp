// The settings record and file: any bytes are judged valid or not without harm; a valid record
// decodes, encodes and decodes to the same bytes; a file loads, saves and loads back to the same
// record, and the LAN password put into it goes to the password store, never into the file or
// the trace; a file that is not used is kept beside itself.
#include "tests/fuzz/fuzztarget.h"

#include "platform/trace.h"
#include "settings/core/configfolder.h"
#include "settings/core/settingsfile.h"
#include "settings/core/settingsrecord.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace orv;
namespace {

// Eight characters no default and no trace line holds by chance.
const std::string kSecret = "Qz7#kW2!";

std::string g_Traced;

void Setup() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static const orvfuzz::TempFolder folder("settings");
    g_szCurrentDirectory = folder.path;
    SetTraceSink([](const std::string& line) { g_Traced += line; });
}

std::vector<uint8_t> FileBytes() {
    std::ifstream f(SettingFilePath(), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

bool Holds(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}
bool Holds(const std::vector<uint8_t>& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// The same record, apart from the checksum of the bytes it was read from.
bool SameRecord(SettingRecord a, SettingRecord b) {
    a.Checksum = b.Checksum = 0;
    std::vector<uint8_t> x(kSettingBytes), y(kSettingBytes);
    EncodeSetting(a, x.data());
    EncodeSetting(b, y.data());
    return x == y;
}

// Load, save with the secret, load: the record comes back whole with its password, which the
// store holds and neither the file nor the trace does.
void FileRoundTrip(const uint8_t* data, size_t size) {
    {
        std::ofstream f(SettingFilePath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    g_Traced.clear();
    MemoryPasswordStore store;
    SettingRecord loaded;
    const FileOutcome load = LoadSettingFile(&loaded, store);
    const int valid = load.rc;
    ORV_FUZZ_CHECK(valid == (IsValidSettingBytes(data, size) ? 1 : 0));
    const std::vector<uint8_t> made = FileBytes();
    ORV_FUZZ_CHECK(IsValidSettingBytes(made.data(), made.size()));
    // A file that is not used is kept beside itself, byte for byte, and said so.
    if (!valid) {
        ORV_FUZZ_CHECK(load.Tells() && !load.keptAs.empty());
        std::ifstream kept(load.keptAs, std::ios::binary);
        const std::vector<uint8_t> copy((std::istreambuf_iterator<char>(kept)), {});
        ORV_FUZZ_CHECK(copy == std::vector<uint8_t>(data, data + size));
        std::filesystem::remove(load.keptAs);
    }

    SetLanPassword(&loaded, kSecret);
    ORV_FUZZ_CHECK(SaveSettingFile(&loaded, 0, store).rc == 1);
    const std::vector<uint8_t> saved = FileBytes();
    ORV_FUZZ_CHECK(saved.size() >= kSettingBytes);
    // (Unless the file held those characters elsewhere already, in a path say.)
    const bool planted = Holds(std::vector<uint8_t>(data, data + size), kSecret);
    ORV_FUZZ_CHECK(planted || !Holds(saved, kSecret));
    ORV_FUZZ_CHECK(LanPasswordEmpty(DecodeSetting(saved.data())));
    ORV_FUZZ_CHECK(store.Read() == kSecret);

    SettingRecord reloaded;
    ORV_FUZZ_CHECK(LoadSettingFile(&reloaded, store).rc == 1);
    ORV_FUZZ_CHECK(SameRecord(reloaded, loaded));
    // A longer file keeps its tail.
    if (valid && size > kSettingBytes)
        ORV_FUZZ_CHECK(std::equal(saved.begin() + kSettingBytes, saved.end(), data + kSettingBytes,
                                  data + size));
    ORV_FUZZ_CHECK(planted || !Holds(g_Traced, kSecret));
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    Input bytes(kSettingBytes);
    EncodeSetting(DefaultSetting(), bytes.data());
    SealSettingBytes(bytes.data());
    // An older file that still holds its password in the clear, with a tail.
    SettingRecord old = DefaultSetting();
    SetLanPassword(&old, "1234");
    Input older(kSettingBytes + 16, 0x5A);
    EncodeSetting(old, older.data());
    SealSettingBytes(older.data());
    return {bytes, older};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    if (IsValidSettingBytes(data, size)) {
        const SettingRecord record = DecodeSetting(data);
        std::vector<uint8_t> once(kSettingBytes), twice(kSettingBytes);
        EncodeSetting(record, once.data());
        EncodeSetting(DecodeSetting(once.data()), twice.data());
        ORV_FUZZ_CHECK(once == twice);
        // The paths a page would use stay within their fields.
        ORV_FUZZ_CHECK(GetSettingPath(record.TpgFileName).size() <= 3 * kSettingPathUnits);
    }
    FileRoundTrip(data, size);
    return 0;
}
