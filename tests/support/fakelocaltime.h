#pragma once
// A PC clock for tests: it stands at a set local time and runs on with the installed clock
// (the manual clock in pipe tests), so the PC's time moves exactly as far as the test advances.
#include "platform/clock.h"
#include "platform/systemtime.h"

#include <chrono>
#include <cstdint>

namespace orvtest {

class FakeLocalTime : public orv::LocalTimeSource {
public:
    // Starts at y-mo-d h:mi:s.ms now.
    FakeLocalTime(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        SetNow(y, mo, d, h, mi, s, ms);
    }

    void SetNow(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        using namespace std::chrono;
        const sys_days day = year{y} / mo / d;
        m_startMs = duration_cast<milliseconds>(day.time_since_epoch()).count() +
                    ((h * 60 + mi) * 60 + s) * 1000LL + ms;
        m_tick0 = orv::TickMs64();
    }
    // Moves the PC clock by ms without the installed clock moving (the user set it).
    void Shift(int64_t ms) { m_startMs += ms; }

    orv::SystemTime Now() override {
        using namespace std::chrono;
        const int64_t now = m_startMs + static_cast<int64_t>(orv::TickMs64() - m_tick0);
        const sys_days day{days{now / 86400000}};
        const year_month_day ymd{day};
        const int64_t inDay = now % 86400000;
        orv::SystemTime t;
        t.year = static_cast<uint16_t>(int(ymd.year()));
        t.month = static_cast<uint16_t>(unsigned(ymd.month()));
        t.day = static_cast<uint16_t>(unsigned(ymd.day()));
        t.dayOfWeek = static_cast<uint16_t>(weekday{day}.c_encoding());
        t.hour = static_cast<uint16_t>(inDay / 3600000);
        t.minute = static_cast<uint16_t>(inDay / 60000 % 60);
        t.second = static_cast<uint16_t>(inDay / 1000 % 60);
        t.milliseconds = static_cast<uint16_t>(inDay % 1000);
        return t;
    }

private:
    int64_t m_startMs = 0; // since 1970-01-01, local
    uint64_t m_tick0 = 0;
};

// Installs a PC clock for the scope of a test.
class ScopedLocalTime {
public:
    explicit ScopedLocalTime(orv::LocalTimeSource* source) { orv::SetLocalTimeSource(source); }
    ~ScopedLocalTime() { orv::SetLocalTimeSource(nullptr); }
};

} // namespace orvtest
