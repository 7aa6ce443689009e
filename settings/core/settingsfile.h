#pragma once
// Reading and writing the settings file "ZRconfig.bx2" in the captured working folder.
#include "settings/core/filereason.h"
#include "settings/core/passwordstore.h"
#include "settings/core/settingsrecord.h"

#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kSettingFileName = "ZRconfig.bx2";

// The file's path, or empty when it would reach 1000 characters.
std::string SettingFilePath();

// Reads the file into *record. rc 1 when a valid file was read; 0 when the defaults were put in
// *record. A missing file is made with them; a damaged, short, foreign or older one is kept
// beside itself first (and left as it is when no copy can be made); an unreadable one is left
// alone. A valid read-only file is used as it is. The password comes from store when the
// file's field is empty. What the user must be told is in the outcome; nothing is shown here.
FileOutcome LoadSettingFile(SettingRecord* record, PasswordStore& store);

// Replaces the file (never one the user made read-only; a missing one is made) with *record and
// the file's bytes after the record, through a temporary file: a save cut short leaves the old
// file whole. The password field is empty, the password going to store.
// resourceLanguage is the language identifier of the loaded translations: 1028 keeps language
// mode 1, anything else stores 0. rc 1 when the record was written; a failure's outcome tells
// why and that the changes are lost.
FileOutcome SaveSettingFile(SettingRecord* record, uint16_t resourceLanguage, PasswordStore& store);

// Removes what saves cut short (a kill, a crash) left beside the settings, alias and user-icon
// path files of the captured folder and beside the topology file record names: temporary files
// of our naming that no running console holds (RemoveSaveLeftovers). Run at the start.
void RemoveLeftoversOfOwnFiles(const SettingRecord& record);

} // namespace orv
