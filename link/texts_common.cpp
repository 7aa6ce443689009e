// The link error table and the general table, shared by several subsystems.
#include "link/common.h"

namespace orv {

// Row 3 of g_LinkErr and row 2 of g_GeneralErr both use these three macros, so an edit here
// changes both tables at once. Each macro is one string literal joined from adjacent pieces and
// fills one language column of a KeyedText row.
#define BASIC_MODE_EN                                                                              \
    "Error !\r\nThe target device is set as Basic mode.\n\rUser only can manage it by "            \
    "Front-Panel or Remote-Control.\n\rOr, switch back to Advanced mode."
#define BASIC_MODE_CHT                                                                                                   \
    "錯誤 !\r\n目標裝置已設定為 Basic 模式。\n\r使用者只能透過前面板或遙控器管理它。\n\r" \
    "或者，請切換回 Advanced 模式。"
#define BASIC_MODE_CHS                                                                                                \
    "错误 !\r\n目标设备已设置为 Basic 模式。\n\r用户只能通过前面板或遥控器管理它。\n\r" \
    "或者，请切换回 Advanced 模式。"

// The texts with %d or %s are format strings. Whichever language is shown gets the same arguments,
// so the three columns of a row must keep the same conversions in the same order. Row 1 takes one
// integer; row 2 takes five, the four octets of the address and then the port. The "**" row ends
// the table, so new rows go above it.
const KeyedText g_LinkErr[] = {
    {"1", "Error !\r\nFailed to open RS-232 (COM%d)", "錯誤 !\r\n無法開啟 RS-232 (COM%d)",
     "错误 !\r\n无法打开 RS-232 (COM%d)"},
    {"2", "Error !\r\nFailed to connect IP (%d.%d.%d.%d), Service Port: %d",
     "錯誤 !\r\n無法連線至 IP (%d.%d.%d.%d)，服務埠: %d",
     "错误 !\r\n无法连接到 IP (%d.%d.%d.%d)，服务端口: %d"},
    {"3", BASIC_MODE_EN, BASIC_MODE_CHT, BASIC_MODE_CHS},
    {"4", "Error !\r\nFailed to open file %s", "錯誤 !\r\n無法開啟檔案 %s",
     "错误 !\r\n无法打开文件 %s"},
    {"5", "Error !\r\nFailed to communicate with device.", "錯誤 !\r\n無法與裝置通訊。",
     "错误 !\r\n无法与设备通信。"},
    {"**", "", "", ""},
};

// Row numbers belong to this table alone: a failed file open is row 1 here but row 4 in g_LinkErr,
// and a failed communication is row 3 here but row 5 there. A number must therefore stay with its
// own table. Rows 12 and 13 take two strings, first the device being added and then the device
// that owns the port. Row 10 reports success, not an error.
const KeyedText g_GeneralErr[] = {
    {"1", "Error !\r\nFailed to open file %s", "錯誤 !\r\n無法開啟檔案 %s",
     "错误 !\r\n无法打开文件 %s"},
    {"2", BASIC_MODE_EN, BASIC_MODE_CHT, BASIC_MODE_CHS},
    {"3", "Error !\r\nFailed to communicate with device.", "錯誤 !\r\n無法與裝置通訊。",
     "错误 !\r\n无法与设备通信。"},
    {"4", "Error !\r\nNo device selected.", "錯誤 !\r\n未選擇任何裝置。",
     "错误 !\r\n未选择任何设备。"},
    {"5",
     "Error !\r\nThe 'Product Type' of target device is different from the selected "
     "device.\r\nPlease perform 'Detect Device' again.",
     "錯誤 !\r\n目標裝置的「產品類型」與所選裝置不同。\r\n請重新執行「偵測裝置」。",
     "错误 !\r\n目标设备的“产品类型”与所选设备不同。\r\n请重新执行“检测设备”。"},
    {"6",
     "Error !\r\nThe 'Product Code' of target device is different from the selected "
     "device.\r\nPlease perform 'Detect Device' again.",
     "錯誤 !\r\n目標裝置的「產品代碼」與所選裝置不同。\r\n請重新執行「偵測裝置」。",
     "错误 !\r\n目标设备的“产品代码”与所选设备不同。\r\n请重新执行“检测设备”。"},
    {"7",
     "Error !\r\nThe total input/output ports of target device is different from the selected "
     "device.\r\nPlease perform 'Detect Device' again.",
     "錯誤 !\r\n目標裝置的輸入/輸出埠總數與所選裝置不同。\r\n請重新執行「偵測裝置」。",
     "错误 !\r\n目标设备的输入/输出端口总数与所选设备不同。\r\n请重新执行“检测设备”。"},
    {"8", "Error !\r\nFailed to get AV setting.", "錯誤 !\r\n無法取得影音設定。",
     "错误 !\r\n无法获取影音设置。"},
    {"9", "Error !\r\nFailed to get the specified preset", "錯誤 !\r\n無法取得指定的預設組",
     "错误 !\r\n无法获取指定的预设组"},
    {"10", "Done !", "完成 !", "完成 !"},
    {"11", "Error !\r\nThe destination Node is not empty.", "錯誤 !\r\n目的節點不是空的。",
     "错误 !\r\n目标节点不是空的。"},
    {"12", "Error !\r\nCan't add device %s to %s's expanded port.",
     "錯誤 !\r\n無法將裝置 %s 加到 %s 的擴充埠。",
     "错误 !\r\n无法将设备 %s 添加到 %s 的扩展端口。"},
    {"13", "Error !\r\nCan't add device %s to %s's Tx port.",
     "錯誤 !\r\n無法將裝置 %s 加到 %s 的 Tx 埠。",
     "错误 !\r\n无法将设备 %s 添加到 %s 的 Tx 端口。"},
    {"14", "Error !\r\nExtend over 4 Repeaters.", "錯誤 !\r\n延伸超過 4 台中繼器。",
     "错误 !\r\n延伸超过 4 台中继器。"},
    {"15", "Error !\r\nExpand over 4 Splitters on the root layer.",
     "錯誤 !\r\n根層擴充超過 4 台分配器。", "错误 !\r\n根层扩展超过 4 台分配器。"},
    {"16", "Error !\r\nExpand over 1 Splitters on the Repeater.",
     "錯誤 !\r\n中繼器上擴充超過 1 台分配器。", "错误 !\r\n中继器上扩展超过 1 台分配器。"},
    {"17", "Error !\r\nCan't copy device to its sub-branch.",
     "錯誤 !\r\n無法將裝置複製到其子分支。", "错误 !\r\n无法将设备复制到其子分支。"},
    {"18", "Error !\r\nThe selected device is not a Splitter.", "錯誤 !\r\n所選裝置不是分配器。",
     "错误 !\r\n所选设备不是分配器。"},
    {"19", "Error !\r\nThis is not an empty port.", "錯誤 !\r\n這不是空的埠。",
     "错误 !\r\n这不是空的端口。"},
    {"20", "Error !\r\nThe device has been in group.", "錯誤 !\r\n此裝置已在群組中。",
     "错误 !\r\n此设备已在组中。"},
    {"21", "Error !\r\nCan't add the device to the group.", "錯誤 !\r\n無法將此裝置加入群組。",
     "错误 !\r\n无法将此设备加入组。"},
    {"22",
     "Error !\r\nVGA Splitter doesn't support auto-detection,\r\nplease manually edit device "
     "topology.",
     "錯誤 !\r\nVGA 分配器不支援自動偵測，\r\n請手動編輯裝置拓撲。",
     "错误 !\r\nVGA 分配器不支持自动检测，\r\n请手动编辑设备拓扑。"},
    {"23", "Error !\r\nTarget unit is not a VGA Splitter.", "錯誤 !\r\n目標裝置不是 VGA 分配器。",
     "错误 !\r\n目标设备不是 VGA 分配器。"},
    {"**", "", "", ""},
};

namespace {

// The entries of a file dialog's filter.
const KeyedText kFileFilterText[] = {
    {"1", ".%s file", ".%s 檔案", ".%s 文件"},
    {"2", "All Files (*)", "所有檔案 (*)", "所有文件 (*)"},
    {"**", "", "", ""},
};

} // namespace

// Makes the caption from the extension in the current language and leaves the rest to the
// two-argument overload. With "txt" and English texts the caption is ".txt file" and the result is
// ".txt file (*.txt);;All Files (*)". The extension comes without its dot, because the formats add
// it.
std::string FileFilter(const char* ext) {
    // The string that FormatText returns lives until the end of this full expression, so its
    // c_str() stays valid while the inner FileFilter call runs.
    return FileFilter(FormatText(LocalText(kFileFilterText, 1), ext).c_str(), ext);
}

// Takes a ready caption, for callers that want other words than the extension itself.
std::string FileFilter(const char* caption, const char* ext) {
    // The ";;" separates the two filter entries. The caption is passed as an argument and not as
    // the format, so a percent sign in it stays plain text.
    return FormatText("%s (*.%s);;%s", caption, ext, LocalText(kFileFilterText, 2));
}

} // namespace orv
