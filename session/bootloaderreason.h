#pragma once
// Why a page, or a group of one, is greyed while its device runs its boot loader: the line under
// it. Every page and group greyed for that reason says it in these words.
#include "link/texttable.h"

namespace orv {

inline constexpr PlainText kBootLoaderReason = {
    "The device is in boot-loader mode: program its firmware, then restart it.",
    "裝置處於開機載入程式模式：請燒錄韌體後重新啟動。",
    "设备处于引导程序模式：请烧录固件后重新启动。"};

// kBootLoaderReason in the language of the run.
const char* BootLoaderReason();

} // namespace orv
