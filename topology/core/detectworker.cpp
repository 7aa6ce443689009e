#include "topology/core/detectworker.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/resultcodes.h"
#include "link/tuningcontrol.h"
#include "platform/trace.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace orv {

// clang-format off
const KeyedText g_DetectStatusText[] = {
    {"1", "Detecting devices: %d found", "正在偵測裝置：已找到 %d 台", "正在检测设备：已找到 %d 台"},
    {"2", "Error !\r\n%s stopped answering.\r\n%d device(s) detected before it stopped.",
          "錯誤 !\r\n%s 停止回應。\r\n停止前共偵測到 %d 台裝置。",
          "错误 !\r\n%s 停止响应。\r\n停止前共检测到 %d 台设备。"},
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

// No reply at all, or one that broke off: what an empty port gives, and a device that no longer
// answers.
bool Silent(int rc) {
    return rc == Err_No_Sync_Byte || rc == Err_Failed;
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

    // A link that can no longer carry bytes makes every further read silent too, so the walk
    // ends instead of reporting a partial tree as done.
    void CheckLink(int rc) {
        if (!ended && (rc == Err_Write_Failed || ConLinkLost())) {
            ended = true;
            if (param)
                param->iLinkError = rc;
        }
    }

    void DeviceSilent(const NodeDescriptor& desc, const uint8_t* packet) {
        ended = true;
        ORV_TRACE("Error !Device %s stopped answering\r\n", AddressPacketText(packet).c_str());
        if (param)
            param->sSilentDevice = DetectedDeviceText(desc, packet);
    }
};

// After a silent port: whether its device still answers (its descriptor read once more, into a
// scratch record). A device that answers anything is there; one that is silent too ends the walk.
bool StillAnswers(const CTuningNode* node, Walk& walk) {
    NodeDescriptor again;
    const int rc = TcGetNodeDescriptor(node->m_bAddressPacket, &again);
    if (rc == Err_None)
        return true;
    walk.CheckLink(rc);
    if (walk.ended)
        return false;
    if (!Silent(rc))
        return true;
    walk.DeviceSilent(node->m_NodeDescX, node->m_bAddressPacket);
    return false;
}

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
        walk.CheckLink(rc);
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
        const int childRc = DetectNodeIn(child, count, walk);
        if (childRc != Err_None) {
            node->ReleaseChild(j); // freed here; its destructor takes the node count down
            // A silent port is empty only while the device it belongs to still answers.
            if (Silent(childRc) && !walk.Over() && !StillAnswers(node, walk))
                return Err_None;
        }
        DetectStep(3);
    }
    return Err_None;
}

} // namespace

std::string DetectedDeviceText(const NodeDescriptor& desc,
                               const uint8_t packet[kAddressPacketSize]) {
    std::string name = ProdTypeName(desc.Prod_Type);
    if (name.empty())
        name = ShownProductCodeText(desc);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    const int layers = packet[0] > kMaxPacketLayers ? kMaxPacketLayers : packet[0];
    std::string place;
    char hex[4];
    for (int i = 0; i < layers; ++i) {
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : ".%02X", packet[2 + i]);
        place += hex;
    }
    if (name.empty())
        return "(" + place + ")";
    return name + " (" + place + ")";
}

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
    param->sSilentDevice.clear();
    param->bStopped = false;
    if (start) {
        std::memset(start->m_bAddressPacket, 0, kAddressPacketSize);
        start->m_bAddressPacket[0] = 1;
        start->m_pParent = nullptr;
        g_pProgressCtrl = param->pProgress;
        g_iProgressPos = 0;
        g_bProgressRunning = 1;
        Walk walk{control, param};
        // What the caller knew of the start node names it, should it be silent now.
        const NodeDescriptor known = start->m_NodeDescX;
        const int rc = DetectNodeIn(start, &count, walk);
        if (Silent(rc) && !walk.ended)
            walk.DeviceSilent(known, start->m_bAddressPacket);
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
