// The frame layer, the reply reader and the port-mode dialogue over the in-memory link, on the
// manual clock with the protocol's own waits.
#include "tests/support/foundationcases.h"

using namespace orvtest;

FOUNDATION_OVER(InMemory, Wire::Pipe)
