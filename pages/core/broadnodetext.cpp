/*
 * Holds the text tables of the chain pages, each row a key followed by the English, Traditional
 * Chinese and Simplified Chinese text, with a "**" row of null texts as the end. Rows 1 to 4
 * follow the function order video, audio, RS-232, buzzer. Rows 17 to 28 come in threes of on, off
 * and cancel, so button k of function f has row 17 + 3f + k: RS-232 off (f 2, k 1) is row 24.
 * Format marks such as %02d must stay the same in all three languages.
 */
#include "pages/core/broadnoderules.h"

namespace orv {

// clang-format off
const KeyedText g_BroadNodeText[] = {
    {"1", "Video on / off", "視訊 開 / 關", "视频 开 / 关"},
    {"2", "Audio on / off", "音訊 開 / 關", "音频 开 / 关"},
    {"3", "RS232 on / off", "RS232 開 / 關", "RS232 开 / 关"},
    {"4", "Buzzer on / off", "蜂鳴器 開 / 關", "蜂鸣器 开 / 关"},
    {"5", "Group: GP-%02d", "群組: GP-%02d", "群组: GP-%02d"},
    {"6", "Group: None", "群組: 無", "群组: 无"},
    {"7", "Baud rate", "鮑率", "波特率"},
    {"8", "Data bit", "資料位元", "数据位"},
    {"9", "Stop bit", "停止位元", "停止位"},
    {"10", "Parity check", "同位檢查", "奇偶校验"},
    {"11", "Flow control", "流量控制", "流量控制"},
    {"12", "Tx Port Control", "Tx 埠控制", "Tx 端口控制"},
    {"13", "Local Port Control", "本地埠控制", "本地端口控制"},
    {"14", "Video Adjustment", "視訊調整", "视频调整"},
    {"15", "Port Control", "埠控制", "端口控制"},
    {"16", "%s", "%s", "%s"},
    {"17", "Temporary Video-On", "暫時開啟視訊", "暂时开启视频"},
    {"18", "Temporary Video-Off", "暫時關閉視訊", "暂时关闭视频"},
    {"19", "Cancel Temporary Video Setting", "取消暫時視訊設定", "取消暂时视频设置"},
    {"20", "Temporary Audio-On", "暫時開啟音訊", "暂时开启音频"},
    {"21", "Temporary Audio-Off", "暫時關閉音訊", "暂时关闭音频"},
    {"22", "Cancel Temporary Audio Setting", "取消暫時音訊設定", "取消暂时音频设置"},
    {"23", "Temporary RS232-On", "暫時開啟 RS232", "暂时开启 RS232"},
    {"24", "Temporary RS232-Off", "暫時關閉 RS232", "暂时关闭 RS232"},
    {"25", "Cancel Temporary RS232 Setting", "取消暫時 RS232 設定", "取消暂时 RS232 设置"},
    {"26", "Temporary Buzzer-On", "暫時開啟蜂鳴器", "暂时开启蜂鸣器"},
    {"27", "Temporary Buzzer-Off", "暫時關閉蜂鳴器", "暂时关闭蜂鸣器"},
    {"28", "Cancel Temporary Buzzer Setting", "取消暫時蜂鳴器設定", "取消暂时蜂鸣器设置"},
    {"29", "A switch shows what its device was sent, unknown until then. With Auto Apply a click goes out at once; without it, Apply sends the switches clicked.",
           "開關顯示已送給其裝置的狀態，送出前為未知。勾選「自動套用」時點按即送出；未勾選時，由「套用」送出點按過的開關。",
           "开关显示已发送给其设备的状态，发送前为未知。勾选“自动应用”时点击即发送；未勾选时，由“应用”发送点击过的开关。"},
    {"**", nullptr, nullptr, nullptr},
};

// Rows 1 to 3 follow the function numbers 0 EQ, 1 gain and 2 skew, so function n has its caption
// in row n + 1; row 4 is a full sentence, not a caption.
const KeyedText g_BroadVidText[] = {
    {"1", "EQ", "EQ", "EQ"},
    {"2", "Gain", "增益", "增益"},
    {"3", "Skew", "偏斜", "偏斜"},
    {"4", "This device offers no video adjustment.", "此裝置不提供視訊調整。", "此设备不提供视频调整。"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

} // namespace orv
