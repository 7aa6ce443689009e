#pragma once
// A real transport whose purge first lets the simulator settle. The protocol's pauses (65 ms after
// a frame, 300 ms after a mode switch) give a device the time to take the bytes and answer before
// the next purge empties both directions; the test rig shortens them, and on a loaded machine the
// simulator's thread may not have run yet. So before each purge the rig waits, boundedly, until
// the simulator has read everything and written its answers, and the answers have reached the
// link, as the real pauses make sure a device has.
#include "link/transport.h"

#include <chrono>
#include <functional>
#include <thread>

namespace orvtest {

class SettledTransport : public orv::Transport {
public:
    SettledTransport(orv::Transport& inner, std::function<bool()> settled)
        : m_inner(inner), m_settled(std::move(settled)) {}

    bool Open(const orv::LinkSettings& s, std::string* hint) override {
        return m_inner.Open(s, hint);
    }
    bool ReceiveData(uint8_t* buffer, int n, int* received) override {
        return m_inner.ReceiveData(buffer, n, received);
    }
    int ReadAvailable(uint8_t* buffer, int count) override {
        return m_inner.ReadAvailable(buffer, count);
    }
    void WaitReadable(uint32_t ms) override { m_inner.WaitReadable(ms); }
    uint32_t PromptReadMs() override { return m_inner.PromptReadMs(); }
    bool WriteBlock(const uint8_t* buffer, int n) override { return m_inner.WriteBlock(buffer, n); }
    int Close() override { return m_inner.Close(); }
    int Purge() override {
        // Real time, not the link's clock: this wait is the rig's, not the protocol's.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_settled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_inner.Purge();
    }
    void SetReadTimeOut(uint16_t t) override { m_inner.SetReadTimeOut(t); }
    bool IsOpen() override { return m_inner.IsOpen(); }
    bool Lost() override { return m_inner.Lost(); }
    void ClearRxBuff() override { m_inner.ClearRxBuff(); }

private:
    orv::Transport& m_inner;
    std::function<bool()> m_settled;
};

} // namespace orvtest
