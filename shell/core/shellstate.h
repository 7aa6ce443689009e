#pragma once
// The process state of the layers up to the shell's core back to a fresh process: the session's
// (ResetProcessState: link, clock, prompts, profile, flags, commands) and the shell's records
// (settings, aliases, the folder of their files, no unusable user-icon path file noted). Every
// test starts from it.
namespace orv {

void ResetShellState();

} // namespace orv
