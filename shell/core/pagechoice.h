#pragma once
// Which pages a device sheet gets, in tab order, and the title of each tab. Qt-free so that the
// choice can be checked on its own.
#include "link/nodedescriptor.h"
#include "link/texttable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum class PageKind : uint8_t {
    Info,
    Matrix,
    SwSplitter,
    Schedule,
    BroadNode,
    BroadNodeVid,
    Upgrade,
    EDID,
    Tools,
    Debug,
};

// Title kinds: rows of g_PageTitleText.
inline constexpr uint8_t kTitleInfo = 0;
inline constexpr uint8_t kTitleSetting = 1;
inline constexpr uint8_t kTitleSchedule = 2;
inline constexpr uint8_t kTitleUpgrade = 3;
inline constexpr uint8_t kTitleEdid = 4;
inline constexpr uint8_t kTitleTools = 5;
inline constexpr uint8_t kTitleDebug = 6;
inline constexpr uint8_t kTitleVideo = 7;
inline constexpr int kPageTitleCount = 8;

// 8 rows ("Info.", "Setting", "Schedule", "Upgrade", "EDID", "Tools", "Debug", "Video") and the
// closing "**" row.
extern const PlainText g_PageTitleText[];

uint8_t PageTitleKind(PageKind kind);
// The tab text of a page in a language (0 English, 1 Traditional, 2 Simplified Chinese).
const char* PageTitle(PageKind kind, int language);

// The command line that adds the debug page: compared whole and case-sensitively.
inline constexpr const char* kDebugCommandLine = "/DBG";

// The pages of a sheet for a device of productType described by desc, in tab order.
// manualTopology: the topology is hand-built (no tools page). commandLine: the program's
// command line after its name.
std::vector<PageKind> ChooseControlPages(uint8_t productType, const NodeDescriptor& desc,
                                         bool manualTopology, const std::string& commandLine);

} // namespace orv
