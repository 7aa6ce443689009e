// The prompt read over a real pseudo-terminal and a real TCP connection.
#include "tests/support/promptcases.h"

PROMPT_READ_OVER(Wires, orvtest::Wire::Pty, orvtest::Wire::Tcp)
