#pragma once
// The node table of a hand-built chain and the descriptors made for its nodes without asking a
// device. An entry describes one device to build: its parent entry, the entries on its Tx ports
// and expansion port, the passive types of its empty ports and its kind.
#include "link/nodedescriptor.h"

#include <cstdint>

namespace orv {

inline constexpr int kTreeBuffEntries = 3;
inline constexpr int kTreeBuffEntrySize = 27;
inline constexpr uint8_t kNoEntry = 0xFF;
// Entry byte 26: bits 0..3 the kind, bits 4..5 the expansion port's type.
inline constexpr int kEntryKindByte = 26;
inline constexpr uint8_t kPassiveEmptyPort = 15;
inline constexpr uint8_t kPassiveEmptyExpansion = 3;

// The table and its count of entries in use (at most 3). The main view fills both with 0xFF at
// start-up; every new hand-built topology does it again and uses entry 0.
extern uint8_t Tree_Buff[kTreeBuffEntries][kTreeBuffEntrySize];
extern uint16_t g_wTreeBuffCount;
void ResetTreeBuff();

// A fresh entry: 27 bytes of 0xFF with the kind in bits 0..3 of byte 26, so every Tx port has
// no entry and the empty-port type, and the expansion port has none and its empty type.
void NodeTableInitEntry(uint8_t* entry, uint8_t kind);
// The entry index on port 0..15 (16: the expansion port), 0xFF for none or a bad port.
uint8_t NodeTableGetChild(const uint8_t* entry, int port);
// The passive type nibble of Tx port 0..15, or the expansion port's 2-bit type for port 16.
uint8_t NodeTableGetPortType(const uint8_t* entry, int port);
// The Tree_Buff index reached by walking packet through the table's links, or 255.
uint8_t NodeTableFindByAddress(const uint8_t packet[9]);

// Node codes of MakeNodeDescriptor.
inline constexpr uint16_t kCodeTxPort = 0x8000;
inline constexpr uint16_t kCodeExpansionPort = 0x4000;
inline constexpr uint16_t kCodeNothing = 0xFF;
inline constexpr uint16_t kPassiveDisplayOnTxPort = 0x1001;
inline constexpr uint16_t kPassiveDisplayOnExpansion = 0;

// The device kind that a code makes a device of; kKindNone for a passive node or a code that
// names no kind. Codes below 0x4000 name a Tree_Buff entry.
uint8_t NodeCodeKind(uint16_t wNodeIndex);
// The product type a code gives: a kind's, 0 empty Tx port, 16 empty expansion port, 17 display.
uint8_t NodeCodeProdType(uint16_t wNodeIndex);

// Fills the 54-byte buffer with the descriptor the code stands for, stores length into
// *outLength and returns 1. Code 0xFF returns 0 and leaves the buffer as it was; so does a
// null or shorter buffer (nothing is written past length).
uint8_t MakeNodeDescriptor(uint16_t wNodeIndex, uint8_t* buffer, uint16_t length,
                           uint16_t* outLength);
// The same into a decoded descriptor.
bool MakeNodeDescriptor(uint16_t wNodeIndex, NodeDescriptor* out);

} // namespace orv
