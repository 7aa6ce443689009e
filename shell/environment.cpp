/*
 * Lets the user choose whether devices are reached over a serial port or over TCP/IP, and stores
 * the choice in g_Setting. The constructor only lays out the controls; InitContents scans the
 * ports, sets the texts and copies g_Setting into members, and UpdateData moves values between
 * members and controls. OnOK reads the controls back and stores the result. The link type is the
 * exception: the radio handlers write it to g_Setting at once, so InitContents notes the old value
 * first and reject puts it back.
 */
#include "shell/environment.h"

#include "link/common.h"
#include "link/comport.h"
#include "platform/serialports.h"
#include "settings/core/settingsrecord.h"
#include "widgets/controlid.h"
#include "widgets/ipaddressedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

// Texts are looked up by the key in the first column, which starts at 2. Rows 14 to 16 are format
// strings that take the port number, so each translation needs its one %d.
const KeyedText g_EnvironmentText[] = {
    {"2", "Communication Port", "通訊埠", "通信端口"},
    {"3", "COM Port (RS-232)", "COM 埠 (RS-232)", "COM 端口 (RS-232)"},
    {"4", "Baud Rate:", "鮑率:", "波特率:"},
    {"5", "LAN TCP/IP", "區域網路 TCP/IP", "局域网 TCP/IP"},
    {"6", "Web Client (This computer):", "網路用戶端 (本電腦):", "网络客户端 (本计算机):"},
    {"7", "IP Address :", "IP 位址 :", "IP 地址 :"},
    {"8", "Subnet Mask :", "子網路遮罩 :", "子网掩码 :"},
    {"9",
     "Web Server (Connected Device) :", "網路伺服器 (連接的裝置) :", "网络服务器 (连接的设备) :"},
    {"10", "Port Number:", "連接埠號碼:", "端口号:"},
    {"11", "Apply", "套用", "应用"},
    {"12", "Cancel", "取消", "取消"},
    {"13", "38400 (recommended)", "38400 (建議)", "38400 (推荐)"},
    // The stored port, where the scan did not list it.
    {"14", "COM%d (not present)", "COM%d (不存在)", "COM%d (不存在)"},
    {"15", "COM%d (in use by another program)", "COM%d (其他程式使用中)", "COM%d (其他程序使用中)"},
    {"16", "COM%d (no permission)", "COM%d (沒有權限)", "COM%d (没有权限)"},
    {"**", "**", "**", "**"},
};

namespace {

// SetControlId attaches these numbers to the widgets and Control finds the widgets by them again,
// so each has to stay unique within the dialog.
constexpr int kIdGroup = 1152;
constexpr int kIdComRadio = 1010;
constexpr int kIdComCombo = 1006;
constexpr int kIdBaudLabel = 1310;
constexpr int kIdBaudCombo = 1604;
constexpr int kIdTcpRadio = 1011;
constexpr int kIdClientLabel = 2016;
constexpr int kIdClientIpLabel = 2018;
constexpr int kIdClientIp = 1623;
constexpr int kIdMaskLabel = 2019;
constexpr int kIdMask = 1219;
constexpr int kIdServerLabel = 2017;
constexpr int kIdDeviceIpLabel = 2013;
constexpr int kIdDeviceIp = 1625;
constexpr int kIdPortLabel = 2009;
constexpr int kIdServicePort = 1016;

// The controls that are enabled and disabled together with each link type. The two radios are in
// neither list, otherwise the user could not switch back.
constexpr int kSerialIds[] = {kIdComCombo, kIdBaudCombo, kIdBaudLabel};
constexpr int kTcpIds[] = {kIdClientLabel, kIdClientIpLabel, kIdClientIp,      kIdMaskLabel,
                           kIdMask,        kIdServerLabel,   kIdDeviceIpLabel, kIdDeviceIp,
                           kIdPortLabel,   kIdServicePort};

// Baud rows and the stored rates (units of 100 baud).
constexpr uint16_t kBaudRates[3] = {576, 384, 192};

QString Text(int row) {
    return QString::fromUtf8(LocalText(g_EnvironmentText, row));
}

} // namespace

// The port array and its count belong to the caller and are filled by the scan in InitContents, so
// both must still exist then. Keys 11 and 12 give the button texts, which is why the OK button
// reads "Apply".
CEnvironment::CEnvironment(uint8_t comPorts[kEnvironmentPortSlots], int* comPortCount,
                           QWidget* parent)
    : COkCancelDialog(parent, ButtonLook::Plain, g_EnvironmentText, 11, 12), m_pComPorts(comPorts),
      m_pComPortCount(comPortCount) {
    BuildControls();
}

CEnvironment::~CEnvironment() = default;

void CEnvironment::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    SetControlId(group, kIdGroup);
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);

    // Labels get no member pointer: InitContents and the enabling loops reach them by id alone.
    auto label = [group](int id) {
        auto* l = new QLabel(group);
        SetControlId(l, id);
        return l;
    };

    m_pComRadio = new QRadioButton(group);
    SetControlId(m_pComRadio, kIdComRadio);
    m_pComCombo = new QComboBox(group);
    SetControlId(m_pComCombo, kIdComCombo);
    // Its rows come at the first showing (the stored port's with why it is not listed), when the
    // dialog has its size already: it widens to show them whole then.
    m_pComCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pBaudCombo = new QComboBox(group);
    SetControlId(m_pBaudCombo, kIdBaudCombo);
    m_pTcpRadio = new QRadioButton(group);
    SetControlId(m_pTcpRadio, kIdTcpRadio);
    m_pClientIp = new CIpAddressEdit(group);
    SetControlId(m_pClientIp, kIdClientIp);
    m_pSubnetMask = new CIpAddressEdit(group);
    SetControlId(m_pSubnetMask, kIdMask);
    m_pDeviceIp = new CIpAddressEdit(group);
    SetControlId(m_pDeviceIp, kIdDeviceIp);
    m_pServicePort = new QLineEdit(group);
    m_pServicePort->setReadOnly(true);
    // Read-only and looking it: the window's colour behind the text, as a static field has.
    QPalette readOnly = m_pServicePort->palette();
    // The Disabled colours are left as they are, so the field still greys like its neighbours when
    // the serial link is selected.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        readOnly.setColor(g, QPalette::Base, readOnly.color(g, QPalette::Window));
    m_pServicePort->setPalette(readOnly);
    // Tab skips the field, but a click still focuses it so that its text can be selected and
    // copied.
    m_pServicePort->setFocusPolicy(Qt::ClickFocus);
    SetControlId(m_pServicePort, kIdServicePort);

    // The row number advances with the last widget of a line, so a label and its field share one
    // row.
    int row = 0;
    grid->addWidget(m_pComRadio, row, 0, 1, 2);
    grid->addWidget(m_pComCombo, row++, 2);
    grid->addWidget(label(kIdBaudLabel), row, 1);
    grid->addWidget(m_pBaudCombo, row++, 2);
    grid->addWidget(m_pTcpRadio, row++, 0, 1, 3);
    grid->addWidget(label(kIdClientLabel), row++, 1, 1, 2);
    grid->addWidget(label(kIdClientIpLabel), row, 1);
    grid->addWidget(m_pClientIp, row++, 2);
    grid->addWidget(label(kIdMaskLabel), row, 1);
    grid->addWidget(m_pSubnetMask, row++, 2);
    grid->addWidget(label(kIdServerLabel), row++, 1, 1, 2);
    grid->addWidget(label(kIdDeviceIpLabel), row, 1);
    grid->addWidget(m_pDeviceIp, row++, 2);
    grid->addWidget(label(kIdPortLabel), row, 1);
    grid->addWidget(m_pServicePort, row++, 2);
    // The empty first column indents the fields under their radio button.
    grid->setColumnMinimumWidth(0, 16);

    AddOkCancelRow(outer);

    // The handlers hang on clicked, which setChecked does not emit, so calling them from
    // InitContents does not trigger them a second time.
    connect(m_pComRadio, &QRadioButton::clicked, this, &CEnvironment::OnSelectComPort);
    connect(m_pTcpRadio, &QRadioButton::clicked, this, &CEnvironment::OnSelectTcpIp);
}

void CEnvironment::InitContents() {
    setWindowTitle(Text(2));
    Control<QGroupBox>(this, kIdGroup)->setTitle(Text(2));
    m_pComRadio->setText(Text(3));
    Control<QLabel>(this, kIdBaudLabel)->setText(Text(4));
    m_pTcpRadio->setText(Text(5));
    Control<QLabel>(this, kIdClientLabel)->setText(Text(6));
    Control<QLabel>(this, kIdClientIpLabel)->setText(Text(7));
    Control<QLabel>(this, kIdMaskLabel)->setText(Text(8));
    Control<QLabel>(this, kIdServerLabel)->setText(Text(9));
    Control<QLabel>(this, kIdDeviceIpLabel)->setText(Text(7));
    Control<QLabel>(this, kIdPortLabel)->setText(Text(10));

    if (parentWidget())
        parentWidget()->window()->update();
    // A negative result counts as no ports, and a larger count is cut to the slots of the caller's
    // array, so the copy below stays inside it.
    const int found = ComEnumPorts(m_pComPorts);
    *m_pComPortCount =
        found < 0 ? 0 : (found > kEnvironmentPortSlots ? kEnvironmentPortSlots : found);
    m_rowPorts.assign(m_pComPorts, m_pComPorts + *m_pComPortCount);
    std::vector<QString> rowTexts;
    for (uint8_t port : m_rowPorts)
        rowTexts.push_back(QString::asprintf("COM%d", port));
    // The stored port stays in the list when the scan did not find it (its adapter unplugged,
    // another program holding it, or beyond the ports listed), marked with why: Apply keeps it
    // unless the user picks another, so no command ever goes to a port the user did not choose.
    const uint8_t stored = g_Setting.ComPort;
    // A stored number outside the valid range is neither probed nor listed.
    if (stored >= kMinComPort && stored <= kMaxComPort &&
        std::find(m_rowPorts.begin(), m_rowPorts.end(), stored) == m_rowPorts.end()) {
        const ComPortState state = ComProbePort(stored);
        // Picks the text key for the reason; 0 means the probe gave none of these, and the port is
        // then listed by its plain name.
        const int why = state == ComPortState::Absent     ? 14
                        : state == ComPortState::InUse    ? 15
                        : state == ComPortState::NoAccess ? 16
                                                          : 0;
        const QString text =
            why ? QString::fromUtf8(FormatText(LocalText(g_EnvironmentText, why), stored))
                : QString::asprintf("COM%d", stored);
        // Inserts the stored port before the first higher one: with 1, 3 and 7 found and 5 stored,
        // the list becomes 1, 3, 5, 7. The text goes in first because inserting into m_rowPorts
        // invalidates the iterator its position is worked out from. Both lists must stay in step,
        // since a combo row is turned back into a port by its index.
        const auto at = std::find_if(m_rowPorts.begin(), m_rowPorts.end(),
                                     [stored](uint8_t port) { return port > stored; });
        rowTexts.insert(rowTexts.begin() + (at - m_rowPorts.begin()), text);
        m_rowPorts.insert(at, stored);
    }
    m_pComCombo->clear();
    // A stored number that names no port selects nothing: Apply keeps it until the user picks.
    m_iComIndex = -1;
    for (size_t i = 0; i < m_rowPorts.size(); ++i) {
        m_pComCombo->addItem(rowTexts[i]);
        if (m_rowPorts[i] == stored)
            m_iComIndex = static_cast<int>(i);
    }
    m_pComCombo->setMinimumWidth(m_pComCombo->sizeHint().width());

    // Rates are stored in units of 100 baud, so 576 is 57600. Any stored value other than 576 or
    // 192 selects the middle row, 38400. The order of the items below must match kBaudRates, which
    // OnOK indexes by row.
    m_iBaudIndex = g_Setting.BaudRate == 576 ? 0 : (g_Setting.BaudRate == 192 ? 2 : 1);
    m_pBaudCombo->clear();
    m_pBaudCombo->addItem(QStringLiteral("57600"));
    m_pBaudCombo->addItem(Text(13));
    m_pBaudCombo->addItem(QStringLiteral("19200"));

    m_dwServicePort = static_cast<int>(g_Setting.ServicePort);
    m_dwDeviceIp = g_Setting.DeviceIp;
    m_dwClientIp = g_Setting.ClientIp;
    m_dwSubnetMask = g_Setting.SubnetMask;
    // No control shows this bit; it is held here and merged back by OnOK.
    m_iOptionBit0 = g_Setting.OptionFlags & 1;

    // Has to be read before the handlers below run, because they write LinkType. A stored value
    // other than 0 or 1 becomes 1 there and counts as a change.
    m_bLinkTypeAtOpen = g_Setting.LinkType;
    if (g_Setting.LinkType == 0)
        OnSelectComPort();
    else
        OnSelectTcpIp();
    UpdateData(false);
}

// With true, the controls are read into the members; with false, the members are shown in the
// controls. g_Setting is not touched in either direction.
void CEnvironment::UpdateData(bool fromControls) {
    if (fromControls) {
        m_iComIndex = m_pComCombo->currentIndex();
        m_iBaudIndex = m_pBaudCombo->currentIndex();
        bool ok = false;
        const uint32_t port = m_pServicePort->text().toUInt(&ok);
        // Text that does not parse as a number leaves the port as it was.
        if (ok)
            m_dwServicePort = static_cast<int>(port);
        m_dwDeviceIp = m_pDeviceIp->Address();
        m_dwClientIp = m_pClientIp->Address();
        m_dwSubnetMask = m_pSubnetMask->Address();
    } else {
        // Qt selects the first item added to an empty combo box by itself, so -1 must be set
        // explicitly to show that no port is chosen.
        m_pComCombo->setCurrentIndex(m_iComIndex < m_pComCombo->count() ? m_iComIndex : -1);
        m_pBaudCombo->setCurrentIndex(m_iBaudIndex);
        // The member is signed; the cast keeps a large stored value from being shown as negative.
        m_pServicePort->setText(QString::number(static_cast<uint32_t>(m_dwServicePort)));
        m_pDeviceIp->SetAddress(m_dwDeviceIp);
        m_pClientIp->SetAddress(m_dwClientIp);
        m_pSubnetMask->SetAddress(m_dwSubnetMask);
    }
}

void CEnvironment::OnSelectComPort() {
    // The new radio is checked first: Qt does not let the checked button of an exclusive group be
    // unchecked directly.
    m_pComRadio->setChecked(true);
    m_pTcpRadio->setChecked(false);
    // Only a real switch sets the flag, not a click on the radio already chosen. Switching there
    // and back leaves it set, and OnOK then just stores the values again.
    if (g_Setting.LinkType != 0)
        m_bLinkChanged = 1;
    g_Setting.LinkType = 0;
    for (int id : kSerialIds)
        Control<QWidget>(this, id)->setEnabled(true);
    for (int id : kTcpIds)
        Control<QWidget>(this, id)->setEnabled(false);
}

void CEnvironment::OnSelectTcpIp() {
    m_pTcpRadio->setChecked(true);
    m_pComRadio->setChecked(false);
    if (g_Setting.LinkType != 1)
        m_bLinkChanged = 1;
    g_Setting.LinkType = 1;
    for (int id : kTcpIds)
        Control<QWidget>(this, id)->setEnabled(true);
    for (int id : kSerialIds)
        Control<QWidget>(this, id)->setEnabled(false);
}

// m_bLinkTypeAtOpen holds the stored type only once InitContents has run, hence the InitDone
// check: a dialog closed earlier must not overwrite the setting.
void CEnvironment::reject() {
    // Cancel leaves the link as it was when the dialog opened; the radios change it at once.
    if (InitDone())
        g_Setting.LinkType = m_bLinkTypeAtOpen;
    QDialog::reject();
}

void CEnvironment::accept() {
    OnOK();
}

// Baud rate and option bit are stored straight away; port and addresses are compared first. Both
// ways out call QDialog::accept by its qualified name, because the dialog's own accept would lead
// back here.
void CEnvironment::OnOK() {
    UpdateData(true);
    if (m_iBaudIndex >= 0 && m_iBaudIndex <= 2)
        g_Setting.BaudRate = kBaudRates[m_iBaudIndex];
    // Replaces bit 0 and keeps the other seven: flags 6 with the bit set become 7.
    g_Setting.OptionFlags =
        static_cast<uint8_t>((g_Setting.OptionFlags & ~1) | (m_iOptionBit0 & 1));

    // No row chosen (or an empty list): the stored port stays, and so it does on its own row.
    const bool haveRow = m_iComIndex >= 0 && m_iComIndex < static_cast<int>(m_rowPorts.size());
    const uint8_t comPort =
        haveRow ? m_rowPorts[static_cast<size_t>(m_iComIndex)] : g_Setting.ComPort;
    const uint32_t servicePort = static_cast<uint32_t>(m_dwServicePort);
    // LinkType is already in g_Setting, so a switch of link can no longer be seen by comparing
    // values; m_bLinkChanged stands in for that comparison.
    if (!m_bLinkChanged && comPort == g_Setting.ComPort && servicePort == g_Setting.ServicePort &&
        m_dwClientIp == g_Setting.ClientIp && m_dwDeviceIp == g_Setting.DeviceIp &&
        m_dwSubnetMask == g_Setting.SubnetMask) {
        QDialog::accept();
        return;
    }
    g_Setting.ComPort = comPort;
    g_Setting.ServicePort = servicePort;
    g_Setting.ClientIp = m_dwClientIp;
    g_Setting.DeviceIp = m_dwDeviceIp;
    g_Setting.SubnetMask = m_dwSubnetMask;
    m_bLinkChanged = 0;
    QDialog::accept();
}

} // namespace orv
