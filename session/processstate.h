#pragma once
// The process-wide state of the layers up to the session, back to what a fresh process has:
// no link, default timing, clock and PC time, silent prompts, no dispatcher, no profile,
// English, no busy flag, no progress, an empty command table, the machine's own interfaces
// and port holders, no client address agreed to. Test fixtures start from it (through the
// shell's reset, which adds the settings and aliases).
namespace orv {

void ResetProcessState();

} // namespace orv
