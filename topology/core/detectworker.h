#pragma once
// Topology detection: a worker thread reads each device's descriptor, probes its Tx ports and
// builds a tree that no view sees until the UI thread installs it.
#include "session/jobrunner.h"
#include "session/progress.h"
#include "session/workermsg.h"
#include "topology/core/node.h"

#include <atomic>
#include <memory>

namespace orv {

// The detection's own parameter record: the detached root the worker owns and walks (handed
// back to the UI thread at the end) and the job report.
struct WorkerParam {
    std::unique_ptr<CTuningNode> pDetectRoot;
    CTuningNode* pStartNode = nullptr;
    uint8_t bMode = 0;
    int iValue = 0;
    // Where the walk says what it does (devices found so far) and moves the progress bar; may
    // be null.
    IJobReport* pReport = nullptr;
    // Set by the walk: the number of devices read.
    int iCount = 0;
    // Set by the walk when it ended early: the link was lost (the failed read's code) ...
    int iLinkError = 0;
    // ... or a stop was asked for.
    bool bStopped = false;
};

// Texts the walk shows in the status bar (row 1: "%d device(s) found").
extern const KeyedText g_DetectStatusText[];

// The worker's body: walks the tree from the root (or the start node). It stops at the next
// read when control asks (bStopped), and when the link is lost (a write fails, the port hangs
// up, the connection drops: iLinkError), instead of reading every remaining port into a
// time-out. Returns 1 for a null parameter, else 0. Touches no widget and no view.
int DetectTopologyThreadProc(WorkerParam* param, JobControl* control = nullptr);

// Reads node's descriptor and, recursively, the devices on its Tx ports. Returns 128 when the
// node's descriptor was read, else the failed read's code; *count counts the nodes read.
int DetectNode(CTuningNode* node, int* count);

} // namespace orv
