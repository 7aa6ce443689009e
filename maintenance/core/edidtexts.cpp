/*
 * Holds the wording of the EDID page as constant tables. A KeyedText row has a decimal key
 * followed by the English, Traditional Chinese and Simplified Chinese texts, and each such table
 * closes with a "**" row. Code asks for a text by its key, and the functions of edidpagerules.cpp
 * join several rows into one report, so blanks and line breaks inside the texts are part of the
 * layout. A text with placeholders needs the same ones in the same order in all three languages,
 * because the arguments do not depend on the language. The last two arrays are plain strings
 * indexed from 0.
 */
#include "maintenance/core/edidtexts.h"

#include "session/bootloaderreason.h"

namespace orv {

// The speaker captions, rows 13 to 20, do not follow EdidSpeaker: kSpkRearLcRc is 1 but its
// caption is row 19, and kSpkLfe is 7 but has row 17. A row therefore cannot be found by adding a
// constant to the enum value. The colour captions are split as well, with Deep Color and YCbCr in
// rows 21 and 22 and the two xvYCC choices in rows 35 and 36. Row 34 takes one int.
const KeyedText g_EdidPageText[] = {
    {"1", "Inventory EDID", "輸入端 EDID", "输入端 EDID"},
    {"2", "Selected Input Port", "選擇的輸入埠", "选择的输入端口"},
    {"3", "All Input Ports", "所有輸入埠", "所有输入端口"},
    {"4", "Method:", "方法:", "方法:"},
    {"5", "Options of Customized EDID", "自訂 EDID 選項", "自定义 EDID 选项"},
    {"6", "Audio", "音訊", "音频"},
    {"7", "Audio Block no:", "音訊區塊編號:", "音频区块编号:"},
    {"8", "Audio Format:", "音訊格式:", "音频格式:"},
    {"9", "Max. Channel:", "最大聲道數:", "最大声道数:"},
    {"10", "Sample Size", "取樣大小", "采样大小"},
    {"11", "Sampling Rate", "取樣率", "采样率"},
    {"12", "Speaker", "喇叭", "扬声器"},
    {"13", "Enabled", "啟用", "启用"},
    {"14", "Front L/R", "前 左/右", "前 左/右"},
    {"15", "Front LC/RC", "前 左中/右中", "前 左中/右中"},
    {"16", "Front C", "前 中", "前 中"},
    {"17", "LFE", "重低音", "重低音"},
    {"18", "Rear L/R", "後 左/右", "后 左/右"},
    {"19", "Rear LC/RC", "後 左中/右中", "后 左中/右中"},
    {"20", "Rear C", "後 中", "后 中"},
    {"21", "Deep Color", "深色彩", "深色彩"},
    {"22", "YCbCr", "YCbCr", "YCbCr"},
    {"23", "3D Present", "支援 3D", "支持 3D"},
    {"24", "Built-in EDID", "內建 EDID", "内置 EDID"},
    {"25", "Max. Video Resolution:", "最大視訊解析度:", "最大视频分辨率:"},
    {"26", "Make EDID", "產生 EDID", "生成 EDID"},
    {"27", "Backup All EDIDs", "備份所有 EDID", "备份所有 EDID"},
    {"28", "Default EDID Options", "預設 EDID 選項", "默认 EDID 选项"},
    {"29", "Save", "儲存", "保存"},
    {"30", "Update device's Inventory EDID with specified method and options ",
     "以指定的方法與選項更新裝置的輸入端 EDID ", "以指定的方法与选项更新设备的输入端 EDID "},
    {"31", "Backup EDID of all input ports and monitors to file ",
     "將所有輸入埠與顯示器的 EDID 備份到檔案 ", "将所有输入端口与显示器的 EDID 备份到文件 "},
    {"32", "Reset the EDID customized options as default ", "將自訂 EDID 選項重設為預設值 ",
     "将自定义 EDID 选项重置为默认值 "},
    {"33", "Save the maximum video resolution of Built-In EDID to device ",
     "將內建 EDID 的最大視訊解析度儲存到裝置 ", "将内置 EDID 的最大视频分辨率保存到设备 "},
    {"34", "Monitor %d", "顯示器 %d", "显示器 %d"},
    {"35", "xvYCC 601", "xvYCC 601", "xvYCC 601"},
    {"36", "xvYCC 709", "xvYCC 709", "xvYCC 709"},
    {"**", "", "", ""},
};

// Rows 2 to 4 run in the order of iSampleSize and rows 7 to 10 in that of iChannels, so channel
// index 2 (6 channels) belongs to row 9, "5.1 Channels". Row 6 takes an int and then a string:
// AudioBlockItemText passes the entry number and either row 5 in brackets or an empty string.
const KeyedText g_EdidCaptionText[] = {
    {"1", "Video", "視訊", "视频"},
    {"2", "24 bit", "24 位元", "24 位"},
    {"3", "20 bit", "20 位元", "20 位"},
    {"4", "16 bit", "16 位元", "16 位"},
    {"5", "Disabled", "停用", "禁用"},
    {"6", "Audio #%d %s", "音訊 #%d %s", "音频 #%d %s"},
    {"7", "2 Channels", "2 聲道", "2 声道"},
    {"8", "4 Channels", "4 聲道", "4 声道"},
    {"9", "5.1 Channels", "5.1 聲道", "5.1 声道"},
    {"10", "7.1 Channels", "7.1 聲道", "7.1 声道"},
    {"11", "EDID binary", "EDID 二進位檔案", "EDID 二进制文件"},
    {"**", "", "", ""},
};

// The keys are the values that EdidPageOffers puts in reason and builtInReason, so renumbering a
// row means changing that function too. Its value 0, nothing greyed, has no row here. Row 2 takes
// its wording from the shared boot loader reason, field by field in this table's column order.
const KeyedText g_EdidReasonText[] = {
    {"1", "This device does not support making or backing up EDIDs.",
     "此裝置不支援產生或備份 EDID。", "此设备不支持生成或备份 EDID。"},
    {"2", kBootLoaderReason.en, kBootLoaderReason.cht, kBootLoaderReason.chs},
    {"3", "This device does not support setting the built-in EDID's resolution.",
     "此裝置不支援設定內建 EDID 的解析度。", "此设备不支持设置内置 EDID 的分辨率。"},
    {"**", "", "", ""},
};

// Makes one whole row of the method table. The resolution is joined to its neighbours as adjacent
// string literals at compile time, so both arguments must be literals, not variables. The key is
// passed by hand and has to continue the numbering of the rows around it.
#define ORV_CUSTOM(row, res)                                                                       \
    {                                                                                              \
        row, "Copy selected input port as " res " customized EDID",                                \
            "將選擇的輸入埠設為 " res " 自訂 EDID", "将选择的输入端口设为 " res " 自定义 EDID"  \
    }

// Key minus 1 is the method index, which also selects the entry of g_bEdidMethodCode, so the two
// tables must keep the same order. Row 5 is index 4, the binary file (kEdidMethodFileIndex); row 6
// is index 5 with code 4, the first customized resolution; row 22 is index 21 with code 20. Rows
// 11 and 12 are written out because their texts end in a blank, which ORV_CUSTOM does not add.
const KeyedText g_EdidMethodText[] = {
    {"1", "Copy selected input port EDID as factory default",
     "將選擇的輸入埠 EDID 複製為出廠預設值", "将选择的输入端口 EDID 复制为出厂默认值"},
    {"2", "Copy selected input port EDID from selected monitor (audio & video)",
     "從選擇的顯示器複製選擇的輸入埠 EDID (音訊與視訊)",
     "从选择的显示器复制选择的输入端口 EDID (音频与视频)"},
    {"3", "Copy selected input port EDID from monitor 1 (audio) and 2 (video)",
     "從顯示器 1 (音訊) 與 2 (視訊) 複製選擇的輸入埠 EDID",
     "从显示器 1 (音频) 与 2 (视频) 复制选择的输入端口 EDID"},
    {"4", "Copy selected input port EDID from corresponding monitor (1 on 1)",
     "從對應的顯示器複製選擇的輸入埠 EDID (1 對 1)",
     "从对应的显示器复制选择的输入端口 EDID (1 对 1)"},
    {"5", "Copy selected input port EDID from EDID binary file",
     "從 EDID 二進位檔案複製選擇的輸入埠 EDID", "从 EDID 二进制文件复制选择的输入端口 EDID"},
    ORV_CUSTOM("6", "1024 x  768"),
    ORV_CUSTOM("7", "1280 x  800"),
    ORV_CUSTOM("8", "1280 x 1024"),
    ORV_CUSTOM("9", "1360 x  768"),
    ORV_CUSTOM("10", "1400 x 1050"),
    {"11", "Copy selected input port as 1440 x  900 customized EDID ",
     "將選擇的輸入埠設為 1440 x  900 自訂 EDID ", "将选择的输入端口设为 1440 x  900 自定义 EDID "},
    {"12", "Copy selected input port as 1600 x  900 customized EDID ",
     "將選擇的輸入埠設為 1600 x  900 自訂 EDID ", "将选择的输入端口设为 1600 x  900 自定义 EDID "},
    ORV_CUSTOM("13", "1600 x 1200"),
    ORV_CUSTOM("14", "1680 x 1050"),
    ORV_CUSTOM("15", "1920 x 1080"),
    ORV_CUSTOM("16", "1920 x 1200"),
    ORV_CUSTOM("17", "1920 x 1440"),
    ORV_CUSTOM("18", "2048 x 1152"),
    ORV_CUSTOM("19", "2560 x 1440"),
    ORV_CUSTOM("20", "2560 x 1600"),
    ORV_CUSTOM("21", "3840 x 2160"),
    ORV_CUSTOM("22", "4096 x 2160"),
    {"**", "", "", ""},
};

#undef ORV_CUSTOM

// The keys have gaps, so a key is not a position: key 10 is the seventh row. Rows 10 to 18 are
// pieces of the two reports; 11, 16 and 17 serve both. Rows 14 and 17 begin with line breaks
// because the port numbers before them end without one. Rows 5, 6 and 15 take one string.
const KeyedText g_EdidMsg[] = {
    {"3", "Error! \r\nNo input port selected", "錯誤! \r\n未選擇輸入埠",
     "错误! \r\n未选择输入端口"},
    {"5", "Error !\r\nFailed to read file %s", "錯誤 !\r\n無法讀取檔案 %s",
     "错误 !\r\n无法读取文件 %s"},
    {"6", "Error !\r\nInvalid checksum of EDID binary file %s",
     "錯誤 !\r\nEDID 二進位檔案 %s 的檢查碼無效", "错误 !\r\nEDID 二进制文件 %s 的校验码无效"},
    {"7",
     "Error! \r\n\nThe device doesn't support the selected EDID Copy Method,\r\nplease select the "
     "others !",
     "錯誤! \r\n\n裝置不支援所選的 EDID 複製方法，\r\n請選擇其他方法 !",
     "错误! \r\n\n设备不支持所选的 EDID 复制方法，\r\n请选择其他方法 !"},
    {"8", "Error! \r\nFailed to copy EDID", "錯誤! \r\n複製 EDID 失敗", "错误! \r\n复制 EDID 失败"},
    {"9", "Error !\r\nIncorrect file name", "錯誤 !\r\n檔案名稱不正確", "错误 !\r\n文件名称不正确"},
    {"10", "The overall result of EDID backup \r\n\r\n", "EDID 備份的整體結果 \r\n\r\n",
     "EDID 备份的整体结果 \r\n\r\n"},
    {"11", "Input Port List :\r\n", "輸入埠清單 :\r\n", "输入端口列表 :\r\n"},
    {"14", "\r\n\r\nMonitor List :\r\n", "\r\n\r\n顯示器清單 :\r\n", "\r\n\r\n显示器列表 :\r\n"},
    {"15", "File name: %s \r\n", "檔案名稱: %s \r\n", "文件名称: %s \r\n"},
    {"16", " Passed :  ", " 成功 :  ", " 成功 :  "},
    {"17", "\r\n Failed :  ", "\r\n 失敗 :  ", "\r\n 失败 :  "},
    {"18", "The overall result of EDID copy \r\n\r\n", "EDID 複製的整體結果 \r\n\r\n",
     "EDID 复制的整体结果 \r\n\r\n"},
    {"19", "Done !", "完成 !", "完成 !"},
    {"20", "Error !", "錯誤 !", "错误 !"},
    {"**", "", "", ""},
};

// There is no end row, so a loop over the list must stop at 17. The position counts from 0: index
// 9 is 1920 x 1080.
const char* const g_EdidResolutionText[17] = {
    "1024 x 768",  "1280 x 800",  "1280 x 1024", "1366 x 768",  "1400 x 1050", "1440 x 900",
    "1600 x 900",  "1600 x 1200", "1680 x 1050", "1920 x 1080", "1920 x 1200", "1920 x 1440",
    "2048 x 1152", "2560 x 1440", "2560 x 1600", "3840 x 2160", "4096 x 2160"};

// The index is the audio format code, as in EdidAudioEntry::iFormat: an entry whose low four bits
// are 7 shows "DTS". UnpackAudioEntry turns 15 into 0, which keeps its result within these 15
// items.
const char* const g_EdidAudioFormatText[kEdidFormatCount] = {"Disabled",
                                                             "Linear PCM",
                                                             "AC3",
                                                             "MPEG1 (Layer1 & 2)",
                                                             "MP3 (MPEG1 Layer3)",
                                                             "MPEG2 (multichannel)",
                                                             "AAC",
                                                             "DTS",
                                                             "ATRAC",
                                                             "One Bit Audio (DSD)",
                                                             "Dolby Digital+ (E-AC3)",
                                                             "DTS HD",
                                                             "Dolby TrueHD (MLP)",
                                                             "DST",
                                                             "WMA Pro"};

} // namespace orv
