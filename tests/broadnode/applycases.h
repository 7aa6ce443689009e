#pragma once
// Apply-to-all runs against the simulator, written once and run over every wire: the commands
// a node sends for the devices on its direct links, in order, with their flags. Include in one
// file of a test program and instantiate ApplyOnWire with the wires wanted.
#include "session/progress.h"
#include "tests/broadnode/chainrig.h"
#include "topology/core/applyworker.h"
#include "topology/core/broadnode.h"
#include "topology/core/groupnode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvtest {

// What a run showed: its boxes and the positions of the bar.
class RecordingReport : public orv::IJobReport {
public:
    void Progress(int pos) override {
        std::lock_guard lock(m_mutex);
        positions.push_back(pos);
    }
    void Status(const std::string&) override {}
    void Message(const std::string& text, orv::MsgIcon, const std::string&) override {
        std::lock_guard lock(m_mutex);
        boxes.push_back(text);
    }
    std::mutex m_mutex;
    std::vector<std::string> boxes;
    std::vector<int> positions;
};

using Lines_ = std::vector<std::string>;

class ApplyOnWire : public ChainRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override { root = orv::BuildNewTopology(0); } // Tx 4-Port on the link
    void TearDown() override { StopLink(); }

    // A run of mode 0 from node, or over the group chain; its record stays for what it noted.
    orv::JobEnd Run(uint8_t mode, const orv::CTuningNode* node,
                    const orv::CGroupNode* chain = nullptr) {
        run = orv::MakeApplyWorkerParam(mode, node, chain, 0);
        return orv::RunApplyJob(run.get(), report);
    }
    // The closing box of the last run when a device did not get its settings, each device named
    // by its place.
    std::string FailureText() const {
        return orv::ApplyFailureText(*run, [](const orv::CTuningNode* n) { return LayerText(*n); });
    }
    // Puts the devices into group index, in order.
    static void Join(orv::CGroupChains& groups, int index,
                     std::initializer_list<orv::CTuningNode*> members) {
        for (orv::CTuningNode* n : members) {
            n->m_bGroupNo = static_cast<uint8_t>(index);
            orv::CGroupNode* member = nullptr;
            ASSERT_EQ(groups.TNodeJoinGroup(n, &member), orv::kJoinDone);
        }
    }

    // A group of three, the second of which does not answer: the walk goes on past it and shows
    // nothing as it goes; the run is not done, names that member alone as not applied and says the
    // others were, and its bar stops short of its end.
    void GroupWithASilentMember(Wire wire) {
        orv::CTuningNode* a = PlaceDevice(root.get(), 0, kRx300);
        orv::CTuningNode* b = PlaceDevice(root.get(), 1, kRx300);
        orv::CTuningNode* c = PlaceDevice(root.get(), 3, kRepeater);
        PlaceDevice(c, 0, kRx100);
        a->m_pService->bSetting[18] = 0x01;
        orv::CGroupChains groups;
        Join(groups, 4, {a, b, c});
        StartChain(wire, *root, b);
        const orv::JobEnd end = Run(2, nullptr, groups.GroupHead(4)->m_pNext);
        EXPECT_EQ(Lines(), (Lines_{"(00.00)X=1000", "(00.01)X=1111", "(00.01)X=1111",
                                   "(00.03.00)BS_X=1111", "(00.03)X=1111"}));
        EXPECT_EQ(State(*a, "text.X"), "1000");
        EXPECT_EQ(State(*c, "text.X"), "1111");
        EXPECT_TRUE(report.boxes.empty()) << "one box, at the end: " << report.boxes.front();
        EXPECT_EQ(end.iResult, 1);
        EXPECT_FALSE(end.bDone);
        EXPECT_EQ(end.iMessageRow, 0) << "no Done box";
        EXPECT_EQ(FailureText(),
                  "Error !\r\nThe settings were not applied to these devices:\r\n"
                  "00.01\r\n\r\nThe settings were applied to the other 2 device(s).");
        ASSERT_FALSE(report.positions.empty());
        EXPECT_LT(report.positions.back(), 100);

        // With every member answering, the same group is done.
        {
            std::lock_guard lock(engine.Mutex());
            engine.Chain() = SimChainOf(*root);
        }
        report.positions.clear();
        const orv::JobEnd done = Run(2, nullptr, groups.GroupHead(4)->m_pNext);
        EXPECT_TRUE(done.bDone);
        EXPECT_EQ(done.text, "Done !\r\n");
        EXPECT_FALSE(orv::ApplyRunFailed(*run));
        EXPECT_EQ(FailureText(), "");
        EXPECT_EQ(report.positions.back(), 100);
    }

    std::unique_ptr<orv::CTuningNode> root;
    RecordingReport report;
    std::unique_ptr<orv::ApplyWorkerParam> run;
};

TEST_P(ApplyOnWire, AReceiverTellsItselfItsFirstLocalByte) {
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx300);
    rx->m_pService->bSetting[18] = 0x05; // video and RS-232 on
    rx->m_pService->bSetting[10] = 0x00; // its masks say nothing here
    StartChain(GetParam(), *root);
    const orv::JobEnd end = Run(0, rx);
    EXPECT_EQ(Lines(), Lines_{"(00.02)X=1010"});
    EXPECT_EQ(State(*rx, "text.X"), "1010");
    EXPECT_EQ(end.iResult, 1);
    EXPECT_EQ(end.iMessageRow, 5);
    EXPECT_EQ(end.text, "Done !\r\n");
    EXPECT_TRUE(report.boxes.empty());
}

TEST_P(ApplyOnWire, ASplitterTellsTheDevicesOnItsPortsInOrder) {
    PlaceDevice(root.get(), 0, kRepeater);
    orv::CTuningNode* rx = PlaceDevice(root.get(), 2, kRx100);
    orv::BROADNODE_SETTING s;
    orv::ReadNodeSetting(root.get(), &s);
    s.SetMaskBit(1, 2, false); // audio off on port 2
    s.SetMaskBit(3, 0, false); // buzzer off on port 0
    orv::WriteNodeSetting(root.get(), s, false);
    StartChain(GetParam(), *root);
    const orv::JobEnd end = Run(0, root.get());
    // Ports 1 and 3 are empty: nothing for them; the root on the link has no expansion command.
    EXPECT_EQ(Lines(), (Lines_{"(00.00)BS_X=1110", "(00.02)BS_X=1011"}));
    EXPECT_EQ(State(*rx, "text.BS_X"), "1011");
    EXPECT_EQ(end.iResult, 1);
}

TEST_P(ApplyOnWire, TheExpansionLinkOfANodeBelowTheLink) {
    // A repeater on port 1 with a 4-port transmitter behind its expansion port, and a display
    // behind that transmitter's own expansion port.
    orv::CTuningNode* rep = PlaceDevice(root.get(), 1, kRepeater);
    orv::CTuningNode* tx = PlaceDevice(rep, orv::kExpansionSlot, kExpTx4);
    PlaceDisplay(tx, orv::kExpansionSlot);
    ASSERT_EQ(LayerText(*tx), "00.11");
    rep->m_pService->bSetting[18] = 0x0B; // the expansion link: RS-232 off
    tx->m_pService->bSetting[18] = 0x06;  // the transmitter's own local port
    StartChain(GetParam(), *root);

    Run(0, rep);
    EXPECT_EQ(Lines(), Lines_{"(00.11)BS_X=1101"}) << "a transmitter behind: BS_X= to it";
    text.ClearLog();
    Run(0, tx);
    EXPECT_EQ(Lines(), Lines_{"(00.11)X=0110"}) << "a display behind: X= to itself, own flags";
    EXPECT_EQ(State(*tx, "text.X"), "0110");
}

TEST_P(ApplyOnWire, AGroupRunGoesOnPastASilentMemberAndNamesIt) {
    GroupWithASilentMember(GetParam());
}

} // namespace orvtest
