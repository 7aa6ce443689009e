#include "maintenance/debugpagelayout.h"

namespace orv {

namespace {

using K = CtlKind;

#define CHIP(n)                                                                                    \
    { IDC_DBG_CHIP_INDEX_1 + (n)-1, K::Radio, 20 + 70 * ((n)-1), 62, 60, 20, #n }

// The debug page is English only.
const CtlSpec kControls[] = {
    {-1, K::Label, 8, 12, 70, 20, "Chip Type:"},
    {IDC_DBG_CHIP_TYPE, K::Combo, 80, 8, 160, 26, nullptr},
    {IDC_DBG_DIRECTION, K::Combo, 248, 8, 86, 26, nullptr},
    {IDC_DBG_RECEIVER, K::Combo, 342, 8, 86, 26, nullptr},
    {IDC_DBG_TRANSMITTER, K::Combo, 436, 8, 76, 26, nullptr},
    {IDC_DBG_UNUSED_COMBO, K::Combo, 520, 8, 72, 26, nullptr},
    {-1, K::Group, 8, 40, 584, 50, "Chip Index"},
    CHIP(1),
    CHIP(2),
    CHIP(3),
    CHIP(4),
    CHIP(5),
    CHIP(6),
    CHIP(7),
    CHIP(8),
    {IDC_DBG_REGISTER_LIST, K::Table, 8, 98, 384, 372, nullptr},
    {IDC_DBG_READ_ALL, K::Button, 402, 98, 190, 30, "Read All"},
    {-1, K::Label, 402, 142, 70, 22, "Address:"},
    {IDC_DBG_ADDRESS, K::Edit, 480, 140, 50, 24, nullptr},
    {-1, K::Label, 402, 170, 70, 22, "Byte:"},
    {IDC_DBG_BYTE, K::Edit, 480, 168, 50, 24, nullptr},
    {-1, K::Label, 402, 198, 70, 22, "Value:"},
    {IDC_DBG_VALUE, K::Edit, 480, 196, 50, 24, nullptr},
    {IDC_DBG_READ, K::Button, 402, 230, 92, 30, "Read"},
    {IDC_DBG_WRITE, K::Button, 500, 230, 92, 30, "Write"},
    {IDC_DBG_DEBUG_MESSAGE, K::Check, 402, 272, 190, 22, "Debug Message On"},
    {IDC_DBG_AVI_INFOFRAME, K::Button, 402, 306, 190, 30, "AVI InfoFrame"},
    {IDC_DBG_ADO_INFOFRAME, K::Button, 402, 342, 190, 30, "ADO InfoFrame"},
    {IDC_DBG_VENDOR_INFOFRAME, K::Button, 402, 378, 190, 30, "Vendor InfoFrame"},
    {IDC_DBG_WIN_VERSION, K::Button, 402, 440, 190, 30, "Win Version"},
};

#undef CHIP

} // namespace

const CtlSpec* DebugPageControls(int* count) {
    *count = static_cast<int>(sizeof kControls / sizeof kControls[0]);
    return kControls;
}

} // namespace orv
