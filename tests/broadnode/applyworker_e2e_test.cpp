// Apply-to-all over real wires: the same runs over a pseudo-terminal, and group runs over
// TCP/IP, where the text replies come through the socket's receive ring.
#include "tests/broadnode/applycases.h"

#include "topology/core/groupnode.h"

namespace orvtest {
namespace {

INSTANTIATE_TEST_SUITE_P(Pty, ApplyOnWire, ::testing::Values(Wire::Pty),
                         [](const auto& info) { return std::string(WireName(info.param)); });

class ApplyOverTcp : public ApplyOnWire {};

TEST_F(ApplyOverTcp, AGroupRunReachesEveryMember) {
    orv::CTuningNode* rx = PlaceDevice(root.get(), 0, kRx300);
    orv::CTuningNode* rep = PlaceDevice(root.get(), 2, kRepeater);
    PlaceDevice(rep, 0, kRx100);
    rx->m_pService->bSetting[18] = 0x03;
    orv::CGroupChains groups;
    for (orv::CTuningNode* n : {rx, rep}) {
        n->m_bGroupNo = 0;
        orv::CGroupNode* member = nullptr;
        ASSERT_EQ(groups.TNodeJoinGroup(n, &member), orv::kJoinDone);
    }
    StartChain(Wire::Tcp, *root);
    const orv::JobEnd end = Run(2, nullptr, groups.GroupHead(0)->m_pNext);
    EXPECT_EQ(Lines(), (Lines_{"(00.00)X=1100", "(00.02.00)BS_X=1111", "(00.02)X=1111"}));
    EXPECT_EQ(State(*rx, "text.X"), "1100");
    EXPECT_TRUE(report.boxes.empty());
    EXPECT_EQ(end.iMessageRow, 5);
}

TEST_F(ApplyOverTcp, AGroupRunGoesOnPastASilentMemberAndNamesIt) {
    GroupWithASilentMember(Wire::Tcp);
}

} // namespace
} // namespace orvtest
