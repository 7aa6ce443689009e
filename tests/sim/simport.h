#pragma once
// Serves a SimEngine over a file descriptor (a pseudo-terminal's master or a TCP connection):
// bytes in, reply chunks out after their delays, optionally paced at a baud rate so that the
// wire time is real. Base of the pseudo-terminal and TCP servers.
#include "tests/sim/simengine.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvsim {

class SimPort {
public:
    explicit SimPort(SimEngine& engine);
    virtual ~SimPort();
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    // Pace both directions at this many baud (10 bits a byte); 0 sends at once.
    void SetBaud(int baud) { m_baud = baud; }
    // Sends bytes to the console now, outside any exchange (false when nobody is connected).
    bool Inject(const std::vector<uint8_t>& bytes);
    // Everything the console sent, in order.
    std::vector<uint8_t> Received() const;
    void ClearReceived();
    // Frames the engine has handled on this port since it started.
    size_t FramesServed() const { return m_frames; }
    // The server's thread is serving now. A thread just started on a loaded machine may first
    // run long after: longer than a shortened read time-out of the console.
    bool Serving() const { return m_serving; }
    // Everything the console sent has been read, and the answers to it are written out. Bytes
    // the console has just written to a pseudo-terminal may still be in the kernel, where this
    // end does not see them yet: BytesRead tells when they have come.
    bool Settled() const;
    // Bytes read from the console since the server started (never cleared); none while the
    // server serves nobody.
    std::optional<uint64_t> BytesRead() const;

protected:
    enum class End { Stopped, PeerClosed, Dropped, Failed };
    // Serves fd until the peer goes, a stop, a drop request, or dropAfter frames (0: never).
    End Serve(int fd, int dropAfter);
    // Sleeps ms unless a stop comes first; false when stopped.
    bool Pause(uint32_t ms);
    void SignalStop();
    // After a stop and the thread's end: serving may start again.
    void ClearStop();
    bool Stopping() const { return m_stopping; }
    void RequestDrop();
    // Makes fd the target of Inject before serving starts.
    void Attach(int fd) { m_fd = fd; }
    int WakeFd() const { return m_wakeFd; }
    void JoinThread();

    SimEngine& m_engine;
    std::thread m_thread;

private:
    bool WriteAll(int fd, const uint8_t* bytes, size_t n, bool paced);
    void PaceBytes(size_t n);

    std::atomic<int> m_baud{0};
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_dropRequested{false};
    std::atomic<size_t> m_frames{0};
    std::atomic<uint64_t> m_bytesRead{0};
    std::atomic<bool> m_busy{false}; // between taking input and writing its answers
    std::atomic<bool> m_serving{false};
    int m_wakeFd = -1;
    mutable std::mutex m_writeMutex;
    mutable std::mutex m_receivedMutex;
    std::vector<uint8_t> m_received;
};

} // namespace orvsim
