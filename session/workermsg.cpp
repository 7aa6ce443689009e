#include "session/workermsg.h"

namespace orv {

// clang-format off
const KeyedText g_WorkerMsg[] = {
    {"1", "Done !\r\nCode/Data is identical.", "完成 !\r\n程式碼/資料相同。", "完成 !\r\n代码/数据相同。"},
    {"2", "Error !\r\nFailed to enter LAN setup.", "錯誤 !\r\n無法進入網路設定。", "错误 !\r\n无法进入网络设置。"},
    {"3", "Error !\r\nFailed to set COM Port Settings.", "錯誤 !\r\n無法設定通訊埠。", "错误 !\r\n无法设置通信端口。"},
    {"4", "Error !\r\nFailed to set IP settings.", "錯誤 !\r\n無法設定 IP。", "错误 !\r\n无法设置 IP。"},
    {"5", "Done !\r\n", "完成 !\r\n", "完成 !\r\n"},
    {"6", "Error !\r\nDevice not ready\r\n", "錯誤 !\r\n裝置未就緒\r\n", "错误 !\r\n设备未就绪\r\n"},
    {"7", "Error !\r\nDoesn't support firmware backup\n\r", "錯誤 !\r\n不支援韌體備份\n\r", "错误 !\r\n不支持固件备份\n\r"},
    {"8", "Error !\r\nIncorrect file format (.abn)", "錯誤 !\r\n檔案格式錯誤 (.abn)", "错误 !\r\n文件格式错误 (.abn)"},
    {"9", "Error !\r\nAn incorrect .abn file was selected !\r\n\r\nThe .abn file is for device: %s\r\nBut the target device is: %s",
          "錯誤 !\r\n選擇了錯誤的 .abn 檔案 !\r\n\r\n此 .abn 檔案適用於: %s\r\n但目標裝置是: %s",
          "错误 !\r\n选择了错误的 .abn 文件 !\r\n\r\n此 .abn 文件适用于: %s\r\n但目标设备是: %s"},
    {"10", "Error !\r\n.abn file checksum is NOT zero", "錯誤 !\r\n.abn 檔案總和檢查碼不為零", "错误 !\r\n.abn 文件校验和不为零"},
    {"11", "Error !\r\nFailed to program, error code = 0x%X", "錯誤 !\r\n燒錄失敗, 錯誤碼 = 0x%X", "错误 !\r\n烧录失败, 错误码 = 0x%X"},
    {"12", "Error !\r\nFailed to read firmware, error code = 0x%X", "錯誤 !\r\n讀取韌體失敗, 錯誤碼 = 0x%X", "错误 !\r\n读取固件失败, 错误码 = 0x%X"},
    {"13", "Error !\r\nMismatch at 0x%04X\r\n(Expected: 0x%02X%02X, Actual: 0x%02X%02X) \r\n",
           "錯誤 !\r\n位址 0x%04X 不符\r\n(預期: 0x%02X%02X, 實際: 0x%02X%02X) \r\n",
           "错误 !\r\n地址 0x%04X 不符\r\n(预期: 0x%02X%02X, 实际: 0x%02X%02X) \r\n"},
    {"14", "Error !\r\nFailed to read .abn file", "錯誤 !\r\n讀取 .abn 檔案失敗", "错误 !\r\n读取 .abn 文件失败"},
    {"15", "Error !\r\nFailed to open file %s", "錯誤 !\r\n無法開啟檔案 %s", "错误 !\r\n无法打开文件 %s"},
    {"16", "Error !\r\nFailed to write file %s", "錯誤 !\r\n無法寫入檔案 %s", "错误 !\r\n无法写入文件 %s"},
    {"17", "Error !\r\nFailed to read file %s", "錯誤 !\r\n無法讀取檔案 %s", "错误 !\r\n无法读取文件 %s"},
    {"18", "Error !\r\nFailed to program EEPROM", "錯誤 !\r\nEEPROM 燒錄失敗", "错误 !\r\nEEPROM 烧录失败"},
    {"19", "Error !\r\nFailed to read EEPROM", "錯誤 !\r\n讀取 EEPROM 失敗", "错误 !\r\n读取 EEPROM 失败"},
    {"20", "Error:\r\nMismatch at 0x%04X\r\n(Expected: 0x%02X, Actual: 0x%02X)\r\n",
           "錯誤:\r\n位址 0x%04X 不符\r\n(預期: 0x%02X, 實際: 0x%02X)\r\n",
           "错误:\r\n地址 0x%04X 不符\r\n(预期: 0x%02X, 实际: 0x%02X)\r\n"},
    {"21", "Message", "訊息", "消息"},
    {"22", "Done !\r\nA total of %d device(s) detected", "完成 !\r\n共偵測到 %d 台裝置", "完成 !\r\n共检测到 %d 台设备"},
    {"25", "Error !\r\nMismatch at 0x%04X\r\n(Expected: 0x%02X%02X%02X, Actual: 0x%02X%02X%02X) \r\n",
           "錯誤 !\r\n位址 0x%04X 不符\r\n(預期: 0x%02X%02X%02X, 實際: 0x%02X%02X%02X) \r\n",
           "错误 !\r\n地址 0x%04X 不符\r\n(预期: 0x%02X%02X%02X, 实际: 0x%02X%02X%02X) \r\n"},
    {"26", "Error !\r\nThe main program is not marked valid; program the firmware again.\r\nMismatch at 0x%04X\r\n(Expected: 0x%02X%02X%02X, Actual: 0x%02X%02X%02X) \r\n",
           "錯誤 !\r\n主程式未標記為有效，請重新燒錄韌體。\r\n位址 0x%04X 不符\r\n(預期: 0x%02X%02X%02X, 實際: 0x%02X%02X%02X) \r\n",
           "错误 !\r\n主程序未标记为有效，请重新烧录固件。\r\n地址 0x%04X 不符\r\n(预期: 0x%02X%02X%02X, 实际: 0x%02X%02X%02X) \r\n"},
    {"27", "Error !\r\nNothing was written or compared: the file holds no program for this device.",
           "錯誤 !\r\n未寫入也未比對任何資料：此檔案中沒有適用於此裝置的程式。",
           "错误 !\r\n未写入也未比较任何数据：此文件中没有适用于此设备的程序。"},
    // Apply All that found nothing to send to.
    {"28", "Nothing to send !\r\nNo device is connected to the ports of the selected device.",
           "沒有可傳送的設定 !\r\n所選裝置的埠上沒有連接任何裝置。",
           "没有可发送的设置 !\r\n所选设备的端口上没有连接任何设备。"},
    {"29", "Nothing to send !\r\nNo device is connected to the ports of the group's devices.",
           "沒有可傳送的設定 !\r\n群組中裝置的埠上沒有連接任何裝置。",
           "没有可发送的设置 !\r\n群组中设备的端口上没有连接任何设备。"},
    // Apply All in which a device did not get its settings: the devices named below the first
    // line, one a line, then how many more and how many others got them.
    {"30", "Error !\r\nThe settings were not applied to these devices:",
           "錯誤 !\r\n下列裝置未套用設定：",
           "错误 !\r\n下列设备未应用设置："},
    {"31", "%s (its command to %s failed)", "%s（傳送至 %s 的命令失敗）", "%s（发送至 %s 的命令失败）"},
    {"32", "%s (not sent: the run stopped at the failure)", "%s（未傳送：執行已在失敗處停止）",
           "%s（未发送：运行已在失败处停止）"},
    {"33", "... and %d more device(s).", "……另有 %d 台裝置。", "……另有 %d 台设备。"},
    {"34", "The settings were applied to the other %d device(s).", "其他 %d 台裝置已套用設定。",
           "其他 %d 台设备已应用设置。"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

} // namespace orv
