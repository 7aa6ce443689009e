/*
 * Puts the text commands through DeviceCall, which kOneCall holds to one run of its lambda;
 * repeats happen inside TxtPortControlRetry, so the tries a caller asks for are not multiplied.
 */
#include "topology/core/chainlink.h"

#include "link/linkhooks.h"
#include "link/resultcodes.h"
#include "link/textcontrol.h"
#include "platform/linktiming.h"
#include "session/devicecall.h"

namespace orv {

namespace {

// The text protocol has no Basic mode and repeats inside the retrying sender: one call.
constexpr DeviceCallRule kOneCall{.iTries = 1, .bShowBasicMode = false};

} // namespace

int TxtPortControlRetry(const uint8_t* packet, int type, const char flags[4], int tries) {
    if (!flags)
        return Err_Invalid_Parameter;
    int result = 0;
    // With tries 3 and a success on the second attempt, two commands go out with one pause between
    // them; the success leaves the loop before another pause.
    for (int attempt = 0; attempt < tries; ++attempt) {
        result = TxtPortControl(packet, type, flags[0], flags[1], flags[2], flags[3]);
        if (result == Err_None)
            break;
        LinkSleepMs(GetLinkTiming().textRetryWaitMs);
    }
    return result;
}

int ChainSend(const uint8_t* packet, int type, const char flags[4], int tries) {
    return DeviceCall([&] { return TxtPortControlRetry(packet, type, flags, tries); }, kOneCall);
}

int ChainSendOnce(const uint8_t* packet, int type, const char flags[4]) {
    return DeviceCall(
        [&] { return TxtPortControl(packet, type, flags[0], flags[1], flags[2], flags[3]); },
        kOneCall);
}

// A tuning step goes out as type 0 and reads five characters, so c must hold c[0] to c[4].
int ChainSendTuneStep(const uint8_t* packet, const char c[5]) {
    return DeviceCall([&] { return TxtPortControl(packet, 0, c[0], c[1], c[2], c[3], c[4]); },
                      kOneCall);
}

} // namespace orv
