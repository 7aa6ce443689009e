// Linked into every test program: each test starts from a fresh process state, whatever the
// tests before it left behind.
#include "shell/core/shellstate.h"
#include "topology/core/node.h"
#include "topology/core/nodetable.h"

#include <gtest/gtest.h>

namespace {

class FreshState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        orv::ResetShellState();
        orv::ResetTreeBuff();
        orv::ResetTNodeCount();
    }
};

const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return true;
}();

} // namespace
