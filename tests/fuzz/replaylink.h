#pragma once
// The link of a reply-reader target: the input comes back as the device's answer, in chunks of
// a given size, writes are swallowed, and waits cost nothing.
#include "link/conlink.h"
#include "link/transport.h"
#include "platform/clock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace orvfuzz {

class ReplayTransport : public orv::Transport {
public:
    // chunk: the most one read hands out (INT_MAX: all that is asked for).
    void Load(const uint8_t* data, size_t size, int chunk = INT_MAX) {
        m_data.assign(data, data + (data ? size : 0));
        m_pos = 0;
        m_chunk = chunk;
    }
    bool Open(const orv::LinkSettings&, std::string*) override { return m_open = true; }
    bool ReceiveData(uint8_t* buffer, int n, int* received) override {
        *received = 0;
        while (*received < n) {
            const int got = ReadAvailable(buffer + *received, n - *received);
            if (got == 0)
                break;
            *received += got;
        }
        return *received == n;
    }
    int ReadAvailable(uint8_t* buffer, int count) override {
        const int left = static_cast<int>(m_data.size() - m_pos);
        const int take = std::max(0, std::min({count, left, m_chunk}));
        if (take > 0)
            std::memcpy(buffer, m_data.data() + m_pos, static_cast<size_t>(take));
        m_pos += static_cast<size_t>(take);
        return take;
    }
    void WaitReadable(uint32_t ms) override { orv::SleepMs(ms < 5 ? ms : 5); }
    uint32_t PromptReadMs() override { return 200; }
    bool WriteBlock(const uint8_t*, int) override { return true; }
    int Close() override {
        m_open = false;
        return 1;
    }
    int Purge() override { return 1; }
    void SetReadTimeOut(uint16_t) override {}
    bool IsOpen() override { return m_open; }
    void ClearRxBuff() override {}

private:
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
    int m_chunk = INT_MAX;
    bool m_open = false;
};

class InstantClock : public orv::Clock {
public:
    uint32_t TickMs() override { return m_now; }
    void SleepMs(uint32_t ms) override { m_now += ms; }

private:
    uint32_t m_now = 1000;
};

// Installs the clock and the transport as the open serial link (once).
inline void OpenReplayLink(ReplayTransport& transport, InstantClock& clock) {
    static bool done = false;
    if (done)
        return;
    done = true;
    orv::SetClock(&clock);
    orv::ConSetTransport(0, &transport);
    orv::LinkSettings s;
    s.linkType = 0;
    orv::ConOpen(s);
}

} // namespace orvfuzz
