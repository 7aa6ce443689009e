/*
 * Builds topology nodes in memory, with no device involved. BuildNewTopology resets the shared
 * node table, makes a root and hands it to BuildNodeFromTreeBuff, which turns a table entry into
 * descriptor, kind and service block and then fills the ports through AddPassiveNode. Packets are
 * derived from parent to child, so a node needs its own packet before its ports are filled.
 */
#include "topology/core/handbuilt.h"

#include "platform/trace.h"
#include "session/progress.h"
#include "topology/core/nodetable.h"

namespace orv {

int AddPassiveNode(CTuningNode* parent, int port, uint16_t code) {
    if (!parent || port < 0 || port > kExpansionSlot || parent->Child(port))
        return 0;
    const int n = parent->m_bAddressPacket[0];
    if (n < 1 || n > kMaxPacketLayers - 1)
        return 0;
    // The high nibble of the parent's last layer byte counts expansion hops: 0x30 means three, so
    // another is refused. Checked before Create, so that SetChildAddress below cannot fail on a
    // node already linked.
    if (port == kExpansionSlot && (parent->m_bAddressPacket[n + 1] >> 4) >= kMaxExpansionHops)
        return 0;
    std::unique_ptr<CTuningNode> made = Create();
    made->m_bParentPort = static_cast<uint8_t>(port);
    const uint16_t full =
        static_cast<uint16_t>(code + (port == kExpansionSlot ? kCodeExpansionPort : kCodeTxPort));
    MakeNodeDescriptor(full, &made->m_NodeDescX);
    made->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    made->m_bKXRDeviceType = kKindNone;
    CTuningNode* node = parent->SetChild(port, std::move(made));
    // Looks the child up in the parent's slot, so it has to follow SetChild.
    SetChildAddress(parent, static_cast<uint8_t>(port));
    TraceAddressPacket(node->m_bAddressPacket);
    return 1;
}

int BuildNodeFromTreeBuff(CTuningNode* node, uint16_t entry, uint8_t parentPort, int* count,
                          ProgressSteps* progress) {
    if (!node)
        return kBuildNoDescriptor;
    if (progress)
        progress->Step();
    // AddPassiveNode refuses a taken slot, so old children must go first.
    for (int slot = 0; slot < kChildSlots; ++slot)
        node->SetChild(slot, nullptr);
    node->m_hItem = 0;
    node->m_pService.reset();
    node->m_bParentPort = parentPort;
    if (!MakeNodeDescriptor(entry, &node->m_NodeDescX))
        return kBuildNoDescriptor;
    node->m_bKXRDeviceType = NodeCodeKind(entry);
    if (progress)
        progress->Step();
    if (count)
        ++*count;
    node->m_pService = std::make_unique<TNODE_SERVICE>(DefaultHandBuiltService());
    // Only entries of the table have passive types; any other code gives plain empty ports.
    const uint8_t* e = entry < kTreeBuffEntries ? Tree_Buff[entry] : nullptr;
    for (int j = 0; j < SinkPortSlots(*node); ++j)
        AddPassiveNode(node, j, e ? NodeTableGetPortType(e, j) : kPassiveEmptyPort);
    if (HasExpansionPort(node->m_NodeDescX))
        AddPassiveNode(node, kExpansionSlot,
                       e ? NodeTableGetPortType(e, kExpansionSlot) : kPassiveEmptyExpansion);
    return kBuildOk;
}

std::unique_ptr<CTuningNode> BuildNewTopology(uint8_t kind) {
    if (!IsTxKind(kind))
        return nullptr;
    ResetTreeBuff();
    NodeTableInitEntry(Tree_Buff[0], kind);
    Tree_Buff[0][0] = 0;
    g_wTreeBuffCount = 1;
    std::unique_ptr<CTuningNode> root = Create();
    // With a layer count of 0, AddPassiveNode would refuse each port. From {1, 0, 0x00}, Tx port 3
    // gets {2, 0, 0x00, 0x03}.
    root->m_bAddressPacket[0] = 1;
    int count = 0;
    if (BuildNodeFromTreeBuff(root.get(), 0, 0, &count) != kBuildOk)
        return nullptr;
    return root;
}

} // namespace orv
