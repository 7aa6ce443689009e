/*
 * Reads a whole file and reduces the error number of a failed read to the few outcomes that the
 * callers tell apart.
 */
#include "maintenance/core/imagefile.h"

#include <cerrno>

namespace orv {

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes) {
    int error = 0;
    if (ReadFileBytes(path, maxBytes, out, &error))
        return FileReadResult::Ok;
    // A failed read hands back an empty buffer, not part of a file.
    out->clear();
    switch (error) {
    case EFBIG:
        return FileReadResult::TooLarge;
    case ENOENT:
    case EACCES:
    case EPERM:
    case ENOTDIR:
    case ENAMETOOLONG:
        return FileReadResult::CannotOpen;
    default:
        return FileReadResult::ReadFailed;
    }
}

} // namespace orv
