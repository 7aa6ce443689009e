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

// What a load or save met that the user is to be told of (the caller shows it).
struct UserIconFileNote {
    enum class What {
        None,
        DamagedKept, // a damaged file was kept as keptAs; an empty one took its place
        DamagedLeft, // a damaged file was left as it is: no copy, or no new file (error)
        Unreadable,  // the file is there but cannot be read (error); left as it is
        NotWritten,  // a save failed (error); the file holds what it held
    };
    What what = What::None;
    std::string path; // the file
    std::string keptAs;
    int error = 0; // the errno behind it; 0 for none
    bool Tells() const { return what != What::None; }
};

// The file's path in folder; empty when folder and name together would reach 1000 characters.
std::string UserIconPathFileName(const std::string& folder);

// Stores path (UTF-8) as record index; index 255 recreates the file empty. 1 done, 0 failed
// (a path of 400 UTF-16 units or more, a bad index, a file that cannot be read, made or
// written, or one the user may not write: it is left as it is). A damaged file is kept beside
// itself before the record goes into an empty one, and left as it is when no copy can be made.
// *note, when given, tells what the user should hear.
int SaveUserIconPath(int index, const std::string& folder, const std::string& path,
                     UserIconFileNote* note = nullptr);

// Reads record index into *path (UTF-8; a record without its NUL ends at the record's end).
// A missing file is made empty; a damaged one (wrong signature, shorter than a new file, or
// ending inside a record) is kept beside itself ("ZRconfig.ip2.damaged") and replaced by an
// empty one, or left as it is when no copy can be made; an unreadable one is left as it is.
// 1 when the path names a regular file of at most kUserIconMaxFileBytes that the caller may
// load as an icon, else 0. *note, when given, tells what the user should hear, once a run: a
// load that meets the same unusable file again notes nothing.
int LoadUserIconPath(int index, const std::string& folder, std::string* path,
                     UserIconFileNote* note = nullptr);

// Forgets which unusable file was noted in this run (part of the process-state reset).
void ResetUserIconPathState();

} // namespace orv
