#pragma once
// Texts of the schedule page and the tools page, in the three UI languages.
#include "link/texttable.h"

namespace orv {

// Schedule page: captions and labels (keys 1..39), tooltips (keys 1..17) and messages (rows
// 0..12 of a plain table).
extern const KeyedText g_ScheduleText[];
extern const KeyedText g_ScheduleTips[];
extern const PlainText g_ScheduleMsg[];

// Tools page: captions and labels (keys 1..24), the compensation rows (digital keys 1..7,
// analog keys 1..3) and messages (keys 1..13).
extern const KeyedText g_ToolsText[];
// Why the tools page is greyed as a whole: 1 the device has neither a clock nor a remote-control
// ID, 2 it runs its boot loader.
extern const KeyedText g_ToolsReasonText[];
extern const KeyedText g_DigitalCompText[];
extern const KeyedText g_AnalogCompText[];
extern const KeyedText g_ToolsMsg[];

// The time pickers' display format in the UI language, as the table shows times: the half of
// the day after the time in English ("9:00 AM"), before it in Chinese ("上午 9:00").
const char* PickerTimeFormat(bool seconds);

} // namespace orv
