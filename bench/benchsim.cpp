/*
 * Starts a simulator port and pairs it with the link settings that reach it. Both SimServer
 * factories pass a new server through Start and keep it only if it started, so a null m_port marks
 * failure, with the reason already printed by Fail. The settings are filled in after the start
 * because they depend on the running server's terminal path or port number.
 */
#include "bench/benchsim.h"

#include "platform/profile.h"
#include "platform/serialports.h"
#include "tests/sim/simpty.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace orvbench {

namespace {

void Fail(const std::string& who, const char* what, const std::string& error) {
    // The temporary prefix string lives until fprintf returns, so its c_str() stays valid.
    std::fprintf(stderr, "%s%s: %s\n", who.empty() ? "" : (who + ": ").c_str(), what,
                 error.c_str());
}

// The server started, or null with why on stderr.
template <typename Server>
std::unique_ptr<Server> Start(std::unique_ptr<Server> server, const char* what,
                              const std::string& who) {
    std::string error;
    if (server->Start(&error))
        return server;
    Fail(who, what, error);
    return nullptr;
}

} // namespace

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuMs() {
    timespec t{};
    // Sums the CPU time of all the process's threads; 2 s and 500000000 ns give 2500 ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

orv::LinkSettings SerialLink(int comPort, int baud) {
    orv::LinkSettings s;
    s.linkType = 0;
    s.comPort = static_cast<uint8_t>(comPort);
    // Stored in hundreds of baud: 38400 becomes 384, and a remainder below 100 is dropped.
    s.baudRate = static_cast<uint16_t>(baud / 100);
    return s;
}

orv::LinkSettings LoopbackLink(uint32_t port) {
    orv::LinkSettings s;
    s.linkType = 1;
    // The first octet is in the high byte, so 0x7F is the 127.
    s.deviceIp = 0x7F000001;
    s.clientIp = 0x7F000001;
    s.subnetMask = 0xFF000000;
    s.servicePort = port;
    return s;
}

void MapComPort(int comPort, const std::string& path) {
    orv::GetProfile().SetInt(orv::kSerialPortsSection, "UseDefaultMap", 0);
    orv::SetComPortPath(comPort, path);
}

bool ParseChain(const std::string& text, orvsim::SimChain* chain, const std::string& who) {
    std::string error;
    if (chain->Parse(text, &error))
        return true;
    Fail(who, "chain", error);
    return false;
}

SimServer SimServer::Serial(orvsim::SimEngine& engine, int baud, int comPort,
                            const std::string& who) {
    SimServer sim;
    if (auto pty =
            Start(std::make_unique<orvsim::SimPtyServer>(engine, baud), "pseudo-terminal", who)) {
        // The link settings name the terminal only by COM number, so the mapping must be in place
        // before a caller opens the link.
        MapComPort(comPort, pty->SlavePath());
        sim.m_link = SerialLink(comPort, baud);
        sim.m_port = std::move(pty);
    }
    return sim;
}

SimServer SimServer::Tcp(orvsim::SimEngine& engine, orvsim::SimTcpOptions options,
                         const std::string& who) {
    SimServer sim;
    if (auto server = Start(std::make_unique<orvsim::SimTcpServer>(engine, options), "TCP", who)) {
        sim.m_link = LoopbackLink(server->Port());
        sim.m_port = std::move(server);
    }
    return sim;
}

} // namespace orvbench
