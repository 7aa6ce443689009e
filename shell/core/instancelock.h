#pragma once
// One console per working folder: two would write the same settings and alias files, and the
// one closed last would silently win. The lock is an flock on the folder itself, so no file of
// its own is left behind and a file saved by renaming does not escape it.
#include "link/texttable.h"

#include <string>

namespace orv {

// Row 1: the message of a second console ("%s" the folder).
extern const KeyedText g_InstanceLockText[];

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another console holds folder. A folder that cannot be locked at all
    // (not there, not openable) gives true: there is nothing to share then.
    bool Acquire(const std::string& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace orv
