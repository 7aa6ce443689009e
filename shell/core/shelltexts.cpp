/*
 * Holds the wording of the main window's questions and notices and of the About box as constant
 * tables in three languages.
 */
#include "shell/core/shelltexts.h"

namespace orv {

// The first column is the key a text is asked for by, not its position: keys jump from 3 to 9. The
// "**" row closes the table and has to stay last.
const KeyedText g_MainFrameText[] = {
    {"1",
     "Do you want to stop programming ?\r\n\r\nWarning !\r\nAbnormally stopping it would damage "
     "the code.\r\n",
     "您要停止燒錄嗎 ?\r\n\r\n警告 !\r\n不正常停止可能會損壞程式碼。\r\n",
     "您要停止烧录吗 ?\r\n\r\n警告 !\r\n不正常停止可能会损坏程序代码。\r\n"},
    {"2", "Do you want to stop verification ?\r\n", "您要停止驗證嗎 ?\r\n", "您要停止验证吗 ?\r\n"},
    {"3",
     "Do you want to stop LAN setup ?\r\n\r\nWarning !\r\nAbnormally stopping LAN setup would "
     "damage the LAN setting.\r\n",
     "您要停止網路設定嗎 ?\r\n\r\n警告 !\r\n不正常停止網路設定可能會損壞網路設定值。\r\n",
     "您要停止网络设置吗 ?\r\n\r\n警告 !\r\n不正常停止网络设置可能会损坏网络设置值。\r\n"},
    {"9", "The device topology or settings was modified, save the changes ? ",
     "裝置拓撲或設定已變更，要儲存變更嗎 ? ", "设备拓扑或设置已更改，要保存更改吗 ? "},
    {"10",
     "Please re-start Orvanta.\r\nThe new language doesn't take effect until AP is re-started.",
     "請重新啟動 Orvanta。\r\n新的語言要在程式重新啟動後才會生效。",
     "请重新启动 Orvanta。\r\n新的语言要在程序重新启动后才会生效。"},
    // The answer of row 10's box, in the language of its text.
    {"11", "&OK", "確定(&O)", "确定(&O)"},
    {"**", "", "", ""},
};

// These rows have no key and are counted from 0, so a row put in before "Version" would shift its
// index.
const PlainText g_AboutText[] = {
    {"About Orvanta 2.0", "關於 Orvanta 2.0", "关于 Orvanta 2.0"},
    {"Version", "版本", "版本"},
    {"**", "", ""},
};

} // namespace orv
