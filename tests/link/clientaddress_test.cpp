// The client address of a TCP/IP link: asked for before it is added (naming the address and the
// interface), added once agreed, and taken off again when the link closes. The machine's
// interfaces are never touched here: the test replaces what the rule uses of the machine.
#include "link/netaddr.h"
#include "link/socketport.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orv;

class ClientAddressRule : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = GetNetAddrOps();
        NetAddrOps& ops = GetNetAddrOps();
        ops.hasAddress = [this](uint32_t a, uint32_t m) { return present && a == m_a && m == m_m; };
        ops.canAdd = [this] { return capable; };
        ops.chooseInterface = [] { return 7u; };
        ops.interfaceName = [](unsigned i) { return i == 7 ? std::string("eth9") : "?"; };
        ops.add = [this](unsigned i, uint32_t a, uint32_t m, std::string*) {
            calls.push_back("add " + std::to_string(i) + " " + Ipv4Text(a) + "/" + Ipv4Text(m));
            present = true;
            m_a = a;
            m_m = m;
            return true;
        };
        ops.remove = [this](unsigned i, uint32_t a, uint32_t m, std::string*) {
            calls.push_back("remove " + std::to_string(i) + " " + Ipv4Text(a) + "/" + Ipv4Text(m));
            present = false;
            return true;
        };
        SetPrompts(&prompts);
    }
    void TearDown() override {
        SocRemoveAddedAddress();
        GetNetAddrOps() = m_saved;
        SetPrompts(nullptr);
    }

    static constexpr uint32_t kClient = 0xC0A80002; // 192.168.0.2
    static constexpr uint32_t kMask = 0xFFFFFF00;
    orvtest::FakePrompts prompts;
    std::vector<std::string> calls;
    bool present = false;
    bool capable = true;
    uint32_t m_a = 0, m_m = 0;
    NetAddrOps m_saved;
};

TEST_F(ClientAddressRule, NoMeansNothingIsAdded) {
    prompts.QueueAnswer(MsgResult::No);
    std::string reason;
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask, &reason), 0);
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              "The client address 192.168.0.2/24 is not on any network interface of this PC.\r\n"
              "Add it to the interface eth9 ?\r\nOrvanta removes it again when the link closes.");
    EXPECT_EQ(prompts.Last().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(reason, "The client address 192.168.0.2 (mask 255.255.255.0) was not added to eth9.");
}

TEST_F(ClientAddressRule, YesAddsItAndTheLinksCloseTakesItOffAgain) {
    prompts.QueueAnswer(MsgResult::Yes);
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"add 7 192.168.0.2/255.255.255.0"}));
    // Present now: a second open neither asks nor adds.
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask), 1);
    EXPECT_EQ(prompts.Count(), 1u);
    SocCloseConnection();
    EXPECT_EQ(calls.back(), "remove 7 192.168.0.2/255.255.255.0");
    // Agreed once in this run: the next open adds it again without asking.
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask), 1);
    EXPECT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ClientAddressRule, AnAddressThatWasThereIsNeverRemoved) {
    present = true;
    m_a = kClient;
    m_m = kMask;
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask), 1);
    SocCloseConnection();
    SocRemoveAddedAddress();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(ClientAddressRule, WithoutTheRightOrAQuestionNothingIsAdded) {
    capable = false;
    std::string reason;
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask, &reason), 0);
    EXPECT_NE(reason.find("add it in the network settings"), std::string::npos);
    capable = true;
    // The reader's reconnection may not ask: not added.
    EXPECT_EQ(SocAddLocalIpAddress(0, kClient, kMask, nullptr, false), 0);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_TRUE(calls.empty());
}

} // namespace
