/*
 * Builds a modal dialog with one combo box and turns the row chosen there into a group row or a
 * device kind. The groups pointer given at construction sets the mode: when it is set, the node
 * plays no part in the list or the result. Controls are created empty in the constructor and
 * filled by InitContents; OnOK then stores the row that Choice translates.
 */
#include "topology/devicetype.h"

#include "link/common.h"
#include "topology/core/devicetyperows.h"
#include "widgets/controlid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

// clang-format off
const KeyedText g_DeviceTypeText[] = {
    {"1", "Device Type", "裝置類型", "设备类型"},
    {"2", "Select device's type (KXR Only)", "選擇裝置類型 (僅限 KXR)", "选择设备类型 (仅限 KXR)"},
    {"3", "Group", "群組", "群组"},
    {"4", "Select device's group", "選擇裝置的群組", "选择设备的群组"},
    {"**", nullptr, nullptr, nullptr},
};

namespace {

// The same words as the buttons of the Communication Port dialog.
const KeyedText kButtonText[] = {
    {"11", "Apply", "套用", "应用"},
    {"12", "Cancel", "取消", "取消"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

QString Text(const KeyedText* table, int row) {
    return QString::fromUtf8(LocalText(table, row));
}

} // namespace

CDeviceType::CDeviceType(const CGroupChains* groups, const CTuningNode* node, QWidget* parent)
    : COkCancelDialog(parent, ButtonLook::Plain, kButtonText, 11, 12), m_pGroups(groups),
      m_pNode(node) {
    setObjectName("DeviceType");
    BuildControls();
}

CDeviceType::~CDeviceType() = default;

std::optional<int> CDeviceType::Ask(const CGroupChains* groups, const CTuningNode* node,
                                    QWidget* parent) {
    CDeviceType dlg(groups, node, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists, since the result is worked out from its stored row and
    // pointers.
    return dlg.Choice();
}

void CDeviceType::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    m_pLabel = new QLabel(this);
    SetControlId(m_pLabel, kDeviceTypeLabelId);
    outer->addWidget(m_pLabel);
    m_pCombo = new QComboBox(this);
    SetControlId(m_pCombo, kDeviceTypeComboId);
    m_pCombo->setMinimumContentsLength(18);
    outer->addWidget(m_pCombo);
    AddOkCancelRow(outer);
}

void CDeviceType::InitContents() {
    m_iSelectedRow = 0;
    const bool groups = m_pGroups != nullptr;
    setWindowTitle(Text(g_DeviceTypeText, groups ? 3 : 1));
    m_pLabel->setText(Text(g_DeviceTypeText, groups ? 4 : 2));
    m_pCombo->clear();
    if (groups) {
        for (const std::string& row : GroupRows(*m_pGroups))
            m_pCombo->addItem(QString::fromStdString(row));
    } else {
        for (const KindRow& row : DeviceKindRows(m_pNode))
            m_pCombo->addItem(QString::fromUtf8(row.text));
    }
    // An empty list gets index -1, which OnOK turns into a reject, so Ask returns no value.
    m_pCombo->setCurrentIndex(m_pCombo->count() > 0 ? m_iSelectedRow : -1);
    // Nothing fits the node: there is nothing to apply (a kind 0 would slip through).
    OkButton()->setEnabled(m_pCombo->count() > 0);
}

void CDeviceType::accept() {
    OnOK();
}

// An accept that arrives before initialisation runs it first, so the row is read afterwards.
void CDeviceType::OnOK() {
    if (!InitDone())
        OnInitDialog();
    m_iSelectedRow = m_pCombo->currentIndex();
    if (m_iSelectedRow < 0) {
        QDialog::reject();
        return;
    }
    // The qualified call is needed: plain accept() would come back here and recurse without end.
    QDialog::accept();
}

// In kind mode the row means something only for the same node that filled the list.
int CDeviceType::Choice() const {
    return m_pGroups ? m_iSelectedRow : KindOfRow(m_pNode, m_iSelectedRow);
}

} // namespace orv
