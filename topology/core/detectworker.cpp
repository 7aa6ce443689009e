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

// The detection's own coarse step: bar := pos, then pos += step, wrapping above 100.
void DetectStep(unsigned step) {
    SetProgressBar(static_cast<int>(g_iProgressPos.load()));
    unsigned pos = g_iProgressPos.load() + step;
    g_iProgressPos = pos > 100 ? 0 : pos;
}

// What one walk carries besides the node: the stop request, the report and the way it ended.
struct Walk {
    JobControl* control = nullptr;
    WorkerParam* param = nullptr;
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
    DetectStep(1);
    node->m_NodeDescX = NodeDescriptor{};
    int rc = TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX);
    DetectStep(3);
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
        DetectStep(3);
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
        g_pProgressCtrl = param->pProgress;
        g_iProgressPos = 0;
        g_bProgressRunning = 1;
        Walk walk{control, param};
        DetectNodeIn(start, &count, walk);
        while (!param->bStopped && g_iProgressPos.load() <= 100) {
            SetProgressBar(static_cast<int>(g_iProgressPos.load()));
            g_iProgressPos += 4;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        g_bProgressRunning = 0;
    }
    param->iCount = count;
    return 0;
}

} // namespace orv
