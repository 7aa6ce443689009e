/*
 * Turns a weekly table of start times into what a schedule page draws: bar geometry, segment
 * colours, preset spans and cell text. The week is treated as a ring of 28 slots numbered day * 4
 * + slot, so a walk past Saturday's last slot comes back to Sunday's first. Four start times cut a
 * day into five segments, and segment 0 carries on from segment 4 of the day before. DaySegments
 * places what DayBoundaries computes, while the colours and spans are found by walking the ring.
 * Nothing here changes a table.
 */
#include "session/scheduletable.h"

#include "link/common.h"

#include <algorithm>

namespace orv {

const char* const kEnglishDayNames[kScheduleDays] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};

// Rows 5 and 6 are whole formats, not suffixes, because the Chinese columns put the half-day word
// before the time. Each column must keep the hour before the minute.
const KeyedText g_ScheduleWordText[] = {
    {"1", "Skip", "略過", "跳过"},
    {"2", "Sleep", "休眠", "休眠"},
    {"3", "(Skip)", "(略過)", "(跳过)"},
    {"4", "(Sleep)", "(休眠)", "(休眠)"},
    {"5", "%d:%02d AM", "上午 %d:%02d", "上午 %d:%02d"},
    {"6", "%d:%02d PM", "下午 %d:%02d", "下午 %d:%02d"},
    {"7", "AM", "上午", "上午"},
    {"8", "PM", "下午", "下午"},
    {"9", "0 AM", "上午 0", "上午 0"},
    {"10", "12 PM", "下午 12", "下午 12"},
    {"**", "**", "**", "**"},
};

namespace {

constexpr int kWeekSlots = kScheduleDays * kScheduleSlots;

DaySlot SlotAt(int index) {
    // The second addition is for negative indexes, whose remainder is negative in C++: -1 becomes
    // 27, Saturday's Time 4.
    index = ((index % kWeekSlots) + kWeekSlots) % kWeekSlots;
    return {index / kScheduleSlots, index % kScheduleSlots};
}

int IndexOf(DaySlot s) {
    return s.day * kScheduleSlots + s.slot;
}

// The hour on a twelve-hour clock, as the time pickers write it: 0 and 12 as 12.
int Hour12(int hour) {
    return hour % 12 == 0 ? 12 : hour % 12;
}

bool Earlier(int h1, int m1, int h0, int m0) {
    return h1 < h0 || (h1 == h0 && m1 < m0);
}

} // namespace

bool TimeTable::IsEmpty() const {
    const uint8_t* p = Bytes();
    return std::all_of(p, p + sizeof b, [](uint8_t v) { return v == 0; });
}

int CheckTimeOrder(const int hour[kScheduleSlots], const int minute[kScheduleSlots]) {
    // Starting at 1 leaves 0 free to mean "in order". Only neighbours are compared, and the first
    // one out of order is reported.
    for (int k = 1; k < kScheduleSlots; ++k) {
        if (k == 3 && hour[3] == 0 && minute[3] == 0)
            continue;
        if (Earlier(hour[k], minute[k], hour[k - 1], minute[k - 1]))
            return k;
    }
    return 0;
}

std::vector<int> DaysOfSelection(int daySelect) {
    if (daySelect >= 0 && daySelect < kScheduleDays)
        return {daySelect};
    switch (daySelect) {
    case kDaySelectWeekday:
        return {1, 2, 3, 4, 5};
    case kDaySelectWeekend:
        return {0, 6};
    case kDaySelectEveryday:
        return {0, 1, 2, 3, 4, 5, 6};
    default:
        return {};
    }
}

int FirstDayOfSelection(int daySelect) {
    const std::vector<int> days = DaysOfSelection(daySelect);
    return days.empty() ? 0 : days.front();
}

std::array<int, kDaySegments + 1> DayBoundaries(const TimeTable& t, int day) {
    std::array<int, kDaySegments + 1> b{};
    b[0] = 0;
    // Bytes that are no valid time still land inside the day: hour 255 gives at least 15300
    // minutes and is clamped to 1440.
    for (int s = 0; s < kScheduleSlots; ++s)
        b[s + 1] = std::clamp(t.Hour(day, s) * 60 + t.Minute(day, s), 0, kMinutesPerDay);
    if (t.Hour(day, 3) == 0 && t.Minute(day, 3) == 0)
        b[4] = kMinutesPerDay;
    b[5] = kMinutesPerDay;
    return b;
}

// Scales minutes to pixels, then separates boundaries that coincide. With x0 = 0, width = 720 and
// px = 1, two start times at 6:00 both map to 181, and the second moves to 182. The cap at x0 +
// width - px keeps pushed boundaries within the ruler.
std::array<SegmentSpan, kDaySegments> DaySegments(const TimeTable& t, int day, int x0, int width,
                                                  int px) {
    const auto b = DayBoundaries(t, day);
    std::array<int, kDaySegments + 1> x{};
    for (int k = 0; k <= kDaySegments; ++k) {
        x[k] = x0 + width * b[k] / kMinutesPerDay + px;
        // Boundaries that meet are pulled apart so every start time keeps a visible edge.
        if (k >= 2 && x[k] <= x[k - 1])
            x[k] = std::min(x[k - 1] + px, x0 + width - px);
    }
    std::array<SegmentSpan, kDaySegments> out{};
    for (int k = 0; k < kDaySegments; ++k) {
        out[k] = {x[k], x[k + 1]};
        // Needed where the loop above leaves no gap: Time 1 at 0:00 meets the day's start, or the
        // cap holds two boundaries on one pixel.
        if (out[k].right <= out[k].left)
            out[k].right = out[k].left + px;
    }
    return out;
}

std::optional<SegmentColours> ComputeSegmentColours(const TimeTable& t, int presetCount) {
    int first = -1;
    // The walk must start at a real preset, so that a colour is known from its first step. Slots
    // before it are reached last, after the wrap, and can inherit Saturday's colour.
    for (int i = 0; i < kWeekSlots && first < 0; ++i) {
        const DaySlot s = SlotAt(i);
        if (t.Preset(s.day, s.slot) < presetCount)
            first = i;
    }
    if (first < 0)
        return std::nullopt;
    SegmentColours colours;
    for (auto& day : colours)
        day.fill(-1);
    int current = -1;
    for (int n = 0; n < kWeekSlots; ++n) {
        const DaySlot s = SlotAt(first + n);
        // Skip and Sleep take their own slot's colour too. With 10 presets, values 0 to 11 set the
        // colour and 12 leaves the previous one running.
        if (t.Preset(s.day, s.slot) <= presetCount + 1)
            current = s.slot;
        colours[s.day][s.slot + 1] = current;
        // Time 4 also fills segment 0 of the next day, so 28 steps write all 35 entries.
        if (s.slot == kScheduleSlots - 1)
            colours[(s.day + 1) % kScheduleDays][0] = current;
    }
    return colours;
}

DaySegment TwinSegment(DaySegment s) {
    if (s.segment == 0)
        return {(s.day + kScheduleDays - 1) % kScheduleDays, kDaySegments - 1};
    if (s.segment == kDaySegments - 1)
        return {(s.day + 1) % kScheduleDays, 0};
    // Segments 1 to 3 do not touch midnight and get the default day and segment of -1.
    return {};
}

DaySlot SlotBeginningSegment(DaySegment s) {
    if (s.segment == 0)
        return {(s.day + kScheduleDays - 1) % kScheduleDays, kScheduleSlots - 1};
    return {s.day, s.segment - 1};
}

DaySlot SlotEndingSegment(DaySegment s) {
    if (s.segment == kDaySegments - 1)
        return {(s.day + 1) % kScheduleDays, 0};
    return {s.day, s.segment};
}

// Unlike the colours, the span runs through Skip and Sleep, since only values below presetCount
// stop either walk.
std::optional<PresetSpan> FindPresetSpan(const TimeTable& t, int presetCount, DaySegment seg) {
    const int from = IndexOf(SlotBeginningSegment(seg));
    auto real = [&](int index) {
        const DaySlot s = SlotAt(index);
        return t.Preset(s.day, s.slot) < presetCount;
    };
    std::optional<DaySlot> begin, end;
    for (int n = 0; n < kWeekSlots && !begin; ++n)
        if (real(from - n))
            begin = SlotAt(from - n);
    // Running to kWeekSlots inclusive lets the walk return to its starting slot, so a week with a
    // single real preset gets a span that begins and ends at the same slot.
    for (int n = 1; n <= kWeekSlots && !end; ++n)
        if (real(from + n))
            end = SlotAt(from + n);
    if (!begin || !end)
        return std::nullopt;
    return PresetSpan{*begin, *end};
}

std::string SlotTimeText(int hour, int minute, int language) {
    if (!IsValidStartTime(hour, minute))
        return "--------";
    return FormatText(GetLocalText(g_ScheduleWordText, hour < 12 ? 5 : 6, language), Hour12(hour),
                      minute);
}

std::string SlotPresetText(int hour, int minute, int value, int presetCount, int language) {
    if (!IsValidStartTime(hour, minute))
        return "----";
    if (value < presetCount)
        return FormatText("(%d)", value + 1);
    if (value == presetCount)
        return GetLocalText(g_ScheduleWordText, 3, language);
    if (value == presetCount + 1)
        return GetLocalText(g_ScheduleWordText, 4, language);
    return "----";
}

// The format must take its arguments in exactly the order passed below. The preset number comes
// from the begin slot; the end slot supplies only its day and time.
std::string PresetSpanText(const char* format, const TimeTable& t, const PresetSpan& span,
                           const char* const dayNames[kScheduleDays], int language) {
    auto hour = [&](DaySlot s) { return Hour12(t.Hour(s.day, s.slot)); };
    auto half = [&](DaySlot s) {
        return GetLocalText(g_ScheduleWordText, t.Hour(s.day, s.slot) < 12 ? 7 : 8, language);
    };
    const DaySlot b = span.begin, e = span.end;
    return FormatText(format, t.Preset(b.day, b.slot) + 1, dayNames[b.day], hour(b),
                      static_cast<int>(t.Minute(b.day, b.slot)), half(b), dayNames[e.day], hour(e),
                      static_cast<int>(t.Minute(e.day, e.slot)), half(e));
}

} // namespace orv
