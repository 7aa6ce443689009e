#pragma once
// The console's commands: one table of id, handler and enabling rule, filled by whoever owns a
// command (the main frame its file, link, language and window commands, the tree view its
// editing and address-display commands) and used by the menu, the toolbar, the accelerators and
// the tree's context menu alike, so a command is written once.
#include <functional>

namespace orv {

// Command ids of menu 128 and the toolbar.
enum FrameCommand : int {
    ID_OPEN_DEVICE = 32775,
    ID_SAVE_DEVICE = 32776,
    ID_SAVE_DEVICE_AS = 32777,
    ID_NEW_DEVICE = 32778,
    ID_CONNECT_DEVICE = 32779,
    ID_DISCONNECT_DEVICE = 32780,
    ID_COMMUNICATION_PORT = 32781,
    ID_DETECT_DEVICE = 32782,
    ID_REBOOT_DEVICE = 32783,
    ID_REMOVE_DEVICE = 32839,
    ID_COPY_DEVICE = 32841,
    ID_PARSE_DEVICE = 32843,
    ID_EDIT_ALIAS = 32845,
    ID_ADD_NEW_DEVICE = 32851,
    ID_QUIT_GROUP = 32853,
    ID_JOIN_GROUP = 32874,
    ID_LANGUAGE = 32892,
    ID_LANGUAGE_AUTO = 32893,
    ID_LANGUAGE_ENGLISH = 32894,
    ID_LANGUAGE_SIMPLIFIED = 32895,
    ID_LANGUAGE_TRADITIONAL = 32896,
    ID_APPLY_ALL_DEVICES = 32898,
    ID_DISPLAY_ADDRESS = 32899,
    ID_DISPLAY_ADDRESS_DISABLE = 32905,
    ID_DISPLAY_ADDRESS_ENABLE = 32906,
    ID_FILE_NEW = 57600, // the platform's New (Ctrl+N): the views start over
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680, // F6
    ID_PREV_PANE = 57681, // Shift+F6
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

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
    bool Enabled(int id) const;
    bool HasCheck(int id) const;
    bool Checked(int id) const;
    // Called after every handler that Run or Invoke ran: the states shown follow the command.
    void SetRunObserver(std::function<void()> observer);
    // Runs the command when it exists and is enabled; false otherwise.
    bool Run(int id) const;
    // Runs the command's handler without asking its enabling rule (the handler guards itself);
    // false when there is none.
    bool Invoke(int id) const;
};

// The program's table (empty until the main frame fills it).
CommandTable& Commands();

} // namespace orv
