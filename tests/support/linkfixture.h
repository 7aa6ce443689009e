#pragma once
// A link wired to an in-process simulator through the in-memory pipe, on a manual clock, with
// scripted prompts. Link tests derive from it.
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "platform/linktiming.h"
#include "tests/sim/simengine.h"
#include "tests/support/fakeprompts.h"
#include "tests/support/manualclock.h"
#include "tests/support/simpipe.h"

#include <gtest/gtest.h>

namespace orvtest {

class LinkFixture : public ::testing::Test {
protected:
    explicit LinkFixture(orvsim::SimChain chain = orvsim::SimChain::Default())
        : engine(std::move(chain)), pipe(engine) {}

    void SetUp() override {
        orv::SetClock(&clock);
        orv::SetPrompts(&prompts);
        orv::GetLinkTiming() = orv::LinkTiming{};
        orv::SetLinkHooks({});
        orv::ConSetTransport(0, &pipe);
        orv::ConSetTransport(1, nullptr);
        orv::LinkSettings settings;
        settings.linkType = 0;
        ASSERT_EQ(orv::ConOpen(settings), 1);
        orv::TcInitState();
    }

    void TearDown() override {
        orv::ConClose();
        orv::ConSetTransport(0, nullptr);
        orv::SetLinkHooks({});
        orv::SetPrompts(nullptr);
        orv::SetClock(nullptr);
    }

    // Puts the device in tuning-control mode and makes the next command skip the mode check.
    void StartInTuningMode() {
        engine.SetTuningMode(true);
        uint8_t frame[8];
        int n = orv::TcBuildFrame(0x00, nullptr, nullptr, 0, frame);
        ASSERT_GT(n, 0);
        ASSERT_EQ(orv::TcWriteCommand(frame, orv::kReplyStatus, 200, nullptr, 0, nullptr),
                  orv::Err_None);
        engine.ClearLog();
        pipe.ClearWritten();
    }

    ManualClock clock;
    FakePrompts prompts;
    orvsim::SimEngine engine;
    SimPipeTransport pipe;
};

} // namespace orvtest
