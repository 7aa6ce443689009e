// Text commands over a real pseudo-terminal and a real TCP connection: the same table as on
// the pipe, late and chunked answers, the link lock held for the whole command, and which of a
// TCP/IP line's purges wait.
#include "link/conlink.h"
#include "platform/trace.h"
#include "tests/e2e/reallink.h"
#include "tests/support/textcases.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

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

// Over TCP/IP a purge waits for the late bytes of what went out before it. Where nothing went out
// since the last purge, there is nothing to wait for: the ring is only emptied.
class TcpPurge : public text::TextRig, public ::testing::Test {
protected:
    void SetUp() override {
        StartText(Wire::Tcp, false);
        orv::SetTraceSink([this](const std::string& line) {
            if (line.find("SocPurgePort(") == std::string::npos)
                return;
            std::lock_guard lock(m_mutex);
            ++(line.find("nothing sent") == std::string::npos ? m_waited : m_emptied);
        });
    }
    void TearDown() override {
        orv::SetTraceSink(nullptr);
        StopLink();
    }
    // The purges since the last call: those that waited, and those that only emptied the ring.
    std::pair<int, int> Purges() {
        std::lock_guard lock(m_mutex);
        const std::pair<int, int> counts{m_waited, m_emptied};
        m_waited = m_emptied = 0;
        return counts;
    }
    int SwitchVideoOff() {
        const uint8_t root[9] = {1, 0, 0x00};
        return orv::TxtPortControl(root, orv::kTxtX, '0', '*', '*', '*');
    }

private:
    std::mutex m_mutex;
    int m_waited = 0;
    int m_emptied = 0;
};

// A line on a new connection: the open's purge waits, the mode check's right after it only
// empties the ring, and the line's own purge waits (the probe went out before it).
TEST_F(TcpPurge, ANewConnectionsLineWaitsOnlyWhereSomethingWentOut) {
    ASSERT_EQ(orv::ConOpen(Settings()), 1);
    ASSERT_TRUE(WaitFor([&] { return tcp->Connected(); }));
    EXPECT_EQ(Purges(), std::make_pair(1, 0)); // the open's
    EXPECT_EQ(SwitchVideoOff(), orv::Err_None);
    EXPECT_TRUE(WaitForWrittenText(">>>>\r\x1B(00)X=0***\r")) << WrittenText();
    EXPECT_EQ(Purges(), std::make_pair(1, 1));
    EXPECT_EQ(State({0x00}, "text.X"), "0111");
}

// A line whose answer comes after its read gave up: the answer is still on its way when the next
// line's purge starts, and that purge waits for it and drops it, so the next line reads its own.
TEST_F(TcpPurge, AnAnswerStillOnItsWayIsDroppedByTheNextLinesPurge) {
    ASSERT_EQ(orv::TcPortForText(), orv::Err_None);
    // The bare transport: the rig's purge would wait for the simulator's answer itself.
    orv::ConSetTransport(1, nullptr);
    const uint32_t window = ReplyWindowMs();
    orv::GetLinkTiming().socketPurgeMs = 1000;
    // "Incorrect Command", in the middle of the next line's purge.
    orvsim::SimTextFaults late;
    late.lateMs = window + 500;
    late.lateUnawaited = true;
    text.SetFaults(late);
    const uint8_t unknown[] = "(00)NOPE\r";
    orv::TxtWriteCommand(unknown, sizeof unknown - 1, orv::kTxtTimeOut);
    text.SetFaults({});
    Purges();
    EXPECT_EQ(SwitchVideoOff(), orv::Err_None);
    EXPECT_EQ(Purges(), std::make_pair(1, 0));
    EXPECT_EQ(State({0x00}, "text.X"), "0111");
}

} // namespace
