#pragma once
// The process-wide state of the layers up to the session, back to what a fresh process has:
// the link closed and its transports, time-outs, mode check and icon blink as at start, default
// timing, clock and PC time, silent prompts, no dispatcher, an empty in-memory profile, no trace
// sink, English, no busy flag, no progress, an empty command table, the machine's own
// interfaces and port holders, no client address added or agreed to. Test fixtures start from
// it (through the shell's reset, which adds the shell's records).
namespace orv {

void ResetProcessState();

} // namespace orv
