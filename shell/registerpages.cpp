#include "shell/registerpages.h"

#include "pages/infopage.h"
#include "pages/schedulepage.h"
#include "shell/propsht.h"

namespace orv {

void RegisterPages() {
    CAllControlsSheet::SetPageFactory(
        PageKind::Info, [](QWidget* sheet, IPageContext*) { return new CInfoPage(sheet); });
    CAllControlsSheet::SetPageFactory(PageKind::Schedule, [](QWidget* sheet, IPageContext* c) {
        return new CSchedulePage(sheet, c);
    });
}

} // namespace orv
