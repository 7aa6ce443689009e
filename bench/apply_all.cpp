// apply_all: Apply All over a group of 50 receivers of a hand-built chain, run as a job against
// the simulator over a pseudo-terminal paced at 38400 baud, with the protocol's real waits.
// Prints the run's time against the protocol's floor: for each text command the wait after its
// escape and the wait after its line, or the wire time of the bytes each covers when that is
// longer (the line and the console's echo, result and prompts travel during the second wait).
// The port is new to the console, so its mode is not known: one probe (">>>>", the echo, the CR
// and the console's answer) may come before the first command, and its wire time is in the floor.
//   apply_all [members (default 50, at most 50)]
#include "bench/benchsim.h"
#include "link/conlink.h"
#include "link/textcontrol.h"
#include "platform/linktiming.h"
#include "session/busyflags.h"
#include "session/jobrunner.h"
#include "session/productkind.h"
#include "tests/sim/simtext.h"
#include "topology/core/applyworker.h"
#include "topology/core/groupnode.h"
#include "topology/core/handbuilt.h"
#include "topology/core/nodetable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orv;
using orvbench::NowMs;

namespace {

constexpr int kBaud = 38400;
constexpr double kMaxOverheadPercent = 2.0;
constexpr uint16_t kReceiver = kCodeTxPort + 0; // 300M Rx on a Tx port
constexpr uint16_t kTx16OnExpansion = kCodeExpansionPort + 0x1002;

double WireMs(size_t bytes) {
    return static_cast<double>(bytes) * 10.0 * 1000.0 / kBaud;
}

CTuningNode* Place(CTuningNode* parent, int slot, uint16_t code) {
    CTuningNode* child = parent->SetChild(slot, Create());
    SetChildAddress(parent, static_cast<uint8_t>(slot));
    BuildNodeFromTreeBuff(child, code, static_cast<uint8_t>(slot), nullptr);
    return child;
}

std::string Layers(const CTuningNode& n) {
    std::string text;
    for (int i = 0; i < n.m_bAddressPacket[0]; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", n.m_bAddressPacket[2 + i]);
        if (i)
            text += '.';
        text += b;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int members = argc > 1 ? std::atoi(argv[1]) : 50;
    if (members <= 0 || members > 50) {
        std::fprintf(stderr, "usage: apply_all [members, 1..50]\n");
        return 2;
    }
    const LinkTiming timing; // the protocol's own waits
    GetLinkTiming() = timing;

    // A 16-port transmitter on the link and two more cascaded behind its expansion port, with
    // receivers on their Tx ports: up to 48 receivers, and two more behind a fourth one.
    std::unique_ptr<CTuningNode> root = BuildNewTopology(6);
    std::vector<CTuningNode*> receivers;
    CTuningNode* tx = root.get();
    for (int level = 0; level < 4 && static_cast<int>(receivers.size()) < members; ++level) {
        if (level > 0)
            tx = Place(tx, kExpansionSlot, kTx16OnExpansion);
        for (int p = 0; p < 16 && static_cast<int>(receivers.size()) < members; ++p)
            receivers.push_back(Place(tx, p, kReceiver));
    }
    std::string chainText = "device 00 type=1 sinks=16 flags=0x2801\n";
    for (CTuningNode* n = root->Child(kExpansionSlot);
         n && IsTxSplitterType(n->m_NodeDescX.Prod_Type); n = n->Child(kExpansionSlot))
        chainText += "device " + Layers(*n) + " type=1 sinks=16 flags=0x2801\n";
    for (CTuningNode* rx : receivers)
        chainText += "device " + Layers(*rx) + " type=8 sinks=1\n";

    CGroupChains groups;
    for (CTuningNode* rx : receivers) {
        rx->m_bGroupNo = 0;
        CGroupNode* member = nullptr;
        if (groups.TNodeJoinGroup(rx, &member) != kJoinDone)
            return 1;
    }

    orvsim::SimChain chain;
    if (!orvbench::ParseChain(chainText, &chain))
        return 1;
    orvsim::SimEngine engine(chain);
    orvsim::SimTextProtocol text(engine);
    auto sim = orvbench::SimServer::Serial(engine, kBaud);
    if (!sim.Started() || ConOpen(sim.Link()) != 1)
        return 1;

    // The run as the console starts it: copies made on this thread, the walk as a job.
    JobRunner runner;
    int ok = 0;
    const double start = NowMs();
    std::shared_ptr<ApplyWorkerParam> param =
        MakeApplyWorkerParam(2, nullptr, groups.GroupHead(0)->m_pNext, 0);
    runner.Start(
        "apply-to-all", &g_bWorkerBusy,
        [param](JobControl&, IJobReport& report) { return RunApplyJob(param.get(), report); },
        [&ok](const JobEnd& end) { ok = end.iResult; });
    runner.Join(UINT32_MAX);
    const double measured = NowMs() - start;
    ok = param->iOk;

    // The floor, command by command, from the lines the simulator took: the commands begin with
    // an escape; a probe leaves its own line on the console.
    double floor = 0;
    int commands = 0, probes = 0, others = 0;
    for (const orvsim::SimTextLine& l : text.Log()) {
        if (!l.escaped) {
            if (l.command == ">>>>" && l.address.empty())
                ++probes;
            else
                ++others;
            // Out ">>>>" and CR; in the echo, then the answer between line ends and a prompt.
            const size_t answer = l.result.empty() ? 0 : 2 + l.result.size() + 3;
            floor += WireMs(5 + 4 + answer);
            continue;
        }
        ++commands;
        const size_t line = (l.address.empty() ? 0 : l.address.size() + 2) + l.command.size() + 1;
        const size_t reply = 3 + line - 1 + 2 + l.result.size() + 3; // prompt, echo, result, prompt
        floor += std::max<double>(timing.textEscapeWaitMs, WireMs(1));
        floor += std::max<double>(timing.textLongWaitMs, WireMs(line + reply));
    }
    ConClose();
    sim.Stop();

    // Every member's command, and no more than the one probe a port new to the console needs.
    const bool allSent = commands == members && probes <= 1 && others == 0 && ok == 1;
    const double overhead = 100.0 * (measured - floor) / floor;
    const bool within = allSent && overhead <= kMaxOverheadPercent;
    std::printf("apply all, group of %d (pty, %d baud): %d commands, %d probe(s), %.0f ms, floor "
                "%.0f ms, overhead %+.2f %%  %s\n",
                members, kBaud, commands, probes + others, measured, floor, overhead,
                within ? "ok" : (allSent ? "OVER LIMIT" : "FAILED"));
    return within ? 0 : 1;
}
