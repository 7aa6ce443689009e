#pragma once
// A clock that moves only when someone sleeps on it or a test advances it: link code that waits
// runs instantly and deterministically.
#include "platform/clock.h"

#include <atomic>

namespace orvtest {

class ManualClock : public orv::Clock {
public:
    explicit ManualClock(uint32_t start = 1000) : m_now(start) {}
    uint32_t TickMs() override { return m_now.load(); }
    void SleepMs(uint32_t ms) override { m_now += ms; }
    void Advance(uint32_t ms) { m_now += ms; }
    void Set(uint32_t ms) { m_now = ms; }

private:
    std::atomic<uint32_t> m_now;
};

// Installs a clock for the scope of a test.
class ScopedClock {
public:
    explicit ScopedClock(orv::Clock* clock) { orv::SetClock(clock); }
    ~ScopedClock() { orv::SetClock(nullptr); }
};

} // namespace orvtest
