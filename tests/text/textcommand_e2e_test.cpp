// Text commands over a real pseudo-terminal and a real TCP connection: the same table as on
// the pipe, late and chunked answers, and the link lock held for the whole command.
#include "link/conlink.h"
#include "tests/e2e/reallink.h"
#include "tests/support/textcases.h"

#include <atomic>
#include <thread>

TEXT_COMMANDS_OVER(Wires, orvtest::Wire::Pty, orvtest::Wire::Tcp)

namespace {

using namespace orvtest;

class TextLock : public text::TextRig, public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override { StartText(GetParam()); }
    void TearDown() override { StopLink(); }
};

TEST_P(TextLock, NoOtherThreadTakesTheLinkWhileACommandWaitsForItsAnswer) {
    const uint32_t window = ReplyWindowMs();
    text.SetFaults({false, orv::GetLinkTiming().textLongWaitMs + window / 4, 0, 0});
    std::atomic<int> result{0};
    std::thread command([&] {
        const uint8_t root[9] = {1, 0, 0x00};
        result = orv::TxtPortControl(root, orv::kTxtX, '1', '1', '1', '0');
    });
    // The line has reached the device; its answer is still to come.
    EXPECT_TRUE(WaitFor([&] { return text.Log().size() == 1; }));
    EXPECT_FALSE(orv::LinkMutex().try_lock());
    command.join();
    EXPECT_EQ(result, orv::Err_None);
    ASSERT_TRUE(orv::LinkMutex().try_lock());
    orv::LinkMutex().unlock();
}

INSTANTIATE_TEST_SUITE_P(Wires, TextLock, RealWires(),
                         [](const auto& info) { return WireName(info.param); });

} // namespace
