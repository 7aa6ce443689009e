#include "link/usericonpath.h"

#include "link/stdiofile.h"
#include "link/utf16text.h"
#include "platform/trace.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace orv {

namespace {

long RecordOffset(int index) {
    return 4L + static_cast<long>(index) * kUserIconRecordBytes;
}

bool CreateEmpty(const std::string& name, StdioFile* file) {
    *file = OpenStdioFile(name, "w+b");
    if (!*file)
        return false;
    static const uint8_t zeros[400] = {};
    if (std::fwrite(kUserIconSignature, 1, 4, file->get()) != 4)
        return false;
    for (int i = 0; i < 33; ++i)
        if (std::fwrite(zeros, 1, sizeof zeros, file->get()) != sizeof zeros)
            return false;
    return true;
}

} // namespace

std::string UserIconPathFileName(const std::string& folder) {
    std::string name = folder + "/" + kUserIconPathFile;
    if (Utf8ToUtf16(name).size() >= 1000)
        return {};
    return name;
}

int SaveUserIconPath(int index, const std::string& folder, const std::string& path) {
    std::u16string text = Utf8ToUtf16(path);
    if (text.size() > static_cast<size_t>(kUserIconMaxPathChars))
        return 0;
    if (index < 0 || index > kUserIconCreateFile)
        return 0;
    std::string name = UserIconPathFileName(folder);
    ORV_TRACE("cPathName= %s\r\n", folder.c_str());
    if (name.empty())
        return 0;
    StdioFile file;
    if (index != kUserIconCreateFile)
        file = OpenStdioFile(name, "r+b");
    if (file) {
        // A damaged file is rebuilt before the record goes in: the next load would rebuild it
        // anyway and lose the path that was just reported as saved.
        uint8_t signature[4] = {};
        if (std::fread(signature, 1, 4, file.get()) != 4 ||
            std::memcmp(signature, kUserIconSignature, 4) != 0) {
            ORV_TRACE("SaveUserIconPath(): damaged signature, file rebuilt\r\n");
            file.reset();
        }
    }
    if (!file) {
        if (!CreateEmpty(name, &file))
            return 0;
        if (index == kUserIconCreateFile)
            return std::fflush(file.get()) == 0 ? 1 : 0;
    }
    if (std::fseek(file.get(), RecordOffset(index), SEEK_SET) != 0)
        return 0;
    // The whole record is written so no earlier, longer path shows through after the NUL.
    uint8_t record[kUserIconRecordBytes];
    PutUtf16Field(record, sizeof record, text);
    if (std::fwrite(record, 1, sizeof record, file.get()) != sizeof record)
        return 0;
    return std::fflush(file.get()) == 0 ? 1 : 0;
}

int LoadUserIconPath(int index, const std::string& folder, std::string* path) {
    path->clear();
    if (index < 0 || index >= kUserIconCreateFile)
        return 0;
    std::string name = UserIconPathFileName(folder);
    ORV_TRACE("cPathName= %s\r\n", folder.c_str());
    if (name.empty())
        return 0;
    StdioFile file = OpenStdioFile(name, "rb");
    if (!file) {
        if (!SaveUserIconPath(kUserIconCreateFile, folder, std::string()))
            return 0;
        file = OpenStdioFile(name, "rb");
        if (!file)
            return 0;
    }
    uint8_t signature[4] = {};
    if (std::fread(signature, 1, 4, file.get()) != 4 ||
        std::memcmp(signature, kUserIconSignature, 4) != 0) {
        file.reset();
        if (!SaveUserIconPath(kUserIconCreateFile, folder, std::string()))
            return 0;
        file = OpenStdioFile(name, "rb");
        if (!file)
            return 0;
    }
    if (std::fseek(file.get(), RecordOffset(index), SEEK_SET) != 0)
        return 0;
    // A record beyond the end, or cut short by it, reads as zeros from there on.
    uint8_t record[kUserIconRecordBytes] = {};
    (void)std::fread(record, 1, sizeof record, file.get());
    file.reset();
    *path = Utf16ToUtf8(GetUtf16Field(record, sizeof record));
    if (path->empty())
        return 0;
    struct stat st {};
    std::string iconFile = UsablePath(*path);
    if (::stat(iconFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kUserIconMaxFileBytes)
        return 0;
    return 1;
}

} // namespace orv
