/*
 * Serves the engine to one TCP client at a time on the loopback address. Start opens the listener
 * and a thread; Run accepts a connection, tells the engine, and stays in Serve until it ends. A
 * further client waits in the listen queue meanwhile. With noReconnect, a dropped connection also
 * closes the listener, and the thread then idles until Stop.
 */
#include "tests/sim/simtcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvsim {

SimTcpServer::SimTcpServer(SimEngine& engine, SimTcpOptions options)
    : SimPort(engine), m_options(options) {
    SetBaud(options.baud);
}

SimTcpServer::~SimTcpServer() {
    Stop();
}

bool SimTcpServer::Start(std::string* error) {
    auto fail = [&](const char* what) {
        // The message is built before the close, which could overwrite errno.
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
        return false;
    };
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return fail("socket");
    int one = 1;
    // Lets a restarted server bind its port again while old connections on it are still timing
    // out.
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_options.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail("bind");
    if (listen(m_listen, 4) != 0)
        return fail("listen");
    socklen_t length = sizeof address;
    // Asks for the port really bound, since a requested port 0 lets the system choose one.
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_listening = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimTcpServer::CloseListener() {
    m_listening = false;
    if (m_listen >= 0)
        close(m_listen);
    m_listen = -1;
}

void SimTcpServer::Run() {
    while (!Stopping()) {
        if (m_listen < 0) {
            Pause(1000); // refusing: nothing to do until the stop
            continue;
        }
        // The wake descriptor is polled too, so a stop can end this wait, which has no time-out.
        pollfd p[2] = {{m_listen, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        if (poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (Stopping())
            break;
        if (!(p[0].revents & POLLIN))
            continue;
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int one = 1;
        // Small reply chunks go out at once instead of being held back to be joined, which would
        // distort the simulated delays.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Each connection starts on the device's console, as a network module of the device's
        // own does; a bridge passes the port on as the last connection left it.
        m_engine.NewConnection(m_options.keepMode);
        ++m_connections;
        m_connected = true;
        End end = Serve(fd, m_options.dropAfter);
        m_connected = false;
        // The listener goes first, so the console's reconnection finds nobody listening.
        if (end == End::Dropped && m_options.noReconnect)
            CloseListener();
        close(fd);
        if (end == End::Stopped)
            break;
    }
}

void SimTcpServer::Stop() {
    SignalStop();
    // The thread may close the listener itself, so it has to end before CloseListener runs here.
    JoinThread();
    CloseListener();
}

} // namespace orvsim
