// The matrix page over the real transports: routing with Auto Apply over a pseudo-terminal, and
// over TCP/IP, where Auto Apply is off and Apply sends the whole setting.
#include "pages/matrixpage.h"
#include "tests/routing/routingfixture.h"

namespace orv {
namespace {

constexpr const char* kChain =
    "device 00 type=7 code=MX0808 fw=0x105 sources=8 sinks=8 features=0x04F4 "
    "portfeatures=0x01DC byte46=0x11 presets=16\n";

class MatrixOverWire : public orvtest::RoutingPageFixture,
                       public ::testing::WithParamInterface<orvtest::Wire> {
protected:
    MatrixOverWire() : RoutingPageFixture(kChain, GetParam()) {}
};

TEST_P(MatrixOverWire, RoutesAnInputToAnOutput) {
    const bool tcp = GetParam() == orvtest::Wire::Tcp;
    g_Setting.LinkType = tcp ? 1 : 0;
    Select();
    auto* page = Open<CMatrixPage>();
    ASSERT_TRUE(page->PageReady());
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(page->m_bAutoApply, tcp ? 0 : 1);
    engine.ClearLog();
    page->OnButtonIn(6);
    page->OnButtonOut(2);
    EXPECT_EQ(ServiceSends().size(), tcp ? 0u : 2u);
    if (tcp)
        page->OnApply();
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(orvsim::SimReadOutput(Device(), 2).maskB, 0x20);
    EXPECT_EQ(AvWrites().size(), tcp ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Wires, MatrixOverWire,
                         ::testing::Values(orvtest::Wire::Pty, orvtest::Wire::Tcp),
                         [](const auto& info) { return orvtest::WireName(info.param); });

} // namespace
} // namespace orv
