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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

// One command a run sent: the device it went to and whether that device took it.
struct ApplyCommand {
    const CTuningNode* pTarget = nullptr;
    bool bTaken = false;
};

// What became of one device of a run: a group's member, or, in the run of one node, each device
// a command goes to. Applied: all its commands were taken; Failed: one was not (pFailedAt is the
// device it went to: the device itself, or for a member one on its links); NotSent: the run of
// one node had stopped at an earlier failure.
enum class ApplyOutcome : uint8_t { Applied, Failed, NotSent };
struct ApplyDeviceOutcome {
    const CTuningNode* pDevice = nullptr;
    const CTuningNode* pFailedAt = nullptr;
    ApplyOutcome outcome = ApplyOutcome::Applied;
};

struct ApplyWorkerParam {
    // 0: the start node and its direct links; any other value: the group chain.
    uint8_t bMode = 0;
    CTuningNode* pStartNode = nullptr;
    int iValue = 0; // handed to ApplyToNode, which does not use it
    CGroupNode* pGroupChain = nullptr;
    // Where the bar moves (on the UI thread, never waited for); may be null.
    IJobReport* pReport = nullptr;
    // Set by the run: 1 when it ended well (a "Done !" box is due, when something was sent and
    // every device took it).
    int iOk = 0;
    // Set by the run: the commands it sent.
    int iSent = 0;
    // Set by the run: each of its devices, in the run's order, and what became of it. The
    // pointers point into the copies below.
    std::vector<ApplyDeviceOutcome> outcomes;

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
// failed (the run of the node stops there). Each command steps progress; commands (may be null)
// notes each command sent and whether it was taken.
int ApplyToNode(CTuningNode* node, int value, ProgressSteps& progress,
                std::vector<ApplyCommand>* commands = nullptr);
// The devices ApplyToNode sends to when every command goes, in its order.
std::vector<const CTuningNode*> ApplyTargets(const CTuningNode* node);
// 1 when the record had a usable member (the rest of the chain has then been walked). A failed
// member does not stop the walk; outcomes (may be null) gets each member walked.
int ApplyToGroup(CGroupNode* group, ProgressSteps& progress,
                 std::vector<ApplyCommand>* commands = nullptr,
                 std::vector<ApplyDeviceOutcome>* outcomes = nullptr);

// Whether a device of the run did not get its settings.
bool ApplyRunFailed(const ApplyWorkerParam& param);
// The closing box of a run in which a device did not get its settings: the devices that did not
// (each named by nameOf, with the device whose command failed when that is another, or that it
// was not sent to; at most kApplyNamesShown of them, then how many more), then how many others
// did. Empty when every device did.
inline constexpr size_t kApplyNamesShown = 8;
std::string ApplyFailureText(const ApplyWorkerParam& param,
                             const std::function<std::string(const CTuningNode*)>& nameOf);

// The rows of g_WorkerMsg of a run that ended well with nothing sent: no device stands on the
// ports of the node (its own run), or of the group's devices.
inline constexpr int kRowNothingToSendNode = 28;
inline constexpr int kRowNothingToSendGroup = 29;
// The rows of the closing box of a run in which a device did not get its settings: its first
// line, a device whose command to another failed, a device not sent to, how many more were not
// named, and how many others did get their settings.
inline constexpr int kRowNotApplied = 30;
inline constexpr int kRowNotAppliedAt = 31;
inline constexpr int kRowNotSent = 32;
inline constexpr int kRowMoreNotApplied = 33;
inline constexpr int kRowAppliedOthers = 34;

// Runs the record as a job body: progress through the report, and a JobEnd whose iResult is
// iOk and whose message row is 5 ("Done !", the run done) when it ended well and every device
// took its settings, or one of the nothing-to-send rows (the run not done) when it ended well
// without sending anything. A run in which a device did not get its settings is not done and
// shows nothing as it goes: its end (message row 0, no text) leaves the one closing box to the
// end handler, which names the devices from the record's outcomes (ApplyFailureText).
JobEnd RunApplyJob(ApplyWorkerParam* param, IJobReport& report);

} // namespace orv
