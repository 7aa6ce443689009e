// The schedule table's rules: order of start times, the day bars' segments and colours, the
// preset span of the popup and the table cells' texts.
#include "session/scheduletable.h"
#include "tests/support/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orv::DaySegment;
using orv::DaySlot;
using orv::TimeTable;

void SetSlot(TimeTable* t, int d, int s, int hour, int minute, int preset) {
    t->b[d][s][0] = static_cast<uint8_t>(hour);
    t->b[d][s][1] = static_cast<uint8_t>(minute);
    t->b[d][s][2] = static_cast<uint8_t>(preset);
}

// A day of four start times, the same every day.
TimeTable Week(int h1, int m1, int p1, int h2, int m2, int p2, int h3, int m3, int p3, int h4,
               int m4, int p4) {
    TimeTable t;
    for (int d = 0; d < 7; ++d) {
        SetSlot(&t, d, 0, h1, m1, p1);
        SetSlot(&t, d, 1, h2, m2, p2);
        SetSlot(&t, d, 2, h3, m3, p3);
        SetSlot(&t, d, 3, h4, m4, p4);
    }
    return t;
}

struct OrderCase {
    const char* name;
    int hour[4];
    int minute[4];
    int expected; // 0 in order, else the first k with Time k + 1 before Time k
};

class TimeOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TimeOrder, FindsTheFirstOverlap) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(orv::CheckTimeOrder(c.hour, c.minute), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeOrder,
    ::testing::Values(OrderCase{"Ascending", {6, 9, 12, 18}, {0, 30, 0, 45}, 0},
                      OrderCase{"EqualTimesPass", {8, 8, 8, 8}, {15, 15, 15, 15}, 0},
                      OrderCase{"MinuteDecides", {8, 8, 9, 10}, {30, 29, 0, 0}, 1},
                      OrderCase{"ThirdBeforeSecond", {8, 10, 9, 12}, {0, 0, 0, 0}, 2},
                      OrderCase{
                          "FourthAtMidnightIsTheEndOfTheDay", {6, 12, 23, 0}, {0, 0, 0, 0}, 0},
                      OrderCase{"FourthJustAfterMidnightOverlaps", {6, 12, 23, 0}, {0, 0, 0, 1}, 3},
                      OrderCase{"OnlyTheFirstOverlapIsReported", {9, 8, 7, 6}, {0, 0, 0, 0}, 1},
                      OrderCase{"AllZeroIsInOrder", {0, 0, 0, 0}, {0, 0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DaySelection, CoversTheChosenDaysAndShowsTheFirst) {
    EXPECT_EQ(orv::DaysOfSelection(3), std::vector<int>({3}));
    EXPECT_EQ(orv::DaysOfSelection(orv::kDaySelectWeekday), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(orv::DaysOfSelection(orv::kDaySelectWeekend), std::vector<int>({0, 6}));
    EXPECT_EQ(orv::DaysOfSelection(orv::kDaySelectEveryday).size(), 7u);
    EXPECT_TRUE(orv::DaysOfSelection(10).empty());
    EXPECT_EQ(orv::FirstDayOfSelection(orv::kDaySelectWeekday), 1);
    EXPECT_EQ(orv::FirstDayOfSelection(orv::kDaySelectWeekend), 0);
    EXPECT_EQ(orv::FirstDayOfSelection(5), 5);
}

// Segments over a ruler of 1440 pixels at x0 = 100, so a minute is a pixel; px = 1.
struct SegmentCase {
    const char* name;
    TimeTable table;
    int left[5];
    int right[5];
};

class Segments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(Segments, FollowTheStartTimes) {
    const SegmentCase& c = GetParam();
    const auto spans = orv::DaySegments(c.table, 2, 100, 1440, 1);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(spans[k].left, c.left[k]) << "segment " << k;
        EXPECT_EQ(spans[k].right, c.right[k]) << "segment " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Segments,
    ::testing::Values(SegmentCase{"FourTimesOfADay",
                                  Week(6, 0, 0, 12, 0, 1, 18, 0, 2, 22, 0, 3),
                                  {101, 461, 821, 1181, 1421},
                                  {461, 821, 1181, 1421, 1541}},
                      // Time 3 runs to the end of the day; the last segment is one pixel wide.
                      SegmentCase{"FourthAtMidnightAfterElevenPm",
                                  Week(6, 0, 0, 12, 0, 1, 23, 0, 2, 0, 0, 3),
                                  {101, 461, 821, 1481, 1541},
                                  {461, 821, 1481, 1541, 1542}},
                      // Equal times are pulled one pixel apart; zero-wide segments get one pixel.
                      SegmentCase{"EqualTimes",
                                  Week(8, 0, 0, 8, 0, 1, 8, 0, 2, 9, 0, 3),
                                  {101, 581, 582, 583, 641},
                                  {581, 582, 583, 641, 1541}},
                      // Hour 24 and minute 60 are clamped to the end of the day.
                      SegmentCase{"InvalidTimesClampToTheEnd",
                                  Week(6, 0, 0, 24, 0, 1, 23, 60, 2, 255, 255, 3),
                                  {101, 461, 1541, 1539, 1541},
                                  {461, 1541, 1542, 1541, 1542}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentColours, FollowTheStartTimeThatBeganEachSegment) {
    // 8 presets: 8 is Skip, 9 Sleep, 10 selects nothing.
    TimeTable t = Week(6, 0, 0, 12, 0, 8, 18, 0, 10, 22, 0, 9);
    auto colours = orv::ComputeSegmentColours(t, 8);
    ASSERT_TRUE(colours.has_value());
    for (int d = 0; d < 7; ++d) {
        // Midnight to 6:00 keeps Time 4's colour of the day before (Saturday wraps to Sunday).
        EXPECT_EQ((*colours)[d][0], 3) << d;
        EXPECT_EQ((*colours)[d][1], 0) << d;
        EXPECT_EQ((*colours)[d][2], 1) << d; // Skip still colours
        EXPECT_EQ((*colours)[d][3], 1) << d; // a value above Sleep lets the colour run on
        EXPECT_EQ((*colours)[d][4], 3) << d;
    }
}

TEST(SegmentColours, StartFromTheFirstRealPresetOfTheWeek) {
    // Only Wednesday Time 2 has a real preset; everything else is Skip.
    TimeTable t = Week(1, 0, 4, 2, 0, 4, 3, 0, 4, 4, 0, 4);
    SetSlot(&t, 3, 1, 2, 0, 0);
    auto colours = orv::ComputeSegmentColours(t, 4);
    ASSERT_TRUE(colours.has_value());
    // Every slot is a preset or Skip, so each segment shows its own slot's colour.
    EXPECT_EQ((*colours)[0][0], 3);
    EXPECT_EQ((*colours)[3][2], 1);
    EXPECT_EQ((*colours)[6][4], 3);
}

TEST(SegmentColours, NoneWithoutARealPreset) {
    EXPECT_FALSE(orv::ComputeSegmentColours(Week(6, 0, 8, 12, 0, 9, 18, 0, 8, 22, 0, 9), 8));
}

TEST(SegmentTwins, MeetAtMidnight) {
    EXPECT_EQ(orv::TwinSegment({0, 0}), (DaySegment{6, 4}));
    EXPECT_EQ(orv::TwinSegment({6, 4}), (DaySegment{0, 0}));
    EXPECT_EQ(orv::TwinSegment({2, 2}), (DaySegment{}));
    EXPECT_EQ(orv::SlotBeginningSegment({0, 0}), (DaySlot{6, 3}));
    EXPECT_EQ(orv::SlotBeginningSegment({2, 3}), (DaySlot{2, 2}));
    EXPECT_EQ(orv::SlotEndingSegment({6, 4}), (DaySlot{0, 0}));
    EXPECT_EQ(orv::SlotEndingSegment({2, 1}), (DaySlot{2, 1}));
}

constexpr const char* kSpanFormat = "Preset %d : from <%s, %d:%02d %s>  <%s, %d:%02d %s>";

std::string SpanText(const TimeTable& t, const orv::PresetSpan& span) {
    return orv::PresetSpanText(kSpanFormat, t, span, orv::kEnglishDayNames, orv::kLangEnglish);
}

TEST(PresetSpan, RunsFromTheLastRealPresetToTheNext) {
    // 8 presets. Monday: 0:00 preset 3, 12:30 Skip, 18:00 Sleep, 23:00 preset 5.
    TimeTable t = Week(7, 0, 0, 8, 0, 8, 9, 0, 8, 10, 0, 8);
    SetSlot(&t, 1, 0, 0, 0, 2);
    SetSlot(&t, 1, 1, 12, 30, 8);
    SetSlot(&t, 1, 2, 18, 0, 9);
    SetSlot(&t, 1, 3, 23, 0, 4);
    for (int d = 0; d < 7; ++d)
        if (d != 1)
            for (int s = 0; s < 4; ++s)
                t.b[d][s][2] = 8;
    SetSlot(&t, 2, 0, 12, 0, 6);

    // Monday's Sleep segment belongs to preset 3 until preset 5 at 23:00.
    auto span = orv::FindPresetSpan(t, 8, {1, 3});
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->begin, (DaySlot{1, 0}));
    EXPECT_EQ(span->end, (DaySlot{1, 3}));
    // Hours 0 and 12 show as 12, as the table and the time pickers write them.
    EXPECT_EQ(SpanText(t, *span), "Preset 3 : from <Monday, 12:00 AM>  <Monday, 11:00 PM>");
    // Tuesday's first segment is Monday's Time 4, up to Tuesday's 12:00.
    span = orv::FindPresetSpan(t, 8, {2, 0});
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(SpanText(t, *span), "Preset 5 : from <Monday, 11:00 PM>  <Tuesday, 12:00 PM>");
}

TEST(PresetSpan, WrapsAroundTheWeekAndFailsWithoutPresets) {
    TimeTable t = Week(1, 0, 8, 2, 0, 8, 3, 0, 8, 4, 0, 8);
    SetSlot(&t, 4, 2, 15, 0, 1);
    // The only real preset begins and ends its own span, a week later.
    auto span = orv::FindPresetSpan(t, 8, {0, 1});
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->begin, (DaySlot{4, 2}));
    EXPECT_EQ(span->end, (DaySlot{4, 2}));
    t.b[4][2][2] = 9;
    EXPECT_FALSE(orv::FindPresetSpan(t, 8, {0, 1}).has_value());
}

struct CellCase {
    int language;
    const char* midnight; // 0:05
    const char* morning;  // 11:59
    const char* noon;     // 12:00
    const char* evening;  // 23:30
    const char* skip;
    const char* sleep;
};

class CellTexts : public ::testing::TestWithParam<CellCase> {};

// A twelve-hour clock and the presets' words in the language of the page; what is not set, or
// selects nothing, shows dashes in every language.
TEST_P(CellTexts, TwelveHourClockAndPresetValues) {
    const CellCase& c = GetParam();
    EXPECT_EQ(orv::SlotTimeText(0, 5, c.language), c.midnight);
    EXPECT_EQ(orv::SlotTimeText(11, 59, c.language), c.morning);
    EXPECT_EQ(orv::SlotTimeText(12, 0, c.language), c.noon);
    EXPECT_EQ(orv::SlotTimeText(23, 30, c.language), c.evening);
    EXPECT_EQ(orv::SlotTimeText(24, 0, c.language), "--------");
    EXPECT_EQ(orv::SlotTimeText(10, 60, c.language), "--------");
    EXPECT_EQ(orv::SlotPresetText(10, 0, 0, 8, c.language), "(1)");
    EXPECT_EQ(orv::SlotPresetText(10, 0, 7, 8, c.language), "(8)");
    EXPECT_EQ(orv::SlotPresetText(10, 0, 8, 8, c.language), c.skip);
    EXPECT_EQ(orv::SlotPresetText(10, 0, 9, 8, c.language), c.sleep);
    EXPECT_EQ(orv::SlotPresetText(10, 0, 10, 8, c.language), "----");
    EXPECT_EQ(orv::SlotPresetText(24, 0, 1, 8, c.language), "----");
}

INSTANTIATE_TEST_SUITE_P(Languages, CellTexts,
                         ::testing::Values(CellCase{0, "12:05 AM", "11:59 AM", "12:00 PM",
                                                    "11:30 PM", "(Skip)", "(Sleep)"},
                                           CellCase{1, "上午 12:05", "上午 11:59", "下午 12:00",
                                                    "下午 11:30", "(略過)", "(休眠)"},
                                           CellCase{2, "上午 12:05", "上午 11:59", "下午 12:00",
                                                    "下午 11:30", "(跳过)", "(休眠)"}),
                         [](const auto& info) {
                             return std::string(info.param.language == 0   ? "English"
                                                : info.param.language == 1 ? "Traditional"
                                                                           : "Simplified");
                         });

TEST(TimeTable, EmptyMeansAllZeroBytes) {
    TimeTable t;
    EXPECT_TRUE(t.IsEmpty());
    t.Bytes()[83] = 1;
    EXPECT_FALSE(t.IsEmpty());
    EXPECT_EQ(t.Preset(6, 3), 1);
}

} // namespace
