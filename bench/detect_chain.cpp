// detect_chain: Detect Device's walk over a chain of the simulator, with the protocol's real
// waits, over a pseudo-terminal (paced at 38400 baud) and over loopback TCP/IP. Prints per link
// the devices found, the seconds the walk took and its floor: the protocol's own waits for the
// reads the walk made (each answered read its fixed waits, each read that got no answer its five
// reply waits, each port-mode check its purge and wire time), and their ratio; then the ratio to
// the floor of one read a port, which leaves out the reads of a device after a silent port (not
// the mode check before each: whatever read follows a silent port checks the mode, the time-out
// having lasted longer than the check's interval). The demo chain has a device on every port it
// declares; the sparse one adds a 16-port device with one device on it, to show what each empty
// port costs: its time-out, the mode check after it and one more read of its device, which tells
// an empty port from a device that stopped answering. With --sparse the ratio must stay within
// 2 %.
//   detect_chain [chain file (default: the demo chain)] [--sparse]
//   detect_chain --serial PATH | --tcp PORT     walks a simulator (or device) that already runs
//                                                 (a serial device at 38400 baud, or 127.0.0.1)
#include "bench/benchsim.h"
#include "link/conlink.h"
#include "link/tcframe.h"
#include "platform/linktiming.h"
#include "topology/core/detectworker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace orv;
using orvbench::NowMs;

namespace {

constexpr int kBaud = 38400;

constexpr double kMaxSparseRatio = 1.02;

// The floor of a walk, from the frames the simulator logged and the port-mode checks it saw.
struct Floor {
    double ms = 0;
    int emptyPorts = 0;
    double emptyPortMs = 0;  // the time-outs of the reads that got no answer
    double deviceReadMs = 0; // the reads of a device after one of its ports stayed silent
    double probeMs = 0;      // one port-mode check
};

Floor WalkFloor(const orvsim::SimEngine& engine, bool tcp) {
    const LinkTiming& t = GetLinkTiming();
    const double purge = tcp ? t.socketPurgeMs : 0.0;
    const double poll = tcp ? 3.0 * t.socketPollMs : static_cast<double>(t.serialPollMs);
    const double answered = purge + t.postFrameWaitMs + t.preReplyWaitMs;
    Floor f;
    bool afterSilence = false;
    for (const orvsim::SimFrame& frame : engine.Log()) {
        const int layers = frame.addressed && !frame.packet.empty() ? frame.packet[0] : 0;
        if (frame.routed) {
            f.ms += answered;
            if (afterSilence)
                f.deviceReadMs += answered;
            afterSilence = false;
            continue;
        }
        const double timeOut = 250.0 + 60.0 * layers;
        const double silent = purge + t.postFrameWaitMs + 5 * (timeOut * poll + t.syncRetrySleepMs);
        f.ms += silent;
        f.emptyPortMs += silent;
        ++f.emptyPorts;
        afterSilence = true;
    }
    // Each port-mode check: its purge and, on the serial line, the probe and its answer. The check
    // before the read after a silent port is no part of that read: one read a port makes it too.
    f.probeMs = purge + (tcp ? 0.0 : (4 + 3) * 10.0 * 1000.0 / kBaud);
    f.ms += engine.ProbeCount() * f.probeMs;
    return f;
}

// Opens the link, puts the device on it into tuning-control mode and walks the chain. engine is
// the simulator behind the link (null for one outside this program: no floor then). Returns the
// ratio of the walk to its floor (0 without a floor), or -1 when the walk could not run.
double Walk(const char* name, const LinkSettings& s, orvsim::SimEngine* engine) {
    if (ConOpen(s) != 1)
        return -1;
    TcInitState();
    if (TcSetPortMode(1, 0) != Err_None) {
        std::fprintf(stderr, "%s: no device answered\n", name);
        ConClose();
        return -1;
    }
    if (engine)
        engine->ClearLog();
    WorkerParam param;
    param.pDetectRoot = Create();
    const double start = NowMs();
    DetectTopologyThreadProc(&param);
    const double ms = NowMs() - start;
    ConClose();
    std::printf("%-22s %3d device(s) in %7.1f s", name, param.iCount, ms / 1000.0);
    if (!param.sSilentDevice.empty())
        std::printf("  (%s stopped answering)", param.sSilentDevice.c_str());
    if (!engine) {
        std::printf("\n");
        return 0;
    }
    const Floor floor = WalkFloor(*engine, s.linkType == 1);
    const double ratio = ms / floor.ms;
    std::printf("  floor %8.3f s  ratio %.4f\n", floor.ms / 1000.0, ratio);
    // The protocol's own floor reads each port once: without the read of a device after one of
    // its ports stayed silent, which only this walk makes.
    const double portFloorMs = floor.ms - floor.deviceReadMs;
    std::printf("%-22s one read a port: floor %8.3f s  ratio %.4f\n", "", portFloorMs / 1000.0,
                ms / portFloorMs);
    if (floor.emptyPorts > 0)
        std::printf("%-22s %d empty port(s): each %.3f s of time-out, %.3f s checking the mode"
                    " and %.3f s reading its device\n",
                    "", floor.emptyPorts, floor.emptyPortMs / floor.emptyPorts / 1000.0,
                    floor.probeMs / 1000.0, floor.deviceReadMs / floor.emptyPorts / 1000.0);
    return ratio;
}

} // namespace

int main(int argc, char** argv) {
    std::string chainFile = std::string(ORV_SIM_CHAINS_DIR) + "/demo.chain";
    bool sparse = false;
    std::string serialPath;
    int tcpPort = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sparse") == 0)
            sparse = true;
        else if (std::strcmp(argv[i], "--serial") == 0 && i + 1 < argc)
            serialPath = argv[++i];
        else if (std::strcmp(argv[i], "--tcp") == 0 && i + 1 < argc)
            tcpPort = std::atoi(argv[++i]);
        else
            chainFile = argv[i];
    }
    GetLinkTiming() = LinkTiming{}; // the protocol's own waits
    if (!serialPath.empty() || tcpPort > 0) {
        if (!serialPath.empty())
            orvbench::MapComPort(80, serialPath);
        const LinkSettings s = serialPath.empty()
                                   ? orvbench::LoopbackLink(static_cast<uint32_t>(tcpPort))
                                   : orvbench::SerialLink(80, kBaud);
        return Walk(serialPath.empty() ? "tcp" : "serial", s, nullptr) >= 0 ? 0 : 1;
    }
    orvsim::SimChain chain;
    std::string error;
    if (!chain.LoadFile(chainFile, &error)) {
        std::fprintf(stderr, "%s: %s\n", chainFile.c_str(), error.c_str());
        return 2;
    }
    if (sparse) {
        // The receiver behind the matrix's first output becomes a 16-port one with a single
        // device on its port 0: fifteen empty ports.
        if (orvsim::SimDevice* rx = chain.Find({0x00, 0x00})) {
            rx->SetWord(12, static_cast<uint16_t>(rx->DeviceFlags() | 0x0800));
            rx->descriptor[21] = 16;
            orvsim::SimDevice copy = *rx;
            copy.descriptor[21] = 1;
            copy.SetWord(12, static_cast<uint16_t>(copy.DeviceFlags() & ~0x0800));
            orvsim::SimDevice& added = chain.Add({0x00, 0x00, 0x00});
            added.descriptor = copy.descriptor;
        }
    }
    std::printf("chain %s%s\n", chainFile.c_str(), sparse ? " (+ 15 empty ports)" : "");
    bool ok = true;
    // A walk that ran, and with --sparse one within its limit of the floor.
    auto judge = [&](double ratio) {
        if (ratio < 0)
            return false;
        if (sparse && ratio > kMaxSparseRatio) {
            std::printf("%-22s OVER LIMIT (%.2f)\n", "", kMaxSparseRatio);
            return false;
        }
        return true;
    };
    {
        orvsim::SimEngine engine(chain);
        auto sim = orvbench::SimServer::Serial(engine, kBaud);
        if (!sim.Started())
            return 1;
        ok &= judge(Walk("serial (pty, 38400)", sim.Link(), &engine));
    }
    {
        orvsim::SimEngine engine(chain);
        auto sim = orvbench::SimServer::Tcp(engine);
        if (!sim.Started())
            return 1;
        ok &= judge(Walk("tcp (loopback)", sim.Link(), &engine));
    }
    return ok ? 0 : 1;
}
