#include "maintenance/core/edidfile.h"

#include "link/common.h"
#include "link/stdiofile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr uint8_t kEdidHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

} // namespace

EdidFileCheck CheckEdidFile(const uint8_t* bytes, size_t size) {
    if (size != 128 && size != 256)
        return EdidFileCheck::BadSize;
    if (std::memcmp(bytes, kEdidHeader, sizeof kEdidHeader) != 0 || Sum8(bytes, 128) != 0)
        return EdidFileCheck::BadContent;
    const uint8_t extensions = bytes[126];
    if (extensions > 1 || (extensions == 1 && size != 256))
        return EdidFileCheck::BadContent;
    if (extensions == 1 && Sum8(bytes + 128, 128) != 0)
        return EdidFileCheck::BadContent;
    return EdidFileCheck::Ok;
}

bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes) {
    StdioFile in = OpenStdioFile(path, "rb");
    if (!in)
        return false;
    bytes->assign(maxBytes + 1, 0);
    const size_t got = std::fread(bytes->data(), 1, bytes->size(), in.get());
    if (std::ferror(in.get()))
        return false;
    bytes->resize(got);
    return true;
}

bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size) {
    if (path.empty())
        return false;
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string temp = folder + ".orvanta-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // A new file gets the usual permissions (mkstemp makes it private).
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const bool written = done == size && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string EdidBackupStem(const std::string& chosenPath) {
    const size_t slash = chosenPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosenPath.find('.', nameStart);
    if (dot == std::string::npos || dot == nameStart)
        return std::string();
    return chosenPath.substr(0, dot);
}

std::string EdidBackupName(const std::string& stem, bool monitor, int portNumber) {
    return stem + FormatText(monitor ? "_Monitor_%02d.bin" : "_Input_%02d.bin", portNumber);
}

} // namespace orv
