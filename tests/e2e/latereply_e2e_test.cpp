// Late and wrong-sized replies over a real pseudo-terminal and a real socket.
#include "tests/e2e/reallink.h"
#include "tests/support/latereplycases.h"

using namespace orvtest;

LATE_REPLY_OVER(Wires, Wire::Pty, Wire::Tcp)
