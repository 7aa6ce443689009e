#include "shell/registerpages.h"

#include "maintenance/edidpage.h"
#include "pages/infopage.h"
#include "shell/propsht.h"

namespace orv {

void RegisterPages() {
    CAllControlsSheet::SetPageFactory(
        PageKind::Info, [](QWidget* sheet, IPageContext*) { return new CInfoPage(sheet); });
    CAllControlsSheet::SetPageFactory(PageKind::EDID, [](QWidget* sheet, IPageContext* context) {
        return new CEDIDPage(sheet, context);
    });
}

} // namespace orv
