/*
 * Holds the texts of two pages as constant tables, with English, traditional Chinese and
 * simplified Chinese in that order in each row. In the keyed tables a string key heads the row and
 * callers ask for a text by its number; the plain message table has no key, so there the position
 * of a row is its number. A row of asterisks closes each table. Several texts are printf-style
 * formats, and the three languages of a row have to take the same arguments, since the caller
 * passes one list whatever the language. The one function picks a time format by the UI language.
 */
#include "pages/scheduletexts.h"

#include "link/common.h"
#include "session/bootloaderreason.h"

namespace orv {

// Day names run from Sunday in two parallel series, short from key 17 and full from key 24. A day
// d counted from 0 for Sunday is key 17 + d or 24 + d, so Wednesday (3) is 20 and 27. Key 38 takes
// nine arguments: the preset, then day, hour, minute and half of the day for each of two times.
// With 9, 5 and AM as the first time, English shows 9:05 AM, while Chinese puts argument 5 before
// arguments 3 and 4. A format that numbers one argument must number them all.
const KeyedText g_ScheduleText[] = {
    {"1", "Get", "讀取", "读取"},
    {"2", "Set", "設定", "设置"},
    {"3", "Sync", "同步", "同步"},
    {"4", "Recall", "呼叫", "调用"},
    {"5", "Save", "儲存", "保存"},
    {"6", "Save as", "另存", "另存"},
    {"7", "Apply", "套用", "应用"},
    {"8", "Undo", "復原", "撤销"},
    {"9", "Enabled", "啟用", "启用"},
    {"10", "Time Table", "時間表", "时间表"},
    {"11", "Time 1", "時間 1", "时间 1"},
    {"12", "Time 2", "時間 2", "时间 2"},
    {"13", "Time 3", "時間 3", "时间 3"},
    {"14", "Time 4", "時間 4", "时间 4"},
    {"15", "Preset", "預設組", "预设组"},
    {"16", "Save Time Table to day(s) of a week", "將時間表存到一週中的某(幾)天",
     "将时间表存到一周中的某(几)天"},
    {"17", "Sun", "日", "日"},
    {"18", "Mon", "一", "一"},
    {"19", "Tue", "二", "二"},
    {"20", "Wed", "三", "三"},
    {"21", "Thu", "四", "四"},
    {"22", "Fri", "五", "五"},
    {"23", "Sat", "六", "六"},
    {"24", "Sunday", "星期日", "星期日"},
    {"25", "Monday", "星期一", "星期一"},
    {"26", "Tuesday", "星期二", "星期二"},
    {"27", "Wednesday", "星期三", "星期三"},
    {"28", "Thursday", "星期四", "星期四"},
    {"29", "Friday", "星期五", "星期五"},
    {"30", "Saturday", "星期六", "星期六"},
    {"31", "Weekday", "平日", "工作日"},
    {"32", "Weekend", "週末", "周末"},
    {"33", "Everyday", "每天", "每天"},
    {"34", "Schedule %d (Enabled)", "排程 %d (啟用)", "定时 %d (启用)"},
    {"35", "Schedule %d", "排程 %d", "定时 %d"},
    {"36", "Powered-on Schedule: %d ", "開機排程: %d ", "开机定时: %d "},
    {"37", "on", "開", "开"},
    // Chinese names the half of the day before the time: the arguments by their numbers.
    {"38", "Preset %d : from <%s, %d:%02d %s>  <%s, %d:%02d %s>",
     "預設組 %1$d : 從 <%2$s, %5$s %3$d:%4$02d>  <%6$s, %9$s %7$d:%8$02d>",
     "预设组 %1$d : 从 <%2$s, %5$s %3$d:%4$02d>  <%6$s, %9$s %7$d:%8$02d>"},
    {"39", "Time %d", "時間 %d", "时间 %d"},
    {"**", "**", "**", "**"},
};

// These keys are counted apart from those of g_ScheduleText: 7 is the Apply caption there and the
// tip of the first starting time here. Starting time n has its tip at key 6 + n and its preset
// number at 10 + n, so the third time uses 9 and 13. Inserting a row in either series without
// renumbering breaks that step of four.
const KeyedText g_ScheduleTips[] = {
    {"1", "Get device's date and time ", "讀取裝置的日期與時間 ", "读取设备的日期与时间 "},
    {"2", "Set date and time to device ", "設定裝置的日期與時間 ", "设置设备的日期与时间 "},
    {"3", "Update computer's date and time to device ", "將電腦的日期與時間更新到裝置 ",
     "将电脑的日期与时间更新到设备 "},
    {"4", "Recall the specified Schedule ", "呼叫指定的排程 ", "调用指定的定时 "},
    {"5", "Save current Time Table to the specified Schedule ", "將目前的時間表存到指定的排程 ",
     "将当前的时间表存到指定的定时 "},
    {"6", "Save current Time Table as a new Schedule ", "將目前的時間表另存為新排程 ",
     "将当前的时间表另存为新定时 "},
    {"7", "The 1st starting time ", "第 1 個開始時間 ", "第 1 个开始时间 "},
    {"8", "The 2nd starting time ", "第 2 個開始時間 ", "第 2 个开始时间 "},
    {"9", "The 3rd starting time ", "第 3 個開始時間 ", "第 3 个开始时间 "},
    {"10", "The 4th starting time ", "第 4 個開始時間 ", "第 4 个开始时间 "},
    {"11", "The Preset no. of 1st starting time ", "第 1 個開始時間的預設組編號 ",
     "第 1 个开始时间的预设组编号 "},
    {"12", "The Preset no. of 2nd starting time ", "第 2 個開始時間的預設組編號 ",
     "第 2 个开始时间的预设组编号 "},
    {"13", "The Preset no. of 3rd starting time ", "第 3 個開始時間的預設組編號 ",
     "第 3 个开始时间的预设组编号 "},
    {"14", "The Preset no. of 4th starting time ", "第 4 個開始時間的預設組編號 ",
     "第 4 个开始时间的预设组编号 "},
    {"15", "Apply current Time Table to the specified day(s) of a week",
     "將目前的時間表套用到一週中指定的某(幾)天", "将当前的时间表应用到一周中指定的某(几)天"},
    {"16", "Choose day(s) of a week", "選擇一週中的某(幾)天", "选择一周中的某(几)天"},
    {"17", "Undo time table settings ", "復原時間表設定 ", "撤销时间表设置 "},
    {"**", "**", "**", "**"},
};

// Found by position, counted from 0, so a new row belongs just before the closing asterisks; one
// put in between shifts the number of each later message. Row 3 takes two numbers, the two times
// that overlap, in the same order in the three languages. The other rows with a %d take one, the
// schedule's number.
const PlainText g_ScheduleMsg[] = {
    {"Done !\r\nSchedule %d takes effect, and set as powered-on Schedule.",
     "完成 !\r\n排程 %d 已生效，並設為開機排程。", "完成 !\r\n定时 %d 已生效，并设为开机定时。"},
    {"Done !\r\nSchedule %d doesn't take effect, because it's disabled.",
     "完成 !\r\n排程 %d 未生效，因為它已停用。", "完成 !\r\n定时 %d 未生效，因为它已停用。"},
    {"Error !\r\nDevice's clock is not working.", "錯誤 !\r\n裝置的時鐘沒有運作。",
     "错误 !\r\n设备的时钟没有运行。"},
    {"Error!\r\nTimer:%d and Timer:%d overlap.", "錯誤!\r\n時間:%d 與時間:%d 重疊。",
     "错误!\r\n时间:%d 与时间:%d 重叠。"},
    {"Error !\r\nFailed to get device's date & time.", "錯誤 !\r\n無法讀取裝置的日期與時間。",
     "错误 !\r\n无法读取设备的日期与时间。"},
    {"Error !\r\nFailed to set date & time to device.", "錯誤 !\r\n無法設定裝置的日期與時間。",
     "错误 !\r\n无法设置设备的日期与时间。"},
    {"Error !\r\nFailed to recall the specified schedule.", "錯誤 !\r\n無法呼叫指定的排程。",
     "错误 !\r\n无法调用指定的定时。"},
    {"Error !\r\nFailed to get schedule from device.", "錯誤 !\r\n無法從裝置讀取排程。",
     "错误 !\r\n无法从设备读取定时。"},
    {"The specified new schedule is not empty.\r\nDo you want to overwrite it ?",
     "指定的新排程不是空的。\r\n要覆寫它嗎 ?", "指定的新定时不是空的。\r\n要覆盖它吗 ?"},
    {"Error !\r\nFailed to save schedule to device.", "錯誤 !\r\n無法將排程存到裝置。",
     "错误 !\r\n无法将定时存到设备。"},
    {"Activate Schedule %d right now ?", "要立即啟動排程 %d 嗎 ?", "要立即启动定时 %d 吗 ?"},
    {"Done !\r\nSchedule %d saved, but doesn't take effect !\r\nPress 'Recall' to activate it.",
     "完成 !\r\n排程 %d 已儲存，但尚未生效 !\r\n請按「呼叫」啟動它。",
     "完成 !\r\n定时 %d 已保存，但尚未生效 !\r\n请按“调用”启动它。"},
    {"Done !\r\nSchedule %d saved, but doesn't take effect, because it's disabled.",
     "完成 !\r\n排程 %d 已儲存，但因為已停用而未生效。",
     "完成 !\r\n定时 %d 已保存，但因为已停用而未生效。"},
    {"**", "**", "**"},
};

// The control table of the tools page names its captions by these keys, and one key may serve
// several controls: 12 and 13 caption two Get and two Set buttons, 24 two labels. Keys 16 to 21
// are tooltips of its buttons. Key 22 is the first entry of the remote-control ID list and key 23
// the format of the sixteen numbered ones, giving "ID: 5" for 5.
const KeyedText g_ToolsText[] = {
    {"1", "Device's Clock Calibration", "裝置時鐘校正", "设备时钟校正"},
    {"2", "Auto-Calibration", "自動校正", "自动校正"},
    {"3", "Time of Start Calibration :", "開始校正的時間 :", "开始校正的时间 :"},
    {"4", "Device :", "裝置 :", "设备 :"},
    {"5", "Current Time :", "目前時間 :", "当前时间 :"},
    {"6", "Pause Current Time Update", "暫停更新目前時間", "暂停更新当前时间"},
    {"7", "Synchronize Device Time with PC Time", "以電腦時間同步裝置時間",
     "以电脑时间同步设备时间"},
    {"8", "Manual-Calibration", "手動校正", "手动校正"},
    {"9", "Digital Compensation :", "數位補償 :", "数字补偿 :"},
    {"10", "Analog Compensation :", "類比補償 :", "模拟补偿 :"},
    {"11", "Remote Control ID", "遙控器 ID", "遥控器 ID"},
    {"12", "Get", "讀取", "读取"},
    {"13", "Set", "設定", "设置"},
    {"14", "Start Calibration", "開始校正", "开始校正"},
    {"15", "Stop Calibration", "結束校正", "结束校正"},
    {"16", "Set Remote Control ID to device ", "設定裝置的遙控器 ID ", "设置设备的遥控器 ID "},
    {"17", "Get Remote Control ID from device ", "讀取裝置的遙控器 ID ", "读取设备的遥控器 ID "},
    {"18", "Get clock compensation settings from device ", "讀取裝置的時鐘補償設定 ",
     "读取设备的时钟补偿设置 "},
    {"19", "Set clock compensation settings to device ", "設定裝置的時鐘補償 ",
     "设置设备的时钟补偿 "},
    {"20", "Start device's clock Auto-Calibration ", "開始裝置時鐘的自動校正 ",
     "开始设备时钟的自动校正 "},
    {"21", "End device's clock Auto-Calibration ", "結束裝置時鐘的自動校正 ",
     "结束设备时钟的自动校正 "},
    {"22", "Disable Remote Control ID", "停用遙控器 ID", "停用遥控器 ID"},
    {"23", "ID: %d", "ID: %d", "ID: %d"},
    {"24", "PC:", "電腦 :", "电脑 :"},
    {"**", "**", "**", "**"},
};

// CToolsPage::ShowReason looks these up. It uses 0 for no reason, so key 0 must not become a row.
// Row 2 borrows its three strings from kBootLoaderReason, so a change of wording there shows here
// as well.
const KeyedText g_ToolsReasonText[] = {
    {"1", "This device has no clock and no remote-control ID.", "此裝置沒有時鐘，也沒有遙控器 ID。",
     "此设备没有时钟，也没有遥控器 ID。"},
    {"2", kBootLoaderReason.en, kBootLoaderReason.cht, kBootLoaderReason.chs},
    {"**", "**", "**", "**"},
};

// The combo box is filled in key order, so its row r shows key r + 1: + 30 seconds is key 4 and
// row 3. The row number is what gets turned into the device's code, so reordering these texts
// would make a choice send another code than it names.
const KeyedText g_DigitalCompText[] = {
    {"1", "No adjustment", "不調整", "不调整"},
    {"2", "+ 10 second per million seconds", "每百萬秒 + 10 秒", "每百万秒 + 10 秒"},
    {"3", "+ 20 second per million seconds", "每百萬秒 + 20 秒", "每百万秒 + 20 秒"},
    {"4", "+ 30 second per million seconds", "每百萬秒 + 30 秒", "每百万秒 + 30 秒"},
    {"5", "- 10 second per million seconds", "每百萬秒 - 10 秒", "每百万秒 - 10 秒"},
    {"6", "- 20 second per million seconds", "每百萬秒 - 20 秒", "每百万秒 - 20 秒"},
    {"7", "- 30 second per million seconds", "每百萬秒 - 30 秒", "每百万秒 - 30 秒"},
    {"**", "**", "**", "**"},
};

// One text for zero, one for positive and one for negative steps. The plus sign is written in key
// 2, while in key 3 the minus comes from the number itself: 5 gives "adjust +5 steps" and -5 gives
// "adjust -5 steps".
const KeyedText g_AnalogCompText[] = {
    {"1", "No adjustment", "不調整", "不调整"},
    {"2", "adjust +%d steps", "調整 +%d 級", "调整 +%d 级"},
    {"3", "adjust %d steps", "調整 %d 級", "调整 %d 级"},
    {"**", "**", "**", "**"},
};

// The pieces are adjacent string literals, which the language joins into one. The macro serves
// only the first row of the table below and is undefined right after it, so the name doesn't reach
// further.
#define ORV_BASIC_MODE_EN                                                                          \
    "Error !\r\nThe target device is set as Basic mode.\n\rUser only can manage it by "            \
    "Front-Panel or Remote-Control.\n\rOr, switch back to Advanced mode."

// Keys 9 and 11 are the two questions at the end of a calibration, for a slower and a faster
// clock. Their %f needs a double and prints six decimals, so 12.5 appears as 12.500000 ppm. A key
// that is renumbered here has to be changed at its callers too, as they pass it as a plain number.
const KeyedText g_ToolsMsg[] = {
    {"1", ORV_BASIC_MODE_EN,
     "錯誤 !\r\n目標裝置已設定為 Basic 模式。\n\r使用者只能透過前面板或遙控器管理它。\n\r"
     "或者，請切換回 Advanced 模式。",
     "错误 !\r\n目标设备已设置为 Basic 模式。\n\r用户只能通过前面板或遥控器管理它。\n\r"
     "或者，请切换回 Advanced 模式。"},
    {"2", "Error !\r\nFailed to communicate with device.", "錯誤 !\r\n無法與裝置通訊。",
     "错误 !\r\n无法与设备通信。"},
    {"3", "Error !\r\nFailed to get device's date & time", "錯誤 !\r\n無法讀取裝置的日期與時間",
     "错误 !\r\n无法读取设备的日期与时间"},
    {"4", "Device's clock is accurate", "裝置的時鐘是準確的", "设备的时钟是准确的"},
    {"5",
     "Error !\r\nAuto-Calibration is in progress, press button 'End Calibration' before "
     "switching to Manual Calibration\r\n",
     "錯誤 !\r\n自動校正進行中，切換到手動校正前請先按「結束校正」\r\n",
     "错误 !\r\n自动校正进行中，切换到手动校正前请先按“结束校正”\r\n"},
    {"6", "Error !\r\nFailed to set clock frequency compensation", "錯誤 !\r\n無法設定時鐘頻率補償",
     "错误 !\r\n无法设置时钟频率补偿"},
    {"7", "Error !\r\nCan't get device's AV settings in Boot Loader mode.",
     "錯誤 !\r\n裝置在 Boot Loader 模式時無法讀取影音設定。",
     "错误 !\r\n设备在 Boot Loader 模式时无法读取影音设置。"},
    {"8", "Done !", "完成 !", "完成 !"},
    {"9",
     "Device's clock is slower than Computer's clock ( %f ppm )\r\n\r\nDo you want to "
     "permanently save the frequency compensation ?",
     "裝置的時鐘比電腦的時鐘慢 ( %f ppm )\r\n\r\n要永久儲存頻率補償嗎 ?",
     "设备的时钟比电脑的时钟慢 ( %f ppm )\r\n\r\n要永久保存频率补偿吗 ?"},
    {"10", "Device's clock is accurate", "裝置的時鐘是準確的", "设备的时钟是准确的"},
    {"11",
     "Device's clock is faster than Computer's clock ( %f ppm )\r\n\r\nDo you want to "
     "permanently save the frequency compensation ?",
     "裝置的時鐘比電腦的時鐘快 ( %f ppm )\r\n\r\n要永久儲存頻率補償嗎 ?",
     "设备的时钟比电脑的时钟快 ( %f ppm )\r\n\r\n要永久保存频率补偿吗 ?"},
    {"12", "Device's clock is faster than Computer's clock ( %f ppm )\r\n\r\nIt's accurate",
     "裝置的時鐘比電腦的時鐘快 ( %f ppm )\r\n\r\n它是準確的",
     "设备的时钟比电脑的时钟快 ( %f ppm )\r\n\r\n它是准确的"},
    {"13",
     "The time interval of 'Start Calibration' and 'End Calibration' must be longer than 4 "
     "hours at least.\r\n(As long as better)",
     "「開始校正」與「結束校正」的間隔至少要 4 小時以上。\r\n(越長越好)",
     "“开始校正”与“结束校正”的间隔至少要 4 小时以上。\r\n(越长越好)"},
    {"**", "**", "**", "**"},
};

#undef ORV_BASIC_MODE_EN

// Returns a string literal, so the caller has nothing to free. The language is read at the call; a
// picker that was already given a format keeps it until it is given another.
const char* PickerTimeFormat(bool seconds) {
    // In a Qt format the AP part also switches h to the twelve-hour clock. 21:05:09 thus shows as
    // 9:05:09 with the half of the day behind it, and without seconds as 9:05.
    if (g_bLanguage == kLangEnglish)
        return seconds ? "h:mm:ss AP" : "h:mm AP";
    // Each language other than English gets this order, with the half of the day first.
    return seconds ? "AP h:mm:ss" : "AP h:mm";
}

} // namespace orv
