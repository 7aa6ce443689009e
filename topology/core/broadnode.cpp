/*
 * Keeps the broadcast-chain switches in a node's service block and works out which stay on once
 * the links above the node are counted. A setting is handled as a decoded copy, so changing one
 * means read, alter, write back. Where a switch may be unknown, two settings of the same shape go
 * together: one holds values, the other marks which values are known. EffectiveSwitches walks up
 * through the parents to limit a node; PropagatePortState walks down and writes.
 */
#include "topology/core/broadnode.h"

#include "platform/trace.h"
#include "session/productkind.h"

#include <memory>

namespace orv {

bool ReadNodeSetting(const CTuningNode* node, BROADNODE_SETTING* out) {
    if (!node || !node->m_pService || !out)
        return false;
    *out = DecodeBroadNodeSetting(node->m_pService->bSetting);
    return true;
}

bool WriteNodeSetting(CTuningNode* node, const BROADNODE_SETTING& setting, bool markChanged) {
    if (!node || !node->m_pService)
        return false;
    EncodeBroadNodeSetting(setting, node->m_pService->bSetting);
    // Without markChanged the bit keeps its state; an earlier mark is not cleared here.
    if (markChanged)
        node->m_pService->bFlags |= kServiceChanged;
    return true;
}

bool NodeSettingChanged(const CTuningNode* node) {
    return node && node->m_pService && (node->m_pService->bFlags & kServiceChanged);
}

void ClearNodeSettingChanged(CTuningNode* node) {
    if (node && node->m_pService)
        node->m_pService->bFlags &= static_cast<uint8_t>(~kServiceChanged);
}

namespace {

void AppendServices(const CTuningNode* node, std::vector<TNODE_SERVICE>* out) {
    if (!node)
        return;
    if (node->m_pService)
        out->push_back(*node->m_pService);
    // A node without a block adds nothing, yet its children are still visited.
    for (int slot = 0; slot < kChildSlots; ++slot)
        AppendServices(node->Child(slot), out);
}

} // namespace

std::vector<TNODE_SERVICE> BranchServices(const CTuningNode* node) {
    std::vector<TNODE_SERVICE> blocks;
    AppendServices(node, &blocks);
    return blocks;
}

namespace {

// Where a switch lives: its value bit in setting s (the same place in known).
bool SwitchBit(const BROADNODE_SETTING& s, uint8_t prodType, bool tx, int f, int port) {
    // The two stores are indexed the opposite way round: with f 2 and port 1, a Tx switch is bit 1
    // of wPortMask[2], while a local or receiver switch is bit 2 of bLocal[1].
    if (tx && !IsReceiverType(prodType))
        return s.MaskBit(f, port);
    return s.LocalBit(port, f);
}

bool SwitchInRange(uint8_t prodType, bool tx, int f, int port) {
    if (!IsChainFunction(f) || port < 0)
        return false;
    // The limit follows the store that SwitchBit picks, so the two conditions must stay alike.
    return tx && !IsReceiverType(prodType) ? port < kMaxSinkPorts : port < kLocalPortBytes;
}

void SetSwitchBit(BROADNODE_SETTING* s, uint8_t prodType, bool tx, int f, int port, bool on) {
    if (tx && !IsReceiverType(prodType))
        s->SetMaskBit(f, port, on);
    else
        s->SetLocalBit(port, f, on);
}

} // namespace

KnownSwitches FullyKnown(const BROADNODE_SETTING& setting) {
    KnownSwitches k;
    k.value = setting;
    for (int f = 0; f < kChainFunctions; ++f)
        k.known.wPortMask[f] = 0xFFFF;
    // The low four bits, one per chain function.
    for (int i = 0; i < kLocalPortBytes; ++i)
        k.known.bLocal[i] = 0x0F;
    return k;
}

int KnownSwitch(const KnownSwitches& k, uint8_t prodType, bool tx, int f, int port) {
    // The known bit is asked first, since a clear value bit alone could mean off or never learnt.
    if (!SwitchInRange(prodType, tx, f, port) || !SwitchBit(k.known, prodType, tx, f, port))
        return kSwitchUnknown;
    return SwitchBit(k.value, prodType, tx, f, port) ? 1 : 0;
}

bool SetKnownSwitch(KnownSwitches* k, uint8_t prodType, bool tx, int f, int port, int state) {
    if (!k || !SwitchInRange(prodType, tx, f, port))
        return false;
    const bool known = state == 0 || state == 1;
    SetSwitchBit(&k->known, prodType, tx, f, port, known);
    // Forgetting also clears the value, so an unknown switch leaves no old 1 behind.
    SetSwitchBit(&k->value, prodType, tx, f, port, known && state == 1);
    return true;
}

KnownSwitches NodeSwitches(const CTuningNode* node, bool manual) {
    if (!node)
        return {};
    if (!manual)
        return node->m_SetSwitches.value_or(KnownSwitches{});
    BROADNODE_SETTING own;
    return ReadNodeSetting(node, &own) ? FullyKnown(own) : KnownSwitches{};
}

void RememberSetSwitch(CTuningNode* node, bool tx, int f, int port, int state) {
    if (!node)
        return;
    if (!node->m_SetSwitches)
        node->m_SetSwitches.emplace();
    SetKnownSwitch(&*node->m_SetSwitches, node->m_NodeDescX.Prod_Type, tx, f, port, state);
}

// Starts from own and only turns functions off. Say N has three Tx slots and the mask of f is
// 0x000D: if a link above is known to be off for f, value bits 0 to 2 are cleared, giving 0x0008,
// and the same known bits are set, even where N's own switch was unknown.
KnownSwitches EffectiveSwitches(const KnownSwitches& own, const CTuningNode* N, bool manual) {
    KnownSwitches real = own;
    if (!N)
        return real;
    const int ports = SinkPortSlots(*N);
    const CTuningNode* Q = N;
    // The bound also ends the walk should the parent pointers form a loop.
    for (int link = 0; link < kMaxChainLinks; ++link) {
        // The device on the link and its expansion chain have nothing above them.
        if (Q->m_bAddressPacket[0] == 1)
            break;
        const CTuningNode* P = Q->m_pParent;
        if (!P || P->m_bAddressPacket[0] == 0 || !P->m_pService)
            break;
        // A device that is no node of the chain (a matrix on the link) switches no link of it:
        // its block, all zero in a detected topology, is no "every function off".
        const uint8_t parentType = P->m_NodeDescX.Prod_Type;
        if (!IsChainSenderType(parentType) && !IsReceiverType(parentType))
            break;
        const int slot = SlotInParent(*P, Q);
        if (slot < 0 || (slot >= kMaxSinkPorts && slot != kExpansionSlot))
            break; // no link of that number
        const KnownSwitches parent = NodeSwitches(P, manual);
        for (int f = 0; f < kChainFunctions; ++f) {
            // The expansion link is the parent's local byte 0; a Tx port's is its switch there
            // (a receiver's output in its local byte).
            const int link = slot == kExpansionSlot
                                 ? KnownSwitch(parent, parentType, false, f, 0)
                                 : KnownSwitch(parent, parentType, true, f, slot);
            if (link != 0)
                continue; // on, or not known: the function goes through
            for (int l = 0; l < kLocalPortBytes; ++l) {
                real.value.SetLocalBit(l, f, false);
                real.known.SetLocalBit(l, f, true);
            }
            for (int p = 0; p < ports; ++p) {
                real.value.SetMaskBit(f, p, false);
                real.known.SetMaskBit(f, p, true);
            }
        }
        Q = P;
    }
    return real;
}

bool GetChainEnableBits(BROADNODE_SETTING* RealPS, const CTuningNode* N) {
    BROADNODE_SETTING own;
    // Decoded into a local first, so a failed read leaves RealPS as it was.
    if (!RealPS || !ReadNodeSetting(N, &own))
        return false;
    *RealPS = EffectiveSwitches(FullyKnown(own), N, true).value;
    return true;
}

void PropagatePortState(CTuningNode* N, int f, int mode, int value) {
    if (!N || !IsChainFunction(f))
        return;
    TraceAddressPacket(N->m_bAddressPacket);
    ORV_TRACE("pThisNode.bProduct_Type=%d ", N->m_NodeDescX.Prod_Type);
    // Reads the block afresh for each link, so each store builds on the one before. If N has no
    // block nothing is stored, and the descent still goes on.
    auto store = [&](int link) {
        BROADNODE_SETTING s;
        if (!ReadNodeSetting(N, &s))
            return;
        if (mode == 1) {
            // The mode belongs to the function, not the link, so a node with several children
            // writes it again. SetTempMode keeps the low two bits: 5 is stored as 1.
            s.SetTempMode(f, static_cast<uint8_t>(value));
        } else if (link == kExpansionSlot) {
            // Tested before the device type, because the expansion slot is no port number and must
            // not be used as one below.
            s.SetLocalBit(0, f, value != 0);
        } else if (IsReceiverType(N->m_NodeDescX.Prod_Type)) {
            // A receiver keeps its outputs in the four local bytes; SetLocalBit bounds them.
            s.SetLocalBit(link, f, value != 0);
        } else {
            s.SetMaskBit(f, link, value != 0);
        }
        WriteNodeSetting(N, s, false);
    };
    const int ports = SinkPortSlots(*N);
    for (int p = 0; p < ports; ++p) {
        CTuningNode* K = N->Child(p);
        if (!K)
            continue;
        // The child's block decides whether the link is stored, but the switch is written into N's
        // block.
        if (K->m_pService)
            store(p);
        PropagatePortState(K, f, mode, value);
    }
    if (CTuningNode* E = N->Child(kExpansionSlot)) {
        if (E->m_pService)
            store(kExpansionSlot);
        PropagatePortState(E, f, mode, value);
    }
}

} // namespace orv
