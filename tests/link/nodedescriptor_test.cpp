#include "link/nodedescriptor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace orv;

namespace {

// A descriptor whose every byte differs, with a code that fills all eight bytes.
std::array<uint8_t, 54> SampleBytes() {
    std::array<uint8_t, 54> b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(0xC0 + i);
    std::memcpy(b.data() + 1, "MX0808AB", 8);
    b[9] = 7;
    b[10] = 2;
    b[12] = 0x69; // firmware 0x169 = 361, boot loader bit, no alternate code
    b[13] = 0x05;
    b[14] = 0xB2;
    b[15] = 0x00;
    b[18] = 0x00;
    b[19] = 0x04; // device id 0x0400: family 0x10
    b[20] = 8;
    b[21] = 20; // more sink ports than any node can hold
    std::memcpy(b.data() + 23, "ALT-CODE", 8);
    b[31] = 0x27; // build 7, 2 local ports
    b[38] = 0xF4;
    b[39] = 0x04;
    b[40] = 0xDC;
    b[41] = 0x01;
    return b;
}

TEST(NodeDescriptor, DecodesFieldByFieldLittleEndian) {
    auto bytes = SampleBytes();
    NodeDescriptor d;
    ASSERT_TRUE(DecodeNodeDescriptor(bytes.data(), bytes.size(), &d));
    EXPECT_EQ(d.bHeader, 0xC0);
    EXPECT_EQ(std::memcmp(d.Product_Code, "MX0808AB", 8), 0);
    EXPECT_EQ(d.Prod_Type, 7);
    EXPECT_EQ(d.wDeviceFlags, 0x0569);
    EXPECT_EQ(d.wProgramEnd64, 0x00B2);
    EXPECT_EQ(d.bBootLoaderEnd64, 0xD0);
    EXPECT_EQ(d.bRowSize4, 0xD1);
    EXPECT_EQ(DeviceFamily(d), 0x10);
    EXPECT_EQ(d.bTotal_Source_Ports, 8);
    EXPECT_EQ(d.bTotal_Sink_Ports, 20);
    EXPECT_EQ(d.bEepromSize256, 0xD6);
    EXPECT_EQ(d.wFeatureFlags, 0x04F4);
    EXPECT_EQ(d.wPortFeatures, 0x01DC);
    EXPECT_EQ(d.bSkewVideoAdjust, 0xC0 + 43);
    EXPECT_EQ(d.bRoutingCaps, 0xC0 + 47);
    EXPECT_EQ(d.bReserved48[5], 0xC0 + 53);
    EXPECT_TRUE(IsBootLoaderRunning(d));
    EXPECT_FALSE(HasSinkPorts(d));
    EXPECT_EQ(LocalPortCount(d), 2);

    uint8_t again[54];
    EncodeNodeDescriptor(d, again);
    EXPECT_EQ(std::memcmp(again, bytes.data(), 54), 0);
}

TEST(NodeDescriptor, ShortInputIsRefusedAndLeavesTheRecord) {
    auto bytes = SampleBytes();
    NodeDescriptor d;
    d.Prod_Type = 99;
    EXPECT_FALSE(DecodeNodeDescriptor(bytes.data(), 53, &d));
    EXPECT_EQ(d.Prod_Type, 99);
    EXPECT_FALSE(DecodeNodeDescriptor(nullptr, 54, &d));
}

TEST(NodeDescriptor, ShownCodeIsTerminatedAndFollowsBit12) {
    auto bytes = SampleBytes();
    NodeDescriptor d;
    ASSERT_TRUE(DecodeNodeDescriptor(bytes.data(), bytes.size(), &d));
    // All eight bytes are used and the next descriptor byte is not a terminator.
    char code[9];
    std::memset(code, 'x', sizeof code);
    ShownProductCode(d, code);
    EXPECT_STREQ(code, "MX0808AB");
    EXPECT_EQ(ShownProductCodeText(d), "MX0808AB");

    d.wDeviceFlags |= kDeviceAltCode;
    EXPECT_EQ(ShownProductCodeText(d), "ALT-CODE");
}

TEST(NodeDescriptor, VersionTexts) {
    NodeDescriptor d;
    d.wDeviceFlags = 0xFC00 | 7; // flag bits do not leak into the version
    d.bBuildLocalPorts = 0x43;
    d.bHwVersion = 2;
    EXPECT_EQ(FirmwareVersionText(d), "007 - 3");
    EXPECT_EQ(HardwareVersionText(d), "002");
    d.wDeviceFlags = 0x03FF;
    d.bBuildLocalPorts = 0x0F;
    EXPECT_EQ(FirmwareVersionText(d), "1023 - 15");
}

TEST(NodeDescriptor, BootLoaderBitIsSetAndClearedAlone) {
    NodeDescriptor d;
    d.wDeviceFlags = 0xFBFF; // every bit but the boot loader's
    SetBootLoaderRunning(d, true);
    EXPECT_EQ(d.wDeviceFlags, 0xFFFF);
    EXPECT_TRUE(IsBootLoaderRunning(d));
    SetBootLoaderRunning(d, false);
    EXPECT_EQ(d.wDeviceFlags, 0xFBFF);
    EXPECT_FALSE(IsBootLoaderRunning(d));
    d.wDeviceFlags = 0;
    SetBootLoaderRunning(d, false);
    EXPECT_EQ(d.wDeviceFlags, 0);
}

} // namespace
