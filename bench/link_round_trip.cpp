// link_round_trip: N test-ready commands against the simulator over a pseudo-terminal (paced at
// 38400 baud) and over loopback TCP, with the protocol's real waits. Prints per link the
// milliseconds per command, the floor (the protocol's fixed waits plus the wire time) and their
// ratio, then the CPU the process uses while a TCP link sits idle. Last, the page action of a
// broadcast-chain page over TCP/IP to a bridge in front of a 38400-baud serial port: a new
// connection (each action opens the link anew) and one text line, with the probe that finds the
// new connection's port mode timed on its own, against the floor of the open's and the line's
// fixed waits plus the probe's own exchange on the wire (limit 1.03).
//   link_round_trip [commands (default 50)] [idle seconds (default 10)]
#include "bench/benchsim.h"
#include "link/conlink.h"
#include "link/tcframe.h"
#include "link/textcontrol.h"
#include "platform/clock.h"
#include "platform/linktiming.h"
#include "tests/sim/simtext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace orv;
using orvbench::NowMs;
using orvbench::ProcessCpuMs;

namespace {

constexpr int kBaud = 38400;
constexpr double kMaxOverheadMs = 2.0;
constexpr double kMaxIdleCpuPercent = 1.0;
constexpr double kMaxActionRatio = 1.03;

int TestReady() {
    uint8_t frame[8];
    TcBuildFrame(0x00, nullptr, nullptr, 0, frame);
    return TcWriteCommand(frame, kReplyStatus, 200, nullptr, 0, nullptr);
}

// Runs n commands on the open link; -1 when one fails.
double MsPerCommand(int n) {
    if (TestReady() != Err_None) // the first one switches the port mode; not timed
        return -1;
    double start = NowMs();
    for (int i = 0; i < n; ++i)
        if (TestReady() != Err_None)
            return -1;
    return (NowMs() - start) / n;
}

bool Report(const char* name, double measured, double floor) {
    double overhead = measured - floor;
    bool ok = measured > 0 && overhead < kMaxOverheadMs;
    std::printf("%-22s %8.2f ms/command  floor %8.2f ms  ratio %.3f  overhead %+6.2f ms  %s\n",
                name, measured, floor, measured / floor, overhead, ok ? "ok" : "OVER LIMIT");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const int commands = argc > 1 ? std::atoi(argv[1]) : 50;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    if (commands <= 0 || idleSeconds < 0) {
        std::fprintf(stderr, "usage: link_round_trip [commands] [idle seconds]\n");
        return 2;
    }
    const LinkTiming timing; // the protocol's own waits
    GetLinkTiming() = timing;
    bool ok = true;

    // Serial: a pseudo-terminal paced like a 38400-baud line, mapped to COM80.
    {
        orvsim::SimEngine engine;
        auto sim = orvbench::SimServer::Serial(engine, kBaud);
        if (!sim.Started() || ConOpen(sim.Link()) != 1)
            return 1;
        TcInitState();
        double measured = MsPerCommand(commands);
        // Frame out (sync byte and 5 bytes) and status reply in (7 bytes), 10 bits a byte.
        double wireMs = (6 + 7) * 10.0 * 1000.0 / kBaud;
        double floor = timing.postFrameWaitMs + timing.preReplyWaitMs + wireMs;
        ok &= Report("serial (pty, 38400)", measured, floor);
        ConClose();
        sim.Stop();
    }

    // TCP/IP: loopback, each command's purge waits its 100 ms.
    {
        orvsim::SimEngine engine;
        auto sim = orvbench::SimServer::Tcp(engine);
        if (!sim.Started() || ConOpen(sim.Link()) != 1)
            return 1;
        TcInitState();
        double measured = MsPerCommand(commands);
        double floor = timing.socketPurgeMs + timing.postFrameWaitMs + timing.preReplyWaitMs;
        ok &= Report("tcp (loopback)", measured, floor);

        // Idle: the reader thread waits for bytes; nothing may spin.
        double cpuStart = ProcessCpuMs(), wallStart = NowMs();
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        double cpu = ProcessCpuMs() - cpuStart, wall = NowMs() - wallStart;
        double percent = wall > 0 ? 100.0 * cpu / wall : 0;
        bool idleOk = percent < kMaxIdleCpuPercent;
        std::printf("%-22s %8.3f %% of a core over %d s  (limit %.1f %%)  %s\n", "tcp idle CPU",
                    percent, idleSeconds, kMaxIdleCpuPercent, idleOk ? "ok" : "OVER LIMIT");
        ok &= idleOk;
        ConClose();
        sim.Stop();
    }
    std::printf("(the wire time overlaps the 65 ms wait after the frame, so a ratio a little under "
                "1 is expected)\n");

    // A page action over TCP/IP: the link opened anew, then one text line. The new connection's
    // mode is not known, so its first line is preceded by one probe (">>>>", the echo, the CR
    // and the console's answer up to its prompt).
    {
        orvsim::SimChain chain;
        if (!orvbench::ParseChain("device 00 type=1 flags=0x2801 code=KXR47 sinks=4 localports=1\n",
                                  &chain))
            return 1;
        orvsim::SimEngine engine(chain);
        orvsim::SimTextProtocol text(engine);
        orvsim::SimTcpOptions options;
        options.baud = kBaud;
        options.keepMode = true;
        auto sim = orvbench::SimServer::Tcp(engine, options);
        if (!sim.Started())
            return 1;
        const LinkSettings s = sim.Link();
        const uint8_t root[9] = {1, 0, 0x00};
        const int actions = commands < 20 ? commands : 20;
        double openMs = 0, probeMs = 0, lineMs = 0;
        for (int i = 0; i < actions; ++i) {
            const double t0 = NowMs();
            if (ConOpen(s) != 1)
                return 1;
            const double t1 = NowMs();
            if (TcPortForText() != Err_None)
                return 1;
            const double t2 = NowMs();
            if (TxtPortControl(root, kTxtX, i % 2 ? '1' : '0', '*', '*', '*') != Err_None)
                return 1;
            const double t3 = NowMs();
            openMs += t1 - t0;
            probeMs += t2 - t1;
            lineMs += t3 - t2;
        }
        const double action = (openMs + probeMs + lineMs) / actions;
        std::printf("%-22s %8.2f ms/action: open %.2f, probe %.2f (%.1f %% of the action), line "
                    "%.2f\n",
                    "tcp page action", action, openMs / actions, probeMs / actions,
                    100.0 * probeMs / actions / action, lineMs / actions);
        // The floor: the open's fixed waits (the address check, the settling, the reader's start
        // and the purge); the probe's bytes on the bridge's line (">>>>" and CR out, the echo and
        // "Incorrect Command" between line ends and a prompt back); the line's purge and waits
        // (its bytes, the echo and the answer travel within the wait after it).
        const double byteMs = 10.0 * 1000.0 / kBaud;
        const double openFloor = timing.socketAddressPauseMs + timing.socketSettleMs +
                                 timing.socketStartPauseMs + timing.socketPurgeMs;
        const double probeFloor = (5 + 4 + 2 + 17 + 3) * byteMs;
        const double lineFloor =
            timing.socketPurgeMs + timing.textEscapeWaitMs + timing.textLongWaitMs;
        const double floor = openFloor + probeFloor + lineFloor;
        const bool actionOk = action / floor <= kMaxActionRatio;
        std::printf("%-22s floor %8.2f ms (open %.0f, the probe's exchange %.2f, line %.0f)  ratio "
                    "%.3f (limit %.2f)  %s\n",
                    "", floor, openFloor, probeFloor, lineFloor, action / floor, kMaxActionRatio,
                    actionOk ? "ok" : "OVER LIMIT");
        ok &= actionOk;
        ConClose();
        sim.Stop();
    }
    return ok ? 0 : 1;
}
