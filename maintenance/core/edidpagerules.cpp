/*
 * Decides which controls of the EDID page are live, converts the audio, speaker and colour choices
 * between three layouts, and words the copy and backup reports. The layouts are the packed
 * settings bytes, the page's int arrays indexed by EdidSpeaker and EdidColor, and the EdidOpts
 * bytes that the builder reads. The same choice sits at different bits in the settings and in
 * EdidOpts, so a byte of one must not be passed as the other. The functions keep no state between
 * calls.
 */
#include "maintenance/core/edidpagerules.h"

#include "link/common.h"
#include "maintenance/core/edidtexts.h"
#include "session/productkind.h"

#include <algorithm>

namespace orv {

// Indexed by the position in the method list. The odd 0x22 at index 2 shifts the rest, so from
// index 3 on the code is the index minus 1: index 4 gives 3 (file) and index 21 gives 20.
const uint8_t g_bEdidMethodCode[22] = {0,  1,  0x22, 2,  3,  4,  5,  6,  7,  8,  9,
                                       10, 11, 12,   13, 14, 15, 16, 17, 18, 19, 20};

// A null desc returns the defaults: nothing offered, and both reasons 0. The built-in offer does
// not look at EDID memory, so a device without that memory can have reason 1 and still be offered
// the built-in resolution.
EdidOffers EdidPageOffers(const NodeDescriptor* desc, int method, int hdmi) {
    EdidOffers o;
    if (!desc)
        return o;
    // A device without EDID memory has none whatever program it runs: that reason goes first.
    const bool edidMemory = (desc->wFeatureFlags & kFeatureEdid) != 0;
    const bool bootLoader = IsBootLoaderRunning(*desc);
    o.inventory = edidMemory && !bootLoader;
    o.reason = !edidMemory ? 1 : bootLoader ? 2 : 0;
    if (o.inventory) {
        const int sources = std::min<int>(desc->bTotal_Source_Ports, kEdidPagePorts);
        // One bit per port from bit 0 up: 4 sources give 0x000F. The shift is done in unsigned
        // int, so 16 sources still give 0xFFFF after the narrowing.
        o.ports = static_cast<uint16_t>((1u << sources) - 1u);
    }
    // Keeps the table lookup in bounds for an index outside the list; -1, for example, is treated
    // as method 0.
    const int index = std::clamp(method, 0, kEdidMethodCount - 1);
    o.monitor = o.inventory && g_bEdidMethodCode[index] == kEdidCodeFromMonitor;
    o.radios = o.inventory && IsLocalEdidBuildType(desc->Prod_Type) &&
               IsCustomizedEdidCode(g_bEdidMethodCode[index]);
    o.options = o.radios && hdmi == 1;
    const bool vga = IsVgaMatrixType(desc->Prod_Type);
    o.builtIn = !vga && !bootLoader;
    o.builtInReason = vga ? 3 : bootLoader ? 2 : 0;
    return o;
}

EdidAudioEntry UnpackAudioEntry(const uint8_t entry[3]) {
    EdidAudioEntry e;
    e.iFormat = entry[0] & 0x0F;
    if (e.iFormat >= 15)
        e.iFormat = 0; // 15 means disabled, as the builder reads it
    // EdidChannelCount yields 2, 4, 6 or 8, which maps to list index 0 to 3: 6 channels give 6 / 2
    // - 1 = 2.
    e.iChannels = EdidChannelCount(entry[0]) / 2 - 1;
    for (int i = 0; i < 3; ++i)
        e.iSampleSize[i] = (entry[1] >> i) & 1;
    for (int i = 0; i < 5; ++i)
        e.iSampleRate[i] = (entry[1] >> (3 + i)) & 1;
    e.iSampleRate[5] = entry[2] & 1;
    e.iSampleRate[6] = (entry[2] >> 1) & 1;
    return e;
}

// Inverse of UnpackAudioEntry for values in range. A channel index outside 0..3 is stored as 2
// channels. Format 1 with channel index 3 gives 8 channels and a first byte of 0x81.
void PackAudioEntry(const EdidAudioEntry& e, uint8_t entry[3]) {
    const int channels = 2 * ((e.iChannels >= 0 && e.iChannels <= 3 ? e.iChannels : 0) + 1);
    entry[0] = static_cast<uint8_t>((channels << 4) | (e.iFormat & 0x0F));
    uint8_t b1 = 0, b2 = 0;
    for (int i = 0; i < 3; ++i)
        if (e.iSampleSize[i])
            b1 |= static_cast<uint8_t>(1u << i);
    for (int i = 0; i < 5; ++i)
        if (e.iSampleRate[i])
            b1 |= static_cast<uint8_t>(1u << (3 + i));
    if (e.iSampleRate[5])
        b2 |= 0x01;
    if (e.iSampleRate[6])
        b2 |= 0x02;
    entry[1] = b1;
    entry[2] = b2;
}

// Disabled entries are skipped even when they carry a channel count: with first bytes 0x61 and
// 0x80 the result is 6, because the second has format 0.
int MaxEnabledChannels(const uint8_t audio[21]) {
    int m = 2;
    for (int k = 0; k < kEdidAudioEntries; ++k) {
        const uint8_t b0 = audio[3 * k];
        const int format = b0 & 0x0F;
        if (format != 0 && format != 15 && EdidChannelCount(b0) > m)
            m = EdidChannelCount(b0);
    }
    return m;
}

// Every check is cleared first, so choices made for an earlier channel count do not survive. A
// count other than 4, 6 or 8 leaves just Enable and Front L/R.
void SpeakersForChannels(int m, int s[kSpeakerCount]) {
    for (int i = 0; i < kSpeakerCount; ++i)
        s[i] = 0;
    s[kSpkEnable] = 1;
    s[kSpkFrontLr] = 1;
    if (m == 4 || m == 6 || m == 8)
        s[kSpkRearLr] = 1;
    if (m == 6 || m == 8) {
        s[kSpkFrontC] = 1;
        s[kSpkLfe] = 1;
    }
    if (m == 8)
        s[kSpkRearLcRc] = 1;
}

// The bits are set one by one because this byte's order is not that of EdidSpeaker: Rear LC/RC is
// enum value 1 but bit 5 here.
uint8_t SpeakerSettingByte(const int s[kSpeakerCount]) {
    uint8_t b = 0;
    if (s[kSpkEnable])
        b |= 0x01;
    if (s[kSpkFrontLr])
        b |= 0x02;
    if (s[kSpkFrontLcRc])
        b |= 0x04;
    if (s[kSpkFrontC])
        b |= 0x08;
    if (s[kSpkRearLr])
        b |= 0x10;
    if (s[kSpkRearLcRc])
        b |= 0x20;
    if (s[kSpkRearC])
        b |= 0x40;
    if (s[kSpkLfe])
        b |= 0x80;
    return b;
}

uint8_t ColorSettingByte(const int c[kColorCount]) {
    return static_cast<uint8_t>((c[kColDeep] ? 0x01 : 0) | (c[kColYCbCr] ? 0x10 : 0) |
                                (c[kColXv601] ? 0x40 : 0) | (c[kColXv709] ? 0x80 : 0));
}

// Deep Color and YCbCr are fields of several bits. Any bit set in the field counts as on, while
// ColorSettingByte writes just the lowest one, so reading 0x0F and writing it back gives 0x01.
void ColorsFromSettingByte(uint8_t v, int c[kColorCount]) {
    c[kColDeep] = (v & 0x0F) != 0;
    c[kColYCbCr] = (v & 0x30) != 0;
    c[kColXv601] = (v >> 6) & 1;
    c[kColXv709] = (v >> 7) & 1;
}

EdidOpts MakeEdidOpts(const uint8_t audio[21], const int s[kSpeakerCount], const int c[kColorCount],
                      int hdmi, int threeD) {
    EdidOpts o;
    for (int i = 0; i < 21; ++i)
        o.bytes[i] = audio[i];
    o.bytes[kEdidOptColorimetry] =
        static_cast<uint8_t>((c[kColXv601] ? 0x01 : 0) | (c[kColXv709] ? 0x02 : 0));
    uint8_t speakers = 0;
    // Here the enum value is the bit number, so EdidSpeaker must keep the builder's order. Enable
    // with Front L/R gives 0x41, where SpeakerSettingByte gives 0x03.
    for (int i = 0; i < kSpeakerCount; ++i)
        if (s[i])
            speakers |= static_cast<uint8_t>(1u << i);
    o.bytes[kEdidOptSpeakers] = speakers;
    o.bytes[kEdidOptFlags] = static_cast<uint8_t>(
        (c[kColDeep] ? kEdidFlagDeepColor : 0) | (c[kColYCbCr] ? kEdidFlagYCbCr : 0) |
        ((hdmi & 1) ? kEdidFlagHdmi : 0) | (threeD ? kEdidFlag3D : 0));
    return o;
}

std::string AudioBlockItemText(int k, const uint8_t entry[3]) {
    const int format = entry[0] & 0x0F;
    const std::string state =
        format == 0 ? FormatText("(%s)", LocalText(g_EdidCaptionText, 5)) : "";
    return FormatText(LocalText(g_EdidCaptionText, 6), k + 1, state.c_str());
}

// The heading looks at all 16 mask bits, and so does the failed list, so a failure above
// sourcePorts is still named; the passed list stops at the device's ports. With mask 0x0007,
// failed 0x0002 and 4 ports, 1 and 3 passed and 2 failed. error must point to a bool.
std::string EdidCopyReport(uint16_t mask, uint32_t failed, int sourcePorts, bool* error) {
    const int ports = sourcePorts < kEdidPagePorts ? sourcePorts : kEdidPagePorts;
    *error = (mask & failed) != 0;
    std::string text = LocalText(g_EdidMsg, *error ? 20 : 19);
    text += "\r\n\r\n";
    text += LocalText(g_EdidMsg, 18);
    text += LocalText(g_EdidMsg, 11);
    text += LocalText(g_EdidMsg, 16);
    for (int p = 0; p < ports; ++p)
        if ((mask >> p & 1) && !(failed >> p & 1))
            text += FormatText("%d  ", p + 1);
    text += LocalText(g_EdidMsg, 17);
    for (int p = 0; p < kEdidPagePorts; ++p)
        if ((mask >> p & 1) && (failed >> p & 1))
            text += FormatText("%d  ", p + 1);
    return text;
}

std::string EdidBackupReport(const std::string& stem, const std::vector<bool>& inputFailed,
                             const std::vector<bool>& monitorFailed) {
    // Picks the ports whose failed flag equals wanted, so one helper serves both the passed
    // (false) and the failed (true) lists. Numbers are index + 1, and an empty vector gives an
    // empty list.
    auto list = [](const std::vector<bool>& failed, bool wanted) {
        std::string out;
        for (size_t i = 0; i < failed.size(); ++i)
            if (failed[i] == wanted)
                out += FormatText("%d  ", static_cast<int>(i + 1));
        return out;
    };
    std::string text = LocalText(g_EdidMsg, 10);
    text += LocalText(g_EdidMsg, 11);
    text += FormatText(LocalText(g_EdidMsg, 15), (stem + "_Input_??.bin").c_str());
    text += LocalText(g_EdidMsg, 16) + list(inputFailed, false);
    text += LocalText(g_EdidMsg, 17) + list(inputFailed, true);
    text += LocalText(g_EdidMsg, 14);
    text += FormatText(LocalText(g_EdidMsg, 15), (stem + "_Monitor_??.bin").c_str());
    text += LocalText(g_EdidMsg, 16) + list(monitorFailed, false);
    text += LocalText(g_EdidMsg, 17) + list(monitorFailed, true);
    return text;
}

} // namespace orv
