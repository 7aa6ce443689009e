// The broadcast-chain pages against the simulator on a pseudo-terminal.
#include "tests/broadnode/pagecases.h"

namespace orvtest {
namespace {

INSTANTIATE_TEST_SUITE_P(Pty, PagesOnWire, ::testing::Values(Wire::Pty),
                         [](const auto& info) { return std::string(WireName(info.param)); });

} // namespace
} // namespace orvtest
