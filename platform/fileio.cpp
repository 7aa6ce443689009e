#include "platform/fileio.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

BeforeRenameHook g_beforeRename = nullptr;

void SetError(int* error, int value) {
    if (error)
        *error = value;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(fd, bytes + done, n - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

} // namespace

void SetBeforeRenameHook(BeforeRenameHook hook) {
    g_beforeRename = hook;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                   int* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        SetError(error, EINVAL);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        close(fd);
        SetError(error, EFBIG);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t r = read(fd, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            close(fd);
            SetError(error, e);
            return false;
        }
        if (r == 0)
            break;
        if (bytes.size() + static_cast<size_t>(r) > maxBytes) {
            close(fd);
            SetError(error, EFBIG);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + r);
    }
    close(fd);
    *out = std::move(bytes);
    return true;
}

bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t n, int* error) {
    if (path.empty()) {
        SetError(error, ENOENT);
        return false;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    // Keep the mode an existing file had (mkostemp makes 0600).
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    else
        fchmod(
            fd, 0644 & ~[] {
                const mode_t m = umask(0);
                umask(m);
                return m;
            }());
    if (!WriteAll(fd, bytes, n) || fsync(fd) != 0) {
        const int e = errno;
        close(fd);
        unlink(temp.c_str());
        SetError(error, e);
        return false;
    }
    if (g_beforeRename && !g_beforeRename(temp)) {
        close(fd);
        SetError(error, EINTR);
        return false;
    }
    if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        unlink(temp.c_str());
        SetError(error, e);
        return false;
    }
    return true;
}

} // namespace orv
