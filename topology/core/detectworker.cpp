#include "topology/core/detectworker.h"

#include "link/common.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "platform/trace.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace orv {

namespace {

// The detection's own coarse step: bar := pos, then pos += step, wrapping above 100.
void DetectStep(unsigned step) {
    SetProgressBar(static_cast<int>(g_iProgressPos.load()));
    unsigned pos = g_iProgressPos.load() + step;
    g_iProgressPos = pos > 100 ? 0 : pos;
}

} // namespace

int DetectNode(CTuningNode* node, int* count) {
    DetectStep(1);
    node->m_NodeDescX = NodeDescriptor{};
    int rc = TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX);
    DetectStep(3);
    if (rc != Err_None) {
        node->m_pService.reset();
        ORV_TRACE("Error !Node not found\r\n");
        return rc;
    }
    ++*count;
    node->m_pService = std::make_unique<TNODE_SERVICE>();
    if (!(node->m_NodeDescX.wDeviceFlags & kDeviceSinkPorts))
        return Err_None;
    // A packet holds 7 layers: a node of 7 layers has no addressable children.
    if (node->m_bAddressPacket[0] >= kMaxPacketLayers)
        return Err_None;
    const int ports = SinkPortSlots(*node);
    for (int j = 0; j < ports; ++j) {
        CTuningNode* child = node->SetChild(j, Create());
        if (!child || !SetChildAddress(node, static_cast<uint8_t>(j))) {
            node->ReleaseChild(j);
            continue;
        }
        if (DetectNode(child, count) != Err_None)
            node->ReleaseChild(j); // freed here; its destructor takes the node count down
        DetectStep(3);
    }
    return Err_None;
}

int DetectTopologyThreadProc(WorkerParam* param, JobControl* /*control*/) {
    if (!param)
        return 1;
    CTuningNode* start = param->pDetectRoot ? param->pDetectRoot.get() : param->pStartNode;
    int count = 0;
    if (start) {
        std::memset(start->m_bAddressPacket, 0, kAddressPacketSize);
        start->m_bAddressPacket[0] = 1;
        start->m_pParent = nullptr;
        g_pProgressCtrl = param->pProgress;
        g_iProgressPos = 0;
        g_bProgressRunning = 1;
        DetectNode(start, &count);
        while (g_iProgressPos.load() <= 100) {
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
