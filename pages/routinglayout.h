#pragma once
// The routing pages' controls as tables: the fixed controls of each page and the controls made
// for every port, with their ids, kinds, geometry at 96 dots per inch and text rows. The pages
// build themselves from these tables and find the controls by id.
#include <cstdint>

namespace orv {

// Per-port control ids: the id of port n (1-based) is base + n - 1.
enum : int {
    kIdInButton = 1060,
    kIdInNumber = 1097,
    kIdOutNumber = 1190,
    kIdInLamp = 1238,
    kIdOutLamp = 1270,
    kIdVideoOn = 1286,
    kIdAudioOn = 1302,
    kIdPE = 1318,
    kIdAutoScan = 1334,
    kIdScanTime = 1350,
    kIdVolume = 1376,
    kIdEQ = 1402,
    kIdInName = 1434,
    kIdOutName = 1450,
    kIdOutButton = 1698,
};

// Fixed controls.
enum : int {
    kIdAutoApply = 1017,
    kIdReset = 1057,
    kIdPowerOnPreset = 1214,
    kIdGroup = 1220,
    kIdEqLabel = 1366,
    kIdInMark = 1367,
    kIdOutMark = 1368,
    kIdVideoLabel = 1369,
    kIdAudioLabel = 1370,
    kIdPELabel = 1371,
    kIdVolumeLabel = 1372,
    kIdAutoScanLabel = 1373,
    kIdMethod = 1375,
    kIdUndo = 1392,
    kIdGet = 1393,
    kIdPresetList = 1598,
    kIdApply = 1626,
    kIdSave = 1690,
    kIdRecall = 1691,
    kIdSaveAs = 1692,
    kIdAlias = 1693,
};

enum class RoutingKind : uint8_t {
    Label,        // static text
    CenteredText, // static text, centred
    Lamp,         // signal lamp (9 x 9 bitmap)
    RowMark,      // icon marking the input or output row
    EqSlider,     // vertical, 0..7 with ticks
    PESlider,     // vertical, 0..3
    VolumeSlider, // vertical, 0..32 (or 0..1)
    PortButton,   // colour button with the port's icon
    CheckBox,
    ScanEdit, // sunken edit, at most 3 characters
    Combo,    // drop-down list
    Button,   // colour button with a caption
    GroupBox,
};

enum class RoutingSide : uint8_t { Page, Input, Output };

struct RoutingControl {
    int id;
    RoutingKind kind;
    RoutingSide side;
    // Page controls: position on the page. Port controls: position in the port's column.
    int x, y, w, h;
    int textRow;         // g_PageText row, -1 none
    const char* text;    // fixed text when there is no row (nullptr none)
    int tooltipRow = -1; // g_PageText row of the tooltip, -1 none
    int buttonSlot = -1; // index in m_pButton for the replaced push buttons
};

// Columns of the ports: the first starts right of the group box's left edge.
inline constexpr int kPortLeft = 84;
inline constexpr int kPortPitch = 60;
inline constexpr int kPortButtonWidth = 59;
inline constexpr int kPortButtonHeight = 44;
inline constexpr int kInButtonTop = 158;
inline constexpr int kOutButtonTop = 330;
// The page's size at 96 dpi: the narrow page; a device with more than 8 ports on a side gets a
// sheet that is wider by the sheet's own extra width.
inline constexpr int kPageWidth = 580;
inline constexpr int kPageHeight = 606;
inline constexpr int kGroupLeft = 6;
inline constexpr int kGroupTop = 70;
// The ports' columns scroll sideways in an area of their own that starts at the first column,
// just inside the group box's top edge, and ends at the box's inside.
inline constexpr int kPortAreaTop = kGroupTop + 8;

struct RoutingTable {
    const RoutingControl* rows;
    int count;
};

RoutingTable MatrixPageControls();
RoutingTable SwSplitterPageControls();
RoutingTable PortControls();

} // namespace orv
