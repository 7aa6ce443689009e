/*
 * Connects one open descriptor to the engine: Serve waits for input, feeds it to the engine,
 * writes the resulting chunks after their delays at the simulated baud rate, and reports why the
 * connection ended. Stopping works through a flag plus an eventfd, which wakes the waits in poll.
 * Other threads may ask for a drop or inject bytes meanwhile; m_writeMutex guards the writes and
 * the moment the descriptor is given up.
 */
#include "tests/sim/simport.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvsim {

namespace {
// A console that has gone must make the write fail, not raise SIGPIPE in the program that runs
// the simulator (a test, or orvanta-devsim).
ssize_t WriteSome(int fd, const uint8_t* bytes, size_t n) {
    // MSG_NOSIGNAL exists only for sockets; a pseudo-terminal fails with ENOTSOCK and takes the
    // plain write.
    ssize_t w = send(fd, bytes, n, MSG_NOSIGNAL);
    if (w < 0 && errno == ENOTSOCK)
        w = write(fd, bytes, n);
    return w;
}
} // namespace

SimPort::SimPort(SimEngine& engine) : m_engine(engine) {
    // Non-blocking, so that ClearStop returns at once when no stop was signalled.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SimPort::~SimPort() {
    SignalStop();
    JoinThread();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void SimPort::JoinThread() {
    if (m_thread.joinable())
        m_thread.join();
}

void SimPort::SignalStop() {
    // The flag is set before the wake-up, so a thread that poll releases already sees it. The
    // eventfd stays readable until ClearStop, which makes later waits return at once too.
    m_stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t w = write(m_wakeFd, &one, sizeof one);
}

void SimPort::ClearStop() {
    uint64_t count = 0;
    // One read resets the counter to zero, however many stops were signalled.
    [[maybe_unused]] ssize_t r = read(m_wakeFd, &count, sizeof count);
    m_stopping = false;
}

void SimPort::RequestDrop() {
    // Set before the shutdown, so that Serve, on reading the end of input, reports Dropped and not
    // PeerClosed. Serve clears m_fd under the same mutex, so the shutdown cannot hit a descriptor
    // that Serve has already given up.
    m_dropRequested = true;
    std::lock_guard lock(m_writeMutex);
    int fd = m_fd;
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
}

bool SimPort::Pause(uint32_t ms) {
    if (ms == 0)
        return !m_stopping;
    pollfd p{m_wakeFd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(ms));
    return !m_stopping;
}

void SimPort::PaceBytes(size_t n) {
    int baud = m_baud;
    if (baud <= 0 || n == 0)
        return;
    // Ten bit times per byte: 96 bytes at 9600 baud take 100 ms.
    std::this_thread::sleep_for(
        std::chrono::microseconds(n * 10'000'000ull / static_cast<unsigned>(baud)));
}

bool SimPort::WriteAll(int fd, const uint8_t* bytes, size_t n, bool paced) {
    using Clock = std::chrono::steady_clock;
    const int baud = m_baud;
    // Each byte's time is computed from the start, so oversleeping does not add up: at 9600 baud
    // byte 3 is due at 3125 microseconds.
    const auto start = Clock::now();
    size_t done = 0;
    while (done < n) {
        size_t step = n - done;
        if (paced && baud > 0) {
            // One byte at a time at its wire time.
            std::this_thread::sleep_until(
                start +
                std::chrono::microseconds(done * 10'000'000ull / static_cast<unsigned>(baud)));
            step = 1;
        }
        ssize_t w;
        {
            // Held for one write and not for the waits, so Inject and RequestDrop need not wait
            // for a whole paced reply.
            std::lock_guard lock(m_writeMutex);
            w = WriteSome(fd, bytes + done, step);
        }
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The output is full or the call was interrupted: wait for room or a stop, then retry the
        // rest.
        pollfd p[2] = {{fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
        poll(p, 2, 100);
        if (m_stopping)
            return false;
    }
    if (paced && baud > 0)
        std::this_thread::sleep_until(
            start + std::chrono::microseconds(n * 10'000'000ull / static_cast<unsigned>(baud)));
    return true;
}

bool SimPort::Inject(const std::vector<uint8_t>& bytes) {
    int fd = m_fd;
    if (fd < 0)
        return false;
    return WriteAll(fd, bytes.data(), bytes.size(), false);
}

bool SimPort::Settled() const {
    if (m_busy)
        return false;
    const int fd = m_fd;
    int unread = 0;
    // No connection, or a descriptor that cannot report its unread bytes, counts as settled.
    return fd < 0 || ioctl(fd, FIONREAD, &unread) != 0 || unread == 0;
}

std::optional<uint64_t> SimPort::BytesRead() const {
    if (m_fd < 0)
        return std::nullopt;
    return m_bytesRead.load();
}

std::vector<uint8_t> SimPort::Received() const {
    std::lock_guard lock(m_receivedMutex);
    return m_received;
}

void SimPort::ClearReceived() {
    std::lock_guard lock(m_receivedMutex);
    m_received.clear();
}

SimPort::End SimPort::Serve(int fd, int dropAfter) {
    m_dropRequested = false;
    m_fd = fd;
    m_serving = true;
    // Clears the flag on return, after m_fd has been reset, because the lock taken at the end is
    // destroyed first.
    struct NotServing {
        std::atomic<bool>& serving;
        ~NotServing() { serving = false; }
    } notServing{m_serving};
    size_t framesBefore = m_engine.Log().size();
    size_t servedHere = 0;
    End end = End::Failed;
    uint8_t buffer[4096];
    for (;;) {
        if (m_stopping) {
            end = End::Stopped;
            break;
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(p, 2, -1) < 0 && errno != EINTR)
            break;
        if (m_stopping) {
            end = End::Stopped;
            break;
        }
        // Hang-up and error also go on to the read, whose result decides how the connection ended.
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        // Busy before the read, so that input is always either unread or being answered.
        m_busy = true;
        struct Idle {
            std::atomic<bool>& busy;
            ~Idle() { busy = false; }
        } idle{m_busy};
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno == ECONNRESET)) {
            end = m_dropRequested ? End::Dropped : End::PeerClosed;
            break;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            if (m_dropRequested) {
                end = End::Dropped;
                break;
            }
            // A pseudo-terminal reports EIO while its other end is closed: wait for a reopen.
            if (errno == EIO && Pause(20))
                continue;
            break;
        }
        {
            std::lock_guard lock(m_receivedMutex);
            m_received.insert(m_received.end(), buffer, buffer + n);
        }
        m_bytesRead += static_cast<uint64_t>(n);
        PaceBytes(static_cast<size_t>(n)); // the console's bytes take their wire time too
        std::vector<SimChunk> chunks = m_engine.Feed(buffer, static_cast<size_t>(n));
        bool ok = true;
        for (const SimChunk& chunk : chunks) {
            if (chunk.unawaited)
                m_busy = false; // a rig's settling does not wait for it
            const bool paused = Pause(chunk.delayMs);
            m_busy = true;
            if (!paused || !WriteAll(fd, chunk.bytes.data(), chunk.bytes.size(), true)) {
                ok = false;
                break;
            }
        }
        // A test may clear the engine's log in between.
        size_t frames = m_engine.Log().size();
        // From 10 to 13 logged frames gives 3 new ones; after a clear, 2 logged frames give 2.
        size_t fresh = frames >= framesBefore ? frames - framesBefore : frames;
        framesBefore = frames;
        m_frames += fresh;
        servedHere += fresh;
        if (!ok) {
            // A drop asked for in the middle of a reply is still a drop (no reconnection when
            // the options refuse them).
            end = m_stopping ? End::Stopped : m_dropRequested ? End::Dropped : End::Failed;
            break;
        }
        // Checked once the chunks are written, so the frame that reaches the limit still gets its
        // reply.
        if (dropAfter > 0 && servedHere >= static_cast<size_t>(dropAfter)) {
            end = End::Dropped;
            break;
        }
    }
    // The descriptor is only forgotten here, not closed; closing it is left to the caller.
    std::lock_guard lock(m_writeMutex);
    m_fd = -1;
    return end;
}

} // namespace orvsim
