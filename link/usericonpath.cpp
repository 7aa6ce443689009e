#include "link/usericonpath.h"

#include "link/stdiofile.h"
#include "link/utf16text.h"
#include "platform/fileio.h"
#include "platform/trace.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace orv {

namespace {

size_t RecordOffset(int index) {
    return 4 + static_cast<size_t>(index) * kUserIconRecordBytes;
}

// A new file: the signature and 13,200 zero bytes; records beyond them extend it when saved.
std::vector<uint8_t> EmptyImage() {
    std::vector<uint8_t> image(4 + 33 * 400, 0);
    std::memcpy(image.data(), kUserIconSignature, 4);
    return image;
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
    // The file is rewritten whole through a temporary file, so a save cut short leaves the
    // paths saved before it.
    std::vector<uint8_t> image;
    if (index != kUserIconCreateFile) {
        constexpr size_t kMaxFileBytes = 4 + 256 * static_cast<size_t>(kUserIconRecordBytes);
        // A damaged file is rebuilt before the record goes in: the next load would rebuild it
        // anyway and lose the path that was just reported as saved.
        if (!ReadFileBytes(name, kMaxFileBytes, &image) || image.size() < 4 ||
            std::memcmp(image.data(), kUserIconSignature, 4) != 0) {
            if (!image.empty())
                ORV_TRACE("SaveUserIconPath(): damaged signature, file rebuilt\r\n");
            image.clear();
        }
    }
    if (image.empty())
        image = EmptyImage();
    if (index != kUserIconCreateFile) {
        const size_t offset = RecordOffset(index);
        if (image.size() < offset + kUserIconRecordBytes)
            image.resize(offset + kUserIconRecordBytes, 0);
        // The whole record is written so no earlier, longer path shows through after the NUL.
        PutUtf16Field(image.data() + offset, kUserIconRecordBytes, text);
    }
    return WriteFileReplacing(name, image) ? 1 : 0;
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
    if (std::fseek(file.get(), static_cast<long>(RecordOffset(index)), SEEK_SET) != 0)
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
