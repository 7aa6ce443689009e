#pragma once
// The text protocol's prompt read as one table, run over every wire: the device's bytes are
// put on the wire (some before the read starts, some while it runs) and the read's result,
// byte count and time are checked. Include in exactly one file of a test program and
// instantiate with PROMPT_READ_OVER(name, wires...).
#include "link/conlink.h"
#include "link/promptread.h"
#include "link/socketport.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace orvtest::promptread {

struct Chunk {
    uint32_t afterMs; // 0: on our side before the read starts; else sent this long after it
    std::string bytes;
};

struct PromptCase {
    const char* name;
    std::vector<Chunk> chunks;
    int capacity;
    int result;
    int received;
    bool waitsOutTheTime; // a failed read that used its whole time (not ended by a full buffer)
};

inline void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

inline const std::string kReply = std::string("\r\n>X=1111\r\nCorrect\r\n>");

inline std::vector<PromptCase> Cases() {
    return {
        {"WholeReply", {{0, kReply}}, 100, 1, 21, false},
        {"LfCrPrompts", {{0, "\n\r>ok\n\r>"}}, 100, 1, 8, false},
        {"PromptSplitAcrossReads",
         {{0, kReply.substr(0, 19)}, {30, kReply.substr(19)}},
         100,
         1,
         21,
         false},
        {"ReplyWhileWaiting", {{40, kReply}}, 100, 1, 21, false},
        {"BytesAfterTheSecondPromptCome", {{0, "\r\n>A\r\n>xy"}}, 100, 1, 9, false},
        {"ThreePromptsInOneChunk", {{0, "\r\n>\r\n>\n\r>"}}, 100, 0, 9, true},
        {"OnlyOnePrompt", {{0, "\r\n>X=1111\r\n"}}, 100, 0, 11, true},
        {"Silence", {}, 100, 0, 0, true},
        {"FullBufferEndsTheRead", {{0, std::string(150, 'x')}}, 100, 0, 100, false},
        {"SmallerBufferIsNeverOverrun", {{0, kReply}}, 10, 0, 10, false},
    };
}

class PromptRead : public LinkRig, public ::testing::TestWithParam<std::tuple<Wire, PromptCase>> {
protected:
    void SetUp() override { StartLink(std::get<0>(GetParam())); }
    void TearDown() override {
        if (m_sender.joinable())
            m_sender.join();
        StopLink();
    }
    const PromptCase& Case() const { return std::get<1>(GetParam()); }

    // Bytes of the device that have reached our side of a real wire.
    int Arrived() {
        if (m_wire == Wire::Tcp)
            return orv::SocRxQueued();
        int queued = 0;
        return ioctl(orv::g_hComPort, FIONREAD, &queued) == 0 ? queued : -1;
    }

    // Puts the case's bytes on the wire: the early ones now, the rest from a sender.
    void Send() {
        std::vector<Chunk> later;
        int early = 0;
        for (const Chunk& c : Case().chunks) {
            std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
            if (m_wire == Wire::Pipe) {
                pipe->Inject(bytes, c.afterMs);
            } else if (c.afterMs == 0) {
                ASSERT_TRUE(Server().Inject(bytes));
                early += static_cast<int>(bytes.size());
            } else {
                later.push_back(c);
            }
        }
        // Early bytes are read as one chunk, which is what some cases are about.
        if (m_wire != Wire::Pipe && early > 0) {
            ASSERT_TRUE(WaitFor([&] { return Arrived() == early; }));
        }
        if (!later.empty())
            m_sender = std::thread([this, later] {
                uint32_t at = 0;
                for (const Chunk& c : later) {
                    orv::SleepMs(c.afterMs - at);
                    at = c.afterMs;
                    Server().Inject(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
                }
            });
    }

    std::thread m_sender;
};

TEST_P(PromptRead, CollectsUntilTheSecondPrompt) {
    // A read that must end before its time is given ten times the time a late chunk needs, so a
    // busy machine's delays to the sender do not end it; one that waits its time out, a short time.
    orv::ConSetReadTimeOut(Case().waitsOutTheTime ? 100 : 1000);
    const uint32_t budget = orv::ConGetTransport(orv::g_wLinkType)->PromptReadMs();
    ASSERT_GT(budget, 0u);
    ASSERT_NO_FATAL_FAILURE(Send());
    // Exactly the capacity, so a read past it is a sanitizer error.
    std::vector<uint8_t> buffer(static_cast<size_t>(Case().capacity));
    int got = -1;
    const uint32_t start = orv::TickMs();
    EXPECT_EQ(orv::ConReadPrompt(buffer.data(), Case().capacity, &got), Case().result);
    const uint32_t elapsed = orv::TickMs() - start;
    EXPECT_EQ(got, Case().received);
    if (got > 0 && Case().received > 0) {
        std::string all;
        for (const Chunk& c : Case().chunks)
            all += c.bytes;
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got), all.substr(0, got));
    }
    if (Case().waitsOutTheTime)
        EXPECT_GE(elapsed + 1, budget);
    else
        EXPECT_LT(elapsed, budget);
}

inline std::string
PromptReadName(const ::testing::TestParamInfo<std::tuple<Wire, PromptCase>>& info) {
    return std::string(WireName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

} // namespace orvtest::promptread

#define PROMPT_READ_OVER(name, ...)                                                                \
    namespace orvtest::promptread {                                                                \
    INSTANTIATE_TEST_SUITE_P(name, PromptRead,                                                     \
                             ::testing::Combine(::testing::Values(__VA_ARGS__),                    \
                                                ::testing::ValuesIn(Cases())),                     \
                             PromptReadName);                                                      \
    }
