// The text protocol's reply reader: whatever a node sends back, in whatever chunks, a text
// command ends with one of its result codes, and the prompt read never writes past its buffer.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/replaylink.h"

#include "link/conlink.h"
#include "link/promptread.h"
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "link/textcontrol.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace orv;

namespace {

orvfuzz::ReplayTransport g_Device;
orvfuzz::InstantClock g_Clock;

void Setup() {
    orvfuzz::OpenReplayLink(g_Device, g_Clock);
    static bool modeKnown = false;
    if (modeKnown)
        return;
    modeKnown = true;
    // The console finds the port in terminal mode once, as a connection's first line does: the
    // bytes below are all the line's own reply.
    static const char kEcho[] = ">>>>\r\nIncorrect Command\r\n>";
    g_Device.Load(reinterpret_cast<const uint8_t*>(kEcho), sizeof kEcho - 1);
    TcPortForText();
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
