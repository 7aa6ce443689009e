/*
 * Decides which pages a device gets, and in what order, and supplies their titles.
 * ChooseControlPages works from the product type, the descriptor's feature flags and firmware, the
 * topology mode and the command line. PageTitle maps a kind to a title row and then picks the
 * language column.
 */
#include "shell/core/pagechoice.h"

#include "platform/trace.h"
#include "session/productkind.h"

#include <cstring>

namespace orv {

// PageTitle indexes this table directly with the kTitle values, so the rows must stay in that
// order.
const PlainText g_PageTitleText[] = {
    {"Info.", "資訊", "信息"},   {"Setting", "設定", "设置"}, {"Schedule", "排程", "定时"},
    {"Upgrade", "升級", "升级"}, {"EDID", "EDID", "EDID"},    {"Tools", "工具", "工具"},
    {"Debug", "除錯", "调试"},   {"Video", "視訊", "视频"},   {"**", "**", "**"},
};

// Different kinds can share a title. Having no default case lets compilers warn about an unhandled
// new kind; the final return covers values outside the enumeration.
uint8_t PageTitleKind(PageKind kind) {
    switch (kind) {
    case PageKind::Info:
        return kTitleInfo;
    case PageKind::Matrix:
    case PageKind::SwSplitter:
    case PageKind::BroadNode:
        return kTitleSetting;
    case PageKind::Schedule:
        return kTitleSchedule;
    case PageKind::Upgrade:
        return kTitleUpgrade;
    case PageKind::EDID:
        return kTitleEdid;
    case PageKind::Tools:
        return kTitleTools;
    case PageKind::Debug:
        return kTitleDebug;
    case PageKind::BroadNodeVid:
        return kTitleVideo;
    }
    return kTitleInfo;
}

const char* PageTitle(PageKind kind, int language) {
    const PlainText& row = g_PageTitleText[PageTitleKind(kind)];
    switch (language) {
    case kLangTraditionalChinese:
        return row.cht;
    case kLangSimplifiedChinese:
        return row.chs;
    default:
        return row.en;
    }
}

namespace {

// Early firmware of this switcher model cannot drive the switcher/splitter page.
bool IsEarlySwitcherFirmware(const NodeDescriptor& desc) {
    // Compares all 8 bytes, padding blanks included, so the field needs no terminating NUL.
    if (std::memcmp(desc.Product_Code, "QZA31   ", 8) != 0)
        return false;
    const int version = FirmwareVersion(desc);
    // Version 3 build 6 counts as early; version 3 build 7 and version 4 build 0 do not.
    return version < 3 || (version == 3 && FirmwareBuild(desc) < 7);
}

} // namespace

std::vector<PageKind> ChooseControlPages(uint8_t productType, const NodeDescriptor& desc,
                                         bool manualTopology, const std::string& commandLine) {
    // The order of the pushes is the page order: Info comes first, and Debug, when present, last.
    std::vector<PageKind> pages{PageKind::Info};
    const bool bootLoader = IsBootLoaderRunning(desc);
    const bool hasClock = (desc.wFeatureFlags & kFeatureClock) != 0;

    if (IsMatrixSwitcherType(productType)) {
        // A running boot loader hides the Matrix page but not Schedule, which depends on the clock
        // flag alone.
        if (!bootLoader)
            pages.push_back(PageKind::Matrix);
        if (hasClock)
            pages.push_back(PageKind::Schedule);
    } else if (IsSwSplitterType(productType)) {
        if (!bootLoader && (desc.wFeatureFlags & kFeatureSwSplitter) != 0 &&
            !IsEarlySwitcherFirmware(desc))
            pages.push_back(PageKind::SwSplitter);
        if (hasClock)
            pages.push_back(PageKind::Schedule);
    }
    // Tested apart from the types above, so its pages add to theirs. A matrix type that is no
    // chain type, with a clock, no boot loader and automatic topology, gets Info, Matrix,
    // Schedule, Upgrade, EDID, Tools.
    if (IsChainType(productType)) {
        pages.push_back(PageKind::BroadNode);
        pages.push_back(PageKind::BroadNodeVid);
    } else {
        pages.push_back(PageKind::Upgrade);
        pages.push_back(PageKind::EDID);
    }
    if (!manualTopology)
        pages.push_back(PageKind::Tools);
    ORV_TRACE("\r\nCommand line= %s\r\n", commandLine.c_str());
    // The whole command line must be equal, so one further argument keeps the page away.
    if (commandLine == kDebugCommandLine)
        pages.push_back(PageKind::Debug);
    return pages;
}

} // namespace orv
