#include "shell/registerpages.h"

#include "maintenance/debugpage.h"
#include "maintenance/edidpage.h"
#include "maintenance/upgradepage.h"
#include "pages/infopage.h"
#include "shell/propsht.h"

namespace orv {

void RegisterPages() {
    CAllControlsSheet::SetPageFactory(
        PageKind::Info, [](QWidget* sheet, IPageContext*) { return new CInfoPage(sheet); });
    CAllControlsSheet::SetPageFactory(PageKind::Upgrade, [](QWidget* sheet, IPageContext* context) {
        return new CUpgradePage(sheet, context);
    });
    CAllControlsSheet::SetPageFactory(PageKind::EDID, [](QWidget* sheet, IPageContext* context) {
        return new CEDIDPage(sheet, context);
    });
    // Only a sheet of a program started with "/DBG" asks for it.
    CAllControlsSheet::SetPageFactory(PageKind::Debug, [](QWidget* sheet, IPageContext* context) {
        return new CDebugPage(sheet, context);
    });
}

} // namespace orv
