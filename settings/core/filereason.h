#pragma once
// Why a settings, alias, user-icon path or topology file could not be read or written, in words
// a user can act on, the note that a failed save at exit loses the run's changes, and what a
// load or save hands its caller to tell the user. A file that fails its checks is kept beside
// itself.
#include "link/texttable.h"
#include "platform/prompts.h"
#include "settings/core/usericonpath.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Rows: 1 permission, 2 read-only folder, 3 disk full, 4 any other reason (%s), 5 changes lost,
// 6 file too large, 7 a folder of that name, 8 no such folder, 9 not a regular file (a pipe, a
// device), 10 a folder that takes no new file from this user.
extern const KeyedText g_FileReasonText[];

// The reason line for errno error met on path, in the UI language (a refusal is the file's when
// the user may not write it, else the folder's when the folder of the file, through its symbolic
// links, takes no new file: read-only for all, or only for this user).
std::string FileProblemReason(int error, const std::string& path);
// The errno of a failed whole-file read, told as a user knows it: a folder where the file should
// be is said to be one.
int ReadProblem(int error, const std::string& path);
// The line added to a save that failed at exit.
std::string ChangesNotSavedText();

// A save at exit writes no file the user made read-only, so such a file keeps what it holds:
// reads the file whole into *old (empty when there is none: the save makes it). 0, or the errno
// that refuses the save.
int ReadFileToReplace(const std::string& path, size_t maxBytes, std::vector<uint8_t>* old);
// Bytes of the old file past the new image's length stay: appended to *image.
void KeepTrailingBytes(const std::vector<uint8_t>& old, std::vector<uint8_t>* image);

// Rows: 1 a damaged file kept as a copy (%s the file, %s the copy), 2 one that could not be kept;
// 3 and 4 the same of the user-icon path file (4: left as it is).
extern const KeyedText g_DamagedFileText[];

// What a load or save of one of these files met. The loaders and savers show nothing: their
// caller tells the user (ShowFileOutcome) when there is something to tell.
struct FileOutcome {
    int rc = 1;                       // the value the load or save returns to its caller
    const KeyedText* table = nullptr; // the message, formatted with path; nothing to tell when null
    int row = 0;
    MsgIcon icon = MsgIcon::Stop;
    std::string path;
    int error = 0;            // the errno behind it, told as the reason; 0 for none
    std::string keptAs;       // where the copy of a damaged file is
    bool changesLost = false; // a save at exit: the run's changes are not saved
    bool Tells() const { return table != nullptr; }
};

// Rows: the settings file could not be opened (1) or written (2), the preset alias file opened (3)
// or written (4), the port alias file written (5); each formatted with the file's path.
extern const KeyedText g_ConfigFileText[];

// A save at exit that failed: row of g_ConfigFileText, the errno behind it, and the note that
// the run's changes are lost.
FileOutcome ExitSaveFailure(const std::string& path, int row, int error);

// The outcome's text in the UI language; empty when there is nothing to tell.
std::string FileOutcomeText(const FileOutcome& outcome);
// Shows the outcome's box when there is something to tell.
void ShowFileOutcome(const FileOutcome& outcome);

// What the user is to hear of a load or save of the user-icon path file; nothing when the note
// tells nothing.
FileOutcome UserIconFileOutcome(const UserIconFileNote& note);

// A settings or alias file at start that cannot be used (read: whether its bytes were read;
// error: why not; unreadableRow: the row of g_ConfigFileText that says so). True when the load
// stops there with *outcome saying why: a file that is there but unreadable, or a damaged one no
// copy can be made of, is left as it is. False when the defaults may be written in its place: none
// was there, or the damaged one was kept (*outcome tells where).
bool SetAsideUnusableFile(const std::string& path, bool read, int error, int unreadableRow,
                          FileOutcome* outcome);

} // namespace orv
