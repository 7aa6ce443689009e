#include "platform/fileio.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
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
// The longest chain of symbolic links followed to the file a write replaces (the kernel's own).
constexpr int kMaxLinkDepth = 40;
// The largest damaged file that is copied where it cannot be linked.
constexpr size_t kMaxCopiedBytes = 16u << 20;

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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes one leftover: a regular file of our naming that no write holds. The lock tells a write
// that was cut short (a kill lets its lock go) from one in progress, in this console or another;
// the name must still be the file locked, so nothing made under it since is touched.
void RemoveIfLeftover(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(file.c_str(), &named) == 0 && SameFile(held, named))
        unlink(file.c_str());
    close(fd); // lets the lock go
}

void RemoveLeftTemporaries(const std::string& path) {
    const std::string name = NameOf(path);
    const std::string prefix = FolderPrefix(path);
    DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str());
    if (!dir)
        return;
    std::vector<std::string> found;
    while (const dirent* e = readdir(dir)) {
        if (IsTemporaryOf(e->d_name, name))
            found.push_back(prefix + e->d_name);
    }
    closedir(dir);
    for (const std::string& file : found)
        RemoveIfLeftover(file);
}

// Opens a new temporary file beside path, locked for as long as it stays open, so no sweep of
// leftovers removes it meanwhile. The mode is the one any new file of the user gets: the open
// applies the umask, which is never read or changed here (a job thread writes too).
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
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fd;
        }
        // A sweep may have found the new file before its lock: the sweep holds it then, or has
        // removed it already, and another name is taken. A file system without locks has no
        // sweep that removes anything.
        const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat opened {};
        struct stat named {};
        if (!taken && fstat(fd, &opened) == 0 && lstat(temp->c_str(), &named) == 0 &&
            SameFile(opened, named))
            return fd;
        close(fd);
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

// The fallback of a folder that takes no new file but holds one the user may write (a shared
// folder set up that way by its administrator): without a temporary file beside it, the file can
// only be written where it is, or the run's changes are lost at every save. A cut-short write may
// then leave it part new, part old, so this is never the first way. What can be foreseen
// fails before a byte changes: a name that is no regular file, the file-size limit, and a full
// disk or quota (the room for the new bytes is reserved first; where the file system cannot
// reserve, the write goes on without). The file keeps its owner, its mode and its links.
bool WriteInPlace(const std::string& path, const uint8_t* bytes, size_t n, int* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    auto fail = [fd, error](int e) {
        close(fd);
        SetError(error, e);
        return false;
    };
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return fail(errno);
    if (!S_ISREG(st.st_mode))
        return fail(kNotRegularFile);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        n > limit.rlim_cur)
        return fail(EFBIG);
    if (g_writeFault) {
        size_t unused = 0;
        if (const int fault = g_writeFault(WriteStage::Reserve, &unused))
            return fail(fault);
    }
    int reserved = 0;
    do
        reserved = n > 0 ? fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(n)) : 0;
    while (reserved != 0 && errno == EINTR);
    if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(errno);
    if (!WriteAll(fd, bytes, n))
        return fail(errno);
    if (static_cast<uint64_t>(st.st_size) > n && ftruncate(fd, static_cast<off_t>(n)) != 0)
        return fail(errno);
    if (fsync(fd) != 0)
        return fail(errno);
    if (close(fd) != 0) {
        SetError(error, errno);
        return false;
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

void RemoveSaveLeftovers(const std::string& path) {
    std::string target;
    if (!path.empty() && ResolveWriteTarget(path, &target))
        RemoveLeftTemporaries(target);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                   int* error) {
    // A pipe or a device is refused before it is opened: the open of a pipe waits for a writer,
    // that of a device may wait for its line or act on it. Should the name change between the
    // look and the open, the open does not wait (O_NONBLOCK) and what it opened is looked at.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        SetError(error, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, kNotRegularFile);
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        SetError(error, kNotRegularFile);
        return false;
    }
    // Reads of the regular file wait as they always do.
    if (const int flags = fcntl(fd, F_GETFL); flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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

bool ResolveWriteTarget(const std::string& path, std::string* target, int* error) {
    std::string at = path;
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        struct stat st {};
        // Not there (a link to nothing ends here) or not a link: this is the file.
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = at;
            return true;
        }
        std::vector<char> buffer(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
        ssize_t length = 0;
        for (;;) {
            length = readlink(at.c_str(), buffer.data(), buffer.size());
            if (length < 0) {
                SetError(error, errno);
                return false;
            }
            if (static_cast<size_t>(length) < buffer.size())
                break;
            buffer.resize(buffer.size() * 2); // the link changed meanwhile
        }
        const std::string next(buffer.data(), static_cast<size_t>(length));
        if (next.empty()) {
            SetError(error, ENOENT);
            return false;
        }
        at = next[0] == '/' ? next : FolderPrefix(at) + next;
    }
    SetError(error, ELOOP);
    return false;
}

bool WriteFileReplacing(const std::string& linkOrFile, const uint8_t* bytes, size_t n, int* error) {
    if (linkOrFile.empty()) {
        SetError(error, ENOENT);
        return false;
    }
    // A symbolic link stays: what it leads to is the file replaced, its folder the temporary's.
    std::string path;
    if (!ResolveWriteTarget(linkOrFile, &path, error))
        return false;
    // Only a regular file is replaced: a pipe, a device or a folder in its place stays as it is.
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        SetError(error, S_ISDIR(old.st_mode) ? EISDIR : kNotRegularFile);
        return false;
    }
    // What an earlier write of this file left when it was cut short goes first: it never became
    // the file, this write replaces what it held, and on a full disk its room is wanted now.
    RemoveLeftTemporaries(path);
    std::string temp;
    const int fd = CreateTemporary(path, &temp);
    if (fd < 0) {
        const int e = errno;
        if ((e == EACCES || e == EPERM) && exists)
            return WriteInPlace(path, bytes, n, error);
        SetError(error, e);
        return false;
    }
    // An existing file keeps its mode; a new one has what the open gave it (the user's umask).
    if (exists)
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
        unlink(temp.c_str());
        close(fd);
        SetError(error, e);
        return false;
    }
    if (g_beforeRename && !g_beforeRename(temp)) {
        close(fd);
        SetError(error, EINTR);
        return false;
    }
    // Renamed while its lock is held, so no sweep takes it first. Its bytes are on the disk
    // (fsync above): a failed close after the rename loses nothing.
    if (rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        unlink(temp.c_str());
        close(fd);
        SetError(error, e);
        return false;
    }
    close(fd);
    return true;
}

bool KeepDamagedCopy(const std::string& path, std::string* keptAs, int* error) {
    for (int i = 1; i < 100; ++i) {
        std::string name = path + ".damaged";
        if (i > 1) {
            name += '.';
            name += std::to_string(i);
        }
        struct stat st {};
        if (lstat(name.c_str(), &st) == 0)
            continue; // an earlier copy is kept too
        // A second name for the same bytes: nothing to copy, nothing to run out of room for. A
        // link is followed, so the copy holds the bytes and not a second link to them.
        if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            *keptAs = name;
            return true;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV) {
            SetError(error, errno);
            return false;
        }
        // A file system without hard links, or a link into another one: a copy of the bytes.
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(path, kMaxCopiedBytes, &bytes, error) ||
            !WriteFileReplacing(name, bytes, error))
            return false;
        *keptAs = name;
        return true;
    }
    SetError(error, EEXIST);
    return false;
}

void IgnoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace orv
