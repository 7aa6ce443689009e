#include "topology/core/detectworker.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "platform/trace.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace orv {

// clang-format off
const KeyedText g_DetectStatusText[] = {
    {"1", "Detecting devices: %d found", "正在偵測裝置：已找到 %d 台", "正在检测设备：已找到 %d 台"},
    {"**", "", "", ""},
};
// clang-format on

namespace {

// What one walk carries besides the node: the stop request, the report, the bar's steps and
// the way it ended.
struct Walk {
    JobControl* control = nullptr;
    WorkerParam* param = nullptr;
    ProgressSteps progress{param ? param->pReport : nullptr};
    bool ended = false;

    bool Over() {
        if (!ended && control && control->StopRequested()) {
            ended = true;
            if (param)
                param->bStopped = true;
        }
        return ended;
    }
};

int DetectNodeIn(CTuningNode* node, int* count, Walk& walk) {
    if (walk.Over())
        return Err_Failed;
    walk.progress.DetectStep(1);
    node->m_NodeDescX = NodeDescriptor{};
    int rc = TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX);
    walk.progress.DetectStep(3);
    if (rc != Err_None) {
        node->m_pService.reset();
        ORV_TRACE("Error !Node not found\r\n");
        // An empty port is silent; a link that can no longer carry bytes makes every further
        // read silent too, so the walk ends here instead of reporting a partial tree as done.
        if (!walk.ended && (rc == Err_Write_Failed || ConLinkLost())) {
            walk.ended = true;
            if (walk.param)
                walk.param->iLinkError = rc;
        }
        return rc;
    }
    ++*count;
    if (walk.param && walk.param->pReport)
        walk.param->pReport->Status(FormatText(LocalText(g_DetectStatusText, 1), *count));
    node->m_pService = std::make_unique<TNODE_SERVICE>();
    if (!(node->m_NodeDescX.wDeviceFlags & kDeviceSinkPorts))
        return Err_None;
    // A packet holds 7 layers: a node of 7 layers has no addressable children.
    if (node->m_bAddressPacket[0] >= kMaxPacketLayers)
        return Err_None;
    const int ports = SinkPortSlots(*node);
    for (int j = 0; j < ports && !walk.Over(); ++j) {
        CTuningNode* child = node->SetChild(j, Create());
        if (!child || !SetChildAddress(node, static_cast<uint8_t>(j))) {
            node->ReleaseChild(j);
            continue;
        }
        if (DetectNodeIn(child, count, walk) != Err_None)
            node->ReleaseChild(j); // freed here; its destructor takes the node count down
        walk.progress.DetectStep(3);
    }
    return Err_None;
}

} // namespace

int DetectNode(CTuningNode* node, int* count) {
    Walk walk;
    return DetectNodeIn(node, count, walk);
}

int DetectTopologyThreadProc(WorkerParam* param, JobControl* control) {
    if (!param)
        return 1;
    CTuningNode* start = param->pDetectRoot ? param->pDetectRoot.get() : param->pStartNode;
    int count = 0;
    param->iLinkError = 0;
    param->bStopped = false;
    if (start) {
        std::memset(start->m_bAddressPacket, 0, kAddressPacketSize);
        start->m_bAddressPacket[0] = 1;
        start->m_pParent = nullptr;
        Walk walk{control, param};
        DetectNodeIn(start, &count, walk);
        if (!param->bStopped)
            walk.progress.Sweep([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }
    param->iCount = count;
    return 0;
}

} // namespace orv
