// The missing client address is added through rtnetlink, inside a network namespace of its own
// so the machine's interfaces are never touched. Needs root; skipped otherwise.
#include "link/netaddr.h"
#include "link/socketport.h"
#include "tests/support/fakeprompts.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv;

TEST(ClientAddress, MissingAddressIsAddedInAPrivateNamespace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a network namespace";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(77);
        // The user says yes to every address the console offers to add.
        orvtest::FakePrompts yes;
        for (int i = 0; i < 4; ++i)
            yes.QueueAnswer(MsgResult::Yes);
        SetPrompts(&yes);
        const uint32_t client = 0x0A4D0002; // 10.77.0.2
        const uint32_t mask = 0xFFFFFF00;
        if (HasIpv4Address(client, mask))
            _exit(2);
        if (SocAddLocalIpAddress(0, client, mask) != 1)
            _exit(3);
        if (!HasIpv4Address(client, mask))
            _exit(4);
        // Present with another mask does not count: it is added with the mask asked for.
        if (HasIpv4Address(client, 0xFFFF0000))
            _exit(5);
        if (SocAddLocalIpAddress(0, client, 0xFFFF0000) != 1 || !HasIpv4Address(client, 0xFFFF0000))
            _exit(6);
        // What the console added goes again when the link closes.
        SocCloseConnection();
        if (HasIpv4Address(client, 0xFFFF0000))
            _exit(7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no network namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ClientAddress, LoopbackIsPresentOnlyWithItsOwnMask) {
    EXPECT_TRUE(HasIpv4Address(0x7F000001, 0xFF000000));
    EXPECT_FALSE(HasIpv4Address(0x7F000001, 0xFFFFFF00));
}
