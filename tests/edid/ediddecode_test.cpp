// Every EDID the builder makes, run through edid-decode (the Debian package the test command
// installs): it must decode without structural errors.
#include "maintenance/core/edidbuild.h"
#include "tests/edid/edidcheck.h"
#include "tests/sim/simedid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv {
namespace {

class EdidDecode : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but not TearDown. That is why m_Dir is set only
    // once the folder exists and TearDown tests it for empty.
    void SetUp() override {
        m_Program = orvtest::FindEdidDecode();
        ASSERT_FALSE(m_Program.empty()) << orvtest::kEdidDecodeMissing;
        // mkdtemp writes the final name over the X characters, so this must be a writable array,
        // not a pointer to a literal.
        char dir[] = "/tmp/orv-edid-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override {
        if (!m_Dir.empty()) {
            // The file has to go first: rmdir removes only an empty folder.
            std::remove((m_Dir + "/edid.bin").c_str());
            ::rmdir(m_Dir.c_str());
        }
    }
    // Decodes the blocks an EDID announces (block 0 and its extension, as a source reads it).
    std::string Decode(const uint8_t* edid, size_t size, int* status) {
        // Each call overwrites the same file, so a report always belongs to the latest EDID.
        const std::string file = m_Dir + "/edid.bin";
        FILE* f = std::fopen(file.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        std::fwrite(edid, 1, size, f);
        std::fclose(f);
        return orvtest::DecodeEdidFile(m_Program, file, status);
    }
    // Byte 126 counts the extensions: 0 gives 128 bytes, 1 gives 256. The buffer must really hold
    // that many blocks.
    static size_t Announced(const uint8_t* edid) { return 128u * (1u + edid[126]); }

    std::string m_Program;
    std::string m_Dir;
};

struct OptionSet {
    const char* name;
    EdidOpts opts;
};

// The first two sets differ in the HDMI flag and the speaker byte, the third has the flag alone,
// and the last fills every audio entry.
std::vector<OptionSet> OptionSets() {
    std::vector<OptionSet> sets;
    OptionSet dvi{"DVI", {}};
    dvi.opts.bytes[0] = 0x21;
    dvi.opts.bytes[1] = 0x3F;
    sets.push_back(dvi);

    OptionSet hdmi{"HDMI defaults", dvi.opts};
    hdmi.opts.bytes[22] = 0x41;
    hdmi.opts.bytes[23] = kEdidFlagHdmi;
    sets.push_back(hdmi);

    OptionSet bare{"HDMI without audio or speakers", {}};
    bare.opts.bytes[23] = kEdidFlagHdmi;
    sets.push_back(bare);

    OptionSet full{"HDMI with every option", {}};
    const uint8_t formats[kEdidAudioEntries] = {0x81, 0x62, 0x67, 0x8B, 0x6C, 0x2E, 0x4A};
    for (int k = 0; k < kEdidAudioEntries; ++k) {
        full.opts.bytes[3 * k] = formats[k];
        // Turns on all sizes and rates, those in the lowest two bits of the third byte included.
        full.opts.bytes[3 * k + 1] = 0xFF;
        full.opts.bytes[3 * k + 2] = 0x03;
    }
    full.opts.bytes[21] = 0x03;
    full.opts.bytes[22] = 0xFF;
    full.opts.bytes[23] = 0x0F;
    sets.push_back(full);
    return sets;
}

TEST_F(EdidDecode, EveryBuiltEdidDecodesWithoutStructuralErrors) {
    for (const OptionSet& set : OptionSets()) {
        for (int r = 0; r < kEdidResolutionCount; ++r) {
            SCOPED_TRACE(std::string(set.name) + ", resolution index " + std::to_string(r));
            uint8_t edid[kEdidSize];
            ASSERT_EQ(EdidBuildCustomized(r, set.opts, edid), 1);
            int status = 0;
            const std::string report = Decode(edid, Announced(edid), &status);
            // Only a normal exit is required. The exit status itself is not compared, since the
            // allowed conformity failures may affect it.
            ASSERT_TRUE(WIFEXITED(status)) << report;
            // If the program could not be started, the child still exits normally, with 127 and an
            // empty report; this line catches that.
            ASSERT_NE(report.find("Block 0, Base EDID:"), std::string::npos) << report;
            if (edid[126]) {
                EXPECT_NE(report.find("Block 1, CTA-861 Extension Block:"), std::string::npos);
            }
            const std::vector<std::string> errors = orvtest::StructuralErrors(report);
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front() << "\n" << report;
        }
    }
}

TEST_F(EdidDecode, TheCheckSeesADamagedEdid) {
    uint8_t edid[kEdidSize];
    EdidOpts o;
    o.bytes[23] = kEdidFlagHdmi;
    ASSERT_EQ(EdidBuildCustomized(9, o, edid), 1);
    // Flips one bit of the extension's checksum, so that block no longer adds up to 0.
    edid[255] ^= 0x01;
    int status = 0;
    EXPECT_FALSE(orvtest::StructuralErrors(Decode(edid, kEdidSize, &status)).empty());

    // The DVI build's unannounced extension is the template's, which no source reads: decoded
    // as if it were announced it shows its inconsistent lengths.
    o.bytes[23] = 0;
    ASSERT_EQ(EdidBuildCustomized(9, o, edid), 1);
    edid[126] = 1;
    // Raising byte 126 from 0 to 1 adds 1 to the sum of block 0; taking 1 off the checksum keeps
    // that block valid, so the errors come from the extension.
    edid[127] = static_cast<uint8_t>(edid[127] - 1);
    EXPECT_FALSE(orvtest::StructuralErrors(Decode(edid, kEdidSize, &status)).empty());
}

// The simulator's displays and factory EDID are what a backup of the demo device saves.
TEST_F(EdidDecode, SimulatorEdidsConform) {
    const std::vector<std::vector<uint8_t>> edids = {
        orvsim::SimFactoryEdid(), orvsim::SimMakeEdid(orvsim::SimDisplay::Hd1080, "SIM MONITOR", 3),
        orvsim::SimMakeEdid(orvsim::SimDisplay::Uhd2160, "SIM UHD", 2)};
    for (const auto& edid : edids) {
        int status = 0;
        const std::string report = Decode(edid.data(), edid.size(), &status);
        // Stricter than for built EDIDs: the list of allowed failures is not applied, so
        // edid-decode must report a full pass.
        EXPECT_NE(report.find("EDID conformity: PASS"), std::string::npos) << report;
    }
}

} // namespace
} // namespace orv
