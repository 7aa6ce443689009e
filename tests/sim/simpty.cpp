/*
 * Opens a pseudo-terminal and serves the engine on its master end from a thread of its own. Start
 * creates the pair and the thread, Run serves until a stop, and Stop ends the thread before it
 * closes both descriptors. Plug goes through Stop and Start, so it ends with a new terminal.
 */
#include "tests/sim/simpty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace orvsim {

namespace {
void MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return;
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
}
} // namespace

SimPtyServer::SimPtyServer(SimEngine& engine, int baud) : SimPort(engine) {
    SetBaud(baud);
}

SimPtyServer::~SimPtyServer() {
    Stop();
}

bool SimPtyServer::Start(std::string* error) {
    // Closes nothing: what was opened before the failure stays in the members until Stop, which
    // the destructor also calls.
    auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_master < 0)
        return fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        return fail("ptsname");
    m_slavePath = name;
    // Raw from the start: a terminal in its cooked default would echo and edit the frames.
    m_slaveHold = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_slaveHold < 0)
        return fail("open slave");
    MakeRaw(m_slaveHold);
    MakeRaw(m_master);
    Attach(m_master);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimPtyServer::Run() {
    while (!Stopping()) {
        if (Serve(m_master, 0) == End::Stopped)
            break;
        // Serving ended without a stop, for example because the console closed its end; the pause
        // keeps the loop from spinning until it returns.
        Pause(20);
    }
}

void SimPtyServer::ReleaseSlave() {
    if (m_slaveHold >= 0)
        close(m_slaveHold);
    m_slaveHold = -1;
}

void SimPtyServer::Unplug() {
    Stop();
}

bool SimPtyServer::Plug(std::string* error) {
    Stop();
    // Only after Stop has joined the thread; clearing the flag earlier could let the old thread
    // run on.
    ClearStop();
    return Start(error);
}

// The thread uses the master, so it must end before the close. The -1 values make a second call
// harmless.
void SimPtyServer::Stop() {
    SignalStop();
    JoinThread();
    if (m_slaveHold >= 0)
        close(m_slaveHold);
    if (m_master >= 0)
        close(m_master);
    m_slaveHold = m_master = -1;
}

} // namespace orvsim
