#pragma once
// The link over a real transport against the simulator: a pseudo-terminal mapped to a COM
// number, or a loopback TCP connection, on the system clock with shortened waits.
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

namespace orvtest {

// Both real wires, for INSTANTIATE_TEST_SUITE_P.
inline auto RealWires() {
    return ::testing::Values(Wire::Pty, Wire::Tcp);
}

// Runs over both wires.
using RealLink = WireLink;

// Tests that choose their own wire and options.
class RealLinkManual : public LinkRig, public ::testing::Test {
protected:
    void TearDown() override { StopLink(); }
};

} // namespace orvtest
