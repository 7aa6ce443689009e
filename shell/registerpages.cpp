/*
 * Fills the sheet's factory table, so that a sheet can build its pages without knowing their
 * classes. It must run before the first sheet adds its pages, since a kind with no factory gets an
 * empty page.
 */
#include "shell/registerpages.h"

#include "maintenance/upgradepage.h"
#include "pages/broadnodepage.h"
#include "pages/broadnodevidpage.h"
#include "pages/infopage.h"
#include "shell/propsht.h"

namespace orv {

void RegisterPages() {
    // The information page takes no context, so its factory drops the one offered.
    CAllControlsSheet::SetPageFactory(
        PageKind::Info, [](QWidget* sheet, IPageContext*) { return new CInfoPage(sheet); });
    CAllControlsSheet::SetPageFactory(
        PageKind::BroadNode,
        [](QWidget* sheet, IPageContext* context) { return new CBroadNodePage(sheet, context); });
    CAllControlsSheet::SetPageFactory(PageKind::BroadNodeVid,
                                      [](QWidget* sheet, IPageContext* context) {
                                          return new CBroadNodeVidPage(sheet, context);
                                      });
    CAllControlsSheet::SetPageFactory(PageKind::Upgrade, [](QWidget* sheet, IPageContext* context) {
        return new CUpgradePage(sheet, context);
    });
}

} // namespace orv
