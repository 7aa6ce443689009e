#pragma once
// How long a thread's event loop stood still, less the time the thread stood ready to run while
// the machine's other work had the processors. A frozen window is one whose UI thread waits
// inside a call (for the device, a lock, another thread) or computes for long: that counts in
// full. A loaded machine only delays the thread's turns; Linux counts that delay per thread (the
// run-queue wait of /proc/<pid>/task/<tid>/schedstat) and it is taken off. Where the kernel does
// not count it, the plain pauses are measured.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orvtest {

class LoopPauses {
public:
    using Clock = std::chrono::steady_clock;

    // Made on the thread whose pauses it measures.
    LoopPauses();

    // Notes the time and the thread's run-queue wait so far; any thread may call it (the loop's
    // own timer, the moment a fault strikes, a box). Returns the time noted.
    Clock::time_point Mark();

    // The longest stretch between consecutive marks from from to to (both marked), less the
    // thread's run-queue wait in it.
    std::chrono::milliseconds Longest(Clock::time_point from, Clock::time_point to) const;

    // Whether the run-queue wait is known; without it Longest gives the plain pause.
    bool SeesRunQueue() const { return m_bRunQueueKnown; }

private:
    struct Sample {
        Clock::time_point at;
        int64_t runQueueNs;
    };
    int64_t RunQueueNs() const;

    std::string m_statPath;
    bool m_bRunQueueKnown;
    mutable std::mutex m_mutex;
    std::vector<Sample> m_samples;
};

} // namespace orvtest
