#pragma once
// The console's commands: one table of id, handler and enabling rule, filled by the main frame
// and used by the menu, the toolbar, the accelerators and the tree's context menu alike, so a
// command is written once.
#include "session/commandids.h"

#include <functional>

namespace orv {

// The eleven tree commands in the order of the columns of the tree's availability table.
inline constexpr int kTreeCommandIds[11] = {
    ID_CONNECT_DEVICE, ID_DISCONNECT_DEVICE, ID_REBOOT_DEVICE, ID_APPLY_ALL_DEVICES,
    ID_ADD_NEW_DEVICE, ID_REMOVE_DEVICE,     ID_COPY_DEVICE,   ID_PARSE_DEVICE,
    ID_EDIT_ALIAS,     ID_JOIN_GROUP,        ID_QUIT_GROUP};

class CommandTable {
public:
    // run may be empty (a command that acts through its own connection, as a toggle); enabled
    // may be empty (always enabled).
    void Set(int id, std::function<void()> run, std::function<bool()> enabled = {});
    void Clear();
    bool Has(int id) const;
    bool Enabled(int id) const;
    // Runs the command when it exists and is enabled; false otherwise.
    bool Run(int id) const;
    // Runs the command's handler without asking its enabling rule (the handler guards itself);
    // false when there is none.
    bool Invoke(int id) const;
};

// The program's table (empty until the main frame fills it).
CommandTable& Commands();

} // namespace orv
