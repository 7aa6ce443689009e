// The broadcast-chain pages in the whole window against the demo chain: a hand-built chain of a
// 16-port transmitter with a receiver and a repeater, as a user builds it; a port switched, the
// video stepped and Apply All run over a group, each line answered by the demo's nodes.
#include "pages/broadnodepage.h"
#include "pages/broadnodevidpage.h"
#include "session/commands.h"
#include "settings/core/settingsrecord.h"
#include "shell/propsht.h"
#include "tests/broadnode/chainfixture.h"
#include "tests/mainwin/mainwinfixture.h"
#include "tests/sim/simtext.h"
#include "tests/support/demochain.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

namespace orvtest {
namespace {

class DemoChainPages : public MainWinFixture {
protected:
    DemoChainPages() : MainWinFixture(DemoChainText()) {}
    void SetUp() override {
        MainWinFixture::SetUp();
        orv::g_Setting.LanguageMode = 1; // Auto Apply
        auto top = orv::BuildNewTopology(6);
        rx = PlaceDevice(top.get(), 0, kRx300);
        rep = PlaceDevice(top.get(), 3, kRepeater);
        rxBehind = PlaceDevice(rep, 0, kRx300);
        Left()->Doc().SetManual(true);
        Left()->InstallTopology(std::move(top));
        frame->show();
        prompts.Clear();
    }
    QWidget* Show(orv::CTuningNode* node, orv::PageKind kind) {
        Left()->Doc().Select(node);
        View()->AcquireDevice(1);
        QWidget* page = View()->m_pSheet->Page(kind);
        View()->m_pSheet->setCurrentWidget(page);
        return page;
    }
    std::vector<std::string> Answered() {
        std::vector<std::string> out;
        for (const orvsim::SimTextLine& l : text.Log())
            if (l.escaped)
                out.push_back("(" + l.address + ")" + l.command + " " + l.result);
        return out;
    }

    orvsim::SimTextProtocol text{engine};
    orv::CTuningNode* rx = nullptr;
    orv::CTuningNode* rep = nullptr;
    orv::CTuningNode* rxBehind = nullptr;
};

TEST_F(DemoChainPages, ASwitchAStepAndAGroupRunAreAllAnswered) {
    QWidget* port = Show(rx, orv::PageKind::BroadNode);
    orv::Control<orv::CColorButton>(port, orv::IDC_BN_FUNCTION + 1)->click(); // audio off
    QWidget* video = Show(rx, orv::PageKind::BroadNodeVid);
    orv::Control<orv::CColorButton>(video, 1767)->click(); // EQ up
    EXPECT_EQ(Answered(),
              (std::vector<std::string>{"(00.00)X=*0** Correct", "(00.00)EQ+ Correct"}));

    text.ClearLog();
    orv::CMyTreeCtrl* tree = Left()->m_tree;
    ASSERT_EQ(tree->Doc().JoinGroup(rx, 0), orv::kJoinDone);
    ASSERT_EQ(tree->Doc().JoinGroup(rep, 0), orv::kJoinDone);
    Left()->Doc().SelectGroup(tree->Doc().Groups().GroupHead(0));
    orv::Commands().Run(orv::ID_APPLY_ALL_DEVICES);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Answered(),
              (std::vector<std::string>{"(00.00)X=1011 Correct", "(00.03.00)BS_X=1111 Correct",
                                        "(00.03)X=1111 Correct"}));
    EXPECT_EQ(prompts.Last().text, "Done !\r\n");
}

} // namespace
} // namespace orvtest
