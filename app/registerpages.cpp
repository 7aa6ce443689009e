/*
 * Hands the page sheet class one factory per PageKind. Nothing is built here: each lambda captures
 * nothing, and a page's constructor runs only when its factory is called. The page is then
 * allocated with new and given the sheet as its first argument, and all but the Info factory also
 * pass on the context they receive.
 */
#include "app/registerpages.h"

#include "maintenance/debugpage.h"
#include "maintenance/edidpage.h"
#include "maintenance/upgradepage.h"
#include "pages/broadnodepage.h"
#include "pages/broadnodevidpage.h"
#include "pages/infopage.h"
#include "pages/matrixpage.h"
#include "pages/schedulepage.h"
#include "pages/swsplitterpage.h"
#include "pages/toolspage.h"
#include "shell/propsht.h"

namespace orv {

// The setter is called on the class and not on an object, so no sheet has to exist yet.
void RegisterPages() {
    // The Info page takes no context, so the parameter is left unnamed, but the lambda must still
    // accept it.
    CAllControlsSheet::SetPageFactory(
        PageKind::Info, [](QWidget* sheet, IPageContext*) { return new CInfoPage(sheet); });
    CAllControlsSheet::SetPageFactory(PageKind::Matrix, [](QWidget* sheet, IPageContext* context) {
        return new CMatrixPage(sheet, context);
    });
    CAllControlsSheet::SetPageFactory(
        PageKind::SwSplitter,
        [](QWidget* sheet, IPageContext* context) { return new CSwSplitterPage(sheet, context); });
    CAllControlsSheet::SetPageFactory(PageKind::Schedule, [](QWidget* sheet, IPageContext* c) {
        return new CSchedulePage(sheet, c);
    });
    CAllControlsSheet::SetPageFactory(
        PageKind::Tools, [](QWidget* sheet, IPageContext* c) { return new CToolsPage(sheet, c); });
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
    CAllControlsSheet::SetPageFactory(PageKind::EDID, [](QWidget* sheet, IPageContext* context) {
        return new CEDIDPage(sheet, context);
    });
    // Only a sheet of a program started with "/DBG" asks for it.
    CAllControlsSheet::SetPageFactory(PageKind::Debug, [](QWidget* sheet, IPageContext* context) {
        // Registered on every start, since the switch is not looked at here.
        return new CDebugPage(sheet, context);
    });
}

} // namespace orv
