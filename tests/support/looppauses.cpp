/*
 * Measures a thread's pauses by sampling: each mark stores a steady-clock time with the kernel's
 * running total of run-queue wait, and a later query subtracts neighbouring samples. The
 * constructor fixes which thread's counter is read, so marks from other threads still sample that
 * one. A mutex guards the samples, which are kept for the object's life.
 */
#include "tests/support/looppauses.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvtest {

// The path must be initialised before the probe, which reads it; member declaration order ensures
// this.
LoopPauses::LoopPauses()
    : m_statPath("/proc/self/task/" + std::to_string(static_cast<long>(syscall(SYS_gettid))) +
                 "/schedstat"),
      m_bRunQueueKnown(RunQueueNs() >= 0) {}

// The second field of schedstat: nanoseconds spent waiting on a run queue; -1 when unknown.
int64_t LoopPauses::RunQueueNs() const {
    const int fd = open(m_statPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Zero filling and the spare byte keep the text terminated for sscanf.
    char text[128] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    unsigned long long onCpu = 0, waiting = 0;
    if (n <= 0 || std::sscanf(text, "%llu %llu", &onCpu, &waiting) != 2)
        return -1;
    return static_cast<int64_t>(waiting);
}

LoopPauses::Clock::time_point LoopPauses::Mark() {
    const int64_t waited = m_bRunQueueKnown ? std::max<int64_t>(RunQueueNs(), 0) : 0;
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    m_samples.push_back({now, waited});
    return now;
}

std::chrono::milliseconds LoopPauses::Longest(Clock::time_point from, Clock::time_point to) const {
    std::vector<Sample> inside;
    {
        std::lock_guard lock(m_mutex);
        for (const Sample& s : m_samples)
            if (s.at >= from && s.at <= to)
                inside.push_back(s);
    }
    // Marks take their time before the lock, so concurrent ones can be stored out of order.
    std::sort(inside.begin(), inside.end(),
              [](const Sample& a, const Sample& b) { return a.at < b.at; });
    Clock::duration longest{};
    for (size_t i = 1; i < inside.size(); ++i) {
        // Marks from other threads may read the count a little out of order: never below zero.
        const int64_t waited =
            std::max<int64_t>(inside[i].runQueueNs - inside[i - 1].runQueueNs, 0);
        // Marks 500 ms apart whose wait total rose from 20 to 140 ms give 380 ms.
        const Clock::duration pause =
            inside[i].at - inside[i - 1].at -
            std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(waited));
        longest = std::max(longest, pause);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

} // namespace orvtest
