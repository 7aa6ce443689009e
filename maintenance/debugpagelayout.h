#pragma once
// The register debug page's controls: ids and the layout table.
#include "widgets/controltable.h"

namespace orv {

enum DebugPageControl : int {
    IDC_DBG_DEBUG_MESSAGE = 1017,
    IDC_DBG_ADDRESS = 1029,
    IDC_DBG_READ_ALL = 1057,
    IDC_DBG_REGISTER_LIST = 1078,
    IDC_DBG_ADO_INFOFRAME = 1187,
    IDC_DBG_WRITE = 1215,
    IDC_DBG_READ = 1216,
    IDC_DBG_VENDOR_INFOFRAME = 1218,
    IDC_DBG_AVI_INFOFRAME = 1251,
    IDC_DBG_WIN_VERSION = 1252,
    IDC_DBG_UNUSED_COMBO = 1266,
    IDC_DBG_DIRECTION = 1267,
    IDC_DBG_BYTE = 1268,
    IDC_DBG_RECEIVER = 1270,
    IDC_DBG_TRANSMITTER = 1271,
    IDC_DBG_REASON = 1394, // under the page: why it is greyed, when it is
    IDC_DBG_CHIP_TYPE = 1600,
    IDC_DBG_CHIP_INDEX_1 = 2000, // radios "1".."8": 2000..2007
    IDC_DBG_VALUE = 2008,
};

// The list's columns.
enum { kColName, kColAddress, kColDefault, kColValue, kColAccess, kColBytes, kColumnCount };

std::span<const ControlRow> DebugPageControls();

} // namespace orv
