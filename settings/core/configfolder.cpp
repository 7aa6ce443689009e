/*
 * Captures the working folder once and joins file names to it; until CaptureCurrentDirectory
 * succeeds, the folder is empty and ConfigFilePath gives a path directly under the root.
 */
#include "settings/core/configfolder.h"

#include "link/utf16text.h"

#include <unistd.h>

#include <vector>

namespace orv {

std::string g_szCurrentDirectory;

void CaptureCurrentDirectory() {
    if (!g_szCurrentDirectory.empty())
        return;
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size()))
        g_szCurrentDirectory = buffer.data();
}

std::string ConfigFilePath(const char* name, size_t limit) {
    std::string path = g_szCurrentDirectory + "/" + name;
    if (Utf8ToUtf16(path).size() >= limit)
        return {};
    return path;
}

} // namespace orv
