// Apply-to-all on the in-memory pipe: the commands of each kind of node, the effective flags,
// failures, group runs, the progress positions, and the copies a run works on.
#include "tests/broadnode/applycases.h"

#include "session/workermsg.h"
#include "topology/core/groupnode.h"

#include <algorithm>
#include <cstring>

namespace orvtest {
namespace {

INSTANTIATE_TEST_SUITE_P(Pipe, ApplyOnWire, ::testing::Values(Wire::Pipe),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// The same fixture for cases run on the pipe only.
class ApplyRun : public ApplyOnWire {};
#define APPLY_TEST(name) TEST_F(ApplyRun, name)

APPLY_TEST(ABlockedParentLinkCarriesVideoOffOnEveryCommand) {
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* rx = PlaceDevice(rep, 0, kRx200);
    orv::BROADNODE_SETTING s;
    orv::ReadNodeSetting(root.get(), &s);
    s.SetMaskBit(0, 1, false); // the root's link to the repeater: video off
    orv::WriteNodeSetting(root.get(), s, false);
    StartChain(Wire::Pipe, *root);
    EXPECT_EQ(Run(0, rep).iResult, 1);
    // Its own mask says video on; its empty expansion port gets its own switches as they are.
    EXPECT_EQ(Lines(), (Lines_{"(00.01.00)BS_X=0111", "(00.01)X=1111"}));
    EXPECT_EQ(State(*rx, "text.BS_X"), "0111");
}

APPLY_TEST(ATransmitterTwoHopsOutSendsNoExpansionCommand) {
    // The device on the link, and a transmitter two expansion hops below a repeater, both with
    // a display behind their expansion port.
    PlaceDisplay(root.get(), orv::kExpansionSlot);
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* tx1 = PlaceDevice(rep, orv::kExpansionSlot, kExpTx4);
    orv::CTuningNode* tx2 = PlaceDevice(tx1, orv::kExpansionSlot, kExpTx8);
    PlaceDisplay(tx2, orv::kExpansionSlot);
    ASSERT_EQ(LayerText(*tx2), "00.21");
    StartChain(Wire::Pipe, *root);
    EXPECT_EQ(Run(0, root.get()).iResult, 1);
    EXPECT_EQ(Lines(), Lines_{"(00.01)BS_X=1111"}) << "its Tx ports only";
    text.ClearLog();
    EXPECT_EQ(Run(0, tx2).iResult, 1);
    EXPECT_TRUE(Lines().empty());
    // One hop out, the transmitter tells the one behind it.
    EXPECT_EQ(Run(0, tx1).iResult, 1);
    EXPECT_EQ(Lines(), Lines_{"(00.21)BS_X=1111"});
}

APPLY_TEST(ARefusedStartNodeSendsNothingAndShowsNothing) {
    orv::CTuningNode* display = PlaceDisplay(root.get(), orv::kExpansionSlot);
    StartChain(Wire::Pipe, *root);
    for (const orv::CTuningNode* n : {display, root->Child(0)}) {
        const orv::JobEnd end = Run(0, n);
        EXPECT_EQ(end.iResult, 0);
        EXPECT_EQ(end.iMessageRow, 0);
    }
    EXPECT_EQ(Run(0, nullptr).iResult, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(report.boxes.empty());
}

// The run of one node stops at its first failed command: the device there is named, the devices
// after it are named as not sent, and those before it as applied.
APPLY_TEST(ANodeRunStopsAtItsFirstFailedCommand) {
    PlaceDevice(root.get(), 0, kRx300);
    orv::CTuningNode* gone = PlaceDevice(root.get(), 1, kRx300);
    PlaceDevice(root.get(), 2, kRx300);
    StartChain(Wire::Pipe, *root, gone); // the receiver on port 1 does not answer
    const uint32_t start = orv::TickMs();
    const orv::JobEnd end = Run(0, root.get());
    EXPECT_EQ(Lines(), (Lines_{"(00.00)BS_X=1111", "(00.01)BS_X=1111", "(00.01)BS_X=1111"}))
        << "two tries, then nothing more";
    EXPECT_GE(orv::TickMs() - start, 2 * orv::GetLinkTiming().textRetryWaitMs);
    EXPECT_EQ(end.iResult, 0);
    EXPECT_EQ(end.iMessageRow, 0) << "no Done box";
    EXPECT_FALSE(end.bDone);
    // Its one box is the end handler's, once the status and the bar say the run is over.
    EXPECT_TRUE(report.boxes.empty());
    EXPECT_EQ(FailureText(), "Error !\r\nThe settings were not applied to these devices:\r\n"
                             "00.01\r\n00.02 (not sent: the run stopped at the failure)\r\n\r\n"
                             "The settings were applied to the other 1 device(s).");
}

// A member whose command to a device on its links fails is named with that device; the member
// after it is applied all the same.
APPLY_TEST(AMemberIsNamedWithTheDeviceOnItsLinksThatFailed) {
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* gone = PlaceDevice(rep, 0, kRx100);
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx200);
    orv::CGroupChains groups;
    Join(groups, 7, {rep, rx});
    StartChain(Wire::Pipe, *root, gone);
    const orv::JobEnd end = Run(2, nullptr, groups.GroupHead(7)->m_pNext);
    EXPECT_EQ(Lines(), (Lines_{"(00.01.00)BS_X=1111", "(00.01.00)BS_X=1111", "(00.02)X=1111"}));
    EXPECT_FALSE(end.bDone);
    EXPECT_EQ(FailureText(), "Error !\r\nThe settings were not applied to these devices:\r\n"
                             "00.01 (its command to 00.01.00 failed)\r\n\r\n"
                             "The settings were applied to the other 1 device(s).");

    // A chain whose first record has no usable member: nothing, and no box at all.
    text.ClearLog();
    EXPECT_EQ(Run(2, nullptr, nullptr).iMessageRow, 0);
    const orv::JobEnd empty = Run(2, nullptr, groups.GroupHead(5));
    EXPECT_EQ(empty.iResult, 0);
    EXPECT_FALSE(orv::ApplyRunFailed(*run));
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(report.boxes.empty());
}

// However many devices did not get their settings, the box names eight and counts the rest, so
// it stays within the screen; an outcome with every device applied has no such box.
TEST(ApplyFailureText, NamesEightThenHowManyMoreThenHowManyOthersWereApplied) {
    orv::ApplyWorkerParam run;
    std::vector<std::unique_ptr<orv::CTuningNode>> nodes;
    for (int i = 0; i < 14; ++i)
        nodes.push_back(orv::Create());
    auto name = [&](const orv::CTuningNode* n) {
        std::string text = "D";
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].get() == n)
                return text += std::to_string(i);
        return text += "?";
    };
    for (const auto& n : nodes)
        run.outcomes.push_back({n.get(), nullptr, orv::ApplyOutcome::Applied});
    EXPECT_FALSE(orv::ApplyRunFailed(run));
    EXPECT_EQ(orv::ApplyFailureText(run, name), "");
    for (size_t i = 1; i <= 11; ++i)
        run.outcomes[i] = {nodes[i].get(), nodes[i].get(), orv::ApplyOutcome::Failed};
    run.outcomes[12].outcome = orv::ApplyOutcome::NotSent;
    EXPECT_TRUE(orv::ApplyRunFailed(run));
    EXPECT_EQ(orv::ApplyFailureText(run, name),
              "Error !\r\nThe settings were not applied to these devices:\r\nD1\r\nD2\r\nD3\r\n"
              "D4\r\nD5\r\nD6\r\nD7\r\nD8\r\n... and 4 more device(s).\r\n\r\n"
              "The settings were applied to the other 2 device(s).");
}

// A run that ends well with nothing sent is not done: it says there was nothing to send, for
// the node or for the group; one command sent makes it done.
APPLY_TEST(ARunThatSendsNothingSaysSoAndIsNotDone) {
    PlaceDevice(root.get(), 1, kRepeater);
    StartChain(Wire::Pipe, *root);
    const orv::JobEnd alone = Run(0, root.get()); // only a repeater without devices behind
    EXPECT_EQ(Lines(), Lines_{"(00.01)BS_X=1111"});
    EXPECT_TRUE(alone.bDone);
    EXPECT_EQ(alone.iMessageRow, 5);

    auto empty = orv::BuildNewTopology(1); // a Tx 8-Port with every port empty
    text.ClearLog();
    const orv::JobEnd node = Run(0, empty.get());
    EXPECT_EQ(node.iResult, 1);
    EXPECT_FALSE(node.bDone);
    EXPECT_EQ(node.iMessageRow, orv::kRowNothingToSendNode);
    EXPECT_EQ(node.text, orv::LocalText(orv::g_WorkerMsg, orv::kRowNothingToSendNode));

    orv::CGroupChains groups;
    empty->m_bGroupNo = 1;
    orv::CGroupNode* member = nullptr;
    ASSERT_EQ(groups.TNodeJoinGroup(empty.get(), &member), orv::kJoinDone);
    const orv::JobEnd group = Run(2, nullptr, groups.GroupHead(1)->m_pNext);
    EXPECT_FALSE(group.bDone);
    EXPECT_EQ(group.iMessageRow, orv::kRowNothingToSendGroup);
    EXPECT_EQ(group.text, orv::LocalText(orv::g_WorkerMsg, orv::kRowNothingToSendGroup));
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(report.boxes.empty());
}

// In fours from where the bar stands, the last at 100.
std::vector<int> SweepFrom(int from) {
    std::vector<int> sweep;
    for (int pos = from + 4; pos < 100; pos += 4)
        sweep.push_back(pos);
    sweep.push_back(100);
    return sweep;
}

APPLY_TEST(TheBarMovesWithTheCommandsThenOnToItsEnd) {
    PlaceDevice(root.get(), 0, kRepeater);
    PlaceDevice(root.get(), 2, kRx100);
    StartChain(Wire::Pipe, *root);
    EXPECT_TRUE(Run(0, root.get()).bDone);
    // Two commands: the bar at 0 and 50 as each goes, then on to 100.
    std::vector<int> expect{0, 50};
    for (int pos : SweepFrom(50))
        expect.push_back(pos);
    EXPECT_EQ(report.positions, expect);
}

// A group of 150 repeaters, each with a device on its port and its expansion port empty: three
// steps each, more than a bar of fixed steps can count without running back to its start.
APPLY_TEST(TheBarOfALargeGroupNeverRunsBackwards) {
    // The Tx 4-Port and three Tx 16-Ports behind it give 52 ports; on each a column of three
    // repeaters down to a receiver.
    std::vector<orv::CTuningNode*> splitters{root.get()};
    for (int i = 0; i < 3; ++i)
        splitters.push_back(PlaceDevice(splitters.back(), orv::kExpansionSlot, kExpTx16));
    std::vector<orv::CTuningNode*> repeaters;
    for (orv::CTuningNode* splitter : splitters)
        for (int port = 0; port < orv::SinkPortSlots(*splitter); ++port) {
            orv::CTuningNode* above = splitter;
            int slot = port;
            for (int depth = 0; depth < 3; ++depth, slot = 0)
                repeaters.push_back(above = PlaceDevice(above, slot, kRepeater));
            PlaceDevice(above, 0, kRx300);
        }
    ASSERT_GE(repeaters.size(), 150u);
    repeaters.resize(150);
    orv::CGroupChains groups;
    for (orv::CTuningNode* n : repeaters) {
        n->m_bGroupNo = 6;
        orv::CGroupNode* member = nullptr;
        ASSERT_EQ(groups.TNodeJoinGroup(n, &member), orv::kJoinDone);
    }
    StartChain(Wire::Pipe, *root);
    const orv::JobEnd end = Run(2, nullptr, groups.GroupHead(6)->m_pNext);
    EXPECT_TRUE(end.bDone);
    EXPECT_TRUE(report.boxes.empty()) << report.boxes.front();
    EXPECT_EQ(Lines().size(), 300u);
    const std::vector<int>& bar = report.positions;
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.back(), 100);
    // It moves with the run: a position per step, then the last one.
    ASSERT_EQ(bar.size(), 450u + 1);
    EXPECT_EQ(bar[225], 50);
    EXPECT_EQ(bar[449], 99);
}

TEST(ApplyCopies, ARunReadsCopiesOfTheNodesItNeeds) {
    auto root = orv::BuildNewTopology(0);
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* rx = PlaceDevice(rep, 0, kRx300);
    rep->m_pService->bSetting[10] = 0x0E;
    orv::ApplyWorkerParam param;
    orv::CTuningNode* copy = orv::CopyNodeForApply(&param, rep);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rep);
    EXPECT_EQ(std::memcmp(copy->m_bAddressPacket, rep->m_bAddressPacket, 9), 0);
    EXPECT_EQ(copy->m_pService->bSetting[10], 0x0E);
    // Its children without theirs, its ancestors up to the root with their settings.
    ASSERT_NE(copy->Child(0), nullptr);
    EXPECT_EQ(copy->Child(0)->m_NodeDescX.Prod_Type, 8);
    EXPECT_EQ(copy->Child(0)->Child(0), nullptr) << "no grandchildren";
    ASSERT_NE(copy->m_pParent, nullptr);
    EXPECT_EQ(copy->m_pParent->Child(1), copy);
    EXPECT_EQ(copy->m_pParent->m_pParent, nullptr);
    EXPECT_EQ(copy->m_pParent->m_bAddressPacket[0], 1);
    // The topology may change under the run without touching it.
    rep->m_pService->bSetting[10] = 0x00;
    root->SetChild(1, nullptr);
    EXPECT_EQ(copy->m_pService->bSetting[10], 0x0E);
    orv::BROADNODE_SETTING real;
    EXPECT_TRUE(orv::GetChainEnableBits(&real, copy));
    (void)rx;
}

} // namespace
} // namespace orvtest
