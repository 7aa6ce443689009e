// The simulator's device clock, its schedules from the chain file and the remote-control ID, read
// through the real link on the pipe (manual clock).
#include "link/tuningcontrol.h"
#include "tests/sim/simclock.h"
#include "tests/sim/simcommands.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

namespace {

using orvtest::LinkRig;
using orvtest::Wire;

// A parse failure is recorded as a non-fatal EXPECT and the chain is returned anyway, since
// gtest's ASSERT macros cannot be used in a function that returns a value.
orvsim::SimChain Chain(const std::string& text) {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error;
    return chain;
}

class SimClock : public LinkRig, public ::testing::Test {
protected:
    // The adjacent literals join into a single line describing one device. Schedule numbers in
    // this text count from 1, while the link calls in the tests count from 0. Each scheduled day
    // lists four start times.
    SimClock()
        : LinkRig(Chain("device 00 type=7 code=MX0808 sources=8 sinks=8 features=0x0CF4 "
                        "presets=8 schedules=4 clock=2024-05-17T23:59:58 clockbattery=low "
                        "poweron=2 schedule2=on schedule2.weekday=07:30/1,12:00/skip,"
                        "18:00/sleep,00:00/8 schedule3=off schedule3.sat=09:00/3,10:00/4,"
                        "11:00/5,12:00/6\n")) {}
    void SetUp() override { StartLink(Wire::Pipe); }
    void TearDown() override { StopLink(); }

    // Asks for the time through the link, so the tests see what a client would. A failed read is
    // reported without ending the test.
    orv::SystemTime Read() {
        orv::SystemTime t;
        EXPECT_EQ(orv::TcGetRtcDateTime(nullptr, &t), orv::Err_None);
        return t;
    }
    // Hands out the live device, so callers hold engine.Mutex() while they use it.
    orvsim::SimDevice& Root() { return *engine.Chain().Root(); }
};

TEST_F(SimClock, RunsOnItsOwnAcrossMidnight) {
    orv::SystemTime t = Read();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 58);
    // From 23:59:58, 2500 ms leads to half a second past midnight, so the date moves to the 18th
    // while the second reads 0.
    clock.Advance(2500);
    t = Read();
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.day, 18);
    EXPECT_EQ(t.dayOfWeek, 6); // Saturday
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
}

TEST_F(SimClock, ASetStartsTheClockAtTheWholeSecondGiven) {
    orv::SystemTime set;
    set.year = 2030;
    set.month = 12;
    set.day = 31;
    set.dayOfWeek = 2;
    set.hour = 23;
    set.minute = 59;
    set.second = 59;
    ASSERT_EQ(orv::TcSetRtcDateTime(nullptr, set), orv::Err_None);
    {
        std::lock_guard lock(engine.Mutex());
        // The blob holds the year as an offset from 2000, then month, day, weekday, hour, minute
        // and second.
        EXPECT_EQ(Root().blobs["rtc"], (std::vector<uint8_t>{30, 12, 31, 2, 23, 59, 59}));
        // The set must also restart the fraction of a second. With under 200 ms elapsed, the 1000
        // ms step below crosses exactly one second boundary, into the new year.
        EXPECT_LT(orvsim::SimClockSubSecondMs(Root()), 200);
    }
    clock.Advance(1000);
    const orv::SystemTime t = Read();
    EXPECT_EQ(t.year, 2031);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    // A set that is no date is refused.
    set.month = 13;
    EXPECT_NE(orv::TcSetRtcDateTime(nullptr, set), orv::Err_None);
}

TEST_F(SimClock, DriftsAtTheSetRateOrStops) {
    {
        // The lock covers only direct access to the device and is released before the clock
        // advances or the link is used.
        std::lock_guard lock(engine.Mutex());
        orvsim::SimSetClock(Root(), {24, 3, 1, 5, 0, 0, 0});
        orvsim::SimSetClockDrift(Root(), 250.0);
    }
    clock.Advance(16000 * 1000u); // 16000 s at +250 ppm: four seconds gained
    {
        std::lock_guard lock(engine.Mutex());
        // 16000 s is 4:26:40, and the four seconds gained make it 4:26:44.
        EXPECT_EQ(orvsim::SimReadClock(Root()), (orvsim::SimRtc{24, 3, 1, 5, 4, 26, 44}));
        orvsim::SimSetClockDrift(Root(), -150.0);
    }
    clock.Advance(20000 * 1000u); // three seconds lost
    {
        std::lock_guard lock(engine.Mutex());
        // 20000 s is 5:33:20, which takes 4:26:44 to 10:00:04; losing three seconds leaves
        // 10:00:01.
        EXPECT_EQ(orvsim::SimReadClock(Root()), (orvsim::SimRtc{24, 3, 1, 5, 10, 0, 1}));
        orvsim::SimStopClock(Root(), true);
    }
    clock.Advance(3600 * 1000u);
    const orv::SystemTime t = Read();
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 1);
}

TEST_F(SimClock, ChainSchedulesAndStatus) {
    // Starts at 9, a value neither schedule reports, so a call that leaves it untouched fails the
    // check.
    uint8_t enabled = 9;
    uint8_t table[84] = {};
    ASSERT_EQ(orv::TcAcquireSchedule(nullptr, 1, &enabled, table, 84), orv::Err_None);
    EXPECT_EQ(enabled, 1);
    // Sunday empty, Monday 7:30 preset 1, 12:00 Skip (8 presets), 18:00 Sleep, 0:00 preset 8.
    EXPECT_EQ(table[0], 0);
    const uint8_t monday[12] = {7, 30, 0, 12, 0, 8, 18, 0, 9, 0, 0, 7};
    // A day takes 12 bytes, four slots of hour, minute and zero-based preset, so Monday as day 1
    // fills bytes 12 to 23.
    EXPECT_EQ(std::vector<uint8_t>(table + 12, table + 24),
              std::vector<uint8_t>(monday, monday + 12));
    ASSERT_EQ(orv::TcAcquireSchedule(nullptr, 2, &enabled, table, 84), orv::Err_None);
    EXPECT_EQ(enabled, 0);
    // Saturday is day 6 and starts at 6 * 12 = 72 with the hour 9. Byte 83 is the preset of its
    // fourth slot, 6 stored as 5.
    EXPECT_EQ(table[72], 9);
    EXPECT_EQ(table[83], 5);

    uint8_t av[56 + 44] = {};
    uint16_t got = 0;
    ASSERT_EQ(orv::TcGetAVSetting(nullptr, av, sizeof av, &got), orv::Err_None);
    const uint8_t* trailer = av + 56;
    // The power-on schedule is zero-based here, so poweron=2 reads as 1; in the next byte schedule
    // 2 is bit 1, giving 0x02.
    EXPECT_EQ(trailer[3] & 0x0F, 1);  // powered-on schedule 2
    EXPECT_EQ(trailer[4], 0x02);      // schedule 2 enabled
    EXPECT_EQ(trailer[32], 4);        // schedules
    EXPECT_EQ(trailer[33], 8);        // presets
    EXPECT_EQ(trailer[37] & 0x01, 1); // clock battery low
}

TEST_F(SimClock, RemoteIdShowsInTheStatus) {
    const uint8_t on[4] = {16, 0, 0, 0};
    ASSERT_EQ(orv::TcSetOption(nullptr, 1, on), orv::Err_None);
    {
        std::lock_guard lock(engine.Mutex());
        EXPECT_EQ(orvsim::SimTrailer(Root())[17], 0xF8);
    }
    const uint8_t off[4] = {0, 0, 0, 0};
    ASSERT_EQ(orv::TcSetOption(nullptr, 1, off), orv::Err_None);
    const uint8_t tooHigh[4] = {17, 0, 0, 0};
    EXPECT_NE(orv::TcSetOption(nullptr, 1, tooHigh), orv::Err_None);
    std::lock_guard lock(engine.Mutex());
    // Still 0x00 after the refused ID 17, so a rejected option leaves the earlier value in place.
    EXPECT_EQ(orvsim::SimTrailer(Root())[17], 0x00);
}

TEST(SimClockChain, BadValuesAreReportedWithTheirLine) {
    const char* bad[] = {
        "device 00 type=7 clock=2024-02-30T00:00:00",
        "device 00 type=7 clock=yesterday",
        "device 00 type=7 clockdrift=fast",
        "device 00 type=7 clockstopped=2",
        "device 00 type=7 poweron=9",
        "device 00 type=7 schedule1=maybe",
        "device 00 type=7 schedule1.mon=07:00/1,08:00/2",
        "device 00 type=7 schedule1.mon=07:00/1,08:00/2,09:00/3,24:00/4",
        "device 00 type=7 schedule1.mon=07:00/1,08:00/2,09:00/3,10:00/101",
        "device 00 type=7 schedule1.someday=07:00/1,08:00/2,09:00/3,10:00/4",
    };
    for (const char* text : bad) {
        orvsim::SimChain chain;
        std::string error;
        EXPECT_FALSE(chain.Parse(text, &error)) << text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
    orvsim::SimChain chain;
    std::string error;
    // "schedules" stays the count of schedules.
    EXPECT_TRUE(chain.Parse("device 00 type=7 schedules=8 clock=now clockdrift=-12.5", &error))
        << error;
    EXPECT_EQ(chain.Root()->scheduleCount, 8);
}

} // namespace
