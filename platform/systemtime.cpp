/*
 * Reads the local clock into a SystemTime and holds the replaceable source that callers reach
 * through GetLocalTimeSource.
 */
#include "platform/systemtime.h"

#include <atomic>
#include <ctime>

namespace orv {

namespace {

class SystemLocalTime : public LocalTimeSource {
public:
    SystemTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        // The _r form fills our own buffer, so threads do not share a static one.
        localtime_r(&ts.tv_sec, &local);
        SystemTime t;
        // tm_year counts from 1900 and tm_mon from 0: 126 and 11 become 2026 and 12.
        t.year = static_cast<uint16_t>(local.tm_year + 1900);
        t.month = static_cast<uint16_t>(local.tm_mon + 1);
        t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
        t.day = static_cast<uint16_t>(local.tm_mday);
        t.hour = static_cast<uint16_t>(local.tm_hour);
        t.minute = static_cast<uint16_t>(local.tm_min);
        t.second = static_cast<uint16_t>(local.tm_sec);
        t.milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
        return t;
    }
};

SystemLocalTime g_systemTime;
std::atomic<LocalTimeSource*> g_source{&g_systemTime};

} // namespace

LocalTimeSource& GetLocalTimeSource() {
    return *g_source.load(std::memory_order_acquire);
}

void SetLocalTimeSource(LocalTimeSource* source) {
    // The source is not owned: it must outlive its use, or be replaced first.
    g_source.store(source ? source : &g_systemTime, std::memory_order_release);
}

} // namespace orv
