#pragma once
// The topology file in its two formats, over the whole file in memory. A hand-built topology is
// a flat pre-order list of 138-byte node records after the identifier, then the identifier again
// and 50 group records; a detected topology is one recursive record of the root. The reader
// builds a detached tree and hands it over only when it is whole, so a damaged file never
// leaves half a tree linked.
#include "topology/core/groupnode.h"
#include "topology/core/node.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

inline constexpr uint8_t TPG_ID_MANUAL[4] = {0x12, 0xAB, 0x34, 0xF7};
inline constexpr uint8_t TPG_ID_DETECTED[4] = {0x85, 0xCF, 0xA9, 0x54};
inline constexpr uint32_t GNODE_MAGIC = 0x5AA5B3F2;
inline constexpr int kTpgGroupCount = 50;
inline constexpr int kTpgHandBuiltRecordSize = 138;
inline constexpr int kTpgGroupRecordSize = 66;

// What the file keeps of a group head: its index byte (index << 1), icon and alias.
struct TpgGroupHead {
    uint8_t bIndexByte = 0;
    uint8_t bIcon = 0;
    char16_t szAlias[kAliasUnits] = {};
    bool operator==(const TpgGroupHead&) const = default;
};
using TpgGroupHeads = std::array<std::optional<TpgGroupHead>, kTpgGroupCount>;

// Whether a hand-built node can be kept in the file: below layer 1 an expansion chain ends at
// hop 2, at layer 1 the layer byte is at most 0x30. The writer leaves out a node that fails this
// with its whole branch, so the editing commands refuse to make one.
bool HandBuiltAddressStorable(const uint8_t packet[kAddressPacketSize]);

// The hand-built file. Sets the temporary-mode byte of every written node's setting to 0xFF in
// the node itself, as saving always has. An empty topology (null root) gives both identifiers
// and the group section.
std::vector<uint8_t> EncodeHandBuiltTopology(CTuningNode* root, const TpgGroupHeads& heads);
// The detected file; false (and nothing) without a root.
bool EncodeDetectedTopology(const CTuningNode* root, std::vector<uint8_t>* out);

enum class TpgReadStatus {
    Ok,
    Short,       // fewer than 4 bytes: nothing to read
    UnknownId,   // neither identifier
    NodesFailed, // a node record is damaged, cut, or contradicts the others
    GroupsFailed // the group section is missing or cut (a hand-built file cut anywhere)
};

// Why a file was refused (every status but Ok), for the user.
enum class TpgProblem {
    None,
    Damaged,       // a record's sum does not match, or a value no record can hold
    Cut,           // it ends in the middle of a record, or before its group section
    Contradictory, // records that contradict each other (addresses, ports, a second root)
    NotTopology    // no topology file at all: shorter than an identifier, nothing after its
                   // identifier, or neither identifier
};

struct TpgReadResult {
    TpgReadStatus status = TpgReadStatus::Short;
    TpgProblem problem = TpgProblem::None;
    uint8_t bManual = 0;               // the mode the identifier names
    std::unique_ptr<CTuningNode> root; // whole tree, or null
    TpgGroupHeads groups;              // valid group records (hand-built)
    // The hand-built nodes in the order of their records (pointers into root's tree): groups
    // take their members in this order.
    std::vector<CTuningNode*> recordOrder;
    size_t used = 0;   // the bytes read (Ok only): whatever follows is ignored
    std::string error; // what failed, for the trace
};

// Reads a topology file's bytes. Only Ok gives a root (or, hand-built, an empty topology); every
// other status keeps nothing of the file.
TpgReadResult DecodeTopologyFile(const std::vector<uint8_t>& bytes);

// What the file keeps of the groups: the heads' index byte, icon and alias.
TpgGroupHeads GroupHeadsOf(const CGroupChains& chains);
// The group section applied to a tree just read: each node whose group byte names a member of
// a group below 50 joins it, in record order; then each stored head whose group exists takes
// its index byte, icon and alias.
void ApplyTopologyGroups(CGroupChains& chains, const std::vector<CTuningNode*>& recordOrder,
                         const TpgGroupHeads& heads);

// The 16-bit two's complement of Sum16 of the bytes, as the node records carry it.
uint16_t TpgNodeChecksum(const uint8_t* bytes, size_t n);

} // namespace orv
