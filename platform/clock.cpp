#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace orv {

uint64_t Clock::TickMs64() {
    std::lock_guard lock(m_wideMutex);
    const uint32_t now = TickMs();
    if (m_bWideStarted && now < m_lastTick)
        ++m_wraps;
    m_bWideStarted = true;
    m_lastTick = now;
    return (m_wraps << 32) | now;
}

uint64_t SystemClock::TickMs64() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t SystemClock::TickMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
// Never destroyed: a thread still running while the program exits (the TCP reader being stopped)
// may ask for the time after the static objects are gone.
SystemClock& TheSystemClock() {
    static SystemClock* clock = new SystemClock;
    return *clock;
}
std::atomic<Clock*> g_clock{nullptr}; // nullptr: the system clock
} // namespace

Clock& GetClock() {
    Clock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void SetClock(Clock* clock) {
    g_clock.store(clock, std::memory_order_release);
}

} // namespace orv
