#pragma once
// The tabbed sheet of the selected device: the pages its product type and descriptor call for,
// titled in the UI language, widened for devices with more than 8 ports, each page built at its
// first showing, and removed in a fixed order.
#include "shell/core/pagechoice.h"

#include <QRect>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class IPageContext;
struct CTuningNode;

class CAllControlsSheet : public QTabWidget {
    Q_OBJECT
public:
    explicit CAllControlsSheet(QWidget* parent);
    ~CAllControlsSheet() override;

    // Adds the pages for productType and node (the selected node; null is treated as an
    // all-zero descriptor), titles the tabs and sizes the sheet. parentView is the main view:
    // its width decides the widening. Called once per sheet.
    void AddControlPages(QWidget* parentView, uint8_t productType, const CTuningNode* node,
                         bool manualTopology);
    // Removes and destroys every page: debug, tools, EDID, upgrade, schedule, switcher/splitter,
    // matrix, video tuning, port control, information.
    void DeleteControlPages();

    // The information page exists and has been initialised.
    bool InfoPageReady() const;
    // Tells every ready page that the selected device changed or must be shown again.
    void NotifyDeviceChanged(const CTuningNode* node);
    // The context handed to the pages this sheet creates (the main view's).
    void SetPageContext(IPageContext* context) { m_pContext = context; }
    IPageContext* PageContext() const { return m_pContext; }
    // The page of a kind, null when the sheet has none.
    QWidget* Page(PageKind kind) const;
    // The kinds of the added pages in tab order.
    const std::vector<PageKind>& PageKinds() const { return m_PageKinds; }
    // The title kind of each added page in tab order.
    const std::vector<uint8_t>& TitleKinds() const { return m_TitleKinds; }
    int ActiveTab() const { return m_iActiveTab; }
    int PreviousTab() const { return m_iPreviousTab; }
    bool IsDeleting() const { return m_bDeleting != 0; }
    // Sets the tab texts from g_PageTitleText in the language of g_bLanguage.
    void RetitleTabs();

    // Makes the page of a kind for a new sheet (the sheet becomes its parent; context may be
    // null in tests of the sheet alone). Kinds without a factory get an empty page under their
    // title; a null factory removes the entry. A page that is a CSheetPage is initialised at its
    // first showing. The program registers every page, the information page included.
    using PageFactory = std::function<QWidget*(QWidget* sheet, IPageContext* context)>;
    static void SetPageFactory(PageKind kind, PageFactory factory);

    // The main view's display scale (v -> v x scale / 1000); identity while unset.
    std::function<int(int)> scaleByDpi;

    QWidget* m_pInfoPage = nullptr;
    QWidget* m_pUpgradePage = nullptr;
    QWidget* m_pMatrixPage = nullptr;
    QWidget* m_pSwSplitterPage = nullptr;
    QWidget* m_pSchedulePage = nullptr;
    QWidget* m_pBroadNodePage = nullptr;
    QWidget* m_pBroadNodeVidPage = nullptr;
    QWidget* m_pToolsPage = nullptr;
    QWidget* m_pDebugPage = nullptr;
    QWidget* m_pEDIDPage = nullptr;

    // The sheet's rectangle after creation (widened for wide devices) and the extra width.
    QRect m_rcSheetDestination;
    int m_iExtraWidth = 0;

signals:
    // Tab 1 became active while a routing page exists: the matrix page's routing lines (or the
    // switcher/splitter page's when there is no matrix page) need a redraw.
    void RoutingRedrawNeeded(QWidget* routingPage);

private:
    void OnTabChanged(int index);
    void InitialisePageAt(int index);
    QWidget*& PageSlot(PageKind kind);
    int Scale(int v) const;

    std::vector<PageKind> m_PageKinds;
    std::vector<uint8_t> m_TitleKinds;
    std::vector<bool> m_Initialised;
    int m_iActiveTab = 0;
    int m_iPreviousTab = 0;
    int m_bDeleting = 0;
    IPageContext* m_pContext = nullptr;
};

} // namespace orv
