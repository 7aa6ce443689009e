/*
 * Holds an exclusive flock on a folder's descriptor until Release or destruction; the kernel drops
 * it when the process ends, so a crash leaves no stale lock.
 */
#include "shell/core/instancelock.h"

#include "platform/trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace orv {

// clang-format off
const KeyedText g_InstanceLockText[] = {
    {"1", "Orvanta is already running in this folder:\r\n%s\r\nBoth would write the same settings, so this one stops.",
     "Orvanta 已在此資料夾中執行：\r\n%s\r\n兩者會寫入相同的設定，因此本程式將結束。",
     "Orvanta 已在此文件夹中运行：\r\n%s\r\n两者会写入相同的设置，因此本程序将退出。"},
    {"**", "", "", ""},
};
// clang-format on

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::Acquire(const std::string& folder) {
    // flock treats two opens of one folder as rivals, so a repeated Acquire would otherwise be
    // refused by its own lock.
    Release();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ORV_TRACE("InstanceLock: cannot open %s\r\n", folder.c_str());
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close can change errno. Other errors return true, with Held() still false.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::Release() {
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace orv
