// The frame layer's reply reader: whatever a device sends back, a command ends with a result
// code, a success names a reply length a frame can carry, and nothing is written past the buffer.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/replaylink.h"

#include "link/conlink.h"
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "platform/clock.h"
#include "platform/linktiming.h"

#include <algorithm>
#include <cstring>

using namespace orv;

namespace {

orvfuzz::ReplayTransport g_Replay;
orvfuzz::InstantClock g_Clock;

void Setup() {
    g_bModeCheckEnable = 0; // the port-mode switch is not what this target reads
    orvfuzz::OpenReplayLink(g_Replay, g_Clock);
}

} // namespace

std::vector<orvfuzz::Input> orvfuzz::Seeds() {
    // A status reply, a data reply of 3 bytes, and a descriptor-sized data reply, each with its
    // sync byte, type, length and sum as the device sends them.
    auto reply = [](uint8_t type, std::vector<uint8_t> body) {
        const uint16_t length = static_cast<uint16_t>(body.size() + 5);
        // Sync byte, type, length, body, sum of type to body.
        Input r(1 + size_t{length});
        r[0] = 0x3E;
        r[1] = type;
        r[2] = static_cast<uint8_t>(length);
        r[3] = static_cast<uint8_t>(length >> 8);
        std::copy(body.begin(), body.end(), r.begin() + 4);
        const uint16_t sum = TcChecksum16(r.data() + 1, static_cast<uint16_t>(length - 2));
        r[1 + length - 2] = static_cast<uint8_t>(sum);
        r[1 + length - 1] = static_cast<uint8_t>(sum >> 8);
        return r;
    };
    return {reply(0x01, {0x80}), reply(0x02, {1, 2, 3}), reply(0x02, std::vector<uint8_t>(54, 7))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    uint8_t frame[16];
    const int n = TcBuildFrame(0x03, nullptr, nullptr, 0, frame);
    ORV_FUZZ_CHECK(n > 0);
    for (uint16_t capacity : {uint16_t{0}, uint16_t{3}, uint16_t{54}, uint16_t{256}}) {
        g_Replay.Load(data, size);
        std::vector<uint8_t> buffer(capacity + 1u, 0xA5);
        uint16_t length = 0xFFFF;
        const int rc = TcWriteCommand(frame, kReplyData, 10, capacity ? buffer.data() : nullptr,
                                      capacity, &length);
        // A data reply names its whole length; only what fits the buffer is copied.
        if (rc == Err_None)
            ORV_FUZZ_CHECK(length <= 250);
        ORV_FUZZ_CHECK(buffer[capacity] == 0xA5); // the guard byte past the buffer is intact
    }
    g_Replay.Load(data, size);
    uint16_t ignored = 0;
    TcWriteCommand(frame, kReplyStatus, 10, nullptr, 0, &ignored);
    return 0;
}
