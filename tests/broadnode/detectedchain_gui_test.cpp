// A detected broadcast chain in the whole window, as a new user meets it: a matrix on the link, a
// repeater on its output 5 and receivers on the repeater's ports. The repeater's port page is
// opened the way the tree offers it (a double-click connects), a port's video switched on and off
// with Auto Apply, the topology saved and opened again. The lines carry what the button shows,
// and no detected node's block is written.
#include "link/common.h"
#include "pages/broadnodepage.h"
#include "session/commands.h"
#include "settings/core/settingsrecord.h"
#include "shell/propsht.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/shell/tempfolder.h"
#include "tests/sim/simtext.h"
#include "topology/core/broadnode.h"
#include "topology/core/topologyfile.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <functional>

namespace orvtest {
namespace {

const char* const kMatrixRepeaterChain = R"(
device 00 type=7 code=MX0808 flags=0x0800 fw=0x105 sources=8 sinks=8 features=0x0CF4
device 00.05 type=14 code=KXR36 flags=0x0800 fw=45 sources=1 sinks=4 features=0x0004 portfeatures=0x0016
device 00.05.00 type=8 code=KXR35 fw=98 sources=1 sinks=1 features=0x0004
device 00.05.02 type=8 code=KXR35 fw=98 sources=1 sinks=1 features=0x0004
)";

constexpr int kVideo = 0;

class DetectedChainPage : public MainWinFixture {
protected:
    DetectedChainPage() : MainWinFixture(kMatrixRepeaterChain) {}
    void SetUp() override {
        MainWinFixture::SetUp();
        orv::g_Setting.LanguageMode = 1; // Auto Apply
        frame->show();
        Detect();
        ASSERT_NE(Root(), nullptr);
        rep = Root()->Child(5);
        ASSERT_NE(rep, nullptr);
        ASSERT_NE(rep->Child(0), nullptr);
        prompts.Clear();
    }

    // The repeater's port-control page, as a double-click in the tree and its tab show it.
    orv::CBroadNodePage* OpenRepeaterPage() {
        orv::CMyTreeCtrl* tree = Left()->m_tree;
        QTreeWidgetItem* item = orv::CMyTreeCtrl::ItemOf(rep);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        orv::CAllControlsSheet* sheet = View()->m_pSheet;
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        auto* page = qobject_cast<orv::CBroadNodePage*>(sheet->Page(orv::PageKind::BroadNode));
        EXPECT_NE(page, nullptr);
        if (page)
            sheet->setCurrentWidget(page);
        return page;
    }

    static int Shown(QWidget* page, int id) {
        return orv::CBroadNodePage::ShownIconId(orv::FindControl(page, id));
    }
    void Click(QWidget* page, int id) {
        QTest::mouseClick(orv::Control<orv::CColorButton>(page, id), Qt::LeftButton);
    }

    std::vector<uint8_t> SaveAs(const std::string& path) {
        prompts.QueueFile(path);
        orv::Commands().Run(orv::ID_SAVE_DEVICE_AS);
        return TempFolder::Read(path);
    }

    orvsim::SimTextProtocol text{engine};
    TempFolder folder;
    orv::CTuningNode* rep = nullptr;
};

// Every node of a tree, the root first.
void EachNode(const orv::CTuningNode* n, const std::function<void(const orv::CTuningNode&)>& fn) {
    if (!n)
        return;
    fn(*n);
    for (int slot = 0; slot < orv::kChildSlots; ++slot)
        EachNode(n->Child(slot), fn);
}

TEST_F(DetectedChainPage, AReceiversVideoOnThenOffSendsWhatTheButtonShows) {
    const std::vector<uint8_t> detected = SaveAs(folder.File("detected.tpg"));
    ASSERT_FALSE(detected.empty()) << prompts.Last().text;
    orv::CBroadNodePage* page = OpenRepeaterPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->PageReady());
    ASSERT_TRUE(page->isEnabled());
    ASSERT_TRUE(orv::Control<QCheckBox>(page, orv::IDC_BN_AUTO_APPLY)->isChecked());
    text.ClearLog();

    // Nothing was read of the switches: the port's video and the button show it as unknown.
    Click(page, orv::IDC_BN_TX_BUTTON + 0);
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)),
              orv::StateIconId(kVideo, orv::kSwitchUnknown));
    struct Step {
        int shownBefore; // the button's picture before the click
        const char* line;
        int shownAfter;
    } steps[] = {
        {orv::FunctionIconId(kVideo, orv::kSwitchUnknown), "(00.05.00)BS_X=1***",
         orv::FunctionIconId(kVideo, 1)},
        {orv::FunctionIconId(kVideo, 1), "(00.05.00)BS_X=0***", orv::FunctionIconId(kVideo, 0)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo), step.shownBefore);
        text.ClearLog();
        Click(page, orv::IDC_BN_FUNCTION + kVideo);
        EXPECT_EQ(text.Commands(), std::vector<std::string>{step.line});
        EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo), step.shownAfter);
    }
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)), orv::StateIconId(kVideo, 0));

    // Apply has nothing to send for a detected device: greyed, and the page says why.
    EXPECT_FALSE(orv::FindControl(page, orv::IDC_BN_APPLY)->isEnabled());
    auto* reason = orv::Control<QLabel>(page, orv::IDC_BN_APPLY_REASON);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text().toStdString(), orv::LocalText(orv::g_BroadNodeText, 29));

    // What the page set is there for the next page of the repeater: port 0 off, port 1 unknown.
    page = OpenRepeaterPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)), orv::StateIconId(kVideo, 0));
    EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo), orv::FunctionIconId(kVideo, 0));
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 1)),
              orv::StateIconId(kVideo, orv::kSwitchUnknown));

    // Saved: every detected block all zero, the file as it was before the clicks, and it opens.
    EachNode(Root(), [](const orv::CTuningNode& n) {
        if (n.m_pService) {
            EXPECT_EQ(*n.m_pService, orv::TNODE_SERVICE{})
                << orv::AddressPacketText(n.m_bAddressPacket);
        }
    });
    const std::string path = folder.File("switched.tpg");
    const std::vector<uint8_t> saved = SaveAs(path);
    EXPECT_EQ(saved, detected);
    const orv::TpgReadResult read = orv::DecodeTopologyFile(saved);
    ASSERT_EQ(read.status, orv::TpgReadStatus::Ok);
    int blocks = 0;
    EachNode(read.root.get(), [&blocks](const orv::CTuningNode& n) {
        ASSERT_NE(n.m_pService, nullptr);
        EXPECT_EQ(*n.m_pService, orv::TNODE_SERVICE{})
            << orv::AddressPacketText(n.m_bAddressPacket);
        ++blocks;
    });
    EXPECT_EQ(blocks, 4);
    prompts.QueueFile(path);
    orv::Commands().Run(orv::ID_OPEN_DEVICE);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    ASSERT_NE(Root(), nullptr);
    EXPECT_FALSE(Left()->Doc().IsManual());
    ASSERT_NE(Root()->Child(5), nullptr);
    EXPECT_FALSE(Root()->Child(5)->m_SetSwitches.has_value())
        << "what was set goes with the topology";
}

} // namespace
} // namespace orvtest
