#pragma once
// Who else holds a serial device, found without opening it: a UUCP lock file ("LCK..name" in
// /run/lock or /var/lock) that names a live process, or another process of this user that has
// the device among its open files. Opening (and flushing) a port such a program uses would
// empty its queues and drop its modem lines, so the link refuses the port instead.
#include <string>
#include <vector>

namespace orv {

// Where the lock files and the process table are looked for; tests point them at folders of
// their own.
struct PortHolderRoots {
    std::vector<std::string> lockFolders{"/run/lock", "/var/lock"};
    std::string procRoot = "/proc";
};
PortHolderRoots& GetPortHolderRoots();

// The process id of another live process that holds path, 0 when none. *who (may be null)
// receives a short description ("minicom, process 1234").
int FindPortHolder(const std::string& path, std::string* who = nullptr);
// The two halves: a live lock file, and another process with the device among its open files.
int FindLockHolder(const std::string& path, std::string* who = nullptr);
int FindOpenHolder(const std::string& path, std::string* who = nullptr);

// The pid a UUCP lock file's content names (ten ASCII digits, or the old 4-byte binary form);
// 0 when it names none.
int ParseLockFilePid(const std::string& content);

} // namespace orv
