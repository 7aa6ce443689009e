#pragma once
// Apply-to-all: the broadcast-chain switch state stored in the topology is sent to the devices,
// for one node and the devices on its direct links, or for every member of a group chain. It
// runs as a job: the UI thread copies what the run reads (the nodes, their ancestors and their
// direct children, the group chain) into the job's parameter record, so the worker never reads
// the live topology, touches no widget and shows no box itself.
#include "session/jobrunner.h"
#include "session/progress.h"
#include "topology/core/groupnode.h"
#include "topology/core/node.h"

#include <memory>
#include <vector>

namespace orv {

struct ApplyWorkerParam {
    // 0: the start node and its direct links; any other value: the group chain.
    uint8_t bMode = 0;
    CTuningNode* pStartNode = nullptr;
    int iValue = 0; // handed to ApplyToNode, which does not use it
    CGroupNode* pGroupChain = nullptr;
    // Where the bar moves and failures are shown (on the UI thread, never waited for); may be
    // null.
    IJobReport* pReport = nullptr;
    // Set by the run: 1 when it ended well (a "Done !" box is due, when something was sent).
    int iOk = 0;
    // Set by the run: the commands it sent.
    int iSent = 0;

    // The copies the pointers above point into.
    std::vector<std::unique_ptr<CTuningNode>> m_Copies;
    std::vector<std::unique_ptr<CGroupNode>> m_GroupCopies;
};

// Copies of node (with its ancestors and its direct children, without their children) owned by
// param; returns the copy of node. Null for a null node.
CTuningNode* CopyNodeForApply(ApplyWorkerParam* param, const CTuningNode* node);
// The record of a run: mode 0 copies start; other modes copy chain and the members after it.
std::unique_ptr<ApplyWorkerParam> MakeApplyWorkerParam(uint8_t mode, const CTuningNode* start,
                                                       const CGroupNode* chain, int value);

// The worker's body: 1 for a null record, else 0 (the outcome is in iOk).
int ApplyToAllDevicesThreadProc(ApplyWorkerParam* param);
// 1 when the node was handled (also with nothing to send), 0 when it was refused or a command
// failed (its message is then reported). Each command steps progress; sent (may be null) counts
// the commands sent.
int ApplyToNode(CTuningNode* node, int value, ProgressSteps& progress, IJobReport* report = nullptr,
                int* sent = nullptr);
// 1 when the record had a usable member (the rest of the chain has then been walked).
int ApplyToGroup(CGroupNode* group, ProgressSteps& progress, IJobReport* report = nullptr,
                 int* sent = nullptr);

// The rows of g_WorkerMsg of a run that ended well with nothing sent: no device stands on the
// ports of the node (its own run), or of the group's devices.
inline constexpr int kRowNothingToSendNode = 28;
inline constexpr int kRowNothingToSendGroup = 29;

// Runs the record as a job body: progress through the report, and a JobEnd whose iResult is
// iOk and whose message row is 5 ("Done !", the run done) when it ended well, or one of the
// nothing-to-send rows (the run not done) when it ended well without sending anything. A group
// walk's failures go through the report as they come; the failure that ends a run of one node is
// the JobEnd's text (message row 0), for the end handler to show.
JobEnd RunApplyJob(ApplyWorkerParam* param, IJobReport& report);

} // namespace orv
