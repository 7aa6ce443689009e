#pragma once
// A real transport whose purge first lets the simulator settle. The protocol's pauses (65 ms after
// a frame, 300 ms after a mode switch) give a device the time to take the bytes and answer before
// the next purge empties both directions; the test rig shortens them, and on a loaded machine the
// simulator's thread may not have run yet. So before each purge the rig waits, boundedly, until
// the simulator has read everything and written its answers, and the answers have reached the
// link, as the real pauses make sure a device has.
//
// "Read everything" is counted, not seen: the bytes the console has just written to a
// pseudo-terminal sit in the kernel for a moment where neither end's queue shows them, and a
// purge then drops them. So the rig counts what the console wrote and waits until the simulator
// has read as many.
#include "tests/support/forwardingtransport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

namespace orvtest {

class SettledTransport : public ForwardingTransport {
public:
    // settled: the simulator has answered what it read, and its answers have reached the link.
    // bytesRead, when given: the bytes the simulator has read from the console so far (none
    // while it serves nobody, when there is nothing to wait for).
    SettledTransport(orv::Transport& inner, std::function<bool()> settled,
                     std::function<std::optional<uint64_t>()> bytesRead = {})
        : ForwardingTransport(inner), m_settled(std::move(settled)),
          m_bytesRead(std::move(bytesRead)) {}

    bool Open(const orv::LinkSettings& s, std::string* hint) override {
        const bool opened = m_inner.Open(s, hint);
        CountFromNow();
        return opened;
    }
    bool WriteBlock(const uint8_t* buffer, int n) override {
        const bool written = m_inner.WriteBlock(buffer, n);
        if (written && n > 0)
            m_expected += static_cast<uint64_t>(n);
        else
            CountFromNow(); // some of it may be on the wire: no telling how much
        return written;
    }
    int Purge() override {
        // Real time, not the link's clock: this wait is the rig's, not the protocol's. The count
        // first: once the bytes are read, the simulator is busy until it has answered them.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!(AllRead() && m_settled()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int purged = m_inner.Purge();
        CountFromNow(); // what the purge dropped will never be read
        return purged;
    }

private:
    bool AllRead() const {
        if (!m_bytesRead)
            return true;
        const std::optional<uint64_t> read = m_bytesRead();
        return !read || *read >= m_expected;
    }
    // The bytes written so far are taken as read: later ones are waited for. (Should some of
    // them still be read after all, the count runs ahead and a later wait may end early; no wait
    // ever runs longer for it.)
    void CountFromNow() {
        if (!m_bytesRead)
            return;
        const std::optional<uint64_t> read = m_bytesRead();
        m_expected = read ? *read : 0;
    }

    std::function<bool()> m_settled;
    std::function<std::optional<uint64_t>()> m_bytesRead;
    std::atomic<uint64_t> m_expected{0};
};

} // namespace orvtest
