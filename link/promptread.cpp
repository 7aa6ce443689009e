/*
 * Takes chunks from the transport, recounts the prompts over the whole buffer after each, and
 * waits in between for the time left.
 */
#include "link/promptread.h"

#include "platform/clock.h"
#include "platform/trace.h"

namespace orv {

int CountPrompts(const uint8_t* bytes, int n) {
    int prompts = 0;
    // CR LF CR '>' counts once: i = 0 finds no '>' after its pair, i = 1 matches LF CR '>'.
    for (int i = 0; i + 2 < n; ++i) {
        bool pair = (bytes[i] == '\r' && bytes[i + 1] == '\n') ||
                    (bytes[i] == '\n' && bytes[i + 1] == '\r');
        if (pair && bytes[i + 2] == '>')
            ++prompts;
    }
    return prompts;
}

int ReadPromptReply(Transport& transport, uint8_t* buffer, int capacity, int* received) {
    *received = 0;
    if (!buffer || capacity <= 0)
        return 0;
    const uint32_t deadline = TickMs() + transport.PromptReadMs();
    int got = 0;
    for (;;) {
        int chunk = transport.ReadAvailable(buffer + got, capacity - got);
        if (chunk < 0)
            break; // no link: nothing more can come
        got += chunk;
        if (chunk > 0 && CountPrompts(buffer, got) == 2) {
            *received = got;
            return 1;
        }
        // The signed difference survives a wrap of the tick counter: deadline 5 at tick 0xFFFFFFFB
        // leaves 10.
        int32_t left = static_cast<int32_t>(deadline - TickMs());
        // Tested after the count, so a reply whose second prompt ends exactly at capacity still
        // succeeds.
        if (got >= capacity || left <= 0)
            break;
        transport.WaitReadable(static_cast<uint32_t>(left));
    }
    *received = got;
    ORV_TRACE("Error:\tComReceiveData() SizeToRead=%d, SizeRead=%d \r\n", capacity, got);
    return 0;
}

} // namespace orv
