#pragma once
// File permissions as a user without the superuser's rights sees them, for the tests of files
// and folders such a user may not write. Run as root (as CI runs), the real and effective user
// and group of the whole process (every thread) become those of "nobody" for the guard's life,
// so access() answers for that user too; the saved ids stay root's, so the destructor goes back.
// Run as anyone else, nothing changes: the permissions bind that user already.
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orvtest {

class OtherUser {
public:
    // The ids of "nobody", whom root becomes.
    static constexpr uid_t kUid = 65534;
    static constexpr gid_t kGid = 65534;

    OtherUser() {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        m_rgid = ::getgid();
        m_egid = ::getegid();
        m_ruid = ::getuid();
        if (::setresgid(kGid, kGid, static_cast<gid_t>(-1)) != 0)
            return;
        if (::setresuid(kUid, kUid, static_cast<uid_t>(-1)) != 0) {
            ::setresgid(m_rgid, m_egid, static_cast<gid_t>(-1));
            return;
        }
        m_dropped = true;
        m_ok = true;
    }
    ~OtherUser() {
        if (!m_dropped)
            return;
        // The saved ids are root's: the way back is open to "nobody".
        if (::setresuid(m_ruid, 0, static_cast<uid_t>(-1)) != 0)
            std::abort(); // a test program that stays "nobody" would test nothing true
        ::setresgid(m_rgid, m_egid, static_cast<gid_t>(-1));
        // A change of the effective user makes the process undumpable: its /proc files become
        // root's. The sanitizers read them at exit.
        ::prctl(PR_SET_DUMPABLE, 1);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    // False where the ids cannot be changed (a user namespace without "nobody"): the test skips.
    bool Ok() const { return m_ok; }

    // Makes path the user's own, as the user would have made it (root gives it to "nobody");
    // before the guard, while the test still holds its own ids.
    static bool Own(const std::string& path) {
        return ::geteuid() != 0 || ::chown(path.c_str(), kUid, kGid) == 0;
    }

private:
    uid_t m_ruid = 0;
    gid_t m_rgid = 0;
    gid_t m_egid = 0;
    bool m_dropped = false;
    bool m_ok = false;
};

} // namespace orvtest
