/*
 * Builds the Upgrade page from a control table and keeps it in step with the selected device.
 * OnInitDialog and OnDeviceChanged both run RefreshUI, which disables the device's controls and
 * then enables what the node's descriptor allows, and after it SetFlashGeometry, which works on
 * the descriptor copy that RefreshUI stored. The click handlers write the user's choices straight
 * into g_Setting, and later refreshes read them back from there or from m_iTarget. The LAN fields
 * pass through members, moved to and from the controls by DoDataExchange.
 */
#include "maintenance/upgradepage.h"

#include "link/common.h"
#include "maintenance/core/lansetupworker.h"
#include "maintenance/core/upgraderules.h"
#include "maintenance/core/upgradetexts.h"
#include "platform/trace.h"
#include "session/devicesession.h"
#include "session/pagecontext.h"
#include "settings/core/settingsrecord.h"
#include "topology/core/node.h"
#include "widgets/busygate.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/controltable.h"
#include "widgets/ipaddressedit.h"
#include "widgets/stylefit.h"
#include "widgets/tooltipstyle.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <string.h>

namespace orv {

namespace {

using K = CtlKind;
// A kind of this page's own, for the three address fields; the make hook in BuildControls turns it
// into a CIpAddressEdit.
constexpr CtlKind kIpEdit = OwnKind(0);

// Captions are rows of g_UpgradeText. The columns: labels from 20, values from 200.
// clang-format off
const ControlRow kControls[] = {
    {IDC_UPG_GROUP, K::Group, 8, 4, 584, 164, 1},
    {IDC_UPG_FIRMWARE, K::Radio, 20, 26, 170, 20, 2},
    {IDC_UPG_EEPROM, K::Radio, 200, 26, 250, 20, 3},
    {IDC_UPG_MODE_LABEL, K::Label, 20, 52, 170, 20, 4},
    {IDC_UPG_MODE, K::Label, 200, 52, 200, 20},
    {IDC_UPG_PATH_LABEL, K::Label, 20, 78, 170, 22, 5},
    {IDC_UPG_PATH, K::Edit, 200, 77, 380, 24},
    {IDC_UPG_CONFIG_WORDS, K::Check, 20, 106, 300, 20, 6},
    {IDC_UPG_PROGRAM, K::Button, 20, 132, 134, 26, 14},
    {IDC_UPG_VERIFY, K::Button, 162, 132, 134, 26, 15},
    {IDC_UPG_BACKUP, K::Button, 304, 132, 134, 26, 16},
    {IDC_UPG_REBOOT, K::Button, 446, 132, 134, 26, 17},

    {IDC_LAN_GROUP, K::Group, 8, 176, 584, 226, 7},
    {IDC_LAN_IP_LABEL, K::Label, 20, 200, 170, 22, 8},
    {IDC_LAN_IP, kIpEdit, 200, 199, 180, 24},
    {IDC_LAN_MASK_LABEL, K::Label, 20, 228, 170, 22, 9},
    {IDC_LAN_MASK, kIpEdit, 200, 227, 180, 24},
    {IDC_LAN_GATEWAY_LABEL, K::Label, 20, 256, 170, 22, 10},
    {IDC_LAN_GATEWAY, kIpEdit, 200, 255, 180, 24},
    {IDC_LAN_PORT_LABEL, K::Label, 20, 284, 170, 22, 11},
    {IDC_LAN_PORT, K::Edit, 200, 283, 380, 24},
    {IDC_LAN_DHCP, K::Check, 200, 311, 200, 20, 12},
    {IDC_LAN_PASSWORD_LABEL, K::Label, 20, 338, 170, 22, 13},
    {IDC_LAN_PASSWORD, K::Edit, 200, 337, 380, 24},
    {IDC_LAN_PROGRAM, K::Button, 200, 367, 380, 26, 14},
    {IDC_LAN_REASON, K::Label, 8, 408, 584, 18},
};
// clang-format on

// Everything a refresh disables first.
constexpr int kDeviceControls[] = {
    IDC_UPG_MODE_LABEL,   IDC_UPG_PATH_LABEL,     IDC_UPG_PATH,
    IDC_UPG_CONFIG_WORDS, IDC_UPG_PROGRAM,        IDC_UPG_VERIFY,
    IDC_UPG_BACKUP,       IDC_UPG_REBOOT,         IDC_UPG_FIRMWARE,
    IDC_UPG_EEPROM,       IDC_LAN_GROUP,          IDC_LAN_IP_LABEL,
    IDC_LAN_MASK_LABEL,   IDC_LAN_GATEWAY_LABEL,  IDC_LAN_PORT_LABEL,
    IDC_LAN_DHCP,         IDC_LAN_PASSWORD_LABEL, IDC_LAN_IP,
    IDC_LAN_MASK,         IDC_LAN_GATEWAY,        IDC_LAN_PASSWORD,
    IDC_LAN_PORT,         IDC_LAN_PROGRAM,
};

// What RefreshUI enables again when the LAN setup is offered. Each id here is also in
// kDeviceControls, and a new LAN control has to go into both: missing there, it would stay enabled
// for a device without LAN setup; missing here, it would stay disabled for good.
constexpr int kLanControls[] = {
    IDC_LAN_GROUP,      IDC_LAN_IP_LABEL, IDC_LAN_MASK_LABEL,     IDC_LAN_GATEWAY_LABEL,
    IDC_LAN_PORT_LABEL, IDC_LAN_DHCP,     IDC_LAN_PASSWORD_LABEL, IDC_LAN_IP,
    IDC_LAN_MASK,       IDC_LAN_GATEWAY,  IDC_LAN_PASSWORD,       IDC_LAN_PORT,
    IDC_LAN_PROGRAM,
};

// The row is an index into g_UpgradeText, the same number as the last column of kControls.
QString Text(int row) {
    return QString::fromUtf8(LocalText(g_UpgradeText, row));
}

} // namespace

// The context may be null: scaling then leaves sizes as they are and the page behaves as if no
// node were selected. The controls exist once the constructor returns, but they hold no device
// data until OnInitDialog.
CUpgradePage::CUpgradePage(QWidget* parent, IPageContext* context)
    : QWidget(parent), m_pContext(context) {
    UsePaleYellowTooltips(this);
    BuildControls();
}

CUpgradePage::~CUpgradePage() = default;

// The order matters: the table's controls first, then the colour buttons that replace four of
// them, then the signal connections, which need the final buttons, and last the fitting, which has
// to see the finished page.
void CUpgradePage::BuildControls() {
    const auto scale = [this](int v) { return m_pContext ? m_pContext->ScaleByDpi(v) : v; };
    ControlHooks hooks;
    // Null for the other kinds leaves those rows to the table builder.
    hooks.make = [](QWidget* page, const ControlRow& row, const QString&) -> QWidget* {
        return row.kind == kIpEdit ? new CIpAddressEdit(page) : nullptr;
    };
    hooks.tweak = [](QWidget* control, const ControlRow& row) {
        if (row.id == IDC_UPG_PATH) {
            static_cast<QLineEdit*>(control)->setReadOnly(true);
        } else if (row.id == IDC_LAN_PORT) {
            // The validator is a child of the field and is deleted with it.
            auto* port = static_cast<QLineEdit*>(control);
            port->setMaxLength(5);
            port->setValidator(new QIntValidator(0, 99999, port));
        } else if (row.id == IDC_LAN_PASSWORD) {
            auto* password = static_cast<QLineEdit*>(control);
            // The limit matches the buffer in RefreshUI, which holds kLanPasswordMax characters
            // and a terminator.
            password->setMaxLength(kLanPasswordMax);
            password->setEchoMode(QLineEdit::Password);
        } else if (row.kind == kIpEdit) {
            // Its four fields are sized by the font: the editor is at least as wide as they need.
            control->resize(control->size().expandedTo(control->minimumSizeHint()));
        }
    };
    // The captions are there from the start: the sheet sizes itself from them before the page
    // is shown.
    hooks.text = [](const ControlRow& row) {
        // Row 0 means no caption from the text table: IDC_UPG_MODE starts empty and gets its text
        // from SetModeText, while IDC_UPG_PROGRAM takes row 14.
        return row.textRow ? Text(row.textRow) : QString::fromUtf8(row.text ? row.text : "");
    };
    // The qualifier is needed, as the member of the same name hides the namespace's function.
    orv::BuildControls(this, kControls, scale, hooks);
    FindControl(this, IDC_LAN_REASON)->hide();

    // Program, Verify, Backup and the LAN's Program become colour buttons.
    const QFont font = FindControl(this, IDC_UPG_PROGRAM)->font();
    // The position in ids is the index in m_pColorButton that the connections below rely on: 0
    // Program, 1 Verify, 2 Backup, 3 the LAN's Program.
    const int ids[4] = {IDC_UPG_PROGRAM, IDC_UPG_VERIFY, IDC_UPG_BACKUP, IDC_LAN_PROGRAM};
    // These repeat the caption rows of the same buttons in kControls; change both together.
    const int rows[4] = {14, 15, 16, 14};
    for (int i = 0; i < 4; ++i)
        m_pColorButton[i] = ReplaceButton(this, ids[i], Text(rows[i]), font, 0x00B1FFFF);

    // Program, Verify, Backup, the LAN's Program and Reboot Device talk to the device: shown
    // disabled while a job runs.
    for (int i = 0; i < 4; ++i)
        MarkBusyRefused(m_pColorButton[i]);
    MarkBusyRefused(FindControl(this, IDC_UPG_REBOOT));
    connect(m_pColorButton[0], &QPushButton::clicked, this, [this] { OnBnClickedProgram(); });
    connect(m_pColorButton[1], &QPushButton::clicked, this, [this] { OnBnClickedVerify(); });
    connect(m_pColorButton[2], &QPushButton::clicked, this, [this] { OnBnClickedBackup(); });
    connect(m_pColorButton[3], &QPushButton::clicked, this, [this] { OnBnClickedLanProgram(); });
    connect(Control<QPushButton>(this, IDC_UPG_REBOOT), &QPushButton::clicked, this,
            [this] { OnBnClickedRebootDevice(); });
    // The radios and boxes are connected to clicked, which setChecked does not emit, so RefreshUI
    // can set them without running the handlers and writing to g_Setting.
    connect(Control<QRadioButton>(this, IDC_UPG_FIRMWARE), &QRadioButton::clicked, this,
            [this] { OnBnClickedFirmware(); });
    connect(Control<QRadioButton>(this, IDC_UPG_EEPROM), &QRadioButton::clicked, this,
            [this] { OnBnClickedEeprom(); });
    connect(Control<QCheckBox>(this, IDC_UPG_CONFIG_WORDS), &QCheckBox::clicked, this,
            [this] { OnBnClickedUpdateConfigWords(); });
    connect(Control<QCheckBox>(this, IDC_LAN_DHCP), &QCheckBox::clicked, this,
            [this] { OnBnClickedDhcp(); });

    // Captions and boxes at least as large as the language and the style need; the page's
    // minimum size grows with them.
    int width = 0, height = 0;
    TableExtent(kControls, scale, &width, &height);
    // The larger of the two sizes is taken for width and height separately, so the page never gets
    // smaller than its table.
    setMinimumSize(QSize(width, height).expandedTo(FitControlsToStyle(this, scale(8))));
}

// The target has to be set before RefreshUI, because SetTargetControls chooses the radio, path and
// buttons by it; any nonzero setting counts as 1, EEPROM. The page reports itself ready only after
// it has been filled.
void CUpgradePage::OnInitDialog() {
    m_iTarget = g_Setting.UpgradeTarget ? 1 : 0;
    CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    RefreshUI(node);
    SetFlashGeometry(node);
    m_bPageReady = true;
}

// The target stays as the user left it; only what depends on the device is filled again. RefreshUI
// goes first because SetFlashGeometry uses the descriptor copy it takes.
void CUpgradePage::OnDeviceChanged(const CTuningNode* node) {
    RefreshUI(node);
    SetFlashGeometry(node);
}

// Returns the result of the namespace function, where 1 alone counts as success. Any other result
// clears m_bGeometryCurrent, while m_PmGeometry may still hold older values, so check the flag
// before using the geometry.
int CUpgradePage::SetFlashGeometry(const CTuningNode* node) {
    const int ok = orv::SetFlashGeometry(node ? &node->m_NodeDescX : nullptr, m_UpgradeNodeDesc,
                                         &m_PmGeometry);
    // A device of another family must not run with the last device's geometry.
    m_bGeometryCurrent = ok == 1;
    return ok;
}

void CUpgradePage::SetModeText(bool bootLoader) {
    Control<QLabel>(this, IDC_UPG_MODE)->setText(Text(bootLoader ? 19 : 20));
}

// Starts from everything disabled and empty, then enables step by step, so that nothing of the
// previous device stays usable or visible when the new one offers less.
void CUpgradePage::RefreshUI(const CTuningNode* node) {
    ORV_TRACE("CUpgradePage::RefreshUI()\r\n");
    Control<QLabel>(this, IDC_UPG_MODE)->clear();
    for (int id : kDeviceControls)
        FindControl(this, id)->setEnabled(false);
    // Zeroed here because the DoDataExchange at the end writes these members to the controls
    // whether or not a LAN status was decoded.
    m_dwLanIp = m_dwLanMask = m_dwLanGateway = 0;
    m_iLanPort = 0;
    m_bDhcp = 0;
    Control<QLineEdit>(this, IDC_LAN_PASSWORD)->clear();
    // Without a node the LAN fields show zeros. The path, the radio choice and m_UpgradeNodeDesc
    // keep what they had, so the stored descriptor does not tell whether a node is selected.
    if (!node) {
        ShowLanReason(0);
        DoDataExchange(false);
        return;
    }
    const NodeDescriptor& d = node->m_NodeDescX;
    SetModeText(IsBootLoaderRunning(d));
    SetTargetControls();
    FindControl(this, IDC_UPG_REBOOT)->setEnabled(true);
    // The setting is stored the other way round: NoConfigWords 0 shows the box checked.
    // OnBnClickedUpdateConfigWords inverts it again on the way back.
    Control<QCheckBox>(this, IDC_UPG_CONFIG_WORDS)->setChecked(!g_Setting.NoConfigWords);
    // A copy, so that SetFlashGeometry can work on it after this call without holding on to the
    // node.
    m_UpgradeNodeDesc = d;
    FindControl(this, IDC_UPG_MODE_LABEL)->setEnabled(true);
    FindControl(this, IDC_UPG_PATH_LABEL)->setEnabled(true);
    FindControl(this, IDC_UPG_PATH)->setEnabled(true);

    // A LAN group greyed as a whole says why: over TCP/IP the user can choose a COM port; the
    // boot loader has no LAN setup.
    ShowLanReason(LanReason(d, g_Setting.LinkType));
    if (LanOffered(d, g_Setting.LinkType)) {
        for (int id : kLanControls)
            FindControl(this, id)->setEnabled(true);
        const uint8_t* status = m_pContext ? m_pContext->Session().m_DeviceStatus : nullptr;
        // With no context there is no status: the LAN controls are enabled but show the zeros set
        // above.
        if (status) {
            const LanFields f = DecodeLanFields(status);
            m_dwLanIp = f.dwIp;
            m_dwLanGateway = f.dwGateway;
            m_dwLanMask = f.dwMask;
            m_iLanPort = f.wPort;
            m_bDhcp = f.bDhcp;
            char password[kLanPasswordMax + 1];
            LanPasswordOf(status, password);
            Control<QLineEdit>(this, IDC_LAN_PASSWORD)->setText(QString::fromLatin1(password));
            // Wipes the local copy of the password. A plain memset could be dropped by the
            // compiler, since the buffer is not read again.
            explicit_bzero(password, sizeof password);
        }
    }
    DoDataExchange(false);
    // Has to follow SetTargetControls, because the tips depend on which radio is checked.
    UpdateToolTips();
    FindControl(this, IDC_LAN_PROGRAM)->setToolTip(LocalText(g_UpgradeTips, 1));
}

// Key 0 clears the line and hides it; any other key shows that row of g_LanReasonText.
void CUpgradePage::ShowLanReason(int key) {
    auto* reason = Control<QLabel>(this, IDC_LAN_REASON);
    reason->setText(key ? QString::fromUtf8(LocalText(g_LanReasonText, key)) : QString());
    reason->setVisible(key != 0);
}

// Steps 3 and 4 of the refresh: the target radios, the path and the buttons as the device's
// features allow.
void CUpgradePage::SetTargetControls() {
    CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    // Without a node an empty descriptor goes through the same two tests below.
    const NodeDescriptor d = node ? node->m_NodeDescX : NodeDescriptor{};
    auto* firmware = Control<QRadioButton>(this, IDC_UPG_FIRMWARE);
    auto* eeprom = Control<QRadioButton>(this, IDC_UPG_EEPROM);
    auto* path = Control<QLineEdit>(this, IDC_UPG_PATH);
    // Both targets can be offered at once, and then both radios are enabled, but m_iTarget lets at
    // most one inner block run. If the remembered target is not offered, neither runs: Program and
    // Verify stay disabled as RefreshUI left them until the user clicks the other radio.
    if (EepromOffered(d)) {
        eeprom->setEnabled(true);
        if (m_iTarget == 1) {
            FindControl(this, IDC_UPG_BACKUP)->setEnabled(true);
            eeprom->setChecked(true);
            FindControl(this, IDC_UPG_CONFIG_WORDS)->setEnabled(false);
            path->setText(QString::fromStdString(GetSettingPath(g_Setting.EepromFileName)));
            FindControl(this, IDC_UPG_PROGRAM)->setEnabled(true);
            FindControl(this, IDC_UPG_VERIFY)->setEnabled(true);
        }
    }
    if (FirmwareOffered(d)) {
        firmware->setEnabled(true);
        if (m_iTarget == 0) {
            FindControl(this, IDC_UPG_BACKUP)->setEnabled(false);
            firmware->setChecked(true);
            FindControl(this, IDC_UPG_CONFIG_WORDS)->setEnabled(true);
            path->setText(QString::fromStdString(GetSettingPath(g_Setting.AbnFileName)));
            FindControl(this, IDC_UPG_PROGRAM)->setEnabled(true);
            FindControl(this, IDC_UPG_VERIFY)->setEnabled(true);
        }
    }
}

// True reads the controls into the members, false writes the members to the controls. The password
// is not part of the exchange; RefreshUI sets its field directly.
void CUpgradePage::DoDataExchange(bool toMembers) {
    auto* ip = Control<CIpAddressEdit>(this, IDC_LAN_IP);
    auto* mask = Control<CIpAddressEdit>(this, IDC_LAN_MASK);
    auto* gateway = Control<CIpAddressEdit>(this, IDC_LAN_GATEWAY);
    auto* port = Control<QLineEdit>(this, IDC_LAN_PORT);
    auto* dhcp = Control<QCheckBox>(this, IDC_LAN_DHCP);
    if (toMembers) {
        m_dwLanIp = ip->Address();
        m_dwLanMask = mask->Address();
        m_dwLanGateway = gateway->Address();
        // An empty port field does not convert and gives 0.
        bool ok = false;
        m_iLanPort = port->text().toLong(&ok);
        if (!ok)
            m_iLanPort = 0;
        m_bDhcp = dhcp->isChecked() ? 1 : 0;
    } else {
        ip->SetAddress(m_dwLanIp);
        mask->SetAddress(m_dwLanMask);
        gateway->SetAddress(m_dwLanGateway);
        port->setText(QString::number(m_iLanPort));
        dhcp->setChecked(m_bDhcp != 0);
    }
}

void CUpgradePage::UpdateToolTips() {
    if (Control<QRadioButton>(this, IDC_UPG_FIRMWARE)->isChecked()) {
        FindControl(this, IDC_UPG_PROGRAM)->setToolTip(LocalText(g_UpgradeTips, 2));
        FindControl(this, IDC_UPG_VERIFY)->setToolTip(LocalText(g_UpgradeTips, 3));
        // Backup exists for the EEPROM only, so its tip is cleared for firmware.
        FindControl(this, IDC_UPG_BACKUP)->setToolTip(QString());
    } else {
        FindControl(this, IDC_UPG_PROGRAM)->setToolTip(LocalText(g_UpgradeTips, 4));
        FindControl(this, IDC_UPG_VERIFY)->setToolTip(LocalText(g_UpgradeTips, 5));
        FindControl(this, IDC_UPG_BACKUP)->setToolTip(LocalText(g_UpgradeTips, 6));
    }
}

// Applies the choice at once, without a full refresh, so LAN values the user has typed are not
// overwritten. SetTargetControls makes the same choices on a refresh; keep the two in step.
void CUpgradePage::OnBnClickedFirmware() {
    const bool checked = Control<QRadioButton>(this, IDC_UPG_FIRMWARE)->isChecked();
    m_iTarget = checked ? 0 : 1;
    g_Setting.UpgradeTarget = static_cast<uint8_t>(m_iTarget);
    FindControl(this, IDC_UPG_CONFIG_WORDS)->setEnabled(m_iTarget == 0);
    Control<QLineEdit>(this, IDC_UPG_PATH)
        ->setText(QString::fromStdString(
            GetSettingPath(m_iTarget == 0 ? g_Setting.AbnFileName : g_Setting.EepromFileName)));
    CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    const bool offered = node && FirmwareOffered(node->m_NodeDescX);
    FindControl(this, IDC_UPG_PROGRAM)->setEnabled(offered);
    FindControl(this, IDC_UPG_VERIFY)->setEnabled(offered);
    FindControl(this, IDC_UPG_BACKUP)->setEnabled(false);
    UpdateToolTips();
}

// The counterpart of OnBnClickedFirmware: config words are off for this target, and Backup becomes
// available if the device offers its EEPROM.
void CUpgradePage::OnBnClickedEeprom() {
    const bool checked = Control<QRadioButton>(this, IDC_UPG_EEPROM)->isChecked();
    m_iTarget = checked ? 1 : 0;
    g_Setting.UpgradeTarget = static_cast<uint8_t>(m_iTarget);
    FindControl(this, IDC_UPG_CONFIG_WORDS)->setEnabled(!checked);
    Control<QLineEdit>(this, IDC_UPG_PATH)
        ->setText(QString::fromStdString(
            GetSettingPath(m_iTarget == 0 ? g_Setting.AbnFileName : g_Setting.EepromFileName)));
    CTuningNode* node = m_pContext ? m_pContext->PageNode() : nullptr;
    const bool offered = node && EepromOffered(node->m_NodeDescX);
    FindControl(this, IDC_UPG_PROGRAM)->setEnabled(offered);
    FindControl(this, IDC_UPG_VERIFY)->setEnabled(offered);
    FindControl(this, IDC_UPG_BACKUP)->setEnabled(offered && checked);
    UpdateToolTips();
}

void CUpgradePage::OnBnClickedUpdateConfigWords() {
    g_Setting.NoConfigWords = Control<QCheckBox>(this, IDC_UPG_CONFIG_WORDS)->isChecked() ? 0 : 1;
}

void CUpgradePage::OnBnClickedDhcp() {
    // Reads all the LAN fields, not just the box, so the members also take up the address and port
    // typed so far.
    DoDataExchange(true);
    // Clears the DHCP bit and sets it again from the box; the other option bits stay as they are.
    g_Setting.OptionFlags =
        static_cast<uint8_t>((g_Setting.OptionFlags & ~kOptionDhcp) | (m_bDhcp ? kOptionDhcp : 0));
}

void CUpgradePage::OnBnClickedRebootDevice() {
    if (m_pContext)
        m_pContext->RebootDevice(m_pContext->PageNode());
}

// Returns 1 with the chosen file in *path. On cancel or an empty choice it returns 0 and leaves
// *path alone. It does not store the choice; RememberPath does that.
int CUpgradePage::BrowseFile(int bOpen, int kind, std::string* path) {
    const std::string filter = FileFilter(kind == 0 ? "abn" : "bin");
    // Kinds 0 and 1 start from the path remembered for them; any other kind starts from a fixed
    // file name.
    std::string initial = kind == 0   ? UsableSettingPath(g_Setting.AbnFileName)
                          : kind == 1 ? UsableSettingPath(g_Setting.EepromFileName)
                                      : std::string("./MyEDID.bin");
    std::string chosen;
    const bool ok = bOpen ? GetPrompts().ChooseOpenFile("", filter, initial, &chosen)
                          : GetPrompts().ChooseSaveFile("", filter, initial, &chosen);
    if (!ok || chosen.empty())
        return 0;
    *path = chosen;
    return 1;
}

// Any kind but 0 lands in the EEPROM setting, so an EDID path (kind 2 of BrowseFile) must not be
// passed here.
void CUpgradePage::RememberPath(int kind, const std::string& path) {
    SetSettingPath(kind == 0 ? &g_Setting.AbnFileName : &g_Setting.EepromFileName, path);
    Control<QLineEdit>(this, IDC_UPG_PATH)->setText(QString::fromStdString(path));
}

} // namespace orv
