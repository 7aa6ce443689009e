// The page sheet: tabs and titles for a node, the information page built at once and the other
// pages at their first showing, the widening for wide devices and the deletion order.
#include "shell/propsht.h"

#include "link/common.h"
#include "pages/infopage.h"
#include "shell/core/commandline.h"
#include "topology/core/node.h"
#include "widgets/sheetpage.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orv {
namespace {

// Gives tests a parent view and a node, and shields them from the global command line and
// language, which the sheet reads for its debug tab and its titles.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both globals are saved before they are overwritten, because TearDown can restore nothing
        // but what was read here.
        m_SavedCommandLine = g_szCommandLine;
        m_SavedLanguage = g_bLanguage;
        // An empty command line keeps the debug tab away unless a test asks for it.
        g_szCommandLine.clear();
        g_bLanguage = 0;
        m_View.resize(700, 500);
        m_Node = Create();
    }
    void TearDown() override {
        g_szCommandLine = m_SavedCommandLine;
        g_bLanguage = m_SavedLanguage;
    }
    // Tests must set up the node, command line and language before this call, because
    // AddControlPages picks the pages and titles from them. The sheet is not deleted by the tests:
    // it is created with m_View as parent, and Qt deletes children with their parent.
    CAllControlsSheet* MakeSheet(uint8_t type, bool manual = false) {
        m_Node->m_NodeDescX.Prod_Type = type;
        auto* sheet = new CAllControlsSheet(&m_View);
        sheet->AddControlPages(&m_View, type, m_Node.get(), manual);
        return sheet;
    }
    // Reads the texts from the tabs themselves, so it also sees what RetitleTabs changes.
    static std::vector<std::string> Titles(const CAllControlsSheet& sheet) {
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.count(); ++i)
            titles.push_back(sheet.tabText(i).toStdString());
        return titles;
    }

    QWidget m_View;
    std::unique_ptr<CTuningNode> m_Node;
    std::string m_SavedCommandLine;
    uint8_t m_SavedLanguage = 0;
};

// The page objects exist as soon as the pages are added; what waits for the first showing is their
// initialisation. Pointers of kinds that a receiver does not get stay null.
TEST_F(SheetTest, ReceiverSheetHasItsFourTitledTabsAndOnlyTheInfoPageIsReady) {
    CAllControlsSheet* sheet = MakeSheet(8);
    EXPECT_EQ(Titles(*sheet), (std::vector<std::string>{"Info.", "Setting", "Video", "Tools"}));
    // These are title numbers, not tab positions: 7 is "Video" and 5 is "Tools".
    EXPECT_EQ(sheet->TitleKinds(), (std::vector<uint8_t>{0, 1, 7, 5}));
    for (int i = 0; i < sheet->count(); ++i)
        EXPECT_FALSE(sheet->tabIcon(i).isNull()) << i;
    EXPECT_TRUE(sheet->InfoPageReady());
    EXPECT_EQ(sheet->currentIndex(), 0);
    EXPECT_NE(sheet->m_pBroadNodePage, nullptr);
    EXPECT_NE(sheet->m_pBroadNodeVidPage, nullptr);
    EXPECT_NE(sheet->m_pToolsPage, nullptr);
    EXPECT_EQ(sheet->m_pMatrixPage, nullptr);
    EXPECT_EQ(sheet->m_pUpgradePage, nullptr);
    EXPECT_EQ(sheet->m_pDebugPage, nullptr);
    EXPECT_EQ(sheet->widget(0), sheet->m_pInfoPage);
    // Wide enough for the base layout and for the information page with its texts.
    EXPECT_GE(sheet->width(), 596);
    EXPECT_GE(sheet->width(), sheet->m_pInfoPage->sizeHint().width());
}

TEST_F(SheetTest, TitlesFollowTheUiLanguage) {
    g_bLanguage = 2;
    CAllControlsSheet* sheet = MakeSheet(0);
    EXPECT_EQ(sheet->tabText(0).toStdString(), PageTitle(PageKind::Info, 2));
    // Guards the check above, which would also pass if language 2 fell back to the English text.
    EXPECT_NE(sheet->tabText(0).toStdString(), "Info.");
    g_bLanguage = 0;
    // Reads the language again for tabs that already exist, so a language change does not need a
    // new sheet.
    sheet->RetitleTabs();
    EXPECT_EQ(Titles(*sheet), (std::vector<std::string>{"Info.", "Upgrade", "EDID", "Tools"}));
}

// A hand-built topology loses the tools tab, yet the debug tab still comes last: the two are
// decided separately.
TEST_F(SheetTest, DebugCommandLineAddsTheDebugTab) {
    g_szCommandLine = "/DBG";
    CAllControlsSheet* sheet = MakeSheet(0, true);
    EXPECT_EQ(Titles(*sheet), (std::vector<std::string>{"Info.", "Upgrade", "EDID", "Debug"}));
    EXPECT_NE(sheet->m_pDebugPage, nullptr);
}

TEST_F(SheetTest, ShowingTabOneAsksForTheRoutingRedrawOfTheMatrixPage) {
    CAllControlsSheet* sheet = MakeSheet(5);
    std::vector<QWidget*> redraws;
    // Connected after the sheet is filled, so signals sent while the tabs were being added are not
    // counted.
    QObject::connect(sheet, &CAllControlsSheet::RoutingRedrawNeeded,
                     [&](QWidget* page) { redraws.push_back(page); });
    // Leaves tab 1 out at first, to show that an ordinary tab change asks for no redraw.
    sheet->setCurrentIndex(2);
    EXPECT_EQ(sheet->ActiveTab(), 2);
    EXPECT_TRUE(redraws.empty());
    sheet->setCurrentIndex(1);
    EXPECT_EQ(sheet->ActiveTab(), 1);
    // Once setCurrentIndex has returned, the previous tab has already caught up with the new one
    // and no longer reads 2.
    EXPECT_EQ(sheet->PreviousTab(), 1);
    ASSERT_EQ(redraws.size(), 1u);
    EXPECT_EQ(redraws[0], sheet->m_pMatrixPage);
}

// Tab 1 of a receiver is a setting page without routing, so the position alone must not trigger
// the signal.
TEST_F(SheetTest, NoRoutingRedrawWithoutARoutingPage) {
    CAllControlsSheet* sheet = MakeSheet(8);
    int redraws = 0;
    QObject::connect(sheet, &CAllControlsSheet::RoutingRedrawNeeded, [&](QWidget*) { ++redraws; });
    sheet->setCurrentIndex(1);
    EXPECT_EQ(redraws, 0);
}

// A device counts as wide when either side has more than 8 ports and the topology is not
// hand-built. The extra width is given after scaling: 480 at 1000 permille, and 480 * 1250 / 1000
// = 600 at 1250.
struct WideCase {
    const char* name;
    uint8_t sources;
    uint8_t sinks;
    bool manual;
    int viewWidth;
    int scalePermille;
    int expectedExtra;
};

// SheetTest already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SheetWideningTest : public SheetTest, public ::testing::WithParamInterface<WideCase> {};

// Compares two sheets that differ in their port counts, so the base width, which depends on style
// and fonts, cancels out.
TEST_P(SheetWideningTest, WidensSheetAndTabRowForWideDevices) {
    const WideCase& c = GetParam();
    m_View.resize(c.viewWidth, 500);
    m_Node->m_NodeDescX.bTotal_Source_Ports = c.sources;
    m_Node->m_NodeDescX.bTotal_Sink_Ports = c.sinks;
    m_Node->m_NodeDescX.Prod_Type = 5;

    const int scale = c.scalePermille;
    CAllControlsSheet plain(&m_View);
    // Replaces the screen's scaling with fixed integer arithmetic, so the result does not depend
    // on the display. It must be set before AddControlPages, which works out the extra width.
    plain.scaleByDpi = [scale](int v) { return v * scale / 1000; };
    NodeDescriptor narrow = m_Node->m_NodeDescX;
    auto narrowNode = Create();
    narrowNode->m_NodeDescX = narrow;
    // Eight is the largest count that is not widened, as the eightPorts case confirms.
    narrowNode->m_NodeDescX.bTotal_Source_Ports = 8;
    narrowNode->m_NodeDescX.bTotal_Sink_Ports = 8;
    plain.AddControlPages(&m_View, 5, narrowNode.get(), c.manual);

    CAllControlsSheet sheet(&m_View);
    sheet.scaleByDpi = [scale](int v) { return v * scale / 1000; };
    sheet.AddControlPages(&m_View, 5, m_Node.get(), c.manual);

    EXPECT_EQ(sheet.m_iExtraWidth, c.expectedExtra);
    EXPECT_EQ(sheet.width(), plain.width() + c.expectedExtra);
    // The tab row has to grow by the same amount as the sheet.
    EXPECT_EQ(sheet.m_rcSheetDestination.width(), plain.width() + c.expectedExtra);
}

// The 1400 pixel view still yields 480, so the widening does not depend on the room in the view.
INSTANTIATE_TEST_SUITE_P(Cases, SheetWideningTest,
                         ::testing::Values(WideCase{"sinks16", 8, 16, false, 700, 1000, 480},
                                           WideCase{"sources9", 9, 4, false, 700, 1000, 480},
                                           WideCase{"scaled1250", 16, 16, false, 700, 1250, 600},
                                           WideCase{"wideViewNarrowSheet", 16, 16, false, 1400,
                                                    1000, 480},
                                           WideCase{"eightPorts", 8, 8, false, 700, 1000, 0},
                                           WideCase{"handBuilt", 16, 16, true, 700, 1000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, DeletesPagesInFixedOrder) {
    g_szCommandLine = "/DBG";
    m_Node->m_NodeDescX.wFeatureFlags = kFeatureClock;
    CAllControlsSheet* sheet = MakeSheet(5);
    // Seven tabs need both the clock bit for the schedule page and the command line for the debug
    // page. The assertion also keeps setCurrentIndex(6) below within range.
    ASSERT_EQ(sheet->count(), 7);
    std::vector<std::string> order;
    for (int i = 0; i < sheet->count(); ++i) {
        QWidget* page = sheet->widget(i);
        // The name is copied now because the page is already being destroyed when its signal
        // arrives.
        const std::string name = page->objectName().toStdString();
        QObject::connect(page, &QObject::destroyed, [&order, name] { order.push_back(name); });
    }
    sheet->setCurrentIndex(6); // the debug page is active while it is removed
    sheet->DeleteControlPages();
    // This is the tab order backwards. It is checked with no event loop in between, so the pages
    // must be deleted directly and not by deleteLater.
    EXPECT_EQ(order, (std::vector<std::string>{"DebugPage", "ToolsPage", "EDIDPage", "UpgradePage",
                                               "SchedulePage", "MatrixPage", "InfoPage"}));
    EXPECT_EQ(sheet->count(), 0);
    EXPECT_EQ(sheet->m_pInfoPage, nullptr);
    EXPECT_EQ(sheet->m_pMatrixPage, nullptr);
    EXPECT_EQ(sheet->m_pDebugPage, nullptr);
    EXPECT_FALSE(sheet->InfoPageReady());
    // The deleting state is not reset when the call returns.
    EXPECT_TRUE(sheet->IsDeleting());
}

// The same backward order for a type with two pages of its own, where the video page goes before
// the setting page.
TEST_F(SheetTest, ChainPagesGoBeforeTheInfoPageWhenDeleted) {
    CAllControlsSheet* sheet = MakeSheet(14);
    std::vector<std::string> order;
    for (int i = 0; i < sheet->count(); ++i) {
        const std::string name = sheet->widget(i)->objectName().toStdString();
        QObject::connect(sheet->widget(i), &QObject::destroyed,
                         [&order, name] { order.push_back(name); });
    }
    sheet->DeleteControlPages();
    EXPECT_EQ(order, (std::vector<std::string>{"ToolsPage", "BroadNodeVidPage", "BroadNodePage",
                                               "InfoPage"}));
}

// A page that counts its initialisations.
class CountingPage : public QWidget, public CSheetPage {
public:
    // The counter belongs to the fixture, so the count can still be read after the page is
    // deleted.
    explicit CountingPage(QWidget* parent, int* inits) : QWidget(parent), m_pInits(inits) {}
    void OnInitDialog() override { ++*m_pInits; }
    // Becomes true with the first OnInitDialog, since both use the same counter.
    bool PageReady() const override { return *m_pInits > 0; }
    int* m_pInits;
};

// Puts counting pages in place of three real ones, while the information page stays real.
class SheetFactoryTest : public SheetTest {
protected:
    // gtest calls just the most derived SetUp, so the base version has to be called by hand.
    void SetUp() override {
        SheetTest::SetUp();
        for (PageKind kind : {PageKind::Upgrade, PageKind::EDID, PageKind::Tools}) {
            int* inits = &m_Inits[static_cast<int>(kind)];
            // The factory captures the counter's address by value, because the local pointer is
            // gone when the sheet calls it.
            CAllControlsSheet::SetPageFactory(kind, [inits](QWidget* sheet, IPageContext*) {
                return new CountingPage(sheet, inits);
            });
        }
    }
    void TearDown() override {
        // Factories are static and outlive the test. One left behind would give later tests pages
        // that count into a destroyed fixture.
        for (PageKind kind : {PageKind::Upgrade, PageKind::EDID, PageKind::Tools})
            CAllControlsSheet::SetPageFactory(kind, nullptr);
        SheetTest::TearDown();
    }
    int Inits(PageKind kind) const { return m_Inits[static_cast<int>(kind)]; }
    // Indexed by the number of the PageKind, so that number must stay below 10.
    int m_Inits[10] = {};
};

TEST_F(SheetFactoryTest, PagesAreInitialisedOnceAtTheirFirstShowing) {
    CAllControlsSheet* sheet = MakeSheet(0);
    ASSERT_EQ(Titles(*sheet), (std::vector<std::string>{"Info.", "Upgrade", "EDID", "Tools"}));
    // Proves that the factory was used; otherwise the zero counts below would mean nothing.
    EXPECT_NE(dynamic_cast<CountingPage*>(sheet->m_pEDIDPage), nullptr);
    EXPECT_TRUE(sheet->InfoPageReady());
    EXPECT_EQ(Inits(PageKind::Upgrade), 0);
    EXPECT_EQ(Inits(PageKind::EDID), 0);
    sheet->setCurrentIndex(2);
    EXPECT_EQ(Inits(PageKind::EDID), 1);
    EXPECT_EQ(Inits(PageKind::Upgrade), 0);
    // Leaves the tab and returns, so that a second showing would be counted if it initialised the
    // page again.
    sheet->setCurrentIndex(0);
    sheet->setCurrentIndex(2);
    EXPECT_EQ(Inits(PageKind::EDID), 1);
    EXPECT_EQ(Inits(PageKind::Tools), 0);
}

TEST_F(SheetFactoryTest, RemovingTabsInitialisesNoPage) {
    CAllControlsSheet* sheet = MakeSheet(0);
    // Tools is the last tab and the first to go, so its removal and the following ones pass
    // through the pages that were never shown.
    sheet->setCurrentIndex(3);
    ASSERT_EQ(Inits(PageKind::Tools), 1);
    sheet->DeleteControlPages(); // each removal makes another, unbuilt page current
    EXPECT_EQ(Inits(PageKind::EDID), 0);
    EXPECT_EQ(Inits(PageKind::Upgrade), 0);
}

// Type 11 comes in as the argument, but without a descriptor there is no feature bit for the
// splitter page and no port count to widen for.
TEST_F(SheetTest, NullNodeReadsAsAnEmptyDescriptor) {
    auto* sheet = new CAllControlsSheet(&m_View);
    sheet->AddControlPages(&m_View, 11, nullptr, false);
    EXPECT_EQ(Titles(*sheet), (std::vector<std::string>{"Info.", "Upgrade", "EDID", "Tools"}));
    EXPECT_EQ(sheet->m_iExtraWidth, 0);
}

} // namespace
} // namespace orv
