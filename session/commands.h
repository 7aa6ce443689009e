#pragma once
// The console's commands: one table of id, handler and enabling rule, filled by whoever owns a
// command (the main frame its file, link, language and window commands, the tree view its
// editing and address-display commands) and used by the menu, the toolbar, the accelerators and
// the tree's context menu alike, so a command is written once. The table is the one gate: a
// command runs only through Run, which asks its rule, so a handler trusts that what it acts on
// is what the rule offered it on and repeats none of the rule.
#include "session/commandids.h"

#include <functional>

namespace orv {

class CommandTable {
public:
    // run may be empty (a command that acts through its own connection, as a toggle); enabled
    // may be empty (always enabled). owner: who registered it, for RemoveOwnedBy.
    void Set(int id, std::function<void()> run, std::function<bool()> enabled = {},
             const void* owner = nullptr);
    // Whether a command shows a check mark (one of a choice, as the address display's Disable and
    // Enable); a command without this rule shows none.
    void SetChecked(int id, std::function<bool()> checked);
    // Removes every command owner registered (one that goes before the table is cleared).
    void RemoveOwnedBy(const void* owner);
    // Empties the table, the run observer too.
    void Clear();
    bool Has(int id) const;
    // The command has an enabling rule of its own (its state follows what it depends on).
    bool HasRule(int id) const;
    // A command with a rule shows disabled while the UI thread waits for a device, as Run
    // refuses it then.
    bool Enabled(int id) const;
    bool HasCheck(int id) const;
    bool Checked(int id) const;
    // Called after every handler that Run ran: the states shown follow the command.
    void SetRunObserver(std::function<void()> observer);
    // Runs the command when it exists and is enabled; false otherwise. While the UI thread waits
    // for a device (g_bDeviceWaitBusy: the window runs, its menus open) no command with a rule
    // runs, whatever its state shows: none may start under the waiting call.
    bool Run(int id) const;
};

// The program's table (empty until the main frame fills it).
CommandTable& Commands();

} // namespace orv
