#pragma once
// The routing side of a simulated matrix or switcher/splitter: the service settings that the
// routing pages send (EQ 6, volume 8, auto-scan time 9, P.E. 10, routing 12 and 13, audio on 18,
// video on 20, auto scan 22) change the device's AV setting ("av" blob) in its format, so what a
// page did reads back with the AV setting, and presets store and recall that block. On a
// switcher/splitter in its 2-Bus method (trailer byte 41), id 13 with value 0 or 1 routes input
// port + 1 to every output of bus A or B.
#include "tests/sim/simdevice.h"

#include <cstdint>

namespace orvsim {

// The AV-setting format of a device (0, 2, 6, 7; 255 for none), as the console chooses it.
int SimAvFormat(const SimDevice& device);

void SimApplyServiceSetting(SimDevice& device, uint8_t port, uint8_t id, uint32_t value);

// One output (1-based) of the device's AV setting as the format carries it.
struct SimOutput {
    uint16_t maskA = 0;
    uint16_t maskB = 0;
    uint8_t flags = 0;
    uint8_t volume = 0;
    uint8_t scanTime = 0;
    uint8_t pe = 0;
};
SimOutput SimReadOutput(SimDevice& device, int output);
// The EQ of an input (1-based); 0 where the format carries none.
uint8_t SimReadEq(SimDevice& device, int input);
// Sets the switcher/splitter's routing method and the outputs on bus B (trailer byte 41).
void SimSetRoutingMethod(SimDevice& device, int method, int busB);

} // namespace orvsim
