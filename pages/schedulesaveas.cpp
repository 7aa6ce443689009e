// The schedule page's Save As runs the save-as dialog of the presets and schedules.
#include "pages/saveas.h"
#include "pages/schedulepage.h"

namespace orv {

int RunScheduleSaveAs(CSchedulePage& page) {
    CSaveAs dialog(&page, page.Context(), &page.m_iSaveAsTarget);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace orv
