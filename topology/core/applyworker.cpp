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
    if (!Applicable(n))
        return 0;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    if (IsReceiverType(type))
        return 1;
    if (!IsChainSenderType(type))
        return 0;
    unsigned steps = 0;
    for (int p = 0; p < SinkPortSlots(*n); ++p)
        steps += TakesPortCommand(n->Child(p)) ? 1 : 0;
    return steps + (ExpansionSendOf(*n) != ExpansionSend::None ? 1 : 0);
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

int Fail(IJobReport* report) {
    if (report)
        report->Message(LocalText(g_LinkErr, 5), MsgIcon::Stop);
    ORV_TRACE("Error\r\n");
    return 0;
}

// Sends one command; sent (may be null) counts the commands that went out.
int Send(const CTuningNode& target, int type, const char flags[4], int* sent) {
    if (sent)
        ++*sent;
    return ChainSend(target.m_bAddressPacket, type, flags, kApplyTries);
}

// Passes the run's progress on and keeps its failure: a run of one node ends at its first
// failure, whose box is then the run's closing box.
class KeepFailure : public IJobReport {
public:
    explicit KeepFailure(IJobReport& report) : m_report(report) {}
    void Progress(int pos) override { m_report.Progress(pos); }
    void ProgressPermille(int permille) override { m_report.ProgressPermille(permille); }
    void Status(const std::string& text) override { m_report.Status(text); }
    void Message(const std::string& text, MsgIcon, const std::string&) override {
        if (m_failure.empty())
            m_failure = text;
    }
    const std::string& Failure() const { return m_failure; }

private:
    IJobReport& m_report;
    std::string m_failure;
};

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

int ApplyToNode(CTuningNode* n, int /*value*/, ProgressSteps& progress, IJobReport* report,
                int* sent) {
    if (!Applicable(n))
        return 0;
    const uint8_t type = n->m_NodeDescX.Prod_Type;
    BROADNODE_SETTING own;
    ReadNodeSetting(n, &own);
    char cState[kChainFunctions] = {'*', '*', '*', '*'};
    if (IsReceiverType(type)) {
        progress.Step();
        Flags(cState, own.bLocal[0]);
        return Send(*n, 1, cState, sent) == Err_None ? 1 : Fail(report);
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
        if (Send(*k, 2, cState, sent) != Err_None)
            return Fail(report);
    }

    switch (ExpansionSendOf(*n)) {
    case ExpansionSend::ToExpansion:
        progress.Step();
        GetChainEnableBits(&real, n);
        Flags(cState, real.bLocal[0]);
        if (Send(*n->Child(kExpansionSlot), 2, cState, sent) != Err_None)
            return Fail(report);
        break;
    case ExpansionSend::ToNode:
        progress.Step();
        Flags(cState, own.bLocal[0]);
        if (Send(*n, 1, cState, sent) != Err_None)
            return Fail(report);
        break;
    case ExpansionSend::None:
        break;
    }
    return 1;
}

int ApplyToGroup(CGroupNode* g, ProgressSteps& progress, IJobReport* report, int* sent) {
    // Walked as a loop: a long chain must not deepen the stack.
    int handled = 0;
    for (; g; g = g->m_pNext) {
        CTuningNode* member = g->m_pTNode;
        if (!Applicable(member))
            return handled;
        progress.Step();
        ApplyToNode(member, 0, progress, report, sent); // a failed member does not stop the walk
        handled = 1;
    }
    return handled;
}

int ApplyToAllDevicesThreadProc(ApplyWorkerParam* param) {
    if (!param)
        return 1;
    ORV_TRACE("**************************************\r\n");
    ORV_TRACE("Start ApplyToAllDevicesThreadProc() NodeType = %d...\r\n", param->bMode);
    // The bar moves through the run's report, in proportion to the steps the run will make.
    ProgressSteps progress(param->pReport, RunSteps(*param));
    param->iSent = 0;
    const int ok =
        param->bMode == 0
            ? ApplyToNode(param->pStartNode, param->iValue, progress, param->pReport, &param->iSent)
            : ApplyToGroup(param->pGroupChain, progress, param->pReport, &param->iSent);
    if (ok == 1) {
        ORV_TRACE("End  ApplyToAllDevicesThreadProc() \r\n");
        // On to its end: a bar that stopped short of it (a member that failed) never falls back.
        progress.Sweep();
    }
    param->iOk = ok;
    return 0;
}

JobEnd RunApplyJob(ApplyWorkerParam* param, IJobReport& report) {
    JobEnd end;
    if (!param)
        return end;
    // A group walk goes on after a failed member: its failures show as they come. The run of
    // one node ends at its failure, which the end handler shows once the status and the bar say
    // the run is over.
    KeepFailure kept(report);
    param->pReport = param->bMode == 0 ? static_cast<IJobReport*>(&kept) : &report;
    ApplyToAllDevicesThreadProc(param);
    param->pReport = nullptr;
    end.iResult = param->iOk;
    if (param->iOk == 1 && param->iSent == 0) {
        // Nothing stands where the settings go: the run says so, not that they were applied.
        end.iMessageRow = param->bMode == 0 ? kRowNothingToSendNode : kRowNothingToSendGroup;
        end.text = LocalText(g_WorkerMsg, end.iMessageRow);
    } else if (param->iOk == 1) {
        end.bDone = true;
        end.iMessageRow = 5;
        end.text = LocalText(g_WorkerMsg, 5);
    } else {
        end.text = kept.Failure();
    }
    return end;
}

} // namespace orv
