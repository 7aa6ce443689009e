/*
 * Finds another process that is using a serial device, to report its id and a short description.
 * Lock files are consulted first, then the open files of the processes listed under procRoot. An
 * id of 0 means that no holder was found, and the description is then left untouched. This process
 * itself never counts as a holder.
 */
#include "link/portholders.h"

#include "platform/trace.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orv {

// Returned by reference, so folders changed here apply to later searches.
PortHolderRoots& GetPortHolderRoots() {
    static PortHolderRoots roots;
    return roots;
}

namespace {

// "/dev/ttyUSB0" gives "ttyUSB0"; a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads at most limit bytes and trims the string to what actually arrived. A file that cannot be
// opened gives the same empty string as an empty one.
std::string ReadSmallFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string content(limit, '\0');
    in.read(content.data(), static_cast<std::streamsize>(limit));
    content.resize(static_cast<size_t>(in.gcount()));
    return content;
}

// The process's folder only has to exist, so this also works for processes of other users, whose
// open files may be unreadable.
bool ProcessAlive(const std::string& procRoot, int pid) {
    struct stat st {};
    return ::stat((procRoot + "/" + std::to_string(pid)).c_str(), &st) == 0;
}

// The kernel ends comm with a newline, which would otherwise land in the middle of the
// description.
std::string ProcessName(const std::string& procRoot, int pid) {
    std::string name = ReadSmallFile(procRoot + "/" + std::to_string(pid) + "/comm", 64);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
        name.pop_back();
    return name;
}

// Gives "minicom, process 1234", or just "process 1234" when the name cannot be read.
std::string Describe(const std::string& procRoot, int pid) {
    const std::string name = ProcessName(procRoot, pid);
    return (name.empty() ? std::string() : name + ", ") + "process " + std::to_string(pid);
}

// Character devices are compared by device number, so two separate nodes for the same port still
// match. Other files are the same when file system and inode agree.
bool SameFile(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Process folders have purely numeric names; other entries, such as "self", give 0. A number too
// large for an int gives 0 as well.
int PidOf(const char* name) {
    if (!*name)
        return 0;
    for (const char* c = name; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return 0;
    const long pid = std::strtol(name, nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? static_cast<int>(pid) : 0;
}

// A process other than this one whose open files include the device.
int FindOpener(const std::string& procRoot, const struct stat& device) {
    // The first match in directory order ends the search, so only one holder is reported even if
    // several processes have the device open.
    DIR* processes = opendir(procRoot.c_str());
    if (!processes)
        return 0;
    const int self = static_cast<int>(getpid());
    int found = 0;
    while (dirent* p = readdir(processes)) {
        const int pid = PidOf(p->d_name);
        if (pid == 0 || pid == self)
            continue;
        const std::string fdFolder = procRoot + "/" + p->d_name + "/fd";
        // Only the user's own processes (or all, for root) let their open files be read.
        DIR* fds = opendir(fdFolder.c_str());
        if (!fds)
            continue;
        while (dirent* f = readdir(fds)) {
            // Skips "." and "..", which are not descriptors.
            if (f->d_name[0] == '.')
                continue;
            struct stat st {};
            // stat follows the descriptor's link to the open file itself. A descriptor closed in
            // the meantime makes it fail and is passed over.
            if (::stat((fdFolder + "/" + f->d_name).c_str(), &st) == 0 && SameFile(st, device)) {
                found = pid;
                break;
            }
        }
        closedir(fds);
        if (found)
            break;
    }
    closedir(processes);
    return found;
}

} // namespace

// Accepts both forms of lock file: decimal text, such as "      1234" and a newline, or the id as
// a raw int. Text is tried first, so four bytes reading "1234" mean process 1234. Content that
// fits neither form gives 0.
int ParseLockFilePid(const std::string& content) {
    size_t i = 0;
    while (i < content.size() && (content[i] == ' ' || content[i] == '\t'))
        ++i;
    long pid = 0;
    size_t digits = 0;
    // Ten digits are enough for INT_MAX, 2147483647, and the limit keeps a long run of digits from
    // growing pid without bound.
    while (i < content.size() && std::isdigit(static_cast<unsigned char>(content[i])) &&
           digits < 10) {
        pid = pid * 10 + (content[i] - '0');
        ++i;
        ++digits;
    }
    if (digits > 0)
        return pid > 0 && pid <= INT_MAX ? static_cast<int>(pid) : 0;
    // A binary id is exactly one int in this machine's byte order; zero and negative values name
    // no process.
    if (content.size() == sizeof(int)) {
        int binary = 0;
        std::memcpy(&binary, content.data(), sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

int FindLockHolder(const std::string& path, std::string* who) {
    const PortHolderRoots& roots = GetPortHolderRoots();
    const int self = static_cast<int>(getpid());
    // Lock files are named after the device as the other program called it: the link's own
    // name and the device it resolves to (/dev/serial/by-id/... is a link to /dev/ttyUSBn).
    std::vector<std::string> names{BaseName(path)};
    // realpath returns null when the path does not resolve, and then only the name as given is
    // tried. The string it allocates must be freed here.
    if (char* real = realpath(path.c_str(), nullptr)) {
        const std::string base = BaseName(real);
        std::free(real);
        if (base != names[0])
            names.push_back(base);
    }
    for (const std::string& folder : roots.lockFolders) {
        for (const std::string& name : names) {
            const std::string lock = folder + "/LCK.." + name;
            const int pid = ParseLockFilePid(ReadSmallFile(lock, 64));
            // A lock whose process has gone is stale and holds nothing.
            if (pid == 0 || pid == self || !ProcessAlive(roots.procRoot, pid))
                continue;
            ORV_TRACE("%s is locked by %s (%d)\r\n", path.c_str(), lock.c_str(), pid);
            if (who)
                *who = Describe(roots.procRoot, pid);
            return pid;
        }
    }
    return 0;
}

// stat follows symbolic links, so a by-id path is compared as the device it leads to. A path that
// cannot be examined counts as having no holder.
int FindOpenHolder(const std::string& path, std::string* who) {
    const PortHolderRoots& roots = GetPortHolderRoots();
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0)
        return 0;
    const int pid = FindOpener(roots.procRoot, device);
    if (pid) {
        ORV_TRACE("%s is open in process %d\r\n", path.c_str(), pid);
        if (who)
            *who = Describe(roots.procRoot, pid);
    }
    return pid;
}

// The lock check reads only a few files, while the other walks every process, so it goes first. It
// can also name a holder whose open files this user may not read.
int FindPortHolder(const std::string& path, std::string* who) {
    const int pid = FindLockHolder(path, who);
    return pid ? pid : FindOpenHolder(path, who);
}

} // namespace orv
