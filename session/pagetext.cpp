/*
 * Holds the captions and messages of the routing pages in three languages and hands them out by
 * row number. A row gives one text in English, Traditional Chinese and Simplified Chinese, in that
 * order. PageText and PageMsg check the row against the counts in the header, then pass the table,
 * the row and the current g_bLanguage to GetPlainText. The row numbers tie callers to the tables,
 * so a new text belongs just before the closing "**" row, with the row count raised to match.
 */
#include "session/pagetext.h"

#include "link/common.h"

namespace orv {

// clang-format off
const PlainText g_PageText[] = {
    {"Preset %d-%s", "預設組 %d-%s", "预设组 %d-%s"},
    {"Preset %d", "預設組 %d", "预设组 %d"},
    {"Preset", "預設組", "预设组"},
    {"Schedule %d", "排程 %d", "定时 %d"},
    {"Auto Apply", "自動套用", "自动应用"},
    {"Alias", "別名", "别名"},
    {"Recall", "叫用", "调用"},
    {"Save", "儲存", "保存"},
    {"Save as", "另存", "另存"},
    {"Apply", "套用", "应用"},
    {"Reset", "重設", "重置"},
    {"Undo", "復原", "撤销"},
    {"Get", "讀取", "读取"},
    {"Cancel", "取消", "取消"},
    {"Automatically apply modified settings to device", "自動將修改的設定套用到裝置", "自动将修改的设置应用到设备"},
    {"Edit the alias of Preset ", "編輯預設組的別名 ", "编辑预设组的别名 "},
    {"Recall the specified Preset ", "叫用指定的預設組 ", "调用指定的预设组 "},
    {"Save current settings to specified preset ", "將目前設定儲存到指定的預設組 ", "将当前设置保存到指定的预设组 "},
    {"Save current settings as a new Preset ", "將目前設定另存為新的預設組 ", "将当前设置另存为新的预设组 "},
    {"Apply current settings to device ", "將目前設定套用到裝置 ", "将当前设置应用到设备 "},
    {"Reset current settings ", "重設目前設定 ", "重置当前设置 "},
    {"Restore the previous settings ", "還原先前的設定 ", "还原先前的设置 "},
    {"Get settings from device ", "從裝置讀取設定 ", "从设备读取设置 "},
    {"Power on Preset: %d", "開機預設組: %d", "开机预设组: %d"},
    {"Video On", "視訊開", "视频开"},
    {"Audio On", "音訊開", "音频开"},
    {"Volume", "音量", "音量"},
    {"Auto Scan", "自動掃描", "自动扫描"},
    {"Select preset:", "選擇預設組:", "选择预设组:"},
    {"Select Schedule:", "選擇排程:", "选择定时:"},
    {"Preset Alias", "預設組別名", "预设组别名"},
    {"Input Routing Method : %s", "輸入路由方式 : %s", "输入路由方式 : %s"},
    {"**", "**", "**"},
};

// Messages are found by position, so the unused rows 2 and 3 must keep their places, or the later
// messages would move up by two. Rows 5 and 12 carry a %d for the schedule number and need one
// integer when they are formatted; a translation has to keep that placeholder.
const PlainText g_PageMsg[] = {
    {"Error !\r\nThe target device is set as Basic mode.\n\rUser only can manage it by Front-Panel or Remote-Control.\n\rOr, switch back to Advanced mode.",
     "錯誤 !\r\n目標裝置已設定為 Basic 模式。\n\r使用者只能透過前面板或遙控器管理它。\n\r或者，請切換回 Advanced 模式。",
     "错误 !\r\n目标设备已设置为 Basic 模式。\n\r用户只能通过前面板或遥控器管理它。\n\r或者，请切换回 Advanced 模式。"},
    {"Error !\r\nFailed to communicate with device.", "錯誤 !\r\n無法與裝置通訊。", "错误 !\r\n无法与设备通讯。"},
    {"", "", ""},
    {"", "", ""},
    {"Error！\r\nFailed to read the specified preset from device", "錯誤！\r\n無法從裝置讀取指定的預設組", "错误！\r\n无法从设备读取指定的预设组"},
    {"Powered-on Schedule %d is running, recalling a new Preset would interfere the active Schedule.\r\n\r\nDo you want to apply it ?",
     "開機排程 %d 正在執行, 叫用新的預設組會干擾執行中的排程。\r\n\r\n確定要套用嗎 ?",
     "开机定时 %d 正在运行, 调用新的预设组会干扰运行中的定时。\r\n\r\n确定要应用吗 ?"},
    {"Done！", "完成！", "完成！"},
    {"Error !\r\nFailed to recall the specified preset", "錯誤 !\r\n無法叫用指定的預設組", "错误 !\r\n无法调用指定的预设组"},
    {"Error !\r\nFailed to save current setting as a preset", "錯誤 !\r\n無法將目前設定儲存為預設組", "错误 !\r\n无法将当前设置保存为预设组"},
    {"Error !\r\nFailed to read preset from device.", "錯誤 !\r\n無法從裝置讀取預設組。", "错误 !\r\n无法从设备读取预设组。"},
    {"The specified new preset is not empty.\r\nDo you want to overwrite it ?", "指定的新預設組不是空的。\r\n確定要覆寫嗎 ?", "指定的新预设组不是空的。\r\n确定要覆盖吗 ?"},
    {"Error !\r\nFailed to save current setting as a new preset", "錯誤 !\r\n無法將目前設定另存為新的預設組", "错误 !\r\n无法将当前设置另存为新的预设组"},
    {"Default Schedule %d is running, applying new settings would interfere the active Schedule.\r\n\r\nDo you want to apply it ?",
     "預設排程 %d 正在執行, 套用新的設定會干擾執行中的排程。\r\n\r\n確定要套用嗎 ?",
     "默认定时 %d 正在运行, 应用新的设置会干扰运行中的定时。\r\n\r\n确定要应用吗 ?"},
    {"Error! \r\nFailed to set AV settings to device", "錯誤! \r\n無法將影音設定寫入裝置", "错误! \r\n无法将影音设置写入设备"},
    {"Do you want to reset current settings ?", "確定要重設目前的設定嗎 ?", "确定要重置当前的设置吗 ?"},
    {"Error !\r\nCan't get device's settings in Boot Loader mode.", "錯誤 !\r\n裝置在 Boot Loader 模式下無法讀取設定。", "错误 !\r\n设备在 Boot Loader 模式下无法读取设置。"},
    {"Error !\r\nInvalid Auto Scan timer.\r\nValid value: from 0 ~ 250 seconds.", "錯誤 !\r\n自動掃描時間無效。\r\n有效值: 0 ~ 250 秒。", "错误 !\r\n自动扫描时间无效。\r\n有效值: 0 ~ 250 秒。"},
    {"**", "**", "**"},
};
// clang-format on

const char* PageText(int row) {
    // The range test runs before the table is touched, so a negative row or one past the end never
    // indexes it. Row 31 is the last text; row 32, the "**" row, is already refused.
    return row >= 0 && row < kPageTextRows ? GetPlainText(g_PageText, row, g_bLanguage) : "";
}

const char* PageMsg(int row) {
    // The same test with the message count: row 16 is the last one let through, and row 17, the
    // closing row, is refused.
    return row >= 0 && row < kPageMsgRows ? GetPlainText(g_PageMsg, row, g_bLanguage) : "";
}

} // namespace orv
