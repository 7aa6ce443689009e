// Every command against the simulator over a real pseudo-terminal and a real socket.
#include "tests/e2e/reallink.h"
#include "tests/support/roundtripcases.h"

using namespace orvtest;

ROUND_TRIP_OVER(Wires, Wire::Pty, Wire::Tcp)
