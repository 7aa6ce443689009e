/*
 * Opens links through ConOpen and checks the prompt a failure shows, the link type left selected
 * in g_wLinkType, and that unknown types do nothing. The fixture serves type 0; tests of type 1
 * register a local simulated pipe with ConSetTransport and take it out again at their end, because
 * the registration holds a pointer to it. The selected type is global, so a test that overwrites
 * it by hand puts it back.
 */
#include "link/conlink.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orvtest;

class LinkInterface : public LinkFixture {};

TEST_F(LinkInterface, SerialOpenFailureNamesThePort) {
    pipe->SetOpenFails(true);
    LinkSettings s;
    s.linkType = 0;
    s.comPort = 7;
    EXPECT_EQ(ConOpen(s), 0);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Error !\r\nFailed to open RS-232 (COM7)");
    EXPECT_EQ(prompts.Last().icon, MsgIcon::Stop);
    EXPECT_EQ(prompts.Last().caption, "Orvanta");
}

TEST_F(LinkInterface, TcpOpenFailureShowsTheAddressFromTheTopByteDown) {
    SimPipeTransport tcp(engine);
    tcp.SetOpenFails(true);
    ConSetTransport(1, &tcp);
    LinkSettings s;
    s.linkType = 1;
    s.deviceIp = 0xC0A80A05; // 192.168.10.5
    s.servicePort = 5000;
    EXPECT_EQ(ConOpen(s), 0);
    EXPECT_EQ(prompts.Last().text,
              "Error !\r\nFailed to connect IP (192.168.10.5), Service Port: 5000");
    EXPECT_EQ(g_wLinkType, 0); // unchanged by the failure
    ConSetTransport(1, nullptr);
}

TEST_F(LinkInterface, LinkTypeFollowsTheLastSuccessfulOpen) {
    SimPipeTransport tcp(engine);
    ConSetTransport(1, &tcp);
    LinkSettings s;
    s.linkType = 1;
    ASSERT_EQ(ConOpen(s), 1);
    EXPECT_EQ(g_wLinkType, 1);
    // The time-out reaches the transport of the link just opened, and as given: 670 in, 670 out.
    ConSetReadTimeOut(670);
    EXPECT_EQ(tcp.ReadTimeOut(), 670);
    s.linkType = 0;
    ASSERT_EQ(ConOpen(s), 1);
    EXPECT_EQ(g_wLinkType, 0);
    ConSetTransport(1, nullptr);
}

TEST_F(LinkInterface, UnknownLinkTypeDoesNothing) {
    LinkSettings s;
    s.linkType = 5;
    EXPECT_EQ(ConOpen(s), 0);
    EXPECT_EQ(prompts.Count(), 0u);
    uint16_t saved = g_wLinkType;
    // Written straight into the global, since the calls below choose their transport by it.
    g_wLinkType = 9;
    uint8_t b = 0;
    int got = 0;
    EXPECT_EQ(ConWriteBlock(&b, 1), 0);
    EXPECT_EQ(ConReceiveData(&b, 1, &got), 0);
    EXPECT_EQ(ConIsOpen(), 0);
    EXPECT_EQ(ConPurgePort(), 0);
    g_wLinkType = saved;
}
