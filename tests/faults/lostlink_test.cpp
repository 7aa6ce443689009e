// Connect while the TCP/IP peer closes the connection under the read of the device's descriptor
// and takes no other (a device restarting, a network module gone). Nothing more can come, so the
// read ends at once and the user is told at once that the device did not answer; the window does
// not sit out five read time-outs of the protocol (23 s for a receiver behind a matrix) taking no
// input. (A serial adapter pulled out is met the same way: the hang-up closes the port, see
// linkmode_test's SerialAdapter.)
#include "consolerig.h"
#include "link/common.h"
#include "session/commands.h"

namespace lostlink {
namespace {

using orvtest::Wire;

const char* const kChain = orvtest::kMatrixWithReceiver;

class LinkGoneUnderConnect : public orvtest::ConsoleRig, public ::testing::Test {
protected:
    void TearDown() override { StopConsole(); }
};

TEST_F(LinkGoneUnderConnect, TheFailureIsShownAtOnce) {
    orvsim::SimTcpOptions options;
    options.noReconnect = true; // the device takes no connection once it dropped one
    ASSERT_NO_FATAL_FAILURE(StartConsole(Wire::Tcp, kChain, options));
    timed.QueueAnswer(orv::MsgResult::DontSave);
    orv::Commands().Run(orv::ID_DETECT_DEVICE);
    ASSERT_TRUE(orvtest::SpinEvents([] { return !orv::AnyWorkerBusy(); }, 60000));
    ASSERT_EQ(timed.Last().text, "Done !\r\nA total of 2 device(s) detected");
    orv::CTuningNode* receiver = Left()->Doc().Root()->Child(0);
    ASSERT_NE(receiver, nullptr);

    // The protocol's own poll period: the reads wait what they wait for a user. Set while no
    // reader runs (Connect opens the link anew).
    orv::ConClose();
    orv::GetLinkTiming().socketPollMs = orv::LinkTiming{}.socketPollMs;

    // The request for the receiver's descriptor goes unanswered, and the connection with it.
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.ScheduleFaults(0, silent, [this] { tcp->DropConnection(); });
    timed.Clear();
    Left()->Doc().Select(receiver);
    const auto start = orvtest::SteadyClock::now();
    orv::Commands().Run(orv::ID_CONNECT_DEVICE);
    ASSERT_EQ(timed.Count(), 1u);
    EXPECT_EQ(timed.Last().text, orv::LocalText(orv::g_LinkErr, 5));
    EXPECT_EQ(timed.Last().icon, orv::MsgIcon::Stop);
    // Seconds, not the read time-outs: only a hang or a stalled machine takes longer.
    EXPECT_LT(timed.LastTime() - start, std::chrono::seconds(5));
    EXPECT_EQ(View()->m_pSheet, nullptr);
    EXPECT_TRUE(orvtest::WaitFor([] { return orv::ConIsOpen() == 0; }));
}

} // namespace
} // namespace lostlink
