#pragma once
// Reading and writing the settings file "ZRconfig.bx2" in the captured working folder.
#include "shell/core/passwordstore.h"
#include "shell/core/settingsrecord.h"

#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kSettingFileName = "ZRconfig.bx2";

// The file's path, or empty when it would reach 1000 characters.
std::string SettingFilePath();

// Reads the file into *record. 1 when a valid file was read; 0 when the defaults were put in
// *record (the file is then recreated with them; a file that cannot be made is reported).
// A valid read-only file is used as it is. The password comes from store when the file's
// field is empty.
int LoadSettingFile(SettingRecord* record, PasswordStore& store);

// Writes *record over the start of the existing file (never creating it) with an empty
// password field, the password going to store. resourceLanguage is the language identifier
// of the loaded translations: 1028 keeps language mode 1, anything else stores 0.
// 1 when all 1648 bytes were written; failures are reported.
int SaveSettingFile(SettingRecord* record, uint16_t resourceLanguage, PasswordStore& store);

} // namespace orv
