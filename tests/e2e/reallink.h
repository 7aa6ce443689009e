#pragma once
// The link over a real transport against the simulator: a pseudo-terminal mapped to a COM
// number, or a loopback TCP connection, on the system clock with shortened waits.
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/tcframe.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "tests/sim/simengine.h"
#include "tests/sim/simpty.h"
#include "tests/sim/simtcp.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace orvtest {

enum class Wire { Pty, Tcp };
inline void PrintTo(Wire w, std::ostream* os) {
    *os << (w == Wire::Pty ? "Pty" : "Tcp");
}
inline const char* WireName(Wire w) {
    return w == Wire::Pty ? "Pty" : "Tcp";
}

inline constexpr int kSimComPort = 42;
inline constexpr uint32_t kLoopback = 0x7F000001;     // 127.0.0.1
inline constexpr uint32_t kLoopbackMask = 0xFF000000; // 255.0.0.0

// The protocol's waits cut down so the suite stays fast; the time-outs keep their counts.
inline orv::LinkTiming FastTiming() {
    orv::LinkTiming t;
    t.postFrameWaitMs = 2;
    t.preReplyWaitMs = 2;
    t.syncRetrySleepMs = 1;
    t.toTuningWaitMs = 20;
    t.toTerminalWaitMs = 40;
    t.serialPollMs = 1;
    t.socketPollMs = 1;
    t.socketPurgeMs = 5;
    t.socketAddressPauseMs = 1;
    t.socketSettleMs = 1;
    t.socketStartPauseMs = 1;
    t.socketReconnectPauseMs = 5;
    return t;
}

// Polls cond every 2 ms for up to ms; true when it held.
inline bool WaitFor(const std::function<bool()>& cond, uint32_t ms = 2000) {
    uint32_t start = orv::TickMs();
    while (!cond()) {
        if (orv::TickMs() - start > ms)
            return false;
        orv::SleepMs(2);
    }
    return true;
}

class RealLinkBase {
protected:
    // Starts the server of wire and opens the link to it.
    void StartLink(Wire wire, orvsim::SimTcpOptions tcpOptions = {}) {
        m_wire = wire;
        orv::SetClock(nullptr);
        orv::SetPrompts(&prompts);
        orv::SetProfile(&profile);
        orv::SetLinkHooks({});
        orv::GetLinkTiming() = FastTiming();
        orv::ConSetTransport(0, nullptr);
        orv::ConSetTransport(1, nullptr);
        std::string error;
        if (wire == Wire::Pty) {
            pty = std::make_unique<orvsim::SimPtyServer>(engine);
            ASSERT_TRUE(pty->Start(&error)) << error;
            profile.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
            orv::SetComPortPath(kSimComPort, pty->SlavePath());
        } else {
            tcp = std::make_unique<orvsim::SimTcpServer>(engine, tcpOptions);
            ASSERT_TRUE(tcp->Start(&error)) << error;
        }
        ASSERT_EQ(orv::ConOpen(Settings()), 1) << prompts.Last().text;
        if (tcp) {
            ASSERT_TRUE(WaitFor([&] { return tcp->Connected(); }));
        }
        orv::TcInitState();
    }

    void StopLink() {
        orv::ConClose();
        if (tcp)
            tcp->Stop();
        if (pty)
            pty->Stop();
        orv::SetProfile(nullptr);
        orv::SetPrompts(nullptr);
        orv::SetLinkHooks({});
        orv::GetLinkTiming() = orv::LinkTiming{};
    }

    orv::LinkSettings Settings() const {
        orv::LinkSettings s;
        if (m_wire == Wire::Pty) {
            s.linkType = 0;
            s.comPort = kSimComPort;
            s.baudRate = 384;
        } else {
            s.linkType = 1;
            s.deviceIp = kLoopback;
            s.clientIp = kLoopback;
            s.subnetMask = kLoopbackMask;
            s.servicePort = tcp->Port();
        }
        return s;
    }

    orvsim::SimPort& Server() {
        return m_wire == Wire::Pty ? static_cast<orvsim::SimPort&>(*pty)
                                   : static_cast<orvsim::SimPort&>(*tcp);
    }
    std::string ServerText() {
        auto bytes = Server().Received();
        return std::string(bytes.begin(), bytes.end());
    }
    // Waits until the console's bytes so far have reached the simulator, then forgets them.
    void ClearServer() { Server().ClearReceived(); }

    // Puts the device in tuning-control mode and makes the next command skip the mode check.
    void StartInTuningMode() {
        engine.SetTuningMode(true);
        uint8_t frame[8];
        int n = orv::TcBuildFrame(0x00, nullptr, nullptr, 0, frame);
        ASSERT_GT(n, 0);
        ASSERT_EQ(orv::TcWriteCommand(frame, orv::kReplyStatus, 200, nullptr, 0, nullptr),
                  orv::Err_None);
        engine.ClearLog();
        ClearServer();
    }

    Wire m_wire = Wire::Pty;
    FakePrompts prompts;
    orv::MemoryProfile profile;
    orvsim::SimEngine engine;
    std::unique_ptr<orvsim::SimPtyServer> pty;
    std::unique_ptr<orvsim::SimTcpServer> tcp;
};

// Runs over both wires.
class RealLink : public RealLinkBase, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override { StartLink(GetParam()); }
    void TearDown() override { StopLink(); }
};

// Tests that choose their own wire and options.
class RealLinkManual : public RealLinkBase, public ::testing::Test {
protected:
    void TearDown() override { StopLink(); }
};

} // namespace orvtest
