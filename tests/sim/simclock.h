#pragma once
// The device's real-time clock, its schedules' chain-file form and the remote-control ID.
//
// The clock runs on its own from the moment it is first asked (on the installed clock of
// platform/clock.h: the manual clock in pipe tests, the system's in orvanta-devsim), at a rate
// that may drift by a set number of ppm, and may be stopped. A set starts it at the whole second
// given. Its state is the device's "rtc.state" blob; "rtc" keeps the last record set.
//
// Chain-file keys (on a device line):
//   clock=now | clock=YYYY-MM-DDTHH:MM:SS   the clock's time when it is first asked
//   clockdrift=PPM                          rate error, decimal, + runs fast
//   clockstopped=1                          the clock does not run
//   clockbattery=low                        the status reports a low clock battery
//   poweron=N                               the powered-on schedule (1-based)
//   scheduleN=on|off                        schedule N (1-based) enabled or not
//   scheduleN.DAYS=T1,T2,T3,T4              its start times on DAYS (sun..sat, weekday, weekend,
//                                           all), each HH:MM/P with P a preset number, skip or
//                                           sleep
// Option 1 (the remote-control ID) also shows in byte 17 of the status: bit 3 on, bits 4..7 the
// ID less one.
#include "tests/sim/simengine.h"

#include <array>
#include <cstdint>
#include <string>

namespace orvsim {

// Installs the clock and option handlers and applies what the chain file said about schedules,
// the powered-on schedule and the battery. The engine calls it when it is made.
void RegisterClockCommands(SimEngine& engine);

// A key of the chain file's device line: 1 taken, 0 not a key of these, -1 a bad value (*error
// says why).
int SimClockChainKey(SimDevice& device, const std::string& key, const std::string& value,
                     std::string* error);

// Test controls; the caller holds the engine's mutex.
using SimRtc = std::array<uint8_t, 7>; // year - 2000, month, day, weekday, hour, minute, second
void SimSetClock(SimDevice& device, const SimRtc& time);
void SimSetClockDrift(SimDevice& device, double ppm);
void SimStopClock(SimDevice& device, bool stopped);
// The clock now.
SimRtc SimReadClock(SimDevice& device);
// Milliseconds the clock stands past its current whole second.
int SimClockSubSecondMs(SimDevice& device);

} // namespace orvsim
