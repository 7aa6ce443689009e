#include "topology/core/chainlink.h"

#include "link/textcontrol.h"
#include "session/devicecall.h"
#include "topology/core/broadnode.h"

namespace orv {

namespace {

// The text protocol has no Basic mode and repeats inside the retrying sender: one call.
constexpr DeviceCallRule kOneCall{.iTries = 1, .bShowBasicMode = false};

} // namespace

int ChainSend(const uint8_t* packet, int type, const char flags[4], int tries) {
    return DeviceCall([&] { return TxtPortControlRetry(packet, type, flags, tries); }, kOneCall);
}

int ChainSendOnce(const uint8_t* packet, int type, const char flags[4]) {
    return DeviceCall(
        [&] { return TxtPortControl(packet, type, flags[0], flags[1], flags[2], flags[3]); },
        kOneCall);
}

int ChainSendTuneStep(const uint8_t* packet, const char c[5]) {
    return DeviceCall([&] { return TxtPortControl(packet, 0, c[0], c[1], c[2], c[3], c[4]); },
                      kOneCall);
}

} // namespace orv
