/*
 * Runs the modal dialog that edits one icon and alias record. The constructor picks the icon array
 * and lays out the controls, and InitContents fills them from the record that g_bAliasPort
 * selects. The selected icon, the alias text and replaced user pictures then stay in the dialog
 * until accept writes them to the record and the icon array. InitContents and accept look the
 * record up separately, so g_bAliasPort must not change while the dialog is open.
 */
#include "topology/devicepic.h"

#include "link/common.h"
#include "platform/trace.h"
#include "settings/core/configfolder.h"
#include "settings/core/filereason.h"
#include "settings/core/settingsrecord.h"
#include "topology/usericondlg.h"
#include "widgets/colorbutton.h"
#include "widgets/controlid.h"
#include "widgets/dpiscale.h"
#include "widgets/pictures.h"
#include "widgets/usericon.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace orv {

uint8_t g_bAliasPort = 0;

// clang-format off
const KeyedText g_DevicePicText[] = {
    {"1", "Alias", "別名", "别名"},
    {"2", "Built-in Icon", "內建圖示", "内置图标"},
    {"3", "User's Icon", "使用者圖示", "用户图标"},
    {"4", "Apply", "套用", "应用"},
    {"5", "Cancel", "取消", "取消"},
    {"6", "Input Port: %d", "輸入埠: %d", "输入端口: %d"},
    {"7", "Output Port: %d", "輸出埠: %d", "输出端口: %d"},
    {"8", "Click to use this icon. Double-click to import an icon file (.ico) for this button.",
     "按一下即使用此圖示。連按兩下可為此按鈕匯入圖示檔 (.ico)。",
     "单击即使用此图标。双击可为此按钮导入图标文件 (.ico)。"},
    {"**", nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

constexpr int kButtonWidth = 52;
constexpr int kButtonHeight = 48;
constexpr int kColumnGap = 4;
constexpr int kDialogWidth = 260;
constexpr uint32_t kFirstButtonFace = 0x00DCC8C8;
constexpr uint32_t kFirstButtonHighlight = 0x00FFF1D5;

// The hand-built exchange: a device's or group's icon and alias, never a stored port name.
PORT_ALIAS g_AliasScratch;

// Not owned: whoever publishes the array keeps it alive and publishes null before it goes away. It
// must hold kDevicePicIcons entries, since the dialog indexes all of them.
QIcon* g_pTreeDeviceIcons = nullptr;

QString Text(int row) {
    return QString::fromUtf8(LocalText(g_DevicePicText, row));
}

} // namespace

QIcon* TreeDeviceIcons() {
    return g_pTreeDeviceIcons;
}

void PublishTreeDeviceIcons(QIcon* icons) {
    g_pTreeDeviceIcons = icons;
}

// Returns a reference to a global record, so what accept writes is still there for the caller
// after the dialog is destroyed. For a port, 0x83 gives side 1 and port 3, hence record 1 * 16 + 3
// = 19; bits 4 to 6 are ignored.
PORT_ALIAS& AliasExchangeRecord(bool manual) {
    if (manual)
        return g_AliasScratch;
    const int side = (g_bAliasPort & 0x80) ? 1 : 0;
    return g_PortAlias[static_cast<size_t>(side * 16 + (g_bAliasPort & 0x0F))];
}

CDevicePic::CDevicePic(QWidget* parent, bool manual, const QIcon& firstIcon)
    : COkCancelDialog(parent, ButtonLook::Colour, g_DevicePicText, 4, 5), m_firstIcon(firstIcon),
      m_bManual(manual) {
    setObjectName("DevicePic");
    // Must be set before BuildControls, because Scale reads it for nearly every measure of the
    // layout.
    m_iDpiScale = DpiScaleFor(logicalDpiX());
    if (QIcon* icons = TreeDeviceIcons()) {
        // The published array itself is used, not a copy, so pictures stored by accept reach its
        // owner. With the fallback array they last only as long as the dialog.
        m_phDeviceIcon = icons;
    } else {
        for (int k = 0; k < kDevicePicIcons; ++k)
            m_ownIcons[k] = DeviceIcon(k);
        m_phDeviceIcon = m_ownIcons;
    }
    BuildControls();
}

CDevicePic::~CDevicePic() = default;

bool CDevicePic::EditAlias(QWidget* parent, uint8_t aliasPort, bool manual) {
    g_bAliasPort = aliasPort;
    CDevicePic dlg(parent, manual);
    return dlg.exec() == QDialog::Accepted;
}

int CDevicePic::Scale(int v) const {
    return ScaleByDpi(v, m_iDpiScale);
}

// The order of the tests matters: a user slot shows the dialog's working copy, so a picture not
// yet accepted is already visible, and button 0 prefers the caller's icon. An index out of range
// gives a null icon.
QIcon CDevicePic::IconOf(int i) const {
    if (i >= kDevicePicFirstUserIcon && i < kDevicePicIcons)
        return m_hUserIconCopy[i - kDevicePicFirstUserIcon];
    if (i == 0 && !m_firstIcon.isNull())
        return m_firstIcon;
    return i >= 0 && i < kDevicePicIcons ? m_phDeviceIcon[i] : QIcon();
}

void CDevicePic::BuildControls() {
    const int width = Scale(kDialogWidth);
    auto* box = new QGroupBox(this);
    SetControlId(box, kDevicePicPortBoxId);
    box->setGeometry(Scale(8), Scale(4), width - Scale(16), Scale(64));
    m_pIcon = new QLabel(box);
    SetControlId(m_pIcon, kDevicePicIconId);
    m_pIcon->setGeometry(Scale(10), Scale(22), 32, 32);
    m_pAlias = new QLineEdit(box);
    SetControlId(m_pAlias, kDevicePicAliasId);
    m_pAlias->setGeometry(Scale(52), Scale(28), width - Scale(80), Scale(22));
    auto* builtIn = new QLabel(this);
    SetControlId(builtIn, kDevicePicBuiltInLabelId);
    builtIn->setGeometry(Scale(8), Scale(74), width - Scale(16), Scale(18));
    auto* user = new QLabel(this);
    SetControlId(user, kDevicePicUserLabelId);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first free
    // row, then 6 pixels of space.
    const int grid1Top = builtIn->geometry().bottom() + 1 + 6;
    const int rowStep = Scale(kButtonHeight) + 2;
    // Five rows of four hold the 20 built-in icons; the three rows reserved below hold the 12 user
    // icons. A change to either icon count must change these factors too.
    user->setGeometry(Scale(8), grid1Top + 5 * rowStep + Scale(6), width - Scale(16), Scale(18));
    const int grid2Top = user->geometry().bottom() + 1 + 6;
    const int buttonsTop = grid2Top + 3 * rowStep + Scale(10);
    PlaceOkCancel(QRect(width - Scale(172), buttonsTop, Scale(76), Scale(26)),
                  QRect(width - Scale(88), buttonsTop, Scale(76), Scale(26)));
    setFixedSize(width, buttonsTop + Scale(26) + Scale(10));

    // The icon buttons: four columns, icons 0..19 under the first label, 20..31 under the second.
    const int w = Scale(kButtonWidth);
    const int h = Scale(kButtonHeight);
    const int gap = Scale(kColumnGap);
    // Centres the four columns. With a width of 260, buttons of 52 and gaps of 4, (261 - 220) / 2
    // leaves a margin of 20.
    const int left = ((width + 1) - (4 * w + 3 * gap)) / 2;
    for (int i = 0; i < kDevicePicIcons; ++i) {
        auto* b = new CColorButton(this);
        SetControlId(b, kDevicePicFirstButtonId + i);
        const bool user = i >= kDevicePicFirstUserIcon;
        // Rows restart at 0 in the user grid, but the column is taken from i itself, which works
        // because the first user icon, 20, is a multiple of 4. Icon 25 lands in row 1, column 1.
        const int row = user ? (i - kDevicePicFirstUserIcon) / 4 : i / 4;
        b->setGeometry(left + (i % 4) * (w + gap), (user ? grid2Top : grid1Top) + row * (h + 2), w,
                       h);
        b->SetColors(kStdText, kStdBkgnd, kStdHotText, kStdHotBkgnd);
        b->SetButtonColors(kStdBorder, kStdFace);
        // Clicking an icon leaves the keyboard focus where it was, for instance in the alias
        // field.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { SelectIcon(i); });
        if (user)
            connect(b, &CColorButton::doubleClicked, this, [this, i] { EditUserIcon(i); });
        m_pIconButton[i] = b;
    }
}

void CDevicePic::InitContents() {
    setWindowTitle(Text(1));
    Control<QLabel>(this, kDevicePicBuiltInLabelId)->setText(Text(2));
    Control<QLabel>(this, kDevicePicUserLabelId)->setText(Text(3));
    m_pAlias->setMaxLength(kDevicePicAliasMax);

    const int side = m_bManual ? 0 : ((g_bAliasPort & 0x80) ? 1 : 0);
    const int port = g_bAliasPort & 0x0F;
    // Must run before the first IconOf call, which reads user slots from these copies. A copied
    // QIcon keeps its cacheKey, and accept relies on that to tell replaced pictures from untouched
    // ones.
    for (int k = 0; k < kDevicePicIcons - kDevicePicFirstUserIcon; ++k)
        m_hUserIconCopy[k] = m_phDeviceIcon[kDevicePicFirstUserIcon + k];
    for (int i = 0; i < kDevicePicIcons; ++i)
        m_pIconButton[i]->SetIcon(IconOf(i));
    // A user icon's own picture is blank until a file replaces it, and only a double-click
    // imports one: its button says so.
    for (int i = kDevicePicFirstUserIcon; i < kDevicePicIcons; ++i)
        m_pIconButton[i]->setToolTip(Text(8));
    if (m_bManual) {
        // The first button shows the device's type icon, on a face of its own.
        m_pIconButton[0]->SetColors(kStdText, kFirstButtonFace, kStdHotText, kStdHotBkgnd);
        m_pIconButton[0]->SetButtonColors(kStdBorder, kFirstButtonHighlight);
    }
    const PORT_ALIAS& record = AliasExchangeRecord(m_bManual);
    // An icon beyond the 32 (a file written elsewhere) shows as the first.
    m_bSelectedIcon = record.bIcon < kDevicePicIcons ? record.bIcon : 0;
    m_pIconButton[m_bSelectedIcon]->EnableButtonColors(1);
    Control<QGroupBox>(this, kDevicePicPortBoxId)
        ->setTitle(m_bManual ? QString()
                             : QString::fromStdString(
                                   FormatText(LocalText(g_DevicePicText, side ? 7 : 6), port + 1)));
    // The alias may fill the array without a terminating zero, so the length is counted up to the
    // array's end and passed on explicitly.
    size_t n = 0;
    while (n < record.szAlias.size() && record.szAlias[n])
        ++n;
    m_pAlias->setText(QString::fromUtf16(record.szAlias.data(), static_cast<qsizetype>(n)));
    m_pIcon->setPixmap(IconOf(m_bSelectedIcon).pixmap(32, 32));
    // Not moved: it opens centred over the main window, as every other dialog does.
}

void CDevicePic::SelectIcon(int i) {
    if (i < 0 || i >= kDevicePicIcons)
        return;
    // The old highlight goes off before the new one comes on, so clicking the icon that is already
    // selected leaves it highlighted.
    m_pIconButton[m_bSelectedIcon]->EnableButtonColors(0);
    m_pIconButton[i]->EnableButtonColors(1);
    m_pIcon->setPixmap(IconOf(i).pixmap(32, 32));
    g_bPortAliasModified = 1;
    m_bSelectedIcon = static_cast<uint8_t>(i);
}

void CDevicePic::EditUserIcon(int i) {
    if (i < kDevicePicFirstUserIcon || i >= kDevicePicIcons)
        return;
    ORV_TRACE("\r\n\t--> double clicked\r\n");
    g_bUserIconSlot = static_cast<uint8_t>(i);
    // The mask is indexed by icon number, not by user slot: icon 22 uses bit 22.
    g_bUserIconFromFile = (g_Setting.UserIconMask >> i) & 1u;
    m_bSelectedIcon = static_cast<uint8_t>(i);
    CUserIcon dlg(g_szCurrentDirectory, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Reached only after the user-icon dialog was accepted. Bit i is cleared and then set from the
    // flag, so the bits of the other icons keep their values.
    g_Setting.UserIconMask = (g_Setting.UserIconMask & ~(1u << i)) |
                             (static_cast<uint32_t>(g_bUserIconFromFile & 1) << i);
    QIcon icon;
    if (g_bUserIconFromFile) {
        std::string path;
        UserIconFileNote note;
        LoadUserIcon(i, g_szCurrentDirectory, &path, &icon, &note);
        ShowFileOutcome(UserIconFileOutcome(note));
    } else {
        icon = DeviceIcon(i);
    }
    // A null icon leaves the button, the preview and the working copy with their former picture.
    if (icon.isNull())
        return;
    // Icon 22 goes to copy 2. The icon array keeps its old picture until accept.
    m_hUserIconCopy[i - kDevicePicFirstUserIcon] = icon;
    m_pIconButton[i]->SetIcon(icon);
    m_pIcon->setPixmap(icon.pixmap(32, 32));
}

void CDevicePic::accept() {
    // If the contents were never filled in, the alias field would be empty, the selection 0 and
    // the user copies null, and storing those would wipe the record and the user pictures. The
    // initialisation therefore runs first.
    if (!InitDone())
        OnInitDialog();
    PORT_ALIAS& record = AliasExchangeRecord(m_bManual);
    record.bIcon = m_bSelectedIcon;
    const std::u16string alias = m_pAlias->text().left(kDevicePicAliasMax).toStdU16String();
    // Zeroing the whole array first removes the tail of a longer old alias: writing XY over ABCD
    // must not leave XYCD.
    record.szAlias.fill(0);
    std::copy(alias.begin(), alias.end(), record.szAlias.begin());
    for (int k = 0; k < kDevicePicIcons - kDevicePicFirstUserIcon; ++k) {
        QIcon& mine = m_phDeviceIcon[kDevicePicFirstUserIcon + k];
        // Equal cache keys mean the slot still holds the picture copied at the start, so only
        // slots given another icon are written back.
        if (mine.cacheKey() != m_hUserIconCopy[k].cacheKey())
            mine = m_hUserIconCopy[k];
    }
    g_bPortAliasModified = 1;
    QDialog::accept();
}

// Writes neither the record nor the icon array; the working copies are dropped with the dialog.
void CDevicePic::reject() {
    QDialog::reject();
}

} // namespace orv
