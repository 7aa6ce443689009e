#pragma once
// Topology detection: a worker thread reads each device's descriptor, probes its Tx ports and
// builds a tree that no view sees until the UI thread installs it. Also the shared progress
// stepping that every long worker uses, and the workers' text table.
#include "link/texttable.h"
#include "topology/node.h"

#include <atomic>
#include <functional>
#include <memory>

namespace orv {

// The progress bar as the workers see it: SetPos may be called from any thread.
class IProgressCtrl {
public:
    virtual ~IProgressCtrl() = default;
    virtual void SetPos(int pos) = 0;
};

// Shared by detection, apply-to-all and the hand-built construction; one of them at a time.
extern std::atomic<unsigned> g_iProgressPos;
extern std::atomic<IProgressCtrl*> g_pProgressCtrl;
extern std::atomic<int> g_bProgressRunning;

// One step of the slow animation: bar := pos / 4, pos grows by 1 and wraps to 0 above 400.
void StepProgress();

// The worker parameter block. Detection fills the start node, the progress bar and onDetected.
struct WorkerParam {
    // Detection: the detached root the worker owns and walks; handed back through onDetected.
    std::unique_ptr<CTuningNode> pDetectRoot;
    CTuningNode* pStartNode = nullptr;
    IProgressCtrl* pProgress = nullptr;
    // Runs on the UI thread when the walk ended: the finished tree and the detection count. It
    // installs the tree, shows the closing box and clears g_bWorkerBusy.
    std::function<void(std::unique_ptr<CTuningNode> root, int count)> onDetected;
    uint8_t bMode = 0;
    int iValue = 0;
};

extern WorkerParam g_WorkerParam;

// The worker's body: returns 1 for a null parameter, else 0. Touches no widget: the end is
// posted to the UI thread.
int DetectTopologyThreadProc(WorkerParam* param);

// Reads node's descriptor and, recursively, the devices on its Tx ports. Returns 128 when the
// node's descriptor was read, else the failed read's code; *count counts the nodes read.
int DetectNode(CTuningNode* node, int* count);

// Rows 1..22 and 25 of the workers' texts (the detection uses 21 and 22).
extern const KeyedText g_WorkerMsg[];

} // namespace orv
