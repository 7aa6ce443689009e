#pragma once
// One weekly schedule of a device: 7 days (Sunday first) x 4 start times, each an hour, a minute
// and a preset value (0..P-1 a preset, P Skip, P + 1 Sleep, with P the device's preset count),
// 84 bytes as the device keeps them. The rules the schedule page shows and edits it by: the
// order of a day's start times, the coloured segments of a day's bar and the span of a preset
// around a segment.
#include "link/texttable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

inline constexpr int kScheduleDays = 7;
inline constexpr int kScheduleSlots = 4;
inline constexpr int kDaySegments = 5;
inline constexpr int kMinutesPerDay = 1440;

struct TimeTable {
    uint8_t b[kScheduleDays][kScheduleSlots][3] = {};

    uint8_t Hour(int d, int s) const { return b[d][s][0]; }
    uint8_t Minute(int d, int s) const { return b[d][s][1]; }
    uint8_t Preset(int d, int s) const { return b[d][s][2]; }
    // The 84 bytes in the device's order.
    uint8_t* Bytes() { return &b[0][0][0]; }
    const uint8_t* Bytes() const { return &b[0][0][0]; }
    bool IsEmpty() const;
    bool operator==(const TimeTable&) const = default;
};
static_assert(sizeof(TimeTable) == 84);

// A start time is set when its hour is below 24 and its minute below 60.
inline bool IsValidStartTime(int hour, int minute) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60;
}

// 0 when the four start times of a day are in order (Time 4 at 0:00 is the end of the day and
// exempt); else k (1..3) when Time k + 1 is earlier than Time k. Equal times pass.
int CheckTimeOrder(const int hour[kScheduleSlots], const int minute[kScheduleSlots]);

// Day choice of the Apply combo: 0..6 a day, 7 Weekday, 8 Weekend, 9 Everyday.
inline constexpr int kDaySelectWeekday = 7;
inline constexpr int kDaySelectWeekend = 8;
inline constexpr int kDaySelectEveryday = 9;
// The days a choice covers, in order; empty for an unknown choice.
std::vector<int> DaysOfSelection(int daySelect);
// The day shown after Apply: Monday for Weekday, the day itself for a single day, else Sunday.
int FirstDayOfSelection(int daySelect);

// The four boundaries of a day's start times and the day's ends, in minutes: b0 = 0,
// b1..b4 the start times clamped to 0..1440 (b4 = 1440 when Time 4 is 0:00), b5 = 1440.
std::array<int, kDaySegments + 1> DayBoundaries(const TimeTable& table, int day);

struct SegmentSpan {
    int left = 0;
    int right = 0; // exclusive
    bool operator==(const SegmentSpan&) const = default;
};
// The five segments of a day's bar over a ruler that starts at x0 and is width wide; px is one
// scaled pixel. Every segment is at least px wide.
std::array<SegmentSpan, kDaySegments> DaySegments(const TimeTable& table, int day, int x0,
                                                  int width, int px);

// The slot (0..3) whose colour each segment takes, -1 for none; nullopt when no start time of
// the week has a real preset (the bars stay uncoloured). A slot whose preset value is above
// P + 1 lets the colour before it run on; Time 4's colour runs on into the next day's first
// segment (Saturday into Sunday).
using SegmentColours = std::array<std::array<int, kDaySegments>, kScheduleDays>;
std::optional<SegmentColours> ComputeSegmentColours(const TimeTable& table, int presetCount);

// The segment where the bar of the day before meets this one at midnight: segment 0 of a day and
// segment 4 of the day before.
struct DaySegment {
    int day = -1;
    int segment = -1;
    bool operator==(const DaySegment&) const = default;
};
DaySegment TwinSegment(DaySegment s);

// Slots as day and slot index.
struct DaySlot {
    int day = 0;
    int slot = 0;
    bool operator==(const DaySlot&) const = default;
};
// The start time that begins a segment (segment 0: Time 4 of the day before) and the one that
// ends it (segment 4: Time 1 of the next day).
DaySlot SlotBeginningSegment(DaySegment s);
DaySlot SlotEndingSegment(DaySegment s);

// The span of a real preset around a segment: from the start time that begins it, walking back
// (that slot included) to the first slot with a preset value below P, and walking forward (that
// slot excluded) to the next such slot. nullopt when either walk finds none.
struct PresetSpan {
    DaySlot begin;
    DaySlot end;
};
std::optional<PresetSpan> FindPresetSpan(const TimeTable& table, int presetCount, DaySegment s);

// The schedule's own words in the three languages: 1 "Skip", 2 "Sleep", 3 "(Skip)", 4 "(Sleep)"
// (the preset lists and cells), 5 and 6 the cell's time before and after noon, 7 "AM", 8 "PM"
// (the span popup), 9 "0 AM", 10 "12 PM" (the ruler's marks). Times are written as the time
// pickers write them in the same language: "9:00 AM", "上午 9:00".
extern const KeyedText g_ScheduleWordText[];

// The time of a table cell in the language's column: "%d:%02d AM" on a 12-hour clock (0 shows
// as 12), "--------" when the start time is not set.
std::string SlotTimeText(int hour, int minute, int language);
// The preset of a table cell: "(%d)" with the preset number, "(Skip)", "(Sleep)", "----" when
// the start time is not set or the value selects nothing.
std::string SlotPresetText(int hour, int minute, int value, int presetCount, int language);
// The span popup's text from its format (key 38 of the page's texts): preset number, the day's
// name (dayNames, Sunday first), hour on a 12-hour clock (0 and 12 as 12, as the table writes
// it), minute and "AM"/"PM" of both ends, the words in the language's column.
std::string PresetSpanText(const char* format, const TimeTable& table, const PresetSpan& span,
                           const char* const dayNames[kScheduleDays], int language);

// English day names, Sunday first.
extern const char* const kEnglishDayNames[kScheduleDays];

} // namespace orv
