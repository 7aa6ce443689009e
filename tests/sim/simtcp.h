#pragma once
// The simulator on a TCP listener at 127.0.0.1: it accepts the console's connections one at a
// time and serves the engine on each, each starting with the device's port in terminal mode, or
// (as a bridge to the device's serial port does) in the mode the last one left. Options drop a
// connection after some frames and refuse every connection after such a drop.
#include "tests/sim/simport.h"

#include <cstdint>
#include <string>

namespace orvsim {

struct SimTcpOptions {
    uint16_t port = 0;        // 0 picks a free port
    int baud = 0;             // pacing, as the serial line would
    int dropAfter = 0;        // close each connection after this many frames (0: never)
    bool noReconnect = false; // after the simulator drops a connection, accept no other
    bool keepMode = false;    // a new connection finds the port in the mode the last one left
};

class SimTcpServer : public SimPort {
public:
    explicit SimTcpServer(SimEngine& engine, SimTcpOptions options = {});
    ~SimTcpServer() override;

    bool Start(std::string* error);
    void Stop();
    uint16_t Port() const { return m_port; }
    // Connections accepted so far.
    int Connections() const { return m_connections; }
    bool Connected() const { return m_connected; }
    bool Listening() const { return m_listening; }
    // Closes the current connection now, as a device that drops its link.
    void DropConnection() { RequestDrop(); }

private:
    void Run();
    void CloseListener();

    SimTcpOptions m_options;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_listening{false};
};

} // namespace orvsim
