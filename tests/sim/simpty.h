#pragma once
// The simulator on a pseudo-terminal: it keeps its own end (and a hold on the other, so the
// terminal outlives the console's closes) in raw mode and serves the engine there; the console
// opens SlavePath() as its serial port.
#include "tests/sim/simport.h"

#include <string>

namespace orvsim {

class SimPtyServer : public SimPort {
public:
    explicit SimPtyServer(SimEngine& engine, int baud = 0);
    ~SimPtyServer() override;

    bool Start(std::string* error);
    void Stop();
    // The device end goes, as when a USB adapter is pulled out: the terminal is closed, and the
    // console's end of it hangs up.
    void Unplug();
    // The device end comes back on a new terminal, under a new name (SlavePath()), as an adapter
    // put back gets a new device node.
    bool Plug(std::string* error);
    const std::string& SlavePath() const { return m_slavePath; }
    // Closes the simulator's own descriptor of the terminal's console end: a console in another
    // process must not find it held by the simulator (it refuses ports other programs hold).
    void ReleaseSlave();

private:
    void Run();

    int m_master = -1;
    int m_slaveHold = -1;
    std::string m_slavePath;
};

} // namespace orvsim
