#pragma once
// What the broadcast-chain pages and the apply-to-all worker ask of the chain: a node's
// effective setting, a value written down its branch, and the text commands, each through the
// device-call rule with the tries its caller gives.
#include "topology/core/node.h"

#include <cstdint>

namespace orv {

// The node's setting with the link bits of its ancestors ANDed in (its own when it has no
// service block: then all zero).
void ChainEffectiveSetting(const CTuningNode* node, uint8_t out[kBroadNodeSettingSize]);
// Writes value v of function f down node's branch: mode 0 the port switches, 1 the temporary
// mode.
void ChainPropagate(CTuningNode* node, int f, int mode, int v);
// X= (1), BS_X= (2), TEMP_X= (3) or a temporary cancel (4..7) to the node at packet, with tries
// attempts 200 ms apart. The last result code.
int ChainSend(const uint8_t* packet, int type, const char flags[4], int tries);
// The same with one attempt and no pause after a failure.
int ChainSendOnce(const uint8_t* packet, int type, const char flags[4]);
// One tuning step (the five step characters) to the node at packet; one attempt.
int ChainSendTuneStep(const uint8_t* packet, const char chars[5]);

} // namespace orv
