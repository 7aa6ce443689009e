#pragma once
// A transport that passes every call on to another: the base of the rig's transports that change
// one or two calls of a real one (when a purge comes, when a close ends) and leave the rest as
// the real one does them.
#include "link/transport.h"

#include <cstdint>
#include <string>

namespace orvtest {

class ForwardingTransport : public orv::Transport {
public:
    explicit ForwardingTransport(orv::Transport& inner) : m_inner(inner) {}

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
    int Purge() override { return m_inner.Purge(); }
    void SetReadTimeOut(uint16_t t) override { m_inner.SetReadTimeOut(t); }
    bool IsOpen() override { return m_inner.IsOpen(); }
    void ClearRxBuff() override { m_inner.ClearRxBuff(); }
    bool Lost() override { return m_inner.Lost(); }
    void CheckLine() override { m_inner.CheckLine(); }
    uint32_t Connection() override { return m_inner.Connection(); }

protected:
    orv::Transport& m_inner;
};

} // namespace orvtest
