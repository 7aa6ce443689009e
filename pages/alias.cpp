/*
 * Lets the user name one preset and writes the name to the shared alias records. The constructor
 * builds the widgets and then fills them from the record; OK writes the edit back and raises the
 * modified flag, while Cancel changes nothing. A preset outside the record table can be shown but
 * not edited.
 */
#include "pages/alias.h"

#include "link/common.h"
#include "session/pagetext.h"
#include "settings/core/aliasfile.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int kEditId = 1029;
constexpr int kAliasLabelId = 1335;
constexpr int kNumberId = 1237;
constexpr int kPresetLabelId = 1697;

bool HasRecord(int preset) {
    return preset >= 0 && preset < kPresetAliasCount;
}

} // namespace

CAlias::CAlias(QWidget* page, int preset)
    : COkCancelDialog(page, ButtonLook::Colour, g_PageText, 7, 13), m_iPreset(preset) {
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* grid = new QHBoxLayout(group);
    m_pPresetLabel = new QLabel(group);
    SetControlId(m_pPresetLabel, kPresetLabelId);
    m_pNumber = new QLabel(group);
    SetControlId(m_pNumber, kNumberId);
    m_pAliasLabel = new QLabel(group);
    SetControlId(m_pAliasLabel, kAliasLabelId);
    m_pEdit = new QLineEdit(group);
    m_pEdit->setMinimumWidth(180);
    SetControlId(m_pEdit, kEditId);
    grid->addWidget(m_pPresetLabel);
    grid->addWidget(m_pNumber);
    grid->addSpacing(12);
    grid->addWidget(m_pAliasLabel);
    grid->addWidget(m_pEdit, 1);
    top->addWidget(group);
    AddOkCancelRow(top);
    // The fill has to come last, as InitContents uses the labels, the edit and both buttons made
    // above.
    OnInitDialog();
}

CAlias::~CAlias() = default;

void CAlias::InitContents() {
    m_pButton[0] = Control<CColorButton>(this, kDialogOkId);
    m_pButton[1] = Control<CColorButton>(this, kDialogCancelId);
    setWindowTitle(QString::fromUtf8(PageText(30)));
    m_pPresetLabel->setText(QString::fromUtf8(PageText(2)));
    m_pAliasLabel->setText(QString::fromUtf8(PageText(5)));
    // The index is 0-based but shown from 1: preset 0 appears as 1.
    m_pNumber->setText(QString::fromStdString(FormatText("%d", m_iPreset + 1)));

    m_pEdit->setMaxLength(kPresetAliasMaxChars);
    m_strAlias = QString::fromStdString(PresetAliasName(m_iPreset));
    m_pEdit->setText(m_strAlias);
    m_pEdit->setFocus();
    // Presets from the hundredth on have no record to keep a name in.
    const bool named = HasRecord(m_iPreset);
    m_pEdit->setEnabled(named);
    m_pButton[0]->setEnabled(named);
}

void CAlias::OnOK() {
    // accept() leads here as well, so the disabled button is not the only guard against indexing
    // past the records.
    if (!HasRecord(m_iPreset))
        return;
    m_strAlias = m_pEdit->text().left(kPresetAliasMaxChars);
    PRESET_ALIAS& record = g_PresetAlias[m_iPreset];
    // Saving an empty edit marks the preset as unnamed.
    record.bNamed = m_strAlias.isEmpty() ? 0 : 1;
    SetPresetAliasName(m_iPreset, m_strAlias.toStdString());
    g_bPresetAliasModified = 1;
    // The base version is named outright because this class's accept() calls OnOK and would
    // recurse without end.
    QDialog::accept();
}

void CAlias::OnCancel() {
    QDialog::reject();
}

} // namespace orv
