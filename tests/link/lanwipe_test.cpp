// The LAN module's password leaves no copy on the stack once its command has been sent: not in
// the parameters, not in the frame, not in the send buffer.
#include "link/tuningcontrol.h"
#include "tests/support/linkfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Longer than a short string keeps inline: every copy the test itself holds is on the heap.
constexpr char kSecret[] = "Zq7!pW3#kL-9xV2mQ-4tR";

// Looks for the secret in the stack below top (a local of the caller), where the frames of the
// calls the caller made lived. Not instrumented, and calling nothing (a call's frame would
// overwrite what it looks for): it reads stack that no frame owns any more.
__attribute__((noinline, no_sanitize_address)) bool StackBelowHolds(const volatile char* from,
                                                                    const char* secret) {
    const char* top = const_cast<const char*>(from);
    size_t n = 0;
    while (secret[n])
        ++n;
    const size_t depth = 80 * 1024;
    for (const char* p = top - depth; p + n <= top; ++p) {
        size_t i = 0;
        while (i < n && static_cast<volatile const char*>(p)[i] == secret[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// Runs f with its frames well below the caller's, out of reach of the scan's own frame.
template <typename F> __attribute__((noinline)) void Deep(F&& f) {
    volatile char pad[4096];
    pad[0] = 0;
    f();
    pad[sizeof pad - 1] = 0;
}

// The control: a callee that leaves its copy behind, which the scan must find.
__attribute__((noinline)) void LeaveACopy(const char* secret) {
    volatile char copy[32] = {};
    for (size_t i = 0; secret[i] && i < sizeof copy - 1; ++i)
        copy[i] = secret[i];
}

// Overwrites the stack below the caller, as deep as the scan looks. explicit_bzero: nothing reads
// the array afterwards, so the optimiser would drop a plain memset.
__attribute__((noinline)) void ClearStack() {
    char clear[80 * 1024 + 512];
    explicit_bzero(clear, sizeof clear);
}

// The secret as built at run time, so it is no constant the compiler may place on the stack.
std::string Secret() {
    return std::string(kSecret);
}

class LanPayloadWipe : public orvtest::LinkFixture {};

TEST_F(LanPayloadWipe, NoCopyOfThePasswordStaysOnTheStack) {
    volatile char top = 0;
    const std::string secret = Secret();
    Deep([&] { LeaveACopy(secret.c_str()); });
    if (!StackBelowHolds(&top, secret.c_str()))
        GTEST_SKIP() << "this build keeps callee frames elsewhere; the scan cannot look";
    ClearStack();
    ASSERT_FALSE(StackBelowHolds(&top, secret.c_str()));

    StartInTuningMode();
    std::string item = "P" + secret;
    int rc = 0;
    Deep([&] {
        rc = orv::TcSetServerTCPIP(nullptr, orv::kLanStepItem,
                                   reinterpret_cast<const uint8_t*>(item.data()),
                                   static_cast<uint8_t>(item.size()));
    });
    EXPECT_NE(rc, orv::Err_Write_Failed); // the frame went out (the step's answer does not matter)
    EXPECT_FALSE(StackBelowHolds(&top, secret.c_str()));
}

} // namespace
