#pragma once
// The user-icon path file "ZRconfig.ip2": a 4-byte signature, then one 800-byte record per icon
// slot holding the path of the slot's icon file as NUL-terminated UTF-16LE text.
#include <cstdint>
#include <string>

namespace orv {

inline constexpr const char* kUserIconPathFile = "ZRconfig.ip2";
inline constexpr uint8_t kUserIconSignature[4] = {0x78, 0xAC, 0x88, 0x54};
inline constexpr int kUserIconRecordBytes = 800;
inline constexpr int kUserIconMaxPathChars = 399;
// A new file: the signature and 33 blocks of 400 zero bytes.
inline constexpr int kUserIconNewFileBytes = 4 + 33 * 400;
// Index that recreates the file and writes no record.
inline constexpr int kUserIconCreateFile = 255;
// An icon file larger than this is not opened.
inline constexpr long kUserIconMaxFileBytes = 1024 * 1024;

// The file's path in folder; empty when folder and name together would reach 1000 characters.
std::string UserIconPathFileName(const std::string& folder);

// Stores path (UTF-8) as record index; index 255 recreates the file empty. 1 done, 0 failed
// (a path of 400 UTF-16 units or more, a bad index, a file that cannot be made or written).
int SaveUserIconPath(int index, const std::string& folder, const std::string& path);

// Reads record index into *path (UTF-8; a record without its NUL ends at the record's end).
// A missing or damaged file is recreated empty. 1 when the path names a regular file of at most
// kUserIconMaxFileBytes that the caller may load as an icon, else 0.
int LoadUserIconPath(int index, const std::string& folder, std::string* path);

} // namespace orv
