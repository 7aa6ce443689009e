// The frame layer, the reply reader and the port-mode dialogue over a real pseudo-terminal and a
// real socket.
#include "tests/e2e/reallink.h"
#include "tests/support/foundationcases.h"

using namespace orvtest;

FOUNDATION_OVER(Wires, Wire::Pty, Wire::Tcp)
