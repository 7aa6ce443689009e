#pragma once
// A link wired to an in-process simulator through the in-memory pipe, on a manual clock, with
// scripted prompts: the shared rig on its pipe wire. Link tests derive from it.
#include "tests/support/linkrig.h"

#include <gtest/gtest.h>

namespace orvtest {

class LinkFixture : public LinkRig, public ::testing::Test {
protected:
    explicit LinkFixture(orvsim::SimChain chain = orvsim::SimChain::Default())
        : LinkRig(std::move(chain)) {}

    void SetUp() override { StartLink(Wire::Pipe); }
    void TearDown() override { StopLink(); }
};

} // namespace orvtest
