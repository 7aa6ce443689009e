/*
 * Reads the demo chain file from the path that the macro ORV_DEMO_CHAIN_FILE gives.
 */
#include "tests/support/demochain.h"

#include <fstream>
#include <sstream>

namespace orvtest {

std::string DemoChainPath() {
    return ORV_DEMO_CHAIN_FILE;
}

std::string DemoChainText() {
    std::ifstream in(DemoChainPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace orvtest
