#pragma once
// The text commands of the broadcast-chain pages and the apply-to-all worker, each through the
// device-call rule: the switches and Apply with the retrying sender and their tries, the
// temporary commands and the tuning steps with one attempt.
#include <cstdint>

namespace orv {

// TxtPortControl (packet, type, the four flags) until it gives 128 or tries attempts were
// made, waiting after each attempt that failed (the last one too); the last result. Tries 0
// sends nothing and gives 0.
int TxtPortControlRetry(const uint8_t* packet, int type, const char flags[4], int tries);

// X= (1), BS_X= (2), TEMP_X= (3) or a temporary cancel (4..7) to the node at packet, tries
// attempts with the pause after each failed one. The last result code.
int ChainSend(const uint8_t* packet, int type, const char flags[4], int tries);
// The same with one attempt and no pause after a failure.
int ChainSendOnce(const uint8_t* packet, int type, const char flags[4]);
// One tuning step (the five step characters) to the node at packet; one attempt.
int ChainSendTuneStep(const uint8_t* packet, const char chars[5]);

} // namespace orv
