#pragma once
// The link to the simulator with its console answering the text commands of the broadcast
// chain, over a chosen wire, with a chain of the text protocol's node kinds.
#include "link/conlink.h"
#include "link/tcframe.h"
#include "link/textcontrol.h"
#include "platform/linktiming.h"
#include "tests/sim/simtext.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace orvtest::text {

// A 4-port transmitter on the link with a receiver, a repeater (and a 100M receiver behind it)
// and a matrix on its Tx ports, and an 8-port transmitter on its expansion port.
inline const char* const kChain = R"(
device 00 type=1 flags=0x2801 code=KXR47 sinks=4 localports=1
device 10 type=1 flags=0x0801 code=KXR48 sinks=8
device 00.00 type=8 code=KXR35 sinks=1 byte43=0x11 byte44=0x11 byte45=0x01
device 00.01 type=14 flags=0x2801 code=KXR36 sinks=1 byte43=0x11 byte44=0x11 byte45=0x01
device 00.01.00 type=8 code=KXR15 sinks=1 byte44=0x10 byte45=0x01
device 00.02 type=7 code=MX0808 sources=8 sinks=8
)";

inline orvsim::SimChain TextChain() {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(kChain, &error)) << error;
    return chain;
}

// The link with the simulator's console answering text commands.
class TextRig : public LinkRig {
protected:
    TextRig() : LinkRig(TextChain()) {}

    // modeKnown: the console has found the port in terminal mode on this connection, as its
    // first line does, so the lines a test sends go without a probe.
    void StartText(Wire wire, bool modeKnown = true) {
        StartLink(wire);
        if (wire != Wire::Pipe) {
            // Room for a late reply on a loaded machine: 600 ms of prompt read on both wires.
            orv::GetLinkTiming().serialPromptPollMs = 3;
            orv::GetLinkTiming().socketPollMs = 2;
        }
        if (modeKnown) {
            ASSERT_EQ(orv::TcPortForText(), orv::Err_None);
        }
        // What the probe left on the console is no line of a test's.
        ASSERT_TRUE(WaitForRecord([&] { return m_wire == Wire::Pipe || Server().Settled(); }));
        text.ClearLog();
        engine.ClearLog();
        ClearWritten();
    }

    // The time from a line's CR to the end of its prompt read.
    uint32_t ReplyWindowMs() {
        orv::ConSetReadTimeOut(orv::kTxtTimeOut);
        return orv::GetLinkTiming().textLongWaitMs +
               orv::ConGetTransport(orv::g_wLinkType)->PromptReadMs();
    }

    // Until the simulator has answered everything (a late answer included).
    void LetTheDeviceFinish(uint32_t ms) {
        if (m_wire == Wire::Pipe)
            clock.Advance(ms);
        else
            EXPECT_TRUE(WaitFor([&] { return Server().Settled(); }, ms + 2000));
    }

    // A node's text state, under the engine's lock (a real wire's server runs on its thread).
    std::string State(const orvsim::SimPath& path, const std::string& key) {
        std::lock_guard lock(engine.Mutex());
        return orvsim::SimTextProtocol::State(*engine.Chain().Find(path), key);
    }
    void SetState(const orvsim::SimPath& path, const std::string& key, const std::string& value) {
        std::lock_guard lock(engine.Mutex());
        engine.Chain().Find(path)->blobs[key].assign(value.begin(), value.end());
    }

    orvsim::SimTextProtocol text{engine};
};

} // namespace orvtest::text
