// The schedule page over a real pseudo-terminal and a loopback TCP connection, on the system
// clock: it opens (reading the device clock twice a second apart), syncs the device clock to the
// PC's and reads it back.
#include "link/common.h"
#include "link/tuningcontrol.h"
#include "pages/schedulepage.h"
#include "tests/routing/pagecontextfake.h"
#include "tests/support/fakelocaltime.h"
#include "tests/support/linkrig.h"
#include "topology/core/node.h"
#include "widgets/controlid.h"

#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using orvtest::Wire;

orvsim::SimChain Chain() {
    orvsim::SimChain chain;
    std::string error;
    EXPECT_TRUE(chain.Parse("device 00 type=7 code=MX0808 sources=8 sinks=8 features=0x0CF4 "
                            "presets=8 clock=2030-01-01T12:00:00 poweron=1 schedule1=on "
                            "schedule1.all=06:00/1,12:00/2,18:00/3,22:00/4\n",
                            &error))
        << error;
    return chain;
}

class ScheduleOverWire : public orvtest::LinkRig, public ::testing::TestWithParam<Wire> {
protected:
    ScheduleOverWire() : LinkRig(Chain()), pcClock(2024, 5, 17, 10, 0, 0) {}

    void SetUp() override {
        StartLink(GetParam());
        context.link = Settings();
        pcClock.SetNow(2024, 5, 17, 10, 0, 0);
        orv::SetLocalTimeSource(&pcClock);
        node = orv::Create();
        node->m_bAddressPacket[0] = 1;
        ASSERT_EQ(orv::TcGetNodeDescriptor(node->m_bAddressPacket, &node->m_NodeDescX),
                  orv::Err_None);
        context.node = node.get();
        context.session.SetFormat({56, 2});
        std::vector<uint8_t> av(56 + orv::kAvTrailerSize);
        uint16_t got = 0;
        ASSERT_EQ(orv::TcGetAVSetting(nullptr, av.data(), static_cast<uint16_t>(av.size()), &got),
                  orv::Err_None);
        context.session.UnpackTrailer(av.data() + 56);
    }
    void TearDown() override {
        orv::SetLocalTimeSource(nullptr);
        StopLink();
    }

    orvtest::FakePageContext context;
    orvtest::FakeLocalTime pcClock;
    std::unique_ptr<orv::CTuningNode> node;
};

TEST_P(ScheduleOverWire, OpensSyncsAndReadsTheClockBack) {
    orv::CSchedulePage page(nullptr, &context);
    page.resize(page.minimumSize());
    page.OnInitDialog();
    ASSERT_EQ(page.InitResult(), 1);
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(orv::Control<QLabel>(&page, 1123)->text(), "6:00 AM");
    EXPECT_EQ(orv::Control<QDateEdit>(&page, 1185)->date(), QDate(2030, 1, 1));

    // Both clocks run on in real time from the sync, the device's from the whole second it was
    // given: it stands behind the PC's by less than a second, plus the time the set took to
    // arrive and the read to come back, which a busy machine stretches (at most the measured
    // time of both commands).
    const auto start = std::chrono::steady_clock::now();
    page.OnSync();
    page.OnGetTime();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Last().text;
    EXPECT_EQ(orv::Control<QDateEdit>(&page, 1185)->date(), QDate(2024, 5, 17));
    const orv::SystemTime pc = pcClock.Now();
    const int behind =
        orv::Control<QTimeEdit>(&page, 1182)->time().secsTo(QTime(pc.hour, pc.minute, pc.second));
    EXPECT_GE(behind, 0);
    EXPECT_LE(behind, std::chrono::duration_cast<std::chrono::seconds>(took).count() + 2);
}

INSTANTIATE_TEST_SUITE_P(Wires, ScheduleOverWire, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) {
                             return std::string(orvtest::WireName(info.param));
                         });

} // namespace
