#pragma once
// The demo chain that `./run.sh --demo` and the screenshots run, for the tests that drive the
// whole console against it.
#include <string>

namespace orvtest {

std::string DemoChainPath();
// The chain file's text; empty when it cannot be read.
std::string DemoChainText();

} // namespace orvtest
