#include "shell/registerpages.h"

#include "pages/infopage.h"
#include "shell/propsht.h"

namespace orv {

void RegisterPages() {
    CAllControlsSheet::SetPageFactory(
        PageKind::Info, [](QWidget* sheet, IPageContext*) { return new CInfoPage(sheet); });
}

} // namespace orv
