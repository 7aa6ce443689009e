#pragma once
// Whole-file reads and replacing writes for the program's own files. A read opens the file
// read-only and takes only a regular file of bounded size; a write goes to a temporary file in
// the same folder, is flushed and renamed over the old file, so a failed write never destroys
// the last good file and a shorter file leaves no stale bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Reads the whole file. False with *error an errno value (EFBIG for a file over maxBytes,
// EINVAL for something that is not a regular file).
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                   int* error = nullptr);

// Replaces path with bytes. False with *error an errno value; the old file is left whole.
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

// The folder part of a path ("." for a bare file name).
std::string FolderOf(const std::string& path);

} // namespace orv
