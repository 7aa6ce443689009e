#pragma once
// A calendar date and time to the millisecond: what the PC's clock reads and what the device
// clock, its calibration and the schedules exchange.
#include <cstdint>

namespace orv {

struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;     // 1..12
    uint16_t dayOfWeek = 0; // 0 Sunday .. 6 Saturday
    uint16_t day = 0;       // 1..31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
    bool operator==(const SystemTime&) const = default;
};

// The PC's local time, through a replaceable source so tests never read the real clock. The
// console only reads it: setting the PC clock needs privileges and fights time synchronisation.
class LocalTimeSource {
public:
    virtual ~LocalTimeSource() = default;
    virtual SystemTime Now() = 0;
};

LocalTimeSource& GetLocalTimeSource();
void SetLocalTimeSource(LocalTimeSource* source); // nullptr restores the system's

} // namespace orv
