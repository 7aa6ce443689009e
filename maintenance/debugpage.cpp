/*
 * Shows the registers of one video chip in a table and keeps that table, the edits and the page's
 * choices in step. OnInitDialog builds the controls, sets the starting choices and, unless a check
 * of the device stops it, ends with Read All. UpdateData copies the combo, radio and check box
 * states to or from the members; a device command is built from the members, so they are loaded
 * first. Register bytes arrive in the shared m_bRegBuf, which holds one register at a time from
 * offset 0 and is shown before the next read replaces it.
 */
#include "maintenance/debugpage.h"

#include "link/common.h"
#include "link/tcframe.h"
#include "link/tuningcontrol.h"
#include "maintenance/debugpagelayout.h"
#include "platform/prompts.h"
#include "platform/trace.h"
#include "session/bootloaderreason.h"
#include "session/devicecall.h"
#include "session/pagecontext.h"
#include "session/samedevice.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/controlid.h"
#include "widgets/stylefit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace orv {

namespace {

constexpr const char* kBasicModeText =
    "Error !\r\nThe target device is set as Basic mode.\n\rUser only can manage it by "
    "Front-Panel or Remote-Control.\n\rOr, switch back to Advanced mode.";
constexpr const char* kNoAnswerText = "Error !\r\nFailed to communicate with device.";
// Why the buttons without an action are greyed (their tooltip).
const PlainText kNoActionReason[] = {
    {"This button has no action.", "此按鈕沒有動作。", "此按钮没有动作。"}};

struct Column {
    const char* title;
    int width;
};
// In the order of the kCol enum, since cells are addressed by those numbers. The unscaled widths
// add up to 333, which leaves 51 of the list's 384 for its frame and scroll bar.
constexpr Column kColumns[kColumnCount] = {{"Register Name", 150}, {"Addr", 38}, {"Def", 35},
                                           {"Value", 38},          {"R/W", 36},  {"No.", 36}};

} // namespace

// No control exists before OnInitDialog, so the minimum size comes from the layout table alone;
// without a context it is taken unscaled.
CDebugPage::CDebugPage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    int width = 0, height = 0;
    TableExtent(
        DebugPageControls(), [context](int v) { return context ? context->ScaleByDpi(v) : v; },
        &width, &height);
    setMinimumSize(width, height);
}

CDebugPage::~CDebugPage() = default;

// Null without a context or a node. The packet belongs to the node, so each action fetches it anew
// instead of keeping the pointer.
const uint8_t* CDebugPage::Packet() const {
    CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    return node ? node->m_bAddressPacket : nullptr;
}

// The order matters: the choices come first, then the combos and the register table that depend on
// them, then UpdateData(false), which can only select entries that exist. The device is called
// last, on a complete page.
void CDebugPage::OnInitDialog() {
    auto scale = [this](int v) { return m_pContext ? m_pContext->ScaleByDpi(v) : v; };
    BuildControls(this, DebugPageControls(), scale, DialogTemplateHooks());
    auto combo = [this](int id) { return static_cast<QComboBox*>(FindControl(this, id)); };

    for (const char* name : g_szChipType)
        combo(IDC_DBG_CHIP_TYPE)->addItem(QString::fromUtf8(name));
    m_iChipType = 2;
    m_iDirection = 0;
    m_iChipIndex = 1;
    m_iReceiver = 0;
    m_iTransmitter = 0;
    combo(IDC_DBG_DIRECTION)->addItems({"Output", "Input"});
    FillReceiverCombo();
    combo(IDC_DBG_TRANSMITTER)->addItems({"TX A", "TX B", "TX C", "TX D"});
    // Buttons without an action are greyed, whatever the page is (EnablePage keeps them so).
    for (int id : {IDC_DBG_VENDOR_INFOFRAME, IDC_DBG_WIN_VERSION})
        FindControl(this, id)->setToolTip(
            QString::fromUtf8(GetPlainText(kNoActionReason, 0, g_bLanguage)));
    EnablePage(true);
    m_pRegTable = RegisterTable(m_iChipType);

    m_pRegList = static_cast<QTableWidget*>(FindControl(this, IDC_DBG_REGISTER_LIST));
    m_pRegList->setColumnCount(kColumnCount);
    QStringList titles;
    for (const Column& c : kColumns)
        titles << c.title;
    m_pRegList->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < kColumnCount; ++i)
        m_pRegList->setColumnWidth(i, scale(kColumns[i].width));
    m_pRegList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FillRegisterList();
    UpdateData(false);
    for (int id : {IDC_DBG_ADDRESS, IDC_DBG_BYTE, IDC_DBG_VALUE})
        static_cast<QLineEdit*>(FindControl(this, id))->setMaxLength(2);

    auto click = [this](int id, auto handler) {
        connect(static_cast<QAbstractButton*>(FindControl(this, id)), &QAbstractButton::clicked,
                this, handler);
    };
    click(IDC_DBG_READ_ALL, [this] { OnBnClickedButtonReadAll(); });
    click(IDC_DBG_READ, [this] { OnBnClickedButtonRead(); });
    click(IDC_DBG_WRITE, [this] { OnBnClickedButtonWrite(); });
    click(IDC_DBG_DEBUG_MESSAGE, [this] { OnBnClickedDebugMessageOn(); });
    click(IDC_DBG_AVI_INFOFRAME, [this] { OnBnClickedAviInfoFrame(); });
    click(IDC_DBG_ADO_INFOFRAME, [this] { OnBnClickedAdoInfoFrame(); });
    for (int i = 0; i < 8; ++i)
        click(IDC_DBG_CHIP_INDEX_1 + i, [this, i] { OnBnClickedChipIndex(i + 1); });
    // Qt sends activated for a user's choice only, so UpdateData(false) can set the combo without
    // running the handler.
    connect(combo(IDC_DBG_CHIP_TYPE), &QComboBox::activated, this,
            [this] { OnCbnSelchangeChipType(); });
    connect(m_pRegList, &QTableWidget::itemSelectionChanged, this,
            [this] { OnItemchangedRegisterList(); });
    // Captions, check boxes and combo boxes at least as large as the style needs; the page grows
    // with them.
    setMinimumSize(minimumSize().expandedTo(FitControlsToStyle(this, scale(8))));
    // The register and InfoFrame buttons talk to the device: shown disabled while a job runs.
    for (int id : {IDC_DBG_READ_ALL, IDC_DBG_READ, IDC_DBG_WRITE, IDC_DBG_DEBUG_MESSAGE,
                   IDC_DBG_AVI_INFOFRAME, IDC_DBG_ADO_INFOFRAME})
        MarkBusyRefused(FindControl(this, id));
    // Ready from here on: the returns below leave out only the reading of the device.
    m_bPageReady = true;

    if (m_pContext && m_pContext->Busy())
        return;
    CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    if (!node)
        return;
    if (IsBootLoaderRunning(node->m_NodeDescX)) {
        EnablePage(false);
        return;
    }
    EnablePage(true);
    // The page's device is checked where its register commands go: behind the link through its
    // address packet, not the device on the link.
    const SameDeviceRead read =
        ReadSameDevice(AddressForCall(node->m_bAddressPacket), &node->m_NodeDescX,
                       {.call = {.iTries = 1, .bShowBasicMode = false}});
    // Another device's registers must not fill this page, so its values stay blank. An outcome not
    // named here goes on to Read All, which makes its own readiness test and reports a failure.
    if (read.outcome == SameDeviceOutcome::OtherDevice)
        return;
    // A device that went to its boot loader since it was read has no registers to show.
    if (read.outcome == SameDeviceOutcome::BootLoader) {
        EnablePage(false);
        return;
    }
    OnBnClickedButtonReadAll();
    m_iChipIndex = 1;
    UpdateData(false);
    m_iAddress = 0x00;
    m_iValue = m_bRegBuf[0];
    SetEdit(IDC_DBG_ADDRESS, m_iAddress);
    SetEdit(IDC_DBG_VALUE, m_iValue);
    RefreshUI(node);
}

void CDebugPage::RefreshUI(const CTuningNode* node) {
    EnablePage(!(node && IsBootLoaderRunning(node->m_NodeDescX)));
}

// Works on the direct children, not on the page itself: a disabled parent would grey the reason
// label too. The controls without an action are disabled after the loop, because the loop has just
// enabled them with the rest.
void CDebugPage::EnablePage(bool enable) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(enable);
    for (int id : {IDC_DBG_UNUSED_COMBO, IDC_DBG_VENDOR_INFOFRAME, IDC_DBG_WIN_VERSION})
        FindControl(this, id)->setEnabled(false);
    // A page greyed as a whole says why: only its device's boot loader greys it.
    auto* reason = Control<QLabel>(this, IDC_DBG_REASON);
    reason->setText(enable ? QString() : QString::fromUtf8(BootLoaderReason()));
    reason->setEnabled(true);
    reason->setVisible(!enable);
}

// With save the widgets are read into the members, otherwise the members are shown. The address,
// byte and value edits are not part of it; EditValue and SetEdit handle those. When no radio is
// checked, m_iChipIndex keeps its value; when several are, the highest number wins.
void CDebugPage::UpdateData(bool save) {
    auto combo = [this](int id) { return static_cast<QComboBox*>(FindControl(this, id)); };
    auto exchange = [&](int id, int& member) {
        if (save)
            member = combo(id)->currentIndex();
        else
            combo(id)->setCurrentIndex(member);
    };
    exchange(IDC_DBG_CHIP_TYPE, m_iChipType);
    exchange(IDC_DBG_DIRECTION, m_iDirection);
    exchange(IDC_DBG_RECEIVER, m_iReceiver);
    exchange(IDC_DBG_TRANSMITTER, m_iTransmitter);
    auto* debug = static_cast<QAbstractButton*>(FindControl(this, IDC_DBG_DEBUG_MESSAGE));
    if (save) {
        m_bDebugMessage = debug->isChecked() ? 1 : 0;
        for (int i = 0; i < 8; ++i)
            if (static_cast<QAbstractButton*>(FindControl(this, IDC_DBG_CHIP_INDEX_1 + i))
                    ->isChecked())
                m_iChipIndex = i + 1;
    } else {
        debug->setChecked(m_bDebugMessage != 0);
        for (int i = 0; i < 8; ++i)
            static_cast<QAbstractButton*>(FindControl(this, IDC_DBG_CHIP_INDEX_1 + i))
                ->setChecked(m_iChipIndex == i + 1);
    }
}

void CDebugPage::FillReceiverCombo() {
    auto* combo = static_cast<QComboBox*>(FindControl(this, IDC_DBG_RECEIVER));
    combo->clear();
    if (m_iChipType == 7)
        combo->addItems({"RX 0", "RX 1", "RX 2", "RX 3"});
    else
        combo->addItems({"Pri RX", "Sec RX"});
}

// The table takes ownership of the new item and deletes the one it replaces. A row outside the
// table is dropped before an item is created.
void CDebugPage::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_pRegList->rowCount())
        return;
    auto* item = new QTableWidgetItem(text);
    if (column != kColName)
        item->setTextAlignment(Qt::AlignCenter);
    m_pRegList->setItem(row, column, item);
}

// Gives each register one row per byte. A register of 4 bytes that starts at row 10 fills rows 10
// to 13: the first carries its name and attributes, the other three are blank. m_iRowStart keeps
// the first rows, for later lookups in both directions.
void CDebugPage::FillRegisterList() {
    // Rebuilding the rows can change the selection, and the selection handler would then read from
    // the device in the middle of the rebuild.
    m_bFilling = true;
    const int count = RegisterCountOfType();
    const int rows = RegisterRowStarts(m_pRegTable, count, m_iRowStart);
    m_pRegList->clearContents();
    m_pRegList->setRowCount(rows);
    for (int i = 0; i < count; ++i) {
        const RegisterItem& r = m_pRegTable[i];
        const int row = m_iRowStart[i];
        SetCell(row, kColName, QString::fromUtf8(r.name));
        SetCell(row, kColAddress, QString::fromStdString(HexByteText(r.address)));
        SetCell(row, kColDefault, QString::fromStdString(DefaultText(r.wDefault)));
        SetCell(row, kColValue, " ");
        SetCell(row, kColAccess, AccessText(r.access));
        SetCell(row, kColBytes, QString::fromStdString(HexByteText(r.bytes)));
        for (int j = 1; j < r.bytes; ++j)
            for (int c = 0; c < kColumnCount; ++c)
                SetCell(row + j, c, " ");
    }
    m_bFilling = false;
}

// Must follow a successful read or write of this same register, as m_bRegBuf does not record whose
// bytes it holds.
void CDebugPage::ShowRegisterBytes(int index) {
    const RegisterItem& r = m_pRegTable[index];
    for (int j = 0; j < r.bytes; ++j)
        SetCell(m_iRowStart[index] + j, kColValue,
                QString::fromStdString(HexByteText(m_bRegBuf[j])));
}

// Takes at most two characters as hexadecimal. The mask keeps the result within 0..255, so it is a
// valid index into the 256 bytes of m_bRegBuf.
int CDebugPage::EditValue(int id) const {
    const std::string text = static_cast<QLineEdit*>(FindControl(const_cast<CDebugPage*>(this), id))
                                 ->text()
                                 .toStdString();
    return HexTextToInt(text.substr(0, 2)) & 0xFF;
}

void CDebugPage::SetEdit(int id, int value) {
    static_cast<QLineEdit*>(FindControl(this, id))
        ->setText(QString::fromStdString(HexByteText(value)));
}

uint8_t CDebugPage::Flags(bool forInfoFrame) const {
    return RegisterFlags(m_iDirection, m_iChipType, m_iReceiver, m_iTransmitter, forInfoFrame);
}

// The null packet tests the device on the link, not one behind it. The rule turns off the call's
// own Basic mode message because this method shows one itself.
bool CDebugPage::DeviceReady() {
    const int rc = DeviceCall([] { return TcTestNodeReady(nullptr); },
                              DeviceCallRule{.bShowBasicMode = false});
    if (rc == Err_None)
        return true;
    ShowMessage(rc == Err_Basic_Mode ? kBasicModeText : kNoAnswerText, MsgIcon::Stop);
    return false;
}

// UpdateData(false) checks this radio and clears the other seven. Read All then loads the index
// back from the radios, so without this step it could take an old one.
void CDebugPage::OnBnClickedChipIndex(int index) {
    if (index < 1 || index > 8)
        return;
    m_iChipIndex = index;
    UpdateData(false);
    OnBnClickedButtonReadAll();
}

void CDebugPage::OnCbnSelchangeChipType() {
    UpdateData(true);
    const RegisterItem* table = RegisterTable(m_iChipType);
    if (!table)
        return;
    m_pRegTable = table;
    // The receiver choices follow the chip: four receivers on the EP9442 repeater.
    FillReceiverCombo();
    // The old index may not exist in the new list: RX 3 is index 3, while the other chips have
    // only 0 and 1.
    m_iReceiver = 0;
    FillRegisterList();
    UpdateData(false);
}

void CDebugPage::OnItemchangedRegisterList() {
    if (m_bFilling || (m_pContext && m_pContext->Busy()))
        return;
    const QList<QTableWidgetItem*> selected = m_pRegList->selectedItems();
    if (selected.isEmpty())
        return;
    const uint8_t* packet = Packet();
    if (!packet)
        return;
    const int row = selected.front()->row();
    // A click on any byte row of a register finds that register, not just one on its first row.
    const int i = GetRegisterIndex(m_iRowStart, RegisterCountOfType(), row);
    if (i < 0)
        return;
    UpdateData(true);
    const RegisterItem& r = m_pRegTable[i];
    m_iAddress = r.address;
    // The whole register is read even though one byte was selected. The page counts chips from 1
    // and the command from 0, so radio 3 sends 2.
    const int rc = DeviceCall(
        [&] {
            return TcReadRegister(packet, Flags(false), static_cast<uint8_t>(m_iChipIndex - 1),
                                  r.address, r.bytes, m_bRegBuf);
        },
        DeviceCallRule{.iTries = 1, .bShowBasicMode = false});
    if (rc != Err_None) {
        ShowMessage("Error !\r\nFailed to read register.", MsgIcon::Stop);
        return;
    }
    // The distance from the register's first row is the byte number: row 12 of a register that
    // starts at row 10 is byte 2.
    const int byte = row - m_iRowStart[i];
    m_iValue = m_bRegBuf[byte];
    SetEdit(IDC_DBG_ADDRESS, m_iAddress);
    SetEdit(IDC_DBG_BYTE, byte);
    SetEdit(IDC_DBG_VALUE, m_iValue);
    SetCell(row, kColValue, QString::fromStdString(HexByteText(m_iValue)));
}

} // namespace orv
