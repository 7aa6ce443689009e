#pragma once
// The EDID page's rules without its widgets: the method codes, the audio entries and speaker
// and colour options as the settings keep them, the builder's options made from them, and the
// texts of the copy and backup reports.
#include "link/nodedescriptor.h"
#include "maintenance/core/edidbuild.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr int kEdidPagePorts = 16;
inline constexpr int kEdidSettingOptions = 27;
// Method index of the EDID binary file and its code.
inline constexpr int kEdidMethodFileIndex = 4;
inline constexpr uint8_t kEdidCodeFile = 3;
inline constexpr uint8_t kEdidCodeFromMonitor = 1;

// The method code of each method index: 0, 1, 0x22, 2, 3, then 4 to 20.
extern const uint8_t g_bEdidMethodCode[22];

// Whether a method code is one of the customized resolutions (4..20).
inline bool IsCustomizedEdidCode(uint8_t code) {
    return code >= 4 && code <= 20;
}

// What the page offers a device (null: none shown). The inventory EDID (the method, the port
// ticks, All Input Ports, Make EDID and Backup All EDIDs) reaches the input ports' EDID memory:
// it needs that memory and the device's main program, since the boot loader keeps no EDID
// memory to write or read. ports: the ticks offered (bit p: input port p + 1), the ports the
// device has while the inventory EDID is offered; All Input Ports ticks these and Make EDID
// writes no other. The monitor choice is for the copy from the selected monitor; DVI or HDMI for
// a customized EDID that the console builds, and its options for an HDMI one. The built-in
// resolution (Save) is stored by the device's main program: every device's but a VGA matrix's,
// while it runs that program. reason, builtInReason: the row of g_EdidReasonText that says why
// the inventory EDID, the built-in EDID is greyed (1 no EDID memory, 2 the boot loader runs, 3 a
// VGA matrix), 0 when it is not; what the device cannot have at all is told before the boot
// loader, which a restart ends.
struct EdidOffers {
    bool inventory = false;
    uint16_t ports = 0;
    bool monitor = false;
    bool radios = false;
    bool options = false;
    bool builtIn = false;
    int reason = 0;
    int builtInReason = 0;
};
EdidOffers EdidPageOffers(const NodeDescriptor* desc, int method, int hdmi);

// One audio entry as the page shows it.
struct EdidAudioEntry {
    int iFormat = 0;         // 0 disabled, 1..14
    int iChannels = 0;       // 0..3: 2, 4, 6, 8 channels
    int iSampleSize[3] = {}; // 24, 20, 16 bit
    int iSampleRate[7] = {}; // 32, 44.1, 48, 88.2, 96, 176.4, 192 kHz
};
EdidAudioEntry UnpackAudioEntry(const uint8_t entry[3]);
void PackAudioEntry(const EdidAudioEntry& e, uint8_t entry[3]);

// Speaker checks in the builder's order: Enable, Rear LC/RC, Rear C, Rear L/R, Front LC/RC,
// Front C, Front L/R, LFE.
enum EdidSpeaker {
    kSpkEnable,
    kSpkRearLcRc,
    kSpkRearC,
    kSpkRearLr,
    kSpkFrontLcRc,
    kSpkFrontC,
    kSpkFrontLr,
    kSpkLfe,
    kSpeakerCount
};
// Colour checks: Deep Color, YCbCr, xvYCC 601, xvYCC 709.
enum EdidColor { kColDeep, kColYCbCr, kColXv601, kColXv709, kColorCount };

// The largest channel count among the enabled entries of the 21 audio bytes, at least 2.
int MaxEnabledChannels(const uint8_t audio[21]);
// The speakers that fit a channel count: Enable and Front L/R always; 4 adds Rear L/R; 6 adds
// Front C and LFE; 8 adds Rear LC/RC too.
void SpeakersForChannels(int channels, int speakers[kSpeakerCount]);
// The settings' speaker byte (bit 0 Enable, 1 FL/FR, 2 FLC/FRC, 3 FC, 4 RL/RR, 5 RLC/RRC, 6 RC,
// 7 LFE).
uint8_t SpeakerSettingByte(const int speakers[kSpeakerCount]);
// The settings' colour byte (bits 0-3 Deep Color, 4-5 YCbCr, 6 xvYCC 601, 7 xvYCC 709) and back.
uint8_t ColorSettingByte(const int colors[kColorCount]);
void ColorsFromSettingByte(uint8_t value, int colors[kColorCount]);

// The builder's options from the settings' audio bytes and the page's other choices.
EdidOpts MakeEdidOpts(const uint8_t audio[21], const int speakers[kSpeakerCount],
                      const int colors[kColorCount], int hdmi, int threeD);

// "Audio #%d %s" for entry k (0..6): "(Disabled)" for an entry whose format is 0; in the UI
// language.
std::string AudioBlockItemText(int k, const uint8_t entry[3]);

// The copy report: its heading ("Error !" when a selected port failed, else "Done !"), the
// ports below sourcePorts that passed and those that failed. *error tells which heading.
std::string EdidCopyReport(uint16_t mask, uint32_t failed, int sourcePorts, bool* error);
// The backup report over the inputs and monitors (true: failed).
std::string EdidBackupReport(const std::string& stem, const std::vector<bool>& inputFailed,
                             const std::vector<bool>& monitorFailed);

} // namespace orv
