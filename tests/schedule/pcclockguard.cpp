/*
 * Leads six clock-setting calls into one refusal, which raises a shared atomic count and fails
 * with -1 and EPERM; PcClockSetAttempts reads that count, which is not reset between tests.
 */
#include "tests/schedule/pcclockguard.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sys/time.h>
#include <sys/timex.h>

namespace {
std::atomic<int> g_attempts{0};

int Refuse() {
    ++g_attempts;
    errno = EPERM;
    return -1;
}
} // namespace

namespace orvtest {

int PcClockSetAttempts() {
    return g_attempts.load();
}

} // namespace orvtest

// The program's own definitions win over the C library's when it links.
extern "C" {
int settimeofday(const struct timeval*, const struct timezone*) __THROW {
    return Refuse();
}
int clock_settime(clockid_t, const struct timespec*) __THROW {
    return Refuse();
}
int adjtime(const struct timeval*, struct timeval*) __THROW {
    return Refuse();
}
// The timex argument is not looked at, so a call that would only read the clock's state is counted
// too.
int adjtimex(struct timex*) __THROW {
    return Refuse();
}
int ntp_adjtime(struct timex*) __THROW {
    return Refuse();
}
int clock_adjtime(clockid_t, struct timex*) __THROW {
    return Refuse();
}
}
