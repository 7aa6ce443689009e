#pragma once
// The main window with a hand-built chain edited through the frame's commands: the device-type
// and alias dialogs are answered by the test, topology files live in a temporary folder, and a
// topology can be taken apart into plain records to compare two of them node for node.
#include "link/utf16text.h"
#include "session/commands.h"
#include "settings/core/aliasfile.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/shell/tempfolder.h"
#include "topology/core/topologyfile.h"
#include "topology/devicepic.h"

#include <QMenu>
#include <QTreeWidgetItemIterator>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvtest {

// One node as plain values, with the slots that lead to it from the root.
struct NodeRecord {
    std::string path;
    std::array<uint8_t, 9> packet{};
    orv::NodeDescriptor desc{};
    uint8_t group = 0;
    bool hasService = false;
    orv::TNODE_SERVICE service{};
    uint8_t kind = 0;
    uint8_t parentPort = 0;
    bool operator==(const NodeRecord&) const = default;
};

struct GroupRecord {
    uint8_t icon = 0;
    std::u16string alias;
    std::set<std::string> members; // paths of the member devices
    bool operator==(const GroupRecord&) const = default;
};

struct TopologySnapshot {
    std::vector<NodeRecord> nodes;
    std::map<int, GroupRecord> groups;
    std::string items; // the device items: indent, text and image, in tree order
    bool operator==(const TopologySnapshot&) const = default;
};

inline std::string Describe(const NodeRecord& r) {
    std::ostringstream s;
    s << r.path << " packet " << orv::AddressPacketText(r.packet.data()) << " type "
      << int(r.desc.Prod_Type) << " kind " << int(r.kind) << " port " << int(r.parentPort)
      << " group " << int(r.group) << " service " << (r.hasService ? "" : "none ");
    if (r.hasService) {
        uint8_t bytes[orv::kServiceSizeHandBuilt];
        orv::EncodeService(r.service, bytes, sizeof bytes);
        for (uint8_t b : bytes)
            s << std::hex << int(b) << std::dec << ".";
    }
    return s.str();
}

class TopoEditFixture : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        tree = Left()->m_tree;
        Left()->SetDeviceTypeRunner([this](bool, const orv::CTuningNode*) -> std::optional<int> {
            if (nextChoice < 0)
                return std::nullopt;
            ++dialogsRun;
            return nextChoice;
        });
        tree->SetAliasDialogRunner([this] {
            if (!aliasAnswer)
                return false;
            orv::PORT_ALIAS& record = orv::AliasExchangeRecord(true);
            record.bIcon = aliasIcon;
            record.szAlias.fill(0);
            std::copy(aliasText.begin(), aliasText.end(), record.szAlias.begin());
            return true;
        });
        tree->SetMenuRunner([this](QMenu* menu, const QPoint&) {
            menuEnabled.clear();
            for (QAction* a : menu->actions())
                if (a->isEnabled())
                    menuEnabled.push_back(a->data().toInt());
            return menuChoice;
        });
    }

    // A new chain through Create New Device File with the root of kind (0, 1, 2 or 6).
    void NewChain(int kind) {
        nextChoice = kind;
        orv::Commands().Run(orv::ID_NEW_DEVICE);
    }
    // What a left click on the node's item leaves behind, without the pages.
    void Select(orv::CTuningNode* node) {
        Left()->Doc().Select(node);
        tree->HighlightNode(1, node);
    }
    void SelectHead(int index) { Left()->Doc().SelectGroup(tree->Doc().Groups().GroupHead(index)); }
    // The frame's commands on a node.
    void Add(orv::CTuningNode* node, int kind) {
        Select(node);
        nextChoice = kind;
        orv::Commands().Run(orv::ID_ADD_NEW_DEVICE);
    }
    void Remove(orv::CTuningNode* node) {
        Select(node);
        orv::Commands().Run(orv::ID_REMOVE_DEVICE);
    }
    void Copy(orv::CTuningNode* node) {
        Select(node);
        orv::Commands().Run(orv::ID_COPY_DEVICE);
    }
    void Paste(orv::CTuningNode* node) {
        Select(node);
        orv::Commands().Run(orv::ID_PARSE_DEVICE);
    }
    void Alias(orv::CTuningNode* node, uint8_t icon, const std::u16string& text) {
        Select(node);
        aliasAnswer = true;
        aliasIcon = icon;
        aliasText = text;
        orv::Commands().Run(orv::ID_EDIT_ALIAS);
    }
    void Join(orv::CTuningNode* node, int group) {
        Select(node);
        nextChoice = group;
        orv::Commands().Run(orv::ID_JOIN_GROUP);
    }
    void Quit(orv::CTuningNode* node) {
        Select(node);
        orv::Commands().Run(orv::ID_QUIT_GROUP);
    }
    // Save As to name in the temporary folder; Open of it.
    void SaveAs(const std::string& name) {
        prompts.QueueFile(folder.File(name));
        orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
    }
    void Open(const std::string& name) {
        prompts.QueueFile(folder.File(name));
        orv::Commands().Run(orv::ID_OPEN_DEVICE);
    }

    static void Walk(const orv::CTuningNode* node, const std::string& path,
                     std::vector<NodeRecord>* out) {
        if (!node)
            return;
        NodeRecord r;
        r.path = path;
        std::memcpy(r.packet.data(), node->m_bAddressPacket, 9);
        r.desc = node->m_NodeDescX;
        r.group = node->m_bGroupNo;
        r.hasService = node->m_pService != nullptr;
        if (node->m_pService)
            r.service = *node->m_pService;
        r.kind = node->m_bKXRDeviceType;
        r.parentPort = node->m_bParentPort;
        out->push_back(r);
        for (int slot = 0; slot < orv::kChildSlots; ++slot)
            Walk(node->Child(slot), path + "/" + std::to_string(slot), out);
    }
    static std::string PathOf(const orv::CTuningNode* node) {
        std::string path;
        for (; node && node->m_pParent; node = node->m_pParent)
            for (int slot = 0; slot < orv::kChildSlots; ++slot)
                if (node->m_pParent->Child(slot) == node)
                    path.insert(0, '/' + std::to_string(slot));
        return path.insert(0, "root");
    }
    static std::string ItemDump(QTreeWidgetItem* item, int depth) {
        std::string s = std::string(depth * 2, ' ') + item->text(0).toStdString() + " #" +
                        std::to_string(orv::CMyTreeCtrl::ImageIndexOf(item)) + "\n";
        for (int i = 0; i < item->childCount(); ++i)
            s += ItemDump(item->child(i), depth + 1);
        return s;
    }
    TopologySnapshot Snapshot() {
        TopologySnapshot s;
        Walk(Root(), "root", &s.nodes);
        for (int i = 0; i < orv::kGroupCount; ++i) {
            const orv::CGroupNode* head = tree->Doc().Groups().GroupHead(i);
            if (!head)
                continue;
            GroupRecord& g = s.groups[i];
            g.icon = head->m_bIcon;
            size_t n = 0;
            while (n < orv::kAliasUnits && head->m_szAlias[n])
                ++n;
            g.alias.assign(head->m_szAlias, n);
            for (const orv::CGroupNode* m = head->m_pNext; m; m = m->m_pNext)
                g.members.insert(PathOf(m->m_pTNode));
        }
        // The device items; the group items keep the order of joining, which no file holds.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            if (orv::CMyTreeCtrl::ItemOf(tree->Doc().Groups().GroupRoot()) != item)
                s.items += ItemDump(item, 0);
        }
        return s;
    }
    // What saving makes of a topology in memory: every temporary mode is 3.
    static TopologySnapshot AsSaved(TopologySnapshot s) {
        for (NodeRecord& r : s.nodes)
            if (r.hasService)
                r.service.bSetting[0] = 0xFF;
        return s;
    }
    // Node for node, with the first difference named.
    static void ExpectSame(const TopologySnapshot& a, const TopologySnapshot& b) {
        const size_t n = std::min(a.nodes.size(), b.nodes.size());
        for (size_t i = 0; i < n; ++i) {
            if (!(a.nodes[i] == b.nodes[i])) {
                ADD_FAILURE() << "node " << i << " differs:\n  built  " << Describe(a.nodes[i])
                              << "\n  reopened " << Describe(b.nodes[i]);
                return;
            }
        }
        EXPECT_EQ(a.nodes.size(), b.nodes.size());
        EXPECT_TRUE(a.groups == b.groups) << "the groups differ";
        EXPECT_EQ(a.items, b.items);
    }

    orv::CMyTreeCtrl* tree = nullptr;
    TempFolder folder;
    int nextChoice = 0;
    int dialogsRun = 0;
    bool aliasAnswer = true;
    uint8_t aliasIcon = 0;
    std::u16string aliasText;
    int menuChoice = 0;
    std::vector<int> menuEnabled; // the commands the last context menu offered
};

} // namespace orvtest
