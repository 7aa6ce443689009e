// The page contract through the real main view: a page registered with the sheet gets the view's
// page context, is built at its first showing, and hears of a device change only once ready.
#include "session/pagecontext.h"

#include "session/devicesession.h"
#include "shell/mainview.h"
#include "shell/propsht.h"
#include "widgets/sheetpage.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace orv;

struct Seen {
    IPageContext* context = nullptr;
    int inits = 0;
    int changes = 0;
    const CTuningNode* node = nullptr;
};

class FakePage : public QWidget, public CSheetPage {
public:
    FakePage(QWidget* parent, IPageContext* context, Seen* seen) : QWidget(parent), m_seen(seen) {
        m_seen->context = context;
    }
    void OnInitDialog() override {
        ++m_seen->inits;
        m_ready = true;
    }
    bool PageReady() const override { return m_ready; }
    void OnDeviceChanged(const CTuningNode* node) override {
        ++m_seen->changes;
        m_seen->node = node;
    }

private:
    Seen* m_seen;
    bool m_ready = false;
};

class PageContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        CAllControlsSheet::SetPageFactory(PageKind::Tools,
                                          [this](QWidget* sheet, IPageContext* context) {
                                              return new FakePage(sheet, context, &m_seen);
                                          });
    }
    void TearDown() override { CAllControlsSheet::SetPageFactory(PageKind::Tools, nullptr); }
    Seen m_seen;
};

TEST_F(PageContextTest, ARegisteredPageGetsTheViewAsItsContext) {
    CMainView view;
    view.m_Session.m_bPresetCount = 9;
    view.CreatePropPage(13); // a digital matrix: information, routing, ..., tools
    CAllControlsSheet* sheet = view.m_pSheet;
    ASSERT_NE(sheet, nullptr);
    QWidget* page = sheet->Page(PageKind::Tools);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(m_seen.context, static_cast<IPageContext*>(&view));
    EXPECT_EQ(m_seen.context->Session().m_bPresetCount, 9);
    EXPECT_EQ(m_seen.context->ScaleByDpi(1000), view.ScaleByDpi(1000));

    // Not shown yet: neither built nor told of a change.
    sheet->NotifyDeviceChanged(nullptr);
    EXPECT_EQ(m_seen.inits, 0);
    EXPECT_EQ(m_seen.changes, 0);

    sheet->setCurrentWidget(page);
    EXPECT_EQ(m_seen.inits, 1);
    sheet->setCurrentIndex(0);
    sheet->setCurrentWidget(page);
    EXPECT_EQ(m_seen.inits, 1) << "built once";

    sheet->NotifyDeviceChanged(nullptr);
    EXPECT_EQ(m_seen.changes, 1);
    view.DestroyPropPage();
}

} // namespace
