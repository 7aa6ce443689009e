// detect_chain: Detect Device's walk over a chain of the simulator, with the protocol's real
// waits, over a pseudo-terminal (paced at 38400 baud) and over loopback TCP/IP. Prints per link
// the devices found and the seconds the walk took. The demo chain has a device on every port it
// declares; the sparse one adds a 16-port device with one device on it, to show what each empty
// port costs.
//   detect_chain [chain file (default: the demo chain)] [--sparse]
//   detect_chain --serial PATH | --tcp PORT     walks a simulator (or device) that already runs
//                                                 (a serial device at 38400 baud, or 127.0.0.1)
#include "link/conlink.h"
#include "link/tcframe.h"
#include "platform/linktiming.h"
#include "platform/profile.h"
#include "platform/serialports.h"
#include "tests/sim/simengine.h"
#include "tests/sim/simpty.h"
#include "tests/sim/simtcp.h"
#include "topology/core/detectworker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace orv;

namespace {

constexpr int kBaud = 38400;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Opens the link, puts the device on it into tuning-control mode and walks the chain.
bool Walk(const char* name, const LinkSettings& s) {
    if (ConOpen(s) != 1)
        return false;
    TcInitState();
    if (TcSetPortMode(1, 0) != Err_None) {
        std::fprintf(stderr, "%s: no device answered\n", name);
        ConClose();
        return false;
    }
    WorkerParam param;
    param.pDetectRoot = Create();
    const double start = NowMs();
    DetectTopologyThreadProc(&param);
    const double seconds = (NowMs() - start) / 1000.0;
    std::printf("%-22s %3d device(s) in %6.1f s\n", name, param.iCount, seconds);
    ConClose();
    return true;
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
        LinkSettings s;
        if (!serialPath.empty()) {
            GetProfile().SetInt(kSerialPortsSection, "UseDefaultMap", 0);
            SetComPortPath(80, serialPath);
            s.linkType = 0;
            s.comPort = 80;
            s.baudRate = kBaud / 100;
        } else {
            s.linkType = 1;
            s.deviceIp = s.clientIp = 0x7F000001;
            s.subnetMask = 0xFF000000;
            s.servicePort = static_cast<uint32_t>(tcpPort);
        }
        return Walk(serialPath.empty() ? "tcp" : "serial", s) ? 0 : 1;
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
    {
        orvsim::SimEngine engine(chain);
        orvsim::SimPtyServer pty(engine, kBaud);
        if (!pty.Start(&error)) {
            std::fprintf(stderr, "pseudo-terminal: %s\n", error.c_str());
            return 1;
        }
        GetProfile().SetInt(kSerialPortsSection, "UseDefaultMap", 0);
        SetComPortPath(80, pty.SlavePath());
        LinkSettings s;
        s.linkType = 0;
        s.comPort = 80;
        s.baudRate = kBaud / 100;
        ok &= Walk("serial (pty, 38400)", s);
        pty.Stop();
    }
    {
        orvsim::SimEngine engine(chain);
        orvsim::SimTcpServer server(engine);
        if (!server.Start(&error)) {
            std::fprintf(stderr, "TCP: %s\n", error.c_str());
            return 1;
        }
        LinkSettings s;
        s.linkType = 1;
        s.deviceIp = 0x7F000001;
        s.clientIp = 0x7F000001;
        s.subnetMask = 0xFF000000;
        s.servicePort = server.Port();
        ok &= Walk("tcp (loopback)", s);
        server.Stop();
    }
    return ok ? 0 : 1;
}
