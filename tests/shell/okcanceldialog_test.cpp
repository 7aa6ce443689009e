// The small dialogs' shared frame: Apply and Cancel in either look, in a row or placed by hand,
// with their captions from a keyed or a plain table in the UI language of the moment, and the
// dialog filled once, before its first showing.
#include "link/common.h"
#include "tests/support/casename.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/okcanceldialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Look = orv::COkCancelDialog::ButtonLook;

// Checks the shared frame of small dialogs through a test dialog built in either look, with its
// buttons in a row or at fixed places. The constructor creates the layout; the first show, or an
// earlier call of OnInitDialog, fills in the captions and then calls InitContents, once in the
// dialog's life. The UI language is read at that filling, so it has to be set before the first
// show. Button pointers taken after the filling remain valid through later showings.
const orv::KeyedText kTexts[] = {
    {"3", "Apply", "套用", "应用"},
    {"4", "Cancel", "取消", "取消"},
    {"**", nullptr, nullptr, nullptr},
};

// The same captions in a plain table, read by index: rows 1 and 2.
const orv::PlainText kPlainTexts[] = {
    {"Other", "其他", "其他"},
    {"Apply", "套用", "应用"},
    {"Cancel", "取消", "取消"},
    {"**", nullptr, nullptr},
};

const QRect kOkPlace(20, 40, 76, 26);
// The first button ends at 20 + 76 = 96, which leaves 8 pixels between the two; this one ends at
// 180, inside the dialog's fixed width of 200.
const QRect kCancelPlace(104, 40, 76, 26);

enum class Placing { Row, Hand };

class TwoButtonDialog : public orv::COkCancelDialog {
public:
    // 3 and 4 are keys here, matched with the strings "3" and "4" in the table, not row positions.
    TwoButtonDialog(Look look, Placing placing) : COkCancelDialog(nullptr, look, kTexts, 3, 4) {
        Build(placing);
    }
    // In a plain table the numbers are row indexes from 0. Row 0 holds "Other", so an index that
    // is off by one shows up as a wrong caption.
    TwoButtonDialog(Look look, Placing placing, const orv::PlainText* texts)
        : COkCancelDialog(nullptr, look, texts, 1, 2) {
        Build(placing);
    }
    // Looks the button up by id on every call, so it finds the present holder of the id. The cast
    // also accepts a colour button, which is a QPushButton, and gives null when there is none.
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(orv::FindControl(this, id)); }

    int fills = 0;
    QString okCaptionWhenFilled;

protected:
    void InitContents() override {
        ++fills;
        // Kept for the test, which compares it with the final caption to prove that the buttons
        // were ready before this call.
        okCaptionWhenFilled = Button(orv::kDialogOkId)->text();
    }

private:
    // The label goes into the layout before the row, which puts the buttons beneath it. The
    // minimum width of 400 leaves room to tell whether they sit at the right end.
    void Build(Placing placing) {
        if (placing == Placing::Row) {
            auto* outer = new QVBoxLayout(this);
            outer->addWidget(new QLabel("a control", this));
            AddOkCancelRow(outer);
            setMinimumWidth(400);
        } else {
            setFixedSize(200, 80);
            PlaceOkCancel(kOkPlace, kCancelPlace);
        }
    }
};

struct ButtonCase {
    const char* name;
    Look look;
    Placing placing;
    bool plainTable;
    // Both the value for g_bLanguage and the expected column: 0 English, 1 Traditional, 2
    // Simplified Chinese.
    int language;
    const char* ok;
    const char* cancel;
};

std::unique_ptr<TwoButtonDialog> MakeDialog(const ButtonCase& c) {
    if (c.plainTable)
        return std::make_unique<TwoButtonDialog>(c.look, c.placing, kPlainTexts);
    return std::make_unique<TwoButtonDialog>(c.look, c.placing);
}

class OkCancelDialog : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(OkCancelDialog, FillsOnceAtTheFirstShowingWithTheButtonsOfItsLook) {
    const ButtonCase& c = GetParam();
    std::unique_ptr<TwoButtonDialog> made = MakeDialog(c);
    TwoButtonDialog& dlg = *made;
    orv::g_bLanguage = static_cast<uint8_t>(c.language); // the captions are read when filled
    EXPECT_EQ(dlg.fills, 0);
    dlg.show();
    dlg.hide();
    // The second showing is there to prove that the filling is not repeated.
    dlg.show();
    EXPECT_EQ(dlg.fills, 1);
    EXPECT_EQ(dlg.findChildren<QPushButton*>().size(), 2); // replaced once, nothing left over

    QPushButton* ok = dlg.Button(orv::kDialogOkId);
    QPushButton* cancel = dlg.Button(orv::kDialogCancelId);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(cancel->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(dlg.okCaptionWhenFilled, ok->text()); // the dialog's own part comes after them
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    const bool colour = c.look == Look::Colour;
    // The cast gives null for a plain button, so one comparison covers both looks: colour buttons
    // where asked for, and none otherwise.
    EXPECT_EQ(qobject_cast<orv::CColorButton*>(ok) != nullptr, colour);
    EXPECT_EQ(qobject_cast<orv::CColorButton*>(cancel) != nullptr, colour);
    if (c.placing == Placing::Hand) {
        EXPECT_EQ(ok->geometry(), kOkPlace);
        EXPECT_EQ(cancel->geometry(), kCancelPlace);
    } else {
        // Side by side at the right end of the row under the controls, the colour buttons in
        // the row's places too.
        EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
        EXPECT_EQ(ok->y(), cancel->y());
        EXPECT_GT(ok->y(), dlg.findChild<QLabel*>()->geometry().bottom());
        EXPECT_GT(ok->x(), dlg.width() / 2);
        // The 20 pixels allow for the layout's margin, whose exact width depends on the style.
        EXPECT_GT(cancel->geometry().right(), dlg.width() - 20);
    }

    ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The first dialog has been closed by its Apply button, so Cancel is tried on a fresh one.
    std::unique_ptr<TwoButtonDialog> other = MakeDialog(c);
    other->show();
    other->Button(orv::kDialogCancelId)->click();
    EXPECT_EQ(other->result(), QDialog::Rejected);
    // Escape is Cancel.
    std::unique_ptr<TwoButtonDialog> escaped = MakeDialog(c);
    escaped->show();
    // A new dialog's result is already Rejected. Setting Accepted first means that only a working
    // Escape can bring Rejected back.
    escaped->setResult(QDialog::Accepted);
    QTest::keyClick(escaped.get(), Qt::Key_Escape);
    EXPECT_EQ(escaped->result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, OkCancelDialog,
    ::testing::Values(
        ButtonCase{"plain English", Look::Plain, Placing::Row, false, 0, "Apply", "Cancel"},
        ButtonCase{"plain Simplified", Look::Plain, Placing::Row, false, 2, "应用", "取消"},
        ButtonCase{"plain table Traditional", Look::Plain, Placing::Row, true, 1, "套用", "取消"},
        ButtonCase{"colour English", Look::Colour, Placing::Hand, false, 0, "Apply", "Cancel"},
        ButtonCase{"colour Traditional", Look::Colour, Placing::Hand, false, 1, "套用", "取消"},
        ButtonCase{"colour row plain table English", Look::Colour, Placing::Row, true, 0, "Apply",
                   "Cancel"},
        ButtonCase{"colour row Simplified", Look::Colour, Placing::Row, false, 2, "应用", "取消"}),
    [](const auto& info) { return orvtest::CaseName(info.param.name); });

TEST(OkCancelDialogFill, ACallerThatFillsFirstIsNotFilledAgainAtTheShowing) {
    TwoButtonDialog dlg(Look::Colour, Placing::Hand);
    // Filling by hand lets a caller work with the final buttons before the dialog is visible.
    dlg.OnInitDialog();
    QPushButton* ok = dlg.Button(orv::kDialogOkId);
    dlg.show();
    EXPECT_EQ(dlg.fills, 1);
    // The same pointer as before the showing: the button was not exchanged a second time, so what
    // a caller set on it or connected to it is kept.
    EXPECT_EQ(dlg.Button(orv::kDialogOkId), ok);
}

} // namespace
