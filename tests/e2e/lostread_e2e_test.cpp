// A read over TCP/IP whose connection goes: the device closes it (and takes the console's
// reconnection, or refuses it), before the read or while it waits. Nothing more can come for
// that read, so it ends at once as the link's failure: a frame's reply and a text reply alike
// (the text reply's read already ended on a link closed for good), and a read that began on the
// old connection does not wait on the one made anew for an answer that went with the old one. (A
// silent device on a connection that stays, or one made anew and written on, still costs the
// time-out: the round-trip and transport tests read there.)
#include "link/socketport.h"
#include "tests/e2e/reallink.h"
#include "tests/support/casename.h"

#include <chrono>
#include <thread>

namespace lostread {
namespace {

using namespace orv;
using namespace orvtest;

enum class When { DuringTheRead, BeforeTheRead };

struct Case {
    const char* name;
    When drop;
    bool deviceTakesTheReconnection;
    bool prompt; // the text protocol's read, up to its prompt; else a frame's six bytes
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"frame reply, dropped for good while it waits", When::DuringTheRead, false, false},
    {"frame reply, dropped and made anew while it waits", When::DuringTheRead, true, false},
    {"frame reply, dropped and made anew before it", When::BeforeTheRead, true, false},
    {"frame reply, dropped for good before it", When::BeforeTheRead, false, false},
    {"text reply, dropped and made anew while it waits", When::DuringTheRead, true, true},
    {"text reply, dropped and made anew before it", When::BeforeTheRead, true, true},
};

// The read time-out of every case: 12000 polls, 12 s with the rig's 1-ms polls.
constexpr uint16_t kReadTimeOut = 4000;
constexpr auto kReadTime = std::chrono::seconds(12);

class LostRead : public LinkRig, public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        if (m_dropper.joinable())
            m_dropper.join();
        StopLink();
    }
    // Reads as the case says; how long it took.
    std::chrono::steady_clock::duration Read(bool* ok) {
        uint8_t buffer[kPromptBufferSize] = {};
        int received = 0;
        const auto start = std::chrono::steady_clock::now();
        *ok = ConReceiveData(buffer, GetParam().prompt ? 0 : 6, &received) == 1;
        return std::chrono::steady_clock::now() - start;
    }
    std::thread m_dropper;
};

TEST_P(LostRead, EndsAtOnceOnceItsConnectionIsGone) {
    const Case& c = GetParam();
    orvsim::SimTcpOptions options;
    options.noReconnect = !c.deviceTakesTheReconnection;
    ASSERT_NO_FATAL_FAILURE(StartLink(Wire::Tcp, options));
    StartInTuningMode();
    orvsim::SimFaults silent;
    silent.silent = true;
    engine.SetFaults(silent);

    // A command goes out; its answer never comes.
    const uint8_t testReady[] = {SYNC_BYTE, 0x80, 0x05, 0x00, 0x85, 0x00};
    ASSERT_EQ(ConWriteBlock(testReady, sizeof testReady), 1);
    ConSetReadTimeOut(kReadTimeOut);
    if (c.drop == When::BeforeTheRead) {
        tcp->DropConnection();
        if (c.deviceTakesTheReconnection) {
            ASSERT_TRUE(WaitFor([&] {
                uint8_t connected = 0;
                SocGetStatus(nullptr, nullptr, nullptr, &connected);
                return tcp->Connections() == 2 && tcp->Connected() && connected == 1;
            }));
        } else {
            ASSERT_TRUE(WaitFor([] { return SocIsOpen() == 0; }));
        }
    } else {
        m_dropper = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            tcp->DropConnection();
        });
    }
    bool ok = true;
    const auto took = Read(&ok);
    EXPECT_FALSE(ok);
    // Well under the time-out the wait would have cost; only a hang or a stalled machine passes it.
    EXPECT_LT(took, kReadTime / 3);
    if (c.deviceTakesTheReconnection) {
        EXPECT_TRUE(WaitFor([&] { return tcp->Connections() == 2; }));
        EXPECT_EQ(ConIsOpen(), 1); // the link stays: the next command goes on the new connection
    } else {
        EXPECT_TRUE(WaitFor([] { return SocIsOpen() == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Tcp, LostRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return CaseName(info.param.name); });

} // namespace
} // namespace lostread
