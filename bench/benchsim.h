#pragma once
// What the benchmarks share: the clocks, and the simulator started behind a real transport
// with the link settings that reach it (a pseudo-terminal mapped to a serial port number of the
// console's, or a TCP server on 127.0.0.1). Each benchmark measures its own thing on top.
#include "link/transport.h"
#include "tests/sim/simengine.h"
#include "tests/sim/simport.h"
#include "tests/sim/simtcp.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvbench {

// The steady clock, and the CPU time the process has used, in milliseconds.
double NowMs();
double ProcessCpuMs();

// The settings of a serial link on COM comPort at baud, and of a TCP/IP link to 127.0.0.1 at
// port, this computer on the same loopback network.
orv::LinkSettings SerialLink(int comPort, int baud);
orv::LinkSettings LoopbackLink(uint32_t port);

// Maps COM comPort to path in the console's serial-port map (the profile in use).
void MapComPort(int comPort, const std::string& path);

// A chain from its text; false, with why on stderr after who's name, when it does not parse.
bool ParseChain(const std::string& text, orvsim::SimChain* chain, const std::string& who = "");

// The engine behind a real transport: started when made, stopped at its end (or by Stop).
// Started() is false, and why is on stderr after who's name, when it could not start.
class SimServer {
public:
    // Behind a pseudo-terminal paced at baud, mapped to COM comPort.
    static SimServer Serial(orvsim::SimEngine& engine, int baud, int comPort = 80,
                            const std::string& who = "");
    // Behind a TCP server on 127.0.0.1.
    static SimServer Tcp(orvsim::SimEngine& engine, orvsim::SimTcpOptions options = {},
                         const std::string& who = "");

    bool Started() const { return m_port != nullptr; }
    // The settings of the link that reaches it.
    const orv::LinkSettings& Link() const { return m_link; }
    void Stop() { m_port.reset(); }

private:
    std::unique_ptr<orvsim::SimPort> m_port;
    orv::LinkSettings m_link;
};

} // namespace orvbench
