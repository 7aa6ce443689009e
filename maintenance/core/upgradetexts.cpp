/*
 * Holds the upgrade page's labels, tips, messages and refusals as constant tables, each row giving
 * English, Traditional Chinese and Simplified Chinese in that order. Keyed tables carry their
 * number as text in the first column, while the plain message table has no key and depends on row
 * position. Each table ends with a row of "**", which has to stay last. Format marks such as %s
 * and 0x%X must be the same in all three languages, because one argument has to fit whichever text
 * is chosen.
 */
#include "maintenance/core/upgradetexts.h"

#include "session/bootloaderreason.h"

namespace orv {

// clang-format off
const KeyedText g_UpgradeText[] = {
    {"1", "Firmware / EEPROM", "韌體 / EEPROM", "固件 / EEPROM"},
    {"2", "Firmware", "韌體", "固件"},
    {"3", "EEPROM (Configuration)", "EEPROM (組態)", "EEPROM (配置)"},
    {"4", "Firmware Mode:", "韌體模式:", "固件模式:"},
    {"5", "Binary File Pathname:", "二進位檔案路徑:", "二进制文件路径:"},
    {"6", "Update Configuration Words", "更新組態字組", "更新配置字"},
    {"7", "LAN IP Setup (Device)", "網路 IP 設定 (裝置)", "网络 IP 设置 (设备)"},
    {"8", "IP Address:", "IP 位址:", "IP 地址:"},
    {"9", "Subnet Mask:", "子網路遮罩:", "子网掩码:"},
    {"10", "Gateway:", "閘道:", "网关:"},
    {"11", "Service Port:", "服務埠:", "服务端口:"},
    {"12", "DHCP On", "啟用 DHCP", "启用 DHCP"},
    {"13", "Web Page Login Password:", "網頁登入密碼:", "网页登录密码:"},
    {"14", "Program", "燒錄", "烧录"},
    {"15", "Verify", "驗證", "验证"},
    {"16", "Backup", "備份", "备份"},
    {"17", "Reboot Device", "重新啟動裝置", "重新启动设备"},
    {"18", "Size: 0x%X", "大小: 0x%X", "大小: 0x%X"},
    {"19", "Boot Loader", "開機載入程式", "引导程序"},
    {"20", "Main program", "主程式", "主程序"},
    {"**", "**", "**", "**"},
};

// These keys are separate from those of g_UpgradeText: "2" is the firmware update tip here and the
// plain word Firmware there. Looking a key up in the wrong table gives a valid but unrelated text.
const KeyedText g_UpgradeTips[] = {
    {"1", "Update device's LAN settings ", "更新裝置的網路設定 ", "更新设备的网络设置 "},
    {"2", "Update device's firmware from specified file", "以指定檔案更新裝置韌體", "以指定文件更新设备固件"},
    {"3", "Verify device's firmware with specified file ", "以指定檔案驗證裝置韌體 ", "以指定文件验证设备固件 "},
    {"4", "Update device's configuration EEPROM from specified file ", "以指定檔案更新裝置組態 EEPROM ", "以指定文件更新设备配置 EEPROM "},
    {"5", "Verify device's configuration EEPROM with specified file ", "以指定檔案驗證裝置組態 EEPROM ", "以指定文件验证设备配置 EEPROM "},
    {"6", "Backup device's configuration EEPROM to a file ", "備份裝置組態 EEPROM 至檔案 ", "备份设备配置 EEPROM 至文件 "},
    {"**", "**", "**", "**"},
};

// Rows are counted from 0 and have no key, so inserting or moving one changes the meaning of the
// numbers after it. CheckAbnFirstRecord returns 6 to 9 as rows of this table: 7 is the incorrect
// ABN format and 8 the checksum that is not zero. Its 0 means success, although row 0 holds a
// message, so that result must not be looked up.
const PlainText g_UpgradeMsg[] = {
    {"Error !\r\nBoot Loader doesn't support LAN IP Setup", "錯誤 !\r\n開機載入程式不支援網路 IP 設定", "错误 !\r\n引导程序不支持网络 IP 设置"},
    {"Are you sure to update firmware ?", "確定要更新韌體嗎 ?", "确定要更新固件吗 ?"},
    {"Error !\r\nDevice not ready.", "錯誤 !\r\n裝置未就緒。", "错误 !\r\n设备未就绪。"},
    {"Are you sure to update EEPROM ?", "確定要更新 EEPROM 嗎 ?", "确定要更新 EEPROM 吗 ?"},
    {"Error !\r\nFailed to get BL descriptor.", "錯誤 !\r\n無法取得開機載入程式描述。", "错误 !\r\n无法获取引导程序描述。"},
    {"Error !\r\nCan't open file %s", "錯誤 !\r\n無法開啟檔案 %s", "错误 !\r\n无法打开文件 %s"},
    {"Error !\r\nCan't read file %s", "錯誤 !\r\n無法讀取檔案 %s", "错误 !\r\n无法读取文件 %s"},
    {"Error !\r\nABN file format is incorrect", "錯誤 !\r\nABN 檔案格式錯誤", "错误 !\r\nABN 文件格式错误"},
    {"Error !\r\nThe checksum of ABN file record is NOT zero", "錯誤 !\r\nABN 檔案記錄的總和檢查碼不為零", "错误 !\r\nABN 文件记录的校验和不为零"},
    {"Error !\r\nThe format of Info Record is incorrect", "錯誤 !\r\n資訊記錄格式錯誤", "错误 !\r\n信息记录格式错误"},
    {"The version of device's firmware is newer.\r\nAre you sure to update it ?", "裝置的韌體版本較新。\r\n確定要更新嗎 ?", "设备的固件版本较新。\r\n确定要更新吗 ?"},
    {"Error !\r\n%s: Incorrect file format\n\r", "錯誤 !\r\n%s: 檔案格式錯誤\n\r", "错误 !\r\n%s: 文件格式错误\n\r"},
    {"**", "**", "**"},
};

// Not every row is an error: "2" reports completion and "10" is a notice about the password. Row
// "6" spells out the range that ServicePortValid tests, 1 to 65535, so the two have to change
// together.
const KeyedText g_UpgradeRefusal[] = {
    {"1", "Error !\r\nCan't configure LAN chip's web server TCP/IP when 'Communication Port' is TCP/IP.\r\nPlease change 'Communication Port' as COM Port.",
          "錯誤 !\r\n「通訊埠」為 TCP/IP 時無法設定網路晶片的網頁伺服器 TCP/IP。\r\n請將「通訊埠」改為 COM 埠。",
          "错误 !\r\n“通信端口”为 TCP/IP 时无法设置网络芯片的网页服务器 TCP/IP。\r\n请将“通信端口”改为 COM 端口。"},
    {"2", "Done！", "完成！", "完成！"},
    {"3", "Error !\r\nFirmware can only be programmed into the device on the link.\r\nPlease select that device.",
          "錯誤 !\r\n韌體只能燒錄到直接連線的裝置。\r\n請選擇該裝置。",
          "错误 !\r\n固件只能烧录到直接连接的设备。\r\n请选择该设备。"},
    {"4", "Error !\r\nThe program memory of this device is unknown or not supported.",
          "錯誤 !\r\n此裝置的程式記憶體未知或不受支援。",
          "错误 !\r\n此设备的程序存储器未知或不受支持。"},
    {"5", "Error !\r\nThis device has no configuration EEPROM.", "錯誤 !\r\n此裝置沒有組態 EEPROM。", "错误 !\r\n此设备没有配置 EEPROM。"},
    {"6", "Error !\r\nThe service port must be 1 to 65535.", "錯誤 !\r\n服務埠必須為 1 到 65535。", "错误 !\r\n服务端口必须为 1 到 65535。"},
    {"7", "Error !\r\nThe web page login password must be up to 8 printable ASCII characters.",
          "錯誤 !\r\n網頁登入密碼必須為最多 8 個可列印的 ASCII 字元。",
          "错误 !\r\n网页登录密码必须为最多 8 个可打印的 ASCII 字符。"},
    {"8", "Error !\r\nFailed to read the LAN settings of the device.", "錯誤 !\r\n無法讀取裝置的網路設定。", "错误 !\r\n无法读取设备的网络设置。"},
    {"9", "Error !\r\nFailed to end LAN chip setup menu.", "錯誤 !\r\n無法結束網路晶片設定選單。", "错误 !\r\n无法结束网络芯片设置菜单。"},
    {"10", "The web page login password is kept until Orvanta closes:\r\nno desktop keyring answered, and it is never written to a file.",
           "網頁登入密碼只保留到 Orvanta 關閉為止：\r\n沒有桌面金鑰圈回應，而密碼從不寫入檔案。",
           "网页登录密码只保留到 Orvanta 关闭为止：\r\n没有桌面密钥环响应，而密码从不写入文件。"},
    {"**", "**", "**", "**"},
};

// The keys are the results of LanReason, so 1, 2 and 3 must keep their meanings. Result 0 means
// the LAN group can be used and has no row. Row "3" takes its three texts from the shared
// kBootLoaderReason, so its wording is changed there and not here.
const KeyedText g_LanReasonText[] = {
    {"1", "LAN IP setup works over a COM port only: choose one in Tools > Communication Port.",
          "網路 IP 設定只能經由 COM 埠進行：請在「工具 > 通訊埠」選擇 COM 埠。",
          "网络 IP 设置只能通过 COM 端口进行：请在“工具 > 通信端口”中选择 COM 端口。"},
    {"2", "This device has no LAN module.", "此裝置沒有網路模組。", "此设备没有网络模块。"},
    {"3", kBootLoaderReason.en, kBootLoaderReason.cht, kBootLoaderReason.chs},
    {"**", "**", "**", "**"},
};
// clang-format on

} // namespace orv
