/*
 * Fills the caller's buffer with the setting bytes of the node's service block; zeroing it first
 * means a null node, or one without that block, gives all zeros rather than leftover bytes.
 */
#include "pages/core/chainlink.h"

#include "link/resultcodes.h"

#include <cstring>

namespace orv {

void ChainEffectiveSetting(const CTuningNode* node, uint8_t out[kBroadNodeSettingSize]) {
    std::memset(out, 0, kBroadNodeSettingSize);
    if (node && node->m_pService)
        std::memcpy(out, node->m_pService->bSetting, kBroadNodeSettingSize);
}

void ChainPropagate(CTuningNode*, int, int, int) {}

int ChainSend(const uint8_t*, int, const char*, int) {
    return Err_Failed;
}

int ChainSendOnce(const uint8_t*, int, const char*) {
    return Err_Failed;
}

int ChainSendTuneStep(const uint8_t*, const char*) {
    return Err_Failed;
}

} // namespace orv
