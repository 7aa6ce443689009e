// The schedule page's Save As goes through the save-as dialog of the presets and schedules.
#include "pages/schedulepage.h"

namespace orv {

int RunScheduleSaveAs(CSchedulePage&) {
    // The save-as dialog is not in this build yet: Save As does nothing.
    return 0;
}

} // namespace orv
