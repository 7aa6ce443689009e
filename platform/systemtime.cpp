#include "platform/systemtime.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sys/time.h>

namespace orv {

namespace {

class SystemLocalTime : public LocalTimeSource {
public:
    SystemTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        localtime_r(&ts.tv_sec, &local);
        SystemTime t;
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
    bool Set(const SystemTime& t) override {
        tm local{};
        local.tm_year = t.year - 1900;
        local.tm_mon = t.month - 1;
        local.tm_mday = t.day;
        local.tm_hour = t.hour;
        local.tm_min = t.minute;
        local.tm_sec = t.second;
        local.tm_isdst = -1;
        time_t secs = mktime(&local);
        if (secs == static_cast<time_t>(-1))
            return false;
        timeval tv{secs, static_cast<suseconds_t>(t.milliseconds) * 1000};
        return settimeofday(&tv, nullptr) == 0;
    }
};

SystemLocalTime g_systemTime;
std::atomic<LocalTimeSource*> g_source{&g_systemTime};

} // namespace

LocalTimeSource& GetLocalTimeSource() { return *g_source.load(std::memory_order_acquire); }

void SetLocalTimeSource(LocalTimeSource* source) {
    g_source.store(source ? source : &g_systemTime, std::memory_order_release);
}

} // namespace orv
