#pragma once
// Building a hand-built chain without device I/O: nodes made from the node table and the
// passive nodes (empty ports, empty expansion ports, displays) that fill a device's ports.
#include "topology/core/node.h"

#include <cstdint>
#include <memory>

namespace orv {

class ProgressSteps;

inline constexpr int kBuildOk = 128;
inline constexpr int kBuildNoDescriptor = 253;

// Makes a node that needs no device on parent's slot port (0..15 a Tx port with code + 0x8000,
// 16 the expansion port with code + 0x4000), gives it its descriptor, a new service block,
// kind 15 and its packet, and links it. 0 with nothing made when there is no parent, the slot
// is taken or out of range, the parent has more than 6 layers, or the parent's expansion chain
// already has its 3 hops (the packet could not say a fourth).
int AddPassiveNode(CTuningNode* parent, int port, uint16_t code);

// Fills node (made by Create, its packet set) from Tree_Buff entry `entry` and gives it its
// passive children. 128, or 253 when no descriptor could be made (the node then has no
// service block). *count grows by one for a built node; it may be null. A caller that shows
// the construction's progress gives its steps (two per node); null shows none.
int BuildNodeFromTreeBuff(CTuningNode* node, uint16_t entry, uint8_t parentPort, int* count,
                          ProgressSteps* progress = nullptr);

// A new hand-built topology whose root is of kind: the table is reset to entry 0 of that kind,
// and the root at {1, 0, 0x00} gets its empty Tx ports and, when it has one, its empty
// expansion port. Null for a kind that is not a Tx n-Port. It shows no progress: it is quick.
std::unique_ptr<CTuningNode> BuildNewTopology(uint8_t kind);

} // namespace orv
