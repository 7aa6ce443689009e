#pragma once
// The link on the in-memory pipe to a simulated matrix with a boot loader up to 0x400, rows of
// 128 address units, program memory up to 0xAC00 and 4 KiB of configuration EEPROM.
#include "link/tuningcontrol.h"
#include "maintenance/core/pmengine.h"
#include "maintenance/core/pmgeometry.h"
#include "tests/sim/simcommands.h"
#include "tests/sim/simprogram.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvtest {

inline const char* kProgramChain = R"(
device 00 type=7 code=MX0808 fw=0x105 sources=8 sinks=8 features=0x0CF4 bootend=16 row=32 pmend=0x2B0 deviceid=0x0400 eeprom=16
device 00.02 type=8 code=RX0102 fw=0x102 sources=1 sinks=1
)";

inline orvsim::SimChain ProgramChain() {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(kProgramChain, &error)) << error;
    return chain;
}

class ProgramRig : public LinkRig, public ::testing::Test {
protected:
    ProgramRig() : LinkRig(ProgramChain()) {}
    void SetUp() override { StartLink(Wire::Pipe); }
    void TearDown() override { StopLink(); }

    orvsim::SimDevice& Root() { return *engine.Chain().Root(); }
    orv::NodeDescriptor RootDesc() {
        orv::NodeDescriptor d;
        orv::DecodeNodeDescriptor(Root().descriptor.data(), 54, &d);
        return d;
    }
    orv::PmGeometry Geometry() { return orv::MakeFlashGeometry(RootDesc()); }
    void EnterBootLoader() { ASSERT_EQ(orv::TcChangeMode(nullptr, 0x5A), orv::Err_None); }
    // Commands of the frames the simulator received since the last clear.
    std::vector<uint8_t> Commands() {
        std::vector<uint8_t> c;
        for (const auto& f : engine.Log())
            c.push_back(f.command);
        return c;
    }
    std::vector<uint8_t> Memory(uint32_t address, uint32_t words) {
        std::lock_guard lock(engine.Mutex());
        return orvsim::SimProgramWords(Root(), address, words);
    }
    void PutMemory(uint32_t address, const std::vector<uint8_t>& bytes) {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimWriteMemory(Root(), 0, address, bytes);
    }
    uint16_t MpFlag() {
        std::lock_guard lock(engine.Mutex());
        return orvsim::SimMpFlag(Root());
    }
};

} // namespace orvtest
