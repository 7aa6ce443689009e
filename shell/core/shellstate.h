#pragma once
// The whole Qt-free process state back to a fresh process: the session's (link, clock, prompts,
// flags, commands) and the shell's records (settings, aliases). Every test starts from it.
namespace orv {

void ResetShellState();

} // namespace orv
