/*
 * Builds the texts of preset rows and runs the dialog that asks where settings are to be saved.
 * The session's kind decides the list's content when the dialog is built, and is read again on OK
 * to decide whether the row goes back through the target pointer. Row indexes count from 0 and
 * double as preset or schedule indexes, while the texts show them from 1.
 */
#include "pages/saveas.h"

#include "link/common.h"
#include "platform/trace.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "session/pagetext.h"
#include "settings/core/aliasfile.h"
#include "widgets/combotips.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int kLabelId = 1336;
constexpr int kListId = 1601;

// The range check must come first, as it keeps the index inside g_PresetAlias.
bool HasAlias(int preset) {
    return preset >= 0 && preset < kPresetAliasCount && g_PresetAlias[preset].bNamed;
}

} // namespace

std::string PresetRowText(int preset) {
    if (HasAlias(preset))
        return FormatText(PageText(0), preset + 1, PresetAliasName(preset).c_str());
    return FormatText(PageText(1), preset + 1);
}

std::string PresetNumberText(int preset) {
    if (HasAlias(preset))
        return FormatText("%d-%s", preset + 1, PresetAliasName(preset).c_str());
    return FormatText("%d", preset + 1);
}

CSaveAs::CSaveAs(QWidget* page, IPageContext* context, int* target)
    : COkCancelDialog(page, ButtonLook::Plain, g_PageText, 7, 13), m_pContext(context),
      m_pTarget(target) {
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* inGroup = new QVBoxLayout(group);
    m_pLabel = new QLabel(group);
    SetControlId(m_pLabel, kLabelId);
    m_pList = new QComboBox(group);
    m_pList->setMinimumWidth(200);
    ShowWholeItemTexts(m_pList);
    SetControlId(m_pList, kListId);
    inGroup->addWidget(m_pLabel);
    inGroup->addWidget(m_pList);
    top->addWidget(group);
    AddOkCancelRow(top);
    // Comes last because InitContents uses the label, the list and the OK button.
    OnInitDialog();
}

CSaveAs::~CSaveAs() = default;

void CSaveAs::InitContents() {
    ORV_TRACE("CMatrixPage::OnInitDialog()\r\n");
    // Without a context the kind is 255, which matches neither list: the box stays empty and OK is
    // disabled.
    const uint8_t kind = m_pContext ? m_pContext->Session().m_bSaveAsKind : 255;
    setWindowTitle(QString::fromUtf8(PageText(8)));
    m_pLabel->setText(QString::fromUtf8(PageText(kind == 0 ? 28 : 29)));
    m_pList->clear();
    if (kind == 0) {
        for (int p = 0; p < m_pContext->Session().m_bPresetCount; ++p)
            m_pList->insertItem(p, QString::fromStdString(PresetRowText(p)));
    } else if (kind == 1) {
        for (int s = 0; s < m_pContext->Session().m_bScheduleCount; ++s)
            m_pList->insertItem(s, QString::fromStdString(FormatText(PageText(3), s + 1)));
    }
    if (m_pList->count() > 0)
        m_pList->setCurrentIndex(0);
    else
        m_pList->setCurrentIndex(-1);
    // Nothing to choose: nothing can be saved.
    OkButton()->setEnabled(m_pList->count() > 0);
}

void CSaveAs::OnOK() {
    if (m_pList->count() == 0 || m_pList->currentIndex() < 0)
        return;
    // Read before the list is cleared below, since clearing resets the current index.
    m_iChoice = m_pList->currentIndex();
    const uint8_t kind = m_pContext ? m_pContext->Session().m_bSaveAsKind : 255;
    if ((kind == 0 || kind == 1) && m_pTarget)
        *m_pTarget = m_iChoice;
    m_pList->clear();
    // The base version is called by name because this class's accept() leads back to OnOK.
    QDialog::accept();
}

void CSaveAs::OnCancel() {
    m_pList->clear();
    QDialog::reject();
}

} // namespace orv
