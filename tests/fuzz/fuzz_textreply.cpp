// The text protocol's reply reader: whatever a node sends back, in whatever chunks, a text
// command ends with one of its result codes, and the prompt read never writes past its buffer.
#include "tests/fuzz/fuzztarget.h"

#include "link/conlink.h"
#include "link/promptread.h"
#include "link/resultcodes.h"
#include "link/textcontrol.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace orv;

namespace {

// Hands out the input in chunks of a fixed size, one per read, as a device's console would.
class ChunkTransport : public Transport {
public:
    void Load(const uint8_t* data, size_t size, int chunk) {
        m_data.assign(data, data + size);
        m_pos = 0;
        m_chunk = chunk;
    }
    bool Open(const LinkSettings&, std::string*) override { return m_open = true; }
    bool ReceiveData(uint8_t* buffer, int n, int* received) override {
        *received = n > 0 ? ReadAvailable(buffer, n) : 0;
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
    void WaitReadable(uint32_t ms) override { SleepMs(ms < 5 ? ms : 5); }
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
    int m_chunk = 1;
    bool m_open = false;
};

class InstantClock : public Clock {
public:
    uint32_t TickMs() override { return m_now; }
    void SleepMs(uint32_t ms) override { m_now += ms; }

private:
    uint32_t m_now = 1000;
};

ChunkTransport g_Device;
InstantClock g_Clock;

void Setup() {
    static bool done = false;
    if (done)
        return;
    done = true;
    SetClock(&g_Clock);
    ConSetTransport(0, &g_Device);
    LinkSettings s;
    s.linkType = 0;
    ConOpen(s);
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    // The first byte is the chunk size; then the reply to "(00)X=1111" as a node sends it.
    std::vector<Input> seeds;
    for (const char* word : {"Correct", "Incorrect Command", "Incorrect Parameter"}) {
        const std::string reply = std::string("\x03\r\n>(00)X=1111\r\n") + word + "\r\n>";
        seeds.emplace_back(reply.begin(), reply.end());
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    const int chunk = size > 0 ? 1 + data[0] % 16 : 1;
    const uint8_t* bytes = size > 0 ? data + 1 : data;
    const size_t n = size > 0 ? size - 1 : 0;

    static const uint8_t root[9] = {1, 0, 0x00};
    g_Device.Load(bytes, n, chunk);
    const int rc = TxtPortControl(root, kTxtX, '1', '1', '1', '1');
    ORV_FUZZ_CHECK(rc == Err_None || rc == Err_Incorrect_Command || rc == Err_Invalid_Parameter ||
                   rc == Err_Invalid_Response || rc == Err_Failed);

    for (int capacity : {1, 7, kPromptBufferSize}) {
        g_Device.Load(bytes, n, chunk);
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity) + 1, 0xA5);
        int got = -1;
        const int ok = ConReadPrompt(buffer.data(), capacity, &got);
        ORV_FUZZ_CHECK(got >= 0 && got <= capacity);
        ORV_FUZZ_CHECK(!ok || CountPrompts(buffer.data(), got) == 2);
        ORV_FUZZ_CHECK(buffer[static_cast<size_t>(capacity)] == 0xA5);
    }
    return 0;
}
