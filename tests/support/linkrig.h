#pragma once
// The link wired to an in-process simulator over a chosen transport: the in-memory pipe on a
// manual clock with the protocol's waits, or a real pseudo-terminal mapped to a COM number, or a
// loopback TCP connection, both on the system clock with shortened waits. Test bodies written
// against this rig run unchanged over each.
#include "link/comport.h"
#include "link/conlink.h"
#include "link/linkhooks.h"
#include "link/socketport.h"
#include "link/tcframe.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "tests/sim/simengine.h"
#include "tests/sim/simpty.h"
#include "tests/sim/simtcp.h"
#include "tests/support/fakeprompts.h"
#include "tests/support/manualclock.h"
#include "tests/support/settledtransport.h"
#include "tests/support/simpipe.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvtest {

enum class Wire { Pipe, Pty, Tcp };
inline const char* WireName(Wire w) {
    return w == Wire::Pipe ? "Pipe" : w == Wire::Pty ? "Pty" : "Tcp";
}
inline void PrintTo(Wire w, std::ostream* os) {
    *os << WireName(w);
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

// Polls cond every 2 ms of the system clock for up to ms; true when it held.
inline bool WaitFor(const std::function<bool()>& cond, uint32_t ms = 10000) {
    uint32_t start = orv::TickMs();
    while (!cond()) {
        if (orv::TickMs() - start > ms)
            return false;
        orv::SleepMs(2);
    }
    return true;
}

// Until the simulator has recorded what a test is about to check (recorded reads its record: a
// device's state, the log of frames or text lines), for up to ms of real time. Nothing tells a
// test when a command that answers nothing, or a line whose answer never comes, has reached the
// simulator over a real wire; and the next command's purge may empty it from a pseudo-terminal
// before it does. So a test waits for the record itself before it checks it or sends anything
// else. The bound only tells a hang; the wait does not move the link's clock.
inline bool WaitForRecord(const std::function<bool()>& recorded, uint32_t ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!recorded()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class LinkRig {
protected:
    LinkRig() = default;
    explicit LinkRig(orvsim::SimChain chain) : engine(std::move(chain)) {}

    // Starts the server of wire and opens the link to it.
    void StartLink(Wire wire, orvsim::SimTcpOptions tcpOptions = {}) {
        m_wire = wire;
        orv::SetPrompts(&prompts);
        orv::SetProfile(&profile);
        orv::SetLinkHooks({});
        orv::ConSetTransport(0, nullptr);
        orv::ConSetTransport(1, nullptr);
        std::string error;
        if (wire == Wire::Pipe) {
            orv::SetClock(&clock);
            orv::GetLinkTiming() = orv::LinkTiming{};
            pipe = std::make_unique<SimPipeTransport>(engine);
            orv::ConSetTransport(0, pipe.get());
        } else {
            orv::SetClock(nullptr);
            orv::GetLinkTiming() = FastTiming();
        }
        if (wire == Wire::Pty) {
            pty = std::make_unique<orvsim::SimPtyServer>(engine);
            ASSERT_TRUE(pty->Start(&error)) << error;
            // The console's first probe must not wait out its read time-out for a thread that has
            // not run yet (the TCP/IP server below is waited for by its connection).
            ASSERT_TRUE(WaitFor([&] { return pty->Serving(); }));
            profile.SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
            orv::SetComPortPath(kSimComPort, pty->SlavePath());
            // A purge of the terminal also empties what the console wrote and the simulator has
            // not read yet: the rig waits for the simulator's count of bytes read, too.
            settled = std::make_unique<SettledTransport>(
                orv::SerialTransport(), [this] { return pty->Settled(); },
                [this] { return pty->BytesRead(); });
            orv::ConSetTransport(0, settled.get());
        } else if (wire == Wire::Tcp) {
            tcp = std::make_unique<orvsim::SimTcpServer>(engine, tcpOptions);
            ASSERT_TRUE(tcp->Start(&error)) << error;
            // The answers are through the socket once the reader has moved them to the ring.
            settled = std::make_unique<SettledTransport>(orv::SocketTransport(), [this] {
                int unread = 0;
                const int fd = orv::g_Socket;
                return tcp->Settled() &&
                       (fd < 0 || ioctl(fd, FIONREAD, &unread) != 0 || unread == 0);
            });
            orv::ConSetTransport(1, settled.get());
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
        orv::ConSetTransport(0, nullptr);
        orv::ConSetTransport(1, nullptr);
        orv::SetClock(nullptr);
        orv::SetProfile(nullptr);
        orv::SetPrompts(nullptr);
        orv::SetLinkHooks({});
        orv::GetLinkTiming() = orv::LinkTiming{};
    }

    orv::LinkSettings Settings() const {
        orv::LinkSettings s;
        if (m_wire == Wire::Tcp) {
            s.linkType = 1;
            s.deviceIp = kLoopback;
            s.clientIp = kLoopback;
            s.subnetMask = kLoopbackMask;
            s.servicePort = tcp->Port();
        } else {
            s.linkType = 0;
            s.comPort = kSimComPort;
            s.baudRate = 384;
        }
        return s;
    }

    // The simulator's end of a real wire.
    orvsim::SimPort& Server() {
        return m_wire == Wire::Pty ? static_cast<orvsim::SimPort&>(*pty)
                                   : static_cast<orvsim::SimPort&>(*tcp);
    }
    // Everything the console has put on the wire so far (sync bytes and probes included).
    std::vector<uint8_t> Written() {
        return m_wire == Wire::Pipe ? pipe->Written() : Server().Received();
    }
    std::string WrittenText() {
        auto bytes = Written();
        return std::string(bytes.begin(), bytes.end());
    }
    void ClearWritten() {
        if (m_wire == Wire::Pipe)
            pipe->ClearWritten();
        else
            Server().ClearReceived();
    }
    // Until the written text equals text; a real wire may still carry the last bytes.
    bool WaitForWrittenText(const std::string& text) {
        if (m_wire == Wire::Pipe)
            return WrittenText() == text;
        return WaitFor([&] { return WrittenText() == text; });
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
        ClearWritten();
    }

    Wire m_wire = Wire::Pipe;
    ManualClock clock;
    FakePrompts prompts;
    orv::MemoryProfile profile;
    orvsim::SimEngine engine;
    std::unique_ptr<SimPipeTransport> pipe;
    std::unique_ptr<SettledTransport> settled; // the real transport of a real wire
    std::unique_ptr<orvsim::SimPtyServer> pty;
    std::unique_ptr<orvsim::SimTcpServer> tcp;
};

// A rig whose wire is the test's parameter.
class WireLink : public LinkRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override { StartLink(GetParam()); }
    void TearDown() override { StopLink(); }
};

} // namespace orvtest
