// The Save As and Preset Alias dialogs: the lists they show, what OK writes, what Cancel keeps,
// and their Save and Cancel row (its look, its default button, Escape).
#include "pages/alias.h"
#include "pages/saveas.h"
#include "settings/core/aliasfile.h"
#include "tests/routing/pagecontextfake.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Runs both dialogs against the global alias table, which is saved before and restored after each
// test so that names do not leak into other tests. Preset indices start at 0 while the dialogs
// show numbers from 1, so index 1 appears as preset 2. Controls are looked up by number: 1 is
// Save, 2 is Cancel, 1601 the Save As list and 1029 the alias edit.
class PresetDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        m_SavedPresets = g_PresetAlias;
        m_SavedModified = g_bPresetAliasModified;
        for (PRESET_ALIAS& a : g_PresetAlias)
            a = PRESET_ALIAS{};
        // Cleared so that a later 1 can only come from the dialog under test; Name() does not set
        // it.
        g_bPresetAliasModified = 0;
        Name(1, "Stage");
        Name(4, "Lobby");
    }
    void TearDown() override {
        g_PresetAlias = m_SavedPresets;
        g_bPresetAliasModified = m_SavedModified;
    }
    static void Name(int preset, const char* text) {
        // A record counts as named through this flag, not through its text alone, so both have to
        // be set.
        g_PresetAlias[preset].bNamed = 1;
        SetPresetAliasName(preset, text);
    }
    static QStringList Rows(QWidget* dialog) {
        auto* list = static_cast<QComboBox*>(FindControl(dialog, 1601));
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->itemText(i);
        return rows;
    }
    static QComboBox* List(QWidget* dialog) {
        return static_cast<QComboBox*>(FindControl(dialog, 1601));
    }
    static QAbstractButton* Button(QWidget* dialog, int id) {
        return static_cast<QAbstractButton*>(FindControl(dialog, id));
    }

    // The dialogs are locals of the test bodies and take the addresses of these two members, so
    // they are destroyed before the context and the page.
    orvtest::FakePageContext context;
    QWidget page;
    std::array<PRESET_ALIAS, kPresetAliasCount> m_SavedPresets;
    int m_SavedModified = 0;
};

TEST_F(PresetDialogs, SaveAsListsPresetsWithTheirAliasesAndWritesTheChoice) {
    context.session.m_bPresetCount = 8;
    // Kind 0 lists presets and kind 1 lists schedules. It has to be set before the dialog is
    // built, because the rows are checked straight after construction.
    context.session.m_bSaveAsKind = 0;
    // A value no row can have, so the 4 expected later must have been written by Save.
    int target = -1;
    CSaveAs dialog(&page, &context, &target);
    EXPECT_EQ(dialog.windowTitle(), "Save as");
    EXPECT_EQ(static_cast<QLabel*>(FindControl(&dialog, 1336))->text(), "Select preset:");
    EXPECT_EQ(Button(&dialog, 1)->text(), "Save");
    EXPECT_EQ(Button(&dialog, 2)->text(), "Cancel");
    EXPECT_EQ(Rows(&dialog), (QStringList{"Preset 1", "Preset 2-Stage", "Preset 3", "Preset 4",
                                          "Preset 5-Lobby", "Preset 6", "Preset 7", "Preset 8"}));
    EXPECT_EQ(List(&dialog)->currentIndex(), 0);
    List(&dialog)->setCurrentIndex(4);
    Button(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(target, 4);
    EXPECT_EQ(dialog.m_iChoice, 4);
    // The list is emptied when the dialog closes, so after Save the choice has to be read from
    // m_iChoice or the target, not from the list.
    EXPECT_EQ(List(&dialog)->count(), 0);
}

TEST_F(PresetDialogs, SaveAsListsSchedulesForTheSchedulePage) {
    context.session.m_bScheduleCount = 4;
    // Differs from the schedule count on purpose: a list built from the wrong count would have
    // eight rows. The aliases at index 1 and 4 must not show up either, as they belong to presets.
    context.session.m_bPresetCount = 8;
    context.session.m_bSaveAsKind = 1;
    int target = -1;
    CSaveAs dialog(&page, &context, &target);
    EXPECT_EQ(static_cast<QLabel*>(FindControl(&dialog, 1336))->text(), "Select Schedule:");
    EXPECT_EQ(Rows(&dialog), (QStringList{"Schedule 1", "Schedule 2", "Schedule 3", "Schedule 4"}));
    List(&dialog)->setCurrentIndex(2);
    Button(&dialog, 1)->click();
    EXPECT_EQ(target, 2);
}

TEST_F(PresetDialogs, SaveAsCancelAnEmptyListAndPresetsBeyondTheHundredth) {
    context.session.m_bPresetCount = 8;
    // Cancel and an empty list must both leave the caller's value as it was, so it starts as a
    // valid index that is not the row selected below.
    int target = 7;
    {
        CSaveAs dialog(&page, &context, &target);
        List(&dialog)->setCurrentIndex(3);
        Button(&dialog, 2)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(target, 7);
    }
    {
        context.session.m_bPresetCount = 0;
        CSaveAs dialog(&page, &context, &target);
        EXPECT_EQ(List(&dialog)->count(), 0);
        // Without rows there is no index to hand back, so Save is disabled.
        EXPECT_FALSE(Button(&dialog, 1)->isEnabled());
        EXPECT_EQ(target, 7);
    }
    {
        // A preset number has no alias record from 101 on.
        context.session.m_bPresetCount = 102;
        // Index 99 is preset 100, the last with an alias record. Rows 100 and 101 must get their
        // text without reading past the end of the table.
        Name(99, "Last");
        CSaveAs dialog(&page, &context, &target);
        EXPECT_EQ(List(&dialog)->itemText(99), "Preset 100-Last");
        EXPECT_EQ(List(&dialog)->itemText(100), "Preset 101");
        EXPECT_EQ(List(&dialog)->itemText(101), "Preset 102");
    }
    // PresetNumberText takes the index from 0 and returns the number from 1, with the alias after
    // a dash if there is one. Index 150 has no record and gives the bare number.
    EXPECT_EQ(PresetNumberText(1), "2-Stage");
    EXPECT_EQ(PresetNumberText(2), "3");
    EXPECT_EQ(PresetNumberText(150), "151");
}

TEST_F(PresetDialogs, AliasShowsThePresetAndStoresTheNameOnSave) {
    CAlias dialog(&page, 2);
    EXPECT_EQ(dialog.windowTitle(), "Preset Alias");
    EXPECT_EQ(static_cast<QLabel*>(FindControl(&dialog, 1237))->text(), "3");
    EXPECT_EQ(static_cast<QLabel*>(FindControl(&dialog, 1697))->text(), "Preset");
    EXPECT_EQ(static_cast<QLabel*>(FindControl(&dialog, 1335))->text(), "Alias");
    EXPECT_NE(qobject_cast<CColorButton*>(Button(&dialog, 1)), nullptr);
    EXPECT_EQ(Button(&dialog, 1)->text(), "Save");
    auto* edit = static_cast<QLineEdit*>(FindControl(&dialog, 1029));
    EXPECT_EQ(edit->maxLength(), 20);
    edit->setText("Main hall");
    // Save changes three things together: the named flag, the text and the global modified flag.
    Button(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_PresetAlias[2].bNamed, 1);
    EXPECT_EQ(PresetAliasName(2), "Main hall");
    EXPECT_EQ(g_bPresetAliasModified, 1);
}

TEST_F(PresetDialogs, AliasClearedOnSaveDropsTheNameAndCancelKeepsIt) {
    {
        CAlias dialog(&page, 1);
        auto* edit = static_cast<QLineEdit*>(FindControl(&dialog, 1029));
        EXPECT_EQ(edit->text(), "Stage");
        // Typing changes just the edit; the table keeps the old name until Save, which is why
        // Cancel has nothing to undo.
        edit->setText("Changed");
        Button(&dialog, 2)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(PresetAliasName(1), "Stage");
        EXPECT_EQ(g_bPresetAliasModified, 0);
    }
    {
        CAlias dialog(&page, 1);
        // Saving an empty edit is how a name is removed. It clears the named flag and still marks
        // the table as modified, since a removal is a change as well.
        static_cast<QLineEdit*>(FindControl(&dialog, 1029))->clear();
        Button(&dialog, 1)->click();
        EXPECT_EQ(g_PresetAlias[1].bNamed, 0);
        EXPECT_EQ(PresetAliasName(1), "");
        EXPECT_EQ(g_bPresetAliasModified, 1);
    }
}

// Save and Cancel side by side at the right end of a row under the box; Save the default.
void ExpectSaveCancelRow(QDialog* dialog, bool colour) {
    // The dialog must be shown before this is called, because the positions compared below are
    // settled by the layout. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    auto* save = qobject_cast<QPushButton*>(FindControl(dialog, 1));
    auto* cancel = qobject_cast<QPushButton*>(FindControl(dialog, 2));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Tells the two dialogs apart: the alias dialog uses CColorButton for both buttons, Save As
    // uses plain push buttons.
    EXPECT_EQ(qobject_cast<CColorButton*>(save) != nullptr, colour);
    EXPECT_EQ(qobject_cast<CColorButton*>(cancel) != nullptr, colour);
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_TRUE(save->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), 2);
    EXPECT_EQ(save->y(), cancel->y());
    EXPECT_LT(save->geometry().right(), cancel->x());
    // The row ends at the right: Cancel's right edge lies less than about 20 pixels from the
    // dialog's edge.
    EXPECT_GT(cancel->geometry().right(), dialog->width() - 20);
    EXPECT_GE(save->y(), dialog->findChild<QGroupBox*>()->geometry().bottom());
}

TEST_F(PresetDialogs, SaveAndCancelKeepTheirRowAndEscapeIsCancel) {
    context.session.m_bPresetCount = 8;
    context.session.m_bSaveAsKind = 0;
    int target = 7;
    {
        CSaveAs dialog(&page, &context, &target);
        dialog.show();
        ExpectSaveCancelRow(&dialog, false);
        // Escape has to take the same path as the Cancel button, including emptying the list, and
        // not merely hide the dialog.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(List(&dialog)->count(), 0) << "Cancel empties the list";
        EXPECT_EQ(target, 7);
    }
    {
        CAlias dialog(&page, 1);
        dialog.show();
        ExpectSaveCancelRow(&dialog, true);
        // The dialog's own button array must point to the same objects that the lookup by number
        // finds, Save first.
        EXPECT_EQ(dialog.m_pButton[0], Button(&dialog, 1));
        EXPECT_EQ(dialog.m_pButton[1], Button(&dialog, 2));
        auto* edit = static_cast<QLineEdit*>(FindControl(&dialog, 1029));
        edit->setText("Hall");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(PresetAliasName(1), "Stage");
    }
    {
        // Return in the edit presses Save, the default button.
        CAlias dialog(&page, 1);
        dialog.show();
        auto* edit = static_cast<QLineEdit*>(FindControl(&dialog, 1029));
        edit->setText("Hall");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(PresetAliasName(1), "Hall");
        EXPECT_EQ(g_bPresetAliasModified, 1);
    }
}

TEST_F(PresetDialogs, AliasOfAPresetBeyondTheHundredthStoresNothing) {
    const auto before = g_PresetAlias;
    CAlias dialog(&page, 100);
    EXPECT_EQ(static_cast<QLabel*>(FindControl(&dialog, 1237))->text(), "101");
    EXPECT_FALSE(FindControl(&dialog, 1029)->isEnabled());
    EXPECT_FALSE(Button(&dialog, 1)->isEnabled());
    // Called directly because a click on the disabled button would do nothing. OnOK must itself
    // refuse index 100, which is one past the last alias record.
    dialog.OnOK();
    EXPECT_EQ(g_bPresetAliasModified, 0);
    // The whole table is compared, so a name stored under some other index would show too.
    for (int i = 0; i < kPresetAliasCount; ++i)
        EXPECT_EQ(g_PresetAlias[i].bNamed, before[i].bNamed);
}

} // namespace
} // namespace orv
