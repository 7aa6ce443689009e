#include "settings/core/usericonpath.h"

#include "link/utf16text.h"
#include "platform/fileio.h"
#include "platform/trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace orv {

namespace {

using What = UserIconFileNote::What;

// Records 0..254: no file of ours is longer.
constexpr size_t kMaxFileBytes = 4 + 255 * static_cast<size_t>(kUserIconRecordBytes);

// The unusable file a load noted in this run, and why: a load meeting it again notes nothing.
struct Noted {
    std::string file;
    What what = What::None;
    int error = 0;
};
Noted g_noted;

size_t RecordOffset(int index) {
    return 4 + static_cast<size_t>(index) * kUserIconRecordBytes;
}

// A new file: the signature and 13,200 zero bytes; records beyond them extend it when saved.
std::vector<uint8_t> EmptyImage() {
    std::vector<uint8_t> image(kUserIconNewFileBytes, 0);
    std::memcpy(image.data(), kUserIconSignature, 4);
    return image;
}

// A file as this program and the ones before it write it: the signature, at least the blocks of
// a new file, and beyond them whole records only. Anything else was damaged or cut short.
bool IsSound(const std::vector<uint8_t>& image) {
    const size_t size = image.size();
    if (size < static_cast<size_t>(kUserIconNewFileBytes) ||
        std::memcmp(image.data(), kUserIconSignature, 4) != 0)
        return false;
    return size == static_cast<size_t>(kUserIconNewFileBytes) ||
           (size - 4) % kUserIconRecordBytes == 0;
}

void SetNote(UserIconFileNote* note, What what, const std::string& file, int error,
             const std::string& keptAs = {}) {
    note->what = what;
    note->path = file;
    note->error = error;
    note->keptAs = keptAs;
}

// The records a load or save works on: the file's, or an empty image where there is no file or a
// damaged one was just kept beside itself (*replace: the empty image takes the file's place).
// False when the file is to be left as it is; *note says why.
bool ReadImage(const std::string& name, std::vector<uint8_t>* image, bool* replace,
               UserIconFileNote* note) {
    *replace = false;
    int error = 0;
    const bool read = ReadFileBytes(name, kMaxFileBytes, image, &error);
    if (read && IsSound(*image))
        return true;
    if (!read && error == ENOENT) {
        *image = EmptyImage();
        *replace = true;
        return true;
    }
    // Unreadable (no permission, a folder of that name): it may hold every path; not touched.
    if (!read && error != EFBIG) {
        SetNote(note, What::Unreadable, name, error);
        return false;
    }
    // Damaged, short or larger than any file of ours: its paths are kept with it.
    std::string keptAs;
    int keepError = 0;
    if (!KeepDamagedCopy(name, &keptAs, &keepError)) {
        ORV_TRACE("Error: damaged %s kept as it is, no copy, errno %d\r\n", name.c_str(),
                  keepError);
        SetNote(note, What::DamagedLeft, name, keepError);
        return false;
    }
    ORV_TRACE("Error: damaged %s kept as %s\r\n", name.c_str(), keptAs.c_str());
    SetNote(note, What::DamagedKept, name, 0, keptAs);
    *image = EmptyImage();
    *replace = true;
    return true;
}

// Writes the image that takes the file's place. When it cannot, a copy kept of a damaged file
// is dropped again (the file is still there, whole) so the next try does not keep another.
bool WriteImage(const std::string& name, const std::vector<uint8_t>& image, int* error,
                UserIconFileNote* note) {
    if (WriteFileReplacing(name, image, error))
        return true;
    if (note->what == What::DamagedKept) {
        unlink(note->keptAs.c_str());
        note->keptAs.clear();
    }
    return false;
}

} // namespace

void ResetUserIconPathState() {
    g_noted = Noted{};
}

std::string UserIconPathFileName(const std::string& folder) {
    std::string name = folder + "/" + kUserIconPathFile;
    if (Utf8ToUtf16(name).size() >= 1000)
        return {};
    return name;
}

int SaveUserIconPath(int index, const std::string& folder, const std::string& path,
                     UserIconFileNote* note) {
    UserIconFileNote local;
    UserIconFileNote* out = note ? note : &local;
    *out = UserIconFileNote{};
    std::u16string text = Utf8ToUtf16(path);
    if (text.size() > static_cast<size_t>(kUserIconMaxPathChars))
        return 0;
    if (index < 0 || index > kUserIconCreateFile)
        return 0;
    std::string name = UserIconPathFileName(folder);
    ORV_TRACE("cPathName= %s\r\n", folder.c_str());
    if (name.empty())
        return 0;
    // A file the user may not write is not replaced (the rename would make it the user's), as
    // the settings, alias and topology files are not.
    if (::access(name.c_str(), F_OK) == 0 && ::access(name.c_str(), W_OK) != 0) {
        SetNote(out, What::NotWritten, name, errno);
        return 0;
    }
    // The file is rewritten whole through a temporary file, so a save cut short leaves the
    // paths saved before it.
    std::vector<uint8_t> image = EmptyImage();
    if (index != kUserIconCreateFile) {
        bool replace = false;
        if (!ReadImage(name, &image, &replace, out))
            return 0;
        const size_t offset = RecordOffset(index);
        if (image.size() < offset + kUserIconRecordBytes)
            image.resize(offset + kUserIconRecordBytes, 0);
        // The whole record is written so no earlier, longer path shows through after the NUL.
        PutUtf16Field(image.data() + offset, kUserIconRecordBytes, text);
    }
    int error = 0;
    if (!WriteImage(name, image, &error, out)) {
        SetNote(out, What::NotWritten, name, error);
        return 0;
    }
    return 1;
}

int LoadUserIconPath(int index, const std::string& folder, std::string* path,
                     UserIconFileNote* note) {
    UserIconFileNote local;
    UserIconFileNote* out = note ? note : &local;
    *out = UserIconFileNote{};
    path->clear();
    if (index < 0 || index >= kUserIconCreateFile)
        return 0;
    std::string name = UserIconPathFileName(folder);
    ORV_TRACE("cPathName= %s\r\n", folder.c_str());
    if (name.empty())
        return 0;
    std::vector<uint8_t> image;
    bool replace = false;
    bool usable = ReadImage(name, &image, &replace, out);
    if (usable && replace) {
        int error = 0;
        if (!WriteImage(name, image, &error, out)) {
            // No file could be made: nothing to tell. A damaged file stays as it is.
            if (out->what == What::DamagedKept)
                SetNote(out, What::DamagedLeft, name, error);
            usable = false;
        }
    }
    // An unusable file that stays is told once a run, however often it is met.
    if (out->what == What::DamagedLeft || out->what == What::Unreadable) {
        if (g_noted.file == name && g_noted.what == out->what && g_noted.error == out->error)
            *out = UserIconFileNote{};
        else
            g_noted = Noted{name, out->what, out->error};
    } else if (usable && g_noted.file == name) {
        g_noted = Noted{};
    }
    if (!usable)
        return 0;
    // A record beyond the end reads as zeros.
    uint8_t record[kUserIconRecordBytes] = {};
    const size_t offset = RecordOffset(index);
    if (offset < image.size())
        std::memcpy(record, image.data() + offset, std::min(sizeof record, image.size() - offset));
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
