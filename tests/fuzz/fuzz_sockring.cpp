// The TCP/IP receive ring: whatever arrives in whatever bursts, and however the command layers
// take it, the ring hands the bytes out in order, holds at most 4095 (the rest of a burst is
// lost), a read that reports success has filled its whole buffer, and no read writes past it.
// The input is a script: each step appends a burst (as the reader thread does), takes bytes,
// receives a block or a text reply, or purges.
#include "tests/fuzz/fuzztarget.h"

#include "link/promptread.h"
#include "link/socketport.h"
#include "platform/clock.h"

#include <algorithm>
#include <deque>
#include <string>

using namespace orv;

namespace {

// Waits cost nothing: a receive that finds too few bytes gives up at once.
class InstantClock : public Clock {
public:
    uint32_t TickMs() override { return m_now; }
    void SleepMs(uint32_t ms) override { m_now += ms; }

private:
    uint32_t m_now = 1000;
};

InstantClock g_Clock;

void Setup() {
    static bool done = false;
    if (done)
        return;
    done = true;
    SetClock(&g_Clock);
    SocSetReadTimeOut(0);
}

enum Step : uint8_t { Append, Take, Receive, ReceiveText, Purge, kSteps };

class Script {
public:
    Script(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_pos < m_size; }
    uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// What the ring should hold.
std::deque<uint8_t> g_Model;
uint8_t g_Counter = 0;

void CheckFront(const uint8_t* got, int n) {
    ORV_FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) <= g_Model.size());
    ORV_FUZZ_CHECK(std::equal(got, got + n, g_Model.begin()));
    g_Model.erase(g_Model.begin(), g_Model.begin() + n);
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    // A reply frame arriving in two bursts and read whole; a text reply with its two prompts;
    // a burst larger than the ring, read in pieces; a purge between exchanges.
    Input frame{Append, 4,    0x3E, 0x01, 0x06,    0x00, Append, 4,
                0x80,   0x87, 0x00, 0x00, Receive, 0,    8};
    const std::string text = "\r\n>SET 1 2\r\nOK\r\n>";
    Input reply(text.size() + 3);
    reply[0] = Append;
    reply[1] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), reply.begin() + 2);
    reply.back() = ReceiveText;
    Input flood{Append | 0x80, 160, Take, 200, Receive, 1, 5, Receive, 200, 255, Append, 10};
    Input purge{Append, 3, 1, 2, 3, Purge, Append, 2, 9, 9, Take, 5};
    return {frame, reply, flood, purge};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    SocPurgePort();
    g_Model.clear();
    Script script(data, size);
    while (script.More()) {
        const uint8_t op = script.Next();
        switch ((op & 0x7F) % kSteps) {
        case Append: {
            // The bytes of a short burst come from the script; bit 7 makes a flood of up to 8 KiB
            // (twice what the ring holds) of counted bytes.
            const bool flood = (op & 0x80) != 0;
            const size_t n = size_t{script.Next()} * (flood ? 32 : 1);
            std::vector<uint8_t> burst(n);
            for (uint8_t& b : burst)
                b = flood ? g_Counter++ : script.Next();
            SocAppendRxFifo(burst.data(), static_cast<int>(burst.size()));
            for (uint8_t b : burst) {
                if (g_Model.size() == kSockRingSize - 1)
                    break;
                g_Model.push_back(b);
            }
            break;
        }
        case Take: {
            const int count = script.Next();
            std::vector<uint8_t> buffer(static_cast<size_t>(count) + 1, 0xA5);
            const int taken = SocReadRxFifo(buffer.data(), count);
            if (g_Model.empty()) {
                ORV_FUZZ_CHECK(taken == -1 || taken == 0); // no connection: nothing to take
            } else {
                ORV_FUZZ_CHECK(taken == std::min<int>(count, static_cast<int>(g_Model.size())));
                CheckFront(buffer.data(), taken);
            }
            ORV_FUZZ_CHECK(buffer[static_cast<size_t>(count)] == 0xA5);
            break;
        }
        case Receive: {
            const int hi = script.Next();
            const int n = (hi << 8 | script.Next()) % 5000 + 1;
            std::vector<uint8_t> buffer(static_cast<size_t>(n)); // exactly n: ASan sees overruns
            int received = -1;
            const size_t held = g_Model.size();
            const int ok = SocReceiveData(buffer.data(), n, &received);
            // Success means a full buffer; a short read says how much it did take.
            ORV_FUZZ_CHECK(ok == (held >= static_cast<size_t>(n) ? 1 : 0));
            ORV_FUZZ_CHECK(received == static_cast<int>(std::min<size_t>(held, n)));
            CheckFront(buffer.data(), received);
            break;
        }
        case ReceiveText: {
            std::vector<uint8_t> buffer(kPromptBufferSize);
            int received = -1;
            const size_t held = g_Model.size();
            const int ok = SocReceiveData(buffer.data(), 0, &received);
            ORV_FUZZ_CHECK(received == static_cast<int>(std::min<size_t>(held, kPromptBufferSize)));
            if (ok)
                ORV_FUZZ_CHECK(CountPrompts(buffer.data(), received) == 2);
            CheckFront(buffer.data(), received);
            break;
        }
        default:
            SocPurgePort();
            g_Model.clear();
            break;
        }
        ORV_FUZZ_CHECK(SocRxQueued() == static_cast<int>(g_Model.size()));
    }
    return 0;
}
