// The device clock's rules: read-back after a set, the live clock, the calibration's ppm figure
// and the compensation and remote-ID mappings.
#include "session/deviceclock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orv::SystemTime;

// Derives dayOfWeek from the date, so the weekday fits the record. Nothing is range-checked here:
// month 13 passes through, which the InvalidRecord case relies on.
SystemTime At(int y, int mo, int d, int h, int mi, int s) {
    SystemTime t;
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint16_t>(mo);
    t.day = static_cast<uint16_t>(d);
    t.hour = static_cast<uint16_t>(h);
    t.minute = static_cast<uint16_t>(mi);
    t.second = static_cast<uint16_t>(s);
    t.dayOfWeek = static_cast<uint16_t>(orv::DayOfWeek(y, mo, d));
    return t;
}

// One set and its read-back. The name becomes the test's suffix, so it must be unique in the list
// and hold only letters, digits or underscores.
struct ReadBackCase {
    const char* name;
    SystemTime sent;
    SystemTime read;
    bool accepted;
};

class ReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(ReadBack, AcceptsTheSameOrTheNextSecond) {
    EXPECT_EQ(orv::ClockReadBackAccepted(GetParam().sent, GetParam().read), GetParam().accepted);
}

// A reading is accepted 0 or 1 second after the time sent, with the carry taken through to the
// year. Comparing the seconds fields alone would reject 59 followed by 0 and accept
// SameSecondOtherMinute, where the fields agree but a minute lies between.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBack,
    ::testing::Values(
        ReadBackCase{"Same", At(2024, 5, 17, 9, 30, 10), At(2024, 5, 17, 9, 30, 10), true},
        ReadBackCase{"NextSecond", At(2024, 5, 17, 9, 30, 10), At(2024, 5, 17, 9, 30, 11), true},
        ReadBackCase{"TwoAhead", At(2024, 5, 17, 9, 30, 10), At(2024, 5, 17, 9, 30, 12), false},
        ReadBackCase{"Behind", At(2024, 5, 17, 9, 30, 10), At(2024, 5, 17, 9, 30, 9), false},
        // A set at :59 that reads back the next minute, hour, day and year is right.
        ReadBackCase{"AcrossTheMinute", At(2024, 5, 17, 9, 30, 59), At(2024, 5, 17, 9, 31, 0),
                     true},
        ReadBackCase{"AcrossTheYear", At(2024, 12, 31, 23, 59, 59), At(2025, 1, 1, 0, 0, 0), true},
        ReadBackCase{"SameSecondOtherMinute", At(2024, 5, 17, 9, 30, 10),
                     At(2024, 5, 17, 9, 31, 10), false},
        ReadBackCase{"InvalidRecord", At(2024, 5, 17, 9, 30, 10), At(2024, 13, 17, 9, 30, 10),
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// 95,999 ms count as 95 whole seconds: 9:58:30 plus 1:35 gives 10:00:05. The day and weekday stay
// those of the base.
TEST(LiveClock, CountsOnWithinTheDay) {
    const SystemTime base = At(2024, 5, 17, 9, 58, 30);
    auto t = orv::ExtrapolateClock(base, 95'999);
    ASSERT_FALSE(t.bPastMidnight);
    EXPECT_EQ(t.shown.hour, 10);
    EXPECT_EQ(t.shown.minute, 0);
    EXPECT_EQ(t.shown.second, 5);
    EXPECT_EQ(t.shown.day, 17);
    EXPECT_EQ(t.shown.dayOfWeek, base.dayOfWeek);
}

// From 23:59:58, 1,999 ms still shows second 59, while 2,000 ms lands exactly on midnight and
// already counts as past it.
TEST(LiveClock, StopsCountingAtMidnight) {
    const SystemTime base = At(2024, 5, 17, 23, 59, 58);
    auto t = orv::ExtrapolateClock(base, 1'999);
    ASSERT_FALSE(t.bPastMidnight);
    EXPECT_EQ(t.shown.second, 59);
    EXPECT_TRUE(orv::ExtrapolateClock(base, 2'000).bPastMidnight);
    // Days later the count (64-bit milliseconds) still says so.
    EXPECT_TRUE(orv::ExtrapolateClock(At(2024, 5, 17, 0, 0, 0), 5'000'000'000ull).bPastMidnight);
}

// The wait is 1000 less the milliseconds, except that a time already on the whole second waits 0
// and not 1000.
TEST(WholeSecond, WaitsForTheNextOne) {
    SystemTime t = At(2024, 5, 17, 9, 0, 0);
    EXPECT_EQ(orv::MsToNextWholeSecond(t), 0u);
    t.milliseconds = 1;
    EXPECT_EQ(orv::MsToNextWholeSecond(t), 999u);
    t.milliseconds = 999;
    EXPECT_EQ(orv::MsToNextWholeSecond(t), 1u);
}

// The count starts at 2000-01-01 0:00:00. 2000 is a leap year, so 1 March lies 60 days on, and the
// extra second makes 5,184,001.
TEST(Seconds, SinceTwoThousandAndBack) {
    EXPECT_EQ(orv::RtcSeconds(At(2000, 1, 1, 0, 0, 0)), 0);
    EXPECT_EQ(orv::RtcSeconds(At(2000, 3, 1, 0, 0, 1)), (31 + 29) * 86400 + 1);
    const SystemTime t = At(2028, 2, 29, 23, 59, 59);
    // The step may be negative, and it carries over the leap day in both directions.
    EXPECT_EQ(orv::AddSeconds(t, 1), At(2028, 3, 1, 0, 0, 0));
    EXPECT_EQ(orv::AddSeconds(t, -86400), At(2028, 2, 28, 23, 59, 59));
    EXPECT_EQ(orv::DayOfWeek(2024, 5, 17), 5); // a Friday
    // A stamp holds the year as an offset from 2000, so 2028 is stored as 28; converting back
    // restores the same record.
    orv::CalibStamp s = orv::ToCalibStamp(t);
    EXPECT_EQ(s, (orv::CalibStamp{28, 2, 29, 23, 59, 59}));
    EXPECT_EQ(orv::FromCalibStamp(s), t);
    EXPECT_FALSE(orv::IsValidRtc(At(2023, 2, 29, 0, 0, 0)));
}

// Seconds that passed on the two clocks over one calibration, and the device's error expected from
// them.
struct PpmCase {
    const char* name;
    int64_t pcSeconds;
    int64_t deviceSeconds;
    float ppm;
};

class CalibrationMaths : public ::testing::TestWithParam<PpmCase> {};

TEST_P(CalibrationMaths, DeviceErrorInPpm) {
    const PpmCase& c = GetParam();
    // The arguments are device start, PC start, device end, PC end. The starts differ, 1000 and
    // 5000, so the figure comes out right only if it is taken from the elapsed times.
    EXPECT_FLOAT_EQ(orv::CalibrationPpm(1000, 5000, 1000 + c.deviceSeconds, 5000 + c.pcSeconds),
                    c.ppm);
}

// The figure is (device - PC) / PC * 1,000,000: 3 seconds gained in 20,000 give 150, 1 second in
// 86,400 gives about 11.574. Positive means the device runs fast.
INSTANTIATE_TEST_SUITE_P(Cases, CalibrationMaths,
                         ::testing::Values(PpmCase{"Fast", 20000, 20003, 150.0f},
                                           PpmCase{"Slow", 20000, 19997, -150.0f},
                                           PpmCase{"Exact", 14400, 14400, 0.0f},
                                           PpmCase{"OneSecondInADay", 86400, 86401, 11.574074f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalibrationMaths, SixtyNinePpmIsTheLimit) {
    using orv::CalibVerdict;
    // The limit is inclusive on both sides, and 69.5 is judged before any rounding, so it is
    // already too fast.
    EXPECT_EQ(orv::JudgeCalibration(69.0f), CalibVerdict::Accurate);
    EXPECT_EQ(orv::JudgeCalibration(-69.0f), CalibVerdict::Accurate);
    EXPECT_EQ(orv::JudgeCalibration(69.5f), CalibVerdict::Faster);
    EXPECT_EQ(orv::JudgeCalibration(-150.9f), CalibVerdict::Slower);
    // The byte holds the magnitude with the fraction cut off; the sign is lost. 3.0e20 is beyond a
    // 64-bit integer and gives 0.
    EXPECT_EQ(orv::CompensationByte(69.5f), 69);
    EXPECT_EQ(orv::CompensationByte(-150.9f), 150);
    EXPECT_EQ(orv::CompensationByte(300.0f), 44); // the low 8 bits of 300
    EXPECT_EQ(orv::CompensationByte(3.0e20f), 0);
}

TEST(CalibrationMaths, FourHoursOfPcTimeSigned) {
    EXPECT_TRUE(orv::CalibrationLongEnough(100, 100 + 14400));
    EXPECT_FALSE(orv::CalibrationLongEnough(100, 100 + 14399));
    // A PC clock set back between start and end does not pass as a long interval.
    EXPECT_FALSE(orv::CalibrationLongEnough(100000, 100));
}

TEST(Compensation, DigitalRowsAndCodes) {
    // Set: rows 0..3 are codes 0..3, rows 4..6 codes 5..7; 4 is never sent.
    const int codes[7] = {0, 1, 2, 3, 5, 6, 7};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(orv::DigitalCodeFromRow(row), codes[row]) << row;
    // Rows outside 0..6 have no code and give -1.
    EXPECT_EQ(orv::DigitalCodeFromRow(-1), -1);
    EXPECT_EQ(orv::DigitalCodeFromRow(7), -1);
    // Code 4 shows "+ 30" on opening and "No adjustment" after Get; 5..7 the minus rows in both.
    EXPECT_EQ(orv::DigitalRowOnOpening(4), 3);
    EXPECT_EQ(orv::DigitalRowByGet(4), 0);
    for (int code : {5, 6, 7}) {
        EXPECT_EQ(orv::DigitalRowOnOpening(code), code - 1);
        EXPECT_EQ(orv::DigitalRowByGet(code), code - 1);
    }
    for (int code : {0, 1, 2, 3}) {
        EXPECT_EQ(orv::DigitalRowOnOpening(code), code);
        EXPECT_EQ(orv::DigitalRowByGet(code), code);
    }
    // A calibration's ppm byte in the digital position has no row.
    EXPECT_EQ(orv::DigitalRowOnOpening(8), -1);
    EXPECT_EQ(orv::DigitalRowByGet(69), -1);
}

// The first half of the table is mirrored: row 0 is code 31 and row 31 is code 0, while rows 32
// and 62 equal their codes. 63 is out of range in both directions.
TEST(Compensation, AnalogRowsAndCodes) {
    EXPECT_EQ(orv::AnalogRowFromCode(0), 31);
    EXPECT_EQ(orv::AnalogRowFromCode(32), 32);
    EXPECT_EQ(orv::AnalogRowFromCode(31), 0);
    EXPECT_EQ(orv::AnalogRowFromCode(62), 62);
    EXPECT_EQ(orv::AnalogRowFromCode(63), -1);
    // The round trip over the 63 rows also shows that no two of them share a code.
    for (int row = 0; row < 63; ++row)
        EXPECT_EQ(orv::AnalogRowFromCode(orv::AnalogCodeFromRow(row)), row) << row;
    EXPECT_EQ(orv::AnalogCodeFromRow(31), 0);
    EXPECT_EQ(orv::AnalogCodeFromRow(orv::kAnalogNoAdjustmentRow), 0);
    EXPECT_EQ(orv::AnalogCodeFromRow(0), 31);
    EXPECT_EQ(orv::AnalogCodeFromRow(63), -1);
    EXPECT_EQ(orv::AnalogStepsOfRow(32), -1);
}

// Bit 0x08 is the on bit and the high four bits are the number. With the bit set the row is the
// number plus 1: 0x48 gives 4 + 1 = 5.
TEST(RemoteId, SameRuleForEveryReading) {
    EXPECT_EQ(orv::RemoteIdRow(0x00), 0);
    EXPECT_EQ(orv::RemoteIdRow(0xF0), 0); // number without the on bit
    EXPECT_EQ(orv::RemoteIdRow(0x08), 1);
    EXPECT_EQ(orv::RemoteIdRow(0x48), 5);
    EXPECT_EQ(orv::RemoteIdRow(0xF8), 16);
}

} // namespace
