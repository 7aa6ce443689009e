/*
 * Builds, sizes and tears down the tabbed sheet of a device's pages. Registered factories make the
 * page widgets, and AddControlPages wraps them in scroll areas and measures the sheet. A page's
 * contents are built later, when its tab is first shown, and a page that then needs more room
 * makes the sheet grow and emit SheetGrown. The page kinds, title kinds and built flags run
 * parallel to the tab order, so a tab index serves for all of them. The deleting flag keeps tab
 * changes from building pages while DeleteControlPages takes the sheet down.
 */
#include "shell/propsht.h"

#include "link/common.h"
#include "platform/trace.h"
#include "shell/core/commandline.h"
#include "shell/tabicons.h"
#include "topology/core/node.h"
#include "widgets/sheetpage.h"

#include <QScrollArea>

#include <algorithm>
#include <map>
#include <utility>

namespace orv {

namespace {

// Widths before DPI scaling; callers pass them through Scale. At scale 1 a wide sheet comes to 596
// + 480 = 1076.
constexpr int kWideSheetExtra = 480;
constexpr int kSheetBaseWidth = 596;
constexpr int kNarrowPortCount = 8;

const char* PageObjectName(PageKind kind) {
    switch (kind) {
    case PageKind::Info:
        return "InfoPage";
    case PageKind::Matrix:
        return "MatrixPage";
    case PageKind::SwSplitter:
        return "SwSplitterPage";
    case PageKind::Schedule:
        return "SchedulePage";
    case PageKind::BroadNode:
        return "BroadNodePage";
    case PageKind::BroadNodeVid:
        return "BroadNodeVidPage";
    case PageKind::Upgrade:
        return "UpgradePage";
    case PageKind::EDID:
        return "EDIDPage";
    case PageKind::Tools:
        return "ToolsPage";
    case PageKind::Debug:
        return "DebugPage";
    }
    return "";
}

// The scroll area a page sits in: it asks for the page's whole size, and lets the sheet be
// smaller than that (the page then scrolls).
class PageScrollArea : public QScrollArea {
public:
    explicit PageScrollArea(QWidget* page, QWidget* parent) : QScrollArea(parent) {
        // The page needs its object name before it is wrapped, as the scroll area derives its own
        // from it: InfoPage gives InfoPageScroll.
        setObjectName(page->objectName() + "Scroll");
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // The page keeps the sheet's background: a scroll area would fill it with its own.
        const bool fills = page->autoFillBackground();
        setWidget(page);
        page->setAutoFillBackground(fills);
        viewport()->setAutoFillBackground(false);
    }
    // QScrollArea's stock hint is capped by the font size, which would hide a large page's real
    // need from the tab widget's size hint.
    QSize sizeHint() const override {
        return CAllControlsSheet::PageNeed(widget()) + QSize(2 * frameWidth(), 2 * frameWidth());
    }
};

// The map is created at first use, so a factory can be registered even during another file's
// static initialisation.
std::map<PageKind, CAllControlsSheet::PageFactory>& Factories() {
    static std::map<PageKind, CAllControlsSheet::PageFactory> factories;
    return factories;
}

} // namespace

void CAllControlsSheet::SetPageFactory(PageKind kind, PageFactory factory) {
    // An empty factory removes the registration; AddControlPages then puts a plain widget in that
    // kind's tab.
    if (factory)
        Factories()[kind] = std::move(factory);
    else
        Factories().erase(kind);
}

CAllControlsSheet::CAllControlsSheet(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &CAllControlsSheet::OnTabChanged);
}

CAllControlsSheet::~CAllControlsSheet() = default;

int CAllControlsSheet::Scale(int v) const {
    return scaleByDpi ? scaleByDpi(v) : v;
}

// Returns a reference so that callers can set or clear the pointer as well as read it. Callers
// handle Info before they come here, since it would end up at the debug page's slot.
QWidget*& CAllControlsSheet::PageSlot(PageKind kind) {
    switch (kind) {
    case PageKind::Matrix:
        return m_pMatrixPage;
    case PageKind::SwSplitter:
        return m_pSwSplitterPage;
    case PageKind::Schedule:
        return m_pSchedulePage;
    case PageKind::BroadNode:
        return m_pBroadNodePage;
    case PageKind::BroadNodeVid:
        return m_pBroadNodeVidPage;
    case PageKind::Upgrade:
        return m_pUpgradePage;
    case PageKind::EDID:
        return m_pEDIDPage;
    case PageKind::Tools:
        return m_pToolsPage;
    case PageKind::Debug:
    case PageKind::Info: // never asked for: the information page has its own type
        break;
    }
    return m_pDebugPage;
}

QWidget* CAllControlsSheet::Page(PageKind kind) const {
    if (kind == PageKind::Info)
        return m_pInfoPage;
    // The cast only lets a const method reuse PageSlot; the slot is read, not changed.
    return const_cast<CAllControlsSheet*>(this)->PageSlot(kind);
}

// Hides QTabWidget's non-virtual method and gives the page inside the scroll area. Code that needs
// the tab's real widget must call QTabWidget::widget, as PageScroll does.
QWidget* CAllControlsSheet::widget(int index) const {
    QWidget* tab = QTabWidget::widget(index);
    auto* scroll = qobject_cast<QScrollArea*>(tab);
    return scroll ? scroll->widget() : tab;
}

int CAllControlsSheet::indexOf(const QWidget* page) const {
    if (!page)
        return -1;
    // Matches the page or the scroll area around it, so either can be passed.
    for (int i = 0; i < count(); ++i)
        if (widget(i) == page || QTabWidget::widget(i) == page)
            return i;
    return -1;
}

QWidget* CAllControlsSheet::currentWidget() const {
    return widget(currentIndex());
}

void CAllControlsSheet::setCurrentWidget(QWidget* page) {
    const int index = indexOf(page);
    if (index >= 0)
        setCurrentIndex(index);
}

QScrollArea* CAllControlsSheet::PageScroll(const QWidget* page) const {
    const int index = indexOf(page);
    return index >= 0 ? qobject_cast<QScrollArea*>(QTabWidget::widget(index)) : nullptr;
}

QSize CAllControlsSheet::PageNeed(const QWidget* page) {
    if (!page)
        return {0, 0};
    // Takes the largest of the three sizes in each direction. A widget without a layout can give
    // -1 as its hint, so the last step keeps the result from going below zero.
    return page->minimumSize()
        .expandedTo(page->minimumSizeHint())
        .expandedTo(page->sizeHint())
        .expandedTo(QSize(0, 0));
}

QSize CAllControlsSheet::LargestPageNeed(bool narrow) const {
    QSize need(0, 0);
    for (int i = 0; i < count(); ++i) {
        QWidget* page = widget(i);
        QSize s = PageNeed(page);
        // With narrow set, a routing page counts for no more than the base width: at scale 1 a
        // need of 1076 counts as 596. The difference between the two results is the room only
        // routing pages ask for.
        if (narrow && (page == m_pMatrixPage || page == m_pSwSplitterPage))
            s.setWidth(std::min(s.width(), Scale(kSheetBaseWidth)));
        need = need.expandedTo(s);
    }
    return need;
}

QSize CAllControlsSheet::NaturalSize() const {
    // The tab widget's own hint: the largest scroll area's hint (the page's need) with the tab
    // row and the frame around it.
    return sizeHint();
}

bool CAllControlsSheet::InfoPageReady() const {
    auto* page = dynamic_cast<CSheetPage*>(m_pInfoPage);
    return page && page->PageReady();
}

void CAllControlsSheet::NotifyDeviceChanged(const CTuningNode* node) {
    for (int i = 0; i < count(); ++i) {
        auto* page = dynamic_cast<CSheetPage*>(widget(i));
        // Pages not yet ready are passed over.
        if (page && page->PageReady())
            page->OnDeviceChanged(node);
    }
}

void CAllControlsSheet::NotifyDocumentChanged() {
    // The flag stays set from the start of DeleteControlPages to the end of the next
    // AddControlPages, so a half-built or half-removed sheet hears of no document change.
    if (m_bDeleting)
        return;
    for (int i = 0; i < count(); ++i) {
        auto* page = dynamic_cast<CSheetPage*>(widget(i));
        if (page && page->PageReady())
            page->OnDocumentChanged();
    }
}

void CAllControlsSheet::AddControlPages(QWidget* parentView, uint8_t productType,
                                        const CTuningNode* node, bool manualTopology) {
    // Without a node the descriptor is a default one.
    const NodeDescriptor desc = node ? node->m_NodeDescX : NodeDescriptor{};
    m_TitleKinds.clear();
    m_PageKinds = ChooseControlPages(productType, desc, manualTopology, g_szCommandLine);
    m_Initialised.assign(m_PageKinds.size(), false);

    // Tabs are added without the change notification: pages are built at their first showing,
    // which starts once the sheet stands.
    const QSignalBlocker blocker(this);
    for (PageKind kind : m_PageKinds) {
        auto factory = Factories().find(kind);
        QWidget* page = factory != Factories().end() ? factory->second(this, m_pContext) : nullptr;
        // A kind without a factory, or whose factory returns null, still gets a tab, which keeps
        // tab indexes in step with m_PageKinds.
        if (!page)
            page = new QWidget(this);
        if (kind == PageKind::Info)
            m_pInfoPage = page;
        else
            PageSlot(kind) = page;
        if (page->objectName().isEmpty())
            page->setObjectName(PageObjectName(kind));
        const uint8_t title = PageTitleKind(kind);
        addTab(new PageScrollArea(page, this), TabIcon(title), QString());
        m_TitleKinds.push_back(title);
    }
    // Tabs were added without captions. They must be set before the sheet is measured, because the
    // tab row counts in the size hint.
    RetitleTabs();
    setCurrentIndex(0);
    // Signals are still blocked, so OnTabChanged does not run and the tab indexes are set by hand.
    m_iActiveTab = 0;
    m_iPreviousTab = 0;

    // The sheet is as large as its largest page (in the language shown), and a device with more
    // than 8 ports on a side gets the wide routing page's room, unless the view and the sheet are
    // wide enough already. The first tab is shown at once, so the information page is built now
    // (its texts count); the other pages give their size before they are built.
    InitialisePageAt(0);
    const QSize natural = NaturalSize();
    // Takes the routing pages' surplus out of the width. If a routing page needs 1076 and the
    // others at most 596, the excess is 480, and a natural width of 1080 gives a sheet of 600.
    const int routingExcess = LargestPageNeed(false).width() - LargestPageNeed(true).width();
    m_rcSheetDestination = QRect(
        0, 0, std::max(natural.width() - routingExcess, Scale(kSheetBaseWidth)), natural.height());
    ORV_TRACE("--> m_rcSheetDestination (1), (%d,%d) (%d,%d)\r\n", m_rcSheetDestination.left(),
              m_rcSheetDestination.top(), m_rcSheetDestination.right(),
              m_rcSheetDestination.bottom());
    m_iExtraWidth = 0;
    if ((desc.bTotal_Source_Ports > kNarrowPortCount ||
         desc.bTotal_Sink_Ports > kNarrowPortCount) &&
        !manualTopology) {
        const int wide = Scale(kSheetBaseWidth) + Scale(kWideSheetExtra);
        const int viewWidth = parentView ? parentView->width() : 0;
        // Both widths must suffice, with one pixel of tolerance: at scale 1, 1075 passes for 1076.
        // A 600 wide sheet fails and gets 480 more, making 1080.
        if (!(viewWidth + 1 >= wide && m_rcSheetDestination.width() + 1 >= wide))
            m_iExtraWidth = Scale(kWideSheetExtra);
    }
    // The width never ends below the natural one, even when no extra was granted.
    m_rcSheetDestination.setWidth(
        std::max(m_rcSheetDestination.width() + m_iExtraWidth, natural.width()));
    ORV_TRACE("m_rcSheetDestination (2), (%d,%d) (%d,%d), W:%d \r\n", m_rcSheetDestination.left(),
              m_rcSheetDestination.top(), m_rcSheetDestination.right(),
              m_rcSheetDestination.bottom(), m_rcSheetDestination.width());
    setGeometry(m_rcSheetDestination);
    show();
    // From here on InitialisePageAt compares a newly built page with the sheet's size.
    m_bSized = true;

    m_bDeleting = 0;
}

void CAllControlsSheet::RetitleTabs() {
    // Bounded by both counts, as the list and the tabs may differ in length. The language is read
    // at the call, so a switch needs another call.
    for (size_t i = 0; i < m_PageKinds.size() && static_cast<int>(i) < count(); ++i)
        setTabText(static_cast<int>(i), QString::fromUtf8(PageTitle(m_PageKinds[i], g_bLanguage)));
}

void CAllControlsSheet::InitialisePageAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_Initialised.size()) || m_Initialised[index])
        return;
    // Set before the page is built, so that a nested call for the same tab does not build it
    // twice.
    m_Initialised[index] = true;
    auto* page = dynamic_cast<CSheetPage*>(widget(index));
    if (!page)
        return;
    page->OnInitDialog();
    // A page whose captions needed more room than its table gave has grown: so does the sheet.
    if (!m_bSized)
        return;
    const QSize natural = NaturalSize();
    if (natural.width() <= m_rcSheetDestination.width() &&
        natural.height() <= m_rcSheetDestination.height())
        return;
    // Width and height only grow, each by itself: a 600 by 400 sheet with a natural size of 580 by
    // 450 becomes 600 by 450. The geometry is not applied here; SheetGrown announces the new
    // rectangle.
    m_rcSheetDestination.setWidth(std::max(m_rcSheetDestination.width(), natural.width()));
    m_rcSheetDestination.setHeight(std::max(m_rcSheetDestination.height(), natural.height()));
    emit SheetGrown();
}

void CAllControlsSheet::OnTabChanged(int index) {
    ORV_TRACE("\r\nTabPage=%d\r\n", index);
    m_iActiveTab = index;
    if (!m_bDeleting) {
        // The page is built before the redraw signal, so receivers find it initialised. If both
        // routing pages exist, the matrix page is the one sent.
        InitialisePageAt(index);
        if (index == 1 && (m_pMatrixPage || m_pSwSplitterPage))
            emit RoutingRedrawNeeded(m_pMatrixPage ? m_pMatrixPage : m_pSwSplitterPage);
    }
    // Until this line m_iPreviousTab still holds the tab that was left, so the page building and
    // signal receivers above can see both.
    m_iPreviousTab = m_iActiveTab;
}

void CAllControlsSheet::DeleteControlPages() {
    ORV_TRACE("DeleteControlPages()\r\n");
    // Must come first: removing the current tab makes another one current, and OnTabChanged would
    // otherwise build a page that is about to be deleted.
    m_bDeleting = 1;
    struct Step {
        PageKind kind;
        const char* trace;
    };
    static constexpr Step kOrder[] = {
        {PageKind::Debug, "m_pDebugPage()\r\n"},
        {PageKind::Tools, "m_pToolsPage()\r\n"},
        {PageKind::EDID, "m_pEDIDPage()\r\n"},
        {PageKind::Upgrade, "m_pUpgradePage()\r\n"},
        {PageKind::Schedule, "m_pSchedulePage()\r\n"},
        {PageKind::SwSplitter, "m_pSwSplitterPage()\r\n"},
        {PageKind::Matrix, "m_pMatrixPage()\r\n"},
        {PageKind::BroadNodeVid, "m_pBroadNodeVidPage()\r\n"},
        {PageKind::BroadNode, "m_pBroadNodePage()\r\n"},
        {PageKind::Info, "m_pInfoPage()\r\n"},
    };
    for (const Step& step : kOrder) {
        QWidget* page = Page(step.kind);
        if (!page)
            continue;
        ORV_TRACE("%s", step.trace);
        // Looked up before removeTab, after which the page can no longer be found by index.
        // removeTab does not delete the widget; deleting the scroll area takes the page inside
        // with it.
        QWidget* scroll = PageScroll(page);
        removeTab(indexOf(page));
        delete (scroll ? scroll : page);
        // Cleared at once, so Page() returns null instead of a deleted widget while the remaining
        // pages go.
        if (step.kind == PageKind::Info)
            m_pInfoPage = nullptr;
        else
            PageSlot(step.kind) = nullptr;
    }
    m_PageKinds.clear();
    m_TitleKinds.clear();
    m_Initialised.clear();
    // Keeps the first page of the next device from being compared with the old rectangle.
    m_bSized = false;
    repaint();
    DelayMs(100);
}

} // namespace orv
