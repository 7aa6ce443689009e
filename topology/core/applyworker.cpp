#include "topology/core/applyworker.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "platform/trace.h"
#include "session/productkind.h"
#include "session/workermsg.h"
#include "topology/core/broadnode.h"
#include "topology/core/chainlink.h"

#include <cstring>

namespace orv {

namespace {

// Every command of the run gets two tries.
constexpr int kApplyTries = 2;

// A node without its children: what the run reads of it.
std::unique_ptr<CTuningNode> ShallowCopy(const CTuningNode& n) {
    auto c = Create();
    std::memcpy(c->m_bAddressPacket, n.m_bAddressPacket, kAddressPacketSize);
    c->m_NodeDescX = n.m_NodeDescX;
    if (n.m_pService)
        c->m_pService = std::make_unique<TNODE_SERVICE>(*n.m_pService);
    c->m_bGroupNo = n.m_bGroupNo;
    c->m_bKXRDeviceType = n.m_bKXRDeviceType;
    c->m_bParentPort = n.m_bParentPort;
    return c;
}

void Flags(char out[4], uint8_t bits) {
    for (int f = 0; f < kChainFunctions; ++f)
        out[f] = (bits >> f) & 1 ? '1' : '0';
}

// Whether the device on one of a node's Tx ports gets the port's switches: a splitter, repeater
// or receiver does; empty ports and displays get nothing.
bool TakesPortCommand(const CTuningNode* child) {
    if (!child)
        return false;
    const uint8_t t = child->m_NodeDescX.Prod_Type;
    return IsTxSplitterOrRepeaterType(t) || IsReceiverType(t);
}

// What a splitter, extender or repeater sends for its expansion link: the transmitter behind it
// its switches, or, with nothing behind it, itself its own; nothing without such a link or more
// than one expansion hop out.
enum class ExpansionSend { None, ToExpansion, ToNode };
ExpansionSend ExpansionSendOf(const CTuningNode& n) {
    const CTuningNode* e = n.Child(kExpansionSlot);
    const int layers = n.m_bAddressPacket[0];
    if (!(n.m_NodeDescX.wDeviceFlags & kDeviceExpansionPort) || !e || layers <= 1 ||
        layers > kMaxPacketLayers || (n.m_bAddressPacket[1 + layers] >> 4) >= 2)
        return ExpansionSend::None;
    const uint8_t et = e->m_NodeDescX.Prod_Type;
    if (IsTxSplitterType(et))
        return ExpansionSend::ToExpansion;
    return IsNoDeviceType(et) ? ExpansionSend::ToNode : ExpansionSend::None;
}

bool Applicable(const CTuningNode* n) {
    return n && n->m_pService && IsDeviceKind(n->m_bKXRDeviceType);
}

// The steps ApplyToNode makes for n when every command goes: one per command.
unsigned NodeSteps(const CTuningNode* n) {
    return static_cast<unsigned>(ApplyTargets(n).size());
}

// The steps of a whole run, so that its bar moves in proportion and only forward, however long
// the group: a group member's own step and its commands, up to the first member the walk stops
// at.
unsigned RunSteps(const ApplyWorkerParam& param) {
    if (param.bMode == 0)
        return NodeSteps(param.pStartNode);
    unsigned steps = 0;
    for (const CGroupNode* g = param.pGroupChain; g && Applicable(g->m_pTNode); g = g->m_pNext)
        steps += 1 + NodeSteps(g->m_pTNode);
    return steps;
}

// A command that was not taken ends the run of its node; what failed is in the run's commands.
int Fail() {
    ORV_TRACE("Error\r\n");
    return 0;
}

// Sends one command; commands (may be null) notes it and whether its device took it.
int Send(const CTuningNode& target, int type, const char flags[4],
         std::vector<ApplyCommand>* commands) {
    const int rc = ChainSend(target.m_bAddressPacket, type, flags, kApplyTries);
    if (commands)
        commands->push_back({&target, rc == Err_None});
    return rc;
}

// What became of each device the run of one node sends to: taken, failed, or not sent after
// the failure that stopped it.
std::vector<ApplyDeviceOutcome> NodeOutcomes(const CTuningNode* n,
                                             const std::vector<ApplyCommand>& commands) {
    std::vector<ApplyDeviceOutcome> outcomes;
    for (const CTuningNode* target : ApplyTargets(n)) {
        ApplyDeviceOutcome o{target, nullptr, ApplyOutcome::NotSent};
        for (const ApplyCommand& c : commands) {
            if (c.pTarget != target)
                continue;
            o.outcome = c.bTaken ? ApplyOutcome::Applied : ApplyOutcome::Failed;
            o.pFailedAt = c.bTaken ? nullptr : target;
            if (!c.bTaken)
                break;
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

} // namespace

CTuningNode* CopyNodeForApply(ApplyWorkerParam* param, const CTuningNode* node) {
    if (!param || !node)
        return nullptr;
    std::unique_ptr<CTuningNode> top = ShallowCopy(*node);
    CTuningNode* copy = top.get();
    for (int slot = 0; slot < kChildSlots; ++slot)
        if (const CTuningNode* child = node->Child(slot))
            copy->SetChild(slot, ShallowCopy(*child));
    // The ancestors, for the links above the node.
    const CTuningNode* below = node;
    for (const CTuningNode* up = node->m_pParent; up; below = up, up = up->m_pParent) {
        const int slot = SlotInParent(*up, below);
        if (slot < 0)
            break;
        std::unique_ptr<CTuningNode> parent = ShallowCopy(*up);
        parent->SetChild(slot, std::move(top));
        top = std::move(parent);
    }
    param->m_Copies.push_back(std::move(top));
    return copy;
}

std::unique_ptr<ApplyWorkerParam> MakeApplyWorkerParam(uint8_t mode, const CTuningNode* start,
                                                       const CGroupNode* chain, int value) {
    auto param = std::make_unique<ApplyWorkerParam>();
    param->bMode = mode;
    param->iValue = value;
    if (mode == 0) {
        param->pStartNode = CopyNodeForApply(param.get(), start);
        return param;
    }
    CGroupNode* last = nullptr;
    for (const CGroupNode* g = chain; g; g = g->m_pNext) {
        auto copy = std::make_unique<CGroupNode>(*g);
        copy->m_hItem = 0;
        copy->m_pNext = nullptr;
        copy->m_pParent = last;
        copy->m_pTNode = CopyNodeForApply(param.get(), g->m_pTNode);
        CGroupNode* raw = copy.get();
        if (last)
            last->m_pNext = raw;
        else
            param->pGroupChain = raw;
        last = raw;
        param->m_GroupCopies.push_back(std::move(copy));
    }
    return param;
}

std::vector<const CTuningNode*> ApplyTargets(const CTuningNode* n) {
    std::vector<const CTuningNode*> targets;
    if (!Applicable(n))
        return targets;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    if (IsReceiverType(type)) {
        targets.push_back(n);
        return targets;
    }
    if (!IsChainSenderType(type))
        return targets;
    for (int p = 0; p < SinkPortSlots(*n); ++p)
        if (TakesPortCommand(n->Child(p)))
            targets.push_back(n->Child(p));
    switch (ExpansionSendOf(*n)) {
    case ExpansionSend::ToExpansion:
        targets.push_back(n->Child(kExpansionSlot));
        break;
    case ExpansionSend::ToNode:
        targets.push_back(n);
        break;
    case ExpansionSend::None:
        break;
    }
    return targets;
}

int ApplyToNode(CTuningNode* n, int /*value*/, ProgressSteps& progress,
                std::vector<ApplyCommand>* commands) {
    if (!Applicable(n))
        return 0;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    BROADNODE_SETTING own;
    ReadNodeSetting(n, &own);
    char cState[kChainFunctions] = {'*', '*', '*', '*'};
    if (IsReceiverType(type)) {
        progress.Step();
        Flags(cState, own.bLocal[0]);
        return Send(*n, 1, cState, commands) == Err_None ? 1 : Fail();
    }
    if (!IsChainSenderType(type))
        return 1;

    BROADNODE_SETTING real;
    const int ports = SinkPortSlots(*n);
    for (int p = 0; p < ports; ++p) {
        const CTuningNode* k = n->Child(p);
        if (!TakesPortCommand(k))
            continue;
        progress.Step();
        GetChainEnableBits(&real, n);
        for (int f = 0; f < kChainFunctions; ++f)
            cState[f] = real.MaskBit(f, p) ? '1' : '0';
        if (Send(*k, 2, cState, commands) != Err_None)
            return Fail();
    }

    switch (ExpansionSendOf(*n)) {
    case ExpansionSend::ToExpansion:
        progress.Step();
        GetChainEnableBits(&real, n);
        Flags(cState, real.bLocal[0]);
        if (Send(*n->Child(kExpansionSlot), 2, cState, commands) != Err_None)
            return Fail();
        break;
    case ExpansionSend::ToNode:
        progress.Step();
        Flags(cState, own.bLocal[0]);
        if (Send(*n, 1, cState, commands) != Err_None)
            return Fail();
        break;
    case ExpansionSend::None:
        break;
    }
    return 1;
}

int ApplyToGroup(CGroupNode* g, ProgressSteps& progress, std::vector<ApplyCommand>* commands,
                 std::vector<ApplyDeviceOutcome>* outcomes) {
    // The failed command names the device a member's failure came from.
    std::vector<ApplyCommand> own;
    std::vector<ApplyCommand>* sent = commands ? commands : &own;
    // Walked as a loop: a long chain must not deepen the stack.
    int handled = 0;
    for (; g; g = g->m_pNext) {
        CTuningNode* member = g->m_pTNode;
        if (!Applicable(member))
            return handled;
        progress.Step();
        // A failed member does not stop the walk.
        const bool taken = ApplyToNode(member, 0, progress, sent) == 1;
        if (outcomes) {
            ApplyDeviceOutcome o{member};
            if (!taken) {
                o.outcome = ApplyOutcome::Failed;
                o.pFailedAt = sent->empty() ? member : sent->back().pTarget;
            }
            outcomes->push_back(o);
        }
        handled = 1;
    }
    return handled;
}

bool ApplyRunFailed(const ApplyWorkerParam& param) {
    for (const ApplyDeviceOutcome& o : param.outcomes)
        if (o.outcome != ApplyOutcome::Applied)
            return true;
    return false;
}

std::string ApplyFailureText(const ApplyWorkerParam& param,
                             const std::function<std::string(const CTuningNode*)>& nameOf) {
    std::string lines;
    size_t notApplied = 0;
    int applied = 0;
    for (const ApplyDeviceOutcome& o : param.outcomes) {
        if (o.outcome == ApplyOutcome::Applied) {
            ++applied;
            continue;
        }
        // However large the group, the box stays within the screen.
        if (++notApplied > kApplyNamesShown)
            continue;
        const std::string name = nameOf(o.pDevice);
        lines += "\r\n";
        if (o.outcome == ApplyOutcome::NotSent)
            lines += FormatText(LocalText(g_WorkerMsg, kRowNotSent), name.c_str());
        else if (o.pFailedAt && o.pFailedAt != o.pDevice)
            lines += FormatText(LocalText(g_WorkerMsg, kRowNotAppliedAt), name.c_str(),
                                nameOf(o.pFailedAt).c_str());
        else
            lines += name;
    }
    if (notApplied == 0)
        return {};
    std::string text = LocalText(g_WorkerMsg, kRowNotApplied) + lines;
    if (notApplied > kApplyNamesShown)
        text += "\r\n" + FormatText(LocalText(g_WorkerMsg, kRowMoreNotApplied),
                                    static_cast<int>(notApplied - kApplyNamesShown));
    if (applied > 0)
        text += "\r\n\r\n" + FormatText(LocalText(g_WorkerMsg, kRowAppliedOthers), applied);
    return text;
}

int ApplyToAllDevicesThreadProc(ApplyWorkerParam* param) {
    if (!param)
        return 1;
    ORV_TRACE("**************************************\r\n");
    ORV_TRACE("Start ApplyToAllDevicesThreadProc() NodeType = %d...\r\n", param->bMode);
    // The bar moves through the run's report, in proportion to the steps the run will make.
    ProgressSteps progress(param->pReport, RunSteps(*param));
    std::vector<ApplyCommand> commands;
    param->outcomes.clear();
    int ok = 0;
    if (param->bMode == 0) {
        ok = ApplyToNode(param->pStartNode, param->iValue, progress, &commands);
        param->outcomes = NodeOutcomes(param->pStartNode, commands);
    } else {
        ok = ApplyToGroup(param->pGroupChain, progress, &commands, &param->outcomes);
    }
    param->iSent = static_cast<int>(commands.size());
    if (ok == 1) {
        ORV_TRACE("End  ApplyToAllDevicesThreadProc() \r\n");
        // On to its end, only when every device took its settings: a bar that stopped short at
        // a failure does not say the run got through.
        if (!ApplyRunFailed(*param))
            progress.Sweep();
    }
    param->iOk = ok;
    return 0;
}

JobEnd RunApplyJob(ApplyWorkerParam* param, IJobReport& report) {
    JobEnd end;
    if (!param)
        return end;
    param->pReport = &report;
    ApplyToAllDevicesThreadProc(param);
    param->pReport = nullptr;
    end.iResult = param->iOk;
    if (ApplyRunFailed(*param)) {
        // Not done: the end handler names the devices that did not get their settings.
        return end;
    }
    if (param->iOk == 1 && param->iSent == 0) {
        // Nothing stands where the settings go: the run says so, not that they were applied.
        end.iMessageRow = param->bMode == 0 ? kRowNothingToSendNode : kRowNothingToSendGroup;
        end.text = LocalText(g_WorkerMsg, end.iMessageRow);
    } else if (param->iOk == 1) {
        end.bDone = true;
        end.iMessageRow = 5;
        end.text = LocalText(g_WorkerMsg, 5);
    }
    return end;
}

} // namespace orv
