// Every EDID the builder makes, run through edid-decode (the Debian package the test command
// installs): it must decode without structural errors. The template's own fixed bytes break a
// few conformity rules (its chromaticities, its range limits, no VCDB, no screen size); those
// are the product's EDID as it is and are the only failures allowed.
#include "maintenance/core/edidbuild.h"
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

std::string FindEdidDecode() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/edid-decode";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return ::access("/usr/bin/edid-decode", X_OK) == 0 ? "/usr/bin/edid-decode" : "";
}

// Runs program with args (no shell) and returns its standard output and error.
std::string RunProgram(const std::string& program, const std::vector<std::string>& args,
                       int* status) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, status, 0);
    return out;
}

// Conformity failures that come from the template's and tables' fixed bytes.
const char* const kAllowedFailures[] = {
    "Basic Display Parameters & Features: sRGB is signaled, but the chromaticities do not match.",
    "Base EDID: Some timings are out of range of the Monitor Ranges:",
    "Missing VCDB, needed for Set Selectable RGB Quantization to avoid interop issues.",
    "CTA-861: Native progressive timings are a mix of several resolutions.",
    "Base EDID: The DTD max image size is ",
    "Colorimetry Data Block: Reserved bits MD0-MD3 must be 0.",
    "HDMI VIC Codes must have their CTA-861 VIC equivalents in the VSB.",
};

// The failure lines of edid-decode's report that are not allowed (empty: none).
std::vector<std::string> StructuralErrors(const std::string& report) {
    std::vector<std::string> errors;
    std::stringstream in(report);
    std::string line;
    bool inFailures = false;
    bool detailOfAllowed = false;
    while (std::getline(in, line)) {
        if (line.rfind("Failures:", 0) == 0) {
            inFailures = true;
            continue;
        }
        if (!inFailures || line.empty() || line.rfind("EDID conformity:", 0) == 0)
            continue;
        if (line[0] != ' ')
            continue; // "Block 0, Base EDID:", "EDID:": the section a failure belongs to
        if (line.rfind("    ", 0) == 0) {
            if (!detailOfAllowed)
                errors.push_back(line);
            continue;
        }
        const std::string text = line.substr(line.find_first_not_of(' '));
        detailOfAllowed = false;
        for (const char* allowed : kAllowedFailures)
            if (text.rfind(allowed, 0) == 0)
                detailOfAllowed = true;
        if (!detailOfAllowed)
            errors.push_back(text);
    }
    return errors;
}

class EdidDecode : public ::testing::Test {
protected:
    void SetUp() override {
        m_Program = FindEdidDecode();
        ASSERT_FALSE(m_Program.empty())
            << "edid-decode was not found on PATH: install the Debian package edid-decode "
               "(scripts/deps.sh installs it).";
        char dir[] = "/tmp/orv-edid-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override {
        if (!m_Dir.empty()) {
            std::remove((m_Dir + "/edid.bin").c_str());
            ::rmdir(m_Dir.c_str());
        }
    }
    // Decodes the blocks an EDID announces (block 0 and its extension, as a source reads it).
    std::string Decode(const uint8_t* edid, size_t size, int* status) {
        const std::string file = m_Dir + "/edid.bin";
        FILE* f = std::fopen(file.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        std::fwrite(edid, 1, size, f);
        std::fclose(f);
        return RunProgram(m_Program, {"--check", "--skip-sha", file}, status);
    }
    static size_t Announced(const uint8_t* edid) { return 128u * (1u + edid[126]); }

    std::string m_Program;
    std::string m_Dir;
};

struct OptionSet {
    const char* name;
    EdidOpts opts;
};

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
            ASSERT_TRUE(WIFEXITED(status)) << report;
            ASSERT_NE(report.find("Block 0, Base EDID:"), std::string::npos) << report;
            if (edid[126]) {
                EXPECT_NE(report.find("Block 1, CTA-861 Extension Block:"), std::string::npos);
            }
            const std::vector<std::string> errors = StructuralErrors(report);
            EXPECT_TRUE(errors.empty()) << errors.front() << "\n" << report;
        }
    }
}

TEST_F(EdidDecode, TheCheckSeesADamagedEdid) {
    uint8_t edid[kEdidSize];
    EdidOpts o;
    o.bytes[23] = kEdidFlagHdmi;
    ASSERT_EQ(EdidBuildCustomized(9, o, edid), 1);
    edid[255] ^= 0x01;
    int status = 0;
    EXPECT_FALSE(StructuralErrors(Decode(edid, kEdidSize, &status)).empty());

    // The DVI build's unannounced extension is the template's, which no source reads: decoded
    // as if it were announced it shows its inconsistent lengths.
    o.bytes[23] = 0;
    ASSERT_EQ(EdidBuildCustomized(9, o, edid), 1);
    edid[126] = 1;
    edid[127] = static_cast<uint8_t>(edid[127] - 1);
    EXPECT_FALSE(StructuralErrors(Decode(edid, kEdidSize, &status)).empty());
}

// The simulator's displays and factory EDID are what a backup of the demo device saves.
TEST_F(EdidDecode, SimulatorEdidsConform) {
    const std::vector<std::vector<uint8_t>> edids = {
        orvsim::SimFactoryEdid(),
        orvsim::SimMakeEdid(orvsim::SimDisplay::Hd1080, "SIM MONITOR", 3),
        orvsim::SimMakeEdid(orvsim::SimDisplay::Uhd2160, "SIM UHD", 2)};
    for (const auto& edid : edids) {
        int status = 0;
        const std::string report = Decode(edid.data(), edid.size(), &status);
        EXPECT_NE(report.find("EDID conformity: PASS"), std::string::npos) << report;
    }
}

} // namespace
} // namespace orv
