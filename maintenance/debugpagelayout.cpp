/*
 * Holds the debug page's layout as one constant table, a row per control with its id, kind,
 * unscaled position and size, and caption. The page uses the same table twice, first to work out
 * its minimum size and then to create the controls, so a changed row takes effect in both. Rows
 * with id -1 are captions and the frame, which the page never looks up.
 */
#include "maintenance/debugpagelayout.h"

namespace orv {

namespace {

using K = CtlKind;

// CHIP(3) gives id 2002, x 160 and caption "3". The eighth radio ends at 570, inside the group's
// right edge at 592. The argument must be a plain digit, since #n turns it into the caption.
#define CHIP(n)                                                                                    \
    { IDC_DBG_CHIP_INDEX_1 + (n)-1, K::Radio, 20 + 70 * ((n)-1), 62, 60, 20, 0, #n }

// The debug page is English only, but for the line that says why it is greyed.
const ControlRow kControls[] = {
    {-1, K::Label, 8, 12, 70, 20, 0, "Chip Type:"},
    {IDC_DBG_CHIP_TYPE, K::Combo, 80, 8, 160, 26},
    {IDC_DBG_DIRECTION, K::Combo, 248, 8, 86, 26},
    {IDC_DBG_RECEIVER, K::Combo, 342, 8, 86, 26},
    {IDC_DBG_TRANSMITTER, K::Combo, 436, 8, 76, 26},
    {IDC_DBG_UNUSED_COMBO, K::Combo, 520, 8, 72, 26},
    {-1, K::Group, 8, 40, 584, 50, 0, "Chip Index"},
    CHIP(1),
    CHIP(2),
    CHIP(3),
    CHIP(4),
    CHIP(5),
    CHIP(6),
    CHIP(7),
    CHIP(8),
    {IDC_DBG_REGISTER_LIST, K::Table, 8, 98, 384, 372},
    {IDC_DBG_READ_ALL, K::Button, 402, 98, 190, 30, 0, "Read All"},
    {-1, K::Label, 402, 142, 70, 22, 0, "Address:"},
    {IDC_DBG_ADDRESS, K::Edit, 480, 140, 50, 24},
    {-1, K::Label, 402, 170, 70, 22, 0, "Byte:"},
    {IDC_DBG_BYTE, K::Edit, 480, 168, 50, 24},
    {-1, K::Label, 402, 198, 70, 22, 0, "Value:"},
    {IDC_DBG_VALUE, K::Edit, 480, 196, 50, 24},
    {IDC_DBG_READ, K::Button, 402, 230, 92, 30, 0, "Read"},
    {IDC_DBG_WRITE, K::Button, 500, 230, 92, 30, 0, "Write"},
    {IDC_DBG_DEBUG_MESSAGE, K::Check, 402, 272, 190, 22, 0, "Debug Message On"},
    {IDC_DBG_AVI_INFOFRAME, K::Button, 402, 306, 190, 30, 0, "AVI InfoFrame"},
    {IDC_DBG_ADO_INFOFRAME, K::Button, 402, 342, 190, 30, 0, "ADO InfoFrame"},
    {IDC_DBG_VENDOR_INFOFRAME, K::Button, 402, 378, 190, 30, 0, "Vendor InfoFrame"},
    {IDC_DBG_WIN_VERSION, K::Button, 402, 440, 190, 30, 0, "Win Version"},
    // Under the page: why it is greyed, when it is (in the language of the run).
    {IDC_DBG_REASON, K::Label, 8, 478, 584, 20},
};

#undef CHIP

} // namespace

std::span<const ControlRow> DebugPageControls() {
    return kControls;
}

} // namespace orv
