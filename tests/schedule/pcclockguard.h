#pragma once
// This test program replaces the C library's calls that set or slew the system clock with ones
// that only count and refuse, so a test fails if anything tries to change the PC's clock.
namespace orvtest {

int PcClockSetAttempts();

} // namespace orvtest
