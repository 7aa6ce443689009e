#include "topology/mtreectl.h"

#include "link/common.h"
#include "link/conlink.h"
#include "link/tcframe.h"
#include "platform/trace.h"
#include "session/busyflags.h"
#include "session/commands.h"
#include "session/productkind.h"
#include "topology/devicetype.h"
#include "topology/treehost.h"
#include "widgets/pictures.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

#include <unordered_set>

namespace orv {

// clang-format off
const KeyedText g_TreeMenuText[] = {
    {"1", "&Connect The Selected Device", "連線至選取的裝置(&C)", "连接选中的设备(&C)"},
    {"2", "&Disconnect The Selected Device", "中斷選取裝置的連線(&D)", "断开选中设备的连接(&D)"},
    {"3", "&Reboot The Selected Device", "重新啟動選取的裝置(&R)", "重新启动选中的设备(&R)"},
    {"4", "&Apply All Devices", "套用至所有裝置(&A)", "应用到所有设备(&A)"},
    {"5", "Add &New Device", "新增裝置(&N)", "添加设备(&N)"},
    {"6", "Re&move Device", "移除裝置(&M)", "移除设备(&M)"},
    {"7", "Cop&y Device", "複製裝置(&Y)", "复制设备(&Y)"},
    {"8", "&Paste Device", "貼上裝置(&P)", "粘贴设备(&P)"},
    {"9", "A&lias", "別名(&L)", "别名(&L)"},
    {"10", "&Join Group", "加入群組(&J)", "加入群组(&J)"},
    {"11", "&Quit Group", "退出群組(&Q)", "退出群组(&Q)"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
// Set on the items of group nodes (the group root's stands at the top, the others below it).
constexpr int kGroupItemRole = Qt::UserRole + 2;
// Images 0..105 as the tree has always numbered them, then the device of a type it does not know.
constexpr int kImageCount = kUnknownTypeImage + 1;

QString AliasOf(const CTuningNode* node) {
    if (!node->m_pService)
        return {};
    const char16_t* a = node->m_pService->szAlias;
    int n = 0;
    while (n < kAliasUnits && a[n])
        ++n;
    return QString::fromUtf16(a, n);
}

QString KindText(uint8_t kind) {
    return IsDeviceKind(kind) ? QString::fromUtf8(KindName(kind)) : QString();
}

// Every node of node's branch, whether the tree shows it or not.
template <class F> void ForEachNode(const CTuningNode* node, const F& f) {
    if (!node)
        return;
    f(node);
    for (int slot = 0; slot < kChildSlots; ++slot)
        ForEachNode(node->Child(slot), f);
}

} // namespace

CMyTreeCtrl::CMyTreeCtrl(std::shared_ptr<CTopologyDoc> doc, const QIcon* deviceIcons,
                         QWidget* parent)
    : QTreeWidget(parent), m_pDoc(std::move(doc)), m_pDeviceIcons(deviceIcons) {
    setObjectName("DeviceTree");
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(32, 32));
    m_menuRunner = [](QMenu* menu, const QPoint& global) {
        QAction* a = menu->exec(global);
        return a ? a->data().toInt() : 0;
    };
    // The items follow the document's nodes and groups, whoever changed them; a change of the
    // selection or of a flag leaves them as they are.
    m_bItemsManual = m_pDoc->IsManual();
    m_iWatch = m_pDoc->Watch([this] {
        if (m_iShownRevision == Doc().TopologyRevision())
            return;
        m_iShownRevision = Doc().TopologyRevision();
        ShowNodes();
        ShowGroups();
    });
}

CMyTreeCtrl::~CMyTreeCtrl() {
    m_pDoc->Unwatch(m_iWatch);
    delete m_pPopupMenu;
}

void CMyTreeCtrl::SetShowAddress(bool shown) {
    m_bShowAddress = shown ? 1 : 0;
    if (Doc().IsManual()) {
        RefreshTNodeText(Doc().Root());
        RefreshAllGNodeTexts();
    }
}

std::optional<int> CMyTreeCtrl::ChooseDeviceKind(const CTuningNode* node) {
    if (m_deviceTypeRunner)
        return m_deviceTypeRunner(false, node);
    return CDeviceType::Ask(nullptr, node, window());
}

std::optional<int> CMyTreeCtrl::ChooseGroup() {
    if (m_deviceTypeRunner)
        return m_deviceTypeRunner(true, nullptr);
    return CDeviceType::Ask(&Doc().Groups(), nullptr, window());
}

void CMyTreeCtrl::CreateImageList() {
    m_images.assign(kImageCount, QIcon());
    for (int t = 0; t <= kLastPicturedType; ++t) {
        m_images[2 * t] = ProductTypeIcon(t);
        m_images[2 * t + 1] = ProductTypeIcon(0);
    }
    m_images[38] = m_images[39] = GroupIcon();
    m_images[kUnknownTypeImage] = PictureIcon(Picture::Unknown);
    for (int k = 0; k < 32; ++k)
        m_images[40 + 2 * k] = m_images[41 + 2 * k] =
            m_pDeviceIcons ? m_pDeviceIcons[k] : DeviceIcon(k);
    m_iGroupImage = 38;
    m_iUserIconImageBase = 40;
    // The items show the new pictures at once, as an image list's users would.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        (*it)->setIcon(0, ImageFor(ImageIndexOf(*it)));
}

void CMyTreeCtrl::InitImageList() {
    CreateImageList();
}

QIcon CMyTreeCtrl::ImageFor(int index) const {
    return index >= 0 && index < static_cast<int>(m_images.size()) ? m_images[index] : QIcon();
}

void CMyTreeCtrl::SetItemImage(QTreeWidgetItem* item, int image) {
    item->setIcon(0, ImageFor(image));
    item->setData(0, kImageRole, image);
}

int CMyTreeCtrl::ImageIndexOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kImageRole).toInt() : -1;
}

QString CMyTreeCtrl::FormatTNodeText(const CTuningNode* node) const {
    if (!Doc().IsManual())
        return QString::fromUtf8(ProdTypeName(node->m_NodeDescX.Prod_Type));
    return ManualNodeText(node) + (m_bShowAddress ? AddressSuffix(node) : QString());
}

QString CMyTreeCtrl::DeviceName(const CTuningNode* node) const {
    const QString text = Doc().IsManual()
                             ? ManualNodeText(node)
                             : QString::fromUtf8(ProdTypeName(node->m_NodeDescX.Prod_Type));
    return text + AddressSuffix(node);
}

QString CMyTreeCtrl::ManualNodeText(const CTuningNode* node) const {
    const NodeDescriptor& d = node->m_NodeDescX;
    QString text;
    const bool onExpansion = node->m_pParent && node->m_bParentPort == kExpansionSlot;
    if (!node->m_pParent) {
        text = KindText(node->m_bKXRDeviceType);
    } else if (!onExpansion) {
        if (IsDisplayType(d.Prod_Type))
            text = QString::fromUtf8(ShownKindName(kKindNameDisplay));
        else
            text = QString("<%1> ").arg(node->m_bParentPort + 1) + KindText(node->m_bKXRDeviceType);
    } else if (IsEmptyPortType(d.Prod_Type)) {
        text = "<L> ";
    } else if (IsDisplayType(d.Prod_Type)) {
        text = QString::fromUtf8(ShownKindName(kKindNameDisplay)) + " ";
    } else if (node->m_bAddressPacket[0] > 1) {
        text = "<L> " + KindText(node->m_bKXRDeviceType);
    } else {
        text = KindText(node->m_bKXRDeviceType);
    }
    const QString alias = AliasOf(node);
    if (!alias.isEmpty())
        text += " [" + alias + "]";
    return text;
}

QString CMyTreeCtrl::AddressSuffix(const CTuningNode* node) {
    // " (00.02)": the packet's layer bytes; a display has no address of its own.
    const int n = node->m_bAddressPacket[0];
    if (IsDisplayType(node->m_NodeDescX.Prod_Type) || n < 1 || n > kMaxPacketLayers)
        return {};
    QString text = " (";
    for (int i = 2; i <= n + 1; ++i)
        text += QString::asprintf(i == n + 1 ? "%02X)" : "%02X.", node->m_bAddressPacket[i]);
    return text;
}

QTreeWidgetItem* CMyTreeCtrl::NewItem(const CTuningNode* node, int image, const QString& text) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setIcon(0, ImageFor(image));
    item->setData(0, kImageRole, image);
    node->m_hItem = reinterpret_cast<TreeItemHandle>(item);
    return item;
}

void CMyTreeCtrl::ShowNodes() {
    const CTuningNode* root = Doc().Root();
    if (m_images.empty())
        CreateImageList();
    // The items of one mode are no items of the other: they are made anew.
    if (Doc().IsManual() != m_bItemsManual) {
        m_bItemsManual = Doc().IsManual();
        ForEachNode(root, [](const CTuningNode* n) { n->m_hItem = 0; });
    }
    std::unordered_set<TreeItemHandle> named;
    ForEachNode(root, [&named](const CTuningNode* n) {
        if (n->m_hItem)
            named.insert(n->m_hItem);
    });
    DropUnnamedItems(false, named);
    int top = 0;
    // After an edit at the root layer the group items go below its devices again, made anew.
    if (root && ShowBranch(root, 0, &top) && Doc().Groups().GroupRoot())
        DeleteAllGNodeItems();
}

bool CMyTreeCtrl::ShowBranch(const CTuningNode* node, int index, int* top) {
    const NodeDescriptor& d = node->m_NodeDescX;
    QTreeWidgetItem* parentItem = node->m_pParent ? ItemOf(node->m_pParent) : nullptr;
    const bool manual = Doc().IsManual();
    const bool topLevel = !parentItem || (manual && node->m_bAddressPacket[0] <= 1);
    QTreeWidgetItem* item = ItemOf(node);
    const bool made = !item;
    if (item) {
        RefreshItem(node);
    } else {
        const QString text = FormatTNodeText(node);
        item = NewItem(node, manual ? TNodeImage(node) : TypeImage(d.Prod_Type, false), text);
        if (topLevel) {
            insertTopLevelItem(*top, item);
        } else if (manual) {
            parentItem->insertChild(index, item);
        } else {
            // Detected siblings are kept in alphabetical order.
            int at = 0;
            while (at < parentItem->childCount() &&
                   QString::compare(parentItem->child(at)->text(0), text) <= 0)
                ++at;
            parentItem->insertChild(at, item);
        }
    }
    if (topLevel)
        ++*top;
    bool rootLayer = made && node->m_pParent && node->m_pParent->m_bAddressPacket[0] == 1;
    // Hand-built: every port, then the expansion port while its place is one the tree shows
    // (three hops at the root layer, two deeper, as the file holds them); detected: the ports
    // of a device that has them.
    int at = 0;
    if (manual || (d.wDeviceFlags & kDeviceSinkPorts))
        for (int j = 0; j < SinkPortSlots(*node); ++j)
            if (const CTuningNode* child = node->Child(j))
                rootLayer = ShowBranch(child, at++, top) || rootLayer;
    const CTuningNode* exp = node->Child(kExpansionSlot);
    if (manual && (d.wDeviceFlags & kDeviceExpansionPort) && exp) {
        const int n = node->m_bAddressPacket[0];
        const uint8_t last = n >= 1 && n <= kMaxPacketLayers ? node->m_bAddressPacket[n + 1] : 0xFF;
        if ((n == 1 && last < 0x30) || last < 0x20)
            rootLayer = ShowBranch(exp, at++, top) || rootLayer;
    }
    // A detected device shows its ports; hand-built items open collapsed, the user opens them.
    if (made && !manual)
        item->setExpanded(true);
    return rootLayer;
}

void CMyTreeCtrl::RefreshItem(const CTuningNode* node) {
    QTreeWidgetItem* item = ItemOf(node);
    if (!item)
        return;
    const QString text = FormatTNodeText(node);
    if (item->text(0) != text)
        item->setText(0, text);
    const int image =
        Doc().IsManual() ? TNodeImage(node) : TypeImage(node->m_NodeDescX.Prod_Type, false);
    if (ImageIndexOf(item) != image)
        SetItemImage(item, image);
}

int CMyTreeCtrl::TNodeImage(const CTuningNode* node) const {
    const uint8_t prodType = node->m_NodeDescX.Prod_Type;
    if (node->m_pService && node->m_pService->bIcon > 0 && node->m_pService->bIcon < 32)
        return m_iUserIconImageBase + 2 * node->m_pService->bIcon;
    return TypeImage(prodType, node->m_bParentPort == kExpansionSlot && node->m_pParent);
}

int CMyTreeCtrl::FindTNodeByItem(CTuningNode* start, QTreeWidgetItem* item,
                                 CTuningNode** out) const {
    if (!start || !item)
        return 0;
    if (ItemOf(start) == item) {
        *out = start;
        return 1;
    }
    if (!(start->m_NodeDescX.wDeviceFlags & kDeviceSinkPorts) && !Doc().IsManual())
        return 0;
    if (start->m_NodeDescX.wDeviceFlags & kDeviceSinkPorts)
        for (int j = 0; j < SinkPortSlots(*start); ++j)
            if (FindTNodeByItem(start->Child(j), item, out))
                return 1;
    if (Doc().IsManual() && FindTNodeByItem(start->Child(kExpansionSlot), item, out))
        return 1;
    return 0;
}

void CMyTreeCtrl::CreatePopupMenu() {
    if (!m_pPopupMenu) {
        m_pPopupMenu = new QMenu(this);
        m_pPopupMenu->setObjectName("TreePopupMenu");
        for (int k = 0; k < kMenuCommandCount; ++k) {
            QAction* a =
                m_pPopupMenu->addAction(QString::fromUtf8(LocalText(g_TreeMenuText, k + 1)));
            a->setData(kMenuConnect + k);
        }
    }
    // The menu offers what the menu bar and the toolbar offer: the commands' own rules, read as
    // the menu opens (the selection, the mode, a copied branch).
    const QList<QAction*> items = m_pPopupMenu->actions();
    for (int k = 0; k < kMenuCommandCount && k < items.size(); ++k)
        items[k]->setEnabled(Commands().Enabled(kSelectionCommands[k]));
}

void CMyTreeCtrl::HighlightNode(int overlay, CTuningNode* node, const CGroupNode* gnode) {
    for (QTreeWidgetItem*& h : m_pHighlighted) {
        if (h) {
            QFont f = h->font(0);
            f.setBold(false);
            f.setUnderline(false);
            h->setFont(0, f);
        }
        h = nullptr;
    }
    QTreeWidgetItem* item = Doc().SelectedKind() != kGNodeNone ? ItemOf(gnode) : ItemOf(node);
    if (!item || overlay < 1 || overlay > 2)
        return;
    QFont f = item->font(0);
    (overlay == 1 ? f.setBold(true) : f.setUnderline(true));
    item->setFont(0, f);
    m_pHighlighted[overlay - 1] = item;
}

void CMyTreeCtrl::CancelCopy() {
    SetCutLook(Doc().CopiedNode(), false);
    Doc().SetCopiedNode(nullptr);
}

void CMyTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (AnyWorkerBusy())
        return; // nothing may change the selection under a worker
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->position().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CMyTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (AnyWorkerBusy())
        return;
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
}

void CMyTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (AnyWorkerBusy()) {
        // Nothing may change the selection under a worker. A double-click on the selected device
        // of a detected topology is its Connect, and the command table decides: it takes it
        // while Disconnect runs (to run once that is over) and refuses it under any other job.
        CTuningNode* node = nullptr;
        if (event->button() == Qt::LeftButton && !Doc().IsManual() &&
            FindTNodeByItem(Doc().Root(), itemAt(event->position().toPoint()), &node) && node &&
            node == Doc().SelectedNode())
            Commands().Run(ID_CONNECT_DEVICE);
        return;
    }
    // In a detected topology the double-click connects; it does not fold the item as well.
    setExpandsOnDoubleClick(Doc().IsManual());
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || Doc().IsManual())
        return;
    CTuningNode* node = nullptr;
    if (FindTNodeByItem(Doc().Root(), itemAt(event->position().toPoint()), &node)) {
        Doc().Select(node);
        if (m_pHost)
            m_pHost->AcquireDevice(0);
    }
}

void CMyTreeCtrl::keyPressEvent(QKeyEvent* event) {
    if (AnyWorkerBusy())
        return; // nothing may change the selection under a worker
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // The highlight the keys moved is the selection every command acts on, as after a click.
    QTreeWidgetItem* now = currentItem();
    if (now && now != before)
        SelectItem(now);
}

void CMyTreeCtrl::OnLButtonUp(const QPoint& pos) {
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || !item->isSelected())
        return;
    SelectItem(item);
}

void CMyTreeCtrl::SelectNode(CTuningNode* node) {
    QTreeWidgetItem* item = ItemOf(node);
    if (!item) {
        Doc().Select(node);
        return;
    }
    setCurrentItem(item);
    scrollToItem(item);
    SelectItem(item, true);
}

void CMyTreeCtrl::UnfoldTop() {
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(true);
}

void CMyTreeCtrl::SelectItem(QTreeWidgetItem* item, bool byConsole) {
    ITreeHost* host = m_pHost;
    CTuningNode* node = nullptr;
    if (FindTNodeByItem(Doc().Root(), item, &node)) {
        Doc().Select(node);
        HighlightNode(1, node);
        if (!Doc().IsManual()) {
            // A click only selects a detected device (a double-click or Connect reads it): the
            // pages of another stay shown, greyed, until their own device is selected again, so
            // no page acts on a device the tree does not name.
            if (host && host->HasSheet())
                host->SetSheetLive(node == Doc().PageNode() &&
                                   IsDeviceType(node->m_NodeDescX.Prod_Type));
            return;
        }
        // A click on a device that is not of a broadcast chain reads it; the console does not.
        const uint8_t t = node->m_NodeDescX.Prod_Type;
        if (byConsole && !IsChainType(t) && !IsNoDeviceType(t))
            return;
        if (host) {
            // Live for a device; AcquireDevice disables it again for an empty port or a display.
            host->SetSheetLive(true);
            host->AcquireDevice(1);
        }
        return;
    }
    const CGroupNode* g = nullptr;
    const GNodeKind type = FindGNodeByItem(item, &g);
    if (type == kGNodeRoot)
        Doc().SelectGroupRoot();
    else if (type == kGNodeNone)
        Doc().Select(Doc().SelectedNode()); // an item of neither kind: the device node stays
    // A group head has no pages: the sheet of the device selected before stays, disabled, and
    // its pages act on nothing else than that device. The group root leaves it as it is.
    if (type == kGNodeHead && g) {
        if (host)
            host->SetSheetLive(false);
        Doc().SelectGroup(g);
        HighlightNode(1, nullptr, g);
    } else if (type != kGNodeRoot && Doc().IsManual()) {
        if (type == kGNodeMember && g) {
            Doc().SelectMember(g);
            HighlightNode(1, nullptr, g);
            if (host)
                host->SetSheetLive(true);
            if (g->m_pTNode) {
                if (host)
                    host->AcquireDevice(1);
            }
        } else {
            HighlightNode(1, nullptr, g);
        }
        SetCutLook(Doc().CopiedNode(), false); // the branch stays remembered
    }
}

void CMyTreeCtrl::OnRButtonDown(const QPoint& pos) {
    QTreeWidgetItem* item = itemAt(pos);
    if (!item)
        return;
    // The item under the pointer becomes the selection first, so the menu acts on the item it
    // was opened on (the menu of "Receiver" must never restart another device).
    if (item != currentItem() || !item->isSelected()) {
        setCurrentItem(item);
        SelectItem(item);
    }
    if (Doc().SelectedKind() == kGNodeRoot)
        return;
    CTuningNode* node = Doc().SelectedNode();
    CreatePopupMenu();
    HighlightNode(2, node, SelectedGNode());
    const int id = m_menuRunner(m_pPopupMenu, viewport()->mapToGlobal(pos));
    viewport()->update();
    DispatchMenuCommand(id);
    // The command may have freed the group node: the view's pointers say what is left.
    HighlightNode(1, Doc().SelectedNode(), SelectedGNode());
}

const CGroupNode* CMyTreeCtrl::SelectedGNode() const {
    if (Doc().SelectedKind() == kGNodeHead)
        return Doc().SelectedGroup();
    if (Doc().SelectedKind() == kGNodeMember)
        return Doc().SelectedMember();
    return nullptr;
}

void CMyTreeCtrl::DispatchMenuCommand(int id) {
    // The context menu runs the same commands as the menu and the toolbar.
    const int column = id - kMenuConnect;
    if (column >= 0 && column < kMenuCommandCount)
        Commands().Run(kSelectionCommands[column]);
}

int CMyTreeCtrl::RefreshTNodeText(CTuningNode* node) {
    if (!node || !Doc().IsManual())
        return 1;
    if (QTreeWidgetItem* item = ItemOf(node))
        item->setText(0, FormatTNodeText(node));
    for (int slot = 0; slot < kChildSlots; ++slot)
        if (slot < SinkPortSlots(*node) || slot == kExpansionSlot)
            RefreshTNodeText(node->Child(slot));
    return 1;
}

// ---- Groups ----

void CMyTreeCtrl::ShowGroups() {
    const CGroupChains& groups = Doc().Groups();
    std::unordered_set<TreeItemHandle> named;
    auto name = [&named](const CGroupNode* g) {
        if (g && g->m_hItem)
            named.insert(g->m_hItem);
    };
    name(groups.GroupRoot());
    for (const CGroupNode* head : groups.GroupHeads())
        for (const CGroupNode* g = head; g; g = g->m_pNext)
            name(g);
    DropUnnamedItems(true, named);
    InsertAllGNodes();
    // A head's name and icon, and a member's device's, as they stand.
    auto refresh = [this](const CGroupNode* g) {
        if (QTreeWidgetItem* item = ItemOf(g)) {
            const QString text = GroupText(g);
            if (item->text(0) != text)
                item->setText(0, text);
            const int image = GNodeImage(*g, m_iGroupImage, m_iUserIconImageBase);
            if (ImageIndexOf(item) != image)
                SetItemImage(item, image);
        }
    };
    for (const CGroupNode* head : groups.GroupHeads())
        for (const CGroupNode* g = head; g; g = g->m_pNext)
            refresh(g);
}

void CMyTreeCtrl::DropUnnamedItems(bool groupItems,
                                   const std::unordered_set<TreeItemHandle>& named) {
    // A freed node is never read: its item is known only as an item of its kind that no node
    // names. Such an item takes its children along (their nodes went with it), so they are not
    // looked at.
    std::vector<QTreeWidgetItem*> gone;
    std::vector<QTreeWidgetItem*> todo;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, kGroupItemRole).toBool() == groupItems)
            todo.push_back(topLevelItem(i));
    while (!todo.empty()) {
        QTreeWidgetItem* item = todo.back();
        todo.pop_back();
        if (!named.count(reinterpret_cast<TreeItemHandle>(item))) {
            gone.push_back(item);
            continue;
        }
        for (int c = 0; c < item->childCount(); ++c)
            todo.push_back(item->child(c));
    }
    for (QTreeWidgetItem* item : gone)
        DropItem(item);
}

void CMyTreeCtrl::DropItem(QTreeWidgetItem* item) {
    std::unordered_set<TreeItemHandle> gone;
    std::vector<QTreeWidgetItem*> todo{item};
    while (!todo.empty()) {
        QTreeWidgetItem* i = todo.back();
        todo.pop_back();
        gone.insert(reinterpret_cast<TreeItemHandle>(i));
        for (QTreeWidgetItem*& h : m_pHighlighted)
            if (h == i)
                h = nullptr;
        for (int c = 0; c < i->childCount(); ++c)
            todo.push_back(i->child(c));
    }
    // A group item taken along with its parent's is no longer the node's.
    auto forget = [&gone](const CGroupNode* g) {
        if (g && gone.count(g->m_hItem))
            g->m_hItem = 0;
    };
    const CGroupChains& groups = Doc().Groups();
    forget(groups.GroupRoot());
    for (const CGroupNode* head : groups.GroupHeads())
        for (const CGroupNode* g = head; g; g = g->m_pNext)
            forget(g);
    delete item;
}

QString CMyTreeCtrl::GroupText(const CGroupNode* g) const {
    return QString::fromStdString(GNodeText(*g, m_bShowAddress != 0));
}

QTreeWidgetItem* CMyTreeCtrl::NewGroupItem(const CGroupNode* g) {
    if (m_images.empty())
        CreateImageList();
    const int image = GNodeImage(*g, m_iGroupImage, m_iUserIconImageBase);
    auto* item = new QTreeWidgetItem(QStringList{GroupText(g)});
    item->setIcon(0, ImageFor(image));
    item->setData(0, kImageRole, image);
    item->setData(0, kGroupItemRole, true);
    g->m_hItem = reinterpret_cast<TreeItemHandle>(item);
    return item;
}

int CMyTreeCtrl::InsertGNodeItems(const CGroupNode* g, const CGroupNode* parent) {
    if (!Doc().IsManual())
        return 0;
    for (; g; g = g->m_pNext) {
        if (g->m_bGNodeNo >= 100 && g->m_bGNodeNo <= 253)
            return 0;
        if (!g->m_hItem) {
            if (g->IsRootNode()) {
                addTopLevelItem(NewGroupItem(g));
            } else {
                QTreeWidgetItem* parentItem = ItemOf(parent);
                if (!parentItem)
                    return 0;
                QTreeWidgetItem* item = NewGroupItem(g);
                if (g->IsMemberNode()) {
                    parentItem->addChild(item); // members in join order
                } else {
                    int at = 0; // heads sorted by their text
                    while (at < parentItem->childCount() &&
                           QString::compare(parentItem->child(at)->text(0), item->text(0)) <= 0)
                        ++at;
                    parentItem->insertChild(at, item);
                }
            }
        }
        if (!g->IsMemberNode())
            parent = g;
    }
    return 1;
}

void CMyTreeCtrl::InsertAllGNodes() {
    const CGroupChains& groups = Doc().Groups();
    InsertGNodeItems(groups.GroupRoot(), nullptr);
    if (!groups.GroupRoot())
        return;
    for (const CGroupNode* head : groups.GroupHeads())
        InsertGNodeItems(head, groups.GroupRoot());
}

void CMyTreeCtrl::DeleteGNodeItem(const CGroupNode* g) {
    if (!g)
        return;
    // The members' items first, so no item goes with its parent's while a node still names it.
    if (!g->IsRootNode())
        DeleteGNodeItem(g->m_pNext);
    if (QTreeWidgetItem* item = ItemOf(g)) {
        g->m_hItem = 0;
        DropItem(item);
    }
}

void CMyTreeCtrl::DeleteAllGNodeItems() {
    const CGroupChains& groups = Doc().Groups();
    for (const CGroupNode* head : groups.GroupHeads())
        DeleteGNodeItem(head);
    DeleteGNodeItem(groups.GroupRoot());
}

int CMyTreeCtrl::RefreshGNodeTexts(const CGroupNode* g, const CGroupNode*) {
    for (; g; g = g->m_pNext) {
        if (g->m_bGNodeNo >= 100 && g->m_bGNodeNo <= 253)
            return 0;
        if (QTreeWidgetItem* item = ItemOf(g))
            item->setText(0, GroupText(g));
    }
    return 1;
}

void CMyTreeCtrl::RefreshAllGNodeTexts() {
    const CGroupChains& groups = Doc().Groups();
    RefreshGNodeTexts(groups.GroupRoot(), nullptr);
    for (const CGroupNode* head : groups.GroupHeads())
        RefreshGNodeTexts(head, groups.GroupRoot());
}

GNodeKind CMyTreeCtrl::FindGNodeByItem(QTreeWidgetItem* item, const CGroupNode** out) const {
    return Doc().Groups().GNodeKindOfItem(reinterpret_cast<TreeItemHandle>(item), out);
}

void CMyTreeCtrl::JoinGroup(CTuningNode* node) {
    // The command table offers it on a device of a hand-built topology that is in no group.
    CancelCopy();
    const std::optional<int> row = ChooseGroup();
    if (!row)
        return; // no group chosen: the topology stays as it was
    const CGroupNode* member = nullptr;
    const int r = Doc().JoinGroup(node, *row, &member); // the items come as the document tells
    if (const int message = JoinRefusalRow(r)) {
        ShowMessage(LocalText(g_GeneralErr, message), MsgIcon::Stop);
        return;
    }
    if (!member)
        return;
    // The new member is shown, not folded away.
    const CGroupChains& groups = Doc().Groups();
    for (const CGroupNode* g : {groups.GroupRoot(), groups.GroupHead(member->GroupIndex())})
        if (QTreeWidgetItem* item = ItemOf(g))
            item->setExpanded(true);
}

void CMyTreeCtrl::QuitGroup(CTuningNode* node) {
    // The command table offers it on a group's member, and on a device that is in a group.
    CancelCopy();
    const bool memberSelected = Doc().SelectedKind() == kGNodeMember;
    if (!Doc().QuitGroup(node)) // the items go as the document tells
        return;
    // The member's item is gone: the device stays selected where it stands in the tree, as a
    // click there selects it, with its pages.
    if (memberSelected)
        SelectNode(node);
}

} // namespace orv
