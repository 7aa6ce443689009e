#pragma once
// What the topology shown has to do with the topology file named in the settings, and the rules
// the file commands build on it: when Save writes to that file and when it asks for a name
// first, what Open leaves current after it read a file, what the question before a replacing
// command lets go on, and where the file dialogs start. Qt-free: the topology document
// (topologydoc.h) keeps the state and the tree view runs the dialogs.
#include "link/texttable.h"
#include "platform/prompts.h"
#include "topology/core/topologyfile.h"

#include <string>

namespace orv {

enum class TpgOrigin {
    None, // nothing read from or written to the current file yet, or the current file refused
    File, // read whole from the current file, or written to it
    Made, // made here: Create New Device File or Detect Device
};

// Whether there is a topology to save: an empty hand-built one is one (it reopens empty); with no
// root otherwise (nothing created, opened or detected yet) there is nothing to save, and Save
// and Save As say so before they ask for a name or touch a file.
bool HasTopologyToSave(bool manual, bool hasRoot);

// Whether Save writes to the current file at once. Otherwise it works as Save As: the current
// name is offered and a file that is there is replaced only when the user says so, so a
// topology made here never silently takes the place of the one the file held.
bool SaveWritesCurrentFile(TpgOrigin origin);

// What Open does with what it read.
struct TpgOpenOutcome {
    bool install = false;   // the tree read replaces the one shown
    bool takesName = false; // the file becomes the current one (the next start reopens it)
    TpgOrigin origin = TpgOrigin::None; // the origin of the topology shown afterwards
};
// fileRead: the file's bytes were read; status: what the reader made of them; current: the file
// is the current one. Only a file read whole is shown and becomes current; one that is refused
// (unreadable, foreign, short, damaged or cut) leaves the topology shown and the current file as
// they were. When the refused file is the current one, the topology shown is no longer known to
// be its content, and the next Save asks before it writes there.
TpgOpenOutcome OpenOutcome(bool fileRead, TpgReadStatus status, TpgOrigin before, bool current);

// What the answer to the question before a replacing command or the close lets happen: save
// first, go on without saving, or stop with the window and the topology as they are.
enum class ReplaceStep { Save, GoOn, Stop };
ReplaceStep StepForAnswer(MsgResult answer);

// A name typed without an extension gets the topology file's.
std::string WithTpgExtension(const std::string& path);
// Whether a Save As must ask before writing finalPath: the dialog asked about the name it
// returned only, so a file that the added extension names is asked about here.
bool AskBeforeReplacing(const std::string& dialogPath, const std::string& finalPath,
                        bool finalExists);

// Where the file dialogs start for the current file usablePath: an absolute path with slashes,
// a relative one taken from workingFolder. Open offers the file when it is there, else its
// folder; Save As offers the file's name in any case. A folder that is gone gives way to the
// working folder.
std::string TpgDialogStart(const std::string& usablePath, const std::string& workingFolder,
                           bool forOpen);

// Row 1: the question before a Save As replaces a file the dialog did not ask about (%s the file).
extern const KeyedText g_TpgReplaceText[];

} // namespace orv
