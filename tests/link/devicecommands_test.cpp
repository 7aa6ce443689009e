// Every command against the simulator over the in-memory link, reading back what was written.
#include "tests/support/roundtripcases.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orv;
using namespace orvtest;
using Bytes = std::vector<uint8_t>;

ROUND_TRIP_OVER(InMemory, Wire::Pipe)

namespace {

// Every command number the console sends is answered by the simulator.
TEST(SimulatorCommands, EveryCommandNumberHasAHandler) {
    orvsim::SimEngine engine;
    engine.SetTuningMode(true);
    for (uint8_t command :
         {0x00, 0x01, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0B, 0x0E, 0x0F, 0x11, 0x12,
          0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x42}) {
        uint8_t frame[8];
        int n = TcBuildFrame(command, nullptr, nullptr, 0, frame);
        Bytes wire{0x3E};
        wire.insert(wire.end(), frame, frame + n);
        Bytes reply;
        for (auto& chunk : engine.Feed(wire.data(), wire.size()))
            reply.insert(reply.end(), chunk.bytes.begin(), chunk.bytes.end());
        SCOPED_TRACE(command);
        // A known command answers (malformed parameters: 0x88), never "unknown command".
        ASSERT_GE(reply.size(), 6u);
        if (reply[1] == 1) {
            EXPECT_NE(reply[4], 0x87);
        }
    }
}

} // namespace
