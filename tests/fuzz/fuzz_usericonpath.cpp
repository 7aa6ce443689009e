// The user-icon path file "ZRconfig.ip2": whatever the file holds, a load reads a path, or keeps
// a damaged file beside itself byte for byte and recreates it empty; a path that was read saves
// and loads back the same, and the save touches no other record.
#include "tests/fuzz/fuzztarget.h"

#include "link/utf16text.h"
#include "settings/core/usericonpath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace orv;
namespace fs = std::filesystem;

namespace {

// The slots the callers use, and the first and last record the file can hold.
const int kIndexes[] = {0, 20, 25, 31, 254};

const std::string& Folder() {
    static const orvfuzz::TempFolder folder("icon");
    return folder.path;
}

std::vector<uint8_t> ReadFile(const std::string& suffix = {}) {
    std::ifstream f(UserIconPathFileName(Folder()) + suffix, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

// A file of ours: the signature, at least a new file's blocks, whole records beyond them, none
// past record 254.
bool Sound(const uint8_t* data, size_t size) {
    const size_t created = kUserIconNewFileBytes;
    return size >= created && std::equal(data, data + 4, std::begin(kUserIconSignature)) &&
           (size == created || (size - 4) % kUserIconRecordBytes == 0) &&
           size <= 4 + 255 * static_cast<size_t>(kUserIconRecordBytes);
}

void WriteFile(const uint8_t* data, size_t size) {
    std::ofstream f(UserIconPathFileName(Folder()), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string Load(int index) {
    std::string path;
    LoadUserIconPath(index, Folder(), &path);
    return path;
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    std::vector<Input> seeds;
    fs::remove(UserIconPathFileName(Folder()));
    SaveUserIconPath(kUserIconCreateFile, Folder(), "");
    seeds.push_back(ReadFile());
    SaveUserIconPath(20, Folder(), "C:\\Icons\\tx.ico");
    SaveUserIconPath(25, Folder(), "/home/installer/icons/Bühne 2.ico");
    seeds.push_back(ReadFile());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::remove(UserIconPathFileName(Folder()) + ".damaged");
    WriteFile(data, size);
    std::string paths[std::size(kIndexes)];
    for (size_t i = 0; i < std::size(kIndexes); ++i) {
        paths[i] = Load(kIndexes[i]);
        ORV_FUZZ_CHECK(Utf8ToUtf16(paths[i]).size() <= kUserIconRecordBytes / 2);
    }
    // A load leaves a file with the signature: the one it found, or a new empty one with the
    // damaged one kept beside it, byte for byte.
    const std::vector<uint8_t> loaded = ReadFile();
    ORV_FUZZ_CHECK(loaded.size() >= 4 &&
                   std::equal(loaded.begin(), loaded.begin() + 4, std::begin(kUserIconSignature)));
    const std::vector<uint8_t> input(data, data + size);
    if (Sound(data, size)) {
        ORV_FUZZ_CHECK(loaded == input);
        ORV_FUZZ_CHECK(!fs::exists(UserIconPathFileName(Folder()) + ".damaged"));
    } else {
        ORV_FUZZ_CHECK(loaded.size() == static_cast<size_t>(kUserIconNewFileBytes));
        ORV_FUZZ_CHECK(ReadFile(".damaged") == input);
    }

    // What was read saves and loads back the same; the other records stay as they were.
    for (size_t i = 0; i < std::size(kIndexes); ++i) {
        if (paths[i].empty())
            continue;
        // An earlier record's save may have rewritten its bytes in their canonical form.
        const std::vector<uint8_t> before = ReadFile();
        const int saved = SaveUserIconPath(kIndexes[i], Folder(), paths[i]);
        if (Utf8ToUtf16(paths[i]).size() > static_cast<size_t>(kUserIconMaxPathChars)) {
            ORV_FUZZ_CHECK(saved == 0); // no room for the NUL: refused, nothing written
            ORV_FUZZ_CHECK(ReadFile() == before);
            continue;
        }
        ORV_FUZZ_CHECK(saved == 1);
        for (size_t j = 0; j < std::size(kIndexes); ++j)
            ORV_FUZZ_CHECK(Load(kIndexes[j]) == paths[j]);
    }
    return 0;
}
