// topology_file: Save and Open of topology files of growing size. Hand-built chains of a few
// hundred nodes (grown with the editing rules) and detected trees of several thousand nodes, each
// timed twice: the file alone (encode and replacing write, read and decode) and in the tree view
// (Save, and Open with the tree's items and groups). Prints the median of the runs per size and
// the time per node, so the growth with the node count shows.
//   topology_file [runs (default 7)]
#include "bench/benchsim.h"
#include "platform/fileio.h"
#include "session/productkind.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/devicetyperows.h"
#include "topology/core/handbuilt.h"
#include "topology/core/topologyedit.h"
#include "topology/core/topologyfile.h"
#include "topology/leftview.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orv;
using orvbench::NowMs;

namespace {

double MedianMs(int runs, const std::function<void()>& body) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        body();
        t.push_back(NowMs() - start);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

int CountNodes(const CTuningNode* n) {
    if (!n)
        return 0;
    int c = 1;
    for (int s = 0; s < kChildSlots; ++s)
        c += CountNodes(n->Child(s));
    return c;
}

// A hand-built chain grown breadth-first: every empty port gets the first device the type
// dialog would offer there (repeaters and transmitters alternate with receivers), until the
// chain has at least `nodes` nodes. Every tenth device joins one of five groups.
std::unique_ptr<CTuningNode> HandBuilt(int nodes, CGroupChains* groups) {
    std::unique_ptr<CTuningNode> root = BuildNewTopology(6);
    std::deque<CTuningNode*> todo;
    auto pushChildren = [&todo](CTuningNode* n) {
        for (int s = 0; s < kChildSlots; ++s)
            if (CTuningNode* c = n->Child(s))
                todo.push_back(c);
    };
    pushChildren(root.get());
    int count = CountNodes(root.get());
    int added = 0;
    while (!todo.empty() && count < nodes) {
        CTuningNode* n = todo.front();
        todo.pop_front();
        if (!IsEmptyPortType(n->m_NodeDescX.Prod_Type))
            continue;
        const std::vector<KindRow> rows = DeviceKindRows(n);
        if (rows.empty())
            continue;
        const int kind = rows[static_cast<size_t>(added) % rows.size()].kind;
        const int code = CheckAddRule(n, kind);
        if (code < 0)
            continue;
        FillAddedDevice(n, kind, code, {});
        if (++added % 10 == 0 && n->m_bKXRDeviceType != kKindNone) {
            n->m_bGroupNo = static_cast<uint8_t>(0x80 | (added / 10) % 5);
            CGroupNode* member = nullptr;
            groups->TNodeJoinGroup(n, &member);
        }
        pushChildren(n);
        count = CountNodes(root.get());
    }
    return root;
}

// A detected tree: matrices of 16 ports filled breadth-first to `nodes` nodes, 6 layers at most.
std::unique_ptr<CTuningNode> Detected(int nodes) {
    auto make = [] {
        std::unique_ptr<CTuningNode> n = Create();
        n->m_NodeDescX.Prod_Type = 7;
        n->m_NodeDescX.wDeviceFlags = kDeviceSinkPorts;
        n->m_NodeDescX.bTotal_Sink_Ports = 16;
        n->m_pService = std::make_unique<TNODE_SERVICE>();
        return n;
    };
    std::unique_ptr<CTuningNode> root = make();
    root->m_bAddressPacket[0] = 1;
    std::deque<CTuningNode*> todo{root.get()};
    int count = 1;
    while (!todo.empty() && count < nodes) {
        CTuningNode* parent = todo.front();
        todo.pop_front();
        for (uint8_t p = 0; p < 16 && count < nodes; ++p) {
            CTuningNode* child = parent->SetChild(p, make());
            SetChildAddress(parent, p);
            if (child->m_bAddressPacket[0] >= 6)
                child->m_NodeDescX.bTotal_Sink_Ports = 0;
            ++count;
            todo.push_back(child);
        }
    }
    return root;
}

struct Row {
    const char* kind;
    int nodes;
    size_t bytes;
    double saveMs, openMs, viewSaveMs, viewOpenMs;
};

void Print(const Row& r) {
    std::printf("%-10s %6d %9zu %9.2f %9.2f %10.2f %10.2f %11.2f\n", r.kind, r.nodes, r.bytes,
                r.saveMs, r.openMs, r.viewSaveMs, r.viewOpenMs,
                1000.0 * (r.viewSaveMs + r.viewOpenMs) / r.nodes);
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char folder[] = "/tmp/orv-tpgbench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/bench.tpg";
    SetSettingPath(&g_Setting.TpgFileName, path);

    CLeftView view(nullptr);
    std::printf("%-10s %6s %9s %9s %9s %10s %10s %11s\n", "topology", "nodes", "bytes", "save ms",
                "open ms", "view save", "view open", "us per node");
    auto measure = [&](const char* kind, uint8_t manual, std::unique_ptr<CTuningNode> root,
                       CGroupChains* groups) {
        Row r{kind, CountNodes(root.get()), 0, 0, 0, 0, 0};
        std::vector<uint8_t> bytes;
        r.saveMs = MedianMs(runs, [&] {
            if (manual)
                bytes = EncodeHandBuiltTopology(root.get(), GroupHeadsOf(*groups));
            else
                EncodeDetectedTopology(root.get(), &bytes);
            WriteFileReplacing(path, bytes);
        });
        r.bytes = bytes.size();
        r.openMs = MedianMs(runs, [&] {
            std::vector<uint8_t> in;
            ReadFileBytes(path, kTpgMaxFileBytes, &in);
            TpgReadResult read = DecodeTopologyFile(in);
            if (read.status != TpgReadStatus::Ok)
                std::fprintf(stderr, "read failed: %s\n", read.error.c_str());
        });
        // The tree view: its own Open (items and groups included), then Save of what it shows.
        r.viewOpenMs = MedianMs(runs, [&] { view.OpenTopologyFile(0); });
        r.viewSaveMs = MedianMs(runs, [&] { view.SaveTopologyFile(); });
        view.ClearTopology();
        Print(r);
        // groups (the caller's) still name root's devices: they go with the caller's scope,
        // whose destructor touches no device.
    };
    for (int nodes : {100, 200, 400, 800}) {
        CGroupChains groups;
        std::unique_ptr<CTuningNode> root = HandBuilt(nodes, &groups);
        measure("hand-built", 1, std::move(root), &groups);
    }
    for (int nodes : {1000, 2000, 4000, 8000}) {
        CGroupChains none;
        measure("detected", 0, Detected(nodes), &none);
    }
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
