#pragma once
// Rules of the device's real-time clock that the schedule and tools pages share: validity of a
// clock read, seconds since 2000, the read-back check after a set, the live clock that counts on
// from the last read, the calibration's ppm figure and the compensation codes' combo rows.
#include "platform/systemtime.h"

#include <array>
#include <cstdint>

namespace orv {

// A record the device could hold: 2000..2255, month 1..12, a day of that month, hour, minute,
// second in range. Anything else from the device is treated as a failed read.
bool IsValidRtc(const SystemTime& t);
// Seconds since 2000-01-01 00:00:00 (signed, so differences may be negative).
int64_t RtcSeconds(const SystemTime& t);
// The same time moved by seconds (day of week recomputed).
SystemTime AddSeconds(const SystemTime& t, int64_t seconds);
// Day of week (0 Sunday) of a date.
int DayOfWeek(int year, int month, int day);

// A set is confirmed when the clock read back is the time sent or one second later (a set at
// :59 that reads back the next minute included).
bool ClockReadBackAccepted(const SystemTime& sent, const SystemTime& readBack);

// The live clock: the last device time and the milliseconds since it was taken. Within the same
// day the time is counted on (the date kept); once midnight has passed the device must be read
// again.
struct LiveClockTime {
    bool bPastMidnight = false;
    SystemTime shown; // valid when !bPastMidnight
};
LiveClockTime ExtrapolateClock(const SystemTime& base, uint64_t elapsedMs);

// Milliseconds from t to the next whole second (0 when t stands on one).
uint32_t MsToNextWholeSecond(const SystemTime& t);

// Calibration start times in the settings record: year - 2000, month, day, hour, minute, second.
using CalibStamp = std::array<uint8_t, 6>;
CalibStamp ToCalibStamp(const SystemTime& t);
SystemTime FromCalibStamp(const CalibStamp& s);
int64_t CalibStampSeconds(const CalibStamp& s);

inline constexpr int64_t kMinCalibrationSeconds = 14400; // four hours of PC time
inline constexpr float kAccuratePpm = 69.0f;
// The PC clock ran at least four hours between start and end (a PC clock set back never does).
inline bool CalibrationLongEnough(int64_t pcStart, int64_t pcEnd) {
    return pcEnd - pcStart >= kMinCalibrationSeconds;
}
// The device clock's error in ppm, positive when it runs fast: computed in double precision,
// stored as a float, scaled by 1000000 and stored as a float again.
float CalibrationPpm(int64_t devStart, int64_t pcStart, int64_t devEnd, int64_t pcEnd);
enum class CalibVerdict { Accurate, Faster, Slower };
// Within -69..69 ppm (inclusive) the clock is accurate.
CalibVerdict JudgeCalibration(float ppm);
// The byte stored by a confirmed calibration: the low 8 bits of |ppm| truncated toward zero.
uint8_t CompensationByte(float ppm);

// Compensation codes and combo rows; -1 where a code or row has no counterpart (no selection
// is shown, nothing is sent).
inline constexpr int kDigitalRows = 7;
inline constexpr int kAnalogRows = 63;
int DigitalCodeFromRow(int row);
int DigitalRowOnOpening(int code);
int DigitalRowByGet(int code);
int AnalogCodeFromRow(int row);
int AnalogRowFromCode(int code);
// The step value of an analog row: 31 - row (+31 .. -31).
inline int AnalogStepsOfRow(int row) {
    return 31 - row;
}
// The analog row of no adjustment (code 0, 0 steps): what the combo shows before the device's
// compensation is read, and on a device whose clock cannot be read.
inline constexpr int kAnalogNoAdjustmentRow = 31;

// The remote-control ID row (0 off, 1..16) from byte 17 of the device status: bit 3 on, bits
// 4..7 the ID less one.
int RemoteIdRow(uint8_t statusByte17);

} // namespace orv
