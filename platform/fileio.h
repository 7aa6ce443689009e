#pragma once
// Whole-file reads and replacing writes for the program's own files. A read opens the file
// read-only and takes only a regular file of bounded size; a write goes to a temporary file in
// the same folder (".<name>.XXXXXX.tmp"), is flushed and renamed over the old file, so a failed
// write never destroys the last good file and a shorter file leaves no stale bytes. A name that
// is there but is no regular file (a pipe, a device, a socket) is refused before anything is
// opened that could wait on it, and left as it is. The write holds a lock on its temporary file
// until the rename, so a temporary file that an interrupted write left behind (no lock) is told
// from one a running write is filling: the next write of the same file, and the start, remove
// the first kind only. A file that is a symbolic link stays one: the write replaces the file the
// link leads to. Where the folder takes no new file but the file may be written, it is written
// in place.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The errno of a read or write of a name that is no regular file (nor a folder: EISDIR).
inline constexpr int kNotRegularFile = EINVAL;

// Reads the whole file. False with *error an errno value (EFBIG for a file over maxBytes,
// kNotRegularFile for something that is not a regular file, a folder included).
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                   int* error = nullptr);

// Replaces path with bytes. False with *error an errno value; the old file is left whole. An
// existing file keeps its mode; a new one gets the mode the user's umask gives new files. When
// path is a symbolic link (or a chain of them), the temporary file is made beside the file the
// link leads to and renamed onto it, so the link stays; a link to nothing makes that file. A
// folder in its place gives EISDIR, anything else that is no regular file kNotRegularFile. When
// the folder refuses the temporary file (EACCES, EPERM) and the file is there and the user may
// write it, the bytes are written into the file itself (see WriteStage::Reserve).
bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t n,
                        int* error = nullptr);
inline bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                               int* error = nullptr) {
    return WriteFileReplacing(path, bytes.data(), bytes.size(), error);
}

// Tests only: called once the temporary file is written and flushed, before the rename. A false
// return stops the write there, as a crash at that point would (the temporary file stays, the
// old file is untouched, the write fails with EINTR). nullptr removes the hook.
using BeforeRenameHook = bool (*)(const std::string& temporaryPath);
void SetBeforeRenameHook(BeforeRenameHook hook);

// Tests only: the faults of a full disk or a folder that refuses new files. Called when the
// temporary file is made (Create), before its bytes go out (Write) and, in a write in place,
// before the room for the bytes is reserved (Reserve); a non-zero errno makes the step fail with
// it, after *allowed of the bytes were written at Write. nullptr removes it.
enum class WriteStage { Create, Write, Reserve };
using WriteFaultHook = int (*)(WriteStage stage, size_t* allowed);
void SetWriteFaultHook(WriteFaultHook hook);

// The file a write of path replaces: path itself, or where its chain of symbolic links ends (a
// relative link is taken from the link's own folder; a missing last file is that name). False
// with *error ELOOP for a chain longer than 40 links.
bool ResolveWriteTarget(const std::string& path, std::string* target, int* error = nullptr);

// Keeps the file at path beside itself ("<path>.damaged", or ".damaged.2" and on when that name
// is taken) byte for byte, leaving path as it is; through a symbolic link the bytes kept are
// those of the file it leads to. False with *error an errno value when no copy could be made.
bool KeepDamagedCopy(const std::string& path, std::string* keptAs, int* error);

// At start: a write beyond the file-size limit of the process (ulimit -f) fails with EFBIG, and
// is reported as any failed save, instead of the limit's signal ending the program.
void IgnoreFileSizeLimitSignal();

// Whether entryName (a name in the folder of path) is a temporary file of a write of path.
bool IsTemporaryFileOf(const std::string& entryName, const std::string& path);

// Removes the temporary files that writes of path cut short left (through its symbolic links,
// beside the file they lead to): names of our making only, regular files only, and only those
// no running write holds locked. Where the file system has no locks, nothing is removed.
void RemoveSaveLeftovers(const std::string& path);

// The folder part of a path ("." for a bare file name).
std::string FolderOf(const std::string& path);

} // namespace orv
