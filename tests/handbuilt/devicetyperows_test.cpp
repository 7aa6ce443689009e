// What the device-type dialog offers for a node, and the group rows.
#include "topology/core/devicetyperows.h"
#include "topology/core/handbuilt.h"
#include "topology/core/nodetable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace orv;

namespace {

std::string Rows(const CTuningNode* node) {
    std::string s;
    for (const KindRow& r : DeviceKindRows(node))
        s += std::string(s.empty() ? "" : "|") + r.text + "=" + std::to_string(r.kind);
    return s;
}

// A device of code on parent's slot, with its own empty ports.
CTuningNode* Put(CTuningNode* parent, int slot, uint16_t code) {
    CTuningNode* node = parent->Child(slot);
    MakeNodeDescriptor(code, &node->m_NodeDescX);
    node->m_bKXRDeviceType = NodeCodeKind(code);
    for (int j = 0; j < SinkPortSlots(*node); ++j)
        AddPassiveNode(node, j, 15);
    if (HasExpansionPort(node->m_NodeDescX))
        AddPassiveNode(node, kExpansionSlot, 3);
    return node;
}

const char* const kRx = "Repeater=3|100M Rx=5|200M Rx=7|300M Rx=4";
const char* const kCascade = "Tx 4-Port=0|Tx 8-Port=1|Tx 16-Port=6|Display=4096";

TEST(DeviceKindRows, FollowTheParentAndTheSlot) {
    EXPECT_EQ(Rows(nullptr), "Tx 1-Port=2|Tx 4-Port=0|Tx 8-Port=1|Tx 16-Port=6");
    EXPECT_EQ(KindOfRow(nullptr, 0), 2);

    auto root = BuildNewTopology(0);
    EXPECT_EQ(Rows(root.get()), ""); // the root has no parent
    EXPECT_EQ(Rows(root->Child(0)), kRx);
    EXPECT_EQ(Rows(root->Child(kExpansionSlot)), kCascade);

    // A repeater on port 1: its Tx port takes receivers, its expansion port transmitters.
    CTuningNode* repeater = Put(root.get(), 1, 0x9000);
    EXPECT_EQ(Rows(repeater->Child(0)), kRx);
    EXPECT_EQ(Rows(repeater->Child(kExpansionSlot)), kCascade);
    // A transmitter behind the repeater offers only a display on its own expansion port.
    CTuningNode* deepTx = Put(repeater, kExpansionSlot, 0x5000);
    EXPECT_EQ(Rows(deepTx->Child(kExpansionSlot)), "Display=4096");
    EXPECT_EQ(Rows(deepTx->Child(2)), kRx);

    // A receiver's port offers nothing; neither does an extender's expansion port.
    CTuningNode* rx = Put(root.get(), 2, 0x8001);
    EXPECT_EQ(Rows(rx->Child(0)), "");
    EXPECT_EQ(KindOfRow(rx->Child(0), 0), 0);
    CTuningNode* extender = root->Child(3);
    extender->m_NodeDescX.Prod_Type = 3;
    extender->m_NodeDescX.bTotal_Sink_Ports = 1;
    AddPassiveNode(extender, 0, 15);
    AddPassiveNode(extender, kExpansionSlot, 3);
    EXPECT_EQ(Rows(extender->Child(0)), kRx);
    EXPECT_EQ(Rows(extender->Child(kExpansionSlot)), "");

    EXPECT_EQ(KindOfRow(root->Child(0), 3), 4);
    EXPECT_EQ(KindOfRow(root->Child(0), 4), 0);
    EXPECT_EQ(KindOfRow(root->Child(0), -1), 0);
}

TEST(DeviceKindRows, ATx1PortAtTheRootLayerCascadesOnlyADisplay) {
    auto root = BuildNewTopology(2);
    // A Tx 1-Port has no expansion port of its own; one made anyway offers only a display.
    auto exp = Create();
    exp->m_bParentPort = kExpansionSlot;
    CTuningNode* node = root->SetChild(kExpansionSlot, std::move(exp));
    SetChildAddress(root.get(), kExpansionSlot);
    EXPECT_EQ(Rows(node), "Display=4096");
}

TEST(GroupRows, ExistingGroupsShowTheirAlias) {
    CGroupChains groups;
    auto root = BuildNewTopology(0);
    root->m_bGroupNo = 2;
    CGroupNode* member = nullptr;
    ASSERT_EQ(groups.TNodeJoinGroup(root.get(), &member), kJoinDone);
    std::memcpy(groups.GroupHead(2)->m_szAlias, u"Stage", 5 * sizeof(char16_t));
    const std::vector<std::string> rows = GroupRows(groups);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], "GP-01");
    EXPECT_EQ(rows[2], "GP-03 <Stage> ");
    EXPECT_EQ(rows[3], "GP-04");
    EXPECT_EQ(rows[49], "GP-50");
    groups.DeleteAllGNodes();
}

} // namespace
