/*
 * Creates a dialog's two closing buttons and leaves their captions and the subclass's contents to
 * the first showing. The buttons come from AddOkCancelRow or PlaceOkCancel and are found again
 * later by control id, so one of these two must have run before OnInitDialog. From showEvent,
 * OnInitDialog sets the captions or swaps in colour buttons, then calls InitContents.
 */
#include "widgets/okcanceldialog.h"

#include "link/common.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QRect>

namespace orv {

COkCancelDialog::COkCancelDialog(QWidget* parent, ButtonLook look, const KeyedText* texts,
                                 int okRow, int cancelRow)
    : QDialog(parent), m_Look(look), m_pTexts(texts), m_iOkRow(okRow), m_iCancelRow(cancelRow) {}

COkCancelDialog::COkCancelDialog(QWidget* parent, ButtonLook look, const PlainText* texts,
                                 int okRow, int cancelRow)
    : QDialog(parent), m_Look(look), m_pPlainTexts(texts), m_iOkRow(okRow),
      m_iCancelRow(cancelRow) {}

COkCancelDialog::~COkCancelDialog() = default;

void COkCancelDialog::AddOkCancelRow(QBoxLayout* outer) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(this);
    SetControlId(ok, kDialogOkId);
    ok->setDefault(true);
    auto* cancel = new QPushButton(this);
    SetControlId(cancel, kDialogCancelId);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void COkCancelDialog::PlaceOkCancel(const QRect& ok, const QRect& cancel) {
    auto* okButton = new QPushButton(this);
    SetControlId(okButton, kDialogOkId);
    okButton->setGeometry(ok);
    auto* cancelButton = new QPushButton(this);
    SetControlId(cancelButton, kDialogCancelId);
    cancelButton->setGeometry(cancel);
}

QPushButton* COkCancelDialog::OkButton() {
    return Control<QPushButton>(this, kDialogOkId);
}

void COkCancelDialog::showEvent(QShowEvent* event) {
    if (!m_bInitDone)
        OnInitDialog();
    QDialog::showEvent(event);
}

QString COkCancelDialog::Caption(int row) const {
    // Each constructor sets one of the two table pointers, so a non-null plain table selects the
    // lookup by index.
    return QString::fromUtf8(m_pPlainTexts ? GetPlainText(m_pPlainTexts, row, g_bLanguage)
                                           : LocalText(m_pTexts, row));
}

void COkCancelDialog::OnInitDialog() {
    // Set before InitContents runs, so a showing caused from there does not start a second fill.
    m_bInitDone = true;
    const QString ok = Caption(m_iOkRow);
    const QString cancel = Caption(m_iCancelRow);
    if (m_Look == ButtonLook::Colour) {
        // Read before the first replacement, because both new buttons take the font of the old
        // button 1.
        const QFont font = OkButton()->font();
        CColorButton* okButton = ReplaceButton(this, kDialogOkId, ok, font);
        CColorButton* cancelButton = ReplaceButton(this, kDialogCancelId, cancel, font);
        // The colour buttons are new objects, so connections made on the plain ones do not reach
        // them.
        connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
        okButton->setDefault(true);
    } else {
        OkButton()->setText(ok);
        Control<QPushButton>(this, kDialogCancelId)->setText(cancel);
    }
    InitContents();
}

} // namespace orv
