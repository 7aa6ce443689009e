#pragma once
// In-memory transport between the link and a simulator engine. Reply bytes become readable at
// the time the engine's delays say, on the installed clock; read time-outs follow the serial
// rule (t polls of the link's poll period).
#include "link/transport.h"
#include "tests/sim/simengine.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace orvtest {

class SimPipeTransport : public orv::Transport {
public:
    explicit SimPipeTransport(orvsim::SimEngine& engine) : m_engine(engine) {}

    bool Open(const orv::LinkSettings& settings, std::string* hint) override;
    bool ReceiveData(uint8_t* buffer, int n, int* received) override;
    int ReadAvailable(uint8_t* buffer, int count) override;
    void WaitReadable(uint32_t ms) override;
    uint32_t PromptReadMs() override;
    bool WriteBlock(const uint8_t* buffer, int n) override;
    int Close() override;
    int Purge() override;
    void SetReadTimeOut(uint16_t t) override { m_timeOut = t; }
    bool IsOpen() override { return m_open; }
    void ClearRxBuff() override;
    // As a serial port: an open of the closed pipe is a new connection; the device keeps its
    // port's mode.
    uint32_t Connection() override { return m_connections; }

    uint16_t ReadTimeOut() const { return m_timeOut; }
    // Fault switches of the pipe itself.
    void SetOpenFails(bool fails) { m_openFails = fails; }
    void SetWriteFails(bool fails) { m_writeFails = fails; }
    int OpenCount() const { return m_opens; }
    // Bytes from the device that no command asked for, readable delayMs from now.
    void Inject(const std::vector<uint8_t>& bytes, uint32_t delayMs = 0);
    // Bytes written by the console, in order (sync bytes and probes included).
    std::vector<uint8_t> Written() const;
    void ClearWritten();

private:
    struct Pending {
        uint32_t at;
        uint8_t byte;
    };
    orvsim::SimEngine& m_engine;
    mutable std::mutex m_mutex;
    std::deque<Pending> m_rx;
    std::vector<uint8_t> m_written;
    uint16_t m_timeOut = 100;
    std::atomic<bool> m_open{false};
    bool m_openFails = false;
    bool m_writeFails = false;
    int m_opens = 0;
    uint32_t m_connections = 0;
};

} // namespace orvtest
