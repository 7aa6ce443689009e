#include "maintenance/edidpagelayout.h"

namespace orv {

namespace {

using K = CtlKind;

#define PORT(n, x, y)                                                                              \
    { IDC_EDID_PORT_1 + (n)-1, K::Check, x, y, 48, 20, 0, #n }

// Captions of the rows of g_EdidPageText and g_EdidCaptionText are set at the first showing; the
// others are the dialog's own. What a group box frames starts 22 pixels below its top, clear of
// its title, and keeps at least 8 pixels from its sides and bottom.
const ControlRow kControls[] = {
    {IDC_EDID_GROUP_INVENTORY, K::Group, 8, 4, 584, 514},
    {IDC_EDID_LABEL_METHOD, K::Label, 20, 28, 58, 22},
    {IDC_EDID_METHOD, K::Combo, 80, 26, 500, 26},

    {IDC_EDID_GROUP_PORTS, K::Group, 20, 58, 430, 94},
    {IDC_EDID_ALL_PORTS, K::Check, 30, 80, 200, 20},
    PORT(1, 30, 102),
    PORT(2, 80, 102),
    PORT(3, 130, 102),
    PORT(4, 180, 102),
    PORT(5, 230, 102),
    PORT(6, 280, 102),
    PORT(7, 330, 102),
    PORT(8, 380, 102),
    PORT(9, 30, 124),
    PORT(10, 80, 124),
    PORT(11, 130, 124),
    PORT(12, 180, 124),
    PORT(13, 230, 124),
    PORT(14, 280, 124),
    PORT(15, 330, 124),
    PORT(16, 380, 124),
    {IDC_EDID_MONITOR, K::Combo, 460, 77, 120, 26},

    {IDC_EDID_GROUP_OPTIONS, K::Group, 20, 160, 560, 310},
    {IDC_EDID_DVI, K::Radio, 32, 187, 110, 20, 0, "DVI EDID"},
    {IDC_EDID_HDMI, K::Radio, 150, 187, 110, 20, 0, "HDMI EDID"},
    {IDC_EDID_DEFAULT_OPTIONS, K::Button, 400, 182, 170, 30},

    {IDC_EDID_GROUP_AUDIO, K::Group, 30, 218, 328, 244},
    {IDC_EDID_LABEL_BLOCK, K::Label, 40, 242, 110, 22},
    {IDC_EDID_AUDIO_BLOCK, K::Combo, 150, 240, 200, 26},
    {IDC_EDID_LABEL_FORMAT, K::Label, 40, 272, 110, 22},
    {IDC_EDID_FORMAT, K::Combo, 150, 270, 200, 26},
    {IDC_EDID_LABEL_CHANNELS, K::Label, 40, 302, 110, 22},
    {IDC_EDID_CHANNELS, K::Combo, 150, 300, 200, 26},
    {IDC_EDID_GROUP_SIZE, K::Group, 40, 332, 104, 122},
    {IDC_EDID_SIZE_24, K::Check, 48, 354, 88, 20, 0, "24 bit"},
    {IDC_EDID_SIZE_20, K::Check, 48, 378, 88, 20, 0, "20 bit"},
    {IDC_EDID_SIZE_16, K::Check, 48, 402, 88, 20, 0, "16 bit"},
    {IDC_EDID_GROUP_RATE, K::Group, 152, 332, 198, 122},
    {IDC_EDID_RATE_32, K::Check, 160, 354, 92, 20, 0, "32 kHz"},
    {IDC_EDID_RATE_44, K::Check, 160, 378, 92, 20, 0, "44.1 kHz"},
    {IDC_EDID_RATE_48, K::Check, 160, 402, 92, 20, 0, "48 kHz"},
    {IDC_EDID_RATE_88, K::Check, 160, 426, 92, 20, 0, "88 kHz"},
    {IDC_EDID_RATE_96, K::Check, 256, 354, 86, 20, 0, "96 kHz"},
    {IDC_EDID_RATE_176, K::Check, 256, 378, 86, 20, 0, "176 kHz"},
    {IDC_EDID_RATE_192, K::Check, 256, 402, 86, 20, 0, "192 kHz"},

    {IDC_EDID_GROUP_SPEAKER, K::Group, 366, 218, 206, 138},
    {IDC_EDID_SPK_ENABLE, K::Check, 374, 240, 190, 20},
    {IDC_EDID_SPK_FRONT_LR, K::Check, 374, 262, 96, 20},
    {IDC_EDID_SPK_FRONT_LCRC, K::Check, 374, 284, 96, 20},
    {IDC_EDID_SPK_FRONT_C, K::Check, 374, 306, 96, 20},
    {IDC_EDID_SPK_LFE, K::Check, 374, 328, 96, 20},
    {IDC_EDID_SPK_REAR_LR, K::Check, 472, 262, 92, 20},
    {IDC_EDID_SPK_REAR_LCRC, K::Check, 472, 284, 92, 20},
    {IDC_EDID_SPK_REAR_C, K::Check, 472, 306, 92, 20},

    {IDC_EDID_GROUP_VIDEO, K::Group, 366, 362, 206, 100, 0, "Video"},
    {IDC_EDID_DEEP_COLOR, K::Check, 374, 384, 96, 20},
    {IDC_EDID_YCBCR, K::Check, 472, 384, 92, 20},
    {IDC_EDID_XVYCC601, K::Check, 374, 408, 96, 20, 0, "xvYCC 601"},
    {IDC_EDID_XVYCC709, K::Check, 472, 408, 92, 20, 0, "xvYCC 709"},
    {IDC_EDID_3D, K::Check, 374, 432, 190, 20},

    {IDC_EDID_MAKE, K::Button, 20, 478, 200, 32},
    {IDC_EDID_BACKUP, K::Button, 232, 478, 200, 32},

    // Under the inventory EDID: why it is greyed, when it is.
    {IDC_EDID_REASON, K::Label, 8, 521, 584, 20},

    {IDC_EDID_GROUP_BUILTIN, K::Group, 8, 546, 584, 62},
    {IDC_EDID_LABEL_RESOLUTION, K::Label, 20, 573, 160, 22},
    {IDC_EDID_RESOLUTION, K::Combo, 184, 571, 160, 26},
    {IDC_EDID_SAVE, K::Button, 400, 568, 170, 32},

    // Under the built-in EDID: why it is greyed; for a page greyed as a whole, the page's line.
    {IDC_EDID_BUILTIN_REASON, K::Label, 8, 611, 584, 20},
};

#undef PORT

} // namespace

std::span<const ControlRow> EdidPageControls() {
    return kControls;
}

} // namespace orv
