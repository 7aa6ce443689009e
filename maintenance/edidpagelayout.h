/*
 * Numbers the controls of the EDID page and offers two ways to reach them: a layout table to build
 * them from, and id arrays that let a loop handle a group of checks by index. Table and arrays are
 * tied by the ids alone, so a new check in a group needs a row in one and an entry in the other.
 */
#pragma once
// The EDID page's controls: ids and the layout table.
#include "widgets/controltable.h"

namespace orv {

// Ids need to be unique within this page only: 1017 and 1057 also number controls of the Upgrade
// page. Port n is reached as IDC_EDID_PORT_1 + n - 1, so port 16 is 1433, and 1419 to 1433 must
// stay free here.
enum EdidPageControl : int {
    IDC_EDID_SAVE = 1057,
    IDC_EDID_MAKE = 1058,
    IDC_EDID_METHOD = 1089,
    IDC_EDID_RATE_32 = 1017,
    IDC_EDID_DVI = 1221,
    IDC_EDID_DEFAULT_OPTIONS = 1251,
    IDC_EDID_RATE_44 = 1261,
    IDC_EDID_CHANNELS = 1281,
    IDC_EDID_ALL_PORTS = 1282,
    IDC_EDID_RATE_48 = 1287,
    IDC_EDID_RATE_88 = 1288,
    IDC_EDID_RATE_96 = 1289,
    IDC_EDID_RATE_176 = 1290,
    IDC_EDID_RATE_192 = 1291,
    IDC_EDID_SIZE_24 = 1292,
    IDC_EDID_SIZE_20 = 1293,
    IDC_EDID_SIZE_16 = 1294,
    IDC_EDID_SPK_ENABLE = 1295,
    IDC_EDID_SPK_REAR_LCRC = 1296,
    IDC_EDID_SPK_REAR_C = 1297,
    IDC_EDID_SPK_FRONT_C = 1298,
    IDC_EDID_SPK_FRONT_LR = 1299,
    IDC_EDID_SPK_LFE = 1300,
    IDC_EDID_SPK_FRONT_LCRC = 1301,
    IDC_EDID_SPK_REAR_LR = 1302,
    IDC_EDID_DEEP_COLOR = 1303,
    IDC_EDID_YCBCR = 1304,
    IDC_EDID_XVYCC709 = 1305,
    IDC_EDID_XVYCC601 = 1306,
    IDC_EDID_HDMI = 1307,
    IDC_EDID_3D = 1308,
    IDC_EDID_AUDIO_BLOCK = 1311,
    IDC_EDID_GROUP_INVENTORY = 1350,
    IDC_EDID_LABEL_METHOD = 1351,
    IDC_EDID_GROUP_OPTIONS = 1352,
    IDC_EDID_GROUP_PORTS = 1353,
    IDC_EDID_GROUP_AUDIO = 1354,
    IDC_EDID_GROUP_SPEAKER = 1355,
    IDC_EDID_LABEL_BLOCK = 1356,
    IDC_EDID_LABEL_FORMAT = 1357,
    IDC_EDID_LABEL_CHANNELS = 1358,
    IDC_EDID_GROUP_SIZE = 1359,
    IDC_EDID_LABEL_RESOLUTION = 1360,
    IDC_EDID_GROUP_BUILTIN = 1361,
    IDC_EDID_GROUP_RATE = 1362,
    IDC_EDID_GROUP_VIDEO = 1372,
    IDC_EDID_BACKUP = 1393,
    IDC_EDID_REASON = 1394,         // why the inventory EDID is greyed, when it is
    IDC_EDID_BUILTIN_REASON = 1395, // why the built-in EDID (or the whole page) is greyed
    IDC_EDID_PORT_1 = 1418,         // ports 1..16: 1418..1433
    IDC_EDID_RESOLUTION = 1597,
    IDC_EDID_MONITOR = 1603,
    IDC_EDID_FORMAT = 1640,
};

// Checks in the order of the page's arrays.
inline constexpr int kEdidSizeIds[3] = {IDC_EDID_SIZE_24, IDC_EDID_SIZE_20, IDC_EDID_SIZE_16};
// Rising sample rate, index 0 to 6. The ids are not consecutive (1017, 1261, 1287 and on), so
// index through the array, not by adding to an id.
inline constexpr int kEdidRateIds[7] = {IDC_EDID_RATE_32, IDC_EDID_RATE_44, IDC_EDID_RATE_48,
                                        IDC_EDID_RATE_88, IDC_EDID_RATE_96, IDC_EDID_RATE_176,
                                        IDC_EDID_RATE_192};
// Index 0 is the enabling check, not a speaker. The order follows neither the ids nor the layout.
inline constexpr int kEdidSpeakerIds[8] = {
    IDC_EDID_SPK_ENABLE,     IDC_EDID_SPK_REAR_LCRC, IDC_EDID_SPK_REAR_C,   IDC_EDID_SPK_REAR_LR,
    IDC_EDID_SPK_FRONT_LCRC, IDC_EDID_SPK_FRONT_C,   IDC_EDID_SPK_FRONT_LR, IDC_EDID_SPK_LFE};
// xvYCC 601 comes before 709 here although its id is the higher one.
inline constexpr int kEdidColorIds[4] = {IDC_EDID_DEEP_COLOR, IDC_EDID_YCBCR, IDC_EDID_XVYCC601,
                                         IDC_EDID_XVYCC709};

// The layout table and its length.
std::span<const ControlRow> EdidPageControls();

} // namespace orv
