/*
 * Does the clock's calendar arithmetic on plain integers. DaysSince2000 turns a date into a day
 * number, RtcSeconds builds a seconds count on it, and AddSeconds takes such a count apart again;
 * the read-back check and the calibration stamps rest on the same count. The rest turns a ppm
 * figure into a verdict and a byte, and maps compensation codes to combo rows. No state is shared,
 * so the functions can be called in any order.
 */
#include "session/deviceclock.h"

#include <cmath>

namespace orv {

namespace {

bool Leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int MonthDays(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && Leap(year) ? 1 : 0);
}

// Days from 2000-01-01 to a date (the date assumed valid for its fields' ranges).
int64_t DaysSince2000(int year, int month, int day) {
    // Years before 2000 count down, then the months count up: 1999-12-31 gives -365 + 334 + 31 - 1
    // = -1.
    int64_t days = 0;
    if (year >= 2000) {
        for (int y = 2000; y < year; ++y)
            days += Leap(y) ? 366 : 365;
    } else {
        for (int y = year; y < 2000; ++y)
            days -= Leap(y) ? 366 : 365;
    }
    for (int m = 1; m < month; ++m)
        days += MonthDays(year, m);
    return days + day - 1;
}

} // namespace

bool IsValidRtc(const SystemTime& t) {
    // The month must be tested before MonthDays, which indexes its table with month - 1.
    return t.year >= 2000 && t.year <= 2255 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= MonthDays(t.year, t.month) && t.hour < 24 && t.minute < 60 && t.second < 60;
}

int DayOfWeek(int year, int month, int day) {
    // 2000-01-01 was a Saturday.
    const int64_t d = DaysSince2000(year, month, day);
    // The 6 makes day 0 a Saturday. A remainder can be negative, so 7 is added before the second %
    // 7: day -8 gives -2, then 5, a Friday.
    return static_cast<int>(((d + 6) % 7 + 7) % 7);
}

int64_t RtcSeconds(const SystemTime& t) {
    // Callers may pass an unchecked time, as CalibStampSeconds does; a month out of range counts
    // as January so that the month table is not read past its end.
    const int month = t.month >= 1 && t.month <= 12 ? t.month : 1;
    return DaysSince2000(t.year, month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

SystemTime AddSeconds(const SystemTime& t, int64_t seconds) {
    int64_t total = RtcSeconds(t) + seconds;
    // Rounds down, not toward zero, so that rest stays in 0..86399: a total of -1 gives day -1 and
    // 23:59:59.
    int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    int64_t rest = total - days * 86400;
    SystemTime out;
    int year = 2000;
    // Borrows years until days is an offset within year: day -1 becomes offset 364 of 1999.
    while (days < 0) {
        --year;
        days += Leap(year) ? 366 : 365;
    }
    while (days >= (Leap(year) ? 366 : 365)) {
        days -= Leap(year) ? 366 : 365;
        ++year;
    }
    int month = 1;
    while (days >= MonthDays(year, month)) {
        days -= MonthDays(year, month);
        ++month;
    }
    out.year = static_cast<uint16_t>(year);
    out.month = static_cast<uint16_t>(month);
    out.day = static_cast<uint16_t>(days + 1);
    out.dayOfWeek = static_cast<uint16_t>(DayOfWeek(year, month, out.day));
    out.hour = static_cast<uint16_t>(rest / 3600);
    out.minute = static_cast<uint16_t>(rest % 3600 / 60);
    out.second = static_cast<uint16_t>(rest % 60);
    return out;
}

bool ClockReadBackAccepted(const SystemTime& sent, const SystemTime& readBack) {
    if (!IsValidRtc(readBack))
        return false;
    const int64_t diff = RtcSeconds(readBack) - RtcSeconds(sent);
    return diff == 0 || diff == 1;
}

LiveClockTime ExtrapolateClock(const SystemTime& base, uint64_t elapsedMs) {
    const uint64_t e = elapsedMs / 1000;
    // Each sum carries into the next: 23:59:58 and 3500 ms give second 61, minute 60, hour 24 and
    // so one day, which is past midnight.
    const uint64_t second = base.second + e % 60;
    const uint64_t minute = base.minute + (e % 3600) / 60 + second / 60;
    const uint64_t hour = base.hour + (e % 86400) / 3600 + minute / 60;
    const uint64_t days = e / 86400 + hour / 24;
    LiveClockTime out;
    if (days != 0) {
        out.bPastMidnight = true;
        return out;
    }
    out.shown = base;
    out.shown.hour = static_cast<uint16_t>(hour % 24);
    out.shown.minute = static_cast<uint16_t>(minute % 60);
    out.shown.second = static_cast<uint16_t>(second % 60);
    out.shown.milliseconds = 0;
    return out;
}

uint32_t MsToNextWholeSecond(const SystemTime& t) {
    return t.milliseconds == 0 ? 0u : 1000u - t.milliseconds % 1000u;
}

CalibStamp ToCalibStamp(const SystemTime& t) {
    // One byte holds the year only for 2000..2255, the range IsValidRtc accepts.
    return {static_cast<uint8_t>(t.year - 2000), static_cast<uint8_t>(t.month),
            static_cast<uint8_t>(t.day),         static_cast<uint8_t>(t.hour),
            static_cast<uint8_t>(t.minute),      static_cast<uint8_t>(t.second)};
}

SystemTime FromCalibStamp(const CalibStamp& s) {
    SystemTime t;
    t.year = static_cast<uint16_t>(2000 + s[0]);
    t.month = s[1];
    t.day = s[2];
    t.hour = s[3];
    t.minute = s[4];
    t.second = s[5];
    // DayOfWeek needs a month in 1..12, so a stamp that is no valid time keeps the default day of
    // week.
    if (IsValidRtc(t))
        t.dayOfWeek = static_cast<uint16_t>(DayOfWeek(t.year, t.month, t.day));
    return t;
}

int64_t CalibStampSeconds(const CalibStamp& s) {
    return RtcSeconds(FromCalibStamp(s));
}

float CalibrationPpm(int64_t devStart, int64_t pcStart, int64_t devEnd, int64_t pcEnd) {
    const double dev = static_cast<double>(devEnd - devStart);
    const double pc = static_cast<double>(pcEnd - pcStart);
    // pc is the divisor, so PC time must have passed; CalibrationLongEnough ensures it. A device
    // that counts 14401 s in 14400 s of PC time gives about 69.4 ppm, just beyond accurate.
    float tolerance = static_cast<float>((dev - pc) / pc);
    tolerance = static_cast<float>(tolerance * 1000000.0);
    return tolerance;
}

CalibVerdict JudgeCalibration(float ppm) {
    if (ppm > kAccuratePpm)
        return CalibVerdict::Faster;
    if (ppm < -kAccuratePpm)
        return CalibVerdict::Slower;
    return CalibVerdict::Accurate;
}

uint8_t CompensationByte(float ppm) {
    const double magnitude = std::fabs(static_cast<double>(ppm));
    // A clock that was reset meanwhile gives a figure far beyond any byte; keep the cast defined.
    if (!(magnitude < 9.0e18))
        return 0;
    // A magnitude over 255 wraps: 300.7 is cut to 300 and stored as 44.
    return static_cast<uint8_t>(static_cast<int64_t>(magnitude) & 0xFF);
}

int DigitalCodeFromRow(int row) {
    if (row < 0 || row >= kDigitalRows)
        return -1;
    // Code 4 has no row of its own: rows 0..3 are codes 0..3, rows 4..6 are codes 5..7.
    return row < 4 ? row : row + 1;
}

int DigitalRowOnOpening(int code) {
    // Code 4 lands on row 3 here, the row of code 3, whereas DigitalRowByGet gives it row 0.
    const int row = code < 4 ? code : code - 1;
    return code >= 0 && row < kDigitalRows ? row : -1;
}

int DigitalRowByGet(int code) {
    if (code == 4)
        return 0;
    const int row = code < 5 ? code : code - 1;
    return code >= 0 && row < kDigitalRows ? row : -1;
}

int AnalogCodeFromRow(int row) {
    if (row < 0 || row >= kAnalogRows)
        return -1;
    // Rows 0..31 run backwards through codes 31..0, and rows 32..62 equal their codes. The mapping
    // is its own inverse, so AnalogRowFromCode does the same sum.
    return row <= 31 ? 31 - row : row;
}

int AnalogRowFromCode(int code) {
    if (code < 0 || code >= kAnalogRows)
        return -1;
    return code > 31 ? code : 31 - code;
}

int RemoteIdRow(uint8_t b) {
    // The low three bits play no part: 0x38 has bit 3 set and 3 above it, which gives row 4.
    return (b & 0x08) ? (b >> 4) + 1 : 0;
}

} // namespace orv
