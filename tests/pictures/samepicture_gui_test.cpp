// The same thing has the same picture in the tree and on the pages, in the whole window: the
// ports of a hand-built chain on its port-control page and their nodes' items in the tree, and
// the routing page's port buttons and the device icons the tree and the alias dialog show.
#include "pages/broadnodepage.h"
#include "pages/core/broadnoderules.h"
#include "pages/routinglayout.h"
#include "settings/core/aliasfile.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/mainwin/mainwinfixture.h"
#include "topology/mtreectl.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/pictures.h"

#include <QLabel>
#include <QPainter>

namespace orvtest {
namespace {

// Draws the icon at 32 by 32 with a pixel ratio of 1, so two icons are equal when they look alike,
// whatever objects they come from. The common ARGB32 format matters because QImage also compares
// formats.
QImage Pixels(const QIcon& icon) {
    return icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}
// Takes the pixmap at the size it has: one that is not 32 by 32 never equals the rendering of an
// icon above.
QImage Pixels(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}
// A node without a tree item gives a null image, which differs from every drawn picture.
QImage ItemPixels(const orv::CTuningNode* node) {
    QTreeWidgetItem* item = orv::CMyTreeCtrl::ItemOf(node);
    return item ? Pixels(item->icon(0)) : QImage();
}
// Reads the icon the button holds, not its painted face, so frame, text and colour play no part. A
// missing button, or a control of another class, gives a null image.
QImage ButtonPixels(QWidget* page, int id) {
    auto* b = qobject_cast<orv::CColorButton*>(orv::FindControl(page, id));
    return b ? Pixels(b->m_hIcon) : QImage();
}

class SamePicture : public MainWinFixture {
protected:
    // Selects the node first and asks the sheet for its page only after the device is acquired.
    // Returns null when there is no sheet or no such page. Tests call it again for each node
    // instead of keeping an earlier page.
    QWidget* Show(orv::CTuningNode* node, orv::PageKind kind) {
        Left()->Doc().Select(node);
        View()->AcquireDevice(1);
        QWidget* page = View()->m_pSheet ? View()->m_pSheet->Page(kind) : nullptr;
        if (page)
            View()->m_pSheet->setCurrentWidget(page);
        return page;
    }
};

TEST_F(SamePicture, EveryPortOfTheChainPageLooksLikeItsNodeInTheTree) {
    auto top = orv::BuildNewTopology(6); // Tx 16-Port
    // The plain pointer is taken before top is moved into the window, since the checks below go on
    // using the nodes.
    orv::CTuningNode* root = top.get();
    orv::CTuningNode* rx = PlaceDevice(root, 0, kRx300);
    PlaceDisplay(rx, 0);
    orv::CTuningNode* rep = PlaceDevice(root, 3, kRepeater);
    orv::CTuningNode* named = PlaceDevice(root, 5, kRx100);
    named->m_pService->bIcon = 4; // a picture the user chose
    PlaceDevice(rep, 0, kRx200);
    Left()->Doc().SetManual(true);
    Left()->InstallTopology(std::move(top));
    frame->show();

    // The three nodes that have a page visited; the named receiver is seen only as port 5 of the
    // root.
    for (orv::CTuningNode* node : {root, rx, rep}) {
        QWidget* page = Show(node, orv::PageKind::BroadNode);
        ASSERT_NE(page, nullptr);
        const std::string which = std::to_string(node->m_NodeDescX.Prod_Type);
        auto* typeIcon = orv::Control<QLabel>(page, orv::IDC_BN_TYPE_ICON);
        EXPECT_EQ(Pixels(typeIcon->pixmap()),
                  Pixels(orv::ProductTypeIcon(node->m_NodeDescX.Prod_Type)))
            << which;
        // The port number serves as child index and as offset from the first button's id. Empty
        // ports must have a node too, or there would be no item to compare with.
        for (int i = 0; i < node->m_NodeDescX.bTotal_Sink_Ports; ++i) {
            ASSERT_NE(node->Child(i), nullptr);
            EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_TX_BUTTON + i), ItemPixels(node->Child(i)))
                << which << " Tx port " << i;
        }
        const orv::LocalPortInfo local = orv::LocalPorts(*node);
        for (int i = 0; i < local.count; ++i) {
            const orv::CTuningNode* there = orv::NodeOnPort(*node, false, i);
            ASSERT_NE(there, nullptr);
            EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_LOCAL_BUTTON + i), ItemPixels(there))
                << which << " local port " << i;
        }
    }
    // What was cut: an empty port, a receiver, a repeater, the user's choice and a display.
    QWidget* page = Show(root, orv::PageKind::BroadNode);
    // The loop shows only that page and tree agree; these fixed expectations also catch both being
    // wrong in the same way. Port 5 must show device icon 4, not the picture of its product type.
    EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_TX_BUTTON + 1), Pixels(orv::ProductTypeIcon(0)));
    EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_TX_BUTTON + 0), Pixels(orv::ProductTypeIcon(8)));
    EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_TX_BUTTON + 3), Pixels(orv::ProductTypeIcon(14)));
    EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_TX_BUTTON + 5), Pixels(orv::DeviceIcon(4)));
    page = Show(rx, orv::PageKind::BroadNode);
    EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_TX_BUTTON + 0), Pixels(orv::ProductTypeIcon(17)));
    page = Show(rep, orv::PageKind::BroadNode);
    // With one local port, the first local button is the one to check.
    ASSERT_EQ(orv::LocalPorts(*rep).count, 1);
    EXPECT_EQ(ButtonPixels(page, orv::IDC_BN_LOCAL_BUTTON), Pixels(orv::ProductTypeIcon(16)))
        << "the repeater's free expansion port";
}

TEST_F(SamePicture, RoutingPortButtonsShowTheDeviceIconsOfTheTree) {
    Detect();
    // The user's own picture of slot 22, as the tree keeps it after an import.
    QPixmap mine(32, 32);
    mine.fill(Qt::red);
    Left()->m_hDeviceIcon[22] = QIcon(mine);
    // The defaults come first, so that the two choices below are laid over them.
    orv::SetDefaultAliases();
    orv::g_PortAlias[2].bIcon = 22;            // input 3
    // Aliases of outputs start at entry 16, so output 2 is entry 17.
    orv::g_PortAlias[16 + 1].bIcon = 4;        // output 2
    Left()->Doc().Select(Root());              // the 8 x 8 matrix
    View()->AcquireDevice(0);
    ASSERT_NE(View()->m_pSheet, nullptr);
    QWidget* page = View()->m_pSheet->Page(orv::PageKind::Matrix);
    ASSERT_NE(page, nullptr);
    View()->m_pSheet->setCurrentWidget(page);

    const int ports = Root()->m_NodeDescX.bTotal_Sink_Ports;
    ASSERT_EQ(ports, 8);
    // Each alias holds an index into the tree's icon table, and the button must show that entry.
    // For i = 7 these are alias entries 7 and 23.
    for (int i = 0; i < ports; ++i) {
        const QImage in = ButtonPixels(page, orv::kIdInButton + i);
        const QImage out = ButtonPixels(page, orv::kIdOutButton + i);
        EXPECT_EQ(in, Pixels(Left()->m_hDeviceIcon[orv::g_PortAlias[i].bIcon])) << "input " << i;
        EXPECT_EQ(out, Pixels(Left()->m_hDeviceIcon[orv::g_PortAlias[16 + i].bIcon]))
            << "output " << i;
    }
    EXPECT_EQ(ButtonPixels(page, orv::kIdInButton + 0), Pixels(orv::DeviceIcon(0)));
    // The plain red square proves that the button follows the replaced table entry.
    EXPECT_EQ(ButtonPixels(page, orv::kIdInButton + 2), Pixels(mine));
    EXPECT_EQ(ButtonPixels(page, orv::kIdOutButton + 0), Pixels(orv::ProductTypeIcon(17)))
        << "a display port looks like a display of a chain";
    EXPECT_EQ(ButtonPixels(page, orv::kIdOutButton + 1), Pixels(orv::DeviceIcon(4)));
}

TEST_F(SamePicture, ADetectedDeviceOfAnUnknownTypeIsNoEmptyPort) {
    // A device that reports a product type the console has no name for.
    engine.Chain().Find({0x00, 0x05})->descriptor[9] = 42;
    // Runs after the descriptor is changed, so that the detected node carries type 42.
    Detect();
    bool found = false;
    for (QTreeWidgetItemIterator it(Left()->m_tree); *it; ++it) {
        orv::CTuningNode* node = nullptr;
        // Items that lead to no node have no product type to compare.
        if (!Left()->m_tree->FindTNodeByItem(Root(), *it, &node) || !node)
            continue;
        const uint8_t type = node->m_NodeDescX.Prod_Type;
        EXPECT_EQ(Pixels((*it)->icon(0)), Pixels(orv::ProductTypeIcon(type))) << int(type);
        found = found || type == 42;
    }
    // Without this the test would also pass if the changed device never reached the tree.
    EXPECT_TRUE(found);
}

} // namespace
} // namespace orvtest
