#pragma once
// A device page against the simulator: the link on the pipe (manual clock), a page context of
// its own with the selected node and the device session read as acquiring the device does, a
// PC clock that runs with the manual clock, and scripted prompts.
#include "link/tuningcontrol.h"
#include "session/busyflags.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "tests/routing/pagecontextfake.h"
#include "tests/sim/simclock.h"
#include "tests/sim/simcommands.h"
#include "tests/support/fakelocaltime.h"
#include "tests/support/linkrig.h"
#include "topology/core/node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvtest {

inline orvsim::SimChain ChainOf(const std::string& text) {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error;
    return chain;
}

class PageRig : public LinkRig, public ::testing::Test {
protected:
    explicit PageRig(const std::string& chain)
        : LinkRig(ChainOf(chain)), pcClock(2024, 5, 17, 10, 0, 0) {}

    void SetUp() override {
        StartLink(Wire::Pipe);
        context.link = Settings();
        orv::g_bUpgradeBusy = 0;
        orv::g_bWorkerBusy = 0;
        orv::g_bLanSetupBusy = 0;
        pcClock.SetNow(2024, 5, 17, 10, 0, 0, 250);
        orv::SetLocalTimeSource(&pcClock);
        node = orv::Create();
        node->m_bAddressPacket[0] = 1;
        Acquire();
        context.node = node.get();
        engine.ClearLog();
    }

    void TearDown() override {
        orv::SetLocalTimeSource(nullptr);
        orv::g_bWorkerBusy = 0;
        StopLink();
    }

    // What acquiring the device reads: its descriptor, the AV-setting format and the trailer.
    void Acquire() {
        ASSERT_EQ(orv::TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX),
                  orv::Err_None);
        context.session.SetFormat(orv::ChooseAvSettingFormat(node->m_NodeDescX.Prod_Type,
                                                             node->m_NodeDescX.Product_Code));
        const uint16_t length = context.session.m_wAvSettingLength;
        std::vector<uint8_t> av(length + size_t{orv::kAvTrailerSize});
        uint16_t got = 0;
        ASSERT_EQ(orv::TcGetAVSetting(nullptr, av.data(), static_cast<uint16_t>(av.size()), &got),
                  orv::Err_None);
        context.session.UnpackTrailer(av.data() + length);
    }

    orvsim::SimDevice& Device() { return *engine.Chain().Root(); }

    // Frames of a command the simulator received since the log was cleared.
    std::vector<orvsim::SimFrame> Frames(uint8_t command) {
        std::vector<orvsim::SimFrame> out;
        for (const orvsim::SimFrame& f : engine.Log())
            if (f.command == command)
                out.push_back(f);
        return out;
    }
    // Texts of the boxes shown, oldest first.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& shown : prompts.All())
            out.push_back(shown.text);
        return out;
    }

    FakePageContext context;
    FakeLocalTime pcClock;
    std::unique_ptr<orv::CTuningNode> node;
};

} // namespace orvtest
