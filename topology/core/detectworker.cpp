#include "topology/core/detectworker.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/resultcodes.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "platform/trace.h"

#include <cstdio>
#include <cstring>

namespace orv {

// clang-format off
const KeyedText g_DetectStatusText[] = {
    {"1", "Detecting devices: %d found", "正在偵測裝置：已找到 %d 台", "正在检测设备：已找到 %d 台"},
    {"2", "Error !\r\n%s stopped answering.\r\n%d device(s) detected before it stopped.",
          "錯誤 !\r\n%s 停止回應。\r\n停止前共偵測到 %d 台裝置。",
          "错误 !\r\n%s 停止响应。\r\n停止前共检测到 %d 台设备。"},
    {"3", "The device at %s is in Basic mode: it and the devices behind it were not added.",
          "位於 %s 的裝置處於 Basic 模式：它及其後方的裝置未加入。",
          "位于 %s 的设备处于 Basic 模式：它及其后方的设备未加入。"},
    {"4", "The device at %s could not be read (error code 0x%X): it and the devices behind it were not added.",
          "無法讀取位於 %s 的裝置 (錯誤碼 0x%X)：它及其後方的裝置未加入。",
          "无法读取位于 %s 的设备 (错误码 0x%X)：它及其后方的设备未加入。"},
    {"5", "%d more device(s) were not added.", "另有 %d 台裝置未加入。", "另有 %d 台设备未加入。"},
    {"6", "%d device(s) detected before the link failed.", "連線中斷前共偵測到 %d 台裝置。",
          "连接中断前共检测到 %d 台设备。"},
    {"7", "Warning !\r\nA total of %d device(s) detected; not every device was added.",
          "警告 !\r\n共偵測到 %d 台裝置；並非所有裝置都已加入。",
          "警告 !\r\n共检测到 %d 台设备；并非所有设备都已加入。"},
    {"**", "", "", ""},
};
// clang-format on

namespace {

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
    // ends instead of reporting a partial tree as done. So does a read that failed on the link
    // (its connection lost or made anew under it): neither its silence nor what a new
    // connection answered tells anything of the device.
    void CheckLink(int rc) {
        if (!ended && (rc == Err_Write_Failed || ConLinkLost() || TcFailedOnLink())) {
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

    // A device that answered its read, but not with its descriptor: it is not added, and the
    // closing box says so.
    void LeftOut(const uint8_t* packet, int rc) {
        ORV_TRACE("Error !Device %s left out, err = 0x%X\r\n", AddressPacketText(packet).c_str(),
                  rc);
        if (param)
            param->leftOut.push_back({DetectedDeviceText(NodeDescriptor{}, packet), rc});
    }
};

// One more read of node's descriptor (into a scratch record): 1 it answers (anything), 0 it is
// silent, -1 the walk ended meanwhile (the link is gone).
int Answers(const CTuningNode* node, Walk& walk) {
    NodeDescriptor again;
    const int rc = TcGetNodeDescriptor(node->m_bAddressPacket, &again);
    if (rc == Err_None)
        return 1;
    walk.CheckLink(rc);
    if (walk.ended)
        return -1;
    return Silent(rc) ? 0 : 1;
}

// After a silent port: whether its device still answers. A device that answers anything is there;
// one that is silent too ends the walk, named by the first device on its way from the root that
// is silent as well: when the whole link fell silent, that is the device on the link.
bool StillAnswers(const CTuningNode* node, Walk& walk) {
    const int here = Answers(node, walk);
    if (here != 0)
        return here > 0;
    std::vector<const CTuningNode*> way;
    for (const CTuningNode* up = node->m_pParent; up; up = up->m_pParent)
        way.push_back(up);
    const CTuningNode* silent = node;
    for (auto it = way.rbegin(); it != way.rend(); ++it) {
        const int answers = Answers(*it, walk);
        if (answers < 0)
            return false;
        if (answers == 0) {
            silent = *it;
            break;
        }
    }
    walk.DeviceSilent(silent->m_NodeDescX, silent->m_bAddressPacket);
    return false;
}

int DetectNodeIn(CTuningNode* node, int* count, Walk& walk) {
    if (walk.Over())
        return Err_Failed;
    node->m_NodeDescX = NodeDescriptor{};
    int rc = TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX);
    if (rc != Err_None) {
        node->m_pService.reset();
        ORV_TRACE("Error !Node not found\r\n");
        walk.CheckLink(rc);
        if (!walk.ended && !Silent(rc))
            walk.LeftOut(node->m_bAddressPacket, rc);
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

std::string DetectLeftOutText(const std::vector<DetectLeftOut>& leftOut) {
    std::string text;
    for (size_t i = 0; i < leftOut.size() && i < kLeftOutLinesShown; ++i) {
        const DetectLeftOut& d = leftOut[i];
        if (!text.empty())
            text += "\r\n";
        text += d.iResult == Err_Basic_Mode
                    ? FormatText(LocalText(g_DetectStatusText, 3), d.place.c_str())
                    : FormatText(LocalText(g_DetectStatusText, 4), d.place.c_str(), d.iResult);
    }
    if (leftOut.size() > kLeftOutLinesShown)
        text += "\r\n" + FormatText(LocalText(g_DetectStatusText, 5),
                                    static_cast<int>(leftOut.size() - kLeftOutLinesShown));
    return text;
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
    param->leftOut.clear();
    if (start) {
        std::memset(start->m_bAddressPacket, 0, kAddressPacketSize);
        start->m_bAddressPacket[0] = 1;
        start->m_pParent = nullptr;
        Walk walk{control, param};
        // How many devices lie behind the link is known only once the walk is over: the bar
        // shows that it works, and the status counts the devices found.
        if (param->pReport)
            param->pReport->ProgressUnknown();
        // What the caller knew of the start node names it, should it be silent now.
        const NodeDescriptor known = start->m_NodeDescX;
        const int rc = DetectNodeIn(start, &count, walk);
        if (Silent(rc) && !walk.ended)
            walk.DeviceSilent(known, start->m_bAddressPacket);
    }
    param->iCount = count;
    return 0;
}

} // namespace orv
