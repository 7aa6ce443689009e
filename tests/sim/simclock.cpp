/*
 * Simulates a device's real-time clock and fills in its schedules, keeping everything in the
 * device's blobs and status trailer. No timer runs: each read or control loads the clock state,
 * adds the ticks gone by since the last call and stores it again. Chain-file keys are parsed first
 * and leave their results in blobs, some under temporary "chain." names. When the engine registers
 * its commands, those are turned into final schedule and status bytes, which need the device's
 * preset count. From then on the handlers for 0x0F, 0x1C and 0x1D set options, set the clock and
 * read it.
 */
#include "tests/sim/simclock.h"

#include "platform/clock.h"
#include "tests/sim/simcommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

namespace orvsim {

namespace {

constexpr uint8_t kOk = 0x80;
constexpr uint8_t kBadParameter = 0x88;
constexpr int64_t kNsPerSecond = 1000000000;
// Both marks lie above 99, the highest preset index ParseSlot stores, so ApplyChainState can tell
// them from a real preset.
constexpr uint8_t kSkipMark = 0xFE; // resolved against the preset count when the engine starts
constexpr uint8_t kSleepMark = 0xFF;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year. For 2000-01-01
    // y becomes 1999, so era is 4, yoe 399, doy 306 and doe 146037. The result is 4 * 146097 +
    // 146037 - 719468 = 10957.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is moved down by 399 first to get the
    // floor.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // From March on, each run of five months has 153 days (31, 30, 31, 30, 31), which this integer
    // formula turns into the days before month m.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same years from March and eras of 400 years or 146097
// days.
void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on an era's final
    // day: doe 146096 gives 145999 / 365 = 399, while without it 146000 / 365 would give 400, a
    // year too many.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kEpoch2000 = DaysFromCivil(2000, 1, 1);

// Subtracts the first of this month from the first of the next, with December going on to January
// of the next year, so leap years come out right without a table.
int MonthDays(int y, int m) {
    return static_cast<int>(DaysFromCivil(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) -
                            DaysFromCivil(y, m, 1));
}

// Reads seven bytes, so callers check the size first. The month is tested before MonthDays uses
// it. The weekday is only checked for range, not against the date.
bool ValidRecord(const uint8_t* t) {
    return t[1] >= 1 && t[1] <= 12 && t[2] >= 1 && t[2] <= MonthDays(2000 + t[0], t[1]) &&
           t[3] <= 6 && t[4] < 24 && t[5] < 60 && t[6] < 60;
}

// Leaves out the weekday, t[3]. For 2024-01-01 00:00:00 the result is 8766 days * 86400 =
// 757382400.
int64_t RecordSeconds(const uint8_t* t) {
    const int64_t days = DaysFromCivil(2000 + t[0], t[1], t[2]) - kEpoch2000;
    return days * 86400 + t[4] * 3600 + t[5] * 60 + t[6];
}

// Works out the weekday from the date, with 0 for Sunday: day 8766 (2024-01-01) gives (8766 + 6) %
// 7 = 1, Monday. So a clock set with the wrong weekday reads back with the right one.
SimRtc RecordOf(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // The remainder of a negative count is negative too. Moving it up by a day and the day count
    // down by one keeps the time of day within 0..86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days + kEpoch2000, &y, &m, &d);
    // 2000-01-01 was a Saturday.
    const int weekday = static_cast<int>(((days + 6) % 7 + 7) % 7);
    return {static_cast<uint8_t>(y - 2000),    static_cast<uint8_t>(m),
            static_cast<uint8_t>(d),           static_cast<uint8_t>(weekday),
            static_cast<uint8_t>(rest / 3600), static_cast<uint8_t>(rest % 3600 / 60),
            static_cast<uint8_t>(rest % 60)};
}

// Stored in a blob byte by byte, so it must stay trivially copyable, without pointers or strings.
struct ClockState {
    int64_t deviceNs = 0; // device time since 2000-01-01 00:00:00
    // Has a meaning only once started is set.
    uint32_t lastTick = 0;
    uint8_t started = 0;
    uint8_t stopped = 0;
    uint8_t fromHostNow = 0; // start at the host's local time when first asked
    double ppm = 0;
};

const char* const kStateKey = "rtc.state";

ClockState LoadState(SimDevice& d) {
    ClockState s;
    auto it = d.blobs.find(kStateKey);
    // A blob of another size cannot be this struct, so it is passed over and the state is built
    // anew from the "rtc" record or the default.
    if (it != d.blobs.end() && it->second.size() == sizeof s) {
        std::memcpy(&s, it->second.data(), sizeof s);
        return s;
    }
    // A record stored before the clock existed (or none: 2024-01-01, a Monday, midnight).
    SimRtc start{24, 1, 1, 1, 0, 0, 0};
    auto rtc = d.blobs.find("rtc");
    if (rtc != d.blobs.end() && rtc->second.size() == 7 && ValidRecord(rtc->second.data()))
        std::memcpy(start.data(), rtc->second.data(), 7);
    s.deviceNs = RecordSeconds(start.data()) * kNsPerSecond;
    return s;
}

void StoreState(SimDevice& d, const ClockState& s) {
    std::vector<uint8_t>& blob = d.blobs[kStateKey];
    blob.resize(sizeof s);
    std::memcpy(blob.data(), &s, sizeof s);
}

// Builds the count from the broken-down local time, not from time_t, so that the zone and summer
// time are already in it. tm_year counts from 1900 and tm_mon from 0.
int64_t HostLocalSeconds() {
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return (days - kEpoch2000) * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Brings the clock up to the installed clock's now.
ClockState Advance(SimDevice& d) {
    // The first call only starts the clock, and a host time asked for by clock=now is read here
    // rather than when the chain file is parsed. Later calls add the time gone by.
    ClockState s = LoadState(d);
    const uint32_t now = orv::TickMs();
    if (!s.started) {
        s.started = 1;
        if (s.fromHostNow)
            s.deviceNs = HostLocalSeconds() * kNsPerSecond;
    } else if (!s.stopped) {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. A gap of 2^32 ms or more, about 49.7 days, loses whole turns of the counter.
        const int64_t dt = static_cast<uint32_t>(now - s.lastTick);
        // One ppm of a millisecond is one nanosecond, so dt * ppm is already in nanoseconds. With
        // dt 1000 and ppm 50 the clock moves by 1000050000 ns.
        s.deviceNs += dt * 1000000 + std::llround(static_cast<double>(dt) * s.ppm);
    }
    // Updated for a stopped clock too, otherwise the whole time it stood still would be added once
    // it runs again.
    s.lastTick = now;
    StoreState(d, s);
    return s;
}

SimRtc ReadNow(SimDevice& d) {
    const ClockState s = Advance(d);
    int64_t seconds = s.deviceNs / kNsPerSecond;
    // Rounds down, not toward zero, for a time before 2000.
    if (s.deviceNs < 0 && s.deviceNs % kNsPerSecond)
        --seconds;
    return RecordOf(seconds);
}

// Advance comes first so that the clock counts as started and lastTick is now. The new second then
// begins at this moment, and a later read cannot replace it with the host's time. The record must
// already be valid; a stopped clock takes the new time and stays stopped.
void SetNow(SimDevice& d, const uint8_t* record) {
    ClockState s = Advance(d);
    s.deviceNs = RecordSeconds(record) * kNsPerSecond;
    s.fromHostNow = 0;
    StoreState(d, s);
    d.blobs["rtc"].assign(record, record + 7);
}

std::string ScheduleKey(int schedule) {
    char text[16];
    std::snprintf(text, sizeof text, "schedule.%02X", schedule);
    return text;
}

// Bit 0 is Sunday and bit 6 Saturday, so 0x3E is Monday to Friday and 0x41 the two weekend days.
bool ParseDays(const std::string& text, uint8_t* mask) {
    static const char* const names[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int i = 0; i < 7; ++i)
        if (text == names[i]) {
            *mask = static_cast<uint8_t>(1u << i);
            return true;
        }
    if (text == "weekday")
        *mask = 0x3E;
    else if (text == "weekend")
        *mask = 0x41;
    else if (text == "all")
        *mask = 0x7F;
    else
        return false;
    return true;
}

// "HH:MM/P" with P a preset number (1..100), skip or sleep.
bool ParseSlot(const std::string& text, uint8_t out[3]) {
    // "08:30/5" gives 8, 30 and 4, since presets are stored from 0. The %c in the scan catches
    // extra text: "08:30x/5" converts three items instead of two and is refused. out is written
    // only on success.
    const auto slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    int hour = -1, minute = -1;
    char tail = 0;
    if (std::sscanf(text.substr(0, slash).c_str(), "%d:%d%c", &hour, &minute, &tail) != 2 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const std::string preset = text.substr(slash + 1);
    uint8_t value = 0;
    if (preset == "skip") {
        value = kSkipMark;
    } else if (preset == "sleep") {
        value = kSleepMark;
    } else {
        char* end = nullptr;
        const long n = std::strtol(preset.c_str(), &end, 10);
        if (preset.empty() || *end || n < 1 || n > 100)
            return false;
        value = static_cast<uint8_t>(n - 1);
    }
    out[0] = static_cast<uint8_t>(hour);
    out[1] = static_cast<uint8_t>(minute);
    out[2] = value;
    return true;
}

// "schedule3.mon" gives 3 with days "mon", and "schedule3" gives 3 with days empty. Anything but a
// single digit 1..8 after the prefix gives 0.
int ScheduleKeyNumber(const std::string& key, std::string* days) {
    if (key.rfind("schedule", 0) != 0)
        return 0;
    std::string rest = key.substr(8);
    const auto dot = rest.find('.');
    *days = dot == std::string::npos ? "" : rest.substr(dot + 1);
    rest = rest.substr(0, dot);
    if (rest.size() != 1 || rest[0] < '1' || rest[0] > '8')
        return 0;
    return rest[0] - '0';
}

std::vector<uint8_t>& ChainSchedule(SimDevice& d, int schedule) {
    // resize adds a zero byte the first time and keeps the bits already set after that. The bits
    // tell ApplyChainState which schedules the chain file named.
    d.blobs["chain.schedules"].resize(1);
    d.blobs["chain.schedules"][0] |= static_cast<uint8_t>(1u << schedule);
    // The 85 bytes are one enable byte and then 7 days of 4 starts, each of hour, minute and
    // preset: 1 + 7 * 4 * 3.
    return SimBlob(d, ScheduleKey(schedule), 85);
}

// What the chain file said, once the device's counts are final.
void ApplyChainState(SimDevice& d) {
    // Moves the blob out and erases it, so the temporary entries do not stay on the device and a
    // second call finds nothing to apply.
    auto take = [&](const char* key) -> std::vector<uint8_t> {
        auto it = d.blobs.find(key);
        if (it == d.blobs.end())
            return {};
        std::vector<uint8_t> v = std::move(it->second);
        d.blobs.erase(it);
        return v;
    };
    const std::vector<uint8_t> schedules = take("chain.schedules");
    const std::vector<uint8_t> powerOn = take("chain.poweron");
    const std::vector<uint8_t> battery = take("chain.batterylow");
    if (schedules.empty() && powerOn.empty() && battery.empty())
        return;
    std::vector<uint8_t>& trailer = SimTrailer(d);
    for (int s = 0; s < 8 && !schedules.empty(); ++s) {
        if (!(schedules[0] & (1u << s)))
            continue;
        std::vector<uint8_t>& blob = SimBlob(d, ScheduleKey(s), 85);
        // The enable byte is at 0 and the first start at 1..3, so the preset bytes are at 3, 6 and
        // so on up to 84. With 16 presets, numbered 0..15, skip becomes 16 and sleep 17.
        for (size_t i = 3; i < blob.size(); i += 3) {
            if (blob[i] == kSkipMark)
                blob[i] = static_cast<uint8_t>(d.presetCount);
            else if (blob[i] == kSleepMark)
                blob[i] = static_cast<uint8_t>(d.presetCount + 1);
        }
        const uint8_t bit = static_cast<uint8_t>(1u << s);
        // The status has one enable bit per schedule here, which must agree with the first byte of
        // the schedule's blob. Bits of schedules the file did not name are kept.
        trailer[4] = blob[0] ? (trailer[4] | bit) : (trailer[4] & ~bit);
    }
    // The powered-on schedule, counted from 0, fills the low four bits; the high four belong to
    // something else and are kept.
    if (!powerOn.empty())
        trailer[3] = static_cast<uint8_t>((trailer[3] & 0xF0) | (powerOn[0] & 0x0F));
    if (!battery.empty())
        trailer[37] |= 0x01;
}

} // namespace

// Uses LoadState, not Advance, throughout: Advance would start the clock while the file is still
// being read and use up clock=now too early. error may be null.
int SimClockChainKey(SimDevice& d, const std::string& key, const std::string& value,
                     std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error)
            *error = why + ": " + key + "=" + value;
        return -1;
    };
    if (key == "clock") {
        ClockState s = LoadState(d);
        if (value == "now") {
            s.fromHostNow = 1;
        } else {
            int y = 0, mo = 0, da = 0, h = 0, mi = 0, se = 0;
            char tail = 0;
            // The seventh conversion succeeds only if text follows the seconds, which makes the
            // count 7 and the value bad. The year limit of 2255 is what fits in the record's byte.
            if (std::sscanf(value.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &da, &h, &mi, &se,
                            &tail) != 6 ||
                y < 2000 || y > 2255 || mo < 1 || mo > 12)
                return bad("bad clock time");
            // The weekday is left at 0 because RecordSeconds does not use it.
            const SimRtc r{static_cast<uint8_t>(y - 2000), static_cast<uint8_t>(mo),
                           static_cast<uint8_t>(da),       0,
                           static_cast<uint8_t>(h),        static_cast<uint8_t>(mi),
                           static_cast<uint8_t>(se)};
            if (!ValidRecord(r.data()))
                return bad("bad clock time");
            s.deviceNs = RecordSeconds(r.data()) * kNsPerSecond;
            s.fromHostNow = 0;
        }
        StoreState(d, s);
        return 1;
    }
    if (key == "clockdrift") {
        char* end = nullptr;
        const double ppm = std::strtod(value.c_str(), &end);
        // The limit is ten percent either way, so even the slowest clock still moves forward.
        if (value.empty() || *end || !std::isfinite(ppm) || std::fabs(ppm) > 100000)
            return bad("bad drift");
        ClockState s = LoadState(d);
        s.ppm = ppm;
        StoreState(d, s);
        return 1;
    }
    if (key == "clockstopped") {
        if (value != "0" && value != "1")
            return bad("expected 0 or 1");
        ClockState s = LoadState(d);
        s.stopped = value == "1";
        StoreState(d, s);
        return 1;
    }
    if (key == "clockbattery") {
        if (value != "low" && value != "good")
            return bad("expected low or good");
        if (value == "low")
            d.blobs["chain.batterylow"] = {1};
        else
            d.blobs.erase("chain.batterylow");
        return 1;
    }
    if (key == "poweron") {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || n < 1 || n > 8)
            return bad("expected a schedule 1..8");
        d.blobs["chain.poweron"] = {static_cast<uint8_t>(n - 1)};
        return 1;
    }
    std::string days;
    const int schedule = ScheduleKeyNumber(key, &days);
    if (!schedule)
        return 0;
    if (days.empty()) {
        if (value != "on" && value != "off")
            return bad("expected on or off");
        // Changes only the enable byte, so scheduleN and scheduleN.DAYS may come in either order.
        ChainSchedule(d, schedule - 1)[0] = value == "on" ? 1 : 0;
        return 1;
    }
    uint8_t mask = 0;
    if (!ParseDays(days, &mask))
        return bad("unknown days");
    // All four starts are parsed here before the blob is touched, so a bad value leaves the
    // schedule as it was.
    uint8_t slots[4][3] = {};
    std::stringstream in(value);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        if (n >= 4 || !ParseSlot(part, slots[n]))
            return bad("expected four HH:MM/P start times");
        ++n;
    }
    if (n != 4)
        return bad("expected four HH:MM/P start times");
    std::vector<uint8_t>& blob = ChainSchedule(d, schedule - 1);
    // Each day takes 12 bytes after the enable byte, so Monday starts at 1 + 1 * 12 = 13. A later
    // key replaces the days it names: "all" followed by "sat" changes only Saturday.
    for (int day = 0; day < 7; ++day)
        if (mask & (1u << day))
            std::memcpy(blob.data() + 1 + day * 12, slots, 12);
    return 1;
}

void SimSetClock(SimDevice& d, const SimRtc& time) {
    SetNow(d, time.data());
}

void SimSetClockDrift(SimDevice& d, double ppm) {
    // Counts the time gone by at the old rate before the new one takes effect. SimStopClock does
    // the same for the time up to the stop.
    ClockState s = Advance(d);
    s.ppm = ppm;
    StoreState(d, s);
}

void SimStopClock(SimDevice& d, bool stopped) {
    ClockState s = Advance(d);
    s.stopped = stopped ? 1 : 0;
    StoreState(d, s);
}

SimRtc SimReadClock(SimDevice& d) {
    return ReadNow(d);
}

int SimClockSubSecondMs(SimDevice& d) {
    const ClockState s = Advance(d);
    // The second remainder keeps the result in 0..999 for times before 2000: -1 ns becomes
    // 999999999 ns, which is 999 ms.
    return static_cast<int>(((s.deviceNs % kNsPerSecond) + kNsPerSecond) % kNsPerSecond / 1000000);
}

void RegisterClockCommands(SimEngine& e) {
    using F = const SimFrame&;
    // Must run after the chain file's keys were taken and the preset counts are final, since skip
    // and sleep are resolved here.
    for (auto& [path, device] : e.Chain().Devices())
        ApplyChainState(*e.Chain().Find(path));
    e.SetHandler(0x0F, [](SimEngine&, SimDevice& d, F f) {
        // The first byte picks the option and the other four are its value. Only option 1 has its
        // value checked, with an ID of 0..16.
        if (f.params.size() != 5 || (f.params[0] == 1 && f.params[1] > 16))
            return SimReply::MakeStatus(kBadParameter);
        char key[16];
        std::snprintf(key, sizeof key, "option.%02X", f.params[0]);
        SimBlob(d, key, 4).assign(f.params.begin() + 1, f.params.end());
        if (f.params[0] == 1) {
            const uint8_t id = f.params[1];
            uint8_t& status = SimTrailer(d)[17];
            // ID 0 clears bits 3..7. ID 5 gives 0x08 | 4 << 4 = 0x48, with the low three bits
            // kept.
            status = id == 0 ? static_cast<uint8_t>(status & ~0xF8)
                             : static_cast<uint8_t>((status & 0x07) | 0x08 | ((id - 1) << 4));
        }
        return SimReply::MakeStatus(kOk);
    });
    e.SetHandler(0x1C, [](SimEngine&, SimDevice& d, F f) {
        // The size is tested first because ValidRecord reads seven bytes without knowing the
        // length.
        if (f.params.size() != 7 || !ValidRecord(f.params.data()))
            return SimReply::MakeStatus(kBadParameter);
        SetNow(d, f.params.data());
        return SimReply::MakeStatus(kOk);
    });
    e.SetHandler(0x1D, [](SimEngine&, SimDevice& d, F f) {
        if (!f.params.empty())
            return SimReply::MakeStatus(kBadParameter);
        const SimRtc now = ReadNow(d);
        return SimReply::MakeData(std::vector<uint8_t>(now.begin(), now.end()));
    });
}

} // namespace orvsim
