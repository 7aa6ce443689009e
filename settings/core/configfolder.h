#pragma once
// The folder of the settings, alias and user-icon path files: the working folder at start-up,
// captured once, so file dialogs that change the current folder later do not move the files.
#include <string>

namespace orv {

// Empty until CaptureCurrentDirectory runs (or a test sets it).
extern std::string g_szCurrentDirectory;

// Fills g_szCurrentDirectory with the process's current folder when it is still empty.
void CaptureCurrentDirectory();

// g_szCurrentDirectory + "/" + name; empty when the result would reach limit characters.
std::string ConfigFilePath(const char* name, size_t limit);

} // namespace orv
