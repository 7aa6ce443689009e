#include "platform/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

BeforeRenameHook g_beforeRename = nullptr;
WriteFaultHook g_writeFault = nullptr;

constexpr const char kTempAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempTagLength = 6;
constexpr const char* kTempEnd = ".tmp";

// How much more room a read makes when the file turns out longer than it was.
constexpr size_t kReadStep = 65536;

// The temporary file of path is a hidden sibling: ".<name>.XXXXXX.tmp".
std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPrefix(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string head = "." + name + ".";
    const std::string end = kTempEnd;
    if (entry.size() != head.size() + kTempTagLength + end.size() ||
        entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::string tag = entry.substr(head.size(), kTempTagLength);
    return tag.find_first_not_of(kTempAlphabet) == std::string::npos;
}

void RemoveLeftTemporaries(const std::string& path) {
    const std::string name = NameOf(path);
    const std::string prefix = FolderPrefix(path);
    DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str());
    if (!dir)
        return;
    while (const dirent* e = readdir(dir)) {
        if (IsTemporaryOf(e->d_name, name))
            unlink((prefix + e->d_name).c_str());
    }
    closedir(dir);
}

// Opens a new temporary file beside path. The mode is the one any new file of the user gets:
// the open applies the umask, which is never read or changed here (a job thread writes too).
int CreateTemporary(const std::string& path, std::string* temp) {
    if (g_writeFault) {
        size_t unused = 0;
        if (const int fault = g_writeFault(WriteStage::Create, &unused)) {
            errno = fault;
            return -1;
        }
    }
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof kTempAlphabet - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tag;
        for (size_t i = 0; i < kTempTagLength; ++i)
            tag += kTempAlphabet[pick(random)];
        *temp = FolderPrefix(path) + "." + NameOf(path) + "." + tag + kTempEnd;
        const int fd =
            open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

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

void SetWriteFaultHook(WriteFaultHook hook) {
    g_writeFault = hook;
}

bool IsTemporaryFileOf(const std::string& entryName, const std::string& path) {
    return IsTemporaryOf(entryName, NameOf(path));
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
    // Sized to the length the file has now, one byte over, so the whole file lands in one buffer
    // and the read that finds its end needs no more room. A file that grows meanwhile is read on
    // in steps up to maxBytes; one that shrinks ends early.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(got + std::min(std::max(got, kReadStep), maxBytes - got + 1));
        const ssize_t r = read(fd, bytes.data() + got, bytes.size() - got);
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
        got += static_cast<size_t>(r);
        if (got > maxBytes) {
            close(fd);
            SetError(error, EFBIG);
            return false;
        }
    }
    bytes.resize(got);
    close(fd);
    *out = std::move(bytes);
    return true;
}

bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t n, int* error) {
    if (path.empty()) {
        SetError(error, ENOENT);
        return false;
    }
    // What an earlier write of this file left when it was cut short goes first: it never became
    // the file, this write replaces what it held, and on a full disk its room is wanted now.
    RemoveLeftTemporaries(path);
    std::string temp;
    const int fd = CreateTemporary(path, &temp);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    // An existing file keeps its mode; a new one has what the open gave it (the user's umask).
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    size_t allowed = n;
    const int fault = g_writeFault ? g_writeFault(WriteStage::Write, &allowed) : 0;
    bool written = WriteAll(fd, bytes, std::min(allowed, n));
    if (written && fault) {
        written = false;
        errno = fault;
    }
    if (!written || fsync(fd) != 0) {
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
