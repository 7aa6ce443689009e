#pragma once
// The ids of the console's commands: the menu's, the toolbar's and the accelerators'. Apart from
// the command table, for what only names a command (the toolbar's pictures).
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

} // namespace orv
