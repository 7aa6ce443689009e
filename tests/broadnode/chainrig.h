#pragma once
// A hand-built chain on the console side and the same chain on the simulator's console, which
// answers the text commands of every device of it, keeps each node's switch state and step sums
// and logs every line, over a chosen wire.
#include "link/common.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/sim/simtext.h"
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace orvtest {

inline std::string LayerText(const orv::CTuningNode& n) {
    std::string text;
    const int layers = n.m_bAddressPacket[0];
    for (int i = 0; i < layers && i < orv::kMaxPacketLayers; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", n.m_bAddressPacket[2 + i]);
        if (i)
            text += '.';
        text += b;
    }
    return text;
}

inline orvsim::SimPath PathOf(const orv::CTuningNode& n) {
    orvsim::SimPath path;
    for (int i = 0; i < n.m_bAddressPacket[0] && i < orv::kMaxPacketLayers; ++i)
        path.push_back(n.m_bAddressPacket[2 + i]);
    return path;
}

// The simulator's chain for every device of the console's tree (empty ports and displays have
// no device behind them); skip leaves one device out, as if it were unplugged.
inline void AppendSimNodes(const orv::CTuningNode& n, std::string* text,
                           const orv::CTuningNode* skip) {
    const orv::NodeDescriptor& d = n.m_NodeDescX;
    const uint8_t t = d.Prod_Type;
    if (&n != skip && (t == 1 || t == 3 || t == 8 || t == 14)) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "device %s type=%d sinks=%d flags=0x%04X localports=%d byte43=0x%02X "
                      "byte44=0x%02X byte45=0x%02X\n",
                      LayerText(n).c_str(), t, d.bTotal_Sink_Ports, d.wDeviceFlags,
                      orv::LocalPortCount(d), d.bSkewVideoAdjust, d.bGainVideoAdjust, d.bEqAdjust);
        *text += line;
    }
    for (int slot = 0; slot < orv::kChildSlots; ++slot)
        if (const orv::CTuningNode* c = n.Child(slot))
            AppendSimNodes(*c, text, skip);
}

inline orvsim::SimChain SimChainOf(const orv::CTuningNode& root,
                                   const orv::CTuningNode* skip = nullptr) {
    std::string text;
    AppendSimNodes(root, &text, skip);
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse(text, &error)) << error << "\n" << text;
    return chain;
}

class ChainRig : public LinkRig {
protected:
    // Mirrors root (less skip) on the simulator and opens the link over wire.
    void StartChain(Wire wire, const orv::CTuningNode& root,
                    const orv::CTuningNode* skip = nullptr) {
        engine.Chain() = SimChainOf(root, skip);
        StartLink(wire);
        if (wire != Wire::Pipe) {
            orv::GetLinkTiming().serialPromptPollMs = 3;
            orv::GetLinkTiming().socketPollMs = 2;
        }
        text.ClearLog();
        ClearWritten();
    }

    // The lines the simulator received, "(00.02)X=1***" each.
    std::vector<std::string> Lines() { return text.Commands(); }
    std::string State(const orv::CTuningNode& n, const std::string& key) {
        std::lock_guard lock(engine.Mutex());
        orvsim::SimDevice* d = engine.Chain().FindTextNode(PathOf(n));
        return d ? orvsim::SimTextProtocol::State(*d, key) : std::string("(none)");
    }
    // The step sums of a node: EQ, gain, red, green and blue skew.
    std::vector<int> TuneSums(const orv::CTuningNode& n) {
        std::lock_guard lock(engine.Mutex());
        std::vector<int> sums(5, 0);
        orvsim::SimDevice* d = engine.Chain().FindTextNode(PathOf(n));
        if (!d)
            return sums;
        auto it = d->blobs.find("text.tune");
        if (it != d->blobs.end())
            for (size_t i = 0; i < 5 && i < it->second.size(); ++i)
                sums[i] = static_cast<int8_t>(it->second[i]);
        return sums;
    }

    orvsim::SimTextProtocol text{engine};
};

} // namespace orvtest
