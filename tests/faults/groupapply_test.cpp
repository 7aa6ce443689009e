// Apply All on a group in the whole console, over each wire: with a member unplugged the walk
// goes on and the run ends with one box that names that member as the tree does and says the
// others were applied, under a status and a bar that say nothing of success; with the member
// back the same group ends "Done !".
#include "consolerig.h"
#include "session/commands.h"
#include "shell/jobstatus.h"
#include "shell/statusprogress.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/broadnode/chainrig.h"
#include "tests/sim/simtext.h"
#include "topology/core/handbuilt.h"

#include <QStatusBar>

namespace {

using orvtest::Wire;

class GroupApply : public orvtest::ConsoleRig, public ::testing::TestWithParam<Wire> {
protected:
    void TearDown() override { StopConsole(); }

    // Runs Apply All on the selected group head to its end; the status and the bar under its
    // box are noted.
    void ApplyAll() {
        Frame()->UpdateCommandStates();
        ASSERT_TRUE(orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES));
        ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }, 30000));
    }

    orvsim::SimTextProtocol text{engine};
    std::vector<std::string> statusAtBox;
    std::vector<int> barAtBox;
};

TEST_P(GroupApply, ASilentMemberIsNamedAndNothingSaysDone) {
    // A transmitter with a repeater (a receiver behind it) on port 1 and a receiver on port 2,
    // all three in group 4; the receiver on port 2 is unplugged.
    auto top = orv::BuildNewTopology(0);
    orv::CTuningNode* rep = orvtest::PlaceDevice(top.get(), 1, orvtest::kRepeater);
    orv::CTuningNode* rxBehind = orvtest::PlaceDevice(rep, 0, orvtest::kRx300);
    orv::CTuningNode* rx = orvtest::PlaceDevice(top.get(), 2, orvtest::kRx200);
    std::string chain;
    orvtest::AppendSimNodes(*top, &chain, rx);
    ASSERT_NO_FATAL_FAILURE(StartConsole(GetParam(), chain));
    Left()->Doc().SetManual(true);
    Left()->InstallTopology(std::move(top));
    for (orv::CTuningNode* n : {rxBehind, rx, rep})
        ASSERT_EQ(Left()->Doc().JoinGroup(n, 3), orv::kJoinDone);
    Left()->Doc().SelectGroup(Left()->Doc().Groups().GroupHead(3));
    timed.onShow = [this](const orvtest::FakePrompts::Shown&) {
        statusAtBox.push_back(Frame()->statusBar()->currentMessage().toStdString());
        barAtBox.push_back(Frame()->Progress()->value());
    };
    const size_t boxes = timed.Count();

    ASSERT_NO_FATAL_FAILURE(ApplyAll());
    EXPECT_EQ(text.Commands(),
              (std::vector<std::string>{"(00.01.00)X=1111", "(00.02)X=1111", "(00.02)X=1111",
                                        "(00.01.00)BS_X=1111", "(00.01)X=1111"}))
        << "the walk goes on past the silent member";
    ASSERT_EQ(timed.Count(), boxes + 1) << "one box for the run";
    EXPECT_EQ(timed.Last().text, "Error !\r\nThe settings were not applied to these devices:\r\n"
                                 "<3> 200M Rx (00.02)\r\n\r\n"
                                 "The settings were applied to the other 2 device(s).");
    EXPECT_EQ(timed.Last().icon, orv::MsgIcon::Stop);
    EXPECT_EQ(statusAtBox, std::vector<std::string>{"Ready"});
    EXPECT_EQ(barAtBox, std::vector<int>{0});

    // The receiver plugged back: the same group is done.
    {
        std::lock_guard lock(engine.Mutex());
        engine.Chain() = orvtest::SimChainOf(*Left()->Doc().Root());
    }
    text.ClearLog();
    ASSERT_NO_FATAL_FAILURE(ApplyAll());
    EXPECT_EQ(text.Commands().size(), 4u);
    ASSERT_EQ(timed.Count(), boxes + 2);
    EXPECT_EQ(timed.Last().text, "Done !\r\n");
    EXPECT_EQ(timed.Last().icon, orv::MsgIcon::Information);
    EXPECT_EQ(statusAtBox.back(), "Applied to the group's devices");
    EXPECT_EQ(barAtBox.back(), 100);
}

INSTANTIATE_TEST_SUITE_P(Wires, GroupApply, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) {
                             return std::string(orvtest::WireName(info.param));
                         });

} // namespace
