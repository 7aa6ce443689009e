#include "maintenance/core/imagefile.h"

#include "link/stdiofile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace orv {

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes) {
    out->clear();
    StdioFile f = OpenStdioFile(path, "rb");
    if (!f)
        return FileReadResult::CannotOpen;
    struct stat st {};
    if (fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return FileReadResult::ReadFailed;
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return FileReadResult::TooLarge;
    uint8_t chunk[4096];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
        out->insert(out->end(), chunk, chunk + n);
        if (out->size() > maxBytes)
            return FileReadResult::TooLarge;
        if (n < sizeof chunk) {
            if (std::ferror(f.get()))
                return FileReadResult::ReadFailed;
            break;
        }
    }
    return FileReadResult::Ok;
}

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.empty())
        return false;
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    // The image is a user's file: the usual permissions, not mkstemp's private ones.
    const mode_t mask = umask(0);
    umask(mask);
    ok = ok && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    return false;
}

} // namespace orv
