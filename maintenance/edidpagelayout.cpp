#include "maintenance/edidpagelayout.h"

namespace orv {

namespace {

using K = CtlKind;

#define PORT(n, x, y)                                                                              \
    { IDC_EDID_PORT_1 + (n)-1, K::Check, x, y, 48, 20, 0, #n }

// Captions of the rows of g_EdidPageText and g_EdidCaptionText are set at the first showing; the
// others are the dialog's own.
const ControlRow kControls[] = {
    {IDC_EDID_GROUP_INVENTORY, K::Group, 8, 4, 584, 494},
    {IDC_EDID_LABEL_METHOD, K::Label, 20, 28, 58, 22},
    {IDC_EDID_METHOD, K::Combo, 80, 26, 500, 26},

    {IDC_EDID_GROUP_PORTS, K::Group, 20, 58, 430, 86},
    {IDC_EDID_ALL_PORTS, K::Check, 30, 76, 200, 20},
    PORT(1, 30, 98),
    PORT(2, 80, 98),
    PORT(3, 130, 98),
    PORT(4, 180, 98),
    PORT(5, 230, 98),
    PORT(6, 280, 98),
    PORT(7, 330, 98),
    PORT(8, 380, 98),
    PORT(9, 30, 118),
    PORT(10, 80, 118),
    PORT(11, 130, 118),
    PORT(12, 180, 118),
    PORT(13, 230, 118),
    PORT(14, 280, 118),
    PORT(15, 330, 118),
    PORT(16, 380, 118),
    {IDC_EDID_MONITOR, K::Combo, 460, 74, 120, 26},

    {IDC_EDID_GROUP_OPTIONS, K::Group, 20, 150, 560, 300},
    {IDC_EDID_DVI, K::Radio, 32, 172, 110, 20, 0, "DVI EDID"},
    {IDC_EDID_HDMI, K::Radio, 150, 172, 110, 20, 0, "HDMI EDID"},
    {IDC_EDID_DEFAULT_OPTIONS, K::Button, 400, 166, 170, 30},

    {IDC_EDID_GROUP_AUDIO, K::Group, 30, 200, 330, 240},
    {IDC_EDID_LABEL_BLOCK, K::Label, 40, 222, 110, 22},
    {IDC_EDID_AUDIO_BLOCK, K::Combo, 150, 220, 200, 26},
    {IDC_EDID_LABEL_FORMAT, K::Label, 40, 252, 110, 22},
    {IDC_EDID_FORMAT, K::Combo, 150, 250, 200, 26},
    {IDC_EDID_LABEL_CHANNELS, K::Label, 40, 282, 110, 22},
    {IDC_EDID_CHANNELS, K::Combo, 150, 280, 200, 26},
    {IDC_EDID_GROUP_SIZE, K::Group, 40, 314, 96, 116},
    {IDC_EDID_SIZE_24, K::Check, 48, 336, 84, 20, 0, "24 bit"},
    {IDC_EDID_SIZE_20, K::Check, 48, 360, 84, 20, 0, "20 bit"},
    {IDC_EDID_SIZE_16, K::Check, 48, 384, 84, 20, 0, "16 bit"},
    {IDC_EDID_GROUP_RATE, K::Group, 144, 314, 206, 116},
    {IDC_EDID_RATE_32, K::Check, 152, 336, 96, 20, 0, "32 KHz"},
    {IDC_EDID_RATE_44, K::Check, 152, 360, 96, 20, 0, "44.1 KHz"},
    {IDC_EDID_RATE_48, K::Check, 152, 384, 96, 20, 0, "48 KHz"},
    {IDC_EDID_RATE_88, K::Check, 152, 408, 96, 20, 0, "88 KHz"},
    {IDC_EDID_RATE_96, K::Check, 252, 336, 94, 20, 0, "96 KHz"},
    {IDC_EDID_RATE_176, K::Check, 252, 360, 94, 20, 0, "176 KHz"},
    {IDC_EDID_RATE_192, K::Check, 252, 384, 94, 20, 0, "192 KHz"},

    {IDC_EDID_GROUP_SPEAKER, K::Group, 368, 200, 204, 132},
    {IDC_EDID_SPK_ENABLE, K::Check, 376, 220, 190, 20},
    {IDC_EDID_SPK_FRONT_LR, K::Check, 376, 242, 98, 20},
    {IDC_EDID_SPK_FRONT_LCRC, K::Check, 376, 264, 98, 20},
    {IDC_EDID_SPK_FRONT_C, K::Check, 376, 286, 98, 20},
    {IDC_EDID_SPK_LFE, K::Check, 376, 308, 98, 20},
    {IDC_EDID_SPK_REAR_LR, K::Check, 476, 242, 94, 20},
    {IDC_EDID_SPK_REAR_LCRC, K::Check, 476, 264, 94, 20},
    {IDC_EDID_SPK_REAR_C, K::Check, 476, 286, 94, 20},

    {IDC_EDID_GROUP_VIDEO, K::Group, 368, 336, 204, 104, 0, "Video"},
    {IDC_EDID_DEEP_COLOR, K::Check, 376, 356, 98, 20},
    {IDC_EDID_YCBCR, K::Check, 476, 356, 94, 20},
    {IDC_EDID_XVYCC601, K::Check, 376, 380, 98, 20, 0, "xvYCC 601"},
    {IDC_EDID_XVYCC709, K::Check, 476, 380, 94, 20, 0, "xvYCC 709"},
    {IDC_EDID_3D, K::Check, 376, 404, 190, 20},

    {IDC_EDID_MAKE, K::Button, 20, 458, 200, 32},
    {IDC_EDID_BACKUP, K::Button, 232, 458, 200, 32},

    {IDC_EDID_GROUP_BUILTIN, K::Group, 8, 504, 584, 58},
    {IDC_EDID_LABEL_RESOLUTION, K::Label, 20, 526, 160, 22},
    {IDC_EDID_RESOLUTION, K::Combo, 184, 524, 160, 26},
    {IDC_EDID_SAVE, K::Button, 400, 520, 170, 32},
};

#undef PORT

} // namespace

std::span<const ControlRow> EdidPageControls() {
    return kControls;
}

} // namespace orv
