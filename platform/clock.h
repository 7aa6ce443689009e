#pragma once
// Monotonic millisecond tick and sleeps. Everything in the program that waits or measures time
// goes through the installed Clock, so tests can run the link on a manual clock.
#include <cstdint>
#include <mutex>

namespace orv {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock; wraps like a 32-bit tick count.
    virtual uint32_t TickMs() = 0;
    // Milliseconds that never wrap. Widened from TickMs (asked at least once per wrap) unless
    // the clock has a wide count of its own.
    virtual uint64_t TickMs64();
    // Blocks the calling thread for about ms milliseconds (never spins).
    virtual void SleepMs(uint32_t ms) = 0;

private:
    std::mutex m_wideMutex;
    bool m_bWideStarted = false;
    uint32_t m_lastTick = 0;
    uint64_t m_wraps = 0;
};

// The steady system clock.
class SystemClock : public Clock {
public:
    uint32_t TickMs() override;
    uint64_t TickMs64() override;
    void SleepMs(uint32_t ms) override;
};

// Installed clock; the system clock unless a test replaced it. Pass nullptr to restore.
Clock& GetClock();
void SetClock(Clock* clock);

inline uint32_t TickMs() {
    return GetClock().TickMs();
}
inline uint64_t TickMs64() {
    return GetClock().TickMs64();
}
// Blocks the calling thread outright: for a thread no window waits on. A wait on the UI thread is
// LinkSleepMs or DelayMs (link/), which keep the window painting.
inline void SleepMs(uint32_t ms) {
    GetClock().SleepMs(ms);
}

} // namespace orv
