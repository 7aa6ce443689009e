// The EDID page's rules: audio entries as the settings keep them, the speakers a channel count
// selects, the two speaker orders, the colour byte and the builder's options made from them.
#include "maintenance/core/edidpagerules.h"
#include "session/productkind.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(EdidPageRules, AudioEntriesRoundTrip) {
    const uint8_t entry[3] = {0x62, 0xA5, 0x02}; // AC3, 6 channels, 24/16-bit, 48/96, 192
    const EdidAudioEntry e = UnpackAudioEntry(entry);
    EXPECT_EQ(e.iFormat, 2);
    EXPECT_EQ(e.iChannels, 2);
    EXPECT_EQ(std::vector<int>(e.iSampleSize, e.iSampleSize + 3), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(std::vector<int>(e.iSampleRate, e.iSampleRate + 7),
              (std::vector<int>{0, 0, 1, 0, 1, 0, 1}));
    uint8_t back[3] = {};
    PackAudioEntry(e, back);
    EXPECT_EQ(Bytes(back, back + 3), Bytes(entry, entry + 3));

    // Counts the settings may hold that are not 2, 4, 6 or 8 show as 2; format 15 as disabled.
    for (uint8_t b0 : {0x01, 0x31, 0xA1, 0xF1}) {
        const uint8_t damaged[3] = {b0, 0, 0};
        EXPECT_EQ(UnpackAudioEntry(damaged).iChannels, 0) << int(b0);
    }
    const uint8_t fifteen[3] = {0x8F, 0, 0};
    EXPECT_EQ(UnpackAudioEntry(fifteen).iFormat, 0);
}

TEST(EdidPageRules, SpeakersFollowTheWidestEnabledEntry) {
    uint8_t audio[21] = {};
    audio[0] = 0x21;
    audio[3] = 0x80; // 8 channels but disabled
    audio[6] = 0x6F; // format 15 counts as disabled
    EXPECT_EQ(MaxEnabledChannels(audio), 2);
    audio[9] = 0x67;
    EXPECT_EQ(MaxEnabledChannels(audio), 6);

    struct Case {
        int channels;
        std::vector<int> speakers; // Enable, RLC/RRC, RC, RL/RR, FLC/FRC, FC, FL/FR, LFE
    };
    for (const Case& c : {Case{2, {1, 0, 0, 0, 0, 0, 1, 0}}, Case{4, {1, 0, 0, 1, 0, 0, 1, 0}},
                          Case{6, {1, 0, 0, 1, 0, 1, 1, 1}}, Case{8, {1, 1, 0, 1, 0, 1, 1, 1}}}) {
        int s[kSpeakerCount];
        SpeakersForChannels(c.channels, s);
        EXPECT_EQ(std::vector<int>(s, s + kSpeakerCount), c.speakers) << c.channels;
    }
}

TEST(EdidPageRules, SettingsAndBuilderOrderSpeakersAndColoursDifferently) {
    const int speakers[kSpeakerCount] = {1, 1, 1, 0, 0, 0, 0, 1}; // Enable, RLC/RRC, RC, LFE
    EXPECT_EQ(SpeakerSettingByte(speakers), 0x01 | 0x20 | 0x40 | 0x80);
    const int colors[kColorCount] = {1, 1, 0, 1};
    EXPECT_EQ(ColorSettingByte(colors), 0x91);
    int back[kColorCount];
    ColorsFromSettingByte(0x52, back); // a deep-colour nibble of 2 still means on
    EXPECT_EQ(std::vector<int>(back, back + kColorCount), (std::vector<int>{1, 1, 1, 0}));

    uint8_t audio[21] = {};
    audio[0] = 0x21;
    const EdidOpts o = MakeEdidOpts(audio, speakers, colors, 1, 1);
    EXPECT_EQ(o.bytes[0], 0x21);
    EXPECT_EQ(o.bytes[kEdidOptColorimetry], 0x02);
    EXPECT_EQ(o.bytes[kEdidOptSpeakers], 0x87);
    EXPECT_EQ(o.bytes[kEdidOptFlags], 0x0F);
    EXPECT_EQ(MakeEdidOpts(audio, speakers, colors, 2, 0).bytes[kEdidOptFlags], 0x03);
}

TEST(EdidPageRules, MethodCodesAndLocalBuilds) {
    EXPECT_EQ(g_bEdidMethodCode[2], 0x22);
    EXPECT_EQ(g_bEdidMethodCode[3], 2);
    EXPECT_EQ(g_bEdidMethodCode[kEdidMethodFileIndex], kEdidCodeFile);
    EXPECT_EQ(g_bEdidMethodCode[21], 20);
    for (uint8_t t = 0; t < 20; ++t)
        EXPECT_EQ(IsLocalEdidBuildType(t), t == 5 || t == 7 || t == 11 || t == 12 || t == 13);
}

// What the page offers a device, by its EDID memory, its mode, its type, the method and DVI or
// HDMI: a device without EDID memory offers no inventory EDID at all (no port tick, nothing that
// writes or reads a port) and says why, but keeps its built-in resolution; a device in its boot
// loader offers nothing at all, a VGA matrix no built-in resolution, and each greyed group says
// why; a port tick is offered only for a port the device has.
TEST(EdidPageRules, TheOffersFollowTheEdidMemoryTheModeTheTypeAndTheMethod) {
    constexpr int kFromMonitor = 1, kFile = 4, k1080 = 14;
    struct Case {
        const char* name;
        uint8_t type;
        uint16_t features;
        bool bootLoader;
        uint8_t sources;
        int method;
        int hdmi;
        bool inventory;
        uint16_t ports;
        bool monitor, radios, options, builtIn;
        int reason, builtInReason;
    };
    const Case cases[] = {
        {"MatrixCopy", 7, kFeatureEdid, false, 4, 0, 1, true, 0x000F, false, false, false, true, 0,
         0},
        {"MatrixFromMonitor", 7, kFeatureEdid, false, 4, kFromMonitor, 1, true, 0x000F, true, false,
         false, true, 0, 0},
        {"MatrixFile", 7, kFeatureEdid, false, 4, kFile, 1, true, 0x000F, false, false, false, true,
         0, 0},
        {"MatrixBuiltDvi", 7, kFeatureEdid, false, 4, k1080, 0, true, 0x000F, false, true, false,
         true, 0, 0},
        {"MatrixBuiltHdmi", 7, kFeatureEdid, false, 4, k1080, 1, true, 0x000F, false, true, true,
         true, 0, 0},
        {"Matrix16Inputs", 7, kFeatureEdid, false, 16, 0, 1, true, 0xFFFF, false, false, false,
         true, 0, 0},
        {"MoreInputsThanTicks", 7, kFeatureEdid, false, 40, 0, 1, true, 0xFFFF, false, false, false,
         true, 0, 0},
        {"SwitchSplitterBuilt", 11, kFeatureEdid, false, 4, k1080, 1, true, 0x000F, false, true,
         true, true, 0, 0},
        {"VgaMatrixBuilt", 6, kFeatureEdid, false, 8, k1080, 1, true, 0x00FF, false, false, false,
         false, 0, 3},
        {"ReceiverWithEdid", 8, kFeatureEdid, false, 1, k1080, 1, true, 0x0001, false, false, false,
         true, 0, 0},
        {"MatrixWithoutEdid", 7, 0x0084, false, 4, k1080, 1, false, 0, false, false, false, true, 1,
         0},
        {"ExtenderFromMonitor", 3, 0x0004, false, 1, kFromMonitor, 1, false, 0, false, false, false,
         true, 1, 0},
        {"VgaMatrixWithoutEdid", 6, 0, false, 8, 0, 0, false, 0, false, false, false, false, 1, 3},
        // The boot loader keeps neither EDID memory nor the built-in resolution.
        {"MatrixInBootLoader", 7, kFeatureEdid, true, 8, 0, 1, false, 0, false, false, false, false,
         2, 2},
        {"MatrixInBootLoaderFromMonitor", 7, kFeatureEdid, true, 8, kFromMonitor, 1, false, 0,
         false, false, false, false, 2, 2},
        {"MatrixInBootLoaderBuiltHdmi", 7, kFeatureEdid, true, 8, k1080, 1, false, 0, false, false,
         false, false, 2, 2},
        // What the device cannot have at all is told first: restarting it would not give it any.
        {"WithoutEdidInBootLoader", 7, 0x0084, true, 8, 0, 1, false, 0, false, false, false, false,
         1, 2},
        {"VgaMatrixInBootLoader", 6, kFeatureEdid, true, 8, 0, 1, false, 0, false, false, false,
         false, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeDescriptor d{};
        d.Prod_Type = c.type;
        d.wFeatureFlags = c.features;
        d.bTotal_Source_Ports = c.sources;
        SetBootLoaderRunning(d, c.bootLoader);
        const EdidOffers o = EdidPageOffers(&d, c.method, c.hdmi);
        EXPECT_EQ(o.inventory, c.inventory);
        EXPECT_EQ(o.ports, c.ports);
        EXPECT_EQ(o.monitor, c.monitor);
        EXPECT_EQ(o.radios, c.radios);
        EXPECT_EQ(o.options, c.options);
        EXPECT_EQ(o.builtIn, c.builtIn);
        EXPECT_EQ(o.reason, c.reason);
        EXPECT_EQ(o.builtInReason, c.builtInReason);
    }
    // No device: nothing offered, and nothing to explain.
    const EdidOffers none = EdidPageOffers(nullptr, k1080, 1);
    EXPECT_FALSE(none.inventory || none.monitor || none.radios || none.options || none.builtIn);
    EXPECT_EQ(none.ports, 0);
    EXPECT_EQ(none.reason, 0);
    EXPECT_EQ(none.builtInReason, 0);
    // A method index from a damaged settings file reads as the last method, not beyond it.
    NodeDescriptor matrix{};
    matrix.Prod_Type = 7;
    matrix.wFeatureFlags = kFeatureEdid;
    EXPECT_TRUE(EdidPageOffers(&matrix, 200, 1).options);
}

TEST(EdidPageRules, CopyReportListsPortsOfTheDevice) {
    bool error = true;
    EXPECT_EQ(EdidCopyReport(0x0105, 0, 4, &error),
              "Done !\r\n\r\nThe overall result of EDID copy \r\n\r\nInput Port List :\r\n"
              " Passed :  1  3  \r\n Failed :  ");
    EXPECT_FALSE(error);
    EXPECT_EQ(EdidCopyReport(0x0005, 0xFFFFFFF4u, 4, &error),
              "Error !\r\n\r\nThe overall result of EDID copy \r\n\r\nInput Port List :\r\n"
              " Passed :  1  \r\n Failed :  3  ");
    EXPECT_TRUE(error);
    EXPECT_EQ(AudioBlockItemText(6, Bytes{0x20, 0, 0}.data()), "Audio #7 (Disabled)");
}

} // namespace
} // namespace orv
