// A detected broadcast chain in the whole window, as a new user meets it: a matrix on the link, a
// repeater on its output 5 and receivers on the repeater's ports. The repeater's port page is
// opened the way the tree offers it (a double-click connects), a port's video switched on and off
// with Auto Apply, the topology saved and opened again. The lines carry what the button shows,
// and no detected node's block is written. Over TCP/IP (Auto Apply off at every showing) a click
// waits, marked, for Apply, which sends it; what the page shows is what the devices got, and a
// click in a saved detected topology leaves nothing to save.
#include "link/common.h"
#include "link/conlink.h"
#include "pages/broadnodepage.h"
#include "session/commands.h"
#include "session/workermsg.h"
#include "settings/core/settingsrecord.h"
#include "shell/core/shelltexts.h"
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
    explicit DetectedChainPage(bool overTcp = false)
        : MainWinFixture(kMatrixRepeaterChain), m_bOverTcp(overTcp) {}
    void SetUp() override {
        MainWinFixture::SetUp();
        orv::g_Setting.LanguageMode = 1; // Auto Apply
        if (m_bOverTcp) {
            orv::ConSetTransport(1, &tcp);
            orv::g_Setting.LinkType = 1;
        }
        frame->show();
        Detect();
        if (m_bOverTcp) {
            ASSERT_GT(tcp.OpenCount(), 0) << "detected over TCP/IP";
        }
        ASSERT_NE(Root(), nullptr);
        rep = Root()->Child(5);
        ASSERT_NE(rep, nullptr);
        ASSERT_NE(rep->Child(0), nullptr);
        prompts.Clear();
    }
    void TearDown() override {
        MainWinFixture::TearDown();
        orv::ConSetTransport(1, nullptr);
    }

    // The repeater's port-control page, as a double-click in the tree and its tab show it.
    orv::CBroadNodePage* OpenRepeaterPage() { return OpenPage(rep); }
    orv::CBroadNodePage* OpenPage(orv::CTuningNode* node) {
        orv::CMyTreeCtrl* tree = Left()->m_tree;
        QTreeWidgetItem* item = orv::CMyTreeCtrl::ItemOf(node);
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
    SimPipeTransport tcp{engine};
    TempFolder folder;
    orv::CTuningNode* rep = nullptr;

private:
    bool m_bOverTcp;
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

class DetectedChainOverTcp : public DetectedChainPage {
protected:
    DetectedChainOverTcp() : DetectedChainPage(true) {}

    orvsim::SimDevice& Receiver() {
        orvsim::SimDevice* d = engine.Chain().Find(orvsim::SimPath{0x00, 0x05, 0x00});
        EXPECT_NE(d, nullptr);
        return *d;
    }
    bool ApplyLive(QWidget* page) { return orv::FindControl(page, orv::IDC_BN_APPLY)->isEnabled(); }
    // The switch the repeater keeps of what its device accepted.
    int Accepted(const orv::CTuningNode* node, int f, int port) {
        return node->m_SetSwitches ? orv::KnownSwitch(*node->m_SetSwitches,
                                                      node->m_NodeDescX.Prod_Type, true, f, port)
                                   : orv::kSwitchUnknown;
    }
};

// A technician over TCP/IP switches the video of the receiver behind the repeater, from the
// repeater's page (the link to it) and from the receiver's own (its output): Auto Apply is off,
// so the click waits, shown with Apply marked, until Apply sends it; then the receiver has its
// video on and the page shows what it got.
TEST_F(DetectedChainOverTcp, AClickWithoutAutoApplyGoesOutWithApply) {
    struct Case {
        const char* name;
        bool receiversPage;
        const char* line;
        const char* key; // the receiver's state the line sets
    } cases[] = {
        {"the repeater's port 0", false, "(00.05.00)BS_X=1***", "text.BS_X"},
        {"the receiver's output", true, "(00.05.00)X=1***", "text.X"},
    };
    const std::vector<uint8_t> detected = SaveAs(folder.File("detected.tpg"));
    ASSERT_FALSE(detected.empty()) << prompts.Last().text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orv::CTuningNode* node = c.receiversPage ? rep->Child(0) : rep;
        // The display is dark: the receiver's video is off.
        orvsim::SimDevice& rx = Receiver();
        rx.blobs[c.key] = {'0', '1', '1', '1'};
        orv::CBroadNodePage* page = OpenPage(node);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isEnabled());
        EXPECT_FALSE(orv::Control<QCheckBox>(page, orv::IDC_BN_AUTO_APPLY)->isChecked());
        EXPECT_FALSE(ApplyLive(page)) << "nothing waits";
        auto* reason = orv::Control<QLabel>(page, orv::IDC_BN_APPLY_REASON);
        EXPECT_TRUE(reason->isVisible());
        EXPECT_EQ(reason->text().toStdString(), orv::LocalText(orv::g_BroadNodeText, 29));
        text.ClearLog();
        prompts.Clear();

        // The click: shown on, marked on Apply, nothing sent and nothing kept as the device's.
        Click(page, orv::IDC_BN_TX_BUTTON + 0);
        Click(page, orv::IDC_BN_FUNCTION + kVideo);
        EXPECT_EQ(text.Commands(), std::vector<std::string>{});
        EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo), orv::FunctionIconId(kVideo, 1));
        EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)), orv::StateIconId(kVideo, 1));
        EXPECT_TRUE(ApplyLive(page));
        EXPECT_EQ(page->m_crApplyText, 200u);
        EXPECT_EQ(Accepted(node, kVideo, 0), orv::kSwitchUnknown);
        EXPECT_FALSE(Left()->Doc().IsModified()) << "the file holds nothing of it";

        // Apply sends it: the receiver's video is on, and the page shows what it got.
        Click(page, orv::IDC_BN_APPLY);
        EXPECT_EQ(text.Commands(), std::vector<std::string>{c.line});
        EXPECT_EQ(orvsim::SimTextProtocol::State(Receiver(), c.key)[kVideo], '1');
        ASSERT_EQ(prompts.Count(), 1u);
        EXPECT_EQ(prompts.Last().text, orv::LocalText(orv::g_WorkerMsg, 5));
        EXPECT_EQ(prompts.Last().icon, orv::MsgIcon::Information);
        EXPECT_EQ(Accepted(node, kVideo, 0), 1);
        EXPECT_FALSE(ApplyLive(page));
        EXPECT_EQ(page->m_crApplyText, 0u);
        EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)), orv::StateIconId(kVideo, 1));

        // Shown again (Auto Apply off again): video on, as the device has it.
        page = OpenPage(node);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)), orv::StateIconId(kVideo, 1));
        EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo), orv::FunctionIconId(kVideo, 1));
        EXPECT_FALSE(ApplyLive(page));
        EXPECT_FALSE(Left()->Doc().IsModified());
    }
}

// What the page shows is what the devices got: a click that never went out is gone when the
// page is shown again; with Auto Apply ticked afterwards, the next click sends what the button
// then shows, and nothing waits; a port with no device has nothing to switch.
TEST_F(DetectedChainOverTcp, TheScreenAndTheWireAgree) {
    orv::CBroadNodePage* page = OpenRepeaterPage();
    ASSERT_NE(page, nullptr);
    text.ClearLog();
    Click(page, orv::IDC_BN_TX_BUTTON + 0);
    Click(page, orv::IDC_BN_FUNCTION + kVideo);
    ASSERT_TRUE(ApplyLive(page));
    page = OpenRepeaterPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)),
              orv::StateIconId(kVideo, orv::kSwitchUnknown));
    EXPECT_FALSE(ApplyLive(page));

    // A waiting click, then Auto Apply: the next click goes out as the button shows it.
    Click(page, orv::IDC_BN_FUNCTION + kVideo); // on, waiting
    orv::Control<QCheckBox>(page, orv::IDC_BN_AUTO_APPLY)->click();
    ASSERT_TRUE(orv::Control<QCheckBox>(page, orv::IDC_BN_AUTO_APPLY)->isChecked());
    EXPECT_EQ(text.Commands(), std::vector<std::string>{});
    Click(page, orv::IDC_BN_FUNCTION + kVideo);
    EXPECT_EQ(text.Commands(), std::vector<std::string>{"(00.05.00)BS_X=0***"});
    EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo), orv::FunctionIconId(kVideo, 0));
    EXPECT_EQ(Accepted(rep, kVideo, 0), 0);
    EXPECT_FALSE(ApplyLive(page));

    // Port 2 (no device on it): the buttons have no port to act on, a click changes nothing.
    Click(page, orv::IDC_BN_TX_BUTTON + 1);
    for (int f = 0; f < 4; ++f) {
        EXPECT_FALSE(orv::FindControl(page, orv::IDC_BN_FUNCTION + f)->isEnabled()) << f;
        EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + f), orv::kNoPortIconId) << f;
    }
    page->SetTxStateOn(kVideo);
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 1)),
              orv::StateIconId(kVideo, orv::kSwitchUnknown));
    EXPECT_FALSE(ApplyLive(page));
    Click(page, orv::IDC_BN_TX_BUTTON + 2);
    EXPECT_TRUE(orv::FindControl(page, orv::IDC_BN_FUNCTION + kVideo)->isEnabled());
    EXPECT_EQ(text.Commands(), std::vector<std::string>{"(00.05.00)BS_X=0***"});
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// An Apply the device does not answer: the switch is not known any more (the device may or may
// not have taken it), the page says the link failed, and nothing is left marked.
TEST_F(DetectedChainOverTcp, AnApplyTheDeviceDoesNotAnswerLeavesTheSwitchUnknown) {
    orv::CBroadNodePage* page = OpenRepeaterPage();
    ASSERT_NE(page, nullptr);
    Click(page, orv::IDC_BN_TX_BUTTON + 0);
    Click(page, orv::IDC_BN_FUNCTION + kVideo);
    prompts.Clear();
    text.SetFaults({.silent = true});
    Click(page, orv::IDC_BN_APPLY);
    text.SetFaults({});
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, orv::LocalText(orv::g_LinkErr, 5));
    EXPECT_EQ(Shown(page, orv::TxStateIconId(kVideo, 0)),
              orv::StateIconId(kVideo, orv::kSwitchUnknown));
    EXPECT_EQ(Shown(page, orv::IDC_BN_FUNCTION + kVideo),
              orv::FunctionIconId(kVideo, orv::kSwitchUnknown));
    EXPECT_EQ(Accepted(rep, kVideo, 0), orv::kSwitchUnknown);
    EXPECT_FALSE(ApplyLive(page));
}

// Apply All sends the settings the nodes keep: a detected topology's blocks are all zero, so
// it starts no run there (it would switch every function off) and leaves the topology detected.
TEST_F(DetectedChainPage, ApplyAllStartsNoRunInADetectedTopology) {
    Left()->Doc().Select(rep);
    text.ClearLog();
    EXPECT_FALSE(View()->ApplyAllDevices(0, 1));
    EXPECT_EQ(orv::g_bWorkerBusy.load(), 0);
    EXPECT_FALSE(Left()->Doc().IsManual());
    EXPECT_EQ(text.Commands(), std::vector<std::string>{});
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
}

// A saved detected topology, its switches clicked (with Auto Apply and by Apply): the file would
// be the same, so the window closes without asking to save it.
TEST_F(DetectedChainPage, ASwitchClickInASavedDetectedTopologyLeavesNothingToSave) {
    ASSERT_FALSE(SaveAs(folder.File("detected.tpg")).empty()) << prompts.Last().text;
    ASSERT_FALSE(Left()->Doc().IsModified());
    orv::CBroadNodePage* page = OpenRepeaterPage();
    ASSERT_NE(page, nullptr);
    text.ClearLog();
    Click(page, orv::IDC_BN_TX_BUTTON + 2);
    Click(page, orv::IDC_BN_FUNCTION + kVideo); // sent at once
    orv::Control<QCheckBox>(page, orv::IDC_BN_AUTO_APPLY)->click();
    Click(page, orv::IDC_BN_FUNCTION + 1); // waits
    Click(page, orv::IDC_BN_APPLY);
    EXPECT_EQ(text.Commands(),
              (std::vector<std::string>{"(00.05.02)BS_X=1***", "(00.05.02)BS_X=*1**"}));
    EXPECT_FALSE(Left()->Doc().IsModified());
    prompts.Clear();
    EXPECT_TRUE(frame->close());
    for (const FakePrompts::Shown& shown : prompts.All())
        EXPECT_NE(shown.text, orv::LocalText(orv::g_MainFrameText, 9));
}

} // namespace
} // namespace orvtest
