#include "shell/registerpages.h"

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
}

} // namespace orv
