// Item texts of a hand-built topology (kind names, port prefixes, aliases, address suffixes) and
// the Communication Port command.
#include "mainwinfixture.h"
#include "session/commands.h"
#include "shell/environment.h"

#include <QTimer>

namespace {

using orvtest::MainWinFixture;

class HandBuiltText : public MainWinFixture {
protected:
    void SetUp() override {
        MainWinFixture::SetUp();
        Left()->Doc().SetManual(true);
        tree = Left()->m_tree;
        auto root = orv::Create();
        root->m_bAddressPacket[0] = 1;
        root->m_bKXRDeviceType = 1;
        root->m_NodeDescX.Prod_Type = 8;
        root->m_NodeDescX.bTotal_Sink_Ports = 4;
        root->m_NodeDescX.wDeviceFlags = orv::kDeviceSinkPorts;
        root->m_pService = std::make_unique<orv::TNODE_SERVICE>();
        const char16_t alias[] = u"Hall";
        std::copy(std::begin(alias), std::end(alias), root->m_pService->szAlias);
        empty = root->SetChild(2, orv::Create());
        orv::SetChildAddress(root.get(), 2);
        empty->m_bParentPort = 2;
        empty->m_NodeDescX.Prod_Type = 0;
        display = root->SetChild(3, orv::Create());
        orv::SetChildAddress(root.get(), 3);
        display->m_bParentPort = 3;
        display->m_NodeDescX.Prod_Type = 17;
        Left()->Doc().Install(std::move(root));
    }
    orv::CMyTreeCtrl* tree = nullptr;
    orv::CTuningNode* empty = nullptr;
    orv::CTuningNode* display = nullptr;
};

TEST_F(HandBuiltText, KindAliasPortPrefixAndAddress) {
    tree->SetShowAddress(true);
    EXPECT_EQ(tree->FormatTNodeText(Root()).toStdString(), "Tx  8-Port [Hall] (00)");
    // An empty node shows its port prefix only (kind 15 has no name).
    EXPECT_EQ(tree->FormatTNodeText(empty).toStdString(), "<3>  (00.02)");
    // A display never shows an address.
    EXPECT_EQ(tree->FormatTNodeText(display).toStdString(), "Display");
    tree->SetShowAddress(false);
    EXPECT_EQ(tree->FormatTNodeText(empty).toStdString(), "<3> ");
    // The items came when the document told of the root it installed.
    EXPECT_EQ(TreeDump(), "Tx  8-Port [Hall]\n  <3> \n  Display\n");
    // Hand-built items open collapsed; the user opens them.
    EXPECT_FALSE(orv::CMyTreeCtrl::ItemOf(Root())->isExpanded());
    Left()->ClearTopology();
    EXPECT_EQ(orv::TNodeCount(), 0u);
}

class CommunicationPort : public MainWinFixture {};

TEST_F(CommunicationPort, OpensTheDialogModallyUnlessBusy) {
    QString shown;
    auto closeDialog = [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->metaObject()->className();
            w->close();
        }
    };
    orv::g_bWorkerBusy = 1;
    QTimer::singleShot(0, closeDialog);
    orv::Commands().Run(orv::ID_COMMUNICATION_PORT);
    QApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
    orv::g_bWorkerBusy = 0;
    QTimer::singleShot(0, closeDialog);
    orv::Commands().Run(orv::ID_COMMUNICATION_PORT);
    EXPECT_EQ(shown, "orv::CEnvironment");
}

} // namespace
