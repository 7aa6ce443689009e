#pragma once
// The tabbed sheet of the selected device: the pages its product type and descriptor call for,
// titled in the UI language, sized from the largest of them (and widened for devices with more
// than 8 ports), each page built at its first showing, and removed in a fixed order. Every page
// sits in a scroll area of its own: a sheet that the screen cannot hold whole scrolls the page,
// never cuts it.
#include "shell/core/pagechoice.h"

#include <QRect>
#include <QSize>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QScrollArea;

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
    // Tells every ready page that the topology document changed.
    void NotifyDocumentChanged();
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

    // The tabs hold the pages' scroll areas; these find and show the pages themselves, as the
    // pages and their callers know them.
    QWidget* widget(int index) const;
    int indexOf(const QWidget* page) const;
    QWidget* currentWidget() const;
    void setCurrentWidget(QWidget* page);
    // The scroll area a page sits in, null for a page of another sheet.
    QScrollArea* PageScroll(const QWidget* page) const;
    // What a page needs to be seen whole: the largest of its minimum size, its minimum size hint
    // and its size hint.
    static QSize PageNeed(const QWidget* page);
    // The sheet's size at which every page shows whole, tab row and frame included (without the
    // widening for wide devices).
    QSize NaturalSize() const;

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
    // A page grew when it was built (its captions needed more than its table gave): the sheet's
    // destination grew with it.
    void SheetGrown();
    // Tab 1 became active while a routing page exists: the matrix page's routing lines (or the
    // switcher/splitter page's when there is no matrix page) need a redraw.
    void RoutingRedrawNeeded(QWidget* routingPage);

private:
    void OnTabChanged(int index);
    void InitialisePageAt(int index);
    // The largest page's need; with narrow, a routing page counts at most the base width (the
    // widening for wide devices makes its room).
    QSize LargestPageNeed(bool narrow) const;
    QWidget*& PageSlot(PageKind kind);
    int Scale(int v) const;

    std::vector<PageKind> m_PageKinds;
    std::vector<uint8_t> m_TitleKinds;
    std::vector<bool> m_Initialised;
    int m_iActiveTab = 0;
    int m_iPreviousTab = 0;
    int m_bDeleting = 0;
    bool m_bSized = false;
    IPageContext* m_pContext = nullptr;
};

} // namespace orv
