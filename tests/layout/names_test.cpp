// A name the user gives keeps its start where it is too long for its label, and shows whole in
// the label's tooltip: the routing page's port names, and the label itself as it is resized.
#include "mainwinfixture.h"
#include "pages/portalias.h"
#include "pages/routingpage.h"
#include "settings/core/aliasfile.h"
#include "shell/propsht.h"
#include "widgets/controlid.h"
#include "widgets/elidedlabel.h"

#include <QApplication>

namespace orvtest {
namespace {

class PortNames : public MainWinFixture {};

TEST_F(PortNames, ALongNameKeepsItsStartAndShowsWholeInItsTooltip) {
    // As long as a port's name can be (19 characters).
    orv::SetPortAliasName(orv::InputAliasRecord(1), "Blu-ray Player Rack");
    orv::SetPortAliasName(orv::OutputAliasRecord(2), "DVD");
    frame->show();
    Detect();
    Left()->Doc().Select(Root());
    View()->AcquireDevice(0);
    ASSERT_NE(View()->m_pSheet, nullptr) << prompts.Last().text;
    QWidget* page = View()->m_pSheet->m_pMatrixPage;
    ASSERT_NE(page, nullptr);
    View()->m_pSheet->setCurrentWidget(page);
    QApplication::processEvents();

    auto* longName = orv::Control<orv::CElidedLabel>(page, orv::kIdInName);
    ASSERT_NE(longName, nullptr);
    const QString shown = longName->text();
    EXPECT_TRUE(shown.startsWith("Blu-")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(longName->fontMetrics().horizontalAdvance(shown), longName->contentsRect().width());
    EXPECT_EQ(longName->toolTip(), "Blu-ray Player Rack");

    auto* shortName = orv::Control<orv::CElidedLabel>(page, orv::kIdOutName + 1);
    ASSERT_NE(shortName, nullptr);
    EXPECT_EQ(shortName->text(), "DVD");
    EXPECT_TRUE(shortName->toolTip().isEmpty());
}

TEST(ElidedLabel, TheWholeNameComesBackWhenTheLabelIsWideEnough) {
    orv::CElidedLabel label;
    label.show();
    label.SetFullText("Blu-ray Player Rack 2");
    const int whole = label.fontMetrics().horizontalAdvance(label.FullText());
    label.resize(whole / 2, 20);
    QApplication::processEvents();
    EXPECT_TRUE(label.Elided());
    EXPECT_TRUE(label.text().startsWith("Blu"));
    EXPECT_EQ(label.toolTip(), label.FullText());
    label.resize(whole + 10, 20);
    QApplication::processEvents();
    EXPECT_FALSE(label.Elided());
    EXPECT_EQ(label.text(), "Blu-ray Player Rack 2");
    EXPECT_TRUE(label.toolTip().isEmpty());
    // A new name is elided at once, at the width the label has.
    label.resize(whole / 3, 20);
    QApplication::processEvents();
    label.SetFullText("Projector Hall East Wing");
    EXPECT_TRUE(label.text().startsWith("Pro"));
    EXPECT_EQ(label.toolTip(), "Projector Hall East Wing");
}

} // namespace
} // namespace orvtest
